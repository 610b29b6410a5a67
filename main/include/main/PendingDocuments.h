#pragma once
// The documents of the templates whose classes come later (imports). Their
// templates exist now, with their order, strings, menus and file matching; each document refuses to be
// created or opened, reported as the class library reports such failures.

#include "ui/CDocument.h"
#include "ui/CView.h"

#include "main/CImportDoc.h"

class CImportVliDoc : public CRefusingDoc {
    DECLARE_DYNCREATE(CImportVliDoc)
};
class CImportAsciiDoc : public CRefusingDoc {
    DECLARE_DYNCREATE(CImportAsciiDoc)
};
