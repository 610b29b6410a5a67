/*
 * Draws the rows of an event list and carries out the commands a user gives on them. A row stores
 * its event's index as item data, and the handlers turn that index back into an event through the
 * viewed list. Copy, cut and drag serialise the selected events into one memory block, and paste
 * and drop read such a block back through PasteFrom. Objects embedded in events live in the
 * document and are tied to an event by m_nEventIndex, so drawing, clicking and deleting them walk
 * the document's items. A right click records the object that a later delete command removes.
 */
#include "main/CEventView.h"

#include "main/CCalendarView.h"
#include "main/CClientItem.h"
#include "main/CEventListDoc.h"
#include "main/CSummaryInfoDlg.h"
#include "main/ConverterDialogs.h"
#include "main/MainIds.h"
#include "main/OutsideLibraries.h"

#include "data/CEventList.h"
#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"

#include "base/CArchive.h"
#include "base/CSharedFile.h"
#include "base/Exceptions.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CCmdUI.h"
#include "ui/CMenu.h"
#include "ui/CommCtrl.h"
#include "ui/Icons.h"
#include "ui/Menus.h"
#include "ui/MessageBox.h"
#include "ui/OleDialogs.h"
#include "ui/StdCommands.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <set>

using namespace velmain;

namespace {

// The sort commands must stay four consecutive numbers, 769 to 772, because OnSort uses the
// distance from ID_SORT_DATE as a table index.
constexpr UINT ID_CHANGE_DESCRIPTION = 40043, ID_EVENT_PROPERTIES_ROW = 40044, ID_SELECT_ALL = 1524,
               ID_INVERT_SELECTION = 40042, ID_SORT_DATE = 769, ID_SORT_CATEGORY = 772,
               ID_DELETE_OBJECT = 40076, ID_SHOW_EVENTS = 1545;
constexpr UINT kObjectMenu = 6004;
constexpr int kArchiveBuffer = 512;
constexpr UINT kVLEventSchema = 3;
constexpr LPCSTR kInsertCaption = "Vellora", kNoteCaption = "Temporary Message ";
constexpr CLSID kNotesClass = {0x7C04D2E8, 0x95AB, 0x4F61, {0xA3, 0xD0, 0x1B, 0x8E, 0x6F, 0x27, 0xC9, 0x45}};
// The image list's pictures of the Attributes column: own picture hidden/shown, banner hidden/shown.
constexpr int kPictureHidden = 2, kPictureShown = 3, kBannerHidden = 6, kBannerShown = 7;

CVelmainApp* App() {
    return GetVelmainApp();
}

// Null when there is no application object or no current calendar document, so callers have to
// test the result.
CCalendar* CurrentCalendar() {
    CVelmainApp* app = App();
    return app && app->m_pCurrentCalDoc ? app->m_pCurrentCalDoc->Calendar() : nullptr;
}

void ReviseCurrentCalendar() {
    if (CCalendar* calendar = CurrentCalendar()) calendar->ReviseOccurences();
}

void FillWith(HDC hdc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(hdc, &r, brush);
    DeleteObject(brush);
}

// Takes each event off the list before deleting it, so the list never holds a pointer to a deleted
// event and ends up empty.
void DeleteEvents(CObList& events) {
    while (!events.IsEmpty())
        delete events.RemoveHead();
}

} // namespace

IMPLEMENT_DYNCREATE(CEventView, CEventListView)

BEGIN_MESSAGE_MAP(CEventView, CEventListView)
ON_MESSAGE(WM_DRAWITEM, OnDrawRow)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
ON_MESSAGE(WM_EVENTBEGINDRAG, OnBeginDrag)
ON_MESSAGE(WM_EVENTDELETED, OnEventDeletedHere)
ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
ON_COMMAND(ID_EDIT_CUT, OnEditCut)
ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
ON_COMMAND(ID_CHANGE_DESCRIPTION, OnChangeDescription)
ON_COMMAND(ID_EVENT_PROPERTIES_ROW, OnProperties)
ON_COMMAND(ID_SELECT_ALL, OnSelectAll)
ON_COMMAND(ID_INVERT_SELECTION, OnInvertSelection)
ON_COMMAND_RANGE(ID_SORT_DATE, ID_SORT_CATEGORY, OnSort)
ON_COMMAND(ID_INSERT_OBJECT, OnInsertObject)
ON_COMMAND(ID_ADD_NOTE, OnAddNote)
ON_COMMAND(ID_ALBUM, OnAlbum)
ON_COMMAND(ID_DELETE_OBJECT, OnDeleteObject)
ON_COMMAND(ID_SUMMARY_INFO, OnSummaryInfo)
ON_COMMAND(ID_HIDE_EVENTS, OnHideEvents)
ON_COMMAND(ID_SHOW_EVENTS, OnShowEvents)
ON_COMMAND(ID_EDIT_FIND, OnFind)
ON_COMMAND(ID_EDIT_REPEAT, OnRepeatFind)
ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateSelection)
ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateSelection)
ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateSelection)
ON_UPDATE_COMMAND_UI(ID_CHANGE_DESCRIPTION, OnUpdateSelection)
ON_UPDATE_COMMAND_UI(ID_EVENT_PROPERTIES_ROW, OnUpdateProperties)
ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdatePaste)
ON_UPDATE_COMMAND_UI(ID_ADD_NOTE, OnUpdateHasRows)
ON_UPDATE_COMMAND_UI(ID_ALBUM, OnUpdateAlbum)
ON_UPDATE_COMMAND_UI(ID_DELETE_OBJECT, OnUpdateDeleteObject)
ON_UPDATE_COMMAND_UI(ID_EDIT_FIND, OnUpdateFind)
ON_UPDATE_COMMAND_UI(ID_EDIT_REPEAT, OnUpdateFind)
END_MESSAGE_MAP()

CEventView::CEventView() = default;

CEventView::~CEventView() = default;

// The cast yields null for a missing document and for one of another class; callers must be ready
// for both.
CEventListDoc* CEventView::GetDocument() const {
    return dynamic_cast<CEventListDoc*>(m_pDocument);
}

BOOL CEventView::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext) {
    if (!CEventListView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
        return FALSE;
    // Registering a drop target needs an existing window, so it has to follow the base class's
    // Create.
    m_dropTarget.Register(this);
    return TRUE;
}

// ---------------------------------------------------------------- rows

int CEventView::ObjectNumberAt(int x) const {
    // Starting at -1 makes left the last pixel before the object column. If the first six columns
    // are 300 wide in all, left is 299: x = 299 gives 0 for no object, x = 300 gives 1, and x =
    // 299 + kObjectStep gives 2.
    int left = -1;
    for (int c = 0; c < 6; ++c)
        left += m_ListCtrl.GetColumnWidth(c);
    if (!(left < x && x < left + m_ListCtrl.GetColumnWidth(6))) return 0;
    return (x - left) / kObjectStep + 1;
}

// Numbers count from 1 in document order over the items of one event. DrawObjects walks the items
// in the same order with the same test, which is what makes a number from ObjectNumberAt name the
// icon under the mouse. Change both walks together.
CClientItem* CEventView::EventObject(WORD eventIndex, int number) const {
    CEventListDoc* doc = GetDocument();
    if (!doc || number < 1) return nullptr;
    int n = 0;
    for (POSITION pos = doc->GetStartPosition(); pos;) {
        auto* item = dynamic_cast<CClientItem*>(doc->GetNextItem(pos));
        if (item && item->m_nEventIndex == eventIndex && ++n == number) return item;
    }
    return nullptr;
}

void CEventView::DrawObjects(HDC hdc, WORD eventIndex, const RECT& cell) {
    CEventListDoc* doc = GetDocument();
    if (!doc) return;
    int x = cell.left;
    // Centres the icons in the row: a row 4 pixels taller than an icon puts it 2 pixels down. A
    // row lower than the icon starts it at the top edge.
    const int top = cell.top + std::max(0, int(cell.bottom - cell.top - kObjectStep) / 2);
    for (POSITION pos = doc->GetStartPosition(); pos;) {
        auto* item = dynamic_cast<CClientItem*>(doc->GetNextItem(pos));
        if (!item || item->m_nEventIndex != eventIndex) continue;
        // The icon is owned here once it has been returned, so it must be destroyed after drawing
        // or each repaint would use up another handle.
        if (HICON icon = item->GetIconFromMetafile()) {
            DrawIconEx(hdc, x, top, icon, kObjectStep, kObjectStep, 0, nullptr, DI_NORMAL);
            DestroyIcon(icon);
        }
        // The place is used up even when an item yields no icon, so that the later icons still
        // stand where ObjectNumberAt expects them.
        x += kObjectStep;
    }
}

LRESULT CEventView::OnDrawRow(WPARAM, LPARAM lParam) {
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // Windows sends an item number of -1 when there is no row to draw, hence the signed
    // comparison. FALSE tells the sender that the row was not drawn here.
    if (!di || di->CtlID != kListId || int(di->itemID) < 0) return FALSE;
    CEventList* list = ViewedEventList();
    if (!list) return FALSE;
    const int row = int(di->itemID);
    const WORD index = WORD(di->itemData);
    VLEvent* event = list->EventAt(index);
    if (!event) return FALSE;
    HDC hdc = di->hDC;
    const bool selected = (di->itemState & ODS_SELECTED) != 0;
    // A list control keeps the state image number in bits 12 to 15 of the item state, so 0x2000
    // becomes 2 after the shift.
    const int state = int((m_ListCtrl.GetItemState(row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12);
    const bool hidden = state == kStateHidden;
    // The device context belongs to the sender, so its colours and mode are saved here and put
    // back at the end. The early returns all come before anything is changed.
    const COLORREF oldText = GetTextColor(hdc), oldBack = GetBkColor(hdc);
    const int oldMode = GetBkMode(hdc);
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF text = hidden ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(COLOR_WINDOWTEXT);
    HIMAGELIST states = m_ListCtrl.GetImageList(LVSIL_STATE);
    const int imageTop = di->rcItem.top + (di->rcItem.bottom - di->rcItem.top - 16) / 2;

    // Column 0: the icon, the check box, the description.
    CRect icon, label;
    m_ListCtrl.GetItemRect(row, &icon, LVIR_ICON);
    m_ListCtrl.GetItemRect(row, &label, LVIR_LABEL);
    const int width0 = m_ListCtrl.GetColumnWidth(0);
    CRect rest(di->rcItem.left, di->rcItem.top, di->rcItem.left + width0, di->rcItem.bottom);
    // The whole first column is cleared to the window colour first, since the highlight drawn
    // later covers just the text and not the icons.
    FillWith(hdc, rest, window);
    ImageList_Draw(m_ListCtrl.GetImageList(LVSIL_SMALL), 0, hdc, icon.left, imageTop,
                   selected ? ILD_TRANSPARENT | ILD_BLEND50 : ILD_TRANSPARENT);
    // These are positions in the image list, 0 and 1, and not the state number read above.
    ImageList_Draw(states, hidden ? 0 : 1, hdc, di->rcItem.left, imageTop, ILD_TRANSPARENT);
    const char* description = GetItemLabel(index);
    SIZE extent{};
    GetTextExtentPoint32(hdc, description, int(std::strlen(description)), &extent);
    CRect back = label;
    // The highlight ends 2 pixels past the text but never outside column 0. With the label at 40,
    // text 100 wide and the column ending at 120, the sum is 142 and the highlight stops at 120.
    back.right = std::min(long(label.left + extent.cx + 2), long(di->rcItem.left + width0));
    FillWith(hdc, back, selected ? GetSysColor(COLOR_HIGHLIGHT) : window);
    // Without transparent mode the text would paint its own background box over the highlight and
    // the cleared cells.
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    CRect textRect(label.left + 1, label.top, label.right - 1, label.bottom);
    DrawTextEllipsis(hdc, description, int(std::strlen(description)), &textRect,
                     DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    // DrawFocusRect inverts pixels, so drawing it twice would erase it. It works here because the
    // background has just been repainted.
    if (di->itemState & ODS_FOCUS) DrawFocusRect(hdc, &back);

    // Columns 1-6.
    SetTextColor(hdc, text);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    // Centres one line of text: a font 13 high in a row of 21 starts 4 pixels down. A font taller
    // than the row starts at the row's top.
    const int textTop =
        di->rcItem.top + std::max(0, int(di->rcItem.bottom - di->rcItem.top - tm.tmHeight) / 2);
    int x = di->rcItem.left + width0;
    for (int c = 1; c < kColumns; ++c) {
        const int width = m_ListCtrl.GetColumnWidth(c);
        CRect cell(x, di->rcItem.top, x + width, di->rcItem.bottom);
        FillWith(hdc, cell, window);
        const int id = kFirstColumn + c;
        // Ids up to 23004 are text columns that DrawColumn fills, 23005 shows the attribute
        // pictures, and what comes after it holds the embedded objects.
        if (id <= 23004) {
            CRect r(x + 2, textTop, x + width - 2, di->rcItem.bottom);
            DrawColumn(row, id, index, hdc, &r);
        } else if (id == 23005) {
            if (event->styleOverride.pictureSet)
                ImageList_Draw(states, hidden ? kPictureHidden : kPictureShown, hdc, cell.left, imageTop,
                               ILD_TRANSPARENT);
            // The banner picture has a fixed slot 16 pixels in, whether or not the first picture
            // was drawn, so the marks line up from row to row.
            if (event->bannerData.effect == 2)
                ImageList_Draw(states, hidden ? kBannerHidden : kBannerShown, hdc, cell.left + 16, imageTop,
                               ILD_TRANSPARENT);
        } else {
            DrawObjects(hdc, index, cell);
        }
        x += width;
    }
    SetTextColor(hdc, oldText);
    SetBkColor(hdc, oldBack);
    SetBkMode(hdc, oldMode);
    return TRUE;
}

// ---------------------------------------------------------------- mouse

void CEventView::OnLButtonDown(UINT, CPoint point) {
    // The press is kept in screen coordinates, because OnBeginDrag builds the start rectangle for
    // DoDragDrop from it. It is stored before the hit test, so a press outside the rows or on an
    // object is recorded too.
    m_pressPoint = point;
    m_ListCtrl.ClientToScreen(&m_pressPoint);
    const int row = m_ListCtrl.HitTest(point);
    if (row < 0) return;
    // A number of 0 means the press was outside the object column; then no item is looked up and
    // nothing is opened.
    const int number = ObjectNumberAt(point.x);
    if (CClientItem* item = number ? EventObject(WORD(m_ListCtrl.GetItemData(row)), number) : nullptr)
        item->DoVerb(OLEIVERB_OPEN, this);
}

// Functions reached through Outside() are pointers that may be null, so each handler tests its
// pointer before calling.
void CEventView::OnLButtonDblClk(UINT, CPoint point) {
    const int row = m_ListCtrl.HitTest(point);
    CEventList* list = ViewedEventList();
    if (row < 0 || !list || !Outside().DoEventPropertiesDlg) return;
    Outside().DoEventPropertiesDlg(0, list->EventAt(WORD(m_ListCtrl.GetItemData(row))));
}

void CEventView::OnRButtonDown(UINT, CPoint point) {
    const int row = m_ListCtrl.HitTest(point);
    if (row < 0) return;
    const int number = ObjectNumberAt(point.x);
    CClientItem* item = number ? EventObject(WORD(m_ListCtrl.GetItemData(row)), number) : nullptr;
    if (!item) return;
    // The choice must outlive this method, since the menu's command reaches OnDeleteObject as a
    // separate message. A right click that hits no object leaves the earlier choice in place.
    m_pChosenObject = item;
    CMenu menu;
    if (!menu.LoadMenu(kObjectMenu)) return;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        CPoint screen = point;
        m_ListCtrl.ClientToScreen(&screen);
        // The menu takes screen coordinates, while the click came in the list's own. The parent
        // window receives the chosen command and routes it on.
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, GetParent());
    }
}

// ---------------------------------------------------------------- "VLEvents"

HGLOBAL CEventView::WriteEvents(CObList& events) {
    // The clipboard needs a moveable global block, which the flags ask for. The archive lives in
    // the inner block, so it is gone before the memory is detached.
    CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE, 4096);
    try {
        CArchive ar(&file, CArchive::store, kArchiveBuffer);
        for (POSITION pos = events.GetHeadPosition(); pos;)
            // The category travels by the link it is written with.
            static_cast<VLEvent*>(events.GetNext(pos))->TagStylesAndGraphics();
        // Writes the count and then the objects, which is the layout ReadEvents takes apart by
        // hand.
        events.Serialize(ar);
        // Closing flushes the archive's buffer; without it the last part of up to 512 bytes would
        // be lacking in the block.
        ar.Close();
    } catch (CException&) {
        return nullptr;
    }
    // From here the caller owns the block and has to pass it on or free it.
    return file.Detach();
}

// Either fills the list with every event in the data or empties it and throws again, so a caller
// never sees half a result. The objects are read one at a time instead of through CObList, so that
// each can be checked before it is kept.
void CEventView::ReadEvents(CFile* pFile, CDocument* pDocument, CObList& events) {
    // An archive can refer back to an object it has already read and return the same pointer. Kept
    // twice in the list, that event would also be deleted twice.
    std::set<CObject*> seen;
    try {
        CArchive ar(pFile, CArchive::load, kArchiveBuffer);
        ar.m_pDocument = pDocument;
        // The count comes from the data and is compared with the file's length before any object
        // is read: 1000 events need at least 2000 bytes. The multiplication is done in 64 bits,
        // because 0x80000000 times 2 would wrap to 0 in 32.
        DWORD count = ar.ReadCount();
        // Every event opens with at least a two-byte tag.
        if (ULONGLONG(count) * 2 > pFile->GetLength()) AfxThrowArchiveException(CArchiveException::badIndex);
        while (count--) {
            CObject* ob = ar.ReadObject(RUNTIME_CLASS(VLEvent));
            // Only whole new events of this very class and schema: no null, no second reference to one.
            if (!ob || ob->GetRuntimeClass() != RUNTIME_CLASS(VLEvent) || !seen.insert(ob).second)
                AfxThrowArchiveException(CArchiveException::badClass);
            events.AddTail(ob);
        }
        ar.Close();
    } catch (...) {
        // The list holds plain pointers and would not delete the events itself, so they are freed
        // before the exception goes on.
        DeleteEvents(events);
        throw;
    }
    static_assert(kVLEventSchema == 3);
}

// Gathers the selection afresh on each call. A null result means the writing failed, and the
// callers then leave the clipboard or the drag alone.
HGLOBAL CEventView::WriteSelectedEvents() {
    GetListOfSelectedEvents();
    return WriteEvents(m_SelectedEvents);
}

// Shared by the paste command and by a drop. Everything is read before the first event is added,
// so data that fails to read leaves the list as it was. Absent data returns FALSE without a
// message.
BOOL CEventView::PasteFrom(COleDataObject& data) {
    CEventList* list = ViewedEventList();
    if (!list || !data.IsDataAvailable(CCalendarView::s_cfEvents)) return FALSE;
    CFile* file = data.GetFileData(CCalendarView::s_cfEvents);
    if (!file) return FALSE;
    CObList events;
    BOOL read = FALSE;
    try {
        ReadEvents(file, GetDocument(), events);
        read = TRUE;
    } catch (CException&) {
    } catch (std::bad_alloc&) {
    }
    // GetFileData hands over a file object that the caller must delete. The exceptions are caught
    // above so that this line runs whether or not the reading worked.
    delete file;
    if (!read) {
        // Damaged or foreign data: nothing is added, and the user hears it once.
        AfxMessageBox(IDS_PASTE_REFUSED, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    for (POSITION pos = events.GetHeadPosition(); pos;)
        list->AddEvent(static_cast<VLEvent*>(events.GetNext(pos)), 0);
    // The events that were read are deleted once they have been passed on, which works only as
    // long as AddEvent keeps no pointer to them.
    DeleteEvents(events);
    if (CDocument* doc = GetDocument()) doc->SetModifiedFlag();
    ReviseCurrentCalendar();
    return TRUE;
}

void CEventView::OnEditCopy() {
    HGLOBAL block = WriteSelectedEvents();
    if (!block) return;
    // Allocated with new because SetClipboard hands the source over to OLE, which releases it
    // later; it must not be deleted here. CacheGlobalData likewise takes over the block.
    auto* source = new COleDataSource;
    source->CacheGlobalData(CCalendarView::s_cfEvents, block);
    source->SetClipboard();
}

// The order matters: the copy serialises the selected events, and clearing then removes those same
// events.
void CEventView::OnEditCut() {
    OnEditCopy();
    OnEditClear();
}

// Collects the event pointers first and removes afterwards, so the work does not depend on row
// numbers, which shift as rows disappear.
void CEventView::OnEditClear() {
    CEventList* list = ViewedEventList();
    GetListOfSelectedEvents();
    if (list)
        while (!m_SelectedEvents.IsEmpty())
            list->RemoveEvent(static_cast<VLEvent*>(m_SelectedEvents.RemoveHead()));
    m_SelectedEvents.RemoveAll();
    // Done once after the whole loop, since the calendar's occurrences have to match the events
    // that remain.
    ReviseCurrentCalendar();
}

void CEventView::OnEditPaste() {
    COleDataObject data;
    data.AttachClipboard();
    m_SelectedEvents.RemoveAll();
    PasteFrom(data);
}

LRESULT CEventView::OnBeginDrag(WPARAM, LPARAM) {
    HGLOBAL block = WriteSelectedEvents();
    if (!block) return 0;
    // A local object is enough here, unlike in OnEditCopy, because DoDragDrop returns only when
    // the drag has ended.
    COleDataSource source;
    source.CacheGlobalData(CCalendarView::s_cfEvents, block);
    const int d = GetSystemMetrics(SM_CXDRAG);
    // The drag starts when the mouse leaves this square around the press. With d = 4 and a press
    // at 100, 100 it runs from 96, 96 to 104, 104.
    CRect start(m_pressPoint.x - d, m_pressPoint.y - d, m_pressPoint.x + d, m_pressPoint.y + d);
    const DROPEFFECT effect = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, &start);
    // The events stay whatever the effect: a calendar drop adds a date to these very events.
    if (effect != DROPEFFECT_NONE)
        if (CDocument* doc = GetDocument()) {
            doc->SetModifiedFlag();
            doc->UpdateAllViews(nullptr);
        }
    return 0;
}

DWORD CEventView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
    return OnDragOver(pDataObject, dwKeyState, point);
}

// Only a copy is ever offered, whatever keys are held, and only for data in the event format.
DWORD CEventView::OnDragOver(COleDataObject* pDataObject, DWORD, CPoint) {
    m_bDropAcceptable = pDataObject && pDataObject->IsDataAvailable(CCalendarView::s_cfEvents);
    return m_bDropAcceptable ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

void CEventView::OnDragLeave() {
    m_bDropAcceptable = FALSE;
}

BOOL CEventView::OnDrop(COleDataObject* pDataObject, DWORD, CPoint) {
    // A drop ends the drag without a call of OnDragLeave, so the flag is reset here as well.
    m_bDropAcceptable = FALSE;
    if (!pDataObject) return FALSE;
    BeginWaitCursor();
    const BOOL pasted = PasteFrom(*pDataObject);
    EndWaitCursor();
    if (!pasted) return FALSE;
    if (CDocument* doc = GetDocument()) {
        doc->SetModifiedFlag();
        doc->UpdateAllViews(nullptr);
    }
    return TRUE;
}

// ---------------------------------------------------------------- objects of events

int CEventView::SelectedRowCount() const {
    int n = 0;
    for (int row = m_ListCtrl.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_ListCtrl.GetNextItem(row, LVNI_SELECTED))
        ++n;
    return n;
}

// Null when no list is viewed, when no row is selected, or when the list has no event under the
// row's index.
VLEvent* CEventView::FirstSelectedEvent() {
    CEventList* list = ViewedEventList();
    const int row = m_ListCtrl.GetNextItem(-1, LVNI_SELECTED);
    return list && row >= 0 ? list->EventAt(WORD(m_ListCtrl.GetItemData(row))) : nullptr;
}

// Shows at most one message and returns TRUE only for exactly one selected row. The empty list is
// tested first, because it also has no selection and would otherwise get the wrong text.
BOOL CEventView::CheckOneSelected(LPCSTR caption, LPCSTR noRows, LPCSTR many, LPCSTR none) {
    LPCSTR problem = nullptr;
    const int selected = SelectedRowCount();
    if (m_ListCtrl.GetItemCount() == 0)
        problem = noRows;
    else if (selected > 1)
        problem = many;
    else if (selected == 0)
        problem = none;
    if (!problem) return TRUE;
    ::MessageBox(m_hWnd, problem, caption, MB_OK);
    return FALSE;
}

// Last step for a new object; the item's event index must be set by now, since it is passed on to
// OnEventModified. An exception from here ends in the caller's handler, which removes the item.
void CEventView::MadeItem(CClientItem* pItem, BOOL bOpen) {
    if (bOpen) pItem->DoVerb(OLEIVERB_OPEN, this);
    pItem->SetDrawAspect(DVASPECT_ICON);
    OnEventModified(0, pItem->m_nEventIndex);
}

void CEventView::OnInsertObject() {
    if (!CheckOneSelected(kInsertCaption, "Empty Event List", "Can't insert object in more than one event...",
                          "Please select an event first..."))
        return;
    COleInsertDialog dlg(IOF_SELECTCREATENEW, nullptr);
    if (dlg.DoModal() != IDOK) return;
    // The document and the event are looked up after the dialog has closed, so they reflect the
    // state at that moment.
    CEventListDoc* doc = GetDocument();
    VLEvent* event = FirstSelectedEvent();
    if (!doc || !event) return;
    BeginWaitCursor();
    // Declared outside the try block so that the handler can remove a half-made item. It stays
    // null if NewClientItem itself throws.
    CClientItem* item = nullptr;
    try {
        item = doc->NewClientItem();
        item->m_nEventIndex = event->eventIndex;
        // A refused creation is turned into an exception, so that failures of every kind share one
        // cleanup and one message.
        if (!dlg.CreateItem(item)) AfxThrowMemoryException();
        item->UpdateLink();
        // Only an object created new is opened for editing; one made from an existing file just
        // gets its icon.
        MadeItem(item, dlg.GetSelectionType() == COleInsertDialog::createNewItem);
    } catch (...) {
        if (item) doc->RemoveClientItem(item);
        AfxMessageBox(IDS_OBJECT_CREATE_FAILED, MB_OK);
    }
    EndWaitCursor();
}

// Runs like OnInsertObject but with a fixed class instead of the dialog, and it opens the new item
// in every case.
void CEventView::OnAddNote() {
    if (!CheckOneSelected(kNoteCaption, "No events...", "Can't insert object in more than one event..",
                          "You need to select an event first..."))
        return;
    CEventListDoc* doc = GetDocument();
    VLEvent* event = FirstSelectedEvent();
    if (!doc || !event) return;
    CClientItem* item = nullptr;
    try {
        item = doc->NewClientItem();
        item->m_nEventIndex = event->eventIndex;
        if (!item->CreateNewItem(kNotesClass, OLERENDER_DRAW)) AfxThrowMemoryException();
        MadeItem(item, TRUE);
    } catch (...) {
        if (item) doc->RemoveClientItem(item);
        AfxMessageBox(IDS_OBJECT_CREATE_FAILED, MB_OK);
    }
}

void CEventView::OnDeleteObject() {
    CEventListDoc* doc = GetDocument();
    if (!doc || !m_pChosenObject) return;
    doc->RemoveClientItem(m_pChosenObject);
    doc->SetModifiedFlag();
    // The item is gone, so the pointer must go too. This also greys the delete command through
    // OnUpdateDeleteObject.
    m_pChosenObject = nullptr;
}

LRESULT CEventView::OnEventDeletedHere(WPARAM wParam, LPARAM lParam) {
    if (CEventListDoc* doc = GetDocument()) {
        const WORD index = WORD(lParam);
        // GetNextItem moves the position on before the item is looked at, so deleting the current
        // item does not break the walk.
        for (POSITION pos = doc->GetStartPosition(); pos;) {
            auto* item = dynamic_cast<CClientItem*>(doc->GetNextItem(pos));
            if (!item) continue;
            doc->SetModifiedFlag();
            if (item->m_nEventIndex == index) {
                // Forgetting the choice keeps a later delete command from using a deleted item.
                if (item == m_pChosenObject) m_pChosenObject = nullptr;
                item->Delete();
            }
        }
    }
    // The base class gets the message only after the objects of the event have been removed.
    return OnEventDeleted(wParam, lParam);
}

// ---------------------------------------------------------------- the other commands

void CEventView::OnChangeDescription() {
    const int row = m_ListCtrl.GetNextItem(-1, LVNI_SELECTED);
    if (row >= 0) m_ListCtrl.EditLabel(row);
}

void CEventView::OnProperties() {
    if (VLEvent* event = FirstSelectedEvent(); event && Outside().DoEventPropertiesDlg)
        Outside().DoEventPropertiesDlg(0, event);
}

void CEventView::OnSelectAll() {
    SelectAll();
}

void CEventView::OnInvertSelection() {
    InvertSelection();
}

void CEventView::OnSort(UINT nID) {
    // Date, description, priority, category: the columns 23001, 23000, 23002 and 23004.
    static constexpr int kColumnOf[4] = {1, 0, 2, 4};
    // Command 770 minus 769 gives 1, and so column 0. The message map lets through only 769 to
    // 772, which keeps the index between 0 and 3.
    SortByColumn(kColumnOf[nID - ID_SORT_DATE]);
}

void CEventView::OnAlbum() {
    if (Outside().LaunchOrrery) Outside().LaunchOrrery(m_hWnd, 1);
}

void CEventView::OnSummaryInfo() {
    CEventListDoc* doc = GetDocument();
    if (!doc) return;
    CSummaryInfoDlg dlg(&doc->m_strTitle, &doc->m_strAuthor, &doc->m_strSubject, &doc->m_strKeywords,
                        &doc->m_strComments);
    dlg.DoModal();
    doc->SetListDescription(doc->m_strTitle);
}

void CEventView::OnHideEvents() {
    CRemoveEventListDlg dlg(nullptr);
    dlg.DoModal();
}

void CEventView::OnShowEvents() {
    CVelmainApp* app = App();
    CEventListDoc* doc = GetDocument();
    // List index 0 stands for no list, both here and as the first index in the settings.
    if (!app || !doc || !m_nListIndex) return;
    const CString path = doc->GetPathName();
    CEventListPointer list(&app->m_EventLists, app->m_Settings.m_nFirstEventList);
    BOOL found = FALSE;
    // A list shown in the calendar is found by its file, else by its title.
    for (; list && !found; list.Set(&app->m_EventLists, list->GetNext())) {
        CDocument* other = list->GetDocument();
        // An empty path never matches, since two unsaved documents would otherwise be taken for
        // the same one.
        found = other && !path.IsEmpty() && other->GetPathName() == path;
    }
    // The first pass has moved the pointer along the chain, so the search by title starts again
    // from the head.
    list.Set(&app->m_EventLists, app->m_Settings.m_nFirstEventList);
    for (; list && !found; list.Set(&app->m_EventLists, list->GetNext())) {
        CDocument* other = list->GetDocument();
        found = other && other->GetTitle() == doc->GetTitle();
    }
    if (found) return;
    CEventList* own = ViewedEventList();
    if (!own) return;
    // Puts the list at the head of the chain. The old head must be stored as its successor before
    // the setting changes, or the rest of the chain would be lost. With head 3 and own index 7 the
    // chain becomes 7, 3 and so on.
    own->SetNext(app->m_Settings.m_nFirstEventList);
    app->m_Settings.m_nFirstEventList = WORD(m_nListIndex);
    ReviseCurrentCalendar();
}

void CEventView::OnFind() {
    if (Outside().DoEvFindDlg) Outside().DoEvFindDlg();
}

void CEventView::OnRepeatFind() {
    if (Outside().DoEvRepeatFindDlg) Outside().DoEvRepeatFindDlg();
}

// ---------------------------------------------------------------- enabling

void CEventView::OnUpdateSelection(CCmdUI* pCmdUI) {
    pCmdUI->Enable(SelectedRowCount() > 0);
}

void CEventView::OnUpdateProperties(CCmdUI* pCmdUI) {
    pCmdUI->Enable(SelectedRowCount() > 0 && Outside().DoEventPropertiesDlg != nullptr);
}

void CEventView::OnUpdatePaste(CCmdUI* pCmdUI) {
    COleDataObject data;
    pCmdUI->Enable(data.AttachClipboard() && data.IsDataAvailable(CCalendarView::s_cfEvents));
}

// Rows alone enable the command; the handler checks for a single selected event and tells the user
// what is amiss.
void CEventView::OnUpdateHasRows(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_ListCtrl.GetItemCount() > 0);
}

void CEventView::OnUpdateAlbum(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_ListCtrl.GetItemCount() > 0 && Outside().LaunchOrrery != nullptr);
}

void CEventView::OnUpdateDeleteObject(CCmdUI* pCmdUI) {
    pCmdUI->Enable(m_pChosenObject != nullptr);
}

// Serves both find and repeat, choosing the function by command id. Both also need at least one
// list shown in the calendar, whatever rows this view has.
void CEventView::OnUpdateFind(CCmdUI* pCmdUI) {
    CVelmainApp* app = App();
    const BOOL haveFind = pCmdUI->m_nID == ID_EDIT_FIND ? Outside().DoEvFindDlg != nullptr
                                                        : Outside().DoEvRepeatFindDlg != nullptr;
    pCmdUI->Enable(haveFind && app && app->m_Settings.m_nFirstEventList != 0);
}
