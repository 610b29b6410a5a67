#pragma once
// The album's one document: the open project book with its summary, its tree of things and the holding
// root that keeps a copy of what was last put on the clipboard or dragged.

#include "model/SResString.h"
#include "model/SThing.h"

#include "ole/Automation.h"
#include "ui/COleServerDoc.h"

class CCmdUI;
class CView;

class SOrrDoc : public COleServerDoc, public VLDispatchMap {
    DECLARE_DYNCREATE(SOrrDoc)
public:
    SOrrDoc();
    ~SOrrDoc() override;

    void DeleteContents() override;
    // A new book in a root storage of its own (in memory until it is first saved).
    BOOL OnNewDocument() override;
    // The file stays open as the root storage: the book is read from it as it is used.
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    // Without a path the save of an embedded book; the error then passes on.
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    BOOL SaveModified() override;
    BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE) override;
    COleServerItem* OnGetEmbeddedItem() override;
    void OnFileSaveCopyAs();
    // The whole book from and to m_lpRootStg; a failure passes on after the streams are released and
    // the root storage reverted.
    virtual void LoadFromStorage();
    virtual void SaveToStorage();
    virtual void SetModifiedFlag(BOOL modified = TRUE) override;

    void NotifyViews(CView* sender, LPARAM hint, CObject* object);
    void PutOnHoldingRoot(SThing* thing);
    SThing* TakeHoldingCopy();
    void FillThingList(SThingList& list, SCategory* category);

    // Automation by dispatch id; the members are built on the first call by the program's shell.
    SCODE Invoke(DISPID id, WORD wFlags, VARIANT* args, UINT nArgs, VARIANT* result) override;
    static void (*s_pfnBuildDispatch)(SOrrDoc& doc);

    // The automation members and the picture answer (the program's shell defines them).
    BOOL GetVisible();
    void SetVisible(BOOL bVisible);
    BOOL AddProjectBook(LPCSTR lpszPath);
    BOOL AddCategory(LPCSTR lpszName, LPCSTR lpszDescription);
    BOOL AddObjectBin();
    BOOL SaveProjectBook(LPCSTR lpszPath);
    short InitDocument(LONG hCaller, LPCSTR lpszCaller, LPCSTR lpszBook, LPCSTR lpszResult, short nPlace,
                       short nViewMode, short nOrientation, BOOL bOnTop, short x, short y, short left, short top,
                       short right, short bottom, LONG nCategory, LONG nBin, LONG nObject);
    BOOL AddObject(LPCSTR lpszPath, LPCSTR lpszName, LPCSTR lpszKeywords, LPCSTR lpszDescription, BOOL bNewBin,
                   LPCSTR lpszDiscName, BOOL bOnDisc);
    BOOL DeleteDescriptions();
    BOOL DumpDescriptions();
    void ReturnSelectedPicture();
    void ReturnNoPicture();
    BOOL IsPictureSelected();
    void BuildDispatchMap();
    // Whether the thing is loaded somewhere in the book.
    BOOL HoldsThing(const SThing* thing);

    SRootCategory& GetBookRoot() { return m_bookRoot; }
    SRootCategory& GetHoldingRoot() { return m_holdingRoot; }
    BOOL IsLoading() const { return m_bLoading; }
    BOOL HasItem(CDocItem* item) const { return m_docItemList.Find(item) != nullptr; }
    DWORD GetNextItemNumber() const { return m_dwNextItemNumber; }
    void SetNextItemNumber(DWORD n) { m_dwNextItemNumber = n; }

    SResString m_title{""}, m_subject{""}, m_author{""}, m_lastAuthor{""}, m_keywords{""}, m_comments{""};
    STime m_created, m_lastSaved;
    // Set by start-up when the document template is connected to its class factory.
    BOOL m_bHasClassFactory = FALSE;

protected:
    void OnUpdateObjectVerbMenu(CCmdUI* pCmdUI);
    void OnUpdatePasteMenu(CCmdUI* pCmdUI);
    void OnUpdatePasteLinkMenu(CCmdUI* pCmdUI);
    void OnUpdateEditLinksMenu(CCmdUI* pCmdUI);
    void OnEditLinks();
    DECLARE_MESSAGE_MAP()

private:
    void ReleaseRoot();
    // After a Save Copy As the book's storages are those of the copy; the next save writes it anew.
    BOOL m_bBookInCopy = FALSE;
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

private:
    BOOL m_bDispatchBuilt = FALSE;
};

// The album document's registered class.
extern const CLSID CLSID_OrrDoc;
