#include "main/PendingDocuments.h"

#include "ui/StdCommands.h"

IMPLEMENT_DYNCREATE(CImportDoc, CDocument)
IMPLEMENT_DYNCREATE(CImportVliDoc, CDocument)
IMPLEMENT_DYNCREATE(CImportAsciiDoc, CDocument)
IMPLEMENT_DYNCREATE(CEventView, CView)

BOOL CRefusingDoc::OnNewDocument() {
    ReportSaveLoadException(nullptr, nullptr, FALSE, AFX_IDP_FAILED_TO_CREATE_DOC);
    return FALSE;
}

BOOL CRefusingDoc::OnOpenDocument(LPCSTR lpszPathName) {
    ReportSaveLoadException(lpszPathName, nullptr, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
}
