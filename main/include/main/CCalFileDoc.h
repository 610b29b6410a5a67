#pragma once
// The calendar program's calendar document: the engine's calendar document with the file around it. Only
// one calendar document is current at a time; making a new one closes the current one, if it agrees.

#include "data/VLCalDoc.h"

class CArchive;

class CCalFileDoc : public VLCalDoc {
    DECLARE_DYNCREATE(CCalFileDoc)
public:
    static constexpr WORD kContentsTag = 3503;

    CCalFileDoc();
    ~CCalFileDoc() override;

    void Serialize(CArchive& ar) override;
    // The calendar file comes with its own issue: until then opening and saving fail as the class library
    // reports failures, so nothing is written in another form.
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    void OnCloseDocument() override;

    // FALSE when the current calendar refused to close: this document must not go on to be shown.
    BOOL IsAccepted() const { return m_bAccepted; }

    BOOL m_bConverted = FALSE;
    LONG m_DocSize[2] = {0, 0};
    BOOL m_bLinksNeedUpdate = TRUE;
    CString m_strAuthor;
    CString m_strComments;
    CString m_strKeywords;
    CString m_strSubject;
    CString m_strTitle;
    CObList m_WindowStates{10};
    BOOL m_bWindowsToRestore = FALSE;

    // The clipboard format "Vellora File", registered by the first calendar document.
    static WORD s_cfVelloraFile;

private:
    BOOL m_bAccepted = TRUE;
};

