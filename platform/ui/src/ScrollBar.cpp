// The ScrollBar class: a range, a page and a position the parent sets; the user's clicks, drags and keys
// come to the parent as WM_HSCROLL or WM_VSCROLL with this bar's handle.

#include <algorithm>
#include <map>

#include "ControlClasses.h"
#include "ControlCommon.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"

namespace {

// Turns mouse, timer and key input on a scroll bar into scroll messages for the parent, and keeps
// the bar's numbers. The user's input never changes the stored position: ScrollBarProc only
// reports through Tell, and the bar moves when code sets the position, range or scroll info, each
// of which clamps it. A press records the held part and starts either a thumb drag or the repeat
// timer; button-up or a lost capture ends both. Geometry describes the bar once for painting, hit
// testing and dragging.
constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeat = 500, kRepeat = 100;

struct BarState {
    int min = 0, max = 100, pos = 0, page = 0;
    int part = -1; // the part held down
    bool tracking = false;
    // Used while the thumb is dragged: the live position, the pointer's coordinate along the bar
    // at the press, and the position at the press.
    int trackPos = 0, dragStart = 0, dragFrom = 0;
    UINT arrowsOff = 0; // ESB_DISABLE_* bits
};

std::map<HWND, BarState>& States() {
    static std::map<HWND, BarState> states;
    return states;
}

bool Vertical(HWND h) {
    return DWORD(GetWindowLong(h, GWL_STYLE)) & SBS_VERT;
}

VLScrollGeometry Geometry(HWND h, const BarState& s) {
    VLScrollGeometry g;
    GetClientRect(h, &g.bar);
    g.vertical = Vertical(h);
    g.min = s.min;
    g.max = s.max;
    g.page = s.page;
    // During a drag the thumb follows trackPos even if the parent leaves pos alone; after the
    // release it is drawn at pos again.
    g.pos = s.tracking ? s.trackPos : s.pos;
    g.enabled = IsWindowEnabled(h) && s.max > s.min;
    return g;
}

// The position travels in 16 bits, so 70000 arrives as 4464. During SB_THUMBTRACK the parent can
// read the full value with SBM_GETSCROLLINFO and SIF_TRACKPOS.
void Tell(HWND h, UINT code, int pos = 0) {
    if (HWND parent = GetParent(h))
        SendMessage(parent, Vertical(h) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(pos)),
                    LPARAM(reinterpret_cast<intptr_t>(h)));
}

int Clamp(const BarState& s, int v) {
    // The position is the first unit of the page, so 0..100 with a page of 10 stops at 91, where
    // the page shows 91..100.
    int top = s.page > 0 ? std::max(s.min, s.max - int(s.page) + 1) : s.max;
    // The inner max keeps the bounds in order, as std::clamp needs, when top falls below min.
    return std::clamp(v, s.min, std::max(s.min, top));
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    const BarState& s = States()[h];
    VLDrawScrollBar(dc, Geometry(h, s), s.part);
    EndPaint(h, &ps);
}

LRESULT SetInfo(HWND h, BarState& s, const SCROLLINFO* si, bool redraw) {
    if (!si) return s.pos;
    if (si->fMask & SIF_RANGE) s.min = si->nMin, s.max = si->nMax;
    // The range is stored first because it limits the page: 0..100 allows a page of at most 101.
    if (si->fMask & SIF_PAGE) s.page = int(std::min<UINT>(si->nPage, UINT(std::max(0, s.max - s.min + 1))));
    if (si->fMask & SIF_POS) s.pos = si->nPos;
    // Clamped even when SIF_POS is absent, since a new range or page can leave the old position
    // out of bounds.
    s.pos = Clamp(s, s.pos);
    if (redraw) InvalidateRect(h, nullptr, TRUE);
    return s.pos;
}

void Key(HWND h, WPARAM vk) {
    UINT code;
    switch (vk) {
    case VK_UP:
    case VK_LEFT:
        code = SB_LINEUP;
        break;
    case VK_DOWN:
    case VK_RIGHT:
        code = SB_LINEDOWN;
        break;
    case VK_PRIOR:
        code = SB_PAGEUP;
        break;
    case VK_NEXT:
        code = SB_PAGEDOWN;
        break;
    case VK_HOME:
        code = SB_TOP;
        break;
    case VK_END:
        code = SB_BOTTOM;
        break;
    default:
        return;
    }
    Tell(h, code);
}

LRESULT CALLBACK ScrollBarProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    BarState& s = States()[h];
    switch (msg) {
    case WM_NCDESTROY:
        States().erase(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        VLScrollGeometry g = Geometry(h, s);
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        int part = g.enabled ? g.Hit(pt) : -1;
        if (part < 0) return 0;
        // Bit 1 turns off the line-up arrow and bit 2 the line-down arrow; a press on one turned
        // off starts nothing.
        if ((part == int(SB_LINEUP) && (s.arrowsOff & 1)) || (part == int(SB_LINEDOWN) && (s.arrowsOff & 2)))
            return 0;
        // Parts share their numbers with the SB_ codes, so the held part can be sent to the parent
        // as it is.
        s.part = part;
        SetCapture(h);
        if (DWORD(GetWindowLong(h, GWL_STYLE)) & WS_TABSTOP) SetFocus(h);
        if (part == int(SB_THUMBTRACK)) {
            s.tracking = true;
            s.trackPos = s.dragFrom = s.pos;
            s.dragStart = g.vertical ? pt.y : pt.x;
        } else {
            SetTimer(h, kRepeatTimer, kFirstRepeat, nullptr);
            Tell(h, UINT(part));
        }
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (GetCapture() == h && s.tracking) {
            VLScrollGeometry g = Geometry(h, s);
            int at = g.vertical ? GET_Y_LPARAM(lp) : GET_X_LPARAM(lp);
            // The distance is measured from the press, not from the last move, so rounding doesn't
            // build up over a long drag.
            int p = g.PosForDrag(s.dragFrom, at - s.dragStart);
            if (p != s.trackPos) {
                s.trackPos = p;
                InvalidateRect(h, nullptr, TRUE);
                Tell(h, SB_THUMBTRACK, p);
            }
        }
        return 0;
    case WM_TIMER:
        if (wp == kRepeatTimer && s.part >= 0 && s.part != int(SB_THUMBTRACK)) {
            // Setting the same timer id replaces its interval: the first repeat comes after 500
            // ms, later ones every 100 ms.
            SetTimer(h, kRepeatTimer, kRepeat, nullptr);
            Tell(h, UINT(s.part));
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED: {
        if (s.part < 0) return 0;
        bool tracked = s.tracking;
        int p = s.trackPos;
        // The state is cleared before ReleaseCapture because that sends WM_CAPTURECHANGED back to
        // this window; the nested call then finds no held part and returns, so the parent hears
        // the end only once.
        s.part = -1;
        s.tracking = false;
        KillTimer(h, kRepeatTimer);
        if (msg == WM_LBUTTONUP && GetCapture() == h) ReleaseCapture();
        InvalidateRect(h, nullptr, TRUE);
        if (tracked) Tell(h, SB_THUMBPOSITION, p);
        // The parent may destroy the bar while it handles SB_THUMBPOSITION.
        if (IsWindow(h)) Tell(h, SB_ENDSCROLL);
        return 0;
    }
    case WM_KEYDOWN:
        Key(h, wp);
        return 0;
    case WM_KEYUP:
        if (wp == VK_UP || wp == VK_DOWN || wp == VK_LEFT || wp == VK_RIGHT || wp == VK_PRIOR ||
            wp == VK_NEXT || wp == VK_HOME || wp == VK_END)
            Tell(h, SB_ENDSCROLL);
        return 0;
    case SBM_SETPOS: {
        int old = s.pos;
        s.pos = Clamp(s, int(wp));
        if (lp) InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case SBM_GETPOS:
        return s.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        s.min = int(wp);
        s.max = int(lp);
        // The caller gets the position from before the new range clamped it.
        int old = s.pos;
        s.pos = Clamp(s, s.pos);
        if (msg == SBM_SETRANGEREDRAW) InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case SBM_GETRANGE:
        if (wp) *reinterpret_cast<int*>(wp) = s.min;
        if (lp) *reinterpret_cast<int*>(lp) = s.max;
        return 0;
    case SBM_SETSCROLLINFO:
        return SetInfo(h, s, reinterpret_cast<const SCROLLINFO*>(lp), wp != 0);
    case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lp);
        if (!si) return FALSE;
        if (si->fMask & SIF_RANGE) si->nMin = s.min, si->nMax = s.max;
        if (si->fMask & SIF_PAGE) si->nPage = UINT(s.page);
        if (si->fMask & SIF_POS) si->nPos = s.pos;
        if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.tracking ? s.trackPos : s.pos;
        return TRUE;
    }
    case SBM_ENABLE_ARROWS:
        s.arrowsOff = UINT(wp) & 3;
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

} // namespace

void VLRegisterScrollBarClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &ScrollBarProc;
    wc.lpszClassName = "ScrollBar";
    RegisterClass(&wc);
}
