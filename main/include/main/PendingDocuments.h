#pragma once
// The documents and views of the templates whose classes come later (imports, the event view). Their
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

class CEventView : public CView {
    DECLARE_DYNCREATE(CEventView)
public:
    void OnDraw(CDC*) override {}
};
