// Tool tips: tools are windows or rectangles of windows; mouse messages relayed by TTM_RELAYEVENT start
// the initial delay over a tool, after which the tip shows its text (asking the tool's window by
// TTN_NEEDTEXT for a callback text) until the mouse leaves, a button goes down or the tip has been up for
// the pop-up delay. The delays run on the window layer's timers, so tests drive them with PumpTimers.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlCommon.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "resources/Resources.h"
#include "ui/CommCtrl.h"

namespace {

// Keeps one state per tip window, with its tools and the index of the tool under the pointer.
// Relayed mouse moves set that index and start the show timer; when it fires, Show gets the text,
// places the window and starts the pop timer, while Hide stops both timers and takes the tip down.
// Notifications are sent synchronously, so a tool's window can change the tools or destroy the tip
// before the call returns. That is why Show works on a copy of the tool and checks the window
// again.
constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2;
// Milliseconds, in the proportions TTDT_AUTOMATIC uses: ten times the initial delay to pop, a
// fifth of it to reshow.
constexpr int kInitial = 500, kAutoPop = 5000, kReshow = 100;

// A tool is identified by hwnd and id together. With TTF_IDISHWND the id is itself a window
// handle, and the whole of that window is the tool; otherwise rect marks an area of hwnd.
// Notifications go to hwnd in both cases.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    bool callback = false;
    std::string text;
    LPARAM data = 0;
};

struct TipState {
    std::vector<Tool> tools;
    // suppressed is set by a click or when the pop delay runs out, and keeps a show timer from
    // bringing the tip up until the pointer changes tools.
    bool active = true, shown = false, suppressed = false;
    // Index into tools, -1 for none. It must be adjusted whenever a tool before it is erased.
    int current = -1;
    int initial = kInitial, autoPop = kAutoPop, reshow = kReshow;
    bool customInitial = false, customAutoPop = false, customReshow = false;
    // The text Paint draws, kept here so that repainting does not ask the tool's window again.
    std::string showing;
};

// Looking up a handle with [] creates a default state, so code that may run after the tip's
// destruction has to check IsWindow first.
std::map<HWND, TipState>& States() {
    static std::map<HWND, TipState> states;
    return states;
}

// A string resource of the instance given, else along the module chain.
std::string Load(HINSTANCE inst, UINT id) {
    char buf[256];
    int n = inst ? LoadString(inst, id, buf, sizeof buf) : AfxLoadString(id, buf, sizeof buf);
    // A failed load gives an empty string, which Show takes as no tip.
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

int FindTool(const TipState& s, HWND hwnd, UINT_PTR id) {
    for (size_t i = 0; i < s.tools.size(); ++i)
        if (s.tools[i].hwnd == hwnd && s.tools[i].id == id) return int(i);
    return -1;
}

// The tool under a point of a window: a tool that is the window itself, or a rectangle of it.
int ToolAt(const TipState& s, HWND w, POINT pt) {
    // Tools that are whole windows are tried first and ignore the point, so they win over
    // rectangles whatever the order they were added in.
    for (size_t i = 0; i < s.tools.size(); ++i) {
        const Tool& t = s.tools[i];
        if ((t.flags & TTF_IDISHWND) && HWND(reinterpret_cast<HWND>(t.id)) == w) return int(i);
    }
    // Among overlapping rectangles the one added first wins. PtInRect leaves out the right and
    // bottom edges.
    for (size_t i = 0; i < s.tools.size(); ++i) {
        const Tool& t = s.tools[i];
        if (!(t.flags & TTF_IDISHWND) && t.hwnd == w && PtInRect(&t.rect, pt)) return int(i);
    }
    return -1;
}

// Takes over a caller's description. The text comes in three forms: the callback marker, a string
// resource id, or a pointer to characters, which are copied so the caller's buffer need not live
// on.
void Store(Tool& t, const TOOLINFO& ti) {
    t.flags = ti.uFlags;
    t.hwnd = ti.hwnd;
    t.id = ti.uId;
    t.rect = ti.rect;
    t.hinst = ti.hinst;
    t.data = ti.lParam;
    t.callback = ti.lpszText == LPSTR_TEXTCALLBACK;
    t.text.clear();
    if (!t.callback && ti.lpszText) {
        // A value below 0x10000 cannot be a string pointer, so it is a resource id. The callback
        // marker was ruled out before, as it must not be read as a string either.
        if (reinterpret_cast<uintptr_t>(ti.lpszText) < 0x10000) {
            t.text = Load(ti.hinst, UINT(reinterpret_cast<uintptr_t>(ti.lpszText)));
        } else {
            t.text = ti.lpszText;
        }
    }
}

// Leaves lpszText alone; each caller decides what belongs there.
void Fill(const Tool& t, TOOLINFO& ti) {
    ti.uFlags = t.flags;
    ti.hwnd = t.hwnd;
    ti.uId = t.id;
    ti.rect = t.rect;
    ti.hinst = t.hinst;
    ti.lParam = t.data;
}

HWND NotifyTarget(const Tool& t) {
    return t.hwnd;
}

void Tell(HWND tip, const Tool& t, UINT code) {
    NMHDR nm{tip, t.id, code};
    if (HWND target = NotifyTarget(t))
        SendMessage(target, WM_NOTIFY, WPARAM(t.id), LPARAM(reinterpret_cast<intptr_t>(&nm)));
}

std::string TextOf(HWND tip, const Tool& t) {
    if (!t.callback) return t.text;
    NMTTDISPINFO di{};
    di.hdr = NMHDR{tip, t.id, TTN_NEEDTEXT};
    // The answer starts out as the zeroed szText, so a window that ignores the request yields an
    // empty text. One that answers may fill szText, point lpszText at its own string, or put a
    // resource id there along with hinst.
    di.lpszText = di.szText;
    di.uFlags = t.flags;
    di.lParam = t.data;
    if (HWND target = NotifyTarget(t))
        SendMessage(target, WM_NOTIFY, WPARAM(t.id), LPARAM(reinterpret_cast<intptr_t>(&di)));
    if (!di.lpszText) return "";
    if (reinterpret_cast<uintptr_t>(di.lpszText) < 0x10000)
        return Load(di.hinst, UINT(reinterpret_cast<uintptr_t>(di.lpszText)));
    return di.lpszText;
}

void Hide(HWND tip) {
    TipState& s = States()[tip];
    // Both timers stop even when no tip is up, which cancels a show that is still pending.
    KillTimer(tip, kShowTimer);
    KillTimer(tip, kPopTimer);
    if (!s.shown) return;
    // Cleared before the window is hidden and the tool told, so a nested Hide finds nothing left
    // to do.
    s.shown = false;
    ShowWindow(tip, SW_HIDE);
    // TTN_POP goes to the tool that current names, so callers must hide before they change current
    // or erase that tool.
    if (s.current >= 0 && size_t(s.current) < s.tools.size()) Tell(tip, s.tools[size_t(s.current)], TTN_POP);
}

void Show(HWND tip) {
    TipState& s = States()[tip];
    // Window timers repeat; stopping it here makes the show delay fire once.
    KillTimer(tip, kShowTimer);
    if (!s.active || s.current < 0 || size_t(s.current) >= s.tools.size()) return;
    // A copy, because the TTN_NEEDTEXT handler may add or delete tools and so move the vector's
    // elements.
    Tool t = s.tools[size_t(s.current)];
    std::string text = TextOf(tip, t);
    // The handler may have destroyed the tip; the lookup below would then create a state for a
    // dead window.
    if (!IsWindow(tip)) return;
    TipState& st = States()[tip];
    if (text.empty()) return; // no text, no tip
    st.showing = text;
    HDC dc = GetDC(tip);
    SIZE sz{};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &sz);
    ReleaseDC(tip, dc);
    POINT at;
    GetCursorPos(&at);
    // Below and a little right of the pointer, as the system places tips.
    SetWindowPos(tip, nullptr, at.x, at.y + 20, sz.cx + 8, sz.cy + 4, SWP_NOZORDER | SWP_NOACTIVATE);
    // Shown without activation, so the user's window keeps the focus.
    ShowWindow(tip, SW_SHOWNA);
    InvalidateRect(tip, nullptr, TRUE);
    st.shown = true;
    Tell(tip, t, TTN_SHOW);
    if (IsWindow(tip)) SetTimer(tip, kPopTimer, UINT(States()[tip].autoPop), nullptr);
}

void Relay(HWND tip, const MSG& m) {
    TipState& s = States()[tip];
    switch (m.message) {
    case WM_MOUSEMOVE: {
        POINT pt{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
        int tool = ToolAt(s, m.hwnd, pt);
        // Moves within one tool neither restart the delay nor bring back a tip that was put away.
        if (tool == s.current) return;
        // Read before Hide clears it: moving straight from a visible tip to another tool waits the
        // short reshow delay, by default 100 instead of 500.
        bool wasShown = s.shown;
        Hide(tip);
        TipState& st = States()[tip];
        st.current = tool;
        st.suppressed = false;
        if (tool >= 0 && st.active)
            SetTimer(tip, kShowTimer, UINT(wasShown ? st.reshow : st.initial), nullptr);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        // A click puts the tip away until the pointer comes to another tool.
        Hide(tip);
        // current stays as it is, so further moves over the same tool return early and the tip
        // stays away.
        States()[tip].suppressed = true;
        return;
    default:
        return;
    }
}

void Paint(HWND tip) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tip, &ps);
    RECT rc;
    GetClientRect(tip, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_INFOTEXT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    const std::string& t = States()[tip].showing;
    // Without TTS_NOPREFIX, DrawText takes an ampersand as the mark for an underlined letter.
    UINT noPrefix = (DWORD(GetWindowLong(tip, GWL_STYLE)) & TTS_NOPREFIX) ? DT_NOPREFIX : 0;
    DrawText(dc, t.c_str(), int(t.size()), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | noPrefix);
    EndPaint(tip, &ps);
}

LRESULT CALLBACK TipProc(HWND tip, UINT msg, WPARAM wp, LPARAM lp) {
    TipState& s = States()[tip];
    switch (msg) {
    case WM_NCDESTROY:
        // The reference s is dead after this, so the case returns without touching it.
        States().erase(tip);
        return DefWindowProc(tip, msg, wp, lp);
    case WM_PAINT:
        Paint(tip);
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_TIMER:
        if (wp == kShowTimer) {
            if (!s.suppressed)
                Show(tip);
            else
                KillTimer(tip, kShowTimer);
        }
        if (wp == kPopTimer) {
            Hide(tip);
            // After the pop delay the tip stays away until the pointer reaches another tool.
            States()[tip].suppressed = true;
        }
        return 0;
    case TTM_ACTIVATE:
        s.active = wp != 0;
        if (!s.active) Hide(tip);
        return 0;
    case TTM_SETDELAYTIME: {
        // A negative time puts a delay back to its default.
        int v = int(short(LOWORD(lp)));
        // Only the low word counts, read as signed: 0xFFFF is -1 and restores the default.
        auto set = [&](int& d, int def) { d = v < 0 ? def : v; };
        if (wp == TTDT_INITIAL) set(s.initial, kInitial);
        if (wp == TTDT_AUTOPOP) set(s.autoPop, kAutoPop);
        if (wp == TTDT_RESHOW) set(s.reshow, kReshow);
        if (wp == TTDT_AUTOMATIC) {
            // An automatic time of 200 gives 200 initial, 2000 to pop and 40 to reshow.
            int base = v < 0 ? kInitial : v;
            s.initial = base, s.autoPop = base * 10, s.reshow = base / 5;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        return wp == TTDT_AUTOPOP ? s.autoPop : wp == TTDT_RESHOW ? s.reshow : s.initial;
    case TTM_ADDTOOL: {
        auto* ti = reinterpret_cast<const TOOLINFO*>(lp);
        if (!ti) return FALSE;
        Tool t;
        Store(t, *ti);
        // Adding a known hwnd and id replaces that tool in place, so the indexes of the others,
        // and current, stay right.
        int at = FindTool(s, t.hwnd, t.id);
        if (at >= 0)
            s.tools[size_t(at)] = t;
        else
            s.tools.push_back(t);
        return TRUE;
    }
    case TTM_DELTOOL: {
        auto* ti = reinterpret_cast<const TOOLINFO*>(lp);
        int at = ti ? FindTool(s, ti->hwnd, ti->uId) : -1;
        if (at < 0) return 0;
        // Hidden while the index still names this tool, so TTN_POP reaches the right window.
        if (at == s.current) Hide(tip), States()[tip].current = -1;
        TipState& st = States()[tip];
        st.tools.erase(st.tools.begin() + at);
        // Erasing moves later tools down by one: with current 3 and tool 1 deleted, current
        // becomes 2.
        if (st.current > at) --st.current;
        return 0;
    }
    case TTM_NEWTOOLRECT: {
        auto* ti = reinterpret_cast<const TOOLINFO*>(lp);
        int at = ti ? FindTool(s, ti->hwnd, ti->uId) : -1;
        if (at >= 0) s.tools[size_t(at)].rect = ti->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXT: {
        auto* ti = reinterpret_cast<const TOOLINFO*>(lp);
        int at = ti ? FindTool(s, ti->hwnd, ti->uId) : -1;
        if (at < 0) return 0;
        Tool& t = s.tools[size_t(at)];
        // Only the text is to change, so the copy gets the stored flags, rectangle and data back
        // before Store takes it. The caller's hinst goes with the text, since a resource id is
        // loaded from it.
        TOOLINFO copy = *ti;
        Fill(t, copy);
        copy.lpszText = ti->lpszText;
        copy.hinst = ti->hinst;
        Store(t, copy);
        if (at == s.current && s.shown) {
            s.showing = TextOf(tip, t);
            InvalidateRect(tip, nullptr, TRUE);
        }
        return 0;
    }
    case TTM_GETTOOLINFO:
    case TTM_SETTOOLINFO: {
        auto* ti = reinterpret_cast<TOOLINFO*>(lp);
        int at = ti ? FindTool(s, ti->hwnd, ti->uId) : -1;
        if (at < 0) return FALSE;
        if (msg == TTM_SETTOOLINFO) {
            Store(s.tools[size_t(at)], *ti);
        } else {
            Fill(s.tools[size_t(at)], *ti);
            if (s.tools[size_t(at)].callback) ti->lpszText = LPSTR_TEXTCALLBACK;
        }
        return TRUE;
    }
    case TTM_GETTEXT: {
        // lpszText must hold 80 characters, as Win32 asks.
        auto* ti = reinterpret_cast<TOOLINFO*>(lp);
        int at = ti ? FindTool(s, ti->hwnd, ti->uId) : -1;
        if (at < 0 || !ti->lpszText || ti->lpszText == LPSTR_TEXTCALLBACK) return 0;
        std::string t = TextOf(tip, States()[tip].tools[size_t(at)]);
        // At most 79 characters, leaving room for the closing zero in the caller's 80.
        size_t n = std::min<size_t>(t.size(), 79);
        t.copy(ti->lpszText, n);
        ti->lpszText[n] = 0;
        return LRESULT(n);
    }
    case TTM_GETTOOLCOUNT:
        return LRESULT(s.tools.size());
    case TTM_HITTEST: {
        auto* hi = reinterpret_cast<TTHITTESTINFO*>(lp);
        if (!hi) return FALSE;
        int at = ToolAt(s, hi->hwnd, hi->pt);
        if (at < 0) return FALSE;
        Fill(s.tools[size_t(at)], hi->ti);
        return TRUE;
    }
    case TTM_RELAYEVENT:
        // The relayed message names the tool's window and carries that window's client
        // coordinates, not the tip's.
        if (lp) Relay(tip, *reinterpret_cast<const MSG*>(lp));
        return 0;
    case TTM_POP:
        Hide(tip);
        return 0;
    default:
        return DefWindowProc(tip, msg, wp, lp);
    }
}

} // namespace

// Must run before the first tip window is created, since creation finds the procedure by class
// name.
void VLRegisterToolTipClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &TipProc;
    wc.lpszClassName = TOOLTIPS_CLASS;
    RegisterClass(&wc);
}
