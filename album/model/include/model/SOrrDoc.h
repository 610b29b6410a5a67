#pragma once
// The album's one document: the open project book with its summary, its tree of things and the holding
// root that keeps a copy of what was last put on the clipboard or dragged.

#include "model/SResString.h"
#include "model/SThing.h"

#include "ui/COleLinkingDoc.h"

class CView;

class SOrrDoc : public COleLinkingDoc {
    DECLARE_DYNCREATE(SOrrDoc)
public:
    SOrrDoc();
    ~SOrrDoc() override;

    void DeleteContents() override;
    // The whole book from and to m_lpRootStg; a failure passes on after the streams are released and
    // the root storage reverted.
    virtual void LoadFromStorage();
    virtual void SaveToStorage();
    virtual void SetModifiedFlag(BOOL modified = TRUE) override;

    void NotifyViews(CView* sender, LPARAM hint, CObject* object);
    void PutOnHoldingRoot(SThing* thing);
    SThing* TakeHoldingCopy();
    void FillThingList(SThingList& list, SCategory* category);

    SRootCategory& GetBookRoot() { return m_bookRoot; }
    SRootCategory& GetHoldingRoot() { return m_holdingRoot; }
    BOOL IsLoading() const { return m_bLoading; }
    DWORD GetNextItemNumber() const { return m_dwNextItemNumber; }
    void SetNextItemNumber(DWORD n) { m_dwNextItemNumber = n; }

    SResString m_title{""}, m_subject{""}, m_author{""}, m_lastAuthor{""}, m_keywords{""}, m_comments{""};
    STime m_created, m_lastSaved;
    // Set by start-up when the document template is connected to its class factory.
    BOOL m_bHasClassFactory = FALSE;

private:
    SRootCategory m_holdingRoot{this};
    int m_lockCount = 0;
    BOOL m_bLoading = FALSE;
    SRootCategory m_bookRoot{this};

public:
    CString m_strLastChosenRoot;
    CString m_strResultFile;
    HWND m_hCallerWnd = nullptr;
    CString m_strCallerName;
    SCategory* m_pCurrentCategory = nullptr;
    SCategory* m_pCurrentBin = nullptr;
    BOOL m_bAnswered = TRUE;
};

// The album document's registered class.
extern const CLSID CLSID_OrrDoc;
