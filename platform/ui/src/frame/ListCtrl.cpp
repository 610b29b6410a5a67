/*
 * Keeps, scrolls, paints and edits a report-style list, registered under the WC_LISTVIEW class
 * name if no class of that name exists yet. Each window's rows, columns and scroll offsets live in
 * a ListState found by its HWND; ListProc creates it on the first message and erases it on
 * WM_NCDESTROY. Geometry helpers turn the two scroll offsets into rectangles, and painting, hit
 * testing and label editing all build on them. The parent hears of changes through synchronous
 * WM_NOTIFY messages and may supply texts, draw rows or refuse edits and widths. CListCtrl's
 * methods wrap window messages, while CListView is itself the list window and lends its handle to
 * a CListCtrl.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CListCtrl.h"
#include "ui/CListView.h"

namespace {

// One row. The two vectors grow independently, so a sub-item beyond the end of either is legal: it
// reads as empty text, or as text that is stored rather than asked for. The data value belongs to
// the parent and goes back to it in notifications and sort comparisons.
struct Item {
    std::vector<std::string> texts; // sub-item texts
    std::vector<char> callbacks;    // a sub-item whose text the parent gives each time it is needed
    UINT state = 0;
    LPARAM data = 0;
    // A negative index becomes a huge size_t, fails the bound check and answers false.
    bool Callback(int sub) const { return size_t(sub) < callbacks.size() && callbacks[size_t(sub)]; }
    // Grows the flags on demand, with the gaps left false: SetCallback(2, true) on a new row
    // leaves 0 and 1 as plain text.
    void SetCallback(int sub, bool on) {
        if (size_t(sub) >= callbacks.size()) callbacks.resize(size_t(sub) + 1);
        callbacks[size_t(sub)] = on;
    }
};

// The defaults hold for whatever LVM_INSERTCOLUMN's mask leaves out, so a column inserted without
// LVCF_WIDTH is 100 pixels wide.
struct Column {
    std::string text;
    int fmt = LVCFMT_LEFT;
    int cx = 100;
};

// All that one window remembers. A reference to it dies when the window is destroyed, and a parent
// can do that inside a notification, which is why EndTrack looks the state up again after each
// one.
struct ListState {
    std::vector<Column> columns;
    std::vector<Item> items;
    int top = 0; // first row shown
    // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE. The handles are only kept, never
    // destroyed here.
    HIMAGELIST images[3] = {};
    int rowHeight = 0; // 0 until measured
    int editItem = -1;
    HWND edit = nullptr;
    // The edit control's own procedure, to which LabelEditProc passes what it does not handle. It
    // outlives the edit field above, since the control still gets messages while it is being
    // destroyed.
    WNDPROC editProc = nullptr;
    int pendingEdit = -1; // the row whose label edit starts when the button comes up
    // Made with WS_VSCROLL: the bar comes and goes with the rows, which also clears and sets the style.
    bool styleSeen = false;
    // Read from the style once, on the first message, as the style bit later follows the bar's
    // visibility.
    bool verticalBar = false;
    int left = 0;             // pixels of the columns scrolled off to the left
    bool settingBars = false; // the bars are being set: their WM_SIZE changes nothing more
    // A heading divider being dragged: the column, and where the drag and its width began.
    int tracking = -1, dragStart = 0, startWidth = 0;
};

// A local static is built on first use, whatever the order of static initialisation. Map nodes do
// not move, so a ListState reference stays good while other lists are created or destroyed.
std::map<HWND, ListState>& Lists() {
    static std::map<HWND, ListState> m;
    return m;
}

// kRowH is the height of plain rows and also the one offered to the parent of an owner-drawn list.
constexpr int kHeaderH = CListCtrl::kHeaderHeight, kRowH = 16;

// The mouse takes a divider this close to a column's right edge.
constexpr int kGrip = 3, kLineStep = 8;

// The style is read afresh each time, so hiding the heading moves the rows at the next paint or
// hit test.
int HeaderOf(HWND h) {
    return (::GetWindowLong(h, GWL_STYLE) & LVS_NOCOLUMNHEADER) ? 0 : kHeaderH;
}

// Owner-drawn rows are as tall as the parent says, asked once.
int RowHeight(HWND h, ListState& s) {
    // The result is never zero, so callers may divide by it: the default is stored first and only
    // a positive answer replaces it.
    if (s.rowHeight) return s.rowHeight;
    // Stored before the parent is asked, so a parent that sends a list message while handling
    // WM_MEASUREITEM gets this height instead of a second question.
    s.rowHeight = kRowH;
    if (::GetWindowLong(h, GWL_STYLE) & LVS_OWNERDRAWFIXED) {
        // The height goes out already filled in, so a parent that ignores the message leaves the
        // default.
        MEASUREITEMSTRUCT mi{ODT_LISTVIEW, UINT(::GetDlgCtrlID(h)), 0, 0, UINT(kRowH), 0};
        ::SendMessage(::GetParent(h), WM_MEASUREITEM, WPARAM(::GetDlgCtrlID(h)),
                      reinterpret_cast<LPARAM>(&mi));
        if (mi.itemHeight > 0) s.rowHeight = int(mi.itemHeight);
    }
    return s.rowHeight;
}

// A missing list, or one whose size cannot be read, counts as zero wide and takes no room in the
// row.
int ImageWidth(HIMAGELIST list) {
    int cx = 0, cy = 0;
    return list && ImageList_GetIconSize(list, &cx, &cy) ? cx : 0;
}

// Column 0 of a row: the state image, the small icon, then the label.
CRect RowRect(HWND h, ListState& s, int item) {
    CRect rc;
    ::GetClientRect(h, &rc);
    // Rows above the first shown get positions above the heading. Without a heading, at 16 pixels
    // a row and top at 5, row 7 spans y 32 to 48.
    const int y = HeaderOf(h) + (item - s.top) * RowHeight(h, s);
    return CRect(0, y, rc.right, y + RowHeight(h, s));
}

// In client coordinates, so it can be negative: a 100-pixel column scrolled by 30 ends at 70,
// scrolled by 120 at -20.
int Column0Right(const ListState& s) {
    return (s.columns.empty() ? 0 : s.columns[0].cx) - s.left;
}

int ColumnsWidth(const ListState& s) {
    int width = 0;
    for (const Column& c : s.columns)
        width += c.cx;
    return width;
}

// Where a scroll-bar message moves the position of one bar: lines, pages, the thumb, either end. FALSE for
// codes that do not move it.
BOOL ScrollTarget(HWND h, int bar, WPARAM w, int line, int page, int end, int& pos) {
    // The new position is not clamped here. Line and page steps may overshoot either end, and the
    // callers' scroll functions bring it back into range.
    switch (LOWORD(w)) {
    case SB_LINEUP:
        pos -= line;
        return TRUE;
    case SB_LINEDOWN:
        pos += line;
        return TRUE;
    case SB_PAGEUP:
        pos -= page;
        return TRUE;
    case SB_PAGEDOWN:
        pos += page;
        return TRUE;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        // The message's 16 bits cannot hold a long list's row; the bar's own track position can.
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_TRACKPOS;
        // In 16 bits row 70000 would arrive as 4464, so HIWORD serves only when the bar cannot be
        // read.
        pos = ::GetScrollInfo(h, bar, &si) ? si.nTrackPos : int(HIWORD(w));
        return TRUE;
    }
    case SB_TOP:
        pos = 0;
        return TRUE;
    // The end passed in is the whole row count or column width, past the last reachable position;
    // clamping turns it into the last full page.
    case SB_BOTTOM:
        pos = end;
        return TRUE;
    default:
        return FALSE;
    }
}

// The divider right of a column under a point of the heading band, in client coordinates, or -1.
int DividerAt(const ListState& s, int x) {
    // Adds up the right edges from the scrolled origin; where two dividers are both in reach, the
    // left one wins. With widths 100 and 50 and no scrolling, x 98 gives column 0 and x 153 gives
    // column 1.
    int right = -s.left;
    for (int c = 0; c < int(s.columns.size()); ++c) {
        right += s.columns[size_t(c)].cx;
        if (std::abs(x - right) <= kGrip) return c;
    }
    return -1;
}

// Gives the icon, the label or, for other codes, the whole row across its columns, all shifted by
// the horizontal scroll.
CRect PartRect(HWND h, ListState& s, int item, int code) {
    CRect r = RowRect(h, s, item);
    // The scroll offset is already in the first value, so the icon and label edges built on it
    // move too. With 16-pixel state and small images, a 100-pixel column and a scroll of 10, the
    // icon spans 6 to 22 and the label 22 to 90.
    const int state = ImageWidth(s.images[LVSIL_STATE]) - s.left, icon = ImageWidth(s.images[LVSIL_SMALL]);
    if (code == LVIR_ICON) return CRect(state, r.top, state + icon, r.bottom);
    // The right edge is held at the label's start or beyond, so a column narrower than its images
    // gives an empty label, not an inverted rectangle.
    if (code == LVIR_LABEL)
        return CRect(state + icon, r.top, std::max(state + icon, Column0Right(s)), r.bottom);
    // At least one pixel wide, so a list without columns still has a non-empty row rectangle.
    r.left = -s.left;
    r.right = r.left + std::max(ColumnsWidth(s), 1);
    return r;
}

// Gives the row under a client point, or -1 with LVHT_NOWHERE for the heading, a point left of the
// window or the space below the last row.
int HitTestAt(HWND h, ListState& s, POINT pt, UINT* flags) {
    *flags = LVHT_NOWHERE;
    const int y = pt.y - HeaderOf(h);
    if (y < 0 || pt.x < 0) return -1;
    // With top at 3 and 16-pixel rows, a point 40 pixels below the heading is in row 3 + 2 = 5.
    const int item = s.top + y / RowHeight(h, s);
    if (item >= int(s.items.size())) return -1;
    const int state = ImageWidth(s.images[LVSIL_STATE]), icon = ImageWidth(s.images[LVSIL_SMALL]);
    // Back to unscrolled coordinates, where the images start at 0. Whatever lies right of them
    // counts as label, even in later columns, so the click code checks column 0's edge itself.
    const int x = pt.x + s.left;
    *flags = x < state ? LVHT_ONITEMSTATEICON : x < state + icon ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
    return item;
}

// Counts whole rows only: 100 pixels at 16 a row give 6. A window too small for one row still
// counts as one, so paging keeps moving.
int RowsPerPage(HWND h, ListState& s) {
    CRect rc;
    ::GetClientRect(h, &rc);
    return std::max(1, (rc.Height() - HeaderOf(h)) / RowHeight(h, s));
}

// The first row shown stays where a whole page still fits; a list with a bar shows where it is.
void ScrollTo(HWND h, ListState& s, int top) {
    const int count = int(s.items.size()), page = RowsPerPage(h, s);
    // With 50 rows and 10 to a page the last top is 40; a list shorter than a page stays at 0.
    s.top = std::clamp(top, 0, std::max(0, count - page));
    // Showing or hiding the bar changes the client width and so brings a WM_SIZE. Outside SetBars
    // that message runs SetBars, which fits the horizontal bar to the new width.
    if (s.verticalBar) {
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_ALL;
        si.nMin = 0;
        // The range includes its end, and with the page size the bar stops at the same last top as
        // the clamp above: 49 - 10 + 1 = 40.
        si.nMax = std::max(0, count - 1);
        si.nPage = UINT(page);
        si.nPos = s.top;
        ::SetScrollInfo(h, SB_VERT, &si, TRUE);
    }
    ::InvalidateRect(h, nullptr, TRUE);
}

// Columns wider than the client area get a horizontal bar, as the vertical one comes with the rows; each
// bar that comes or goes changes the other's room, so both are set until the client area stays.
void SetBars(HWND h, ListState& s) {
    // Setting a bar can send WM_SIZE back into this function; the flag ends that nested call at
    // once, and the loop below measures the new size itself.
    if (s.settingBars) return;
    s.settingBars = true;
    // Normally ends as soon as a round leaves the client area unchanged. The limit stops two bars
    // that keep toggling each other from looping for ever.
    for (int round = 0; round < 3; ++round) {
        CRect before;
        ::GetClientRect(h, &before);
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        // Columns 300 wide in a 200-pixel client area give a range of 0 to 299 with a page of 200,
        // so the furthest scroll is 100.
        si.nMax = std::max(0, ColumnsWidth(s) - 1);
        si.nPage = UINT(std::max(0, before.Width()));
        si.nPos = s.left;
        // The call returns the position as the bar clamped it, which pulls the view back when
        // columns get narrower or the window wider.
        s.left = ::SetScrollInfo(h, SB_HORZ, &si, TRUE);
        // Keeps the same first row where it can, and clamps it again because the horizontal bar
        // may have changed the height.
        ScrollTo(h, s, s.top);
        CRect after;
        ::GetClientRect(h, &after);
        if (after == before) break;
    }
    s.left = ::GetScrollPos(h, SB_HORZ);
    s.settingBars = false;
    ::InvalidateRect(h, nullptr, TRUE);
}

// The bar does the clamping: the position is written and then read back, so a target beyond the
// end lands on the last reachable one.
void ScrollLeftTo(HWND h, ListState& s, int left) {
    ::SetScrollPos(h, SB_HORZ, left, TRUE);
    s.left = ::GetScrollPos(h, SB_HORZ);
    ::InvalidateRect(h, nullptr, TRUE);
}

// The heading is painted by the list and is no window of its own, so the notification carries the
// list's handle and id. A non-zero answer to HDN_BEGINTRACK or HDN_ITEMCHANGING is taken as a
// refusal.
LRESULT NotifyHeader(HWND h, UINT code, int column, int width) {
    HDITEM it{};
    it.mask = HDI_WIDTH;
    it.cxy = width;
    NMHEADER nm{};
    nm.hdr = NMHDR{h, UINT_PTR(::GetDlgCtrlID(h)), code};
    nm.iItem = column;
    nm.pitem = &it;
    return ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(::GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&nm));
}

// Sent, not posted: the parent's handler runs before this returns and may send messages back to
// the list, so rows must be in a consistent state at each call.
LRESULT Notify(HWND h, UINT code, int item, UINT newState, UINT oldState, UINT changed, LPARAM data) {
    NMLISTVIEW nm{};
    nm.hdr = NMHDR{h, UINT_PTR(::GetDlgCtrlID(h)), code};
    nm.iItem = item;
    nm.uNewState = newState;
    nm.uOldState = oldState;
    nm.uChanged = changed;
    nm.lParam = data;
    return ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(::GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&nm));
}

std::string TextOf(HWND h, ListState& s, int item, int sub) {
    Item& it = s.items[size_t(item)];
    // A sub-item that was never given a text reads as empty.
    if (!it.Callback(sub)) return size_t(sub) < it.texts.size() ? it.texts[size_t(sub)] : std::string();
    // Callback text is asked for each time it is needed.
    char buf[260] = {};
    // The parent may write into the buffer, at most 259 characters and a terminator, or point
    // pszText at a string of its own. Either way the text is copied before returning, and no
    // answer leaves it empty.
    NMLVDISPINFO di{};
    di.hdr = NMHDR{h, UINT_PTR(::GetDlgCtrlID(h)), LVN_GETDISPINFO};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = item;
    di.item.iSubItem = sub;
    di.item.pszText = buf;
    di.item.cchTextMax = int(sizeof buf);
    di.item.lParam = it.data;
    ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(::GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&di));
    // LPSTR_TEXTCALLBACK is a marker, not an address, so it must not be read as a string.
    return di.item.pszText && di.item.pszText != LPSTR_TEXTCALLBACK ? std::string(di.item.pszText)
                                                                    : std::string();
}

// Changes only the bits in the mask, on one row or, for item -1, on every row. The parent gets
// LVN_ITEMCHANGED for each row whose state really differs.
BOOL SetState(HWND h, ListState& s, int item, UINT state, UINT mask) {
    auto one = [&](int i) {
        Item& it = s.items[size_t(i)];
        // Bits outside the mask survive: a focused row (1) set to selected (2) with mask 2 ends as
        // 3, still focused.
        UINT next = (it.state & ~mask) | (state & mask);
        if (next == it.state) return;
        UINT old = it.state;
        // Stored before the notification, so a parent that reads the state back from its handler
        // sees the new one.
        it.state = next;
        Notify(h, LVN_ITEMCHANGED, i, next, old, LVIF_STATE, it.data);
    };
    if (item == -1) {
        for (int i = 0; i < int(s.items.size()); ++i)
            one(i);
    } else {
        if (item < 0 || item >= int(s.items.size())) return FALSE;
        // One selection in a single-selection list: the old item goes first.
        if ((mask & state & LVIS_SELECTED) && (::GetWindowLong(h, GWL_STYLE) & LVS_SINGLESEL))
            for (int i = 0; i < int(s.items.size()); ++i)
                if (i != item && (s.items[size_t(i)].state & LVIS_SELECTED)) {
                    UINT old = s.items[size_t(i)].state;
                    s.items[size_t(i)].state &= ~LVIS_SELECTED;
                    Notify(h, LVN_ITEMCHANGED, i, s.items[size_t(i)].state, old, LVIF_STATE,
                           s.items[size_t(i)].data);
                }
        one(item);
    }
    ::InvalidateRect(h, nullptr, TRUE);
    return TRUE;
}

// Cuts the text to fit and always terminates it: "abcdef" with room for 5 gives "abcd". With no
// buffer or no room nothing is written.
void CopyOut(const std::string& text, LPSTR buf, int max) {
    if (!buf || max <= 0) return;
    size_t n = std::min(text.size(), size_t(max - 1));
    std::copy_n(text.data(), n, buf);
    buf[n] = '\0';
}

void Paint(HWND h, ListState& s) {
    PAINTSTRUCT ps{};
    HDC hdc = ::BeginPaint(h, &ps);
    CDC dc;
    dc.Attach(hdc);
    CRect rc;
    ::GetClientRect(h, &rc);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
    // The old font goes back in before EndPaint, as a DC should be returned with the objects it
    // came with.
    HGDIOBJ oldFont = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    bool header = !(::GetWindowLong(h, GWL_STYLE) & LVS_NOCOLUMNHEADER);
    int y = 0;
    if (header) {
        // The heading follows the horizontal scroll only; the vertical one moves just the rows
        // below it.
        int x = -s.left;
        for (const Column& c : s.columns) {
            CRect cell(x, 0, x + c.cx, kHeaderH);
            dc.FillSolidRect(&cell, ::GetSysColor(COLOR_BTNFACE));
            dc.Draw3dRect(&cell, RGB(255, 255, 255), RGB(128, 128, 128));
            dc.SetTextColor(RGB(0, 0, 0));
            dc.TextOut(x + 4, 2, c.text.c_str(), int(c.text.size()));
            x += c.cx;
        }
        y = kHeaderH;
    }
    const int rowH = RowHeight(h, s);
    const bool ownerDraw = ::GetWindowLong(h, GWL_STYLE) & LVS_OWNERDRAWFIXED;
    const int stateW = ImageWidth(s.images[LVSIL_STATE]);
    // Starts at the first row shown and stops below the client area, so a partly visible last row
    // is still drawn and a long list costs no more than a page.
    for (int i = s.top; i < int(s.items.size()) && y < rc.bottom; ++i, y += rowH) {
        const Item& item = s.items[size_t(i)];
        bool sel = item.state & LVIS_SELECTED;
        // The parent draws the whole row, selection included, so no text is fetched. The rectangle
        // is the scrolled one and may begin left of the window.
        if (ownerDraw) {
            DRAWITEMSTRUCT di{ODT_LISTVIEW,
                              UINT(::GetDlgCtrlID(h)),
                              UINT(i),
                              ODA_DRAWENTIRE,
                              UINT((sel ? ODS_SELECTED : 0) | ((item.state & LVIS_FOCUSED) ? ODS_FOCUS : 0)),
                              h,
                              hdc,
                              PartRect(h, s, i, LVIR_BOUNDS),
                              ULONG_PTR(item.data)};
            ::SendMessage(::GetParent(h), WM_DRAWITEM, WPARAM(::GetDlgCtrlID(h)),
                          reinterpret_cast<LPARAM>(&di));
            continue;
        }
        int x = -s.left;
        if (sel) dc.FillSolidRect(0, y, rc.right, rowH, ::GetSysColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(sel ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : ::GetSysColor(COLOR_WINDOWTEXT));
        // The state image sits in bits 12 to 15 and counts from one, zero meaning none: 0x2000
        // gives 2 and draws image 1 of the list.
        if (const UINT image = (item.state & LVIS_STATEIMAGEMASK) >> 12; image && stateW)
            ImageList_Draw(s.images[LVSIL_STATE], int(image) - 1, hdc, -s.left, y, ILD_TRANSPARENT);
        // A list without columns still shows sub-item 0, across the full client width.
        for (int c = 0; c < std::max<int>(1, int(s.columns.size())); ++c) {
            std::string text = TextOf(h, s, i, c);
            int cx = c < int(s.columns.size()) ? s.columns[size_t(c)].cx : rc.right;
            const int indent = c == 0 ? stateW : 0;
            CRect cell(x + 2 + indent, y, x + cx - 2, y + rowH);
            dc.DrawText(text.c_str(), int(text.size()), &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            x += cx;
        }
    }
    ::SelectObject(hdc, oldFont);
    // The wrapper must let go of the DC first, because EndPaint is what releases it.
    dc.Detach();
    ::EndPaint(h, &ps);
}

// Posted by the label editor to its list; wParam is non-zero when the text is to be kept.
constexpr UINT kEndEditMessage = 0x0400 + 0x7F0;

LRESULT CALLBACK LabelEditProc(HWND e, UINT msg, WPARAM w, LPARAM l) {
    HWND list = ::GetParent(e);
    // Searched with find, since indexing would create a state for a window that has none.
    auto found = Lists().find(list);
    WNDPROC base = found != Lists().end() ? found->second.editProc : nullptr;
    // Return keeps the text and Escape drops it. The message is posted because ending the edit
    // destroys this very window, which must not happen while its procedure is still running.
    if (msg == WM_KEYDOWN && (w == VK_RETURN || w == VK_ESCAPE)) {
        ::PostMessage(list, kEndEditMessage, w == VK_RETURN, 0);
        return 0;
    }
    // The key press also yields a character message, at which a single-line edit would beep.
    if (msg == WM_CHAR && (w == '\r' || w == 27)) return 0;
    return base ? ::CallWindowProc(base, e, msg, w, l) : ::DefWindowProc(e, msg, w, l);
}

// Closes the label editor and tells the parent the outcome. The stored row text is not touched
// here.
void EndEdit(HWND h, ListState& s, bool keep) {
    if (!s.edit) return;
    HWND edit = s.edit;
    const int item = s.editItem;
    // Cleared before the window goes: destroying a focused edit sends EN_KILLFOCUS, whose handler
    // calls this function again, and the null handle makes that call do nothing.
    s.edit = nullptr;
    s.editItem = -1;
    char text[1024] = {};
    ::GetWindowText(edit, text, sizeof text);
    ::DestroyWindow(edit);
    // The row may have been deleted during the edit; then the editor just closes and the parent is
    // not told.
    if (item < 0 || item >= int(s.items.size())) return;
    NMLVDISPINFO di{};
    di.hdr = NMHDR{h, UINT_PTR(::GetDlgCtrlID(h)), LVN_ENDLABELEDIT};
    di.item.mask = LVIF_TEXT | LVIF_PARAM;
    di.item.iItem = item;
    // A null text tells the parent that the edit was cancelled.
    di.item.pszText = keep ? text : nullptr;
    di.item.cchTextMax = int(sizeof text);
    di.item.lParam = s.items[size_t(item)].data;
    ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(::GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&di));
    ::InvalidateRect(h, nullptr, TRUE);
}

HWND BeginEdit(HWND h, ListState& s, int item) {
    // There is one editor per list, so an open one is closed first and its text kept, even if the
    // new row is then rejected.
    EndEdit(h, s, true);
    if (item < 0 || item >= int(s.items.size())) return nullptr;
    NMLVDISPINFO di{};
    di.hdr = NMHDR{h, UINT_PTR(::GetDlgCtrlID(h)), LVN_BEGINLABELEDIT};
    di.item.iItem = item;
    di.item.lParam = s.items[size_t(item)].data;
    // A non-zero answer means the parent does not allow this label to be edited.
    if (::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(::GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&di)))
        return nullptr;
    const CRect r = PartRect(h, s, item, LVIR_LABEL);
    const std::string text = TextOf(h, s, item, 0);
    // A child of the list, so its EN_KILLFOCUS arrives in ListProc as WM_COMMAND. It is at least
    // 40 pixels wide, so a narrow column still leaves room to type.
    HWND edit =
        ::CreateWindowEx(0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left,
                         r.top, std::max(r.Width(), 40), r.Height(), h, nullptr, nullptr, nullptr);
    if (!edit) return nullptr;
    ::SendMessage(edit, WM_SETFONT, WPARAM(::GetStockObject(DEFAULT_GUI_FONT)), 0);
    s.editProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtr(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LabelEditProc)));
    // Recorded before the focus moves, so the WM_COMMAND handler recognises this editor in
    // whatever message follows.
    s.edit = edit;
    s.editItem = item;
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    return edit;
}

// The drag of a divider ends: the parent may still refuse the new width, which takes the old one back.
void EndTrack(HWND h, ListState& s) {
    const int c = s.tracking, old = s.startWidth;
    // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at
    // once and its handler ends the drag again while a column is still marked.
    s.tracking = -1;
    if (::GetCapture() == h) ::ReleaseCapture();
    // IsWindow must come first: indexing the map for a destroyed window would create a new entry
    // for it. A column of -1 becomes a huge index and returns here too.
    if (!::IsWindow(h) || size_t(c) >= Lists()[h].columns.size()) return;
    const int width = Lists()[h].columns[size_t(c)].cx;
    NotifyHeader(h, HDN_ENDTRACK, c, width);
    if (!::IsWindow(h)) return;
    const bool refused = NotifyHeader(h, HDN_ITEMCHANGING, c, width) != 0;
    if (!::IsWindow(h)) return;
    // Looked up again, as the parent may have removed columns or changed the state while it was
    // being told.
    ListState& st = Lists()[h];
    if (size_t(c) >= st.columns.size()) return;
    st.columns[size_t(c)].cx = refused ? old : width;
    SetBars(h, st);
    if (!refused) NotifyHeader(h, HDN_ITEMCHANGED, c, width);
}

LRESULT CALLBACK ListProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
    // Indexing creates the state on the window's first message, whichever that is.
    ListState& s = Lists()[h];
    if (!s.styleSeen) {
        s.styleSeen = true;
        s.verticalBar = (::GetWindowLong(h, GWL_STYLE) & WS_VSCROLL) != 0;
    }
    switch (msg) {
    case WM_NCDESTROY:
        // From here on the state reference is dead, so nothing may touch it before returning.
        Lists().erase(h);
        return ::DefWindowProc(h, msg, w, l);
    case WM_PAINT:
        Paint(h, s);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        EndEdit(h, s, true);
        ::SetFocus(h);
        int y = GET_Y_LPARAM(l) - HeaderOf(h);
        if (y < 0) {
            // A divider is dragged: the parent may refuse it at the start.
            if (const int c = DividerAt(s, GET_X_LPARAM(l)); c >= 0 && msg == WM_LBUTTONDOWN) {
                // The handler may refuse the drag, destroy the window or delete columns, so all
                // three are checked before the capture is taken.
                if (NotifyHeader(h, HDN_BEGINTRACK, c, s.columns[size_t(c)].cx) || !::IsWindow(h)) return 0;
                ListState& st = Lists()[h];
                if (size_t(c) >= st.columns.size()) return 0;
                st.tracking = c;
                st.dragStart = GET_X_LPARAM(l);
                st.startWidth = st.columns[size_t(c)].cx;
                ::SetCapture(h);
                return 0;
            }
            // Matches in unscrolled coordinates: with widths 100 and 50 and a scroll of 30, a
            // click at 80 is at 110 and so in column 1.
            int x = GET_X_LPARAM(l) + s.left, left = 0;
            for (int c = 0; c < int(s.columns.size()); left += s.columns[size_t(c)].cx, ++c)
                if (x >= left && x < left + s.columns[size_t(c)].cx) {
                    NMLISTVIEW nm{};
                    nm.hdr = NMHDR{h, UINT_PTR(::GetDlgCtrlID(h)), LVN_COLUMNCLICK};
                    nm.iItem = -1;
                    nm.iSubItem = c;
                    ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(::GetDlgCtrlID(h)),
                                  reinterpret_cast<LPARAM>(&nm));
                }
            return 0;
        }
        UINT flags = 0;
        const POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        // Whether this click may start an edit is decided before the states change below, since
        // those changes give the clicked row the focus in any case. A click on no row gives -1 and
        // clears the selection.
        int item = HitTestAt(h, s, pt, &flags);
        // A second click on the label of the focused row edits it.
        const bool editNow = msg == WM_LBUTTONDOWN && item >= 0 && (flags & LVHT_ONITEMLABEL) &&
                             pt.x < Column0Right(s) && (::GetWindowLong(h, GWL_STYLE) & LVS_EDITLABELS) &&
                             (s.items[size_t(item)].state & LVIS_FOCUSED);
        // A click deselects the old items first, then selects and focuses the new one.
        for (int i = 0; i < int(s.items.size()); ++i)
            if (i != item && (s.items[size_t(i)].state & (LVIS_SELECTED | LVIS_FOCUSED)))
                SetState(h, s, i, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (item >= 0) SetState(h, s, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        NMHDR nm{h, UINT_PTR(::GetDlgCtrlID(h)), msg == WM_LBUTTONDOWN ? NM_CLICK : NM_DBLCLK};
        ::SendMessage(::GetParent(h), WM_NOTIFY, WPARAM(::GetDlgCtrlID(h)), reinterpret_cast<LPARAM>(&nm));
        // Only remembered here; WM_LBUTTONUP starts the edit. A double-click stores -1, so its
        // button-up starts none.
        s.pendingEdit = editNow ? item : -1;
        return 0;
    }
    case WM_MOUSEMOVE:
        // The dragged column follows the mouse.
        if (s.tracking >= 0 && ::GetCapture() == h && size_t(s.tracking) < s.columns.size()) {
            // Measured from where the drag began, not from the last move, so nothing drifts: width
            // 100 pressed at x 98 and now at 130 gives 132. It stops at 0.
            const int width = std::max(0, s.startWidth + GET_X_LPARAM(l) - s.dragStart);
            if (width != s.columns[size_t(s.tracking)].cx) {
                s.columns[size_t(s.tracking)].cx = width;
                SetBars(h, s);
                NotifyHeader(h, HDN_TRACK, s.tracking, width);
            }
            return 0;
        }
        return ::DefWindowProc(h, msg, w, l);
    // Another window taking the capture ends the drag just as the button coming up does.
    case WM_CAPTURECHANGED:
        if (s.tracking >= 0) EndTrack(h, s);
        return ::DefWindowProc(h, msg, w, l);
    case WM_LBUTTONUP: {
        if (s.tracking >= 0) {
            EndTrack(h, s);
            return 0;
        }
        // As the system's list does, the edit starts once the second click is over.
        const int item = s.pendingEdit;
        s.pendingEdit = -1;
        UINT flags = 0;
        // The button must come up over the same row it went down on, or no edit starts.
        if (item >= 0 && HitTestAt(h, s, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}, &flags) == item)
            BeginEdit(h, s, item);
        return 0;
    }
    case WM_COMMAND:
        // The label editor lost the focus: what it holds is taken.
        if (s.edit && HWND(l) == s.edit && HIWORD(w) == EN_KILLFOCUS) EndEdit(h, s, true);
        return 0;
    case kEndEditMessage:
        EndEdit(h, s, w != 0);
        return 0;
    case LVM_SETIMAGELIST: {
        // The index is unsigned, so a negative one is rejected here as well.
        if (w > LVSIL_STATE) return 0;
        HIMAGELIST old = s.images[w];
        // The previous list goes back to the caller, which decides what becomes of it.
        s.images[w] = reinterpret_cast<HIMAGELIST>(l);
        ::InvalidateRect(h, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
        return w <= LVSIL_STATE ? reinterpret_cast<LRESULT>(s.images[w]) : 0;
    case LVM_GETITEMRECT: {
        // The caller passes the LVIR_ code of the wanted part in the left field, which the result
        // then overwrites.
        auto* r = reinterpret_cast<RECT*>(l);
        if (!r || w >= s.items.size()) return FALSE;
        *r = PartRect(h, s, int(w), r->left);
        return TRUE;
    }
    case LVM_HITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(l);
        if (!info) return -1;
        info->iItem = HitTestAt(h, s, info->pt, &info->flags);
        info->iSubItem = 0;
        return info->iItem;
    }
    // An index out of range, such as -1, closes an open editor with its text kept and returns
    // null.
    case LVM_EDITLABEL:
        return reinterpret_cast<LRESULT>(BeginEdit(h, s, int(intptr_t(w))));
    case LVM_GETEDITCONTROL:
        return reinterpret_cast<LRESULT>(s.edit);
    case LVM_SETITEMCOUNT:
        // A row's data is its own number here, and its first text comes from the parent. Rows that
        // existed before keep what they had.
        if (::GetWindowLong(h, GWL_STYLE) & LVS_OWNERDATA) {
            // Rows are only numbers: what they show is asked for as they are drawn.
            const size_t count = size_t(w), old = s.items.size();
            s.items.resize(count);
            for (size_t i = old; i < count; ++i) {
                s.items[i].data = LPARAM(i);
                s.items[i].SetCallback(0, true);
            }
            // The count may have shrunk, so the first row shown is clamped again.
            ScrollTo(h, s, s.top);
            return TRUE;
        }
        // Without LVS_OWNERDATA the count is only a hint for memory; no rows appear.
        s.items.reserve(size_t(w));
        return TRUE;
    case WM_VSCROLL: {
        int top = s.top;
        if (!ScrollTarget(h, SB_VERT, w, 1, RowsPerPage(h, s), int(s.items.size()), top)) return 0;
        ScrollTo(h, s, top);
        return 0;
    }
    case WM_SIZE:
        SetBars(h, s);
        return ::DefWindowProc(h, msg, w, l);
    case WM_HSCROLL: {
        CRect rc;
        ::GetClientRect(h, &rc);
        int left = s.left;
        if (!ScrollTarget(h, SB_HORZ, w, kLineStep, rc.Width(), ColumnsWidth(s), left)) return 0;
        ScrollLeftTo(h, s, left);
        return 0;
    }
    case LVM_GETCOUNTPERPAGE:
        return RowsPerPage(h, s);
    // Each row drops the text at that index, so the later sub-items move left with their columns.
    // Rows with fewer texts have nothing to drop.
    case LVM_DELETECOLUMN:
        if (w >= s.columns.size()) return FALSE;
        s.columns.erase(s.columns.begin() + long(w));
        for (Item& it : s.items)
            if (w < it.texts.size()) {
                it.texts.erase(it.texts.begin() + long(w));
                if (w < it.callbacks.size()) it.callbacks.erase(it.callbacks.begin() + long(w));
            }
        SetBars(h, s);
        return TRUE;
    // Only fields named in the mask change; a null heading text clears the heading.
    case LVM_SETCOLUMN: {
        auto* col = reinterpret_cast<const LVCOLUMN*>(l);
        if (!col || w >= s.columns.size()) return FALSE;
        if (col->mask & LVCF_TEXT) s.columns[w].text = col->pszText ? col->pszText : "";
        if (col->mask & LVCF_WIDTH) s.columns[w].cx = col->cx;
        if (col->mask & LVCF_FMT) s.columns[w].fmt = col->fmt;
        SetBars(h, s);
        return TRUE;
    }
    case LVM_GETCOLUMN: {
        auto* col = reinterpret_cast<LVCOLUMN*>(l);
        if (!col || w >= s.columns.size()) return FALSE;
        if (col->mask & LVCF_TEXT) CopyOut(s.columns[w].text, col->pszText, col->cchTextMax);
        if (col->mask & LVCF_WIDTH) col->cx = s.columns[w].cx;
        if (col->mask & LVCF_FMT) col->fmt = s.columns[w].fmt;
        return TRUE;
    }
    case LVM_REDRAWITEMS:
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_GETTOPINDEX:
        return s.top;
    case LVM_GETITEMCOUNT:
        return LRESULT(s.items.size());
    case LVM_INSERTCOLUMN: {
        auto* col = reinterpret_cast<const LVCOLUMN*>(l);
        if (!col) return -1;
        Column c;
        if ((col->mask & LVCF_TEXT) && col->pszText) c.text = col->pszText;
        if (col->mask & LVCF_FMT) c.fmt = col->fmt;
        if (col->mask & LVCF_WIDTH) c.cx = col->cx;
        // An index past the end appends, and so does -1, which is huge once unsigned.
        size_t at = std::min(size_t(w), s.columns.size());
        s.columns.insert(s.columns.begin() + long(at), c);
        SetBars(h, s);
        return LRESULT(at);
    }
    case LVM_SETCOLUMNWIDTH:
        if (w >= s.columns.size()) return FALSE;
        s.columns[w].cx = int(LOWORD(l));
        SetBars(h, s);
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        return w < s.columns.size() ? s.columns[w].cx : 0;
    case LVM_INSERTITEM: {
        auto* it = reinterpret_cast<const LVITEM*>(l);
        // A row is always created through its first sub-item; the others are filled in later with
        // LVM_SETITEM or LVM_SETITEMTEXT.
        if (!it || it->iSubItem != 0) return -1;
        Item n;
        n.texts.resize(1);
        if (it->mask & LVIF_TEXT) {
            // Tested before the text is read, because the marker is no real string address.
            if (it->pszText == LPSTR_TEXTCALLBACK)
                n.SetCallback(0, true);
            else if (it->pszText)
                n.texts[0] = it->pszText;
        }
        if (it->mask & LVIF_PARAM) n.data = it->lParam;
        // A negative index inserts at the front and one past the end appends; the place actually
        // used is returned.
        int at = std::clamp(it->iItem, 0, int(s.items.size()));
        s.items.insert(s.items.begin() + at, n);
        // Sent before the state is set, so the parent hears of the new row before any
        // LVN_ITEMCHANGED about it.
        Notify(h, LVN_INSERTITEM, at, 0, 0, 0, n.data);
        if ((it->mask & LVIF_STATE) && (it->state & it->stateMask))
            SetState(h, s, at, it->state, it->stateMask);
        ::InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case LVM_SETITEM:
    case LVM_SETITEMTEXT: {
        auto* it = reinterpret_cast<const LVITEM*>(l);
        // LVM_SETITEM names the row inside the structure, LVM_SETITEMTEXT in wParam.
        int item = msg == LVM_SETITEM ? (it ? it->iItem : -1) : int(w);
        if (!it || item < 0 || item >= int(s.items.size()) || it->iSubItem < 0) return FALSE;
        Item& target = s.items[size_t(item)];
        if (msg == LVM_SETITEMTEXT || (it->mask & LVIF_TEXT)) {
            if (size_t(it->iSubItem) >= target.texts.size()) target.texts.resize(size_t(it->iSubItem) + 1);
            if (it->pszText == LPSTR_TEXTCALLBACK) {
                target.SetCallback(it->iSubItem, true);
            } else {
                // Without this a row that once asked its parent would go on doing so and never
                // show the text stored here.
                target.SetCallback(it->iSubItem, false);
                target.texts[size_t(it->iSubItem)] = it->pszText ? it->pszText : "";
            }
        }
        if (msg == LVM_SETITEM && (it->mask & LVIF_PARAM)) target.data = it->lParam;
        if (msg == LVM_SETITEM && (it->mask & LVIF_STATE)) SetState(h, s, item, it->state, it->stateMask);
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_GETITEM: {
        auto* it = reinterpret_cast<LVITEM*>(l);
        if (!it || it->iItem < 0 || it->iItem >= int(s.items.size())) return FALSE;
        Item& src = s.items[size_t(it->iItem)];
        // Goes through TextOf, so a callback text is asked of the parent at this moment.
        if (it->mask & LVIF_TEXT) CopyOut(TextOf(h, s, it->iItem, it->iSubItem), it->pszText, it->cchTextMax);
        if (it->mask & LVIF_PARAM) it->lParam = src.data;
        if (it->mask & LVIF_STATE) it->state = src.state & it->stateMask;
        return TRUE;
    }
    case LVM_GETITEMTEXT: {
        auto* it = reinterpret_cast<LVITEM*>(l);
        if (!it || int(w) < 0 || int(w) >= int(s.items.size())) return 0;
        std::string t = TextOf(h, s, int(w), it->iSubItem);
        CopyOut(t, it->pszText, it->cchTextMax);
        // The length copied, without the terminator: 8 characters into room for 5 give 4.
        return LRESULT(std::min<size_t>(t.size(), it->cchTextMax > 0 ? size_t(it->cchTextMax - 1) : 0));
    }
    case LVM_SETITEMSTATE: {
        auto* it = reinterpret_cast<const LVITEM*>(l);
        // The signed cast keeps -1 as -1, which SetState takes as every row.
        return it ? SetState(h, s, int(intptr_t(w)), it->state, it->stateMask) : FALSE;
    }
    case LVM_GETITEMSTATE:
        return w < s.items.size() ? LRESULT(s.items[w].state & UINT(l)) : 0;
    case LVM_GETNEXTITEM: {
        // The search begins after the given row, so -1 starts at the first. With both flags a row
        // must be selected and focused; with neither the next row is the answer.
        int start = int(intptr_t(w));
        UINT flags = UINT(LOWORD(l));
        for (int i = start + 1; i < int(s.items.size()); ++i) {
            UINT st = s.items[size_t(i)].state;
            if ((flags & LVNI_SELECTED) && !(st & LVIS_SELECTED)) continue;
            if ((flags & LVNI_FOCUSED) && !(st & LVIS_FOCUSED)) continue;
            return i;
        }
        return -1;
    }
    case LVM_DELETEITEM: {
        if (w >= s.items.size()) return FALSE;
        // Sent while the row still exists, so the parent can look it up or free what its data
        // refers to.
        Notify(h, LVN_DELETEITEM, int(w), 0, 0, 0, s.items[w].data);
        s.items.erase(s.items.begin() + long(w));
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LVM_DELETEALLITEMS:
        // One notification stands for the whole list; none is sent row by row.
        Notify(h, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0);
        s.items.clear();
        s.top = 0;
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case LVM_SORTITEMS: {
        auto cmp = reinterpret_cast<PFNLVCOMPARE>(l);
        if (!cmp) return FALSE;
        LPARAM sortData = LPARAM(w);
        // The comparison gets the rows' data values, not their indices, and must order them
        // consistently. Equal rows keep their order, and states travel with their rows.
        std::stable_sort(s.items.begin(), s.items.end(),
                         [&](const Item& a, const Item& b) { return cmp(a.data, b.data, sortData) < 0; });
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    // Scrolls no further than needed: with 10 rows shown from 5, row 20 makes the top 11 and
    // becomes the last one shown, while row 3 becomes the first.
    case LVM_ENSUREVISIBLE: {
        const int rows = RowsPerPage(h, s);
        int item = int(w);
        int top = s.top;
        if (item < top)
            top = item;
        else if (item >= top + rows)
            top = item - rows + 1;
        if (s.verticalBar) {
            ScrollTo(h, s, top);
        } else {
            s.top = top;
            ::InvalidateRect(h, nullptr, TRUE);
        }
        return TRUE;
    }
    default:
        return ::DefWindowProc(h, msg, w, l);
    }
}

void EnsureListClass() {
    WNDCLASS wc{};
    // A class already registered under this name is left in place, which also makes repeated calls
    // harmless.
    if (::GetClassInfo(nullptr, WC_LISTVIEW, &wc)) return;
    wc.lpfnWndProc = &ListProc;
    wc.lpszClassName = WC_LISTVIEW;
    ::RegisterClass(&wc);
}

// Registers the class during static initialisation, so it can be found by name before a CListCtrl
// is created.
const bool registered = (EnsureListClass(), true);

} // namespace

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    EnsureListClass();
    return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

// A negative width is left out of the mask, so the list falls back on its default width. The last
// argument is ignored.
int CListCtrl::InsertColumn(int nCol, LPCSTR lpszColumnHeading, int nFormat, int nWidth, int) {
    LVCOLUMN c;
    c.mask = LVCF_TEXT | LVCF_FMT | (nWidth >= 0 ? LVCF_WIDTH : 0);
    c.pszText = const_cast<LPSTR>(lpszColumnHeading);
    c.fmt = nFormat;
    c.cx = nWidth;
    return int(::SendMessage(m_hWnd, LVM_INSERTCOLUMN, WPARAM(nCol), reinterpret_cast<LPARAM>(&c)));
}

int CListCtrl::InsertItem(const LVITEM* pItem) {
    return int(::SendMessage(m_hWnd, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem)));
}

int CListCtrl::InsertItem(int nItem, LPCSTR lpszItem) {
    LVITEM it;
    it.mask = LVIF_TEXT;
    it.iItem = nItem;
    it.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(&it);
}

// No mask is set, as LVM_SETITEMTEXT always means the text.
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCSTR lpszText) {
    LVITEM it;
    it.iSubItem = nSubItem;
    it.pszText = const_cast<LPSTR>(lpszText);
    return BOOL(::SendMessage(m_hWnd, LVM_SETITEMTEXT, WPARAM(nItem), reinterpret_cast<LPARAM>(&it)));
}

// Texts longer than 1023 characters come back cut to that length.
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    char buf[1024] = {};
    LVITEM it;
    it.iSubItem = nSubItem;
    it.pszText = buf;
    it.cchTextMax = int(sizeof buf);
    ::SendMessage(m_hWnd, LVM_GETITEMTEXT, WPARAM(nItem), reinterpret_cast<LPARAM>(&it));
    return CString(buf);
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    LVITEM it;
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    it.lParam = LPARAM(dwData);
    return BOOL(::SendMessage(m_hWnd, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(&it)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    LVITEM it;
    it.mask = LVIF_PARAM;
    it.iItem = nItem;
    ::SendMessage(m_hWnd, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
    return DWORD_PTR(it.lParam);
}

// An item of -1 applies the change to every row.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
    LVITEM it;
    it.state = nState;
    it.stateMask = nMask;
    return BOOL(
        ::SendMessage(m_hWnd, LVM_SETITEMSTATE, WPARAM(intptr_t(nItem)), reinterpret_cast<LPARAM>(&it)));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    return UINT(::SendMessage(m_hWnd, LVM_GETITEMSTATE, WPARAM(nItem), LPARAM(nMask)));
}

int CListCtrl::GetItemCount() const {
    return int(::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

// Start with -1, then pass each result back in to walk all matches until -1 comes back.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    return int(::SendMessage(m_hWnd, LVM_GETNEXTITEM, WPARAM(intptr_t(nItem)), MAKELPARAM(nFlags, 0)));
}

BOOL CListCtrl::DeleteItem(int nItem) {
    return BOOL(::SendMessage(m_hWnd, LVM_DELETEITEM, WPARAM(nItem), 0));
}

BOOL CListCtrl::DeleteAllItems() {
    return BOOL(::SendMessage(m_hWnd, LVM_DELETEALLITEMS, 0, 0));
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    return BOOL(::SendMessage(m_hWnd, LVM_SORTITEMS, WPARAM(dwData), reinterpret_cast<LPARAM>(pfnCompare)));
}

BOOL CListCtrl::DeleteColumn(int nCol) {
    return BOOL(::SendMessage(m_hWnd, LVM_DELETECOLUMN, WPARAM(nCol), 0));
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
    return BOOL(::SendMessage(m_hWnd, LVM_SETCOLUMN, WPARAM(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
    return BOOL(::SendMessage(m_hWnd, LVM_GETCOLUMN, WPARAM(nCol), reinterpret_cast<LPARAM>(pColumn)));
}

int CListCtrl::GetTopIndex() const {
    return int(::SendMessage(m_hWnd, LVM_GETTOPINDEX, 0, 0));
}

int CListCtrl::GetCountPerPage() const {
    return int(::SendMessage(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0));
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    return BOOL(::SendMessage(m_hWnd, LVM_SETCOLUMNWIDTH, WPARAM(nCol), MAKELPARAM(cx, 0)));
}

int CListCtrl::GetColumnWidth(int nCol) const {
    return int(::SendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, WPARAM(nCol), 0));
}

// The second argument, whether a partly visible row is enough, is ignored.
BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
    return BOOL(::SendMessage(m_hWnd, LVM_ENSUREVISIBLE, WPARAM(nItem), 0));
}

HIMAGELIST CListCtrl::SetImageList(HIMAGELIST hList, int nImageList) {
    return reinterpret_cast<HIMAGELIST>(
        ::SendMessage(m_hWnd, LVM_SETIMAGELIST, WPARAM(nImageList), reinterpret_cast<LPARAM>(hList)));
}

HIMAGELIST CListCtrl::GetImageList(int nImageList) const {
    return reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, LVM_GETIMAGELIST, WPARAM(nImageList), 0));
}

// The part code travels in the rectangle's left field, so the caller's own value there is
// overwritten.
BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    if (!lpRect) return FALSE;
    lpRect->left = LONG(nCode);
    return BOOL(::SendMessage(m_hWnd, LVM_GETITEMRECT, WPARAM(nItem), reinterpret_cast<LPARAM>(lpRect)));
}

int CListCtrl::HitTest(LVHITTESTINFO* pInfo) const {
    return int(::SendMessage(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pInfo)));
}

// The flags are filled in even when no row is hit, and tell the caller why the result is -1.
int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO info{pt, 0, -1, 0};
    const int item = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return item;
}

HWND CListCtrl::EditLabel(int nItem) {
    return reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_EDITLABEL, WPARAM(nItem), 0));
}

HWND CListCtrl::GetEditControl() const {
    return reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETEDITCONTROL, 0, 0));
}

BOOL CListCtrl::SetItemCountEx(int nItems) {
    return BOOL(::SendMessage(m_hWnd, LVM_SETITEMCOUNT, WPARAM(nItems), 0));
}

BOOL CListCtrl::RedrawItems(int nFirst, int nLast) {
    return BOOL(::SendMessage(m_hWnd, LVM_REDRAWITEMS, WPARAM(nFirst), LPARAM(nLast)));
}

// The view.

IMPLEMENT_DYNCREATE(CListView, CView)

BEGIN_MESSAGE_MAP(CListView, CView)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CListView::CListView() = default;

// The handle is only borrowed, so it is cleared before the wrapper member is destroyed and could
// act on it.
CListView::~CListView() {
    m_list.m_hWnd = nullptr;
}

CListCtrl& CListView::GetListCtrl() const {
    // A wrapper of the view's own window, never its owner.
    m_list.m_hWnd = m_hWnd;
    return m_list;
}

// The view's own window is made from the list class, so it receives list messages directly. The
// class has to exist and be named before the window is created.
BOOL CListView::PreCreateWindow(CREATESTRUCT& cs) {
    EnsureListClass();
    cs.lpszClass = WC_LISTVIEW;
    cs.style |= LVS_REPORT;
    return CView::PreCreateWindow(cs);
}

// Nothing to draw here, because the list's window procedure paints the rows.
void CListView::OnDraw(CDC*) {}

// Hands the message to the list's procedure in place of the view's usual painting, which would go
// through OnDraw.
void CListView::OnPaint() {
    DefWindowProc(WM_PAINT, 0, 0);
}

// The view's handling comes first; then the click is packed up again for the list's procedure,
// which selects the row and notifies the parent.
void CListView::OnLButtonDown(UINT nFlags, CPoint point) {
    CView::OnLButtonDown(nFlags, point);
    DefWindowProc(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}
