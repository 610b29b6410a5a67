// The objects on the calendar page: where they show, how they are drawn, selected, hit and moved.

#include "main/CCalFileDoc.h"
#include "main/CCalendarView.h"
#include "main/CRectItem.h"

#include "VLDate.h"
#include "data/CEventList.h"
#include "data/OccurrenceEdits.h"
#include "data/VLCalDoc.h"
#include "data/VLLayout.h"

#include "gdi/CDC.h"
#include "main/MainIds.h"

#include "base/CArchive.h"
#include "base/Exceptions.h"
#include "drawing/CCalendarHitTest.h"
#include "services/EngineMessage.h"
#include "ui/CCmdUI.h"
#include "ui/CMenu.h"
#include "ui/COleDataSource.h"
#include "ui/COleDocument.h"
#include "ui/CRectTracker.h"
#include "ui/CWinApp.h"
#include "ui/Menus.h"
#include "ui/StdCommands.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

using namespace velmain;

namespace {

// The velres menus of an object and of a day cell.
constexpr UINT kObjectMenu = 18, kCalendarMenu = 13;

// Object rectangles are kept in hundredths of an inch with y growing upward: the calendar's own
// mapping with the window origin at the corner and y turned over.
void ObjectMapping(CDC& dc) {
    // The mode comes first because window extents can't be set in the fixed mapping modes. The
    // extents must already be those of SetupDC, and calling this twice on one DC would turn y back
    // again.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    const CSize ext = dc.GetWindowExt();
    dc.SetWindowExt(ext.cx, -ext.cy);
}

} // namespace

// Runs a conversion on the window's DC under the object mapping. Without a window or a DC the
// conversion is skipped, and the caller's point or rectangle keeps its old values.
template <class Convert> void CCalendarView::ThroughObjectDC(Convert convert) {
    if (!m_hWnd) return;
    HDC h = ::GetDC(m_hWnd);
    if (!h) return;
    CDC dc;
    dc.Attach(h);
    // The window's one DC goes back as it was, for whoever draws on it next.
    const int saved = dc.SaveDC();
    SetupDC(&dc);
    ObjectMapping(dc);
    convert(dc);
    // The saved state is restored while the CDC still holds the handle. Detaching then lets the
    // handle be released without the CDC object still owning it.
    dc.RestoreDC(saved);
    dc.Detach();
    ::ReleaseDC(m_hWnd, h);
}

void CCalendarView::ClientToObject(CRect& rect) {
    ThroughObjectDC([&](CDC& dc) { dc.DPtoLP(&rect); });
    // Normalizing first makes the result independent of the order the corners came in. If top and
    // bottom convert to -100 and -200, normalizing gives -200 and -100, and the swap puts -100
    // back on top.
    rect.NormalizeRect();
    // Logical rectangles keep their top above their bottom.
    std::swap(rect.top, rect.bottom);
}

void CCalendarView::ClientToObject(CPoint& point) {
    ThroughObjectDC([&](CDC& dc) { dc.DPtoLP(&point); });
}

void CCalendarView::ObjectToClient(CRect& rect) {
    ThroughObjectDC([&](CDC& dc) { dc.LPtoDP(&rect); });
    // Client y grows downward, so here the smaller y must be the top, unlike in an object
    // rectangle.
    rect.NormalizeRect();
}

BOOL CCalendarView::OnLayoutAndForm(const CRectItem& item) const {
    const WORD t = GetLayoutType();
    // This check keeps both the shift and the index into m_nFormIndex within range.
    if (t >= CRectItem::kLayoutTypes) return FALSE;
    // Each layout type has one bit in the mask: type 3 is bit value 8. The all-layouts bit passes
    // any type, but the form index for the current type must still match.
    if (!(item.m_dwLayoutMask & ((1u << t) | CRectItem::kAllLayouts))) return FALSE;
    return item.m_nFormIndex[t] == DWORD(GetFormIndex());
}

// An object flagged kAlways ignores dates. Otherwise it needs at least one date inside the period
// on show, and an object without a date list stays hidden.
BOOL CCalendarView::ShownOnDates(const CRectItem& item) {
    if (item.m_dwFlags & CRectItem::kAlways) return TRUE;
    if (!item.m_pDates) return FALSE;
    const DWORD first = GetLayoutJulianStartDate(*this);
    const DWORD last = GetLayoutJulianEndDate(*this, GetLayout(), GetLayoutType());
    for (POSITION pos = item.m_pDates->GetHeadPosition(); pos;) {
        auto* date = dynamic_cast<VLDate*>(item.m_pDates->GetNext(pos));
        if (!date) continue;
        const DWORD day = date->JulianDate();
        // Both ends count, so a date on the first or last day of the layout is enough.
        if (day >= first && day <= last) return TRUE;
    }
    return FALSE;
}

BOOL CCalendarView::IsItemVisible(CDocItem* pItem) {
    auto* item = dynamic_cast<CRectItem*>(pItem);
    return item && OnLayoutAndForm(*item) && ShownOnDates(*item);
}

// Builds the tracker in pixels, which drawing, hit testing and repainting share so that they agree
// on the frame. A DC passed in must already carry the object mapping; without one the window's DC
// is used.
void CCalendarView::SetupTracker(CRectTracker* pTracker, CRectItem* pItem, CDC* pDrawDC) {
    CRect rect = pItem->m_rect;
    if (pDrawDC) {
        pDrawDC->LPtoDP(&rect);
        rect.NormalizeRect();
    } else {
        ObjectToClient(rect);
    }
    // Tiny or empty objects get at least 8 pixels each way so that they can be seen and grabbed.
    // The growth goes right and down: left 40 and width 3 gives right 48.
    if (rect.Width() < 8) rect.right = rect.left + 8;
    if (rect.Height() < 8) rect.bottom = rect.top + 8;
    pTracker->m_rect = rect;
    pTracker->m_nStyle = 0;
    // The resize handles show which object is selected, so a change of selection needs both
    // objects repainted.
    if (pItem == m_pSelection) pTracker->m_nStyle |= CRectTracker::resizeInside;
    pTracker->m_nStyle |= pItem->GetType() == OT_LINK ? CRectTracker::dottedLine : CRectTracker::solidLine;
    const UINT state = pItem->GetItemState();
    // Hatching marks an object that is open in its own window or being edited in place.
    if (state == COleClientItem::openState || state == COleClientItem::activeUIState)
        pTracker->m_nStyle |= CRectTracker::hatchInside;
}

void CCalendarView::DrawItems(CDC* pDC, BOOL bPrinting) {
    auto* doc = dynamic_cast<VLCalDoc*>(GetDocument());
    if (!doc || !GetLayout()) return;
    const int oldMode = pDC->GetMapMode();
    const CPoint oldOrg = pDC->GetWindowOrg();
    const CSize oldExt = pDC->GetWindowExt();
    pDC->SetMapMode(MM_ANISOTROPIC);
    if (bPrinting)
        pDC->SetWindowOrg(-GetLeftMargin(), GetTopMargin());
    else
        pDC->SetWindowOrg(0, 0);
    // The extents are those the caller's mapping had on entry, with y negated, so the caller must
    // have set up its scale before this call.
    pDC->SetWindowExt(oldExt.cx, -oldExt.cy);
    if (!bPrinting) {
        const CPoint org = pDC->GetViewportOrg();
        // Hatch patterns repeat every 8 pixels. Tying the brush origin to the viewport makes them
        // move with the page instead of breaking up when it scrolls.
        pDC->SetBrushOrg(org.x % 8, org.y % 8);
    }
    const BOOL draft = !bPrinting && doc->IsDraftMode();
    const WORD t = GetLayoutType();
    CRect clip;
    pDC->GetClipBox(&clip);
    // The clip box comes back in logical units with y upward, so it must be normalized before it
    // can be intersected.
    clip.NormalizeRect();
    for (POSITION pos = doc->GetStartPosition(); pos;) {
        auto* item = dynamic_cast<CRectItem*>(doc->GetNextItem(pos));
        if (!item || t >= CRectItem::kLayoutTypes) continue;
        CRectTracker tracker;
        if (draft) {
            // Draft mode draws frames in place of contents and tests the form index alone, not the
            // layout mask or the dates.
            if (item->m_nFormIndex[t] != DWORD(GetFormIndex())) continue;
            SetupTracker(&tracker, item, pDC);
            tracker.Draw(pDC);
            continue;
        }
        if (!OnLayoutAndForm(*item) || !ShownOnDates(*item)) continue;
        CRect bounds = item->m_rect;
        if (bPrinting && !IsLargePictureNotToBeDisplayed()) {
            // A page with the large picture prints the calendar shifted into its lower half.
            const VLLayout* layout = GetLayout();
            const int shift = layout->paperStock.paperHeight / 2 - layout->paperStock.paperMargins[0];
            // The shift goes into m_rectPrint and the bounds for this call. m_rect stays
            // untouched, so printing can't move the object in the document.
            item->m_rectPrint = item->m_rect;
            item->m_rectPrint.top += shift;
            item->m_rectPrint.bottom += shift;
            bounds = item->m_rectPrint;
        }
        item->Draw(pDC, &bounds);
        // Frames and handles belong to the screen and stay off the paper.
        if (bPrinting) continue;
        SetupTracker(&tracker, item, pDC);
        CRect logical = item->m_rect;
        logical.NormalizeRect();
        CRect meet;
        // The tracker is drawn where the object meets the area being repainted. An empty clip box
        // counts as no limit.
        if (meet.IntersectRect(&logical, &clip) || clip.IsRectEmpty()) tracker.Draw(pDC);
    }
    pDC->SetWindowOrg(oldOrg);
    // The extents go back while the anisotropic mode is still in force, because a fixed mode would
    // ignore them. The old mode follows last.
    pDC->SetWindowExt(oldExt);
    pDC->SetMapMode(oldMode);
}

CRectItem* CCalendarView::HitTestItems(CPoint point) {
    CRectItem* hit = nullptr;
    auto* doc = dynamic_cast<COleDocument*>(GetDocument());
    if (!doc) return nullptr;
    for (POSITION pos = doc->GetStartPosition(); pos;) {
        auto* item = dynamic_cast<CRectItem*>(doc->GetNextItem(pos));
        if (!item || !IsItemVisible(item)) continue;
        CRectTracker tracker;
        SetupTracker(&tracker, item);
        // The loop goes on after a match. Items are drawn in list order, so the last match is the
        // one lying on top.
        if (tracker.HitTest(point) != CRectTracker::hitNothing) hit = item;
    }
    return hit;
}

// Erases by the tracker's true rectangle, which includes the frame and handles outside the object.
// Call it before and after a move or a change of selection, since it looks at the object's current
// place.
void CCalendarView::InvalidateItem(CRectItem* pItem) {
    if (!m_hWnd || !pItem) return;
    CRectTracker tracker;
    SetupTracker(&tracker, pItem);
    CRect rect;
    tracker.GetTrueRect(&rect);
    InvalidateRect(&rect, TRUE);
}

void CCalendarView::SetSelection(CRectItem* pItem, BOOL bSafe) {
    // Null is let through even when nothing is selected, because the call must still close objects
    // that are active in place.
    if (pItem && pItem == m_pSelection) return;
    if (COleDocument* doc = dynamic_cast<COleDocument*>(GetDocument())) {
        for (POSITION pos = doc->GetStartPosition(); pos;) {
            auto* other = dynamic_cast<COleClientItem*>(doc->GetNextItem(pos));
            if (!other || other == pItem || !other->IsInPlaceActive()) continue;
            // A safe call gives way to an object being edited in place: the selection stays as it
            // was. An unsafe one closes that object, saving it if it changed.
            if (bSafe) return;
            other->Close(OLECLOSE_SAVEIFDIRTY);
        }
    }
    // The old selection is invalidated before the pointer changes, so the rectangle still includes
    // its handles. Null is ignored on either side.
    InvalidateItem(m_pSelection);
    m_pSelection = pItem;
    InvalidateItem(m_pSelection);
}

void CCalendarView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    // Hints are not always objects: find the hint among the document's items by its address.
    CRectItem* item = nullptr;
    if (auto* doc = dynamic_cast<COleDocument*>(GetDocument()); doc && pHint) {
        for (POSITION pos = doc->GetStartPosition(); pos && !item;) {
            CDocItem* each = doc->GetNextItem(pos);
            if (static_cast<CObject*>(each) == pHint) item = dynamic_cast<CRectItem*>(each);
        }
    }
    if (item) {
        InvalidateItem(item);
        // Hint 0 with an item just repaints it, so DoPasteItem can announce a new object and keep
        // it selected. Hint 1 also drops the selection.
        if (lHint == 1 && item == m_pSelection) m_pSelection = nullptr;
        return;
    }
    // A document changed as a whole leaves no selection.
    if (!pHint && lHint == 0) m_pSelection = nullptr;
    // Otherwise a hint is the rectangle to repaint; small numbers are plain hints, never addresses.
    if (!pHint && ULONG_PTR(lHint) > 0xFFFF) {
        if (m_hWnd) InvalidateRect(reinterpret_cast<LPCRECT>(lHint), TRUE);
        return;
    }
    // What is left goes to the calendar, including a change of the whole document, which was used
    // above just to clear the selection.
    CCalendar::OnUpdate(pSender, lHint, pHint);
}

// A press can start an event drag, select an object, drag it, or resize it by its frame. Which one
// follows depends on the object under the point and on the part of its tracker that was hit.
void CCalendarView::OnObjectLButtonDown(UINT, CPoint point) {
    // The occurrence selected by an earlier click; this click's own hit test comes after.
    VLEvent* event = HitEvent();
    CRectItem* item = HitTestItems(point);
    // A press on no object passes null and so clears the selection.
    SetSelection(item, FALSE);
    if (event && !item) {
        DragEvent(*event, point);
        return;
    }
    if (!item) return;
    CRectTracker tracker;
    SetupTracker(&tracker, item);
    // The new handles must be painted now, because the drag and track loops below hold on to
    // control until the button is released.
    UpdateWindow();
    if (tracker.HitTest(point) == CRectTracker::hitMiddle) {
        CRect rect = item->m_rect;
        ObjectToClient(rect);
        // Offset and rectangle are both in client pixels, so a drop target can place the object by
        // its corner rather than by the pointer.
        const CPoint offset = point - rect.TopLeft();
        CPoint corner = rect.TopLeft();
        ClientToScreen(&corner);
        CRect start(corner, CSize(1, 1));
        m_bInDrag = TRUE;
        const DROPEFFECT effect =
            item->DoDragDrop(&rect, offset, TRUE, DROPEFFECT_COPY | DROPEFFECT_MOVE, &start);
        // Our own drop handler clears the flag: the object was moved within this view.
        if (!m_bInDrag) return;
        m_bInDrag = FALSE;
        // Another target took the object as a move, so this document's copy must go. It is
        // repainted and deselected before deletion, while the pointer is still valid. A copy
        // leaves it in place.
        if (effect == DROPEFFECT_MOVE) {
            InvalidateItem(item);
            if (item == m_pSelection) SetSelection(nullptr, FALSE);
            if (auto* doc = dynamic_cast<CCalFileDoc*>(GetDocument())) doc->DeleteItem(item);
        }
        return;
    }
    // Outside the middle the press resizes. A cancelled track leaves the object and the document
    // unmarked.
    if (!tracker.Track(this, point, FALSE)) return;
    CRect rect = tracker.m_rect;
    ClientToObject(rect);
    // Without this test a track that ends at the same rectangle would still mark the document as
    // changed.
    if (rect == item->m_rect) return;
    item->Move(rect);
    if (CDocument* doc = GetDocument()) doc->SetModifiedFlag();
}

void CCalendarView::OnObjectDoubleClick(UINT, CPoint) {
    if (!m_pSelection) return;
    BeginWaitCursor();
    // Verb 0 is the object's primary verb. With Ctrl held, -2 is the standard verb that opens it
    // in its own window.
    m_pSelection->DoVerb((GetKeyState(VK_CONTROL) < 0) ? -2 : 0, this);
    EndWaitCursor();
}

// The selection is settled first because it decides the menu: an object gets its own, a day cell
// the calendar's, and other places get none.
void CCalendarView::OnContextMenuPoint(CPoint point) {
    SetSelection(HitTestItems(point), FALSE);
    UpdateWindow();
    CMenu menu;
    if (m_pSelection) {
        if (!menu.LoadMenu(kObjectMenu)) return;
    } else {
        // Kept for OnEditPaste, which pastes at this point. A right click on an object leaves the
        // earlier point in place.
        m_lastRightClick = point;
        // The test writes into the last hit itself, so commands chosen from the menu act on the
        // cell that was clicked.
        CCalendarHitTest* hit = LastHitTestResult();
        CPoint logical = point;
        ClientToLogical(logical);
        if (!CheckCalendarObjectsForHit(logical, *hit) || !hit->WithinCell()) return;
        if (!menu.LoadMenu(kCalendarMenu)) return;
    }
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    CPoint screen = point;
    ClientToScreen(&screen);
    // The menu sends its commands to the main window, so they take the same route as those of the
    // menu bar.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, AfxGetMainWnd());
}

void CCalendarView::OnUpdateEditSelection(CCmdUI* pCmdUI) {
    // Copy, cut and delete work on a selected object or the last event hit. While an object is
    // edited in place they are off.
    pCmdUI->Enable((m_pSelection != nullptr || HitEvent() != nullptr) && !AnyItemInPlace());
}

void CCalendarView::OnUpdateEditPaste(CCmdUI* pCmdUI) {
    COleDataObject data;
    BOOL can = FALSE;
    if (data.AttachClipboard())
        can = data.IsDataAvailable(s_cfEvents) || data.IsDataAvailable(CCalFileDoc::s_cfVelloraFile) ||
              COleClientItem::CanPaste();
    pCmdUI->Enable(can);
}

BOOL CCalendarView::AnyItemInPlace() const {
    auto* doc = dynamic_cast<COleDocument*>(GetDocument());
    if (!doc) return FALSE;
    for (POSITION pos = doc->GetStartPosition(); pos;) {
        auto* item = dynamic_cast<COleClientItem*>(doc->GetNextItem(pos));
        if (item && item->IsInPlaceActive()) return TRUE;
    }
    return FALSE;
}

void CCalendarView::OnEditCopy() {
    // A selected object takes precedence over an event hit earlier; cut and delete use the same
    // rule.
    if (VLEvent* event = m_pSelection ? nullptr : HitEvent()) {
        HGLOBAL block = EventRecord(*event);
        if (!block) return;
        auto* source = new COleDataSource;
        source->CacheGlobalData(CLIPFORMAT(s_cfEvents), block);
        // The clipboard keeps the data source after this method returns, so it is allocated on the
        // heap and not deleted here.
        source->SetClipboard();
        return;
    }
    if (m_pSelection) m_pSelection->CopyToClipboard(TRUE);
}

// For an event this removes the occurrence on the day last hit and keeps the others, while
// OnEditClear removes the event as a whole.
void CCalendarView::OnEditCut() {
    if (VLEvent* event = m_pSelection ? nullptr : HitEvent()) {
        OnEditCopy();
        VLDate day = LastHitTestResult()->GetCellDate();
        // The occurrence calls take the list index in the high word and the event's slot in the
        // low word: list 2, slot 5 is 0x20005. Id and list are read before the deletion, after
        // which the event may no longer be usable.
        const DWORD id = DWORD(event->GetContainingEventList()) << 16 | event->GetEventIndex();
        CEventList* list = event->GetPtrToContainingEventList();
        // The list's own calls leave its document unmarked, and the cut would be lost at close.
        if (DeleteOccurrence(id, day) && list) list->SetModifiedFlag(TRUE);
        ReviseOccurences();
        return;
    }
    if (!m_pSelection) return;
    m_pSelection->CopyToClipboard(TRUE);
    OnEditClear();
}

void CCalendarView::OnEditClear() {
    if (VLEvent* event = m_pSelection ? nullptr : HitEvent()) {
        CEventList* list = event->GetPtrToContainingEventList();
        if (!list) return;
        // Any occurrence count other than 1 asks first, because this deletes the event on all its
        // days.
        if (event->occurrenceCount != 1 && MsgBox(m_hWnd, IDS_DELETE_ALL_OCCURRENCES, event->text) != IDYES)
            return;
        list->RemoveEvent(event);
        list->SetModifiedFlag(TRUE);
        ReviseOccurences();
        return;
    }
    auto* doc = dynamic_cast<CCalFileDoc*>(GetDocument());
    if (doc && m_pSelection) doc->DeleteItem(m_pSelection);
}

void CCalendarView::OnEditPaste() {
    COleDataObject data;
    data.AttachClipboard();
    if (data.IsDataAvailable(s_cfEvents)) {
        PasteEvents(data, m_lastRightClick);
        return;
    }
    CPoint point = m_lastRightClick;
    // Objects need a point in their own mapping. Events above take the client point, since
    // PasteEvents does its own hit test.
    ClientToObject(point);
    DoPasteItem(FALSE, nullptr, &point, 0);
}

// Makes an object from the clipboard, when pData is null, or from dropped data, and attaches it to
// the current layout, form and date. On failure the new item is removed again and null is
// returned.
CRectItem* CCalendarView::DoPasteItem(BOOL bLink, COleDataObject* pData, CPoint* pPoint, UINT cfFormat) {
    auto* doc = dynamic_cast<CCalFileDoc*>(GetDocument());
    if (!doc) return nullptr;
    BeginWaitCursor();
    const BOOL wasModified = doc->IsModified();
    COleDataObject clipboard;
    if (!pData) {
        clipboard.AttachClipboard();
        pData = &clipboard;
    }
    CRectItem* item = doc->CreateItem();
    BOOL made = FALSE;
    try {
        const WORD own = CCalFileDoc::s_cfVelloraFile;
        // The program's own format is used when named, or when the caller names none and wants no
        // link. It is the one that brings along layouts, forms and dates.
        if (cfFormat == own || (!bLink && cfFormat == 0 && pData->IsDataAvailable(own))) {
            made = ReadItemRecord(*item, *pData);
            if (made && pPoint)
                item->m_rect.OffsetRect(pPoint->x - item->m_rect.left, pPoint->y - item->m_rect.top);
        } else {
            // The default point is a tenth of an inch right of and below the page origin, y being
            // negative downward.
            made = CreateItemFromData(*item, *pData, bLink, pPoint ? *pPoint : CPoint(10, -10), cfFormat);
        }
    } catch (CException&) {
        made = FALSE;
    } catch (std::bad_alloc&) {
        made = FALSE;
    }
    if (!made) {
        item->Delete(TRUE);
        // Creating and deleting the item may have marked the document, so a failed paste puts back
        // the flag it found.
        doc->SetModifiedFlag(wasModified);
        EndWaitCursor();
        return nullptr;
    }
    if (!pPoint) doc->PlaceItem(item);
    // The safe form leaves the selection alone if another object is being edited in place.
    SetSelection(item, TRUE);
    const WORD t = GetLayoutType();
    if (t < CRectItem::kLayoutTypes) {
        // A pasted record that already names its layouts keeps them; a mask of 0 would show on no
        // layout. The form index for this layout is set to the current form in both cases.
        if (item->m_dwLayoutMask == 0) item->m_dwLayoutMask = 1u << t;
        item->m_nFormIndex[t] = DWORD(GetFormIndex());
    }
    // An object with neither dates nor kAlways would never pass ShownOnDates, so it gets the key
    // date and appears in this period.
    if (!item->m_pDates) item->Dates().AddTail(new VLDate(GetKeyDate()));
    doc->SetModifiedFlag();
    doc->UpdateAllViews(nullptr, 0, item);
    EndWaitCursor();
    return item;
}

BOOL CCalendarView::ReadItemRecord(CRectItem& item, COleDataObject& data) {
    CFile* file = data.GetFileData(CCalFileDoc::s_cfVelloraFile);
    // A missing stream is thrown like a read error, so DoPasteItem has one failure path to handle.
    if (!file) AfxThrowFileException(CFileException::generic);
    try {
        // The archive lives inside the try block so that it is gone before the file under it is
        // deleted, on success and on failure alike.
        CArchive ar(file, CArchive::load);
        ar.m_pDocument = GetDocument();
        item.Serialize(ar);
    } catch (...) {
        delete file;
        throw;
    }
    delete file;
    return TRUE;
}

BOOL CCalendarView::CreateItemFromData(CRectItem& item, COleDataObject& data, BOOL bLink, CPoint point,
                                       UINT cfFormat) {
    BOOL ok = FALSE;
    if (bLink)
        ok = item.CreateLinkFromData(&data);
    else
        ok = item.CreateFromData(&data) ||
             item.CreateStaticFromData(&data, OLERENDER_DRAW, CLIPFORMAT(cfFormat));
    if (!ok) return FALSE;
    OBJECTDESCRIPTOR desc{};
    const BOOL described = ReadObjectDescriptor(data, desc);
    // Other aspects in the descriptor are ignored, and the item keeps the one it has.
    if (described && (desc.dwDrawAspect == DVASPECT_CONTENT || desc.dwDrawAspect == DVASPECT_ICON))
        item.SetDrawAspect(DVASPECT(desc.dwDrawAspect));
    item.m_rect.SetRect(point.x, point.y, point.x, point.y);
    // HIMETRIC to hundredths of an inch; sizes that are no size leave it to the object's extent.
    if (described && desc.sizel.cx > 0 && desc.sizel.cy > 0) {
        // 2540 HIMETRIC units are one inch: 2540 * 10 / 254 gives 100. The 64-bit product keeps
        // large sizes from overflowing, and the height is subtracted because y grows upward.
        item.m_rect.right = item.m_rect.left + LONG(LONGLONG(desc.sizel.cx) * 10 / 254);
        item.m_rect.bottom = item.m_rect.top - LONG(LONGLONG(desc.sizel.cy) * 10 / 254);
        item.m_sizeExtent = CSize(desc.sizel.cx, desc.sizel.cy);
    } else {
        item.UpdateExtent();
    }
    return TRUE;
}

// List order is drawing order, with the last item on top. The new order is worked out on a copy
// and then written back to the document.
void CCalendarView::OnZOrder(UINT nID) {
    auto* doc = dynamic_cast<COleDocument*>(GetDocument());
    CRectItem* item = m_pSelection;
    if (!doc || !item) return;
    std::vector<CDocItem*> order;
    for (POSITION pos = doc->GetStartPosition(); pos;)
        order.push_back(doc->GetNextItem(pos));
    auto at = std::find(order.begin(), order.end(), item);
    if (at == order.end()) return;
    const size_t i = size_t(at - order.begin());
    switch (nID) {
    case ID_BRING_TO_FRONT:
        // With A B C D and B selected, front gives A C D B and back gives B A C D. The other items
        // keep their order among themselves.
        std::rotate(order.begin() + i, order.begin() + i + 1, order.end());
        break;
    case ID_SEND_TO_BACK:
        std::rotate(order.begin(), order.begin() + i, order.begin() + i + 1);
        break;
    case ID_MOVE_BACK:
        if (i > 0) std::swap(order[i - 1], order[i]);
        break;
    case ID_MOVE_FORWARD:
        if (i + 1 < order.size()) std::swap(order[i], order[i + 1]);
        break;
    default:
        return;
    }
    // The list is emptied completely and refilled. Adding back just some of the items would put
    // them after those left in it.
    for (CDocItem* each : order)
        doc->RemoveItem(each);
    for (CDocItem* each : order)
        doc->AddItem(each);
    // A new order is part of the file.
    doc->SetModifiedFlag();
    // Hint 1 repaints the item and drops it from the selection.
    OnUpdate(nullptr, 1, item);
}
