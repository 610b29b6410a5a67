#pragma once
// A document template: which document, frame and view classes make up a kind of document, with its
// resources (menu, accelerators, icon) and its document string.

#include "base/CList.h"
#include "base/CString.h"
#include "ui/CWnd.h"

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    // The seven fields of the document string, separated by '\n'.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen
    };

    ~CDocTemplate() override;

    virtual BOOL GetDocString(CString& rString, DocStringIndex index) const;
    // 5 (yesAlreadyOpen) with *rpDocMatch for a document open under that path (compared canonically),
    // 4 (yesAttemptNative) when the extension is the filter's without case, else 3 (yesAttemptForeign).
    virtual Confidence MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch);

    virtual POSITION GetFirstDocPosition() const = 0;
    virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    int GetDocumentCount() const;

    virtual CDocument* CreateNewDocument();
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // A new document (lpszPathName NULL) or an opened one; NULL when it fails (the user was told).
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    // A new document's title ("Untitled", "Calendr1", ...).
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    // A server's resources: the menu and keys of an embedded document in its own window
    // (nIDOleEmbedding), those of in-place editing (nIDOleInPlaceServer) and the in-place frame's and
    // view's classes (the view defaults to the template's).
    void SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceServer = 0,
                       CRuntimeClass* pOleFrameClass = nullptr, CRuntimeClass* pOleViewClass = nullptr);
    // The in-place frame of a document as a child of pParentWnd, with a view when bCreateView; NULL
    // without an in-place frame class or when it cannot be made.
    virtual CFrameWnd* CreateOleFrame(CWnd* pParentWnd, CDocument* pDoc, BOOL bCreateView);
    // The menu and keys a container shows while one of its items is edited in place; loaded here.
    void SetContainerInfo(UINT nIDOleInPlaceContainer);
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    CString m_strDocStrings;
    // Menu and accelerators loaded from the resource id (MDI templates), NULL when there are none.
    HMENU m_hMenuShared = nullptr;
    void* m_hAccelTable = nullptr;
    UINT m_nIDEmbeddingResource = 0;
    UINT m_nIDServerResource = 0;
    HMENU m_hMenuEmbedding = nullptr;
    void* m_hAccelEmbedding = nullptr;
    HMENU m_hMenuInPlaceServer = nullptr;
    void* m_hAccelInPlaceServer = nullptr;
    CRuntimeClass* m_pOleFrameClass = nullptr;
    CRuntimeClass* m_pOleViewClass = nullptr;
    UINT m_nIDOleInPlaceContainer = 0;
    HMENU m_hMenuInPlace = nullptr;
    void* m_hAccelInPlace = nullptr;

protected:
    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);
    // Loads the document string; the multiple-document template loads its menu and accelerators too.
    virtual void LoadTemplate();
    BOOL m_bLoaded = FALSE;
    friend class CWinApp;
};
