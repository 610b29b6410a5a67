/*
 * Keeps one linked or embedded OLE object for an owner in the document and turns it into a picture
 * for that owner. The create calls raise m_bBusy and end in FinishCreate, which hands the path and
 * thumbnail to the owner; later changes arrive through OnChange, which redraws the same bitmap or
 * tells the views. The item is stored in a sub-storage named after its item number, so saving and
 * loading must see the same number. m_bBusy keeps a close notice from dropping the item while it
 * is being created or copied out.
 */
#include "model/SOrrCntrItem.h"

#include "model/SDataSource.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"

#include "base/Arith.h"
#include "base/Win32File.h"
#include "gdi/CDC.h"
#include "gdi/SystemMetrics.h"
#include "ole/Automation.h"
#include "storage/HResult.h"
#include "storage/StgTypes.h"
#include "storage/Storage.h"

#include <algorithm>

IMPLEMENT_SERIAL(SOrrCntrItem, COleClientItem, 0)

namespace {

// IsUpToDate returns kNotRunning, and SOrrDoc::SaveModified compares against the same number
// written out, so the two must stay equal.
constexpr HRESULT kOleBlank = HRESULT(0x80040007), kNotRunning = HRESULT(0x80040005);

} // namespace

// An inch is 2540 HIMETRIC units and is taken as 96 pixels whatever the screen's own setting.
// MulDiv rounds to the nearest pixel: 1270 by 2540 gives 48 by 96, and 100 gives 4.
CSize HimetricToPixels(SIZE himetric) {
    return CSize(MulDiv(himetric.cx, 96, 2540), MulDiv(himetric.cy, 96, 2540));
}

SOrrCntrItem::SOrrCntrItem(SOrrDoc* pContainer) : COleClientItem(pContainer) {}

SOrrCntrItem::~SOrrCntrItem() {
    m_bitmap.DeleteObject();
}

// Gives null when the container is not an SOrrDoc, so callers test the result before use.
SOrrDoc* SOrrCntrItem::GetDocument() const {
    return dynamic_cast<SOrrDoc*>(COleClientItem::GetDocument());
}

// Ends a creation that began with m_bBusy set, and lowers the flag both on return and when a step
// in here throws. A failed creation, or an item without an owner, skips the picture work. The
// bitmap is needed just for the thumbnail and is dropped at once.
BOOL SOrrCntrItem::FinishCreate(BOOL created, const CString& path) {
    try {
        if (created && m_pOwner) {
            m_pOwner->SetFilePath(path);
            m_pOwner->UpdateExtent();
            RenderToBitmap();
            m_pOwner->MakeThumbnail(GetBitmap());
            m_bitmap.DeleteObject();
        }
    } catch (...) {
        m_bBusy = FALSE;
        throw;
    }
    m_bBusy = FALSE;
    return created;
}

BOOL SOrrCntrItem::CreateFromFile(LPCSTR lpszPath, OLERENDER render, CLIPFORMAT cfFormat,
                                  LPFORMATETC lpFormatEtc) {
    // The flag goes up before the base call because the server may report OLE_CLOSED while the
    // object is being made, and OnChange would then ask the owner to delete the item.
    m_bBusy = TRUE;
    return FinishCreate(COleClientItem::CreateFromFile(lpszPath, CLSID_NULL, render, cfFormat, lpFormatEtc),
                        lpszPath);
}

BOOL SOrrCntrItem::CreateLinkFromData(COleDataObject* pData, OLERENDER render, CLIPFORMAT cfFormat,
                                      LPFORMATETC lpFormatEtc) {
    m_bBusy = TRUE;
    return FinishCreate(COleClientItem::CreateLinkFromData(pData, render, cfFormat, lpFormatEtc), "");
}

BOOL SOrrCntrItem::CreateFromData(LPCSTR lpszPath, COleDataObject* pData, OLERENDER render,
                                  CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc) {
    m_bBusy = TRUE;
    return FinishCreate(COleClientItem::CreateFromData(pData, render, cfFormat, lpFormatEtc),
                        lpszPath ? lpszPath : "");
}

BOOL SOrrCntrItem::CloneFrom(SOrrCntrItem* pSource) {
    // Only an item in emptyState can be filled; a used one goes through ReleaseObject first. The
    // tests run left to right, and if one fails the aspect and the saving flag stay as they were.
    if (!pSource || GetItemState() != emptyState || !COleClientItem::FinishCreate(pSource->VLImage()))
        return FALSE;
    m_nDrawAspect = pSource->GetDrawAspect();
    m_bNeedsSaving = TRUE;
    return TRUE;
}

void SOrrCntrItem::ReleaseObject() {
    Release(OLECLOSE_NOSAVE);
    m_image.clear();
    LoadFromImage();
    // The state is set last, after the reload from the emptied image, so that CloneFrom accepts
    // the item again.
    m_nItemState = emptyState;
}

CString SOrrCntrItem::GetStorageName() const {
    CString name;
    // Item number 7 gives "Embedding 7", the name that both WriteToStorage and LoadFromStorage
    // use.
    name.Format("Embedding %lu", (unsigned long)m_dwItemNumber);
    return name;
}

void SOrrCntrItem::WriteToStorage(IStorage* parent, BOOL removeFromRoot) {
    const CString name = GetStorageName();
    IStorage* sub = nullptr;
    HRESULT hr = parent ? parent->CreateStorage(
                              name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub)
                        : E_INVALIDARG;
    if (FAILED(hr)) AfxThrowOleException(hr);
    hr = VLSaveToStorage(sub);
    m_bNeedsSaving = FALSE;
    if (SUCCEEDED(hr)) hr = sub->Commit(STGC_DEFAULT);
    sub->Release();
    // A blank object skips the commit above and is let through here. Other failures throw, but not
    // before sub has been released.
    if (FAILED(hr) && hr != kOleBlank) AfxThrowOleException(hr);
    // Once the item is stored elsewhere, an entry of the same name in the document's root is a
    // leftover. When parent is the root itself, that name belongs to what was just written and
    // must stay.
    if (removeFromRoot)
        if (SOrrDoc* doc = GetDocument(); doc && doc->m_lpRootStg && doc->m_lpRootStg != parent)
            doc->m_lpRootStg->DestroyElement(name.c_str());
}

void SOrrCntrItem::LoadFromStorage(IStorage* parent) {
    IStorage* sub = nullptr;
    HRESULT hr = parent ? parent->OpenStorage(GetStorageName().c_str(), nullptr,
                                              STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &sub)
                        : E_INVALIDARG;
    if (FAILED(hr)) AfxThrowOleException(hr);
    hr = VLLoadFromStorage(sub);
    sub->Release();
    if (FAILED(hr)) AfxThrowOleException(E_OUTOFMEMORY);
    // A load can succeed and still leave an object of unknown type, which is refused here.
    if (GetType() == OT_UNKNOWN) AfxThrowArchiveException(CArchiveException::generic);
}

// The caller owns the returned source; if a step throws, it is deleted here first. m_bBusy stays
// up meanwhile because updating a link can run its server and close it again.
SDataSource* SOrrCntrItem::CreateDataSource(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize) {
    m_bBusy = TRUE;
    auto* source = new SDataSource;
    try {
        // A link takes its picture from the file again; a file that is gone has none to give.
        if (GetType() == OT_LINK && GetFileAttributes(GetLinkPath()) == INVALID_FILE_ATTRIBUTES)
            AfxThrowOleException(HRESULT(0x8004000A));
        if (GetType() == OT_LINK) UpdateLink();
        GetClipboardData(source, bIncludeLink, lpOffset, lpSize);
    } catch (...) {
        delete source;
        m_bBusy = FALSE;
        throw;
    }
    m_bBusy = FALSE;
    return source;
}

// An item that is not a link gives E_FAIL and leaves pDisplayName untouched; pDisplayName may be
// null.
HRESULT SOrrCntrItem::GetSourceMoniker(CString* pDisplayName) const {
    if (GetType() != OT_LINK) return E_FAIL;
    if (pDisplayName) *pDisplayName = GetLinkPath();
    return S_OK;
}

BOOL SOrrCntrItem::DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg) {
    return m_pOwner ? m_pOwner->DoVerb(nVerb, pView, lpMsg) : COleClientItem::DoVerb(nVerb, pView, lpMsg);
}

void SOrrCntrItem::ActivateSafely(LONG nVerb, CView* pView, LPMSG lpMsg) {
    Activate(nVerb, pView, lpMsg);
}

// S_FALSE means running with changes. SOrrDoc::SaveModified counts that as stale, but not an
// object that isn't running.
HRESULT SOrrCntrItem::IsUpToDate() const {
    if (!IsRunning()) return kNotRunning;
    return IsModified() ? S_FALSE : S_OK;
}

void SOrrCntrItem::RenderToBitmap() {
    CSize size(0, 0);
    SIZE himetric{};
    if (GetExtent(&himetric))
        size = HimetricToPixels(himetric);
    else if (GetType() == OT_LINK)
        // A file with no picture is drawn as its icon.
        size = CSize(GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    // The longer side is cut to 128 pixels and the other follows in proportion: 640 by 320 has a
    // factor of 5 and becomes 128 by 64. Smaller pictures are not enlarged.
    const int larger = std::max(size.cx, size.cy);
    if (larger > 128) {
        const double factor = double(larger) / 128;
        size = CSize(int(size.cx / factor), int(size.cy / factor));
    }
    // The old picture goes before the new one is certain, so a failure below leaves no bitmap
    // rather than an outdated one.
    m_bitmap.DeleteObject();
    CDC screen;
    if (!screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr)) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&screen) || !m_bitmap.CreateCompatibleBitmap(&screen, size.cx, size.cy))
        return;
    CBitmap* old = memory.SelectObject(&m_bitmap);
    memory.SetStretchBltMode(COLORONCOLOR);
    memory.FillSolidRect(0, 0, size.cx, size.cy, RGB(192, 192, 192));
    const CRect bounds(0, 0, size.cx, size.cy);
    Draw(&memory, &bounds);
    // GDI cannot delete a bitmap, or select it elsewhere, while it is still selected here.
    memory.SelectObject(old);
}

void SOrrCntrItem::TellViews() {
    if (!m_pOwner) return;
    if (SOrrDoc* doc = GetDocument()) doc->NotifyViews(nullptr, kHintChanged, m_pOwner);
}

// OLE_CHANGED redraws the bitmap, OLE_SAVED makes the thumbnail from it and OLE_CLOSED drops it. A
// save that finds no bitmap leaves the thumbnail alone.
void SOrrCntrItem::OnChange(OLE_NOTIFICATION nCode, DWORD) {
    switch (nCode) {
    case OLE_CHANGED:
        if (m_pOwner) m_pOwner->UpdateExtent();
        RenderToBitmap();
        break;
    case OLE_SAVED:
        if (GetBitmap()) {
            if (m_pOwner) m_pOwner->MakeThumbnail(GetBitmap());
            TellViews();
        }
        break;
    case OLE_CLOSED:
        m_bitmap.DeleteObject();
        // The object keeps its stored form and thumbnail until the item is needed again.
        if (!m_bBusy && m_pOwner) m_pOwner->DeleteItem();
        break;
    case OLE_CHANGED_STATE:
    case OLE_CHANGED_ASPECT:
        TellViews();
        break;
    default:
        break;
    }
}

void SOrrCntrItem::OnGetItemPosition(CRect& rPosition) {
    rPosition = m_rect;
}

BOOL SOrrCntrItem::OnChangeItemPosition(const CRect& rectPos) {
    if (!COleClientItem::OnChangeItemPosition(rectPos)) return FALSE;
    // Views are told twice, first with the old rectangle still in m_rect and then with the new
    // one, so that both places can be redrawn.
    TellViews();
    m_rect = rectPos;
    TellViews();
    if (m_pOwner) m_pOwner->SetModified(TRUE);
    return TRUE;
}

void SOrrCntrItem::OnDeactivateUI(BOOL bUndoable) {
    COleClientItem::OnDeactivateUI(bUndoable);
    Deactivate();
}

BOOL SOrrCntrItem::CanActivate() {
    SOrrDoc* doc = GetDocument();
    // While the document is itself active in place inside another program, its own objects may not
    // be activated in turn.
    if (doc && doc->IsInPlaceActive()) return FALSE;
    return COleClientItem::CanActivate();
}
