#pragma once
// The album's data source: every format it offers is cached when it is made, so delayed rendering has
// nothing to give. It keeps the run-time class of the class library's data source.

#include "ui/COleDataSource.h"

class SDataSource : public COleDataSource {
public:
    BOOL OnRenderGlobalData(LPFORMATETC, HGLOBAL*) override { return FALSE; }
    BOOL OnRenderFileData(LPFORMATETC, CFile*) override { return FALSE; }
};
