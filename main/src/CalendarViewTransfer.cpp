// Drag and drop on the calendar page, events on the clipboard, and the commands that make new objects.

#include "main/CCalFileDoc.h"
#include "main/CCalendarView.h"
#include "main/CEventView.h"
#include "main/CRectItem.h"
#include "main/MainIds.h"

#include "VLDate.h"
#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/OccurrenceEdits.h"
#include "data/VLEvent.h"
#include "drawing/CCalendarHitTest.h"
#include "drawing/CCellOccurrence.h"

#include "base/Exceptions.h"
#include "base/GlobalMemory.h"
#include "base/System.h"
#include "gdi/CDC.h"
#include "gdi/SystemMetrics.h"
#include "ui/COleDataSource.h"
#include "ui/MessageBox.h"
#include "ui/OleDialogs.h"
#include "ui/WinClipboard.h"
#include "ui/WindowShowState.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

using namespace velmain;

namespace {

// The class the notes applet registers for its documents.
constexpr CLSID kNotesClass = {0x7C04D2E8, 0x95AB, 0x4F61, {0xA3, 0xD0, 0x1B, 0x8E, 0x6F, 0x27, 0xC9, 0x45}};

constexpr UINT kEventsArchiveBuffer = 512;

DROPEFFECT EffectOfKeys(DWORD keys) {
    // Ctrl with Shift must be tested first, or the test for Ctrl alone would turn a link into a
    // copy. Shift alone is a move, like no key.
    if ((keys & MK_CONTROL_STATE) && (keys & MK_SHIFT_STATE)) return DROPEFFECT_LINK;
    if (keys & MK_CONTROL_STATE) return DROPEFFECT_COPY;
    return DROPEFFECT_MOVE;
}

// The event now in the slot, or null when the slot is free or out of range.
VLEvent* LiveEvent(CEventList& list, WORD index) {
    CEventArray& events = list.Events();
    strEventPointer* slot = events.Find(index);
    if (!slot || !slot->event) return nullptr;
    int steps = events.GetSize();
    // A freed slot can still hold its event pointer, so the chain of free slots is searched as
    // well. Link 0 ends the chain, and the step count stops the walk after as many steps as the
    // array has slots.
    for (WORD free = events.GetFreeHead(); free && steps-- > 0; free = events.At(free).link)
        if (free == index) return nullptr;
    return slot->event;
}

// A CObList does not delete the objects it holds, so events read from a record must be freed here.
void DeleteAll(CObList& events) {
    while (!events.IsEmpty())
        delete events.RemoveHead();
}

} // namespace

// Answers from the last hit test and does no test of its own. Null means that hit was not on an
// occurrence. The event still belongs to its list.
VLEvent* CCalendarView::HitEvent() {
    CCalendarHitTest* hit = LastHitTestResult();
    if (!hit || !hit->WithinOccur() || !hit->GetOccurrence()) return nullptr;
    return hit->GetOccurrence()->GetEventPtr();
}

HGLOBAL CCalendarView::EventRecord(VLEvent& event) {
    CObList one;
    one.AddTail(&event);
    HGLOBAL block = CEventView::WriteEvents(one);
    // The event is merely borrowed by the temporary list: RemoveAll drops the pointer without
    // deleting it. The block returned is the caller's to pass on.
    one.RemoveAll();
    return block;
}

void CCalendarView::DragEvent(VLEvent& event, CPoint point) {
    HGLOBAL block = EventRecord(event);
    if (!block) return;
    auto* source = new COleDataSource;
    // The block is handed over to the data source and must not be freed here.
    source->CacheGlobalData(CLIPFORMAT(s_cfEvents), block);
    CPoint screen = point;
    ClientToScreen(&screen);
    const int dx = GetSystemMetrics(SM_CXDRAG), dy = GetSystemMetrics(SM_CYDRAG);
    // The pointer has to leave this box before the drag begins, so a plain click on an event
    // doesn't become one. A drag distance of 4 gives a box 8 pixels wide around the press.
    CRect start(screen.x - dx, screen.y - dy, screen.x + dx, screen.y + dy);
    m_bInDrag = TRUE;
    // The event stays whatever the target did: a drop on another day adds that day to this very event.
    source->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &start);
    m_bInDrag = FALSE;
    delete source;
}

// Pasting makes no new event. The record identifies existing events, and each of them gains the
// day under the point as one more occurrence.
BOOL CCalendarView::PasteEvents(COleDataObject& data, CPoint point) {
    CFile* file = data.GetFileData(CLIPFORMAT(s_cfEvents));
    if (!file) return FALSE;
    CObList events;
    BOOL read = FALSE;
    try {
        CEventView::ReadEvents(file, GetDocument(), events);
        read = TRUE;
    } catch (CException&) {
    } catch (std::bad_alloc&) {
    }
    delete file;
    if (!read) {
        MessageBeep(0);
        return FALSE;
    }
    CCalendarHitTest hit;
    CPoint at = point;
    // A point outside the day cells has no date to give. The carried copies are freed and nothing
    // changes.
    if (!WithinCalendar(at, hit) || !hit.WithinCell()) {
        DeleteAll(events);
        return FALSE;
    }
    // The record names its events only by list and slot: they must be this program's, and still the
    // events that were copied, or the date would land on whatever holds the slot now.
    const BOOL ours = data.VLFromThisProgram();
    std::vector<std::pair<CEventList*, WORD>> targets;
    // All or nothing: the targets are collected first, and one event that fails the check refuses
    // the whole paste before a date is added. An empty record is refused too.
    BOOL refused = events.IsEmpty();
    for (POSITION pos = events.GetHeadPosition(); pos && !refused;) {
        auto* carried = static_cast<VLEvent*>(events.GetNext(pos));
        carried->SetEventIndex(carried->originEventIndex);
        CEventList* list = ours ? GetEventList(carried->originListIndex) : nullptr;
        VLEvent* now = list ? LiveEvent(*list, carried->originEventIndex) : nullptr;
        // The slot may have been reused since the copy, so text and start date must both match the
        // event now in it.
        if (!now || now->text != carried->text ||
            now->rule.startDate.JulianDate() != carried->rule.startDate.JulianDate())
            refused = TRUE;
        else
            targets.emplace_back(list, carried->originEventIndex);
    }
    // The carried copies can go at this point because the targets hold just the live list and the
    // slot number.
    DeleteAll(events);
    if (refused) {
        MessageBeep(0);
        return FALSE;
    }
    VLDate day = hit.GetCellDate();
    for (auto& [list, index] : targets) {
        // Neither the add nor the list marks the list's document; an unmarked date is lost at close.
        if (AddOccurrence(DWORD(list->GetListIndex()) << 16 | index, day)) {
            list->SetChanged(TRUE);
            list->SetModifiedFlag(TRUE);
        }
    }
    // Occurrences are worked out once, after all the dates are in.
    ReviseOccurences();
    return TRUE;
}

BOOL CCalendarView::ReadObjectDescriptor(COleDataObject& data, OBJECTDESCRIPTOR& desc) {
    if (!data.IsDataAvailable(CLIPFORMAT(s_cfObjectDescriptor))) return FALSE;
    HGLOBAL block = data.GetGlobalData(CLIPFORMAT(s_cfObjectDescriptor));
    if (!block) return FALSE;
    BOOL ok = FALSE;
    // The block comes from another program, so its size is checked before a full structure is
    // copied. One that is too short counts as no descriptor.
    if (GlobalSize(block) >= sizeof desc)
        if (const void* p = GlobalLock(block)) {
            std::memcpy(&desc, p, sizeof desc);
            GlobalUnlock(block);
            ok = TRUE;
        }
    // The block received belongs to this method and is freed whether or not it could be read.
    GlobalFree(block);
    return ok;
}

// Fills the size and the pointer's offset that the drag methods use. Data without a descriptor
// leaves both at zero, so the feedback shrinks to one pixel at the pointer.
void CCalendarView::ReadDragDescriptor(COleDataObject& data) {
    OBJECTDESCRIPTOR desc{};
    m_dragSize = CSize(0, 0);
    m_dragOffset = CSize(0, 0);
    if (ReadObjectDescriptor(data, desc)) {
        m_dragSize = CSize(desc.sizel.cx, desc.sizel.cy);
        m_dragOffset = CSize(desc.pointl.x, desc.pointl.y);
    }
    CDC screen;
    if (!screen.CreateIC("DISPLAY", nullptr, nullptr, nullptr)) return;
    // The descriptor is in HIMETRIC while drag points are in pixels, so both values are converted
    // with the screen's resolution.
    screen.HIMETRICtoDP(&m_dragSize);
    screen.HIMETRICtoDP(&m_dragOffset);
}

void CCalendarView::DrawDragFeedback(const CRect& rect) {
    if (!m_hWnd) return;
    HDC h = ::GetDC(m_hWnd);
    if (!h) return;
    CDC dc;
    dc.Attach(h);
    // The window's DC keeps whatever mapping its last user left; the rectangle is in client pixels.
    const int saved = dc.SaveDC();
    dc.SetMapMode(MM_TEXT);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    dc.DrawFocusRect(&rect);
    dc.RestoreDC(saved);
    dc.Detach();
    ::ReleaseDC(m_hWnd, h);
}

// A nonzero m_prevDropEffect means that a rectangle is on the screen. It is erased from
// m_dragPoint and m_dragSize, so call this before either of them changes.
void CCalendarView::EraseDragFeedback() {
    if (!m_prevDropEffect) return;
    m_prevDropEffect = 0;
    // The focus rectangle is drawn inverted: drawing it again takes it away.
    DrawDragFeedback(
        CRect(m_dragPoint, CSize(std::max<LONG>(m_dragSize.cx, 1), std::max<LONG>(m_dragSize.cy, 1))));
}

BOOL CCalendarView::PointOnDayCell(CPoint point) {
    if (!GetLayout()) return FALSE;
    // A local result is used so that dragging across the page doesn't disturb the last hit, on
    // which the edit commands rely.
    CCalendarHitTest hit;
    CPoint logical = point;
    ClientToLogical(logical);
    return CheckCalendarObjectsForHit(logical, hit) && hit.WithinCell();
}

DWORD CCalendarView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    if (!pDataObject) return DROPEFFECT_NONE;
    ReadDragDescriptor(*pDataObject);
    // A new drag draws its first rectangle wherever it enters.
    m_dragPoint = CPoint(-32768, -32768);
    return OnDragOver(pDataObject, dwKeyState, point);
}

DWORD CCalendarView::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    if (!pDataObject) return DROPEFFECT_NONE;
    // Events can land on day cells alone, and they show no rectangle.
    if (pDataObject->IsDataAvailable(CLIPFORMAT(s_cfEvents)))
        return PointOnDayCell(point) ? EffectOfKeys(dwKeyState) : DROPEFFECT_NONE;
    // Text alone makes nothing here; showing it droppable would let its source delete it.
    if (pDataObject->IsDataAvailable(CF_TEXT)) return DROPEFFECT_NONE;
    // From here the point is the object's top left corner, not the pointer.
    point -= m_dragOffset;
    const CSize size(m_dragSize.cx ? m_dragSize.cx : 1, m_dragSize.cy ? m_dragSize.cy : 1);
    CRect client;
    GetClientRect(&client);
    CRect rect(point, size), meet;
    rect.NormalizeRect();
    // Part of the object inside the window is enough. With no overlap at all the drop is refused.
    const DROPEFFECT effect = meet.IntersectRect(&rect, &client) ? EffectOfKeys(dwKeyState) : DROPEFFECT_NONE;
    // At an unchanged point the rectangle already stands where it should. Drawing it once more
    // would erase it, and erasing and redrawing would flicker.
    if (point == m_dragPoint) return effect;
    EraseDragFeedback();
    // Recorded after the old rectangle is erased and before the new one is drawn. DROPEFFECT_NONE
    // is 0, so the next erase then does nothing.
    m_prevDropEffect = effect;
    if (effect != DROPEFFECT_NONE) {
        DrawDragFeedback(CRect(point, size));
        m_dragPoint = point;
    }
    return effect;
}

void CCalendarView::OnDragLeave() {
    EraseDragFeedback();
}

// Events add a day, an object of this view dragged as a move is shifted in place, and other data
// becomes a new object.
BOOL CCalendarView::OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point) {
    if (!pDataObject) return FALSE;
    // This must come before ReadDragDescriptor below, which resets the size that the erase needs.
    EraseDragFeedback();
    // Event drags set m_bInDrag too. Leaving here keeps them away from the object move below.
    if (pDataObject->IsDataAvailable(CLIPFORMAT(s_cfEvents))) return PasteEvents(*pDataObject, point);
    if (pDataObject->IsDataAvailable(CF_TEXT)) return FALSE;
    ReadDragDescriptor(*pDataObject);
    point -= m_dragOffset;
    CPoint logical = point;
    ClientToObject(logical);
    if (dropEffect == DROPEFFECT_MOVE && m_bInDrag) {
        // Our own object moved within this view: the dragging code sees the cleared flag.
        m_bInDrag = FALSE;
        // Dropping the object on its old corner changes nothing and leaves the document unmarked.
        if (m_pSelection && m_pSelection->m_rect.TopLeft() != logical) {
            CRect rect = m_pSelection->m_rect;
            rect.OffsetRect(logical - rect.TopLeft());
            // Invalidated on both sides of the move so that the old place and the new one are
            // repainted.
            InvalidateItem(m_pSelection);
            m_pSelection->Move(rect);
            InvalidateItem(m_pSelection);
            if (CDocument* doc = GetDocument()) doc->SetModifiedFlag();
        }
        // The object stays in this document. FALSE reports no drop, and OnObjectLButtonDown sees
        // the cleared flag and returns before the branch that would delete it.
        return FALSE;
    }
    // When a link can't be made, the next line tries to embed the same data.
    if (dropEffect == DROPEFFECT_LINK && DoPasteItem(TRUE, pDataObject, &logical, 0)) return TRUE;
    return DoPasteItem(FALSE, pDataObject, &logical, 0) != nullptr;
}

BOOL CCalendarView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
    // The feedback rectangle would scroll away with the page and could not be erased.
    if (bDoScroll) EraseDragFeedback();
    if (!CCalendar::OnScrollBy(sizeScroll, bDoScroll)) return FALSE;
    if (bDoScroll) {
        // An object edited in place has to follow the scrolled page, so its rectangle is worked
        // out again from the new mapping.
        UpdateActiveItem();
        UpdateWindow();
    }
    return TRUE;
}

void CCalendarView::UpdateActiveItem() {
    auto* doc = dynamic_cast<COleDocument*>(GetDocument());
    if (!doc) return;
    for (POSITION pos = doc->GetStartPosition(); pos;) {
        auto* item = dynamic_cast<CRectItem*>(doc->GetNextItem(pos));
        // An item that is active but without its user interface is passed over too.
        if (!item || !item->IsInPlaceActive() || item->GetItemState() != COleClientItem::activeUIState)
            continue;
        CRect rect = item->m_rect;
        ObjectToClient(rect);
        item->SetItemRects(&rect);
    }
}

int CCalendarView::OnCreate(LPCREATESTRUCT lpcs) {
    if (CCalendar::OnCreate(lpcs) == -1) return -1;
    // The drop target needs a window, so it is registered after the calendar has created one.
    m_dropTarget.Register(this);
    return 0;
}

void CCalendarView::OnSize(UINT nType, int cx, int cy) {
    CCalendar::OnSize(nType, cx, cy);
    // Scroll bars coming and going resize the window again from inside the first call.
    if (m_bInsideUpdate || !GetLayout() || nType == SIZE_MINIMIZED) return;
    // The scroll bars are set before the active object is placed, because its client rectangle
    // depends on the scroll position.
    SetupScrollbars();
    if (IsViewerLayout()) InvalidateCalendar();
    UpdateActiveItem();
}

void CCalendarView::OnSetFocus(CWnd* pOldWnd) {
    // Objects are never active in place here (no in-place windows), so the view keeps the focus.
    CCalendar::OnSetFocus(pOldWnd);
}

LRESULT CCalendarView::OnSetCursor(WPARAM wParam, LPARAM lParam) {
    const UINT hitCode = LOWORD(lParam);
    if (reinterpret_cast<HWND>(wParam) == m_hWnd && m_pSelection) {
        CRectTracker tracker;
        SetupTracker(&tracker, m_pSelection);
        // The tracker sets a cursor for the part of the selected object under the pointer. FALSE
        // means it set none.
        if (tracker.SetCursor(this, hitCode)) return TRUE;
    }
    return FALSE;
}

void CCalendarView::OnChar(UINT, UINT, UINT) {
    // Typing means nothing on the page.
    MessageBeep(0);
}

// Gives a new object what OnLayoutAndForm and ShownOnDates ask for, so that it appears on the page
// where it was made. A mask or date list it already has is kept, but the form index is
// overwritten.
void CCalendarView::MadeObjectHere(CRectItem& item) {
    const WORD t = GetLayoutType();
    if (t < CRectItem::kLayoutTypes) {
        if (item.m_dwLayoutMask == 0) item.m_dwLayoutMask = 1u << t;
        item.m_nFormIndex[t] = DWORD(GetFormIndex());
    }
    if (!item.m_pDates) item.Dates().AddTail(new VLDate(GetKeyDate()));
}

void CCalendarView::OnEditPasteSpecial() {
    auto* doc = dynamic_cast<CCalFileDoc*>(GetDocument());
    if (!doc) return;
    COlePasteSpecialDialog dlg(PSF_SELECTPASTE, nullptr, this);
    dlg.AddStandardFormats(TRUE);
    if (dlg.DoModal() != IDOK) return;
    const BOOL wasModified = doc->IsModified();
    // Declared outside the try block so that the handler can remove a half-made item. It is still
    // null if CreateItem itself threw.
    CRectItem* item = nullptr;
    try {
        item = doc->CreateItem();
        // Throwing sends a plain FALSE through the same cleanup as a real exception.
        if (!dlg.CreateItem(item)) AfxThrowMemoryException();
        item->UpdateLink();
        item->UpdateExtent();
        doc->PlaceItem(item);
        SetSelection(item, TRUE);
        MadeObjectHere(*item);
        // Moves the object a fifth of an inch right and down from where PlaceItem put it.
        item->m_rect.OffsetRect(20, -20);
        doc->SetModifiedFlag();
        doc->UpdateAllViews(nullptr, 0, item);
    } catch (...) {
        if (item) {
            doc->DeleteItem(item);
            // The flag goes back after the deletion, so that a failed command doesn't leave the
            // document marked.
            doc->SetModifiedFlag(wasModified);
        }
        AfxMessageBox(IDS_OBJECT_CREATE_FAILED, MB_OK);
    }
}

void CCalendarView::OnInsertObject() {
    auto* doc = dynamic_cast<CCalFileDoc*>(GetDocument());
    if (!doc) return;
    COleInsertDialog dlg(IOF_SELECTCREATENEW, this);
    if (dlg.DoModal() != IDOK) return;
    const BOOL wasModified = doc->IsModified();
    BeginWaitCursor();
    CRectItem* item = nullptr;
    try {
        item = doc->CreateItem();
        if (!dlg.CreateItem(item)) AfxThrowMemoryException();
        item->UpdateLink();
        item->UpdateExtent();
        // A newly created object is opened for editing at once; one made from a file is not.
        if (dlg.GetSelectionType() == COleInsertDialog::createNewItem) item->DoVerb(OLEIVERB_SHOW, this);
        SetSelection(item, FALSE);
        const WORD t = GetLayoutType();
        // The mask is set outright, so the object belongs to the current layout type alone.
        // MadeObjectHere then finds it nonzero and leaves it.
        if (t < CRectItem::kLayoutTypes) item->m_dwLayoutMask = 1u << t;
        MadeObjectHere(*item);
        // A new object is part of the file.
        doc->SetModifiedFlag();
        doc->UpdateAllViews(nullptr, 0, item);
    } catch (...) {
        // The wait cursor ends before the message box appears, and the return keeps it from being
        // ended twice.
        EndWaitCursor();
        if (item) {
            doc->DeleteItem(item);
            doc->SetModifiedFlag(wasModified);
        }
        AfxMessageBox(IDS_OBJECT_CREATE_FAILED, MB_OK);
        return;
    }
    EndWaitCursor();
}

void CCalendarView::OnAddNote() {
    auto* doc = dynamic_cast<CCalFileDoc*>(GetDocument());
    if (!doc) return;
    const BOOL wasModified = doc->IsModified();
    CRectItem* item = nullptr;
    try {
        item = doc->CreateItem();
        // The class is fixed, so no dialog is needed. A FALSE here, as when the class can't be
        // created, ends in the handler below.
        if (!item->CreateNewItem(kNotesClass, OLERENDER_DRAW, 0)) AfxThrowMemoryException();
        // Sized from the note's picture, so that it can be seen and taken hold of.
        item->UpdateExtent();
        item->DoVerb(OLEIVERB_SHOW, this);
        SetSelection(item, FALSE);
        const WORD t = GetLayoutType();
        // As for an inserted object, the note is bound to the current layout type before
        // MadeObjectHere adds the form and date.
        if (t < CRectItem::kLayoutTypes) item->m_dwLayoutMask = 1u << t;
        MadeObjectHere(*item);
        doc->SetModifiedFlag();
        doc->UpdateAllViews(nullptr, 0, item);
    } catch (...) {
        if (item) {
            doc->DeleteItem(item);
            doc->SetModifiedFlag(wasModified);
        }
        AfxMessageBox(IDS_OBJECT_CREATE_FAILED, MB_OK);
    }
}
