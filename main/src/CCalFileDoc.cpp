#include "main/CCalFileDoc.h"

#include "services/CVelmainApp.h"

#include "base/CArchive.h"
#include "ui/StdCommands.h"
#include "ui/WinClipboard.h"

IMPLEMENT_DYNCREATE(CCalFileDoc, VLCalDoc)

WORD CCalFileDoc::s_cfVelloraFile = 0;

CCalFileDoc::CCalFileDoc() {
    m_bCompoundFile = TRUE;
    CVelmainApp* app = GetVelmainApp();
    if (app && app->m_pCurrentCalDoc) {
        VLCalDoc* current = app->m_pCurrentCalDoc;
        // A calendar that will not close stays current; this document is then refused when it would be
        // made or opened, so no second calendar and no view of it come about.
        if (!current->SaveModified()) {
            m_bAccepted = FALSE;
            return;
        }
        current->OnCloseDocument();
    }
    if (app) app->m_pCurrentCalDoc = this;
    if (s_cfVelloraFile == 0) s_cfVelloraFile = WORD(RegisterClipboardFormat("Vellora File"));
}

CCalFileDoc::~CCalFileDoc() {
    for (POSITION pos = m_WindowStates.GetHeadPosition(); pos;)
        delete m_WindowStates.GetNext(pos);
    m_WindowStates.RemoveAll();
}

void CCalFileDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kContentsTag;
    } else if (!m_bConverted) {
        WORD tag = 0;
        ar >> tag;
        if (tag != kContentsTag) AfxThrowArchiveException(CArchiveException::generic);
    }
    VLCalDoc::Serialize(ar);
}

BOOL CCalFileDoc::OnNewDocument() {
    if (!m_bAccepted) return FALSE;
    return VLCalDoc::OnNewDocument();
}

BOOL CCalFileDoc::OnOpenDocument(LPCSTR lpszPathName) {
    if (!m_bAccepted) return FALSE;
    ReportSaveLoadException(lpszPathName, nullptr, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
}

BOOL CCalFileDoc::OnSaveDocument(LPCSTR lpszPathName) {
    ReportSaveLoadException(lpszPathName, nullptr, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
}

void CCalFileDoc::OnCloseDocument() {
    VLCalDoc::OnCloseDocument();
}
