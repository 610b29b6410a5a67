/*
 * Shows the events of one event list in an owner-drawn report list where they can be sorted,
 * renamed, hidden and selected. A row keeps its event's index as item data, and the event is
 * looked up through ViewedEventList whenever a row is painted, compared or edited, so sorting can
 * move rows freely. The list control handles mouse clicks and passes them on to the view; the view
 * answers the control's notifications and its measure and draw messages. SetEventList picks the
 * list and EventListChanged must then fill the rows; later the added, deleted and modified
 * messages keep single rows up to date.
 */
#include "services/CEventListView.h"

#include "data/CEventStyle.h"
#include "data/CStyleArray.h"
#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"

#include "VLDate.h"
#include "VLDateFormat.h"
#include "VLTime.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CMenu.h"
#include "ui/CommCtrl.h"
#include "ui/Icons.h"
#include "ui/ListControls.h"
#include "ui/Menus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kWidths[CEventListView::kColumns] = {240, 90, 25, 70, 55, 100, 200};
constexpr UINT kIconId = 9, kStateBitmapId = 98, kContextMenuId = 1572;
constexpr COLORREF kStateMask = RGB(255, 0, 0);
constexpr COLORREF kIconKey = RGB(255, 0, 255);
constexpr int kTextBuffer = 1024;

CVelmainApp* App() {
    return GetVelmainApp();
}

// Returns null when there is no application object or no current document, so callers test the
// result before telling the calendar about a change.
CCalendar* CurrentCalendar() {
    CVelmainApp* app = App();
    return app && app->m_pCurrentCalDoc ? app->m_pCurrentCalDoc->Calendar() : nullptr;
}

// Category 0 is never looked up. It gives an empty name, as does a category whose style is not
// found, and such events sort ahead of those with a category name.
CString CategoryName(const VLEvent* event) {
    CVelmainApp* app = App();
    CEventStyle* style = app && event->category ? app->m_Categories.GetStylePtr(event->category) : nullptr;
    return style ? style->Name() : CString();
}

// The row height of every event list: half a large icon, measured once.
int RowHeight() {
    // With 32-pixel system icons this gives (32 + 4) / 2 = 18 pixels. The value is kept for the
    // life of the process, so a later change of the system metric has no effect.
    static const int height = (GetSystemMetrics(SM_CYICON) + 4) / 2;
    return height;
}

int TextWidth(HDC hdc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32(hdc, text.c_str(), int(text.size()), &size);
    return size.cx;
}

// Ties are broken by event index, outside CompareItems and so not subject to its reversal. Events
// 3 and 7 with equal keys stand as 3, 7 in both ascending and descending order.
int CALLBACK CompareRows(LPARAM item1, LPARAM item2, LPARAM view) {
    const int r = reinterpret_cast<CEventListView*>(view)->CompareItems(long(item1), long(item2));
    if (r) return r;
    return item1 < item2 ? -1 : item1 > item2 ? 1 : 0;
}

int Sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// An image list of one icon drawn at the list's size.
HIMAGELIST IconList(HINSTANCE resources, int size) {
    HIMAGELIST list = ImageList_Create(size, size, ILC_MASK | ILC_COLOR24, 1, 1);
    HICON icon = VLLoadIconSized(resources, MAKEINTRESOURCE(kIconId), size, size);
    // If the icon cannot be loaded the list is returned without an image. Create checks only for a
    // null list, so a missing icon alone does not stop the view from being created.
    if (!list || !icon) return list;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bits = CreateBitmap(size, size, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bits);
    // The whole bitmap starts out in the key colour. Pixels the icon leaves untouched keep it, and
    // ImageList_AddMasked turns exactly those into the transparent part.
    HBRUSH key = CreateSolidBrush(kIconKey);
    RECT all{0, 0, size, size};
    FillRect(dc, &all, key);
    DeleteObject(key);
    DrawIcon(dc, 0, 0, icon);
    // The bitmap has to leave the device context before it is given to ImageList_AddMasked, which
    // cannot use a bitmap that is still selected. The image list copies the bits, so the bitmap is
    // deleted afterwards.
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_AddMasked(list, bits, kIconKey);
    DeleteObject(bits);
    DestroyIcon(icon);
    return list;
}

} // namespace

// ---------------------------------------------------------------- the rule text

CString RuleStringOf(const CString& shortDate, int order, char separator, BOOL everyMonth, BOOL anyDay,
                     BOOL everyYear) {
    if (shortDate.IsEmpty()) return "?";
    // Where each field stands in the text, by the short date order.
    static constexpr int kMonthAt[6] = {0, 1, 1, 0, 2, 2}, kDayAt[6] = {1, 0, 2, 2, 0, 1},
                         kYearAt[6] = {2, 2, 0, 1, 1, 0};
    // An order outside the tables is treated as 0, which is month, day, year. Order 1 is day,
    // month, year, and order 2 is year, month, day.
    if (order < 0 || order > 5) order = 0;
    std::string text(shortDate);
    auto replaceField = [&](int field) {
        size_t start = 0;
        for (int i = 0; i < field; ++i) {
            const size_t at = text.find(separator, start);
            if (at == std::string::npos) return;
            start = at + 1;
        }
        size_t end = text.find(separator, start);
        // The last field has no separator after it and runs to the end of the text.
        if (end == std::string::npos) end = text.size();
        text.replace(start, end - start, "**");
    };
    if (everyMonth) replaceField(kMonthAt[order]);
    if (anyDay) replaceField(kDayAt[order]);
    if (everyYear) replaceField(kYearAt[order]);
    return CString(text.c_str());
}

// The buffer must have room for the whole text and its terminating zero; DateText passes one of
// kTextBuffer characters. The returned length leaves out the terminator.
int RuleString(VLEventRule* rule, char* buffer) {
    // Text, field order and separator all from the one format the text is written in.
    VLDateFormat& format = VLDate::GetVLDateFormat(TRUE);
    CString text;
    rule->startDate.DateToShortString(text, TRUE);
    const VLDate& start = rule->startDate;
    const VLDate& until = rule->untilDate;
    // A rule that allows all months still shows its month when it starts and ends in the same
    // month of the same year: one running from 3 to 20 March 2025 can only fall in March.
    const BOOL everyMonth = rule->months == kAllMonths &&
                            !(start.GetMonth() == until.GetMonth() && start.GetYear() == until.GetYear());
    // The year is starred only if the rule's year is -2 and the range reaches into another year. A
    // range lying wholly within 2025 keeps its 2025.
    const BOOL everyYear = rule->year == -2 && start.GetYear() != until.GetYear();
    const CString r = RuleStringOf(text, int(VLDateFormat::GetShortOrder(TRUE)), format.GetShortSeparator(),
                                   everyMonth, rule->dayOfMonth == 0, everyYear);
    std::strcpy(buffer, r);
    return r.GetLength();
}

// ---------------------------------------------------------------- the list control

BEGIN_MESSAGE_MAP(CEventListCtrl, CListCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CEventListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
    // The heading band is the header's: its clicks sort.
    if (point.y < kHeaderHeight) {
        // Default processing must still see this click, or the header could not report the column
        // click that SortByColumn depends on.
        DefWindowProc(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
        return;
    }
    UINT flags = 0;
    const int row = HitTest(point, &flags);
    if (row < 0 || !m_pView) return;
    CRect icon;
    GetItemRect(row, &icon, LVIR_ICON);
    // The item data is the event's index in the list, not the row number; the two differ as soon
    // as the rows are sorted.
    const WORD index = WORD(GetItemData(row));
    CEventList* list = m_pView->ViewedEventList();
    // Left of the icon lies the state image, which works as a check box. A click there flips the
    // event's hidden flag, then the row's picture, and last informs the calendar, which by then
    // finds the new flag in the event.
    if (point.x < icon.left && list) {
        VLEvent* event = list->EventAt(index);
        event->bannerData.hidden = !event->bannerData.hidden;
        SetItemState(row,
                     INDEXTOSTATEIMAGEMASK(event->bannerData.hidden ? CEventListView::kStateHidden
                                                                    : CEventListView::kStateShown),
                     LVIS_STATEIMAGEMASK);
        // The list index goes into the high word and the event index into the low word: event 5 of
        // list 2 is sent as 0x00020005.
        if (CCalendar* calendar = CurrentCalendar())
            calendar->EventChanged(DWORD(m_pView->m_nListIndex) << 16 | index);
    } else if (point.x + ::GetScrollPos(m_hWnd, SB_HORZ) < GetColumnWidth(0)) {
        // Only clicks in the first column get the default handling that selects a row or starts a
        // label edit. The scroll position turns the window coordinate into a column coordinate: at
        // scroll position 100, a click at 150 counts as 250 and lies beyond a column 240 wide.
        DefWindowProc(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
    }
    // The view is told of each click on a row, including one that has just flipped the check box.
    // The point stays in the list control's coordinates.
    m_pView->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

void CEventListCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // The base class is not called, so a double-click has no effect beyond what the view does with
    // it.
    if (m_pView) m_pView->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(point.x, point.y));
}

// A right click on the last column is handed to the view; on the others it opens the context menu,
// whose commands go to the view as well. Clicks off the rows do nothing.
void CEventListCtrl::OnRButtonDown(UINT, CPoint point) {
    const int row = HitTest(point);
    if (row < 0 || !m_pView) return;
    int left = 0;
    // Widths are summed afresh at each click because the user can resize the columns. At the
    // initial widths the last column spans 580 to 780.
    for (int c = 0; c < 6; ++c)
        left += GetColumnWidth(c);
    const int right = left + GetColumnWidth(6);
    // The columns scroll sideways with the list.
    const int x = point.x + ::GetScrollPos(m_hWnd, SB_HORZ) + CEventListView::kToggleWidth;
    if (x >= left && x < right) {
        // WPARAM carries the event index here, not the usual key flags, so the view's handler must
        // read it that way.
        m_pView->SendMessage(WM_RBUTTONDOWN, WPARAM(GetItemData(row)), MAKELPARAM(point.x, point.y));
        return;
    }
    CMenu menu;
    if (!menu.LoadMenu(kContextMenuId)) return;
    if (CMenu* popup = menu.GetSubMenu(0)) {
        CPoint screen = point;
        // TrackPopupMenu expects screen coordinates, while the mouse message gives them relative
        // to the list control.
        ClientToScreen(&screen);
        popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, m_pView);
    }
}

// ---------------------------------------------------------------- the view

IMPLEMENT_DYNCREATE(CEventListView, CView)

BEGIN_MESSAGE_MAP(CEventListView, CView)
ON_WM_SIZE()
ON_MESSAGE(WM_EVENTADDED, OnEventAdded)
ON_MESSAGE(WM_EVENTDELETED, OnEventDeleted)
ON_MESSAGE(WM_EVENTMODIFIED, OnEventModified)
ON_BN_CLICKED(kToggleId, OnToggle)
ON_MESSAGE(WM_MEASUREITEM, OnMeasureListItem)
ON_MESSAGE(WM_DRAWITEM, OnDrawListItem)
END_MESSAGE_MAP()

CEventListView::CEventListView() = default;

CEventListView::~CEventListView() {
    m_SelectedEvents.RemoveAll();
}

// Builds the window from the outside in: the view, the list with its columns and pictures, and
// then the button on top. Any step that fails returns FALSE and leaves the rest undone.
BOOL CEventListView::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                            CWnd* pParentWnd, UINT nID, void* pContext) {
    if (!CView::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext)) return FALSE;
    // Set before the list window exists, so that its mouse handlers find their view from the first
    // message on.
    m_ListCtrl.m_pView = this;
    CRect client;
    GetClientRect(&client);
    constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_AUTOARRANGE |
                                 LVS_EDITLABELS | LVS_OWNERDRAWFIXED;
    if (!m_ListCtrl.Create(kListStyle, client, this, kListId)) return FALSE;
    // The heading of column c is string kFirstColumn + c. The same number serves as the column id
    // in ColumnText, CompareItems and m_nSortColumn, so columns and strings must keep the same
    // order.
    for (int i = 0; i < kColumns; ++i) {
        CString heading;
        heading.LoadString(UINT(kFirstColumn + i));
        if (m_ListCtrl.InsertColumn(i, heading, LVCFMT_LEFT, 75) < 0) return FALSE;
    }
    for (int i = 0; i < kColumns; ++i)
        m_ListCtrl.SetColumnWidth(i, kWidths[i]);

    // velres, where the calendar program keeps the pictures of the lists.
    CVelmainApp* app = App();
    HINSTANCE resources = app && app->m_Settings.m_hResourceModule
                              ? HINSTANCE(app->m_Settings.m_hResourceModule)
                              : AfxGetResourceHandle();
    HIMAGELIST normal = IconList(resources, 32), small = IconList(resources, 16);
    // The bitmap is cut into images 16 pixels wide, with pure red as the transparent colour. Their
    // order matters, because a row's state number selects one of them.
    HIMAGELIST state = ImageList_LoadBitmap(resources, MAKEINTRESOURCE(kStateBitmapId), 16, 8, kStateMask);
    if (!normal || !small || !state) return FALSE;
    m_ListCtrl.SetImageList(normal, LVSIL_NORMAL);
    m_ListCtrl.SetImageList(small, LVSIL_SMALL);
    m_ListCtrl.SetImageList(state, LVSIL_STATE);

    // The height of 1 is provisional; PlaceToggleButton sets the real position and size straight
    // afterwards.
    if (!m_ToggleButton.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, kToggleWidth, 1), this,
                               kToggleId))
        return FALSE;
    PlaceToggleButton();
    return TRUE;
}

void CEventListView::PlaceToggleButton() {
    // OnSize can arrive while Create is still running, before either child window exists.
    if (!m_ToggleButton.m_hWnd || !m_ListCtrl.m_hWnd) return;
    // The headings are drawn by the list along its top; the button covers the left end of them.
    POINT corner{0, 0};
    // Takes the list's client origin through screen coordinates into the view's. With a border one
    // pixel wide the corner comes out as (1, 1), so the button sits inside the border.
    m_ListCtrl.ClientToScreen(&corner);
    ScreenToClient(&corner);
    m_ToggleButton.MoveWindow(corner.x, corner.y, kToggleWidth, CListCtrl::kHeaderHeight);
    ::BringWindowToTop(m_ToggleButton.m_hWnd);
}

void CEventListView::OnSize(UINT, int cx, int cy) {
    if (m_ListCtrl.m_hWnd) m_ListCtrl.MoveWindow(0, 0, cx, cy);
    PlaceToggleButton();
}

// Nothing is painted here, since OnSize stretches the list control over the whole client area.
void CEventListView::OnDraw(CDC*) {}

// Only the reference changes; rows of the previous list stay until EventListChanged runs. Until
// then their item data would be looked up in the wrong list.
void CEventListView::SetEventList(int listIndex) {
    CVelmainApp* app = App();
    m_ListPointer.Set(app ? &app->m_EventLists : nullptr, WORD(listIndex));
    m_nListIndex = listIndex;
}

// Index 0 means that no list is shown and gives null. The other methods get their list here and
// must allow for that.
CEventList* CEventListView::ViewedEventList() {
    return m_nListIndex ? m_ListPointer.Get() : nullptr;
}

int CEventListView::GetListSize() {
    CEventList* list = ViewedEventList();
    return list ? list->GetEventCount() : 0;
}

// The result points into the event's own text, so it must be used before that event is changed or
// removed. Without a list it is an empty string, never null.
const char* CEventListView::GetItemLabel(DWORD itemData) {
    CEventList* list = ViewedEventList();
    return list ? static_cast<LPCSTR>(list->EventAt(WORD(itemData))->text) : "";
}

void CEventListView::SetItemLabel(DWORD itemData, const char* text) {
    CEventList* list = ViewedEventList();
    if (!list) return;
    VLEvent* event = list->EventAt(WORD(itemData));
    // The present rule is passed along as a copy, so that renaming hands ModifyEvent a new text
    // with an unchanged rule.
    VLEventRule rule = event->rule;
    list->ModifyEvent(event, rule, CString(text));
}

// Painting takes the check box from the row's state and not from the event, so the flag and this
// state have to be changed together.
void CEventListView::SetRowState(int row, VLEvent* event) {
    m_ListCtrl.SetItemState(row, INDEXTOSTATEIMAGEMASK(event->bannerData.hidden ? kStateHidden : kStateShown),
                            LVIS_STATEIMAGEMASK);
}

CString CEventListView::DateText(VLEvent* event) {
    char buffer[kTextBuffer] = {};
    RuleString(&event->rule, buffer);
    CString text = buffer;
    if (event->occurrenceCount > 1 && text.Find('*') < 0) text += "*";
    return text;
}

CString CEventListView::ColumnText(VLEvent* event, int columnId) {
    switch (columnId) {
    case 23000:
        return event->text;
    case 23001:
        return DateText(event);
    case 23002: {
        // Priorities from 11 upwards are shown as an empty cell.
        if (event->rule.priority >= 11) return CString();
        char number[8];
        std::snprintf(number, sizeof number, "%d", event->rule.priority);
        return number;
    }
    case 23003: {
        CString text;
        const short start = event->rule.startTime, end = event->rule.endTime;
        // A negative start means that the event has no time, and the cell stays empty whatever the
        // end holds.
        if (start < 0) return text;
        VLTime(start).TimeToString(text, VLTime::PROGRAM_FORMAT, VLTime::NO_DESIGNATOR);
        // The end is added only if it is set and differs from the start, so an event starting and
        // ending at the same time shows that time once.
        if (end >= 0 && end != start) {
            CString endText;
            VLTime(end).TimeToString(endText, VLTime::PROGRAM_FORMAT, VLTime::NO_DESIGNATOR);
            text += "-" + endText;
        }
        return text;
    }
    case 23004:
        return CategoryName(event);
    default:
        // The derived view draws its own content in the last two columns.
        return "1";
    }
}

BOOL CEventListView::InsertRow(WORD eventIndex) {
    CEventList* list = ViewedEventList();
    if (!list) return FALSE;
    VLEvent* event = list->EventAt(eventIndex);
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    // New rows go to the bottom even when the list is sorted; they take their sorted place at the
    // next column click.
    item.iItem = m_ListCtrl.GetItemCount();
    // The label is not stored in the control, which asks for it through LVN_GETDISPINFO. A renamed
    // event therefore needs no new item text.
    item.pszText = LPSTR_TEXTCALLBACK;
    item.iImage = 0;
    item.lParam = eventIndex;
    item.state = INDEXTOSTATEIMAGEMASK(event->bannerData.hidden ? kStateHidden : kStateShown);
    item.stateMask = LVIS_STATEIMAGEMASK;
    const int row = m_ListCtrl.InsertItem(&item);
    if (row < 0) return FALSE;
    m_ListCtrl.SetItemText(row, 2, DateText(event));
    for (int sub : {1, 3, 4, 5, 6})
        m_ListCtrl.SetItemText(row, sub, LPSTR_TEXTCALLBACK);
    return TRUE;
}

void CEventListView::EventListChanged() {
    m_ListCtrl.DeleteAllItems();
    CEventList* list = ViewedEventList();
    if (!list) return;
    // Reserves room for the expected number of rows; the rows themselves are still inserted one at
    // a time.
    m_ListCtrl.SetItemCountEx(list->GetEventCount());
    // Events are linked by index, and index 0 ends the chain.
    for (WORD i = list->GetFirstEventIndex(); i; i = list->EventAt(i)->nextInList)
        if (!InsertRow(i)) break;
    // The rows now follow the list's own chain, so the column and direction of an earlier sort no
    // longer apply.
    m_nSortColumn = kFirstColumn;
    m_bDescending = FALSE;
}

// Sorting moves rows, so the row has to be searched by its item data. The result is -1 if the
// event has no row.
int CEventListView::ListItemFromEventIndex(WORD eventIndex) {
    for (int row = 0, n = m_ListCtrl.GetItemCount(); row < n; ++row)
        if (WORD(m_ListCtrl.GetItemData(row)) == eventIndex) return row;
    return -1;
}

void CEventListView::OnInitialUpdate() {
    EventListChanged();
}

void CEventListView::OnUpdate(CView*, LPARAM lHint, CObject*) {
    // Hint 1 rebuilds the rows and hint 2 clears them; other hints, such as the usual 0, leave the
    // rows alone.
    if (lHint == 1)
        EventListChanged();
    else if (lHint == 2)
        m_ListCtrl.DeleteAllItems();
}

LRESULT CEventListView::OnEventAdded(WPARAM, LPARAM lParam) {
    InsertRow(WORD(lParam));
    return 0;
}

LRESULT CEventListView::OnEventDeleted(WPARAM, LPARAM lParam) {
    // The search uses only the rows' item data, so it does not matter whether the event is still
    // in the list.
    const int row = ListItemFromEventIndex(WORD(lParam));
    if (row >= 0) m_ListCtrl.DeleteItem(row);
    return 0;
}

LRESULT CEventListView::OnEventModified(WPARAM, LPARAM lParam) {
    const int row = ListItemFromEventIndex(WORD(lParam));
    CEventList* list = ViewedEventList();
    if (row < 0 || !list) return 0;
    m_ListCtrl.SetItemText(row, 2, DateText(list->EventAt(WORD(lParam))));
    // Painting reads the event again, so redrawing the row brings up its changed name, time and
    // category.
    m_ListCtrl.RedrawItems(row, row);
    return 0;
}

void CEventListView::SelectAll() {
    for (int row = 0, n = m_ListCtrl.GetItemCount(); row < n; ++row)
        m_ListCtrl.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
}

void CEventListView::InvertSelection() {
    // The exclusive-or flips the selected bit, and the mask keeps the row's other states, such as
    // its check box, untouched.
    for (int row = 0, n = m_ListCtrl.GetItemCount(); row < n; ++row)
        m_ListCtrl.SetItemState(row, m_ListCtrl.GetItemState(row, LVIS_SELECTED) ^ LVIS_SELECTED,
                                LVIS_SELECTED);
}

// Fills m_SelectedEvents anew in row order, which is the present sort order. It is a snapshot and
// has to be taken again after the selection or the list changes.
void CEventListView::GetListOfSelectedEvents() {
    m_SelectedEvents.RemoveAll();
    CEventList* list = ViewedEventList();
    if (!list) return;
    for (int row = m_ListCtrl.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_ListCtrl.GetNextItem(row, LVNI_SELECTED))
        m_SelectedEvents.AddTail(list->EventAt(WORD(m_ListCtrl.GetItemData(row))));
}

// The arguments are event indexes taken from the item data, not row numbers. Every case yields -1,
// 0 or 1, so a descending sort needs only the sign reversed.
int CEventListView::CompareItems(long item1, long item2) {
    CEventList* list = ViewedEventList();
    if (!list) return 0;
    VLEvent* a = list->EventAt(WORD(item1));
    VLEvent* b = list->EventAt(WORD(item2));
    int r = 0;
    switch (m_nSortColumn) {
    case 23000:
        r = Sign(a->text.CompareNoCase(b->text));
        break;
    case 23001:
        // Day numbers are compared rather than subtracted, so no difference can overflow or wrap.
        r = a->firstDay < b->firstDay ? -1 : a->firstDay > b->firstDay ? 1 : 0;
        break;
    case 23002: {
        // Each priority becomes a string of one character with that code, so 2 sorts before 10,
        // which the digits "2" and "10" would not do. Priority 0 makes an empty string and comes
        // first.
        const char pa[2] = {char(a->rule.priority), 0}, pb[2] = {char(b->rule.priority), 0};
        r = Sign(CString(pa).CompareNoCase(pb));
        break;
    }
    case 23003:
        // Events without a time have a negative start and so come before those at midnight.
        r = Sign(int(a->rule.startTime) - int(b->rule.startTime));
        break;
    case 23004:
        r = Sign(CategoryName(a).CompareNoCase(CategoryName(b)));
        break;
    case 23005:
        r = Sign(int(item1) - int(item2));
        break;
    default:
        break;
    }
    return m_bDescending ? -r : r;
}

// A click on the column already sorted reverses the direction; another column starts ascending.
// Both members must be set before SortItems, because CompareItems reads them during the sort.
void CEventListView::SortByColumn(int column) {
    const int id = kFirstColumn + column;
    if (id == m_nSortColumn) {
        m_bDescending = !m_bDescending;
    } else {
        m_nSortColumn = id;
        m_bDescending = FALSE;
    }
    m_ListCtrl.SortItems(&CompareRows, reinterpret_cast<DWORD_PTR>(this));
}

BOOL CEventListView::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (pResult) *pResult = 0;
    if (!header || header->idFrom != kListId) return TRUE;
    // Changing a column width makes the control send notifications of its own, which come back
    // here before the call returns. The flag keeps them from adjusting the width again.
    if (!m_bNotifyGuard) {
        // The description column keeps room for its check box.
        m_bNotifyGuard = TRUE;
        if (m_ListCtrl.GetColumnWidth(0) < kToggleWidth) m_ListCtrl.SetColumnWidth(0, kToggleWidth);
        m_bNotifyGuard = FALSE;
    }
    switch (header->code) {
    case LVN_GETDISPINFO: {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
        // The text size counts the terminator: with 260 characters, 259 are copied. The zero is
        // written explicitly because strncpy adds none when the text fills the space.
        if (info->item.iSubItem == 0 && info->item.pszText && info->item.cchTextMax > 0) {
            std::strncpy(info->item.pszText, GetItemLabel(DWORD(info->item.lParam)),
                         size_t(info->item.cchTextMax - 1));
            info->item.pszText[info->item.cchTextMax - 1] = 0;
        }
        break;
    }
    case LVN_BEGINDRAG:
        SendMessage(WM_EVENTBEGINDRAG, 0, 0);
        break;
    case LVN_BEGINLABELEDIT:
        m_ListCtrl.m_nEditItem = reinterpret_cast<NMLVDISPINFO*>(lParam)->item.iItem;
        break;
    case LVN_ENDLABELEDIT: {
        auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
        // A null text means that the edit was cancelled, and the event keeps its name.
        if (info->item.pszText) SetItemLabel(DWORD(info->item.lParam), info->item.pszText);
        m_ListCtrl.m_nEditItem = -1;
        break;
    }
    case LVN_COLUMNCLICK:
        SortByColumn(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
        break;
    default:
        break;
    }
    return TRUE;
}

// Hides all events unless they are all hidden already, in which case it shows them. With one of
// three hidden, the first click hides the other two and the next shows all three.
void CEventListView::OnToggle() {
    CEventList* list = ViewedEventList();
    if (!list) return;
    BOOL allHidden = TRUE;
    // The whole list is read before any flag is written, since the new value depends on all the
    // old ones.
    for (WORD i = list->GetFirstEventIndex(); i; i = list->EventAt(i)->nextInList)
        allHidden = allHidden && list->EventAt(i)->bannerData.hidden;
    for (WORD i = list->GetFirstEventIndex(); i; i = list->EventAt(i)->nextInList)
        list->EventAt(i)->bannerData.hidden = !allHidden;
    for (int row = 0, n = m_ListCtrl.GetItemCount(); row < n; ++row) {
        SetRowState(row, list->EventAt(WORD(m_ListCtrl.GetItemData(row))));
        m_ListCtrl.RedrawItems(row, row);
    }
    // The calendar is brought up to date once, after all flags are set, instead of once for each
    // event.
    if (CCalendar* calendar = CurrentCalendar()) calendar->ReviseOccurences();
}

// Shortens text that is wider than the rectangle until it fits with three dots. "Meeting" is tried
// as "Meeti...", then "Meet...", and so on down to "M...", which is drawn even if it is still too
// wide. Texts of one or two characters are never shortened.
int CEventListView::DrawTextEllipsis(HDC hdc, const char* text, int length, RECT* rect, UINT flags) {
    // Always a copy: the text may be an event's own description.
    std::string shown(text, size_t(std::max(length, 0)));
    const int room = rect->right - rect->left;
    if (TextWidth(hdc, shown) > room && shown.size() > 2) {
        size_t keep = shown.size() - 2;
        std::string candidate;
        for (;;) {
            candidate = shown.substr(0, keep) + "...";
            if (TextWidth(hdc, candidate) <= room || keep <= 1) break;
            --keep;
        }
        shown = candidate;
    }
    return DrawText(hdc, shown.c_str(), int(shown.size()), rect, flags);
}

void CEventListView::DrawColumn(int, int columnId, DWORD itemData, HDC hdc, RECT* rect) {
    CEventList* list = ViewedEventList();
    if (!list) return;
    const CString text = ColumnText(list->EventAt(WORD(itemData)), columnId);
    char buffer[kTextBuffer] = {};
    // At most 1023 characters are copied into the zeroed buffer, so the last one always remains as
    // terminator.
    std::strncpy(buffer, text, kTextBuffer - 1);
    DrawTextEllipsis(hdc, buffer, int(std::strlen(buffer)), rect,
                     DT_NOPREFIX | (columnId == 23002 ? DT_CENTER : 0));
}

LRESULT CEventListView::OnMeasureListItem(WPARAM, LPARAM lParam) {
    auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    // Other controls' messages return FALSE; only the event list gets its row height here.
    if (!mi || mi->CtlID != kListId) return FALSE;
    mi->itemHeight = UINT(RowHeight());
    return TRUE;
}

LRESULT CEventListView::OnDrawListItem(WPARAM, LPARAM lParam) {
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    // An item number of -1 stands for no row at all.
    if (!di || di->CtlID != kListId || int(di->itemID) < 0) return FALSE;
    const int row = int(di->itemID);
    const bool selected = di->itemState & ODS_SELECTED;
    HDC hdc = di->hDC;
    CRect label;
    m_ListCtrl.GetItemRect(row, &label, LVIR_LABEL);
    CRect icon;
    m_ListCtrl.GetItemRect(row, &icon, LVIR_ICON);
    const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF fore = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(hdc, &label, brush);
    DeleteObject(brush);
    // The state image number sits in bits 12 to 15, so 0x2000 gives 2, which is image 1 of the
    // list. The value 0 means no picture.
    const int state = (m_ListCtrl.GetItemState(row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12;
    // Centres the 16-pixel pictures: a row 18 pixels high leaves one pixel above and one below.
    const int imageTop = di->rcItem.top + (di->rcItem.bottom - di->rcItem.top - 16) / 2;
    // State image n is the list's image n - 1.
    if (state)
        ImageList_Draw(m_ListCtrl.GetImageList(LVSIL_STATE), state - 1, hdc, di->rcItem.left, imageTop,
                       ILD_TRANSPARENT);
    ImageList_Draw(m_ListCtrl.GetImageList(LVSIL_SMALL), 0, hdc, icon.left, imageTop, ILD_TRANSPARENT);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, fore);
    const char* text = GetItemLabel(DWORD(di->itemData));
    CRect cell(label.left + 2, label.top, label.right - 2, label.bottom);
    DrawTextEllipsis(hdc, text, int(std::strlen(text)), &cell, DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
    // Only the label has the highlight behind it. The remaining cells stand on the window
    // background, where the highlight text colour could be unreadable.
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    // The other cells' texts on the label's line.
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    const int top = di->rcItem.top + std::max(0, int(di->rcItem.bottom - di->rcItem.top - tm.tmHeight) / 2);
    // Starting from the label's right edge keeps the cells aligned with it when the list is
    // scrolled sideways.
    int x = label.right;
    for (int c = 1; c < kColumns; ++c) {
        const int width = m_ListCtrl.GetColumnWidth(c);
        CRect r(x + 2, top, x + width - 2, di->rcItem.bottom);
        DrawColumn(row, kFirstColumn + c, DWORD(di->itemData), hdc, &r);
        x += width;
    }
    return TRUE;
}
