// The up-down control: two arrow buttons that step a position within a range, optionally written to and
// read from a buddy window's text, with arrow keys taken from the buddy.

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "ControlCommon.h"
#include "base/Clock.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CommCtrl.h"

namespace {

// Steps a position kept per up-down window. A mouse press or an arrow key in the buddy goes
// through Press to Step, repeated by a timer or by the keyboard, and Release ends it. Step reads
// the buddy's number, lets the parent change or refuse the step, stores the result, writes it back
// to the buddy and sends a scroll message. For arrow keys the buddy is subclassed with BuddyProc,
// and a second map holds its former procedure and the up-down it serves.
constexpr UINT_PTR kRepeatTimer = 1;
// Milliseconds: a held button repeats first after 500, then every 100.
constexpr UINT kFirstRepeat = 500, kRepeat = 100;

struct UpDownState {
    // upper is where the up arrow leads and may be the smaller number; Lo and Hi give the two in
    // numeric order.
    int lower = 100, upper = 0, pos = 0; // Win32's default range runs from 100 down to 0
    HWND buddy = nullptr;
    int base = 10;
    // Pairs of seconds held and step size, in ascending order of time.
    std::vector<UDACCEL> accel{{0, 1}, {2, 5}, {5, 20}};
    int pressed = 0; // +1 the up (or right) arrow, -1 the other
    // Set once a step has changed the position since the press; only then does Release send
    // SB_ENDSCROLL.
    bool moved = false;
    DWORD pressTick = 0;
};

// Lives as long as BuddyProc may still be called for the buddy. upDown is null once the up-down
// has let go but the procedure could not be taken out of the chain.
struct BuddyLink {
    WNDPROC old;
    HWND upDown;
};

std::map<HWND, UpDownState>& States() {
    static std::map<HWND, UpDownState> states;
    return states;
}
std::map<HWND, BuddyLink>& Buddies() {
    static std::map<HWND, BuddyLink> links;
    return links;
}

DWORD Style(HWND h) {
    return DWORD(GetWindowLong(h, GWL_STYLE));
}

std::string Format(int v, int base, bool thousands) {
    char buf[32];
    if (base == 16) {
        // Hexadecimal shows the low 16 bits in four digits: 255 gives 0x00FF and -1 gives 0xFFFF.
        std::snprintf(buf, sizeof buf, "0x%04X", unsigned(v) & 0xFFFF);
        return buf;
    }
    // Widened before the sign is turned, because the smallest int has no positive counterpart in
    // int.
    std::string digits = std::to_string(v < 0 ? -(long long)v : (long long)v), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one with 6
        // left and one with 3 left, giving 1,234,567. The test on i keeps 123 from starting with a
        // comma.
        if (thousands && i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

// The buddy's number; thousands separators are skipped; false when the text is not a number.
bool Parse(const std::string& text, int base, int& v) {
    std::string t;
    for (char c : text)
        if (c != ',' && c != ' ') t += c;
    if (t.empty()) return false;
    char* end = nullptr;
    // With base 16 strtoll accepts a leading 0x, so what Format writes can be read back.
    long long n = std::strtoll(t.c_str(), &end, base == 16 ? 16 : 10);
    // Anything left after the number, as in 12a, makes the text invalid, as does a value that does
    // not fit an int; v is then left unchanged.
    if (*end || n < INT32_MIN || n > INT32_MAX) return false;
    v = int(n);
    return true;
}

// Text passes between the up-down and its buddy only with UDS_SETBUDDYINT and while the buddy
// window exists.
bool BuddyInt(HWND h) {
    return (Style(h) & UDS_SETBUDDYINT) && IsWindow(States()[h].buddy);
}

std::string BuddyText(HWND b) {
    // Starts out empty, so a window that does not answer gives a text that Parse refuses.
    char buf[64] = "";
    SendMessage(b, WM_GETTEXT, sizeof buf, LPARAM(reinterpret_cast<intptr_t>(buf)));
    return buf;
}

// Reads the buddy's number into the position; false when its text is no number.
bool ReadBuddy(HWND h) {
    UpDownState& s = States()[h];
    // Without a linked buddy the stored position is the only one there is, which counts as
    // success.
    if (!BuddyInt(h)) return true;
    int v;
    if (!Parse(BuddyText(s.buddy), s.base, v)) return false;
    // Taken as typed; the range comes in at the next step. With a range of 0 to 100 and no
    // wrapping, a typed 250 goes to 100 on the next up step.
    s.pos = v;
    return true;
}

void WriteBuddy(HWND h) {
    UpDownState& s = States()[h];
    if (!BuddyInt(h)) return;
    std::string t = Format(s.pos, s.base, !(Style(h) & UDS_NOTHOUSANDS));
    SendMessage(s.buddy, WM_SETTEXT, 0, LPARAM(reinterpret_cast<intptr_t>(t.c_str())));
}

int Lo(const UpDownState& s) {
    return std::min(s.lower, s.upper);
}
int Hi(const UpDownState& s) {
    return std::max(s.lower, s.upper);
}

// Only 16 bits of the position fit in the message: 70000 arrives as 4464. A parent with a larger
// range can ask by UDM_GETPOS32.
void ScrollNote(HWND h, UINT code) {
    HWND parent = GetParent(h);
    if (!parent) return;
    SendMessage(parent, (Style(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                MAKEWPARAM(WORD(code), WORD(States()[h].pos)), LPARAM(reinterpret_cast<intptr_t>(h)));
}

int Increment(const UpDownState& s) {
    // Unsigned subtraction gives the right time even when the tick count wraps between press and
    // step.
    DWORD held = (GetTickCount() - s.pressTick) / 1000;
    UINT inc = 1;
    // The last entry whose time is reached wins, so the order of the table matters. By default a
    // press held for 3 seconds steps by 5, and from 5 seconds on by 20.
    for (const UDACCEL& a : s.accel)
        if (held >= a.nSec) inc = a.nInc;
    return int(inc);
}

// The position one step of delta from pos leads to: past an end the other end when the control wraps,
// else the end itself.
long long Stepped(HWND h, const UpDownState& s, long long delta) {
    // Added in 64 bits, so a step near the limits of int cannot overflow before it is checked.
    // Wrapping goes to the other end itself: with 0 to 100, 98 plus 5 gives 0, not 2.
    long long next = (long long)s.pos + delta;
    if (next < Lo(s) || next > Hi(s)) {
        if (Style(h) & UDS_WRAP)
            next = next < Lo(s) ? Hi(s) : Lo(s);
        else
            next = std::clamp<long long>(next, Lo(s), Hi(s));
    }
    return next;
}

// One step towards the upper end (dir +1) or the lower end: UDN_DELTAPOS with the proposed step, which the
// parent may change or refuse (a non-zero answer), then the new position (wrapped or held at the ends) and
// the buddy's text, then SB_THUMBPOSITION. At a limit without UDS_WRAP nothing happens.
void Step(HWND h, int dir) {
    // The step starts from what the user typed. If that is no number, the last known position
    // serves.
    ReadBuddy(h);
    UpDownState& s = States()[h];
    // When upper is the smaller end, the up arrow counts down: in the default range of 100 to 0 it
    // proposes -1.
    const int delta = dir * Increment(s) * (s.upper >= s.lower ? 1 : -1);
    if (Stepped(h, s, delta) == s.pos) return;
    NMUPDOWN nm{{}, s.pos, delta};
    if (VLNotifyParent(h, &nm.hdr, UDN_DELTAPOS) || !IsWindow(h)) return;
    UpDownState& st = States()[h];
    // Worked out anew, since the handler may have changed the step in iDelta, the range or the
    // position itself.
    const long long next = Stepped(h, st, nm.iDelta);
    if (next == st.pos) return;
    st.pos = int(next);
    st.moved = true;
    InvalidateRect(h, nullptr, TRUE);
    WriteBuddy(h);
    // Setting the buddy's text can run code that destroys this window.
    if (IsWindow(h)) ScrollNote(h, SB_THUMBPOSITION);
}

void Release(HWND h) {
    UpDownState& s = States()[h];
    // Letting go of the capture on button-up can bring WM_CAPTURECHANGED, which also ends here;
    // whichever call comes second finds nothing pressed and sends no further SB_ENDSCROLL.
    if (!s.pressed) return;
    bool moved = s.moved;
    s.pressed = 0;
    s.moved = false;
    KillTimer(h, kRepeatTimer);
    InvalidateRect(h, nullptr, TRUE);
    if (moved) ScrollNote(h, SB_ENDSCROLL);
}

void Press(HWND h, int dir) {
    UpDownState& s = States()[h];
    s.pressed = dir;
    s.moved = false;
    // Set before Step, because Increment measures the holding time from it.
    s.pressTick = GetTickCount();
    InvalidateRect(h, nullptr, TRUE);
    Step(h, dir);
}

LRESULT CALLBACK BuddyProc(HWND b, UINT msg, WPARAM wp, LPARAM lp) {
    auto it = Buddies().find(b);
    if (it == Buddies().end()) return DefWindowProc(b, msg, wp, lp);
    // A copy, since the entry may be erased on the next line while the old procedure is still
    // needed for the call at the end.
    BuddyLink link = it->second;
    if (msg == WM_NCDESTROY) Buddies().erase(b);
    if (IsWindow(link.upDown) && IsWindowEnabled(link.upDown) && (wp == VK_UP || wp == VK_DOWN) &&
        (msg == WM_KEYDOWN || msg == WM_KEYUP)) {
        int dir = wp == VK_UP ? 1 : -1;
        if (msg == WM_KEYDOWN) {
            // The first key-down starts the press and the keyboard's repeats only step, so
            // acceleration counts from the first one.
            if (!States()[link.upDown].pressed)
                Press(link.upDown, dir);
            else
                Step(link.upDown, dir);
        } else {
            Release(link.upDown);
        }
        // The key is used up here; passed on, it would also act in the buddy.
        return 0;
    }
    return CallWindowProc(link.old, b, msg, wp, lp);
}

void Unhook(HWND h) {
    for (auto it = Buddies().begin(); it != Buddies().end();) {
        if (it->second.upDown != h) {
            ++it;
            continue;
        }
        // A buddy whose procedure is still ours gets its own back; one subclassed since keeps calling us,
        // and we pass everything on.
        if (IsWindow(it->first) && GetWindowLongPtr(it->first, GWLP_WNDPROC) == LONG_PTR(&BuddyProc)) {
            SetWindowLongPtr(it->first, GWLP_WNDPROC, LONG_PTR(it->second.old));
            it = Buddies().erase(it);
        } else {
            // The entry stays, so BuddyProc can still find the old procedure to pass messages to.
            it->second.upDown = nullptr;
            ++it;
        }
    }
}

// Our rule for the alignment: the buddy gives up a strip of the up-down's width on its aligned side, and
// the up-down takes that strip at the buddy's height.
void Align(HWND h) {
    UpDownState& s = States()[h];
    DWORD st = Style(h);
    if (!(st & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !IsWindow(s.buddy)) return;
    HWND parent = GetParent(h);
    RECT b, u;
    GetWindowRect(s.buddy, &b);
    GetWindowRect(h, &u);
    // GetWindowRect answers in screen coordinates, while MoveWindow expects those of the parent's
    // client area.
    POINT tl{b.left, b.top};
    if (parent) ScreenToClient(parent, &tl);
    int bw = b.right - b.left, bh = b.bottom - b.top, uw = u.right - u.left;
    // A buddy 100 wide at x 10 with an up-down 16 wide shrinks to 84. Aligned right, the up-down
    // goes to x 94; aligned left, it takes x 10 and the buddy moves to 26.
    int narrowed = std::max(0, bw - uw);
    if (st & UDS_ALIGNRIGHT) {
        MoveWindow(s.buddy, tl.x, tl.y, narrowed, bh, TRUE);
        MoveWindow(h, tl.x + narrowed, tl.y, uw, bh, TRUE);
    } else {
        MoveWindow(s.buddy, tl.x + uw, tl.y, narrowed, bh, TRUE);
        MoveWindow(h, tl.x, tl.y, uw, bh, TRUE);
    }
}

HWND SetBuddy(HWND h, HWND buddy) {
    UpDownState& s = States()[h];
    HWND old = s.buddy;
    // The former buddy is let go first, so its arrow keys no longer reach this up-down.
    Unhook(h);
    s.buddy = IsWindow(buddy) ? buddy : nullptr;
    if (s.buddy && (Style(h) & UDS_ARROWKEYS)) {
        WNDPROC prev = reinterpret_cast<WNDPROC>(GetWindowLongPtr(s.buddy, GWLP_WNDPROC));
        // A buddy subclassed after we hooked it still calls us further down its chain: hooking it again
        // would make the chain call itself.
        if (prev != &BuddyProc && !Buddies().count(s.buddy)) {
            // The link is stored before the procedure is installed, because BuddyProc looks it up
            // from its first message on.
            Buddies()[s.buddy] = BuddyLink{prev, h};
            SetWindowLongPtr(s.buddy, GWLP_WNDPROC, LONG_PTR(&BuddyProc));
        } else {
            // Only the target changes; the procedure saved when the buddy was first hooked stays.
            Buddies()[s.buddy].upDown = h;
        }
    }
    Align(h);
    return old;
}

void DrawArrow(HDC dc, RECT r, bool vertical, int dir, bool down, bool enabled) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &r, GetSysColorBrush(down ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
    // A pressed arrow is drawn one pixel further right and down, down being added as 0 or 1.
    int cx = (r.left + r.right) / 2 + down, cy = (r.top + r.bottom) / 2 + down;
    int sz = std::max(1, std::min(r.right - r.left, r.bottom - r.top) / 4);
    POINT p[3];
    // y grows downwards, so for dir 1 the base lies below the centre and the tip above it; lying
    // flat, dir 1 points right.
    if (vertical)
        p[0] = {cx - sz, cy + dir * sz / 2}, p[1] = {cx + sz, cy + dir * sz / 2},
        p[2] = {cx, cy - dir * (sz / 2 + 1)};
    else
        p[0] = {cx - dir * sz / 2, cy - sz}, p[1] = {cx - dir * sz / 2, cy + sz},
        p[2] = {cx + dir * (sz / 2 + 1), cy};
    COLORREF c = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    HPEN pen = CreatePen(PS_SOLID, 1, c);
    HBRUSH brush = CreateSolidBrush(c);
    HGDIOBJ op = SelectObject(dc, pen), ob = SelectObject(dc, brush);
    Polygon(dc, p, 3);
    // The former pen and brush go back in first, since an object must not be deleted while it is
    // selected into a device context.
    SelectObject(dc, op);
    SelectObject(dc, ob);
    DeleteObject(pen);
    DeleteObject(brush);
}

// Both halves meet at one shared edge, and PtInRect leaves out right and bottom edges, so a click
// on the edge belongs to one arrow only.
void Halves(HWND h, RECT& up, RECT& down) {
    RECT rc;
    GetClientRect(h, &rc);
    up = down = rc;
    if (Style(h) & UDS_HORZ) {
        // The right arrow steps up.
        down.right = up.left = (rc.left + rc.right) / 2;
    } else {
        up.bottom = down.top = (rc.top + rc.bottom) / 2;
    }
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT up, down;
    Halves(h, up, down);
    const UpDownState& s = States()[h];
    bool vertical = !(Style(h) & UDS_HORZ);
    bool enabled = IsWindowEnabled(h);
    DrawArrow(dc, up, vertical, vertical ? 1 : 1, s.pressed > 0, enabled);
    DrawArrow(dc, down, vertical, vertical ? -1 : -1, s.pressed < 0, enabled);
    EndPaint(h, &ps);
}

LRESULT CALLBACK UpDownProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    UpDownState& s = States()[h];
    switch (msg) {
    case WM_CREATE:
        // The buddy is the window just before this one in the Z order, commonly the sibling
        // created last before it.
        if (Style(h) & UDS_AUTOBUDDY) SetBuddy(h, GetWindow(h, GW_HWNDPREV));
        return 0;
    case WM_DESTROY:
        Unhook(h);
        return 0;
    case WM_NCDESTROY:
        // Erased only with the last message, because the lookup at the top would create the state
        // again for any that followed.
        States().erase(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and has to step like the first.
    case WM_LBUTTONDBLCLK: {
        RECT up, down;
        Halves(h, up, down);
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        int dir = PtInRect(&up, pt) ? 1 : PtInRect(&down, pt) ? -1 : 0;
        if (!dir) return 0;
        // With the capture the button-up arrives even when the pointer has left the control.
        SetCapture(h);
        if (IsWindow(s.buddy)) SetFocus(s.buddy);
        // Moving the focus runs other windows' code, which may have destroyed this one.
        if (!IsWindow(h)) return 0;
        SetTimer(h, kRepeatTimer, kFirstRepeat, nullptr);
        Press(h, dir);
        return 0;
    }
    case WM_TIMER:
        if (wp == kRepeatTimer && s.pressed) {
            // The same timer id replaces the first, longer wait by the shorter repeat time.
            SetTimer(h, kRepeatTimer, kRepeat, nullptr);
            Step(h, s.pressed);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == h) ReleaseCapture();
        Release(h);
        return 0;
    case WM_CAPTURECHANGED:
        Release(h);
        return 0;
    case UDM_SETRANGE:
        // The low word is the upper end and the high word the lower, both signed 16-bit values.
        s.upper = short(LOWORD(lp));
        s.lower = short(HIWORD(lp));
        return 0;
    case UDM_GETRANGE:
        return LRESULT(MAKELONG(WORD(s.upper), WORD(s.lower)));
    case UDM_SETRANGE32:
        s.lower = int(wp);
        s.upper = int(lp);
        return 0;
    case UDM_GETRANGE32:
        if (wp) *reinterpret_cast<int*>(wp) = s.lower;
        if (lp) *reinterpret_cast<int*>(lp) = s.upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        int old = s.pos;
        s.pos = std::clamp(msg == UDM_SETPOS ? int(short(LOWORD(lp))) : int(lp), Lo(s), Hi(s));
        WriteBuddy(h);
        return msg == UDM_SETPOS ? LRESULT(short(old)) : LRESULT(old);
    }
    case UDM_GETPOS: {
        bool ok = ReadBuddy(h);
        // The high word is 1 when the buddy's text is no number; the low word then holds the last
        // known position.
        return LRESULT(MAKELONG(WORD(States()[h].pos), ok ? 0 : 1));
    }
    case UDM_GETPOS32: {
        bool ok = ReadBuddy(h);
        // The flag reports an error, so it is true when reading failed.
        if (lp) *reinterpret_cast<BOOL*>(lp) = !ok;
        return States()[h].pos;
    }
    case UDM_SETBUDDY:
        return LRESULT(reinterpret_cast<intptr_t>(SetBuddy(h, reinterpret_cast<HWND>(wp))));
    case UDM_GETBUDDY:
        return LRESULT(reinterpret_cast<intptr_t>(s.buddy));
    case UDM_SETBASE: {
        if (wp != 10 && wp != 16) return 0;
        int old = s.base;
        s.base = int(wp);
        WriteBuddy(h);
        return old;
    }
    case UDM_GETBASE:
        return s.base;
    case UDM_SETACCEL: {
        auto* a = reinterpret_cast<const UDACCEL*>(lp);
        // An empty table is refused and the present one kept.
        if (!a || wp == 0) return FALSE;
        s.accel.assign(a, a + wp);
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* a = reinterpret_cast<UDACCEL*>(lp);
        size_t n = std::min<size_t>(wp, s.accel.size());
        if (a) std::copy_n(s.accel.begin(), n, a);
        // The full count is returned even when fewer entries were copied, so a caller can ask for
        // the size first.
        return LRESULT(s.accel.size());
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

} // namespace

void VLRegisterUpDownClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &UpDownProc;
    wc.lpszClassName = UPDOWN_CLASS;
    RegisterClass(&wc);
}
