#include "ui/COleDocument.h"

#include "base/CArchive.h"
#include "ui/COleLinkingDoc.h"
#include "ui/OleApp.h"

namespace {
LONG g_lockCount = 0;
}

void AfxOleLockApp() {
    ++g_lockCount;
}

void AfxOleUnlockApp() {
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
    if (m_pDocument) m_pDocument->RemoveItem(this);
}

IMPLEMENT_DYNAMIC(COleDocument, CDocument)

COleDocument::COleDocument() = default;

COleDocument::~COleDocument() {
    while (!m_docItemList.IsEmpty())
        delete static_cast<CDocItem*>(m_docItemList.GetHead());
}

void COleDocument::AddItem(CDocItem* pItem) {
    if (!pItem || m_docItemList.Find(pItem)) return;
    if (pItem->m_pDocument && pItem->m_pDocument != this) pItem->m_pDocument->RemoveItem(pItem);
    m_docItemList.AddTail(pItem);
    pItem->m_pDocument = this;
}

void COleDocument::RemoveItem(CDocItem* pItem) {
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
    Revoke();
    m_strRegisteredPath = lpszPathName ? lpszPathName : "";
    m_bRegistered = TRUE;
    AfxOleLockApp();
    return TRUE;
}

void COleLinkingDoc::Revoke() {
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
    Revoke();
    return COleDocument::OnOpenDocument(lpszPathName);
}

BOOL COleLinkingDoc::OnSaveDocument(LPCSTR lpszPathName) {
    return COleDocument::OnSaveDocument(lpszPathName);
}

void COleLinkingDoc::OnCloseDocument() {
    Revoke();
    COleDocument::OnCloseDocument();
}
