/*
 * Implements an OLE object placed on a calendar. Its rectangle is kept in the calendar's logical
 * units, where y grows upwards, and is converted through the document's calendar view whenever OLE
 * asks for or reports a position in device units. Server changes arrive through OnChange, which
 * may rescale the rectangle from the object's new extent and has the views repaint. Serialize
 * writes the layout and the item's own list of dates, and the same record is put on the clipboard.
 */
#include "main/CRectItem.h"

#include "main/CCalFileDoc.h"
#include "main/CCalendarView.h"

#include "VLDate.h"
#include "base/Arith.h"
#include "base/CArchive.h"
#include "base/CSharedFile.h"
#include "gdi/CDC.h"
#include "ole/ObjectFactory.h"
#include "settings/Registry.h"
#include "ui/COleDataSource.h"
#include "ui/Icons.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_SERIAL(CRectItem, COleClientItem, 0)

namespace {

// A VLDate's archive form: year WORD, month BYTE, day BYTE, time WORD.
constexpr ULONGLONG kDateBytes = 6;

// The corners go out as int in the order left, top, right, bottom, which ReadRect depends on.
void WriteRect(CArchive& ar, const CRect& r) {
    ar << int(r.left) << int(r.top) << int(r.right) << int(r.bottom);
}

void ReadRect(CArchive& ar, CRect& r) {
    int v[4];
    ar >> v[0] >> v[1] >> v[2] >> v[3];
    r.SetRect(v[0], v[1], v[2], v[3]);
}

CCalendarView* FirstCalendarView(CDocument* doc) {
    if (!doc) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    while (pos)
        if (auto* v = dynamic_cast<CCalendarView*>(doc->GetNextView(pos))) return v;
    return nullptr;
}

// Between the calendar's logical units and the client device units of the document's calendar view.
void ThroughView(CDocument* doc, CRect& rect, bool toDevice) {
    CCalendarView* view = FirstCalendarView(doc);
    // Without a calendar view that has a window, the rectangle stays in the units it came in, and
    // the caller is not told.
    if (!view || !view->m_hWnd) return;
    if (toDevice)
        view->ObjectToClient(rect);
    else
        view->ClientToObject(rect);
}

// A registry value read as a path: trailing blank and surrounding quotes off.
CString RegistryPath(HKEY key, LPCSTR name) {
    char buf[516] = {};
    LONG size = sizeof buf;
    // RegQueryValue reads the unnamed value of the subkey called name. Registry text may lack its
    // terminator, hence the forced zero at the end of the buffer.
    if (RegQueryValue(key, name, buf, &size) != ERROR_SUCCESS) return {};
    buf[sizeof buf - 1] = 0;
    CString path = buf;
    if (!path.IsEmpty() && path[path.GetLength() - 1] == ' ') path = path.Left(path.GetLength() - 1);
    // The length test keeps a lone quote, which is both first and last character, from being taken
    // for a pair.
    if (path.GetLength() >= 2 && path[0] == '"' && path[path.GetLength() - 1] == '"')
        path = path.Mid(1, path.GetLength() - 2);
    return path;
}

// ExtractIcon returns null when the file has no icons and 1 when it is not a program, library or
// icon file, so neither is a handle.
BOOL IsIcon(HICON h) {
    return reinterpret_cast<uintptr_t>(h) > 1;
}

} // namespace

CRectItem::CRectItem(CCalFileDoc* pContainer) : COleClientItem(pContainer) {}

CRectItem::~CRectItem() {
    FreeDates();
}

// The item owns the dates as well as the list. Resetting the pointer lets this run again and lets
// Dates() start a new list.
void CRectItem::FreeDates() {
    if (!m_pDates) return;
    while (!m_pDates->IsEmpty())
        delete m_pDates->RemoveHead();
    delete m_pDates;
    m_pDates = nullptr;
}

// The list is made on first use; until then a null pointer stands for no dates.
CObList& CRectItem::Dates() {
    if (!m_pDates) m_pDates = new CObList(10);
    return *m_pDates;
}

void CRectItem::Serialize(CArchive& ar) {
    COleClientItem::Serialize(ar);
    if (ar.IsStoring()) {
        // Loading accepts this version alone, so a change to the fields or their order below needs
        // a new number and a matching change in the loading half.
        ar << kVersion;
        WriteRect(ar, m_rect);
        WriteRect(ar, m_rectPrint);
        ar << int(m_sizeExtent.cx) << int(m_sizeExtent.cy);
        ar.Write(m_reserved1, sizeof m_reserved1);
        ar.Write(m_reserved2, sizeof m_reserved2);
        ar << m_dwLayoutMask << m_dwFlags;
        for (DWORD form : m_nFormIndex)
            ar << form;
        // A missing list and an empty one are both written as 0; loading either leaves an empty
        // list.
        ar << DWORD(m_pDates ? m_pDates->GetCount() : 0);
        if (m_pDates)
            for (POSITION pos = m_pDates->GetHeadPosition(); pos;)
                static_cast<VLDate*>(m_pDates->GetNext(pos))->Serialize(ar);
        return;
    }
    // The record may come from another program through the clipboard: the version is tested before
    // anything else is read, and the date count against the bytes that are left.
    WORD version = 0;
    ar >> version;
    if (version != kVersion) AfxThrowArchiveException(CArchiveException::generic);
    ReadRect(ar, m_rect);
    ReadRect(ar, m_rectPrint);
    int cx = 0, cy = 0;
    ar >> cx >> cy;
    m_sizeExtent = CSize(cx, cy);
    // Read reports a short count at the end of the data instead of throwing, so the count is
    // compared here.
    if (ar.Read(m_reserved1, sizeof m_reserved1) != sizeof m_reserved1 ||
        ar.Read(m_reserved2, sizeof m_reserved2) != sizeof m_reserved2)
        AfxThrowArchiveException(CArchiveException::endOfFile);
    ar >> m_dwLayoutMask >> m_dwFlags;
    for (DWORD& form : m_nFormIndex)
        ar >> form;
    DWORD count = 0;
    ar >> count;
    try {
        // The product is formed in 64 bits. In 32 bits, a count of 715827883 times 6 would wrap to
        // 2 and pass the check.
        ar.CheckAvailable(ULONGLONG(count) * kDateBytes);
    } catch (CArchiveException&) {
        AfxThrowArchiveException(CArchiveException::generic);
    }
    // Loading replaces dates the item already held instead of adding to them.
    FreeDates();
    CObList& dates = Dates();
    for (DWORD i = 0; i < count; ++i) {
        auto* date = new VLDate;
        // The date joins the list before it is read, so if reading throws, the list already owns
        // it and FreeDates will delete it.
        dates.AddTail(date);
        date->Serialize(ar);
    }
}

COleDataSource* CRectItem::OnGetClipboardData(BOOL bIncludeLink, LPPOINT lpOffset, LPSIZE lpSize) {
    auto* source = new COleDataSource;
    try {
        CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE, 4096);
        CArchive ar(&file, CArchive::store, 512);
        ar.m_pDocument = GetDocument();
        Serialize(ar);
        // Close flushes the archive's buffer into the shared file; it must come before Detach, or
        // the end of the record would be missing.
        ar.Close();
        // Detach gives up the memory block, so the file's destructor does not free what the data
        // source now holds.
        source->CacheGlobalData(CCalFileDoc::s_cfVelloraFile, file.Detach());
        GetClipboardData(source, bIncludeLink, lpOffset, lpSize);
    } catch (...) {
        // Until it is returned the source belongs to this method, so a failure deletes it and
        // passes the same exception on.
        delete source;
        throw;
    }
    return source;
}

void CRectItem::OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) {
    COleClientItem::OnChange(nCode, dwParam);
    switch (nCode) {
    case OLE_CHANGED:
        UpdateExtent();
        // UpdateExtent returns without a repaint if the extent cannot be had, so the views are
        // told here in any case.
        Invalidate();
        break;
    case OLE_CHANGED_STATE:
    case OLE_CHANGED_ASPECT:
        Invalidate();
        break;
    default:
        break;
    }
}

void CRectItem::OnGetItemPosition(CRect& rPosition) {
    // A rectangle with neither width nor height has not been laid out yet, so a size is sought
    // from the object's extent first.
    if (m_rect.left == m_rect.right && m_rect.top == m_rect.bottom) UpdateExtent();
    rPosition = m_rect;
    ThroughView(GetDocument(), rPosition, true);
}

void CRectItem::OnDeactivateUI(BOOL bUndoable) {
    COleClientItem::OnDeactivateUI(bUndoable);
    // Objects are never left active without their user interface.
    Close();
}

void CRectItem::OnActivate() {
    CView* view = GetActiveView();
    if (COleDocument* doc = GetDocument()) {
        for (POSITION pos = doc->GetStartPosition(); pos;) {
            auto* other = dynamic_cast<COleClientItem*>(doc->GetNextItem(pos));
            // Other items active in place are closed, saving their changes, before this one
            // activates.
            if (other && other != this && other->IsInPlaceActive()) other->Close(OLECLOSE_SAVEIFDIRTY);
        }
    }
    COleClientItem::OnActivate();
    if (auto* calendarView = dynamic_cast<CCalendarView*>(view)) calendarView->SetSelection(this, FALSE);
}

BOOL CRectItem::OnChangeItemPosition(const CRect& rectPos) {
    // A copy is converted, because the base class still needs the device rectangle at the end.
    CRect logical = rectPos;
    ThroughView(GetDocument(), logical, false);
    if (logical != m_rect) {
        // One repaint covers the old place and the one below covers the new.
        Invalidate();
        m_rect = logical;
        if (COleDocument* doc = GetDocument()) doc->SetModifiedFlag();
        // Records the extent that belongs to the new rectangle, so that a later UpdateExtent does
        // not scale by a change already made.
        GetExtent(&m_sizeExtent, GetDrawAspect());
        Invalidate();
    }
    return COleClientItem::OnChangeItemPosition(rectPos);
}

void CRectItem::Invalidate() {
    if (COleDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr, 0, this);
}

// Returns TRUE only if the extent changed; FALSE covers both an unavailable extent and an equal
// one.
BOOL CRectItem::UpdateExtent() {
    CSize size;
    if (!GetExtent(&size, GetDrawAspect())) return FALSE;
    Invalidate();
    if (size == m_sizeExtent) return FALSE;
    // With a known old extent the rectangle is scaled in proportion, its top left corner fixed: a
    // width of 300 becomes 450 when the extent grows from 2000 to 3000.
    if (m_sizeExtent.cx != 0 || m_sizeExtent.cy != 0) {
        // While the object is active in place, its rectangle is left alone and only the new extent
        // is recorded.
        if (!IsInPlaceActive()) {
            // A zero side of the old extent cannot be scaled from; that side keeps its length.
            if (m_sizeExtent.cx != 0)
                m_rect.right = m_rect.left + MulDiv(m_rect.right - m_rect.left, size.cx, m_sizeExtent.cx);
            if (m_sizeExtent.cy != 0)
                m_rect.bottom = m_rect.top - MulDiv(m_rect.top - m_rect.bottom, size.cy, m_sizeExtent.cy);
        }
    } else {
        // The first extent sets the size outright. Extents are in hundredths of a millimetre, so
        // 2540, one inch, becomes 100 units.
        m_rect.right = m_rect.left + MulDiv(size.cx, 10, 254);
        m_rect.bottom = m_rect.top - MulDiv(size.cy, 10, 254);
    }
    m_sizeExtent = size;
    Invalidate();
    return TRUE;
}

void CRectItem::Move(const CRect& rect) {
    Invalidate();
    m_rect = rect;
    Invalidate();
    // An object active in place has its own window, which must be moved along in device units.
    if (IsInPlaceActive()) {
        CRect device;
        OnGetItemPosition(device);
        SetItemRects(&device);
    }
}

// Tries the class's registered icon, then its server files in the order listed, and ends with a
// built-in icon, so an unregistered class is covered too.
HICON CRectItem::GetClassIcon() {
    CLSID clsid;
    GetClassID(&clsid);
    HICON icon = nullptr;
    HKEY key = nullptr;
    const CString keyName = CString("CLSID\\") + VLStringFromCLSID(clsid);
    if (RegOpenKey(HKEY_CLASSES_ROOT, keyName, &key) == ERROR_SUCCESS) {
        char value[516] = {};
        LONG size = sizeof value;
        if (RegQueryValue(key, "DefaultIcon", value, &size) == ERROR_SUCCESS) {
            value[sizeof value - 1] = 0;
            CString path = value;
            int index = 0;
            // The value has the form path,index: "app.exe,2" gives app.exe and 2, and without a
            // comma the index stays 0.
            if (const char* comma = std::strchr(value, ',')) {
                index = std::atoi(comma + 1);
                path = path.Left(int(comma - value));
            }
            path.TrimRight();
            if (path.GetLength() >= 2 && path[0] == '"' && path[path.GetLength() - 1] == '"')
                path = path.Mid(1, path.GetLength() - 2);
            icon = ExtractIcon(AfxGetInstanceHandle(), path, UINT(index));
        }
        static const char* const kServers[] = {"LocalServer32", "LocalServer",     "InprocServer32",
                                               "InprocServer",  "InprocHandler32", "InprocHandler"};
        for (const char* server : kServers) {
            // Tested before each lookup, so a good DefaultIcon skips the servers altogether.
            if (IsIcon(icon)) break;
            const CString path = RegistryPath(key, server);
            if (!path.IsEmpty()) icon = ExtractIcon(AfxGetInstanceHandle(), path, 0);
        }
        RegCloseKey(key);
    }
    if (IsIcon(icon)) return icon;
    return LoadIcon(AfxFindResourceHandle(MAKEINTRESOURCE(kObjectIcon), RT_GROUP_ICON),
                    MAKEINTRESOURCE(kObjectIcon));
}
