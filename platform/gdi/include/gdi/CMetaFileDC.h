#pragma once
// A DC that records a WMF metafile; an attribute DC (often a client DC of the window) answers the
// questions a metafile cannot, such as text measuring.

#include "gdi/CDC.h"

class CMetaFileDC : public CDC {
    DECLARE_DYNCREATE(CMetaFileDC)
public:
    CMetaFileDC() = default;
    // Only memory metafiles (a NULL file name).
    BOOL Create(LPCSTR lpszFilename = nullptr);
    HMETAFILE Close();
    void SetAttribDC(HDC hDC) override;
};
