// The ComboBox class: a list of strings (or owner-drawn items) with item data and one current selection,
// shown in a selection field; the drop-down form has an edit for typing. The list drops down as a
// frameless pop-up of the class ComboLBox that holds the mouse until it closes.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlCommon.h"
#include "base/CodePage.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Dialogs.h"
#include "ui/UiTestHooks.h"

namespace {

// Implements the combo box, its subclassed edit and its pop-up list as three window procedures
// over one state record per combo box, kept in a map by window handle. ComboProc answers the
// messages, EditProc offers keys to the combo box before the edit sees them, and ListProc turns
// mouse input into a highlight or a pick. They meet in Open, Close and SetCur. Notifications run
// the parent's code at once, and that may change the items or destroy the window, so several steps
// fetch the state again or test IsWindow after one.
constexpr int kFieldHeight = 15, kItemHeight = 13, kButton = 16, kScroll = 16;
constexpr DWORD kToolWindow = 0x00000080; // WS_EX_TOOLWINDOW
constexpr int kEditId = VL_COMBO_EDIT_ID;
constexpr WPARAM kF4 = VK_F1 + 3;

// The height counts only under CBS_OWNERDRAWVARIABLE; other styles use the combo box's common item
// height.
struct Item {
    std::string text;
    LPARAM data = 0;
    int height = kItemHeight;
};

// cur is the selection, while hot is the row highlighted in the open list and top its first
// visible row. A non-null list means the box is dropped down. quiet marks text changes made by
// code, and closing keeps Close from being entered twice.
struct ComboState {
    std::vector<Item> items;
    int cur = -1;
    HWND edit = nullptr, list = nullptr;
    WNDPROC editProc = nullptr;
    int hot = -1, top = 0;
    int fieldHeight = kFieldHeight, itemHeight = kItemHeight, dropHeight = 100;
    bool focus = false, quiet = false, closing = false;
    int scrollPart = -1;
};

// Indexing this map creates an entry for an unknown handle. EditProc, ListProc and
// WantsKeyOfDroppedList therefore use find, so a stray message leaves no blank state behind.
// Adding or erasing one combo box does not move the state of another.
std::map<HWND, ComboState>& States() {
    static std::map<HWND, ComboState> states;
    return states;
}

void Notify(HWND h, UINT code) {
    VLNotifyCommand(h, code);
}

// The signed test turns away -1, the value for no selection, which would otherwise be a huge
// unsigned index.
bool Valid(const ComboState& s, WPARAM i) {
    return LONG_PTR(i) >= 0 && size_t(i) < s.items.size();
}

DWORD Style(HWND h) {
    return DWORD(GetWindowLong(h, GWL_STYLE));
}
bool DropList(HWND h) {
    // The type is a number in the low two bits, not a flag: CBS_DROPDOWN is 2 and CBS_DROPDOWNLIST
    // is 3, so testing a single bit would confuse them.
    return (Style(h) & 3) == CBS_DROPDOWNLIST;
}
bool OwnerDraw(HWND h) {
    return Style(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
}
// Without strings, the value passed when adding an item is kept as its data and its text stays
// empty. Insert, Find, SortedPlace and the text messages all branch on this.
bool HasStrings(HWND h) {
    return !OwnerDraw(h) || (Style(h) & CBS_HASSTRINGS);
}
int ItemHeight(HWND h, const ComboState& s, size_t i) {
    return (Style(h) & CBS_OWNERDRAWVARIABLE) && i < s.items.size() ? s.items[i].height : s.itemHeight;
}

// Shows the selection's text in the edit of a drop-down combo box without telling anyone.
void ShowInEdit(HWND h) {
    ComboState& s = States()[h];
    if (!s.edit) return;
    // SetWindowText makes the edit send EN_CHANGE at once. Without the flag ComboProc would take
    // that for typing and, with the list closed, clear the selection just made.
    s.quiet = true;
    SetWindowText(s.edit, Valid(s, WPARAM(s.cur)) ? s.items[size_t(s.cur)].text.c_str() : "");
    States()[h].quiet = false;
}

// Sends the parent nothing; callers acting for the user add CBN_SELCHANGE themselves. An index out
// of range becomes -1 and empties the edit.
void SetCur(HWND h, int i) {
    ComboState& s = States()[h];
    s.cur = Valid(s, WPARAM(i)) ? i : -1;
    InvalidateRect(h, nullptr, TRUE);
    ShowInEdit(h);
}

// height goes in as the default and changes only if the parent answers with 1 to 255. Without a
// parent, or with an answer outside that range, the default stands.
void SendMeasure(HWND h, UINT id, LPARAM data, int& height) {
    MEASUREITEMSTRUCT mis{ODT_COMBOBOX, UINT(GetDlgCtrlID(h)), id, 0, UINT(height), ULONG_PTR(data)};
    if (HWND parent = GetParent(h)) {
        SendMessage(parent, WM_MEASUREITEM, WPARAM(mis.CtlID), LPARAM(reinterpret_cast<intptr_t>(&mis)));
        if (mis.itemHeight > 0 && mis.itemHeight < 256) height = int(mis.itemHeight);
    }
}

// Lets the parent of an owner-drawn box release what the item data refers to. Other boxes send
// nothing.
void SendDelete(HWND h, UINT id, LPARAM data) {
    if (!OwnerDraw(h)) return;
    DELETEITEMSTRUCT dis{ODT_COMBOBOX, UINT(GetDlgCtrlID(h)), id, h, ULONG_PTR(data)};
    if (HWND parent = GetParent(h))
        SendMessage(parent, WM_DELETEITEM, WPARAM(dis.CtlID), LPARAM(reinterpret_cast<intptr_t>(&dis)));
}

// An index of -1, the field of a box without a selection, is passed on as UINT(-1) with data 0, so
// the parent's drawing code has to expect it.
void DrawOwner(HWND h, HDC dc, int i, RECT r, UINT state) {
    const ComboState& s = States()[h];
    DRAWITEMSTRUCT dis{ODT_COMBOBOX,
                       UINT(GetDlgCtrlID(h)),
                       UINT(i),
                       ODA_DRAWENTIRE,
                       state,
                       h,
                       dc,
                       r,
                       Valid(s, WPARAM(i)) ? ULONG_PTR(s.items[size_t(i)].data) : 0};
    if (HWND parent = GetParent(h))
        SendMessage(parent, WM_DRAWITEM, WPARAM(dis.CtlID), LPARAM(reinterpret_cast<intptr_t>(&dis)));
}

void DrawPlain(HDC dc, const std::string& text, RECT r, bool sel, bool enabled) {
    if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : sel ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT tr{r.left + 2, r.top, r.right, r.bottom};
    DrawText(dc, text.c_str(), int(text.size()), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// In a client area 100 wide and 21 high this is x 83 to 99 and y 1 to 20. Paint and the click test
// share it.
RECT ButtonRect(HWND h) {
    RECT rc;
    GetClientRect(h, &rc);
    return RECT{rc.right - 1 - kButton, rc.top + 1, rc.right - 1, rc.bottom - 1};
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
    const ComboState& s = States()[h];
    RECT b = ButtonRect(h);
    FillRect(dc, &b, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &b, GetSysColorBrush(s.list ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
    // The arrow moves one pixel right and down while the list is open, which makes the button look
    // pressed.
    int cx = (b.left + b.right) / 2 + (s.list ? 1 : 0), cy = (b.top + b.bottom) / 2 + (s.list ? 1 : 0);
    POINT tri[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
    HBRUSH arrow = CreateSolidBrush(GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    HGDIOBJ ob = SelectObject(dc, arrow), op = SelectObject(dc, pen);
    Polygon(dc, tri, 3);
    // The old brush and pen go back first, because a GDI object must not be deleted while it is
    // selected into a device context.
    SelectObject(dc, ob);
    SelectObject(dc, op);
    DeleteObject(arrow);
    DeleteObject(pen);
    // Other types have an edit child that shows the text. Here the field loses its highlight while
    // the list is open, since the list then shows the highlighted row.
    if (DropList(h)) {
        RECT f{rc.left + 2, rc.top + 2, b.left - 1, rc.bottom - 2};
        bool sel = s.focus && !s.list;
        if (OwnerDraw(h)) {
            DrawOwner(h, dc, s.cur, f,
                      ODS_COMBOBOXEDIT | (sel ? ODS_SELECTED | ODS_FOCUS : 0) |
                          (IsWindowEnabled(h) ? 0 : ODS_DISABLED));
        } else {
            DrawPlain(dc, Valid(s, WPARAM(s.cur)) ? s.items[size_t(s.cur)].text : std::string(), f, sel,
                      IsWindowEnabled(h));
            if (sel) DrawFocusRect(dc, &f);
        }
    }
    EndPaint(h, &ps);
}

// The open list's rows lie inside its one-pixel frame.
RECT Inner(HWND list) {
    RECT rc;
    GetClientRect(list, &rc);
    // The origin is the first pixel inside the frame, not the window's corner. PaintList moves its
    // viewport by one to match, and ListProc takes one off the mouse position.
    return RECT{0, 0, std::max<LONG>(0, rc.right - 2), std::max<LONG>(0, rc.bottom - 2)};
}

// The open list's layout: its items from the top one, a scroll bar when they do not fit.
int ListRows(HWND combo, const ComboState& s, int height) {
    int y = 0, n = 0;
    // Counts rows that fit completely: with 13-pixel rows in 40 pixels the sums are 13, 26, 39 and
    // 52, so the answer is 3. It never falls below 1, so paging always has a step to take.
    for (size_t i = size_t(std::max(0, s.top)); i < s.items.size(); ++i) {
        y += ItemHeight(combo, s, i);
        if (y > height) break;
        ++n;
    }
    return std::max(1, n);
}

bool ListScrolls(HWND combo, const ComboState& s, RECT cl) {
    int total = 0;
    for (size_t i = 0; i < s.items.size(); ++i)
        total += ItemHeight(combo, s, i);
    // Open adds two pixels to the height for the frame and Inner takes them off again, so a list
    // sized to its items compares equal here and gets no bar.
    return total > cl.bottom;
}

// The bar counts in items, not pixels: the position is the top item and the page is the number of
// rows that fit.
VLScrollGeometry ListScroll(HWND combo, const ComboState& s, RECT cl) {
    VLScrollGeometry g;
    g.bar = RECT{cl.right - kScroll, 0, cl.right, cl.bottom};
    g.max = std::max(0, int(s.items.size()) - 1);
    g.page = ListRows(combo, s, cl.bottom);
    g.pos = s.top;
    return g;
}

// Returns -1 outside the rows, over the scroll bar and below the last item. With 13-pixel rows and
// item 2 on top, y = 15 is past the first sum, 13, but below 26, so item 3 is hit.
int ListItemAt(HWND combo, const ComboState& s, POINT pt, RECT cl) {
    if (pt.x < 0 || pt.x >= cl.right || pt.y < 0 || pt.y >= cl.bottom) return -1;
    if (ListScrolls(combo, s, cl) && pt.x >= cl.right - kScroll) return -1;
    int y = 0;
    for (int i = std::max(0, s.top); i < int(s.items.size()); ++i) {
        y += ItemHeight(combo, s, size_t(i));
        if (pt.y < y) return i;
    }
    return -1;
}

void ScrollListTo(HWND combo, int top) {
    ComboState& s = States()[combo];
    if (!s.list) return;
    RECT cl = Inner(s.list);
    // Stops with the last page full: 20 items of equal height with 7 visible rows allow a top of
    // at most 13.
    int maxTop = std::max(0, int(s.items.size()) - ListRows(combo, s, cl.bottom));
    s.top = std::clamp(top, 0, maxTop);
    InvalidateRect(s.list, nullptr, TRUE);
}

// Scrolls no further than needed. A row above the view becomes the top one and a row below becomes
// the last: with 7 rows, hot = 9 gives top = 3, which shows 3 to 9.
void ShowHot(HWND combo) {
    ComboState& s = States()[combo];
    if (!s.list || s.hot < 0) return;
    RECT cl = Inner(s.list);
    if (s.hot < s.top) ScrollListTo(combo, s.hot);
    int rows = ListRows(combo, s, cl.bottom);
    if (s.hot >= s.top + rows) ScrollListTo(combo, s.hot - rows + 1);
    InvalidateRect(s.list, nullptr, TRUE);
}

void Open(HWND h) {
    ComboState& s = States()[h];
    if (s.list || !IsWindowEnabled(h)) return;
    // Sent before anything is measured, so a parent that fills the list on CBN_DROPDOWN gets the
    // right height. Its handler may also destroy the box or open the list itself, hence the two
    // checks that follow.
    Notify(h, CBN_DROPDOWN);
    if (!IsWindow(h)) return;
    ComboState& st = States()[h];
    if (st.list) return;
    RECT wr;
    GetWindowRect(h, &wr);
    int total = 0;
    for (size_t i = 0; i < st.items.size(); ++i)
        total += ItemHeight(h, st, i);
    int fieldH = wr.bottom - wr.top;
    // The drop height includes the field. With 100 and a 21-pixel field, 79 remain for rows: three
    // 13-pixel items need 39, so the list is 41 high with its frame, while ten items are cut to 79
    // and the list is 81 high. There is room for at least one row even when the box is empty.
    int height =
        std::min(std::max(st.dropHeight - fieldH, st.itemHeight), std::max(total, st.itemHeight)) + 2;
    st.hot = st.cur;
    st.top = 0;
    HWND list = CreateWindowEx(kToolWindow, "ComboLBox", "", WS_POPUP, wr.left, wr.bottom, wr.right - wr.left,
                               height, h, nullptr, nullptr, nullptr);
    if (!list) return;
    // ListProc leaves messages to DefWindowProc until this handle is recorded, and ShowHot does
    // nothing without it, so it has to be stored before the list is scrolled and shown.
    States()[h].list = list;
    ShowHot(h);
    // Shown without activation, so the focus stays with the combo box; losing it would close the
    // list. The capture then brings clicks made outside the list to ListProc, which closes it.
    ShowWindow(list, SW_SHOWNA);
    SetCapture(list);
    InvalidateRect(h, nullptr, TRUE);
}

// Ok takes the highlighted row as the selection. Cancel leaves the selection and reports it.
// Silent, for closing by code or on destruction, sends CBN_CLOSEUP alone.
enum class End { Ok, Cancel, Silent };

// Closes the open list: a pick moves the selection (CBN_SELCHANGE) and is confirmed (CBN_SELENDOK), a
// cancel is told (CBN_SELENDCANCEL); CBN_CLOSEUP comes last.
void Close(HWND h, End how) {
    ComboState& s = States()[h];
    if (!s.list || s.closing) return;
    // Releasing the capture sends WM_CAPTURECHANGED to the list, and ListProc would answer with a
    // cancel. This flag makes it stay out, and a second Close returns at once.
    s.closing = true;
    // The mouse is free before the owner hears of the pick: its handler may ask a question.
    if (GetCapture() == s.list) ReleaseCapture();
    int hot = s.hot;
    // Arrow keys have already moved the selection along with the highlight, so Enter after them
    // finds both equal and sends no second CBN_SELCHANGE.
    if (how == End::Ok && Valid(s, WPARAM(hot)) && hot != s.cur) {
        SetCur(h, hot);
        Notify(h, CBN_SELCHANGE);
    }
    if (!IsWindow(h)) return;
    if (how == End::Ok) Notify(h, CBN_SELENDOK);
    if (how == End::Cancel) Notify(h, CBN_SELENDCANCEL);
    if (!IsWindow(h)) return;
    HWND list = States()[h].list;
    // Cleared before the window is destroyed, so that ListProc no longer handles the list's last
    // messages. By the time CBN_CLOSEUP goes out the state is fully closed, and its handler may
    // open the list again.
    States()[h].list = nullptr;
    if (GetCapture() == list) ReleaseCapture();
    DestroyWindow(list);
    States()[h].closing = false;
    InvalidateRect(h, nullptr, TRUE);
    Notify(h, CBN_CLOSEUP);
}

// Keys of the closed or open list: the open list's arrows move the selection it shows and the combo
// box's with it; Enter confirms and Esc cancels.
bool Key(HWND h, WPARAM vk) {
    ComboState& s = States()[h];
    bool alt = GetKeyState(VK_MENU) < 0;
    // These keys toggle the list, and closing this way confirms the highlighted row just as Enter
    // does.
    if (vk == kF4 || ((vk == VK_DOWN || vk == VK_UP) && alt)) {
        if (s.list)
            Close(h, End::Ok);
        else
            Open(h);
        return true;
    }
    if (s.list && vk == VK_RETURN) {
        Close(h, End::Ok);
        return true;
    }
    if (s.list && vk == VK_ESCAPE) {
        Close(h, End::Cancel);
        return true;
    }
    int n = int(s.items.size());
    // False means the key was not used, and EditProc then passes it on to the edit.
    if (n == 0) return false;
    int from = s.list ? s.hot : s.cur, to;
    switch (vk) {
    case VK_UP:
        // With nothing selected, both Up and Down go to the first item.
        to = from < 0 ? 0 : from - 1;
        break;
    case VK_DOWN:
        to = from < 0 ? 0 : from + 1;
        break;
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = n - 1;
        break;
    case VK_PRIOR:
        to = from - 8;
        break;
    case VK_NEXT:
        to = from + 8;
        break;
    default:
        return false;
    }
    // The page keys move by 8 and stop at the ends: Page Down from item 5 of 10 aims at 13 and
    // lands on 9.
    to = std::clamp(to, 0, n - 1);
    if (s.list) {
        s.hot = to;
        ShowHot(h);
    }
    // A key that cannot move the selection further, such as Up on the first item, is used up but
    // notifies nothing.
    if (to != s.cur) {
        SetCur(h, to);
        Notify(h, CBN_SELCHANGE);
    }
    return true;
}

void TypeChar(HWND h, char c) {
    ComboState& s = States()[h];
    int n = int(s.items.size());
    char key[2] = {c, 0};
    // The search begins after the selection and wraps, so repeating a letter steps through the
    // items that start with it. With 3 items and cur = 2 the order is 0, 1, 2; the current item
    // comes last. Boxes without strings skip the loop.
    for (int k = 1; k <= n && HasStrings(h); ++k) {
        int i = ((s.cur < 0 ? -1 : s.cur) + k) % n;
        const std::string& t = s.items[size_t(i)].text;
        if (!t.empty() && VLCompareNoCase(std::string_view(t).substr(0, 1), key) == 0) {
            if (s.list) s.hot = i, ShowHot(h);
            if (i != s.cur) {
                SetCur(h, i);
                Notify(h, CBN_SELCHANGE);
            }
            return;
        }
    }
}

// A dropped list takes Enter and Esc (they close the list) before the dialog manager makes them the
// dialog's default button and Cancel.
bool WantsKeyOfDroppedList(HWND combo, WPARAM vk, LPARAM lp) {
    // WM_GETDLGCODE carries the message being asked about in lp, or null when the question is a
    // general one.
    const auto* m = reinterpret_cast<const MSG*>(lp);
    if (!m || m->message != WM_KEYDOWN || (vk != VK_RETURN && vk != VK_ESCAPE)) return false;
    auto it = States().find(combo);
    return it != States().end() && it->second.list;
}

LRESULT CALLBACK EditProc(HWND e, UINT msg, WPARAM wp, LPARAM lp) {
    HWND combo = GetParent(e);
    auto it = States().find(combo);
    if (it == States().end()) return DefWindowProc(e, msg, wp, lp);
    WNDPROC old = it->second.editProc;
    // Home and End move the edit field's caret while the list is closed.
    const bool caretKey = (wp == VK_HOME || wp == VK_END) && !it->second.list;
    // Key goes first, so arrows and page keys move the selection even while the edit has the
    // focus. Keys it does not use reach the edit's own procedure below.
    if (msg == WM_KEYDOWN && !caretKey && Key(combo, wp)) return 0;
    if (msg == WM_GETDLGCODE) {
        LRESULT code = CallWindowProc(old, e, msg, wp, lp);
        // An answer of 0 from the edit's own procedure is replaced, so that a dialog still sends
        // it characters and arrows and selects its text on entry.
        if (!code) code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        return WantsKeyOfDroppedList(combo, wp, lp) ? code | DLGC_WANTALLKEYS : code;
    }
    return CallWindowProc(old, e, msg, wp, lp);
}

// Finds the first item that sorts after the new one, so equal items keep the order they were added
// in: a second "b" among a, b, c goes to index 2.
size_t SortedPlace(HWND h, const ComboState& s, const Item& it) {
    size_t at = 0;
    for (; at < s.items.size(); ++at) {
        int c;
        if (HasStrings(h)) {
            c = lstrcmpi(it.text.c_str(), s.items[at].text.c_str());
        } else {
            COMPAREITEMSTRUCT cis{
                ODT_COMBOBOX, UINT(GetDlgCtrlID(h)), h, UINT(at), ULONG_PTR(s.items[at].data),
                UINT(-1),     ULONG_PTR(it.data),    0};
            HWND parent = GetParent(h);
            // The parent gets the existing item first and the new one second, so its answer is
            // negated to read as new against existing. Without a parent the new item goes to the
            // end.
            c = parent ? -int(SendMessage(parent, WM_COMPAREITEM, WPARAM(cis.CtlID),
                                          LPARAM(reinterpret_cast<intptr_t>(&cis))))
                       : 1;
        }
        if (c < 0) break;
    }
    return at;
}

LRESULT Insert(HWND h, LONG_PTR at, LPARAM lp, bool sorted) {
    ComboState& s = States()[h];
    Item it;
    if (HasStrings(h))
        it.text = lp ? reinterpret_cast<LPCSTR>(lp) : "";
    else
        it.data = lp;
    // A negative position appends and one beyond the end fails. A sorted insert ignores the
    // position and looks up its own.
    size_t pos = at < 0 ? s.items.size() : size_t(at);
    if (sorted) pos = SortedPlace(h, s, it);
    if (pos > s.items.size()) return CB_ERR;
    it.height = s.itemHeight;
    // Measured before the item is stored, since its height must be known when it first appears.
    // The parent's handler runs here, so the state is fetched again afterwards.
    if (Style(h) & CBS_OWNERDRAWVARIABLE) SendMeasure(h, UINT(pos), it.data, it.height);
    ComboState& st = States()[h];
    st.items.insert(st.items.begin() + LONG_PTR(pos), std::move(it));
    // Keeps the selection on the same item: with cur = 2, inserting at 1 makes it 3. A box with no
    // selection stays at -1.
    if (st.cur >= int(pos)) ++st.cur;
    if (st.list) InvalidateRect(st.list, nullptr, TRUE);
    return LRESULT(pos);
}

void Clear(HWND h) {
    ComboState& s = States()[h];
    // The items are moved out first, so a parent that queries the box while handling WM_DELETEITEM
    // sees it empty already, and the loop runs over a list that its calls cannot change.
    std::vector<Item> old = std::move(s.items);
    s.items.clear();
    s.cur = s.hot = -1;
    for (size_t i = 0; i < old.size(); ++i)
        SendDelete(h, UINT(i), old[i].data);
    InvalidateRect(h, nullptr, TRUE);
    ShowInEdit(h);
}

// Looks at every item once, beginning after start and ending with start itself: with 4 items and
// start = 2 the order is 3, 0, 1, 2. A start of -1 begins at the first item. Boxes without strings
// compare the data value, not text.
LRESULT Find(HWND h, WPARAM start, LPARAM lp, bool exact) {
    ComboState& s = States()[h];
    int n = int(s.items.size());
    int from = Valid(s, start) ? int(start) : -1;
    for (int k = 1; k <= n; ++k) {
        int i = (from + k) % n;
        const Item& it = s.items[size_t(i)];
        if (!HasStrings(h)) {
            if (it.data == lp) return i;
            continue;
        }
        std::string_view want = lp ? reinterpret_cast<LPCSTR>(lp) : "";
        std::string_view have = it.text;
        // Cutting the item to the wanted length makes this a prefix test. An item shorter than the
        // wanted text still differs in length and does not match.
        if (!exact) have = have.substr(0, want.size());
        if (VLCompareNoCase(have, want) == 0) return i;
    }
    return CB_ERR;
}

void Layout(HWND h) {
    ComboState& s = States()[h];
    if (!s.edit) return;
    RECT rc;
    GetClientRect(h, &rc);
    // A client area 100 wide gives the edit 100 - 16 - 6 = 78 pixels from x = 3, so it ends at 81,
    // just short of the button at 83.
    MoveWindow(s.edit, 3, 3, std::max<LONG>(0, rc.right - kButton - 6), std::max<LONG>(0, rc.bottom - 6),
               TRUE);
}

LRESULT CALLBACK ComboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ComboState& s = States()[h];
    switch (msg) {
    case WM_CREATE: {
        // The window keeps the selection field's height; the height asked for is the dropped list's.
        auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
        s.dropHeight = cs ? cs->cy : 100;
        if (OwnerDraw(h)) {
            // The id -1 asks for the field's height. Fixed owner-drawn boxes ask once here for all
            // items, while variable ones are asked item by item in Insert.
            SendMeasure(h, UINT(-1), 0, States()[h].fieldHeight);
            if (Style(h) & CBS_OWNERDRAWFIXED) SendMeasure(h, 0, 0, States()[h].itemHeight);
        }
        ComboState& st = States()[h];
        RECT rc;
        GetWindowRect(h, &rc);
        // The 6 is the edit's 3-pixel margin above and below, so the default field of 15 makes a
        // window 21 high. CB_SETITEMHEIGHT uses the same sum. The edit does not exist yet at this
        // point, which is why Layout is called again once it does.
        SetWindowPos(h, nullptr, 0, 0, rc.right - rc.left, st.fieldHeight + 6, SWP_NOMOVE | SWP_NOZORDER);
        if (!DropList(h)) {
            HWND e = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 3, 3, 10, 10, h,
                                    reinterpret_cast<HMENU>(intptr_t(kEditId)), nullptr, nullptr);
            ComboState& s2 = States()[h];
            s2.edit = e;
            if (e)
                s2.editProc =
                    reinterpret_cast<WNDPROC>(SetWindowLongPtr(e, GWLP_WNDPROC, LONG_PTR(&EditProc)));
            Layout(h);
        }
        return 0;
    }
    case WM_SIZE:
        Layout(h);
        return 0;
    case WM_DESTROY:
        // The list goes first, while the combo box and its items still exist, and only then are
        // the items given up.
        if (s.list) Close(h, End::Silent);
        Clear(h);
        return 0;
    case WM_NCDESTROY:
        // WM_NCDESTROY is the last message a window gets. Erasing earlier would let the next
        // message create a blank entry through States()[h]. The reference s is dead from here on.
        States().erase(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing it first would only cause flicker.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(s.edit ? s.edit : h);
        // Moving the focus runs the parent's handlers, which may have destroyed the box.
        if (!IsWindow(h)) return 0;
        RECT b = ButtonRect(h);
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        // Without an edit the whole field opens the list; with one, only the button does, so
        // clicks elsewhere leave it closed.
        if (DropList(h) || PtInRect(&b, pt)) {
            if (States()[h].list)
                Close(h, End::Cancel);
            else
                Open(h);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (WantsKeyOfDroppedList(h, wp, lp) ? DLGC_WANTALLKEYS : 0);
    case WM_KEYDOWN:
        Key(h, wp);
        return 0;
    case WM_CHAR:
        if (DropList(h) && wp > ' ') TypeChar(h, char(wp));
        return 0;
    case WM_SETFOCUS:
        // The edit takes the focus with its text selected. Its own EN_SETFOCUS then produces
        // CBN_SETFOCUS, so sending it here as well would tell the parent twice.
        if (s.edit) {
            SetFocus(s.edit);
            SendMessage(s.edit, EM_SETSEL, 0, -1);
            return 0;
        }
        s.focus = true;
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        if (s.edit) return 0;
        s.focus = false;
        if (s.list) Close(h, End::Cancel);
        InvalidateRect(h, nullptr, TRUE);
        if (IsWindow(h)) Notify(h, CBN_KILLFOCUS);
        return 0;
    case WM_COMMAND:
        // The edit's notifications become the combo box's; code's own text changes are not the user's.
        if (reinterpret_cast<HWND>(lp) == s.edit && s.edit) {
            switch (HIWORD(wp)) {
            case EN_UPDATE:
                if (!s.quiet) Notify(h, CBN_EDITUPDATE);
                break;
            case EN_CHANGE:
                if (s.quiet) break;
                // Typed text with the list closed no longer stands for the item that was selected.
                if (!s.list && s.cur >= 0) {
                    s.cur = -1;
                    InvalidateRect(h, nullptr, TRUE);
                }
                Notify(h, CBN_EDITCHANGE);
                break;
            case EN_SETFOCUS:
                s.focus = true;
                Notify(h, CBN_SETFOCUS);
                break;
            case EN_KILLFOCUS:
                s.focus = false;
                if (s.list) Close(h, End::Cancel);
                if (IsWindow(h)) Notify(h, CBN_KILLFOCUS);
                break;
            default:
                break;
            }
        }
        return 0;
    case WM_SETTEXT:
        if (s.edit) {
            // Setting text by code changes only the edit: with quiet on, the selection is kept and
            // no edit notification goes out. A box without an edit can show only its items, so it
            // has to find an exact match or fail.
            s.quiet = true;
            SetWindowText(s.edit, lp ? reinterpret_cast<LPCSTR>(lp) : "");
            States()[h].quiet = false;
            return TRUE;
        } else {
            LRESULT i = Find(h, WPARAM(-1), lp, true);
            if (i == CB_ERR) return CB_ERR;
            SetCur(h, int(i));
            return TRUE;
        }
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        if (s.edit) return SendMessage(s.edit, msg, wp, lp);
        std::string t = Valid(s, WPARAM(s.cur)) && HasStrings(h) ? s.items[size_t(s.cur)].text : "";
        if (msg == WM_GETTEXTLENGTH) return LRESULT(t.size());
        if (!lp || wp == 0) return 0;
        // wp counts the terminating zero: with wp = 4, "hello" is copied as "hel" and 3 is
        // returned.
        size_t n = std::min(t.size(), size_t(wp - 1));
        std::memcpy(reinterpret_cast<LPSTR>(lp), t.data(), n);
        reinterpret_cast<LPSTR>(lp)[n] = 0;
        return LRESULT(n);
    }
    case CB_ADDSTRING:
        return Insert(h, -1, lp, Style(h) & CBS_SORT);
    case CB_INSERTSTRING:
        return Insert(h, LONG_PTR(int(wp)), lp, false);
    case CB_DELETESTRING: {
        if (!Valid(s, wp)) return CB_ERR;
        // Copied before the erase, because the parent is told only after the item has gone.
        LPARAM data = s.items[wp].data;
        s.items.erase(s.items.begin() + LONG_PTR(wp));
        // Deleting the selected item leaves no selection. Deleting one before it shifts the index
        // to follow the item: cur = 3 becomes 2 when item 1 goes.
        if (s.cur == int(wp))
            s.cur = -1;
        else if (s.cur > int(wp))
            --s.cur;
        InvalidateRect(h, nullptr, TRUE);
        LRESULT n = LRESULT(s.items.size());
        SendDelete(h, UINT(wp), data);
        return n;
    }
    case CB_RESETCONTENT:
        Clear(h);
        return 0;
    case CB_GETCOUNT:
        return LRESULT(s.items.size());
    case CB_GETCURSEL:
        return s.cur;
    case CB_SETCURSEL:
        // Code's selection notifies nothing; an index out of range clears it and fails.
        SetCur(h, Valid(s, wp) ? int(wp) : -1);
        return States()[h].cur < 0 ? CB_ERR : States()[h].cur;
    case CB_SELECTSTRING: {
        LRESULT i = Find(h, wp, lp, false);
        if (i != CB_ERR) SetCur(h, int(i));
        return i;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return s.items.empty() ? CB_ERR : Find(h, wp, lp, msg == CB_FINDSTRINGEXACT);
    case CB_GETLBTEXTLEN:
        if (!Valid(s, wp)) return CB_ERR;
        // For items without strings this is the size of the raw value that CB_GETLBTEXT copies
        // out.
        return HasStrings(h) ? LRESULT(s.items[wp].text.size()) : LRESULT(sizeof(LPARAM));
    case CB_GETLBTEXT:
        if (!Valid(s, wp) || !lp) return CB_ERR;
        if (!HasStrings(h)) {
            std::memcpy(reinterpret_cast<void*>(lp), &s.items[wp].data, sizeof(LPARAM));
            return LRESULT(sizeof(LPARAM));
        }
        // The terminating zero is copied too and no buffer size is passed, so the caller needs
        // room for CB_GETLBTEXTLEN plus one.
        std::memcpy(reinterpret_cast<LPSTR>(lp), s.items[wp].text.c_str(), s.items[wp].text.size() + 1);
        return LRESULT(s.items[wp].text.size());
    case CB_GETITEMDATA:
        return Valid(s, wp) ? s.items[wp].data : CB_ERR;
    case CB_SETITEMDATA:
        if (!Valid(s, wp)) return CB_ERR;
        s.items[wp].data = lp;
        return 0;
    case CB_GETITEMHEIGHT:
        if (int(wp) == -1) return s.fieldHeight;
        return (Style(h) & CBS_OWNERDRAWVARIABLE) && Valid(s, wp) ? s.items[wp].height : s.itemHeight;
    case CB_SETITEMHEIGHT: {
        int hh = LOWORD(lp);
        // The same limits, 1 to 255, that SendMeasure puts on a parent's answer.
        if (hh <= 0 || hh > 255) return CB_ERR;
        if (int(wp) == -1) {
            s.fieldHeight = hh;
            RECT rc;
            GetWindowRect(h, &rc);
            SetWindowPos(h, nullptr, 0, 0, rc.right - rc.left, hh + 6, SWP_NOMOVE | SWP_NOZORDER);
        } else if ((Style(h) & CBS_OWNERDRAWVARIABLE) && Valid(s, wp)) {
            s.items[wp].height = hh;
        } else {
            s.itemHeight = hh;
        }
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case CB_LIMITTEXT:
        if (s.edit) SendMessage(s.edit, EM_LIMITTEXT, wp, 0);
        return TRUE;
    case CB_SETEDITSEL:
        if (!s.edit) return CB_ERR;
        // The halves are widened with their sign, so 0xFFFF arrives as -1, which EM_SETSEL treats
        // specially, and not as position 65535.
        SendMessage(s.edit, EM_SETSEL, WPARAM(short(LOWORD(lp))), LPARAM(short(HIWORD(lp))));
        return TRUE;
    case CB_GETEDITSEL:
        return s.edit ? SendMessage(s.edit, EM_GETSEL, wp, lp) : CB_ERR;
    case CB_SHOWDROPDOWN:
        if (wp)
            Open(h);
        else
            Close(h, End::Silent);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s.list ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
        if (!lp) return CB_ERR;
        RECT rc;
        GetWindowRect(h, &rc);
        // The drop height counts from the top of the field, so this covers field and list together
        // and is never smaller than the box itself.
        rc.bottom = rc.top + std::max<LONG>(s.dropHeight, rc.bottom - rc.top);
        *reinterpret_cast<RECT*>(lp) = rc;
        return TRUE;
    }
    case CB_DIR: {
        std::vector<std::string> names;
        if (!VLListDirectory(reinterpret_cast<LPCSTR>(lp), UINT(wp), names)) return CB_ERR;
        LRESULT last = CB_ERR;
        // Insert copies each name, so the vector may go afterwards. The result is the index given
        // to the last name added, or CB_ERR when there was none.
        for (const std::string& n : names)
            last = Insert(h, -1, LPARAM(reinterpret_cast<intptr_t>(n.c_str())), Style(h) & CBS_SORT);
        return last;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

// The dropped list; its owner is the combo box, whose state it shows.
void PaintList(HWND list) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(list, &ps);
    // For a pop-up window GetParent returns the owner, which Open set to the combo box.
    HWND combo = GetParent(list);
    ComboState& s = States()[combo];
    RECT full;
    GetClientRect(list, &full);
    FillRect(dc, &full, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &full, GetSysColorBrush(COLOR_WINDOWFRAME));
    // The rows and the bar are laid out inside the one-pixel frame.
    RECT cl = Inner(list);
    SetViewportOrgEx(dc, 1, 1, nullptr);
    bool scrolls = ListScrolls(combo, s, cl);
    int right = scrolls ? cl.right - kScroll : cl.right;
    int y = 0;
    // The loop also draws a last row that fits only in part, which ListRows does not count.
    for (int i = std::max(0, s.top); i < int(s.items.size()) && y < cl.bottom; ++i) {
        int hh = ItemHeight(combo, s, size_t(i));
        RECT r{0, y, right, y + hh};
        if (OwnerDraw(combo))
            DrawOwner(combo, dc, i, r, (i == s.hot ? ODS_SELECTED : 0));
        else
            DrawPlain(dc, s.items[size_t(i)].text, r, i == s.hot, true);
        y += hh;
    }
    if (scrolls) VLDrawScrollBar(dc, ListScroll(combo, s, cl), s.scrollPart);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    EndPaint(list, &ps);
}

LRESULT CALLBACK ListProc(HWND list, UINT msg, WPARAM wp, LPARAM lp) {
    HWND combo = GetParent(list);
    auto it = States().find(combo);
    // Covers messages that arrive before Open records the list or after Close clears it.
    if (it == States().end() || it->second.list != list) return DefWindowProc(list, msg, wp, lp);
    ComboState& s = it->second;
    RECT cl = Inner(list);
    POINT pt{GET_X_LPARAM(lp) - 1, GET_Y_LPARAM(lp) - 1};
    switch (msg) {
    case WM_PAINT:
        PaintList(list);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE: {
        int i = ListItemAt(combo, s, pt, cl);
        // Leaving the rows keeps the last highlight, so the list does not lose it when the mouse
        // passes over the scroll bar or outside.
        if (i >= 0 && i != s.hot) {
            s.hot = i;
            InvalidateRect(list, nullptr, TRUE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!PtInRect(&cl, pt)) {
            // A press anywhere else closes the list without a pick.
            Close(combo, End::Cancel);
            return 0;
        }
        if (ListScrolls(combo, s, cl) && pt.x >= cl.right - kScroll) {
            VLScrollGeometry g = ListScroll(combo, s, cl);
            int part = g.Hit(pt);
            int page = ListRows(combo, s, cl.bottom);
            // Arrows move by one row and the track by a page. Any other part leaves the top where
            // it is, and ScrollListTo limits the result.
            int to = part == int(SB_LINEUP)     ? s.top - 1
                     : part == int(SB_LINEDOWN) ? s.top + 1
                     : part == int(SB_PAGEUP)   ? s.top - page
                     : part == int(SB_PAGEDOWN) ? s.top + page
                                                : s.top;
            ScrollListTo(combo, to);
            return 0;
        }
        int i = ListItemAt(combo, s, pt, cl);
        // A press only highlights the row; the pick is made when the button is released.
        if (i >= 0) s.hot = i, InvalidateRect(list, nullptr, TRUE);
        return 0;
    }
    case WM_LBUTTONUP: {
        int i = ListItemAt(combo, s, pt, cl);
        // A release away from the rows keeps the list open. That includes the release of the click
        // on the field that opened it, which arrives here because of the capture.
        if (i >= 0) {
            s.hot = i;
            Close(combo, End::Ok);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // When another window takes the capture, the list could no longer see outside clicks, so
        // it closes as a cancel. During Close the loss is its own doing and is ignored.
        if (!s.closing) Close(combo, End::Cancel);
        return 0;
    default:
        return DefWindowProc(list, msg, wp, lp);
    }
}

} // namespace

// Both classes are needed together, because Open creates the list window by its class name.
void VLRegisterComboBoxClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &ComboProc;
    wc.lpszClassName = "ComboBox";
    RegisterClass(&wc);
    WNDCLASS lc{};
    lc.lpfnWndProc = &ListProc;
    lc.lpszClassName = "ComboLBox";
    RegisterClass(&lc);
}

// A user's pick from the open list: it opens, the selection moves, the pick is confirmed, the list closes.
BOOL VLPickComboItemForTest(HWND hWnd, int index) {
    if (!VLIsClass(hWnd, "ComboBox")) return FALSE;
    // Checked before opening, so a bad index sends no notifications. Close checks the row again,
    // because the CBN_DROPDOWN handler may have changed the items.
    if (!Valid(States()[hWnd], WPARAM(index))) return FALSE;
    Open(hWnd);
    if (!IsWindow(hWnd) || !States()[hWnd].list) return FALSE;
    // Stands in for the mouse highlight that Close turns into the selection. If the item is
    // already selected, the pick is confirmed without CBN_SELCHANGE and the result is still TRUE.
    States()[hWnd].hot = index;
    Close(hWnd, End::Ok);
    return TRUE;
}
