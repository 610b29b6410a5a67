/*
 * Shows event lists on the pages of a property sheet, each page holding an owner-drawn report
 * list. The sheet fits the visible page to its own size and the list to the page, on a resize as
 * well as on a tab change. A page walks its event list's chain and stores each event's slot number
 * in the row. Drawing gets that number back as item data and fetches the event's text with it.
 * SetEventList may be called before or after the page has a window; the rows are filled as soon as
 * both list and window are there.
 */
#include "services/CEventListSheet.h"

#include "data/CEventList.h"
#include "data/VLEvent.h"
#include "services/CVelmainApp.h"

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CommCtrl.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr UINT kCaptionId = 57344;
// Column widths in pixels, 450 together. A new column needs an entry in both tables: a missing
// width would be 0, and a missing text a null pointer, from which DrawColumn would build a
// std::string.
constexpr int kWidths[CEventListPage::kColumns] = {200, 90, 25, 70, 55, 10};
const char* const kPlaceholders[CEventListPage::kColumns] = {"", "Date", "P", "Time", "Style", "A"};

CString Caption() {
    CString caption;
    caption.LoadString(kCaptionId);
    return caption;
}

CRect WindowRectOf(HWND h) {
    CRect r;
    ::GetWindowRect(h, &r);
    return r;
}

} // namespace

// ---------------------------------------------------------------- sheet

IMPLEMENT_DYNAMIC(CEventListSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CEventListSheet, CPropertySheet)
ON_WM_SIZE()
END_MESSAGE_MAP()

CEventListSheet::CEventListSheet(CWnd* pParentWnd) : CPropertySheet(LPCSTR(Caption()), pParentWnd) {}

// Goes by which page window is visible. A page may have no window yet, so the handle is tested
// first. With no page visible the answer is 0, the same as for the first page; OnSize searches for
// itself because it must tell these apart.
int CEventListSheet::CurrentPage() {
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (page->m_hWnd && ::IsWindowVisible(page->m_hWnd)) return i;
    }
    return 0;
}

// The list keeps its place, and its distance from the left and top edges is repeated at the right
// and bottom. A list at 7,7 in a client area of 300 x 200 becomes 286 x 186. Nothing happens while
// the page or its list has no window.
void CEventListSheet::ResizePage(int index) {
    CPropertyPage* page = GetPage(index);
    HWND list = page && page->m_hWnd ? ::GetDlgItem(page->m_hWnd, int(CEventListPage::kListId)) : nullptr;
    if (!list) return;
    // Right margin as the left one, bottom margin as the top one.
    CRect r = WindowRectOf(list);
    // The rectangle is in screen coordinates; the margins below need it relative to the page.
    page->ScreenToClient(&r.TopLeft());
    page->ScreenToClient(&r.BottomRight());
    CRect client;
    page->GetClientRect(&client);
    ::SetWindowPos(list, nullptr, 0, 0, client.Width() - 2 * r.left, client.Height() - 2 * r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CEventListSheet::OnSize(UINT, int cx, int cy) {
    int index = -1;
    for (int i = 0; i < GetPageCount() && index < 0; ++i)
        if (GetPage(i)->m_hWnd && ::IsWindowVisible(GetPage(i)->m_hWnd)) index = i;
    // A size message can arrive before any page is shown, and then there is nothing to fit.
    if (index < 0) return;
    CPropertyPage* page = GetPage(index);
    const CRect sheet = WindowRectOf(m_hWnd), inner = WindowRectOf(page->m_hWnd);
    // The page's offset from the sheet's window edge, measured as it stands now. The left offset
    // also serves for the right and bottom: with side 10 and top 50, a size of 400 x 300 gives a
    // page of 380 x 240.
    const int side = inner.left - sheet.left, top = inner.top - sheet.top;
    ::SetWindowPos(page->m_hWnd, nullptr, 0, 0, cx - 2 * side, cy - top - side,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Must follow the page's own resize, since the list is measured against the page's new client
    // area.
    ResizePage(index);
}

void CEventListSheet::FixLayout() {
    if (!m_hWnd) return;
    // Moves the sheet to the origin of its parent and leaves its size alone.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ResizePage(CurrentPage());
}

BOOL CEventListSheet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm || nm->code != TCN_SELCHANGE) return CPropertySheet::OnNotify(wParam, lParam, pResult);
    // OnSize fits only the page visible at the time, so a list on another page may still have an
    // old size when its tab is chosen.
    ResizePage(CurrentPage());
    *pResult = 0;
    return TRUE;
}

// ---------------------------------------------------------------- page

IMPLEMENT_DYNCREATE(CEventListPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CEventListPage, CPropertyPage)
ON_MESSAGE(WM_MEASUREITEM, OnMeasureListItem)
ON_MESSAGE(WM_DRAWITEM, OnDrawListItem)
END_MESSAGE_MAP()

CEventListPage::CEventListPage() : CPropertyPage(kTemplateId) {}

CEventListPage::~CEventListPage() = default;

BOOL CEventListPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (!m_ListCtrl.SubclassDlgItem(kListId, this)) return FALSE;
    // The view type is a two-bit field and LVS_LIST has both bits set, so clearing it removes
    // whatever type the template gave before LVS_REPORT goes in. Owner drawing of list view items
    // works only in report view.
    const DWORD style = DWORD(::GetWindowLong(m_ListCtrl.m_hWnd, GWL_STYLE));
    ::SetWindowLong(m_ListCtrl.m_hWnd, GWL_STYLE,
                    LONG((style & ~LVS_LIST) | LVS_REPORT | LVS_OWNERDRAWFIXED));
    for (int c = 0; c < kColumns; ++c) {
        CString heading;
        heading.LoadString(UINT(kFirstColumn + c));
        if (m_ListCtrl.InsertColumn(c, heading, LVCFMT_LEFT, 75) < 0) return FALSE;
        m_ListCtrl.SetColumnWidth(c, kWidths[c]);
    }
    // SetEventList may have run before the window existed; its rows are filled in now.
    if (m_nListIndex) EventListChanged();
    return TRUE;
}

// Index 0 stands for no list. The caption changes only when a list is found. Without a window the
// filling is left to OnInitDialog.
void CEventListPage::SetEventList(int listIndex) {
    CVelmainApp* app = GetVelmainApp();
    m_ListPointer.Set(app ? &app->m_EventLists : nullptr, WORD(listIndex));
    m_nListIndex = listIndex;
    CEventList* list = listIndex ? m_ListPointer.Get() : nullptr;
    if (list) m_strCaption = list->Description();
    if (m_hWnd) EventListChanged();
}

// Rebuilds all rows by following nextInList from the first event until slot 0 ends the chain. Rows
// hold slot numbers, so this has to run again after events are added, removed or reordered.
void CEventListPage::EventListChanged() {
    CEventList* list = m_nListIndex ? m_ListPointer.Get() : nullptr;
    if (!list || !m_ListCtrl.m_hWnd) return;
    m_ListCtrl.DeleteAllItems();
    int row = 0;
    for (WORD slot = list->GetFirstEventIndex(); slot; slot = list->EventAt(slot)->nextInList, ++row) {
        LVITEM item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = row;
        item.pszText = const_cast<LPSTR>(LPCSTR(list->EventAt(slot)->text));
        item.lParam = slot;
        if (m_ListCtrl.InsertItem(&item) < 0) break;
        // The first column got its text with the insert. For the others the control stores no text
        // and asks for it with LVN_GETDISPINFO, which OnNotify answers.
        for (int c = 1; c < kColumns; ++c)
            m_ListCtrl.SetItemText(row, c, LPSTR_TEXTCALLBACK);
    }
}

BOOL CEventListPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm || nm->idFrom != kListId) return CPropertyPage::OnNotify(wParam, lParam, pResult);
    // The cast fits only the two notifications handled below; for other codes the structure may be
    // a different one, so info must not be read there.
    auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
    char text[300];
    switch (nm->code) {
    case LVN_GETDISPINFO:
        if (info->item.pszText && info->item.cchTextMax > 0)
            std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "item %d:%d", info->item.iItem,
                          info->item.iSubItem);
        break;
    case LVN_ENDLABELEDIT:
        // The text is null when the edit was cancelled.
        if (info->item.pszText) {
            std::snprintf(text, sizeof text, "changed item %s %d:%d", info->item.pszText, info->item.iItem,
                          info->item.iSubItem);
            m_ListCtrl.SetItemText(info->item.iItem, info->item.iSubItem, text);
        }
        break;
    default:
        break;
    }
    // The edited text itself is refused: the cell keeps the text set above.
    *pResult = 0;
    return TRUE;
}

LRESULT CEventListPage::OnMeasureListItem(WPARAM, LPARAM lParam) {
    auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (mi && mi->CtlID == kListId) {
        // Worked out once, at the first request: an icon height of 32 gives (32 + 4) / 2 = 18
        // pixels.
        static const UINT height = UINT(GetSystemMetrics(SM_CYICON) + 4) / 2, width = 200;
        mi->itemHeight = height;
        mi->itemWidth = width;
    }
    return TRUE;
}

LRESULT CEventListPage::OnDrawListItem(WPARAM, LPARAM lParam) {
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!di || di->CtlID != kListId) return FALSE;
    HDC hdc = di->hDC;
    // An item number of -1 means there is no row to draw, only the focus.
    if (int(di->itemID) < 0) {
        DrawFocusRect(hdc, &di->rcItem);
        return TRUE;
    }
    const bool selected = di->itemState & ODS_SELECTED;
    int x = di->rcItem.left;
    for (int c = 0; c < kColumns; ++c) {
        // Asked for at every draw, so the cells follow a column the user has dragged wider.
        const int width = m_ListCtrl.GetColumnWidth(c);
        const bool high = c == 0 && selected;
        SetTextColor(hdc, GetSysColor(high ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        SetBkColor(hdc, GetSysColor(high ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        CRect cell(x, di->rcItem.top, x + width, di->rcItem.bottom);
        if (c == 0) {
            // The first cell starts a small icon's width plus 2 pixels in: 18 pixels for a
            // 16-pixel icon. Only this part is filled and framed as selected.
            CRect label(x + GetSystemMetrics(SM_CXSMICON) + 2, cell.top, cell.right, cell.bottom);
            // Takes the background colour set just above. A brush is made for every row drawn, so
            // it must be deleted here or GDI objects run out.
            HBRUSH brush = CreateSolidBrush(GetBkColor(hdc));
            FillRect(hdc, &label, brush);
            DeleteObject(brush);
            if (selected) DrawFocusRect(hdc, &label);
            cell = label;
        }
        DrawColumn(kFirstColumn + c, int(di->itemData), hdc, &cell);
        x += width;
    }
    return TRUE;
}

// columnId is the heading's string id, from which the column number is worked out; ids outside the
// table draw nothing. eventIndex is the slot stored in the row and must still belong to an event
// of the list.
void CEventListPage::DrawColumn(int columnId, int eventIndex, HDC hdc, RECT* rect) {
    const int c = columnId - kFirstColumn;
    if (c < 0 || c >= kColumns) return;
    CEventList* list = m_nListIndex ? m_ListPointer.Get() : nullptr;
    std::string text = kPlaceholders[c];
    if (c == 0) text = list ? std::string(LPCSTR(list->EventAt(WORD(eventIndex))->text)) : std::string();
    // Without this the text would paint its own background box over the cell.
    SetBkMode(hdc, TRANSPARENT);
    // DT_NOPREFIX keeps an "&" in an event's text visible instead of underlining the next letter.
    DrawText(hdc, text.c_str(), int(text.size()), rect,
             DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER | (c == 2 ? DT_CENTER : 0));
}
