// Menus: item lists behind HMENU values, MENU resources, pop-up menus in windows of their own with a
// nested loop, the menu bar of a top-level window, and accelerator tables.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DialogInternal.h"
#include "MenuInternal.h"
#include "VLWidget.h"
#include "WindowTable.h"
#include "base/CodePage.h"
#include "base/Handle.h"
#include "base/LittleEndian.h"
#include "base/System.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "resources/Resources.h"
#include "ui/CMenu.h"
#include "ui/SystemMenu.h"
#include "ui/UiTestHooks.h"
#include "ui/WindowShowState.h"

namespace {

// One entry of a menu or of a menu bar. A non-null sub makes it a pop-up entry, and destroying the
// menu destroys that sub too.
struct Item {
    UINT flags = 0; // MF_* state and type bits
    // For a pop-up entry this holds the value of the sub menu's handle, as MakeItem receives it.
    UINT_PTR id = 0;
    // Kept whole, with the '&' marks and the tab before the shortcut; SplitText and MnemonicIs
    // take it apart when needed.
    std::string text;
    HMENU sub = nullptr;
    ULONG_PTR data = 0; // owner-drawn items: the value passed with them
    RECT rc{};          // in the menu window, while it shows
};

struct Menu {
    std::vector<Item> items;
    bool popup = false;
};

// One open pop-up window. It lives on the stack of its Track call, while G().tracking holds a
// pointer to it for as long as that call's loop runs.
struct Tracking {
    HMENU menu;
    HWND owner;
    HWND wnd;
    int hot = -1;
    bool done = false;
    UINT_PTR chosen = 0;
    // Kept apart from chosen because an id of 0 alone could not tell a choice from a menu that was
    // closed.
    bool chose = false;
};

// State shared by the whole file. Menus are owned here and reached through their handles, so a
// stale handle fails a lookup in Find instead of pointing at freed memory.
struct Globals {
    std::map<HMENU, std::unique_ptr<Menu>> menus;
    DWORD next = 1;
    std::map<HWND, HMENU> bars;
    std::map<HACCEL, std::vector<ACCEL>> accels;
    DWORD nextAccel = 1;
    VLMenuScript script = nullptr;
    void* scriptContext = nullptr;
    // One entry for each open level, the innermost last; more than one means that a sub menu is
    // open.
    std::vector<Tracking*> tracking;
    // Wrappers made by CMenu::FromHandle are owned here, while permanent points to objects that
    // belong to others.
    std::map<HMENU, std::unique_ptr<CMenu>> temporary;
    std::map<HMENU, CMenu*> permanent;
    // Set only while the owner handles WM_MEASUREITEM. That message carries no menu handle, so
    // VLMenuOwnerDraw finds the menu here.
    HMENU measuring = nullptr;
    std::map<HWND, HMENU> systemMenus;
};

Globals& G() {
    static Globals g;
    return g;
}

constexpr int kItemHeight = 18, kSeparatorHeight = 8, kBarHeight = 19;

Menu* Find(HMENU h) {
    auto it = G().menus.find(h);
    return it == G().menus.end() ? nullptr : it->second.get();
}

HMENU Make(bool popup) {
    // The counter only goes up, so the handle of a destroyed menu is not handed out again at once:
    // the first is 0x00400001, the next 0x00400002.
    HMENU h = VLHandleFromDword<HMENU>(0x00400000 | G().next++);
    auto m = std::make_unique<Menu>();
    m->popup = popup;
    G().menus[h] = std::move(m);
    return h;
}

// The item by position or by command (searched through the pop-ups too), with the menu holding it.
Item* Locate(HMENU h, UINT at, UINT flags, HMENU* holder = nullptr, int* pos = nullptr) {
    // The result points into the menu's vector, so inserting or removing items there makes it
    // invalid. holder and pos tell callers where to do that, since the item may sit in a nested
    // menu.
    Menu* m = Find(h);
    if (!m) return nullptr;
    // A position counts in this menu alone; pop-ups are not entered.
    if (flags & MF_BYPOSITION) {
        if (at >= m->items.size()) return nullptr;
        if (holder) *holder = h;
        if (pos) *pos = int(at);
        return &m->items[at];
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        Item& it = m->items[i];
        // A pop-up entry is not matched by id in this pass; its sub menu is searched at its place
        // in the order, so the first match from top to bottom wins.
        if (!it.sub && !(it.flags & MF_SEPARATOR) && it.id == at) {
            if (holder) *holder = h;
            if (pos) *pos = int(i);
            return &it;
        }
        if (it.sub)
            if (Item* found = Locate(it.sub, at, flags, holder, pos)) return found;
    }
    // Only when no command is found does a pop-up entry of this level match by its own id.
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (m->items[i].sub && m->items[i].id == at) {
            if (holder) *holder = h;
            if (pos) *pos = int(i);
            return &m->items[i];
        }
    }
    return nullptr;
}

Item MakeItem(UINT flags, UINT_PTR id, LPCSTR text) {
    Item it;
    // Lets through only state and type bits, so lookup flags such as MF_BYPOSITION are not stored
    // with the item.
    it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_OWNERDRAW | MF_POPUP |
                        MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MF_BITMAP | MF_DEFAULT);
    if (flags & MF_POPUP) {
        it.sub = reinterpret_cast<HMENU>(id);
        it.id = id;
    } else {
        it.id = id;
    }
    // For owner-drawn items text is a value of the caller's and is handed back in WM_DRAWITEM and
    // WM_MEASUREITEM; it is not read as a string.
    if (flags & MF_OWNERDRAW)
        it.data = ULONG_PTR(reinterpret_cast<uintptr_t>(text));
    else if (!(flags & (MF_SEPARATOR | MF_BITMAP)) && text)
        it.text = text;
    return it;
}

// Separators count as disabled, which keeps Activate from choosing them.
bool Enabled(const Item& it) {
    return !(it.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

// Resource menus: flags, an id unless a pop-up, the text; the last item of a level carries MF_END.
bool ReadItems(const BYTE*& p, const BYTE* end, HMENU into, int depth) {
    // Limits the recursion for deeply nested or damaged data.
    if (depth > 16) return false;
    for (;;) {
        // Each read checks the end first, and running out of data fails the whole menu.
        if (p + 2 > end) return false;
        WORD flags = GetLE16(p);
        p += 2;
        WORD id = 0;
        if (!(flags & MF_POPUP)) {
            if (p + 2 > end) return false;
            id = GetLE16(p);
            p += 2;
        }
        std::u16string w;
        for (;;) {
            if (p + 2 > end) return false;
            char16_t c = char16_t(GetLE16(p));
            p += 2;
            if (!c) break;
            w.push_back(c);
        }
        std::string text = VLUtf16ToAnsi(w);
        // MF_POPUP and MF_END are left out: the first is added back below, the second only marks
        // the end of a level in the resource.
        UINT state =
            flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP);
        if (flags & MF_POPUP) {
            // The entries of a pop-up follow its text directly. The recursive call moves p past
            // them, so this level goes on right behind.
            HMENU sub = Make(true);
            if (!ReadItems(p, end, sub, depth + 1)) {
                // A sub menu that failed is not yet attached to anything and has to be destroyed
                // here; those already appended go when the caller destroys the menu above them.
                DestroyMenu(sub);
                return false;
            }
            AppendMenu(into, state | MF_POPUP, UINT_PTR(reinterpret_cast<uintptr_t>(sub)), text.c_str());
        } else if (id == 0 && text.empty()) {
            // In the resource a separator is an entry with neither an id nor a text.
            AppendMenu(into, MF_SEPARATOR, 0, nullptr);
        } else {
            AppendMenu(into, state | MF_STRING, id, text.c_str());
        }
        // Tested after the entry has been added, because the flag sits on the last entry itself
        // and not behind it.
        if (flags & MF_END) return true;
    }
}

// Made once and kept for the life of the process. Layout and PaintPopup must use the same font, or
// the measured widths would not fit the drawn text.
HFONT MenuFont() {
    static HFONT f = [] {
        LOGFONT lf{};
        lf.lfHeight = -11;
        lf.lfWeight = 400;
        // The face name has 13 characters; the 14th copied is its terminator.
        std::copy_n("MS Sans Serif", 14, lf.lfFaceName);
        return CreateFontIndirect(&lf);
    }();
    return f;
}

// Text before a tab is the item's caption, after it the shortcut shown at the right.
void SplitText(const std::string& s, std::string& caption, std::string& shortcut) {
    size_t tab = s.find('\t');
    // Without a tab find gives npos, and substr then takes the whole text as the caption.
    caption = s.substr(0, tab);
    shortcut = tab == std::string::npos ? "" : s.substr(tab + 1);
}

// Answers null for a window that no Track call has registered, so callers have to test the result.
Tracking* TrackingOf(HWND wnd) {
    for (Tracking* t : G().tracking)
        if (t->wnd == wnd) return t;
    return nullptr;
}

UINT ItemState(const Item& it, bool hot) {
    return (hot ? ODS_SELECTED : 0) | (it.flags & MF_CHECKED ? ODS_CHECKED : 0) |
           (it.flags & MF_GRAYED ? ODS_GRAYED : 0) | (it.flags & MF_DISABLED ? ODS_DISABLED : 0);
}

void PaintPopup(HWND h) {
    Tracking* t = TrackingOf(h);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU));
    Menu* m = t ? Find(t->menu) : nullptr;
    if (m) {
        HGDIOBJ oldFont = SelectObject(dc, MenuFont());
        SetBkMode(dc, TRANSPARENT);
        for (size_t i = 0; i < m->items.size(); ++i) {
            Item& it = m->items[i];
            bool hot = int(i) == t->hot && !(it.flags & MF_SEPARATOR);
            // The owner gets the item's rectangle and state and draws all of it. The menu handle
            // travels in the hwndItem field, where VLMenuOwnerDraw reads it back.
            if (it.flags & MF_OWNERDRAW) {
                DRAWITEMSTRUCT dis{ODT_MENU,
                                   0,
                                   UINT(it.id),
                                   ODA_DRAWENTIRE,
                                   ItemState(it, hot),
                                   reinterpret_cast<HWND>(t->menu),
                                   dc,
                                   it.rc,
                                   it.data};
                SendMessage(t->owner, WM_DRAWITEM, 0, LPARAM(reinterpret_cast<intptr_t>(&dis)));
                continue;
            }
            if (it.flags & MF_SEPARATOR) {
                // Two lines one pixel high, dark above light, make an etched groove: an item from
                // 2 to 10 gets the dark one at 5 and the light one at 6.
                RECT line{it.rc.left + 2, (it.rc.top + it.rc.bottom) / 2 - 1, it.rc.right - 2,
                          (it.rc.top + it.rc.bottom) / 2};
                FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
                OffsetRect(&line, 0, 1);
                FillRect(dc, &line, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
                continue;
            }
            if (hot) FillRect(dc, &it.rc, GetSysColorBrush(COLOR_HIGHLIGHT));
            COLORREF fg = !Enabled(it) ? GetSysColor(COLOR_GRAYTEXT)
                          : hot        ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                       : GetSysColor(COLOR_MENUTEXT);
            SetTextColor(dc, fg);
            if (it.flags & MF_CHECKED) {
                // A tick: two strokes in the text colour.
                HPEN pen = CreatePen(PS_SOLID, 2, fg);
                // The old pen is put back before the new one is deleted, as GDI does not delete an
                // object that is still selected.
                HGDIOBJ op = SelectObject(dc, pen);
                int cy = (it.rc.top + it.rc.bottom) / 2;
                MoveToEx(dc, it.rc.left + 5, cy, nullptr);
                LineTo(dc, it.rc.left + 8, cy + 3);
                LineTo(dc, it.rc.left + 14, cy - 4);
                SelectObject(dc, op);
                DeleteObject(pen);
            }
            std::string caption, shortcut;
            SplitText(it.text, caption, shortcut);
            // The 20 pixels at the left hold the tick, and Layout allows for them. Caption and
            // shortcut share this rectangle, one aligned left and the other right.
            RECT tr{it.rc.left + 20, it.rc.top, it.rc.right - 8, it.rc.bottom};
            DrawText(dc, caption.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
            if (!shortcut.empty())
                DrawText(dc, shortcut.c_str(), -1, &tr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            if (it.sub) {
                // The small triangle at the right edge marks an entry that opens a sub menu.
                POINT tri[3] = {{it.rc.right - 10, it.rc.top + 5},
                                {it.rc.right - 6, (it.rc.top + it.rc.bottom) / 2},
                                {it.rc.right - 10, it.rc.bottom - 5}};
                HBRUSH br = CreateSolidBrush(fg);
                HGDIOBJ ob = SelectObject(dc, br);
                Polygon(dc, tri, 3);
                SelectObject(dc, ob);
                DeleteObject(br);
            }
        }
        SelectObject(dc, oldFont);
    }
    EndPaint(h, &ps);
}

// Relies on the rectangles Layout stored in the items. Points on the margin or outside the window
// give -1.
int HitItem(Tracking* t, POINT pt) {
    Menu* m = Find(t->menu);
    if (!m) return -1;
    for (size_t i = 0; i < m->items.size(); ++i)
        if (PtInRect(&m->items[i].rc, pt)) return int(i);
    return -1;
}

// Mouse and keyboard both change the highlight through here. An unchanged item returns at once, so
// moving the mouse within one item neither repaints nor notifies.
void SetHot(Tracking* t, int hot) {
    if (t->hot == hot) return;
    t->hot = hot;
    // The selection shows at once, before the next key is taken.
    InvalidateRect(t->wnd, nullptr, TRUE);
    UpdateWindow(t->wnd);
    Menu* m = Find(t->menu);
    if (m && hot >= 0) {
        const Item& it = m->items[size_t(hot)];
        // The low word is the position for a pop-up entry and the command id for any other, as
        // WM_MENUSELECT defines it. Losing the highlight, with hot at -1, sends nothing.
        SendMessage(t->owner, WM_MENUSELECT, MAKEWPARAM(WORD(it.sub ? hot : int(it.id)), it.flags & 0xFFFF),
                    LPARAM(reinterpret_cast<intptr_t>(t->menu)));
    }
}

// Declared ahead because Activate opens sub menus through Track, and Track calls Activate.
UINT_PTR Track(HMENU menu, UINT flags, int x, int y, HWND owner, bool& chose);

void Activate(Tracking* t, int index) {
    Menu* m = Find(t->menu);
    if (!m || index < 0 || size_t(index) >= m->items.size()) return;
    Item& it = m->items[size_t(index)];
    // A greyed entry or a separator leaves the menu open and nothing chosen.
    if (!Enabled(it)) return;
    if (it.sub) {
        RECT wr;
        GetWindowRect(t->wnd, &wr);
        bool chose = false;
        // Blocks in a nested loop until the sub menu closes. The new window overlaps this one by 2
        // pixels and starts level with the entry.
        UINT_PTR id = Track(it.sub, 0, wr.right - 2, wr.top + it.rc.top, t->owner, chose);
        // A choice in the sub menu closes this level too and hands the id up, one level at a time.
        // Closing it without a choice leaves this menu open.
        if (chose) t->chosen = id, t->chose = true, t->done = true;
        return;
    }
    t->chosen = it.id;
    t->chose = true;
    t->done = true;
}

// Steps with wrap-around and passes over separators: of 5 items, down from 4 gives (4 + 1 + 5) % 5
// = 0 and up from 0 gives 4. Greyed items can be highlighted. The step limit ends the search in a
// menu of separators only.
void MoveHot(Tracking* t, int dir) {
    Menu* m = Find(t->menu);
    if (!m || m->items.empty()) return;
    int n = int(m->items.size()), at = t->hot;
    for (int step = 0; step < n; ++step) {
        at = (at + dir + n) % n;
        if (at < 0) at = dir > 0 ? 0 : n - 1;
        if (!(m->items[size_t(at)].flags & MF_SEPARATOR)) {
            SetHot(t, at);
            return;
        }
    }
}

// The first single '&' marks the mnemonic and the pair '&&' is a plain ampersand: in "Save &&
// E&xit" the pair is skipped and 'x' matches, in either case.
bool MnemonicIs(const std::string& text, char c) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // toupper is defined for unsigned char values only, so characters above 127 have to be
        // cast first.
        return std::toupper(static_cast<unsigned char>(text[i + 1])) ==
               std::toupper(static_cast<unsigned char>(c));
    }
    return false;
}

LRESULT CALLBACK PopupProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Null for the messages that arrive during CreateWindowEx, because Track registers the window
    // only after it exists.
    Tracking* t = TrackingOf(h);
    switch (msg) {
    case WM_PAINT:
        PaintPopup(h);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEMOVE:
        if (t) SetHot(t, HitItem(t, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
        return 0;
    // The release chooses, not the press, with either button. A release off the items gives -1,
    // which Activate ignores.
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (t) Activate(t, HitItem(t, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

void EnsurePopupClass() {
    WNDCLASS wc{};
    // Registers the class the first time a menu opens; later calls find it and leave.
    if (GetClassInfo(nullptr, "#32768", &wc)) return;
    wc.lpfnWndProc = &PopupProc;
    wc.lpszClassName = "#32768";
    RegisterClass(&wc);
}

// Items laid out top to bottom; owner-drawn ones measured by the owner.
SIZE Layout(HMENU menu, HWND owner) {
    Menu* m = Find(menu);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    // Starts from the narrowest menu allowed and a margin of 2 above the first item.
    int width = 80, y = 2;
    for (Item& it : m->items) {
        int cx = 0, cy = kItemHeight;
        if (it.flags & MF_SEPARATOR) {
            cy = kSeparatorHeight;
        } else if (it.flags & MF_OWNERDRAW) {
            MEASUREITEMSTRUCT mis{ODT_MENU, 0, UINT(it.id), 0, 0, it.data};
            // Set for this one message and cleared straight after, so that a measure request from
            // any other control does not find a menu here.
            G().measuring = menu;
            SendMessage(owner, WM_MEASUREITEM, 0, LPARAM(reinterpret_cast<intptr_t>(&mis)));
            G().measuring = nullptr;
            cx = int(mis.itemWidth) + 12;
            // Keeps the height at 1 or more even when the owner leaves the field at 0.
            cy = std::max<int>(1, int(mis.itemHeight));
        } else {
            std::string caption, shortcut;
            SplitText(it.text, caption, shortcut);
            RECT r{0, 0, 0, 0};
            DrawText(dc, caption.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
            // Room for the tick at the left and the arrow at the right. A caption of 40 with a
            // shortcut of 30 needs 20 + 40 + 28 + 30 + 16 = 134.
            cx = 20 + r.right + 28;
            if (!shortcut.empty()) {
                RECT s{0, 0, 0, 0};
                DrawText(dc, shortcut.c_str(), -1, &s, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
                cx += s.right + 16;
            }
        }
        width = std::max(width, cx);
        // The right edge is filled in after the loop, when the widest item is known, so that every
        // highlight spans the full width.
        it.rc = RECT{2, y, 0, y + cy};
        y += cy;
    }
    for (Item& it : m->items)
        it.rc.right = 2 + width;
    SelectObject(dc, old);
    DeleteDC(dc);
    // Margins included: two plain items and a separator reach y = 2 + 18 + 8 + 18 = 46, so the
    // height is 48.
    return SIZE{width + 4, y + 2};
}

// Shows one menu level and runs its own message loop until it closes. The result is the chosen id,
// which counts only when chose is true. No command is sent from here; that is up to the caller.
UINT_PTR Track(HMENU menu, UINT flags, int x, int y, HWND owner, bool& chose) {
    chose = false;
    Menu* m = Find(menu);
    if (!m || !IsWindow(owner)) return 0;
    // Sent before the layout, so the owner can still add, remove or grey items.
    if (!(flags & TPM_NONOTIFY)) {
        auto sys = G().systemMenus.find(owner);
        // The high word of lp tells the owner that this is its window menu.
        const BOOL system = sys != G().systemMenus.end() && sys->second == menu;
        SendMessage(owner, WM_INITMENUPOPUP, WPARAM(reinterpret_cast<uintptr_t>(menu)),
                    MAKELPARAM(0, system));
    }
    // The menu is looked up again because the owner's handler may have destroyed or emptied it.
    if (!(m = Find(menu)) || m->items.empty()) return 0;
    EnsurePopupClass();
    SIZE sz = Layout(menu, owner);
    int cx = sz.cx + 2, cy = sz.cy + 2; // the border
    // x and y name the corner or middle the flags ask for and are turned into the top left one:
    // with cx 100 and x 300, right alignment gives 200 and centring 250.
    if (flags & TPM_RIGHTALIGN)
        x -= cx;
    else if (flags & TPM_CENTERALIGN)
        x -= cx / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= cy;
    else if (flags & TPM_VCENTERALIGN)
        y -= cy / 2;
    HWND wnd = CreateWindowEx(WS_EX_TOPMOST, "#32768", "", WS_POPUP | WS_BORDER, x, y, cx, cy, owner, nullptr,
                              nullptr, nullptr);
    if (!wnd) return 0;
    Tracking t{menu, owner, wnd};
    G().tracking.push_back(&t);
    // Shown without activation, so the owner stays the active window; the loop below picks up the
    // keys itself.
    ShowWindow(wnd, SW_SHOWNA);
    UpdateWindow(wnd);
    // The script runs once the window is registered and painted, so it can find the menu and queue
    // input for the loop.
    if (G().script) G().script(wnd, menu, G().scriptContext);
    QElapsedTimer idle;
    idle.start();
    // Either window may be destroyed by a handler the loop dispatches to, so both are tested in
    // each round.
    while (!t.done && IsWindow(wnd) && IsWindow(owner)) {
        MSG msg;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // With a handler installed, a menu that gets no message for more than 1500 ms is
            // reported and closed instead of waiting for ever.
            if (VLUnansweredHandler() && idle.elapsed() > 1500) {
                VLUnansweredHandler()(0, "menu");
                break;
            }
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            continue;
        }
        idle.restart();
        if (msg.message == WM_QUIT) {
            // WM_QUIT has to reach the outer loops as well, so it is posted again before this one
            // ends.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        // Key messages are used up here whichever window they were meant for, so the menu works
        // without having the focus.
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            switch (msg.wParam) {
            case VK_ESCAPE:
                // Closes this level only: chose stays false, so the menu above carries on.
                t.done = true;
                break;
            case VK_UP:
                MoveHot(&t, -1);
                break;
            case VK_DOWN:
                MoveHot(&t, 1);
                break;
            case VK_RETURN:
            case VK_RIGHT:
                Activate(&t, t.hot);
                break;
            case VK_LEFT:
                // Left goes back from a sub menu but does not close the outermost one.
                if (G().tracking.size() > 1) t.done = true;
                break;
            default:
                break;
            }
            continue;
        }
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            if (Menu* mm = Find(menu))
                for (size_t i = 0; i < mm->items.size(); ++i)
                    if (MnemonicIs(mm->items[i].text, char(msg.wParam))) {
                        SetHot(&t, int(i));
                        Activate(&t, int(i));
                        break;
                    }
            continue;
        }
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) continue;
        bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN;
        if (press && msg.hwnd != wnd) {
            // A press outside the menu closes it, and is not passed on.
            t.done = true;
            continue;
        }
        DispatchMessage(&msg);
    }
    // t is about to go out of scope, so its pointer must leave the list before the window is
    // destroyed and its last messages look it up.
    G().tracking.erase(std::find(G().tracking.begin(), G().tracking.end(), &t));
    if (IsWindow(wnd)) DestroyWindow(wnd);
    // Flags of 0xFFFF with no menu handle are how WM_MENUSELECT says that the menu has closed.
    if (IsWindow(owner)) SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    chose = t.chose;
    return t.chosen;
}

// Item rectangles of each window's menu bar, measured from the bar's own left edge.
std::map<HWND, std::vector<RECT>>& BarRects() {
    static std::map<HWND, std::vector<RECT>> r;
    return r;
}

// Run before each painting and each press, so both work with the same rectangles even after the
// items have changed. Without a menu the list is left empty.
void LayoutBar(HWND h) {
    HMENU bar = GetMenu(h);
    Menu* m = Find(bar);
    auto& rects = BarRects()[h];
    rects.clear();
    if (!m) return;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    int x = 0;
    for (const Item& it : m->items) {
        RECT r{0, 0, 0, 0};
        DrawText(dc, it.text.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE);
        // 16 more than the text, which leaves 8 on either side as the text is drawn centred.
        rects.push_back(RECT{x, 0, x + r.right + 16, kBarHeight});
        x += r.right + 16;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
}

} // namespace

int VLMenuBarHeight(HWND h) {
    return G().bars.count(h) ? kBarHeight : 0;
}

void VLPaintMenuBar(HWND h, QPainter& p, int left, int top, int width) {
    Menu* m = Find(GetMenu(h));
    if (!m) return;
    // Fetched anew because item texts can change without the bar being told.
    LayoutBar(h);
    COLORREF bg = GetSysColor(COLOR_MENU), fg = GetSysColor(COLOR_MENUTEXT),
             gray = GetSysColor(COLOR_GRAYTEXT);
    auto q = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    p.fillRect(left, top, width, kBarHeight, q(bg));
    QFont f("MS Sans Serif");
    // The same size of 11 that MenuFont uses, as LayoutBar measured the items with that font.
    f.setPixelSize(11);
    p.setFont(f);
    const auto& rects = BarRects()[h];
    for (size_t i = 0; i < m->items.size() && i < rects.size(); ++i) {
        const Item& it = m->items[i];
        p.setPen(q(Enabled(it) ? fg : gray));
        // The stored rectangles start at 0, so the bar's position in the widget is added here.
        QRect r(left + rects[i].left, top, rects[i].right - rects[i].left, kBarHeight);
        // Item texts are in the ANSI code page, while fromStdString expects UTF-8.
        p.drawText(r, Qt::AlignCenter | Qt::TextShowMnemonic, QString::fromStdString(VLAnsiToUtf8(it.text)));
    }
}

// Tells the caller whether the press belonged to the menu bar: true even on a greyed item or the
// empty part, so that the press is not passed on. x is counted from the bar's left edge.
bool VLMenuBarPress(HWND h, int x) {
    HMENU bar = GetMenu(h);
    Menu* m = Find(bar);
    if (!m) return false;
    LayoutBar(h);
    const auto& rects = BarRects()[h];
    for (size_t i = 0; i < rects.size() && i < m->items.size(); ++i) {
        if (x < rects[i].left || x >= rects[i].right) continue;
        const Item& it = m->items[i];
        if (!Enabled(it)) return true;
        // Copies, because by the time the queued call runs the menu may have changed and the
        // references be invalid.
        UINT_PTR id = it.id;
        HMENU sub = it.sub;
        RECT rc = rects[i];
        // The menu opens from the queue, not inside Qt's mouse handler.
        QMetaObject::invokeMethod(
            qApp,
            [h, bar, sub, id, rc] {
                // The window may have closed between the press and this call.
                if (!IsWindow(h)) return;
                SendMessage(h, WM_INITMENU, WPARAM(reinterpret_cast<uintptr_t>(bar)), 0);
                if (!sub) {
                    // An entry without a pop-up acts as a button in the bar and posts its command
                    // directly.
                    PostMessage(h, WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
                    return;
                }
                // y 0 is the top edge of the client area, which is where the menu opens.
                POINT pt{rc.left, 0};
                ClientToScreen(h, &pt);
                TrackPopupMenu(sub, TPM_LEFTALIGN, pt.x, pt.y, 0, h, nullptr);
            },
            Qt::QueuedConnection);
        return true;
    }
    return true;
}

HMENU CreateMenu() {
    return Make(false);
}
HMENU CreatePopupMenu() {
    return Make(true);
}

// Tells live handles from dead ones; the wrapper code uses it to find menus that have gone.
BOOL IsMenu(HMENU h) {
    return Find(h) != nullptr;
}

BOOL DestroyMenu(HMENU h) {
    auto it = G().menus.find(h);
    if (it == G().menus.end()) return FALSE;
    // Taken out of the table before its sub menus are followed, so a menu reached a second time is
    // no longer found and the recursion ends.
    std::unique_ptr<Menu> m = std::move(it->second);
    G().menus.erase(it);
    for (const Item& i : m->items)
        if (i.sub) DestroyMenu(i.sub);
    // Windows that used this menu as their bar lose it now and do not keep a dead handle.
    for (auto b = G().bars.begin(); b != G().bars.end();)
        b = b->second == h ? G().bars.erase(b) : std::next(b);
    return TRUE;
}

HMENU LoadMenuIndirect(const void* t) {
    if (!t) return nullptr;
    const BYTE* p = static_cast<const BYTE*>(t);
    // The second word of the header tells how many further bytes to skip before the first item.
    WORD offset = GetLE16(p + 2);
    const BYTE* q = p + 4 + offset;
    HMENU h = Make(false);
    // The caller gives no size, so the reading is limited to 1 MB behind the start.
    if (!ReadItems(q, q + (1 << 20), h, 0)) {
        DestroyMenu(h);
        return nullptr;
    }
    return h;
}

HMENU LoadMenu(HINSTANCE inst, LPCSTR name) {
    // Without a module given, the one that holds the resource is searched for first.
    if (!inst) inst = AfxFindResourceHandle(name, RT_MENU);
    HRSRC r = FindResource(inst, name, RT_MENU);
    if (!r) return nullptr;
    HGLOBAL g = LoadResource(inst, r);
    const BYTE* p = g ? static_cast<const BYTE*>(LockResource(g)) : nullptr;
    DWORD size = SizeofResource(inst, r);
    // The header alone takes 4 bytes, and the offset read next is part of it.
    if (!p || size < 4) return nullptr;
    WORD offset = GetLE16(p + 2);
    if (4u + offset > size) return nullptr;
    const BYTE* q = p + 4 + offset;
    HMENU h = Make(false);
    // Unlike LoadMenuIndirect this knows the real size and stops at the end of the resource. A
    // damaged menu is destroyed whole, not returned in part.
    if (!ReadItems(q, p + size, h, 0)) {
        DestroyMenu(h);
        return nullptr;
    }
    return h;
}

BOOL InsertMenu(HMENU h, UINT at, UINT flags, UINT_PTR id, LPCSTR text) {
    Menu* m = Find(h);
    // A pop-up entry must name a live menu, since later code follows the handle.
    if (!m || ((flags & MF_POPUP) && !Find(reinterpret_cast<HMENU>(id)))) return FALSE;
    size_t pos = m->items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end is cut back to append; AppendMenu uses this by passing UINT(-1).
        pos = std::min<size_t>(at, m->items.size());
    } else if (at != UINT(-1)) {
        HMENU holder = nullptr;
        int p = 0;
        if (!Locate(h, at, MF_BYCOMMAND, &holder, &p)) return FALSE;
        // The command may have been found inside a pop-up; the new item then goes in front of it
        // there, not into h.
        m = Find(holder);
        pos = size_t(p);
    }
    m->items.insert(m->items.begin() + ptrdiff_t(pos), MakeItem(flags, id, text));
    return TRUE;
}

BOOL AppendMenu(HMENU h, UINT flags, UINT_PTR id, LPCSTR text) {
    return InsertMenu(h, UINT(-1), flags | MF_BYPOSITION, id, text);
}

BOOL ModifyMenu(HMENU h, UINT at, UINT flags, UINT_PTR id, LPCSTR text) {
    // The entry is replaced as a whole, so a check mark or greying not given again in flags is
    // lost.
    Item* it = Locate(h, at, flags);
    if (!it) return FALSE;
    *it = MakeItem(flags, id, text);
    return TRUE;
}

// Takes out the entry and leaves a sub menu of it alive for further use; DeleteMenu destroys it as
// well.
BOOL RemoveMenu(HMENU h, UINT at, UINT flags) {
    HMENU holder = nullptr;
    int pos = 0;
    if (!Locate(h, at, flags, &holder, &pos)) return FALSE;
    auto& v = Find(holder)->items;
    v.erase(v.begin() + pos);
    return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT at, UINT flags) {
    Item* it = Locate(h, at, flags);
    if (!it) return FALSE;
    // Read before the removal, which makes the item pointer invalid.
    HMENU sub = it->sub;
    RemoveMenu(h, at, flags);
    if (sub) DestroyMenu(sub);
    return TRUE;
}

DWORD CheckMenuItem(HMENU h, UINT at, UINT check) {
    // check carries both things at once: how to read at, and the new check state. The answer is
    // the old state, or 0xFFFFFFFF when there is no such item.
    Item* it = Locate(h, at, check);
    if (!it) return 0xFFFFFFFF;
    DWORD was = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return was;
}

BOOL EnableMenuItem(HMENU h, UINT at, UINT enable) {
    Item* it = Locate(h, at, enable);
    if (!it) return -1;
    BOOL was = BOOL(it->flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced together. MF_ENABLED is 0, so passing it clears them.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return was;
}

BOOL CheckMenuRadioItem(HMENU h, UINT first, UINT last, UINT check, UINT flags) {
    BOOL any = FALSE;
    // Checks one id and clears all others from first to last, last included; ids without an item
    // are skipped. The answer tells whether any item was found.
    for (UINT i = first; i <= last; ++i)
        if (Item* it = Locate(h, i, flags)) {
            it->flags = (it->flags & ~MF_CHECKED) | (i == check ? MF_CHECKED : 0);
            any = TRUE;
        }
    return any;
}

UINT GetMenuState(HMENU h, UINT at, UINT flags) {
    Item* it = Locate(h, at, flags);
    if (!it) return UINT(-1);
    UINT s = it->flags & ~MF_POPUP;
    // For a pop-up the item count goes into the second byte: a plain one with 3 entries gives
    // 0x0310.
    if (it->sub) s = (UINT(GetMenuItemCount(it->sub)) << 8) | (s & 0xFF) | MF_POPUP;
    return s;
}

int GetMenuItemCount(HMENU h) {
    Menu* m = Find(h);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int pos) {
    Menu* m = Find(h);
    if (!m || pos < 0 || size_t(pos) >= m->items.size()) return UINT(-1);
    const Item& it = m->items[size_t(pos)];
    // A pop-up entry answers as if it had no id, so the handle kept in that field does not get
    // out.
    return it.sub ? UINT(-1) : UINT(it.id);
}

HMENU GetSubMenu(HMENU h, int pos) {
    Menu* m = Find(h);
    if (!m || pos < 0 || size_t(pos) >= m->items.size()) return nullptr;
    return m->items[size_t(pos)].sub;
}

int GetMenuString(HMENU h, UINT at, LPSTR s, int n, UINT flags) {
    Item* it = Locate(h, at, flags);
    if (!it) return 0;
    // Without a buffer the answer is the full length, from which CMenu::GetMenuString sizes its
    // own.
    if (!s || n <= 0) return int(it->text.size());
    // One place is kept for the terminator: a text of 10 in a buffer of 5 gives 4 characters.
    int len = std::min<int>(n - 1, int(it->text.size()));
    std::copy_n(it->text.data(), len, s);
    s[len] = 0;
    return len;
}

BOOL SetMenu(HWND h, HMENU menu) {
    VLWindow* w = VLFindWindow(h);
    // Child windows cannot carry a menu bar. A null menu is allowed and takes the bar away.
    if (!w || (w->style & WS_CHILD) || (menu && !Find(menu))) return FALSE;
    if (menu)
        G().bars[h] = menu;
    else
        G().bars.erase(h);
    // The bar changes the room left for the client area, so the children are placed anew before
    // the window hears its size in WM_SIZE.
    VLSyncChildWidgets(h);
    RECT rc;
    GetClientRect(h, &rc);
    SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
    InvalidateRect(h, nullptr, TRUE);
    DrawMenuBar(h);
    return TRUE;
}

HMENU GetMenu(HWND h) {
    auto it = G().bars.find(h);
    // Entries of windows that have gone are dropped when somebody next asks for them.
    if (it != G().bars.end() && !IsWindow(h)) {
        G().bars.erase(it);
        return nullptr;
    }
    return it == G().bars.end() ? nullptr : it->second;
}

BOOL DrawMenuBar(HWND h) {
    VLWindow* w = VLFindWindow(h);
    if (!w) return FALSE;
    // Only asks Qt for a repaint; the drawing happens later, from the event loop.
    if (w->widget) w->widget->update();
    return TRUE;
}

// Returns only after the menu has closed. With TPM_RETURNCMD the id is the result and no command
// goes out; otherwise WM_COMMAND is posted, so it is handled after this call has unwound.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    bool chose = false;
    UINT_PTR id = Track(menu, flags, x, y, owner, chose);
    if (flags & TPM_RETURNCMD) return chose ? BOOL(id) : 0;
    if (chose) PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
    return TRUE;
}

void VLSetMenuScript(VLMenuScript s, void* c) {
    G().script = s;
    G().scriptContext = c;
}

// Answers only while the menu is open, as the rectangles belong to the current layout and are in
// the coordinates of the pop-up window.
BOOL VLMenuItemRectForTest(HWND wnd, int pos, RECT* r) {
    Tracking* t = TrackingOf(wnd);
    Menu* m = t ? Find(t->menu) : nullptr;
    if (!m || !r || pos < 0 || size_t(pos) >= m->items.size()) return FALSE;
    *r = m->items[size_t(pos)].rc;
    return TRUE;
}

HWND VLMenuWindowForTest(HMENU menu) {
    for (Tracking* t : G().tracking)
        if (t->menu == menu) return t->wnd;
    return nullptr;
}

// Forgets the script and which window has which menu; the menus themselves stay in the table with
// their handles.
void VLResetMenusForTests() {
    G().script = nullptr;
    G().bars.clear();
    G().systemMenus.clear();
}

HMENU GetSystemMenu(HWND h, BOOL bRevert) {
    if (!IsWindow(h)) return nullptr;
    auto& menus = G().systemMenus;
    // Menus of windows that went are dropped on the way.
    for (auto i = menus.begin(); i != menus.end();) {
        if (!IsWindow(i->first)) {
            DestroyMenu(i->second);
            i = menus.erase(i);
        } else {
            ++i;
        }
    }
    auto it = menus.find(h);
    // Drops the changed copy and answers null; the next call without bRevert builds a standard
    // one.
    if (bRevert) {
        if (it != menus.end()) {
            DestroyMenu(it->second);
            menus.erase(it);
        }
        return nullptr;
    }
    // The same handle each time, so entries that a program added are still there when the menu is
    // shown.
    if (it != menus.end()) return it->second;
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    menus[h] = menu;
    return menu;
}

void VLShowSystemMenu(HWND h) {
    HMENU menu = GetSystemMenu(h, FALSE);
    if (!menu) return;
    // The standard states; the owner's WM_INITMENUPOPUP may change them.
    const bool iconic = IsIconic(h), zoomed = IsZoomed(h);
    // A maximized window gets Restore and Minimize but not Move, Size or Maximize; a minimized one
    // gets Restore and Maximize.
    EnableMenuItem(menu, UINT(SC_RESTORE), MF_BYCOMMAND | (iconic || zoomed ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, UINT(SC_MOVE), MF_BYCOMMAND | (!iconic && !zoomed ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, UINT(SC_SIZE), MF_BYCOMMAND | (!iconic && !zoomed ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, UINT(SC_MINIMIZE), MF_BYCOMMAND | (!iconic ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(menu, UINT(SC_MAXIMIZE), MF_BYCOMMAND | (!zoomed ? MF_ENABLED : MF_GRAYED));
    RECT rc{};
    GetWindowRect(h, &rc);
    // A window out of sight still shows its menu on the screen.
    const int x = std::clamp(int(rc.left), 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - 120));
    // On a screen 768 high y is held between 0 and 608, so a window parked far above opens its
    // menu at 0.
    const int y = std::clamp(int(rc.top), 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - 160));
    // The id is asked for as a result because these commands go out as WM_SYSCOMMAND, not as
    // WM_COMMAND.
    const UINT id = UINT(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RETURNCMD, x, y, 0, h, nullptr));
    // 0 means nothing was chosen. The window is tested again because it may have been closed while
    // the menu was up.
    if (id && IsWindow(h)) SendMessage(h, WM_SYSCOMMAND, id, 0);
}

// Owner-drawn items the owner's map did not take go to the permanent menu object.
bool VLMenuOwnerDraw(UINT msg, LPARAM lp) {
    if (msg == WM_DRAWITEM) {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        // For menus this field holds the menu handle, which PaintPopup put there. Without a
        // permanent object the answer is false and the message stays unhandled.
        CMenu* m = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(dis->hwndItem));
        if (!m) return false;
        m->DrawItem(dis);
        return true;
    }
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
    // Valid only during the message Layout sends; at other times measuring is null.
    CMenu* m = CMenu::FromHandlePermanent(G().measuring);
    if (!m) return false;
    m->MeasureItem(mis);
    return true;
}

// Accelerators.

HACCEL CreateAcceleratorTable(const ACCEL* a, int n) {
    // An empty table gets no handle, so LoadAccelerators also answers null for a resource without
    // entries.
    if (!a || n <= 0) return nullptr;
    HACCEL h = VLHandleFromDword<HACCEL>(0x00500000 | G().nextAccel++);
    G().accels[h] = std::vector<ACCEL>(a, a + n);
    return h;
}

HACCEL LoadAccelerators(HINSTANCE inst, LPCSTR name) {
    if (!inst) inst = AfxFindResourceHandle(name, RT_ACCELERATOR);
    HRSRC r = FindResource(inst, name, RT_ACCELERATOR);
    if (!r) return nullptr;
    HGLOBAL g = LoadResource(inst, r);
    const BYTE* p = g ? static_cast<const BYTE*>(LockResource(g)) : nullptr;
    DWORD size = SizeofResource(inst, r);
    std::vector<ACCEL> v;
    // Each entry takes 8 bytes, of which the flags, the key and the command are read. A cut-off
    // entry at the end is ignored, and a null p skips the loop.
    for (DWORD at = 0; p && at + 8 <= size; at += 8) {
        WORD flags = GetLE16(p + at);
        // Bit 0x80 marks the last entry and is not a modifier, so it is masked off before the
        // flags are stored.
        v.push_back(ACCEL{BYTE(flags & 0x7F), GetLE16(p + at + 2), GetLE16(p + at + 4)});
        if (flags & 0x80) break;
    }
    return CreateAcceleratorTable(v.data(), int(v.size()));
}

BOOL DestroyAcceleratorTable(HACCEL h) {
    return G().accels.erase(h) ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL h, LPACCEL out, int n) {
    auto it = G().accels.find(h);
    if (it == G().accels.end()) return 0;
    // A null buffer asks for the number of entries only.
    if (!out) return int(it->second.size());
    int k = std::min<int>(n, int(it->second.size()));
    std::copy_n(it->second.begin(), k, out);
    return k;
}

// Answers 1 when the message was used up as an accelerator, in which case the caller must not
// dispatch it, and 0 otherwise.
int TranslateAccelerator(HWND h, HACCEL table, LPMSG m) {
    auto it = G().accels.find(table);
    if (!m || it == G().accels.end() || !IsWindow(h)) return 0;
    bool keyDown = m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN;
    bool chr = m->message == WM_CHAR || m->message == WM_SYSCHAR;
    if (!keyDown && !chr) return 0;
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
    bool alt = m->message == WM_SYSKEYDOWN || m->message == WM_SYSCHAR || GetKeyState(VK_MENU) < 0;
    for (const ACCEL& a : it->second) {
        if (a.fVirt & FVIRTKEY) {
            if (!keyDown || a.key != m->wParam) continue;
            // Shift, ctrl and alt must match exactly, so an entry for Ctrl+S does not fire on
            // Ctrl+Shift+S.
            if (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != ctrl ||
                bool(a.fVirt & FALT) != alt)
                continue;
        } else {
            // Character entries compare the character itself, in which shift and ctrl are already
            // contained, so only alt is tested besides.
            if (!chr || a.key != m->wParam || bool(a.fVirt & FALT) != alt) continue;
        }
        // The key's character, queued right behind it, goes with the key: the command has taken both.
        MSG next;
        // Looks without removing first, so a message that is not this key's character stays in the
        // queue at its place.
        if (keyDown && PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE) && next.hwnd == m->hwnd &&
            (next.message == WM_CHAR || next.message == WM_SYSCHAR))
            PeekMessage(&next, m->hwnd, next.message, next.message, PM_REMOVE);
        // The menu's pop-up is brought up to date first, so a greyed command takes the key and does nothing.
        if (HMENU bar = GetMenu(h)) {
            HMENU holder = nullptr;
            int pos = 0;
            if (Item* item = Locate(bar, a.cmd, MF_BYCOMMAND, &holder, &pos)) {
                SendMessage(h, WM_INITMENU, WPARAM(reinterpret_cast<uintptr_t>(bar)), 0);
                if (holder != bar)
                    SendMessage(h, WM_INITMENUPOPUP, WPARAM(reinterpret_cast<uintptr_t>(holder)),
                                MAKELPARAM(0, FALSE));
                // Looked up a second time because the handlers just called may have rebuilt the
                // menu and made the first pointer invalid. A command that has vanished from the
                // menu is still sent.
                item = Locate(bar, a.cmd, MF_BYCOMMAND);
                if (item && !Enabled(*item)) return 1;
            }
        }
        // The 1 in the high word tells the owner that the command came from an accelerator and not
        // from a menu.
        SendMessage(h, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}

// The menu object.

CMenu::~CMenu() {
    // Only the object registered for the handle destroys the menu; the temporary wrappers from
    // FromHandle are not registered and leave it alive.
    if (m_hMenu && FromHandlePermanent(m_hMenu) == this) DestroyMenu();
}

CMenu* CMenu::FromHandlePermanent(HMENU h) {
    auto it = G().permanent.find(h);
    return it == G().permanent.end() ? nullptr : it->second;
}

CMenu* CMenu::FromHandle(HMENU h) {
    if (!h || !IsMenu(h)) return nullptr;
    // An object attached by the program comes first, so its overridden DrawItem and MeasureItem
    // are reached.
    if (CMenu* m = FromHandlePermanent(h)) return m;
    auto& t = G().temporary;
    // Wrappers whose menu has gone are swept out here, so the pointer to a temporary one should
    // not be kept. While the menu lives, repeated calls give the same object.
    for (auto i = t.begin(); i != t.end();) {
        if (!IsMenu(i->first)) {
            i->second->m_hMenu = nullptr;
            i = t.erase(i);
        } else {
            ++i;
        }
    }
    auto& slot = t[h];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = h;
    }
    return slot.get();
}

BOOL CMenu::Attach(HMENU h) {
    // One object holds one menu and one menu has one permanent object; a null handle fails too,
    // which is how a failed load comes back as FALSE.
    if (!h || m_hMenu || !IsMenu(h) || FromHandlePermanent(h)) return FALSE;
    // A temporary wrapper for the same menu gives way to the permanent object, and pointers to it
    // become invalid.
    if (auto it = G().temporary.find(h); it != G().temporary.end()) {
        it->second->m_hMenu = nullptr;
        G().temporary.erase(it);
    }
    m_hMenu = h;
    G().permanent[h] = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU h = m_hMenu;
    // After this the caller owns the menu; the object's destructor no longer touches it.
    if (h && FromHandlePermanent(h) == this) G().permanent.erase(h);
    m_hMenu = nullptr;
    return h;
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}
BOOL CMenu::LoadMenu(LPCSTR name) {
    return Attach(::LoadMenu(nullptr, name));
}
BOOL CMenu::DestroyMenu() {
    // Detaches first, so the table of permanent objects does not keep an entry for a destroyed
    // menu.
    HMENU h = Detach();
    return h ? ::DestroyMenu(h) : FALSE;
}

int CMenu::GetMenuString(UINT id, CString& s, UINT flags) const {
    // The first call only measures, the second copies into a buffer with one place more for the
    // terminator. An item that is not found gives an empty string and 0.
    int n = ::GetMenuString(m_hMenu, id, nullptr, 0, flags);
    std::string buf(size_t(n) + 1, '\0');
    int got = ::GetMenuString(m_hMenu, id, buf.data(), n + 1, flags);
    s = CString(buf.c_str(), got);
    return got;
}

// May hand out a temporary wrapper, or null when the window has no menu.
CMenu* CWnd::GetMenu() const {
    return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* menu) {
    // A null object takes the menu bar away from the window.
    return ::SetMenu(m_hWnd, menu ? menu->m_hMenu : nullptr);
}
