/*
 * Keeps the list of items embedded in a document and loads or saves them through one "Contents"
 * stream inside a storage file; a document that is not a compound file goes to CDocument instead.
 * The list and the back pointer in an item change together: AddItem sets both, RemoveItem clears
 * both, and the item's destructor calls RemoveItem. Opening and saving expose the root storage in
 * m_lpRootStg only while Serialize runs. A linking document also holds one application lock while
 * it is registered, and the application may exit only when the lock count is zero.
 */
#include "ui/COleDocument.h"

#include "base/CArchive.h"
#include "storage/COleStreamFile.h"
#include "storage/Storage.h"
#include "ui/COleClientItem.h"
#include "ui/COleLinkingDoc.h"
#include "ui/OleApp.h"
#include "ui/StdCommands.h"

namespace {
// One count for the whole process, changed only by the lock and unlock functions below.
LONG g_lockCount = 0;
}

void AfxOleLockApp() {
    ++g_lockCount;
}

void AfxOleUnlockApp() {
    // An unlock without a matching lock is ignored, so the count cannot become negative and block
    // the exit test for zero.
    if (g_lockCount > 0) --g_lockCount;
}

BOOL AfxOleCanExitApp() {
    return g_lockCount == 0;
}

LONG AfxOleGetLockCount() {
    return g_lockCount;
}

IMPLEMENT_SERIAL(CDocItem, CObject, 1)

CDocItem::~CDocItem() {
    // Leaving the document's list here is what lets the delete loops below come to an end.
    if (m_pDocument) m_pDocument->RemoveItem(this);
}

IMPLEMENT_DYNAMIC(COleDocument, CDocument)

COleDocument::COleDocument() = default;

COleDocument::~COleDocument() {
    // The loop takes the head again each time instead of holding a position, because deleting the
    // item removes its node through RemoveItem.
    while (!m_docItemList.IsEmpty())
        delete static_cast<CDocItem*>(m_docItemList.GetHead());
}

void COleDocument::AddItem(CDocItem* pItem) {
    // A null item or one already listed is ignored, so a pointer stands in the list once at most
    // and is deleted once.
    if (!pItem || m_docItemList.Find(pItem)) return;
    // An item belongs to one document at a time; without this the former owner would also try to
    // delete it.
    if (pItem->m_pDocument && pItem->m_pDocument != this) pItem->m_pDocument->RemoveItem(pItem);
    m_docItemList.AddTail(pItem);
    pItem->m_pDocument = this;
    // Number 0 means not numbered yet. With 5 as the next number, an item that brings 8 moves the
    // counter to 9, while one that brings 3 leaves it at 5.
    if (auto* ci = dynamic_cast<COleClientItem*>(pItem)) {
        // An item read from a file keeps its number; the next new one comes after it.
        if (ci->m_dwItemNumber == 0)
            ci->m_dwItemNumber = GetNewItemNumber();
        else if (ci->m_dwItemNumber >= m_dwNextItemNumber)
            m_dwNextItemNumber = ci->m_dwItemNumber + 1;
    }
}

// Starts at the stored counter and climbs past any client item whose number has reached it. With
// the counter at 4 and items 2, 6 and 5, the 6 raises n to 7, the 5 changes nothing, 7 is returned
// and the counter becomes 8.
DWORD COleDocument::GetNewItemNumber() {
    DWORD n = m_dwNextItemNumber;
    for (POSITION pos = GetStartPosition(); pos;)
        if (auto* ci = dynamic_cast<COleClientItem*>(GetNextItem(pos)); ci && ci->m_dwItemNumber >= n)
            n = ci->m_dwItemNumber + 1;
    m_dwNextItemNumber = n + 1;
    return n;
}

void COleDocument::OnShowViews(BOOL) {}

BOOL COleDocument::OnOpenDocument(LPCSTR lpszPathName) {
    if (!m_bCompoundFile) return CDocument::OnOpenDocument(lpszPathName);
    IStorage* root = nullptr;
    HRESULT hr = StgOpenStorage(lpszPathName, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &root);
    if (FAILED(hr)) {
        CFileException fe(COleStreamFile::ScodeToCause(hr), -1, lpszPathName);
        ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    // The old contents go only once the storage is open, so a path that cannot be opened leaves
    // the current document as it was.
    DeleteContents();
    SetModifiedFlag(TRUE);
    // Set just for the time of loading and cleared before the root is released, so the member does
    // not outlive the storage.
    m_lpRootStg = root;
    try {
        COleStreamFile file;
        CFileException fe;
        if (!file.OpenStream(root, "Contents", CFile::modeRead | CFile::shareExclusive, &fe))
            AfxThrowFileException(fe.m_cause, fe.m_lOsError, lpszPathName);
        // With bNoFlushOnDelete the archive's destructor does not finish the work, so Close or
        // Abort has to be called on both paths below.
        CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        try {
            // An empty stream counts as an empty document; reading the item count from it would
            // throw.
            if (file.GetLength() != 0) Serialize(ar);
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
    } catch (CException& e) {
        // Unwinding has already destroyed the archive and the stream, so the root can go now; the
        // items read so far are then deleted.
        m_lpRootStg = nullptr;
        root->Release();
        DeleteContents();
        ReportSaveLoadException(lpszPathName, &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        return FALSE;
    }
    m_lpRootStg = nullptr;
    root->Release();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL COleDocument::OnSaveDocument(LPCSTR lpszPathName) {
    if (!m_bCompoundFile) return CDocument::OnSaveDocument(lpszPathName);
    // A new file is made whole before it replaces the old one (the storage commits at the end).
    IStorage* root = nullptr;
    HRESULT hr = StgCreateDocfile(
        lpszPathName, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED, 0, &root);
    if (FAILED(hr)) {
        CFileException fe(COleStreamFile::ScodeToCause(hr), -1, lpszPathName);
        ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    m_lpRootStg = root;
    try {
        COleStreamFile file;
        CFileException fe;
        if (!file.CreateStream(root, "Contents",
                               CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate, &fe))
            AfxThrowFileException(fe.m_cause, fe.m_lOsError, lpszPathName);
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar.m_pDocument = this;
        try {
            Serialize(ar);
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
        // The order matters: Close on the archive flushes its buffer into the stream, the stream
        // is closed, and only Commit makes the transacted storage keep the result.
        file.Close();
        hr = root->Commit(0);
        if (FAILED(hr)) AfxThrowFileException(COleStreamFile::ScodeToCause(hr), -1, lpszPathName);
    } catch (CException& e) {
        m_lpRootStg = nullptr;
        // Drops what was written since the storage was created, as nothing has been committed on
        // this path.
        root->Revert();
        root->Release();
        ReportSaveLoadException(lpszPathName, &e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    m_lpRootStg = nullptr;
    root->Release();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void COleDocument::RemoveItem(CDocItem* pItem) {
    // An item that is not listed is harmless here, and the back pointer is cleared only if it
    // names this document.
    if (POSITION pos = m_docItemList.Find(pItem)) m_docItemList.RemoveAt(pos);
    if (pItem && pItem->m_pDocument == this) pItem->m_pDocument = nullptr;
}

POSITION COleDocument::GetStartPosition() const {
    return m_docItemList.GetHeadPosition();
}

CDocItem* COleDocument::GetNextItem(POSITION& pos) const {
    return static_cast<CDocItem*>(const_cast<CPtrList&>(m_docItemList).GetNext(pos));
}

int COleDocument::GetItemCount() const {
    return int(m_docItemList.GetCount());
}

// The count must match the number of objects that follow, so both storing loops skip blank items
// by the same test. Three items with one blank give the count 2 and two objects.
void COleDocument::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        DWORD count = 0;
        for (POSITION pos = GetStartPosition(); pos;)
            if (!GetNextItem(pos)->IsBlank()) ++count;
        ar << count;
        for (POSITION pos = GetStartPosition(); pos;) {
            CDocItem* item = GetNextItem(pos);
            if (!item->IsBlank()) ar.WriteObject(item);
        }
    } else {
        DWORD count = 0;
        ar >> count;
        for (DWORD i = 0; i < count; ++i) {
            CObject* o = ar.ReadObject(RUNTIME_CLASS(CDocItem));
            // An item may have joined the document while it was read (through the archive's document).
            if (auto* item = static_cast<CDocItem*>(o); item && item->m_pDocument != this) AddItem(item);
        }
    }
}

void COleDocument::DeleteContents() {
    while (!m_docItemList.IsEmpty())
        delete static_cast<CDocItem*>(m_docItemList.GetHead());
    CDocument::DeleteContents();
}

IMPLEMENT_DYNAMIC(COleLinkingDoc, COleDocument)

COleLinkingDoc::COleLinkingDoc() = default;

COleLinkingDoc::~COleLinkingDoc() {
    Revoke();
}

BOOL COleLinkingDoc::Register(void*, LPCSTR lpszPathName) {
    // Registering again first gives up the earlier lock, so one document holds one lock at most.
    Revoke();
    m_strRegisteredPath = lpszPathName ? lpszPathName : "";
    m_bRegistered = TRUE;
    AfxOleLockApp();
    return TRUE;
}

void COleLinkingDoc::Revoke() {
    // This test makes repeated calls harmless: one Register is answered by one unlock, however
    // many of the paths below call Revoke.
    if (!m_bRegistered) return;
    m_bRegistered = FALSE;
    m_strRegisteredPath.Empty();
    AfxOleUnlockApp();
}

BOOL COleLinkingDoc::OnNewDocument() {
    Revoke();
    return COleDocument::OnNewDocument();
}

BOOL COleLinkingDoc::OnOpenDocument(LPCSTR lpszPathName) {
    // The registration belongs to the old path and is dropped even if the new file then fails to
    // open.
    Revoke();
    return COleDocument::OnOpenDocument(lpszPathName);
}

BOOL COleLinkingDoc::OnSaveDocument(LPCSTR lpszPathName) {
    return COleDocument::OnSaveDocument(lpszPathName);
}

void COleLinkingDoc::OnCloseDocument() {
    // Done before the base call, since in MFC closing a document can delete the object.
    Revoke();
    COleDocument::OnCloseDocument();
}
