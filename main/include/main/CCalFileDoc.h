#pragma once
// The calendar program's calendar document: the engine's calendar document with the file around it, a
// compound file with the calendar ("Contents"), its summary information and the arrangement of the event
// lists that were open with it ("Settings"). Only one calendar document is current at a time; making a new
// one closes the current one, if it agrees.

#include "data/VLCalDoc.h"
#include "storage/Interfaces.h"

#include <functional>

class CArchive;
class CCmdUI;
class CRectItem;

class CCalFileDoc : public VLCalDoc {
    DECLARE_DYNCREATE(CCalFileDoc)
public:
    static constexpr WORD kContentsTag = 3503;

    CCalFileDoc();
    ~CCalFileDoc() override;

    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR lpszPathName) override;
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    void OnCloseDocument() override;
    BOOL SaveModified() override;
    BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE) override;
    void DeleteContents() override;
    // Called once the document's views are shown (or hidden): reopens the event lists of the file.
    virtual void OnShowViews(BOOL bVisible);

    // The window state of the open event lists, written to or read from an archive.
    void SerializeWindowState(CArchive& ar);
    IStorage* GetRootStorage() const { return m_lpRootStorage; }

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

    // The objects of the calendar page: a new one for this document; one removed from it (views told with
    // hint 1 before it goes); a new one moved off any other lying exactly where it does.
    CRectItem* CreateItem();
    void DeleteItem(CRectItem* pItem);
    void PlaceItem(CRectItem* pItem);

    void OnEditClearAll();
    void OnUpdateEditClearAll(CCmdUI* pCmdUI);
    void OnSummaryInfo();

private:
    void ReleaseRootStorage();
    void FreeWindowStates();
    void LoadCompound();
    IStream* OpenContents();
    void LoadThroughArchive(IStream* stream, const std::function<void(CArchive&)>& body);
    void LoadConverted();

    IStorage* m_lpRootStorage = nullptr;
    BOOL m_bAccepted = TRUE;
    DECLARE_MESSAGE_MAP()
};
