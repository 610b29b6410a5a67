// The ListBox class: strings or owner-drawn items with item data; single, multiple and extended selection;
// a scroll bar of its own inside the client area when the items do not fit.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlCommon.h"
#include "base/Arith.h"
#include "base/CodePage.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"

namespace {

// Stands in until WM_MEASUREITEM or LB_SETITEMHEIGHT supplies another height.
constexpr int kDefaultItemHeight = 13;
// ItemArea takes this width off the items and Scroll gives it to the bar, so both have to use the
// same value or the two overlap.
constexpr int kScrollWidth = 16;

// Two of the fields serve only some styles: sel is used by multiple and extended lists, height by
// LBS_OWNERDRAWVARIABLE lists.
struct Item {
    std::string text;
    ULONG_PTR data = 0;
    bool sel = false;
    int height = kDefaultItemHeight;
};

struct ListState {
    std::vector<Item> items;
    int cur = -1; // the selection of a single-selection list
    // The caret is the item with the focus rectangle, the anchor the fixed end of a shift range;
    // -1 means none. top is the index of the first item drawn.
    int caret = -1, anchor = -1, top = 0;
    int itemHeight = kDefaultItemHeight;
    bool focus = false;
    std::vector<int> tabs; // pixels
    // scrollPart is the bar part held down, -1 for none; dragStart is the mouse y and dragFrom the
    // top index at the press, so a thumb drag is worked out from where it began.
    int scrollPart = -1, dragStart = 0, dragFrom = 0;
    bool selecting = false; // the button went down on an item and is held
};

// The first access by operator[] creates a window's state. A std::map leaves references to other
// entries valid, so a ListState& stays good while other lists come and go, until this window's own
// entry is erased at WM_NCDESTROY.
std::map<HWND, ListState>& States() {
    static std::map<HWND, ListState> states;
    return states;
}

DWORD Style(HWND h) {
    return DWORD(GetWindowLong(h, GWL_STYLE));
}
bool Multi(HWND h) {
    return Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL);
}
bool OwnerDraw(HWND h) {
    return Style(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE);
}
bool HasStrings(HWND h) {
    return !OwnerDraw(h) || (Style(h) & LBS_HASSTRINGS);
}
// The index is taken signed, so that -1 is turned away before the cast to size_t could make it a
// huge number.
bool Valid(const ListState& s, LONG_PTR i) {
    return i >= 0 && size_t(i) < s.items.size();
}
void NotifyIf(HWND h, UINT code) {
    if (Style(h) & LBS_NOTIFY) VLNotifyCommand(h, code);
}

// Every layout loop asks for heights here, which keeps painting, hit testing and scrolling in
// agreement for fixed and variable lists alike.
int Height(HWND h, const ListState& s, size_t i) {
    return (Style(h) & LBS_OWNERDRAWVARIABLE) ? s.items[i].height : s.itemHeight;
}

// Adds up all items from index 0 whatever the scroll position, so the cost grows with the list.
int ContentHeight(HWND h, const ListState& s) {
    int y = 0;
    for (size_t i = 0; i < s.items.size(); ++i)
        y += Height(h, s, i);
    return y;
}

// Items from the top one that fit wholly in the client area (at least one).
int PageItems(HWND h, const ListState& s, RECT cl) {
    int y = 0, n = 0;
    for (size_t i = size_t(std::max(0, s.top)); i < s.items.size(); ++i) {
        y += Height(h, s, i);
        // With items of 13 in a client height of 40 the sums run 13, 26, 39, 52, so the fourth
        // item breaks the loop and the page is 3.
        if (y > cl.bottom) break;
        ++n;
    }
    // An item taller than the window would give 0, and paging by 0 would never move the list.
    return std::max(1, n);
}

// Measures against the whole client area rather than ItemArea, which itself calls this. A vertical
// bar takes width only, so the height compared is the same either way.
bool ScrollShown(HWND h, const ListState& s) {
    if (!(Style(h) & WS_VSCROLL)) return false;
    RECT cl;
    GetClientRect(h, &cl);
    return (Style(h) & LBS_DISABLENOSCROLL) || ContentHeight(h, s) > cl.bottom;
}

RECT ItemArea(HWND h, const ListState& s) {
    RECT cl;
    GetClientRect(h, &cl);
    // A window narrower than the bar gets an empty item area, not a negative width.
    if (ScrollShown(h, s)) cl.right = std::max<LONG>(0, cl.right - kScrollWidth);
    return cl;
}

// Walks back from the end while the items still fit, which gives the highest top index that leaves
// no blank space below. Ten items of 13 in a height of 40: three fit (39), so the answer is 7.
int MaxTop(HWND h, const ListState& s) {
    RECT cl;
    GetClientRect(h, &cl);
    int y = 0, i = int(s.items.size());
    while (i > 0 && y + Height(h, s, size_t(i - 1)) <= cl.bottom)
        y += Height(h, s, size_t(--i));
    // When even the last item is too tall the walk never starts and i equals the count; the last
    // index is used instead. An empty list gives 0.
    return std::min(i, std::max(0, int(s.items.size()) - 1));
}

// The range is counted in items, not pixels. The geometry is built afresh for painting, hit
// testing and dragging, so it follows the current items and window size.
VLScrollGeometry Scroll(HWND h, const ListState& s) {
    RECT cl;
    GetClientRect(h, &cl);
    VLScrollGeometry g;
    g.bar = RECT{cl.right - kScrollWidth, 0, cl.right, cl.bottom};
    g.min = 0;
    g.max = std::max(0, int(s.items.size()) - 1);
    g.page = std::min(int(s.items.size()), PageItems(h, s, cl));
    g.pos = s.top;
    // A bar that is shown but disabled occurs under LBS_DISABLENOSCROLL, when everything fits.
    g.enabled = ContentHeight(h, s) > cl.bottom;
    return g;
}

// Client coordinates with the top item at y 0. With top 2 and items of 13, item 4 starts at 26 and
// item 0 at -26, since items above the top are counted upwards.
RECT ItemRect(HWND h, const ListState& s, int i) {
    RECT a = ItemArea(h, s);
    int y = 0;
    if (i >= s.top)
        for (int k = s.top; k < i; ++k)
            y += Height(h, s, size_t(k));
    else
        for (int k = i; k < s.top; ++k)
            y -= Height(h, s, size_t(k));
    // An index that is not in the list gets the common height; LB_GETITEMRECT relies on this for
    // index 0 of an empty list.
    return RECT{0, y, a.right, y + (Valid(s, i) ? Height(h, s, size_t(i)) : s.itemHeight)};
}

// Looks only at y. A point above the client area lands on the top item, one below the last item
// gives -1, and one under the client's bottom edge may still find an item, so callers that care
// limit the point themselves.
int ItemAt(HWND h, const ListState& s, POINT pt) {
    int y = 0;
    for (int i = std::max(0, s.top); i < int(s.items.size()); ++i) {
        int hh = Height(h, s, size_t(i));
        if (pt.y < y + hh) return i;
        y += hh;
    }
    return -1;
}

// Clamps the request, so callers may pass top - 1 or top + page without looking at the ends.
// WM_SIZE passes the current top, which pulls the list down when a taller window would leave a
// gap.
void SetTop(HWND h, ListState& s, int top) {
    top = std::clamp(top, 0, MaxTop(h, s));
    if (top == s.top) return;
    s.top = top;
    InvalidateRect(h, nullptr, TRUE);
}

// Scrolls no further than needed: an item above the top becomes the top, one below is brought up
// until its bottom edge fits.
void ShowItem(HWND h, ListState& s, int i) {
    if (!Valid(s, i)) return;
    RECT cl;
    GetClientRect(h, &cl);
    if (i < s.top) {
        SetTop(h, s, i);
        return;
    }
    // Items of 13, client height 40, top 0, item 5: its bottom is at 78 and drops by 13 a step, so
    // top stops at 3 with the bottom at 39. An item taller than the window stops the loop by
    // becoming the top itself.
    while (s.top < i && ItemRect(h, s, i).bottom > cl.bottom)
        ++s.top;
    // Repaints even when nothing scrolled, because Key and TypeChar move the caret and leave the
    // redraw to this call.
    InvalidateRect(h, nullptr, TRUE);
}

// height goes in as the suggestion and comes back as the result. An answer outside 1 to 255 is
// ignored and the old height stays, so no item ends up with height 0.
void SendMeasure(HWND h, UINT id, ULONG_PTR data, int& height) {
    MEASUREITEMSTRUCT mis{ODT_LISTBOX, UINT(GetDlgCtrlID(h)), id, 0, UINT(height), data};
    if (HWND parent = GetParent(h)) {
        SendMessage(parent, WM_MEASUREITEM, WPARAM(mis.CtlID), LPARAM(reinterpret_cast<intptr_t>(&mis)));
        if (mis.itemHeight > 0 && mis.itemHeight < 256) height = int(mis.itemHeight);
    }
}

// Callers take the item out of the list before this, so a parent that queries the list while
// handling WM_DELETEITEM no longer finds it.
void SendDelete(HWND h, UINT id, ULONG_PTR data) {
    if (!OwnerDraw(h)) return;
    DELETEITEMSTRUCT dis{ODT_LISTBOX, UINT(GetDlgCtrlID(h)), id, h, data};
    if (HWND parent = GetParent(h))
        SendMessage(parent, WM_DELETEITEM, WPARAM(dis.CtlID), LPARAM(reinterpret_cast<intptr_t>(&dis)));
}

// Where a new item goes in a sorted list: strings without case, owner-drawn items by WM_COMPAREITEM.
size_t SortedPlace(HWND h, const ListState& s, const Item& it) {
    size_t at = 0;
    for (; at < s.items.size(); ++at) {
        int c;
        if (HasStrings(h)) {
            c = lstrcmpi(it.text.c_str(), s.items[at].text.c_str());
        } else {
            // The existing item goes first and the new one second, with -1 as its index because it
            // has no place yet. That is the reverse of the lstrcmpi call above, hence the minus
            // sign on the answer. Without a parent the new item goes to the end.
            COMPAREITEMSTRUCT cis{
                ODT_LISTBOX, UINT(GetDlgCtrlID(h)), h, UINT(at), s.items[at].data, UINT(-1), it.data, 0};
            HWND parent = GetParent(h);
            c = parent ? -int(SendMessage(parent, WM_COMPAREITEM, WPARAM(cis.CtlID),
                                          LPARAM(reinterpret_cast<intptr_t>(&cis))))
                       : 1;
        }
        // Only a strictly smaller item stops the search, so a new item lands behind those it
        // equals.
        if (c < 0) break;
    }
    return at;
}

// lp is a string to copy or, in an owner-drawn list without LBS_HASSTRINGS, the item data itself.
// A negative position appends, sorting overrides the position, and a position past the end answers
// LB_ERR.
LRESULT Insert(HWND h, LONG_PTR at, LPARAM lp, bool sorted) {
    ListState& s = States()[h];
    Item it;
    if (HasStrings(h))
        it.text = lp ? reinterpret_cast<LPCSTR>(lp) : "";
    else
        it.data = ULONG_PTR(lp);
    size_t pos = at < 0 ? s.items.size() : size_t(at);
    if (sorted) pos = SortedPlace(h, s, it);
    if (pos > s.items.size()) return LB_ERR;
    it.height = s.itemHeight;
    // The parent is asked with the index the item is going to have, while the item is not yet in
    // the list.
    if (Style(h) & LBS_OWNERDRAWVARIABLE) SendMeasure(h, UINT(pos), it.data, it.height);
    // The state is looked up again because SortedPlace and SendMeasure may have run the parent's
    // code.
    ListState& st = States()[h];
    st.items.insert(st.items.begin() + LONG_PTR(pos), std::move(it));
    // The marks keep naming the same items: with cur 3, an insertion at 1 makes it 4 and one at 5
    // leaves it alone. A mark of -1 is below every position and stays.
    for (int* p : {&st.cur, &st.caret, &st.anchor})
        if (*p >= int(pos)) ++*p;
    InvalidateRect(h, nullptr, TRUE);
    return LRESULT(pos);
}

void Clear(HWND h) {
    ListState& s = States()[h];
    // The items are moved out and the state reset before the parent hears of a deletion, so its
    // handlers see an empty list while the old indexes and data are still at hand here.
    std::vector<Item> old = std::move(s.items);
    s.items.clear();
    s.cur = s.caret = s.anchor = -1;
    s.top = 0;
    for (size_t i = 0; i < old.size(); ++i)
        SendDelete(h, UINT(i), old[i].data);
    InvalidateRect(h, nullptr, TRUE);
}

// Hides where the selection is kept: a flag in each item for multiple and extended lists, the one
// index cur for single ones.
bool Selected(HWND h, const ListState& s, int i) {
    return Multi(h) ? Valid(s, i) && s.items[size_t(i)].sel : i == s.cur && i >= 0;
}

// Choose takes one before and one after its changes and compares them, which works alike for all
// selection styles.
std::vector<bool> Snapshot(HWND h, const ListState& s) {
    std::vector<bool> v;
    for (int i = 0; i < int(s.items.size()); ++i)
        v.push_back(Selected(h, s, i));
    return v;
}

// A user's choice of item i, with the modifiers of the mouse or keyboard; LBN_SELCHANGE when it changed.
void Choose(HWND h, int i, bool shift, bool ctrl, bool toggle) {
    ListState& s = States()[h];
    if (!Valid(s, i) || (Style(h) & LBS_NOSEL)) return;
    std::vector<bool> before = Snapshot(h, s);
    DWORD st = Style(h);
    if (st & LBS_MULTIPLESEL) {
        // In a multiple-selection list each choice flips its own item and leaves the others alone.
        if (toggle) s.items[size_t(i)].sel = !s.items[size_t(i)].sel;
        s.caret = s.anchor = i;
    } else if (st & LBS_EXTENDEDSEL) {
        // Shift selects from the anchor to i and leaves the anchor, so the range can be stretched
        // again: anchor 2 and item 5 give 2 to 5, then item 1 gives 1 to 2. Ctrl held as well
        // keeps what was selected before. Without a valid anchor the branches below decide.
        if (shift && Valid(s, s.anchor)) {
            if (!ctrl)
                for (Item& it : s.items)
                    it.sel = false;
            int a = std::min(s.anchor, i), b = std::max(s.anchor, i);
            for (int k = a; k <= b; ++k)
                s.items[size_t(k)].sel = true;
        } else if (ctrl) {
            // With toggle off, ctrl moves only the anchor and the caret.
            if (toggle) s.items[size_t(i)].sel = !s.items[size_t(i)].sel;
            s.anchor = i;
        } else {
            for (Item& it : s.items)
                it.sel = false;
            s.items[size_t(i)].sel = true;
            s.anchor = i;
        }
        s.caret = i;
    } else {
        s.cur = s.caret = s.anchor = i;
    }
    ShowItem(h, s, i);
    InvalidateRect(h, nullptr, TRUE);
    // Comparing the selections keeps a click on the already selected item silent. The notification
    // comes last because the parent may destroy the window in it, after which s must not be
    // touched.
    if (Snapshot(h, s) != before) NotifyIf(h, LBN_SELCHANGE);
}

void DrawItem(HWND h, HDC dc, const ListState& s, int i, RECT r) {
    const Item& it = s.items[size_t(i)];
    bool sel = Selected(h, s, i);
    bool focus = s.focus && i == s.caret;
    // The parent draws the whole item, highlight and focus included, so nothing below runs for
    // owner-drawn lists.
    if (OwnerDraw(h)) {
        UINT state =
            (sel ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
        DRAWITEMSTRUCT dis{ODT_LISTBOX, UINT(GetDlgCtrlID(h)), UINT(i), ODA_DRAWENTIRE, state, h, dc, r,
                           it.data};
        if (HWND parent = GetParent(h))
            SendMessage(parent, WM_DRAWITEM, WPARAM(dis.CtlID), LPARAM(reinterpret_cast<intptr_t>(&dis)));
        return;
    }
    // Only a selected item fills its background; for the others Paint has already filled the area
    // with the list's brush.
    if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(!IsWindowEnabled(h) ? COLOR_GRAYTEXT
                                 : sel               ? COLOR_HIGHLIGHTTEXT
                                                     : COLOR_WINDOWTEXT));
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    int y = r.top + (r.bottom - r.top - tm.tmHeight) / 2;
    if (Style(h) & LBS_USETABSTOPS) {
        // With no stops set, a single stop of 48 pixels is passed, which is the 32 dialog units of
        // LB_SETTABSTOPS converted: 32 * 6 / 4.
        std::vector<int> tabs = s.tabs.empty() ? std::vector<int>{48} : s.tabs;
        // The last argument puts the origin of the tab stops at the start of the text, not at the
        // window edge.
        TabbedTextOut(dc, r.left + 2, y, it.text.c_str(), int(it.text.size()), int(tabs.size()), tabs.data(),
                      r.left + 2);
    } else {
        RECT tr{r.left + 2, r.top, r.right, r.bottom};
        DrawText(dc, it.text.c_str(), int(it.text.size()), &tr,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // Drawn last so that neither the highlight nor the text covers it.
    if (focus) DrawFocusRect(dc, &r);
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    ListState& s = States()[h];
    RECT cl;
    GetClientRect(h, &cl);
    HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    if (HWND parent = GetParent(h)) {
        LRESULT r = SendMessage(parent, WM_CTLCOLORLISTBOX, WPARAM(reinterpret_cast<uintptr_t>(dc)),
                                LPARAM(reinterpret_cast<intptr_t>(h)));
        // A parent that answers 0 leaves the system window colour in place.
        if (r) brush = reinterpret_cast<HBRUSH>(r);
    }
    RECT area = ItemArea(h, s);
    // This fill is the only erasing the list gets, as WM_ERASEBKGND does nothing. The strip of the
    // scroll bar is left out and drawn after the items.
    FillRect(dc, &area, brush);
    for (int i = std::max(0, s.top); i < int(s.items.size()); ++i) {
        RECT r = ItemRect(h, s, i);
        // Tests the item's top edge, so an item cut off by the bottom of the window is still
        // drawn.
        if (r.top >= cl.bottom) break;
        DrawItem(h, dc, States()[h], i, r);
    }
    if (ScrollShown(h, s)) VLDrawScrollBar(dc, Scroll(h, s), s.scrollPart);
    EndPaint(h, &ps);
}

// Handles the arrow and page parts only; the thumb falls through to default and is moved by
// WM_MOUSEMOVE. The limits are left to SetTop.
void ScrollBy(HWND h, int part) {
    ListState& s = States()[h];
    RECT cl;
    GetClientRect(h, &cl);
    int page = PageItems(h, s, cl);
    switch (part) {
    case SB_LINEUP:
        SetTop(h, s, s.top - 1);
        break;
    case SB_LINEDOWN:
        SetTop(h, s, s.top + 1);
        break;
    case SB_PAGEUP:
        SetTop(h, s, s.top - page);
        break;
    case SB_PAGEDOWN:
        SetTop(h, s, s.top + page);
        break;
    default:
        break;
    }
}

void Key(HWND h, int vk) {
    ListState& s = States()[h];
    if (s.items.empty()) return;
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    RECT cl;
    GetClientRect(h, &cl);
    int page = PageItems(h, s, cl);
    // Multiple and extended lists move from the caret, since they may have many selected items or
    // none; a single list moves from its selection.
    int from = Multi(h) ? s.caret : s.cur;
    int last = int(s.items.size()) - 1;
    int to;
    switch (vk) {
    case VK_UP:
        to = from < 0 ? 0 : from - 1;
        break;
    case VK_DOWN:
        to = from < 0 ? 0 : from + 1;
        break;
    case VK_PRIOR:
        // Paging goes one item less than a page, so the item left behind stays in view: with a
        // page of 3, item 5 goes to 3, and VK_NEXT takes it to 7.
        to = from - page + 1;
        break;
    case VK_NEXT:
        to = from + page - 1;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = last;
        break;
    case VK_SPACE:
        // ctrl is passed as true so that, in an extended list, space flips the caret's item
        // without clearing the rest.
        if (Multi(h) && Valid(s, s.caret)) Choose(h, s.caret, shift, true, true);
        return;
    default:
        return;
    }
    // Takes in every overshoot from above, such as VK_UP on item 0 or a page past the end.
    to = std::clamp(to, 0, last);
    if (Style(h) & LBS_MULTIPLESEL) {
        // The caret moves alone; space picks.
        s.caret = to;
        ShowItem(h, s, to);
        return;
    }
    // Ctrl with a movement key moves the caret of an extended list without touching the selection;
    // space can then pick the item.
    if ((Style(h) & LBS_EXTENDEDSEL) && ctrl && !shift) {
        s.caret = to;
        ShowItem(h, s, to);
        return;
    }
    // Shift stretches an extended selection from its anchor. ctrl goes in as false, so with both
    // keys held the new range replaces the old selection.
    Choose(h, to, shift, false, false);
}

// Jumps to the next item that begins with the typed character, so repeated typing steps through
// all such items.
void TypeChar(HWND h, char c) {
    ListState& s = States()[h];
    if (!HasStrings(h) || s.items.empty()) return;
    int n = int(s.items.size());
    int from = Multi(h) ? s.caret : s.cur;
    char key[2] = {c, 0};
    for (int k = 1; k <= n; ++k) {
        // Starts behind the current item and wraps, trying that item itself last: of 5 items from
        // 3 the order is 4, 0, 1, 2, 3. Without a current item it begins at 0.
        int i = ((from < 0 ? -1 : from) + k) % n;
        const std::string& t = s.items[size_t(i)].text;
        if (!t.empty() && VLCompareNoCase(std::string_view(t).substr(0, 1), key) == 0) {
            if (Style(h) & LBS_MULTIPLESEL) {
                s.caret = i;
                ShowItem(h, s, i);
            } else {
                Choose(h, i, false, false, false);
            }
            return;
        }
    }
}

// Searches after start, wraps round and ends on start itself. A start that is not a valid index,
// such as -1, searches from item 0.
LRESULT Find(HWND h, LONG_PTR start, LPARAM lp, bool exact) {
    ListState& s = States()[h];
    int n = int(s.items.size());
    if (n == 0) return LB_ERR;
    int from = Valid(s, start) ? int(start) : -1;
    for (int k = 1; k <= n; ++k) {
        int i = (from + k) % n;
        const Item& it = s.items[size_t(i)];
        // A list without strings has only item data to compare, so lp is matched as a value, not
        // read as a pointer.
        if (!HasStrings(h)) {
            if (it.data == ULONG_PTR(lp)) return i;
            continue;
        }
        std::string_view want = lp ? reinterpret_cast<LPCSTR>(lp) : "";
        std::string_view have = it.text;
        // Cutting the item to the length of the wanted text turns the comparison into a prefix
        // match; a shorter item keeps its length and fails.
        if (!exact) have = have.substr(0, want.size());
        if (VLCompareNoCase(have, want) == 0) return i;
    }
    return LB_ERR;
}

void MouseDown(HWND h, WPARAM mk, POINT pt, bool dbl) {
    ListState& s = States()[h];
    SetFocus(h);
    // Taking the focus notifies the parent, whose code may destroy this window and with it the
    // state s refers to.
    if (!IsWindow(h)) return;
    if (ScrollShown(h, s)) {
        VLScrollGeometry g = Scroll(h, s);
        int part = g.Hit(pt);
        // A press in the bar's column ends here in every case, even on a disabled bar, so it
        // cannot select the item beside it.
        if (pt.x >= g.bar.left) {
            if (part < 0 || !g.enabled) return;
            s.scrollPart = part;
            s.dragStart = pt.y;
            s.dragFrom = s.top;
            SetCapture(h);
            // Arrow and page areas act once at the press; the thumb only records its start and
            // waits for the mouse to move.
            if (part != int(SB_THUMBTRACK)) ScrollBy(h, part);
            InvalidateRect(h, nullptr, TRUE);
            return;
        }
    }
    int i = ItemAt(h, s, pt);
    if (i < 0) return;
    bool shift = mk & MK_SHIFT, ctrl = mk & MK_CONTROL;
    // The second click of a double click must not flip an item back, so toggle is off for it in
    // multiple and extended lists. A single list ignores the flag.
    Choose(h, i, shift, ctrl, !dbl || !Multi(h));
    // LBN_SELCHANGE went out inside Choose, and the parent may have closed the window in answer.
    if (!IsWindow(h)) return;
    if (dbl) {
        NotifyIf(h, LBN_DBLCLK);
        return;
    }
    // Dragging with the button held moves a single selection, or stretches an extended one from the anchor.
    if (!(Style(h) & LBS_MULTIPLESEL)) {
        States()[h].selecting = true;
        SetCapture(h);
    }
}

LRESULT CALLBACK ListBoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ListState& s = States()[h];
    switch (msg) {
    case WM_CREATE:
        // A fixed list asks for its height once, here; a variable one asks for each item as Insert
        // adds it.
        if (Style(h) & LBS_OWNERDRAWFIXED) SendMeasure(h, 0, 0, States()[h].itemHeight);
        return 0;
    case WM_DESTROY:
        // Runs while the window still exists, so that the parent gets WM_DELETEITEM with a usable
        // handle.
        Clear(h);
        return 0;
    case WM_NCDESTROY:
        // s dangles from here on; only the default handler may follow.
        States().erase(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s.focus = msg == WM_SETFOCUS;
        InvalidateRect(h, nullptr, TRUE);
        // Focus changes are passed on without the LBS_NOTIFY test that NotifyIf makes for the
        // selection codes.
        VLNotifyCommand(h, msg == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        MouseDown(h, wp, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}, msg == WM_LBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == h && s.selecting) {
            RECT a = ItemArea(h, s);
            // Holding y inside the client area keeps a drag above or below the window on the items
            // in view.
            POINT pt{GET_X_LPARAM(lp),
                     std::clamp<LONG>(GET_Y_LPARAM(lp), 0, std::max<LONG>(0, a.bottom - 1))};
            int i = ItemAt(h, s, pt);
            // In an extended list the drag passes shift, which stretches the range from the
            // anchor; in a single list it just moves the selection. The comparison skips mouse
            // moves within the same item.
            if (i >= 0 && i != (Multi(h) ? s.caret : s.cur)) Choose(h, i, Multi(h), false, false);
            return 0;
        }
        if (GetCapture() == h && s.scrollPart == int(SB_THUMBTRACK)) {
            VLScrollGeometry g = Scroll(h, s);
            // The position comes from the whole distance since the press, so rounding does not add
            // up over many small moves.
            SetTop(h, s, g.PosForDrag(s.dragFrom, GET_Y_LPARAM(lp) - s.dragStart));
        }
        return 0;
    // Losing the capture ends both kinds of drag, even when no button-up message arrives here.
    case WM_CAPTURECHANGED:
        s.selecting = false;
        s.scrollPart = -1;
        return 0;
    case WM_LBUTTONUP:
        s.selecting = false;
        if (GetCapture() == h) {
            s.scrollPart = -1;
            ReleaseCapture();
            InvalidateRect(h, nullptr, TRUE);
        }
        return 0;
    case WM_KEYDOWN:
        Key(h, int(wp));
        return 0;
    case WM_CHAR:
        // Space and control characters are left out; space already acts on the selection in Key.
        if (wp > ' ') TypeChar(h, char(wp));
        return 0;
    case WM_SIZE:
        SetTop(h, s, s.top);
        return 0;
    case LB_ADDSTRING:
        return Insert(h, -1, lp, Style(h) & LBS_SORT);
    case LB_INSERTSTRING:
        // The cast through int sign-extends a -1 passed in 32 bits, which Insert takes as append.
        return Insert(h, LONG_PTR(int(wp)), lp, false);
    case LB_DELETESTRING: {
        if (!Valid(s, LONG_PTR(wp))) return LB_ERR;
        int i = int(wp);
        ULONG_PTR data = s.items[size_t(i)].data;
        s.items.erase(s.items.begin() + i);
        // A mark on the deleted item becomes -1 and later ones move down: with cur 3, deleting 1
        // gives 2 and deleting 3 gives -1.
        for (int* p : {&s.cur, &s.caret, &s.anchor})
            *p = *p == i ? -1 : *p > i ? *p - 1 : *p;
        s.top = std::min(s.top, std::max(0, int(s.items.size()) - 1));
        InvalidateRect(h, nullptr, TRUE);
        // The count is taken before the parent is told, so whatever its handler does to the list
        // does not change the answer.
        LRESULT n = LRESULT(s.items.size());
        SendDelete(h, UINT(i), data);
        return n;
    }
    case LB_RESETCONTENT:
        Clear(h);
        return 0;
    case LB_GETCOUNT:
        return LRESULT(s.items.size());
    case LB_SETCURSEL:
        // Code's selection notifies nothing; -1 or a bad index clears it and answers LB_ERR.
        if (Multi(h)) return LB_ERR;
        s.cur = Valid(s, LONG_PTR(int(wp))) ? int(wp) : -1;
        if (s.cur >= 0) s.caret = s.anchor = s.cur, ShowItem(h, s, s.cur);
        InvalidateRect(h, nullptr, TRUE);
        return s.cur < 0 ? LB_ERR : s.cur;
    case LB_GETCURSEL:
        return Multi(h) ? s.caret : s.cur;
    case LB_SETSEL: {
        if (!Multi(h)) return LB_ERR;
        int i = int(lp);
        // Index -1 sets or clears every item and leaves the caret and the anchor where they were.
        if (i == -1) {
            for (Item& it : s.items)
                it.sel = wp != 0;
        } else {
            if (!Valid(s, i)) return LB_ERR;
            s.items[size_t(i)].sel = wp != 0;
            s.caret = s.anchor = i;
        }
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case LB_GETSEL:
        return Valid(s, LONG_PTR(int(wp))) ? (Selected(h, s, int(wp)) ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: {
        if (!Multi(h)) return LB_ERR;
        return LRESULT(std::count_if(s.items.begin(), s.items.end(), [](const Item& it) { return it.sel; }));
    }
    case LB_GETSELITEMS: {
        if (!Multi(h)) return LB_ERR;
        auto* out = reinterpret_cast<int*>(lp);
        int n = 0;
        // Writes at most wp indexes, in ascending order. With a null buffer it only counts, up to
        // the same limit.
        for (int i = 0; i < int(s.items.size()) && n < int(wp); ++i)
            if (s.items[size_t(i)].sel) {
                if (out) out[n] = i;
                ++n;
            }
        return n;
    }
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX: {
        if (!Multi(h)) return LB_ERR;
        // LB_SELITEMRANGE has the switch in wp and both ends packed in lp; the EX form has the
        // ends in wp and lp, and their order is the switch: 2 to 5 selects, 5 to 2 clears the same
        // items.
        int a = msg == LB_SELITEMRANGE ? LOWORD(lp) : int(wp),
            b = msg == LB_SELITEMRANGE ? HIWORD(lp) : int(lp);
        // Has to be read before the swap below, which destroys the order it depends on.
        bool on = msg == LB_SELITEMRANGE ? wp != 0 : a <= b;
        if (a > b) std::swap(a, b);
        for (int i = std::max(0, a); i <= b && i < int(s.items.size()); ++i)
            s.items[size_t(i)].sel = on;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case LB_GETTEXT: {
        if (!Valid(s, LONG_PTR(int(wp))) || !lp) return LB_ERR;
        const Item& it = s.items[wp];
        if (!HasStrings(h)) {
            // Without strings the item data is copied out as bytes, and LB_GETTEXTLEN gives its
            // size to match.
            std::memcpy(reinterpret_cast<void*>(lp), &it.data, sizeof it.data);
            return LRESULT(sizeof it.data);
        }
        // The terminator is copied too, so the caller's buffer needs one byte more than
        // LB_GETTEXTLEN answers.
        std::memcpy(reinterpret_cast<LPSTR>(lp), it.text.c_str(), it.text.size() + 1);
        return LRESULT(it.text.size());
    }
    case LB_GETTEXTLEN:
        if (!Valid(s, LONG_PTR(int(wp)))) return LB_ERR;
        return HasStrings(h) ? LRESULT(s.items[wp].text.size()) : LRESULT(sizeof(ULONG_PTR));
    case LB_GETITEMDATA:
        return Valid(s, LONG_PTR(int(wp))) ? LRESULT(s.items[wp].data) : LB_ERR;
    case LB_SETITEMDATA:
        if (!Valid(s, LONG_PTR(int(wp)))) return LB_ERR;
        s.items[wp].data = ULONG_PTR(lp);
        return 0;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return Find(h, LONG_PTR(int(wp)), lp, msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
        LRESULT i = Find(h, LONG_PTR(int(wp)), lp, false);
        if (i == LB_ERR) return LB_ERR;
        if (Multi(h))
            s.items[size_t(i)].sel = true, s.caret = int(i);
        else
            s.cur = s.caret = int(i);
        ShowItem(h, s, int(i));
        return i;
    }
    case LB_GETTOPINDEX:
        return s.top;
    case LB_SETTOPINDEX:
        // Index 0 is accepted for an empty list as well, so code may reset the scroll position
        // without counting first.
        if (!Valid(s, LONG_PTR(int(wp))) && !(s.items.empty() && wp == 0)) return LB_ERR;
        SetTop(h, s, int(wp));
        return 0;
    case LB_GETITEMHEIGHT:
        if ((Style(h) & LBS_OWNERDRAWVARIABLE) && Valid(s, LONG_PTR(int(wp)))) return s.items[wp].height;
        return s.itemHeight;
    case LB_SETITEMHEIGHT: {
        int hh = LOWORD(lp);
        // The same 1 to 255 range that SendMeasure accepts from the parent.
        if (hh <= 0 || hh > 255) return LB_ERR;
        if (Style(h) & LBS_OWNERDRAWVARIABLE) {
            if (!Valid(s, LONG_PTR(int(wp)))) return LB_ERR;
            s.items[wp].height = hh;
        } else {
            s.itemHeight = hh;
        }
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case LB_GETITEMRECT: {
        if (!lp || (!Valid(s, LONG_PTR(int(wp))) && !(s.items.empty() && wp == 0))) return LB_ERR;
        *reinterpret_cast<RECT*>(lp) = ItemRect(h, s, int(wp));
        return 1;
    }
    // Low word: the item at or nearest above the point; high word: 1 when the point is outside the
    // item area or below the last item. An empty list answers index 0 with 1.
    case LB_ITEMFROMPOINT: {
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        RECT a = ItemArea(h, s);
        int i = ItemAt(h, s, pt);
        bool outside = i < 0 || !PtInRect(&a, pt);
        if (i < 0) i = std::max(0, int(s.items.size()) - 1);
        return LRESULT(MAKELONG(WORD(i), outside ? 1 : 0));
    }
    case LB_GETCARETINDEX:
        return s.caret;
    case LB_SETCARETINDEX:
        if (!Valid(s, LONG_PTR(int(wp)))) return LB_ERR;
        s.caret = int(wp);
        ShowItem(h, s, s.caret);
        return 0;
    case LB_GETANCHORINDEX:
        return s.anchor;
    case LB_SETANCHORINDEX:
        if (!Valid(s, LONG_PTR(int(wp)))) return LB_ERR;
        s.anchor = int(wp);
        return 0;
    case LB_SETTABSTOPS: {
        // Tab stops come in dialog units; none gives a stop every 32, one a stop every that many.
        s.tabs.clear();
        auto* t = reinterpret_cast<const int*>(lp);
        if (wp == 1 && t) {
            // One value is repeated into a full row of stops: 32 gives 32, 64, 96 and so on below
            // 4000, stored as 48, 96, 144 pixels. A value of zero or less adds none, so the
            // default in DrawItem applies.
            for (int x = t[0]; x > 0 && x < 4000; x += t[0])
                s.tabs.push_back(MulDiv(x, 6, 4));
        } else if (wp > 1 && t) {
            for (WPARAM i = 0; i < wp; ++i)
                s.tabs.push_back(MulDiv(t[i], 6, 4));
        }
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    }
    case LB_DIR: {
        std::vector<std::string> names;
        if (!VLListDirectory(reinterpret_cast<LPCSTR>(lp), UINT(wp), names)) return LB_ERR;
        // Stays LB_ERR when the listing succeeds but has no names. Otherwise the answer is the
        // index of the name inserted last, which in a sorted list need not be the end.
        LRESULT last = LB_ERR;
        for (const std::string& n : names)
            last = Insert(h, -1, LPARAM(reinterpret_cast<intptr_t>(n.c_str())), Style(h) & LBS_SORT);
        return last;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

} // namespace

void VLRegisterListBoxClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &ListBoxProc;
    wc.lpszClassName = "ListBox";
    RegisterClass(&wc);
}
