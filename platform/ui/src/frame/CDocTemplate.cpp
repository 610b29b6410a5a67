/*
 * Ties a document class, a frame class and a view class to one resource id, and builds, finds and
 * closes documents from them. OpenDocumentFile creates or reuses a document, has CreateNewFrame
 * build a window round it, then fills it through OnNewDocument or OnOpenDocument and ends with
 * InitialUpdateFrame. The base class walks documents only through GetFirstDocPosition and
 * GetNextDoc, behind which the single template keeps one pointer and the multiple template a list.
 * Each document points back to its template, and AddDocument and RemoveDocument keep that link and
 * the template's own record in step.
 */
#include "ui/CDocTemplate.h"

#include "base/Win32File.h"
#include "ui/CCreateContext.h"
#include "ui/CDocument.h"
#include "ui/CFrameWnd.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/CSingleDocTemplate.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"
#include "ui/Dialogs.h"
#include "ui/Menus.h"
#include "ui/StdCommands.h"

namespace {

// Makes paths comparable by resolving them against the current directory. The call returns 0 on
// failure and the needed size when the buffer is too short; either way the path comes back as it
// was given.
CString FullPath(LPCSTR path) {
    char buf[_MAX_PATH * 2] = {};
    DWORD n = ::GetFullPathName(path, sizeof buf, buf, nullptr);
    if (n == 0 || n >= sizeof buf) return CString(path);
    return CString(buf);
}

// Shows the prompt through the application object, so without one the failure is silent and the
// caller's null return is the only sign.
void Fail(UINT nIDPrompt) {
    CString s;
    s.LoadString(nIDPrompt);
    if (CWinApp* app = AfxGetApp()) app->DoMessageBox(s, MB_ICONEXCLAMATION, nIDPrompt);
}

} // namespace

// The IsKindOf tests in LoadTemplate and CreateNewFrame, which tell multiple-document templates
// apart, depend on this runtime class data.
IMPLEMENT_DYNAMIC(CDocTemplate, CObject)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

// Runs once: the flag is set before anything loads, so a resource that fails to load is not tried
// again here. Strings already present are kept.
void CDocTemplate::LoadTemplate() {
    if (m_bLoaded) return;
    m_bLoaded = TRUE;
    if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
    // A multiple-document template's menu and keys go on the main frame while one of its children is active.
    if (IsKindOf(RUNTIME_CLASS(CMultiDocTemplate))) {
        if (!m_hMenuShared) m_hMenuShared = ::LoadMenu(nullptr, MAKEINTRESOURCE(m_nIDResource));
        if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(m_nIDResource));
    }
}

// Menu and keys are loaded only while their handles are null, so a later call does not replace
// handles already held.
void CDocTemplate::SetContainerInfo(UINT nIDOleInPlaceContainer) {
    m_nIDOleInPlaceContainer = nIDOleInPlaceContainer;
    if (!m_hMenuInPlace) m_hMenuInPlace = ::LoadMenu(nullptr, MAKEINTRESOURCE(nIDOleInPlaceContainer));
    if (!m_hAccelInPlace)
        m_hAccelInPlace = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDOleInPlaceContainer));
}

// The strings sit in one text separated by newlines, and index counts the newlines to skip. With
// "A\nB\n\n.x", index 1 starts at 2 and ends at 3, giving "B"; index 3 starts at 5 and runs to the
// end, giving ".x". Index 2 is empty and index 4 does not exist, and both return FALSE.
BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
    rString.Empty();
    const CString& s = m_strDocStrings;
    int start = 0;
    for (int i = 0; i < int(index); ++i) {
        int nl = s.Find('\n', start);
        if (nl < 0) return FALSE;
        start = nl + 1;
    }
    int end = s.Find('\n', start);
    rString = end < 0 ? s.Mid(start) : s.Mid(start, end - start);
    return !rString.IsEmpty();
}

// Looks for an open document first, so a file already open is reported as such whatever its
// extension. Only then does the extension decide between native and foreign.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    CString wanted = FullPath(lpszPathName);
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        CDocument* doc = GetNextDoc(pos);
        // Both sides go through FullPath, so a relative and an absolute spelling of one file
        // match, ignoring case. Documents with no path yet are passed over.
        if (!doc->GetPathName().IsEmpty() && FullPath(doc->GetPathName()).CompareNoCase(wanted) == 0) {
            rpDocMatch = doc;
            return yesAlreadyOpen;
        }
    }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        CString path = lpszPathName;
        int dot = path.ReverseFind('.');
        int slash = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
        // The dot must come after the last slash, or it belongs to a directory: in "C:\a.b\file"
        // the dot is at 4 and the slash at 6, so there is no extension. The compared part includes
        // the dot, so the filter string must too.
        if (dot > slash && path.Mid(dot).CompareNoCase(ext) == 0) return yesAttemptNative;
    }
    return yesAttemptForeign;
}

// Sets only the back link; the derived templates call this and then record the document
// themselves.
void CDocTemplate::AddDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = nullptr;
}

int CDocTemplate::GetDocumentCount() const {
    int n = 0;
    for (POSITION pos = GetFirstDocPosition(); pos; GetNextDoc(pos))
        ++n;
    return n;
}

// Returns null when there is no document class or when the object made is not a CDocument, which
// is then deleted. On success the document is already registered with the template, so a caller
// giving it up must undo that as well.
CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass) return nullptr;
    CObject* o = m_pDocClass->CreateObject();
    auto* doc = dynamic_cast<CDocument*>(o);
    if (!doc) {
        delete o;
        return nullptr;
    }
    AddDocument(doc);
    return doc;
}

// An id of 0 means that form is not supported, and its menu and keys are left unloaded.
void CDocTemplate::SetServerInfo(UINT nIDOleEmbedding, UINT nIDOleInPlaceServer,
                                 CRuntimeClass* pOleFrameClass, CRuntimeClass* pOleViewClass) {
    m_nIDEmbeddingResource = nIDOleEmbedding;
    m_nIDServerResource = nIDOleInPlaceServer;
    m_pOleFrameClass = pOleFrameClass;
    m_pOleViewClass = pOleViewClass;
    if (nIDOleEmbedding) {
        if (!m_hMenuEmbedding) m_hMenuEmbedding = ::LoadMenu(nullptr, MAKEINTRESOURCE(nIDOleEmbedding));
        if (!m_hAccelEmbedding)
            m_hAccelEmbedding = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDOleEmbedding));
    }
    if (nIDOleInPlaceServer) {
        if (!m_hMenuInPlaceServer)
            m_hMenuInPlaceServer = ::LoadMenu(nullptr, MAKEINTRESOURCE(nIDOleInPlaceServer));
        if (!m_hAccelInPlaceServer)
            m_hAccelInPlaceServer = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDOleInPlaceServer));
    }
}

CFrameWnd* CDocTemplate::CreateOleFrame(CWnd* pParentWnd, CDocument* pDoc, BOOL bCreateView) {
    if (!m_pOleFrameClass || !pParentWnd) return nullptr;
    CCreateContext context;
    context.m_pCurrentDoc = pDoc;
    // Without a view of its own for OLE the ordinary view class serves. A null class in the
    // context asks for no view.
    context.m_pNewViewClass = bCreateView ? (m_pOleViewClass ? m_pOleViewClass : m_pViewClass) : nullptr;
    context.m_pNewDocTemplate = this;
    CObject* o = m_pOleFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(o);
    if (!frame) {
        delete o;
        return nullptr;
    }
    frame->m_nIDHelp = m_nIDServerResource;
    if (!frame->Create(nullptr, nullptr, WS_CHILD | WS_CLIPSIBLINGS, CFrameWnd::rectDefault, pParentWnd,
                       nullptr, 0, &context)) {
        if (!frame->m_hWnd) delete frame;
        return nullptr;
    }
    // In place the frame takes the keys of in-place editing.
    frame->m_hAccelTable = m_hAccelInPlaceServer;
    return frame;
}

// Builds the frame and hands it the document, view class and template through the context. Returns
// null on failure and leaves the document to the caller.
CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    if (!m_pFrameClass) return nullptr;
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* o = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(o);
    if (!frame) {
        delete o;
        return nullptr;
    }
    // Only a multiple-document template's frame gets a parent, and only while the main window
    // really exists. The frame is compared with the main window so that it can't become its own
    // parent.
    CWnd* parent = nullptr;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd && app->m_pMainWnd != frame &&
                                    ::IsWindow(app->m_pMainWnd->m_hWnd) &&
                                    IsKindOf(RUNTIME_CLASS(CMultiDocTemplate)))
        parent = app->m_pMainWnd;
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, parent, &context)) {
        // A frame that failed has destroyed itself when it was on its way.
        if (!frame->m_hWnd) delete frame;
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document that refuses; those before it may already have been saved.
BOOL CDocTemplate::SaveAllModified() {
    for (POSITION pos = GetFirstDocPosition(); pos;)
        if (!GetNextDoc(pos)->SaveModified()) return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    for (POSITION pos = GetFirstDocPosition(); pos;) {
        // GetNextDoc moves the position on before the document closes, since closing can take the
        // document out of the list.
        CDocument* doc = GetNextDoc(pos);
        doc->OnCloseDocument();
    }
}

// One document at a time.

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

// Both links are cut before closing, so that the closing document no longer reaches a template
// that is being destroyed.
CSingleDocTemplate::~CSingleDocTemplate() {
    if (m_pOnlyDoc) {
        CDocument* doc = m_pOnlyDoc;
        m_pOnlyDoc = nullptr;
        doc->m_pDocTemplate = nullptr;
        doc->OnCloseDocument();
    }
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    // The value 1 is only a mark for "the one document" and must never be dereferenced.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(uintptr_t(1)) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
    CDocument* doc = rPos == reinterpret_cast<POSITION>(uintptr_t(1)) ? m_pOnlyDoc : nullptr;
    // Ends the walk after one step.
    rPos = nullptr;
    return doc;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

// Falls back from the template's document name to the string resource, then to a fixed word, so
// the title is never empty.
void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty()) name.LoadString(AFX_IDS_UNTITLED);
    if (name.IsEmpty()) name = "Untitled";
    pDocument->SetTitle(name);
}

// A null path asks for a new, untitled document. Null comes back when the user declines to give up
// the current document or when any step fails.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (doc) {
        // The one document is reused: the user may keep changes first.
        if (!doc->SaveModified()) return nullptr;
        // A reused document keeps the frame of its first view; if it has no view, a new frame is
        // made below.
        POSITION vp = doc->GetFirstViewPosition();
        if (vp) frame = doc->GetNextView(vp)->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        if (!doc) {
            Fail(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
        created = true;
    }
    if (!frame && m_pFrameClass) {
        // A frame that fails part way can take its view down, and the last view to go would delete
        // the document. Auto-delete is held off meanwhile so that doc is still valid afterwards,
        // then restored.
        BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            Fail(AFX_IDP_FAILED_TO_CREATE_DOC);
            if (created) delete doc;
            return nullptr;
        }
    }
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            // Destroying the frame takes an auto-deleting document with it, so the document is
            // deleted directly only when there is no frame. A reused document stays.
            if (created && frame)
                frame->DestroyWindow();
            else if (created)
                delete doc;
            return nullptr;
        }
    } else {
        BOOL modified = doc->IsModified();
        if (!doc->OnOpenDocument(lpszPathName)) {
            if (created) {
                if (frame)
                    frame->DestroyWindow();
                else
                    delete doc;
            } else if (!doc->IsModified()) {
                // The old contents are gone: leave an empty, untitled document behind.
                doc->SetModifiedFlag(modified);
                SetDefaultTitle(doc);
                doc->m_strPathName.Empty();
                doc->OnNewDocument();
            }
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    if (frame) {
        CWinApp* app = AfxGetApp();
        // Done before the initial update, so that code run by it already finds a main window.
        if (created && app && !app->m_pMainWnd) app->m_pMainWnd = frame;
        InitialUpdateFrame(frame, doc, bMakeVisible);
    }
    return doc;
}

// One document per child frame.

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
    // Takes the head afresh each time, so no list position is held while a document closes.
    while (!m_docList.IsEmpty()) {
        auto* doc = static_cast<CDocument*>(m_docList.RemoveHead());
        doc->m_pDocTemplate = nullptr;
        doc->OnCloseDocument();
    }
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const {
    return m_docList.GetHeadPosition();
}

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const {
    return static_cast<CDocument*>(const_cast<CPtrList&>(m_docList).GetNext(rPos));
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    if (POSITION pos = m_docList.Find(pDoc)) m_docList.RemoveAt(pos);
}

// The number is one more than the count of untitled documents made so far: with a count of 2,
// "Sheet" becomes "Sheet3". The fallback title gets no number.
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    if (GetDocString(name, docName) && !name.IsEmpty()) {
        CString n;
        n.Format("%d", int(m_nUntitledCount + 1));
        name += n;
    } else {
        name.LoadString(AFX_IDS_UNTITLED);
        if (name.IsEmpty()) name = "Untitled";
    }
    pDocument->SetTitle(name);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) {
        Fail(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    CFrameWnd* frame = nullptr;
    if (m_pFrameClass) {
        BOOL autoDelete = doc->m_bAutoDelete;
        doc->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(doc, nullptr);
        doc->m_bAutoDelete = autoDelete;
        if (!frame) {
            Fail(AFX_IDP_FAILED_TO_CREATE_DOC);
            // Taken off the list before deletion, or the list would keep a dangling pointer.
            RemoveDocument(doc);
            delete doc;
            return nullptr;
        }
    }
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        if (!doc->OnNewDocument()) {
            if (frame)
                frame->DestroyWindow();
            else {
                RemoveDocument(doc);
                delete doc;
            }
            return nullptr;
        }
        // Counted only once OnNewDocument has succeeded, so a failed attempt does not use up a
        // number.
        ++m_nUntitledCount;
    } else {
        if (!doc->OnOpenDocument(lpszPathName)) {
            if (frame)
                frame->DestroyWindow();
            else {
                RemoveDocument(doc);
                delete doc;
            }
            return nullptr;
        }
        doc->SetPathName(lpszPathName);
    }
    if (frame) InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}
