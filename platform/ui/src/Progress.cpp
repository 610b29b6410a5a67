// The progress bar: a range, a position and a step, drawn as blocks of the highlight colour.

#include <algorithm>
#include <map>

#include "ControlClasses.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/CommCtrl.h"

namespace {

// Keeps a range, position and step for each progress bar window and turns them into a filled
// length at paint time. Messages reach ProgressProc, which looks up the window's entry and passes
// changes to SetPos or SetRange; both hold the position inside the range and invalidate the
// window, and Paint then reads the same entry. An entry appears with the window's first message
// and goes at WM_NCDESTROY.
struct ProgressState {
    int lo = 0, hi = 100, pos = 0, step = 10;
};

std::map<HWND, ProgressState>& States() {
    static std::map<HWND, ProgressState> states;
    return states;
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    const ProgressState& s = States()[h];
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT in{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    DWORD style = DWORD(GetWindowLong(h, GWL_STYLE));
    bool vertical = style & PBS_VERTICAL;
    int len = vertical ? in.bottom - in.top : in.right - in.left;
    int span = s.hi - s.lo;
    // The product is taken in 64 bits, so a long bar with a large position can't overflow. An
    // inner length of 198 at 25 of 0..100 gives 4950 / 100 = 49 pixels; an empty or reversed range
    // fills nothing.
    int filled = span > 0 ? int((long long)len * (s.pos - s.lo) / span) : 0;
    HBRUSH bar = GetSysColorBrush(COLOR_HIGHLIGHT);
    if (style & PBS_SMOOTH) {
        RECT f = in;
        if (vertical)
            f.top = in.bottom - filled;
        else
            f.right = in.left + filled;
        FillRect(dc, &f, bar);
    } else {
        // Blocks two thirds of the bar's thickness wide with a gap of two pixels; a started block is drawn.
        int thick = vertical ? in.right - in.left : in.bottom - in.top;
        // A thickness of 18 gives blocks of 12 that start every 14 pixels, so 49 filled pixels
        // draw blocks at 0, 14, 28 and 42, the last one running on to 54.
        int block = std::max(2, thick * 2 / 3);
        for (int at = 0; at < filled; at += block + 2) {
            int end = std::min(at + block, len);
            RECT f = vertical ? RECT{in.left, in.bottom - end, in.right, in.bottom - at}
                              : RECT{in.left + at, in.top, in.left + end, in.bottom};
            FillRect(dc, &f, bar);
        }
    }
    EndPaint(h, &ps);
}

LRESULT SetPos(HWND h, ProgressState& s, long long v) {
    int old = s.pos;
    s.pos = int(std::clamp<long long>(v, s.lo, s.hi));
    if (s.pos != old) InvalidateRect(h, nullptr, TRUE);
    return old;
}

LRESULT SetRange(HWND h, ProgressState& s, int lo, int hi) {
    LRESULT old = LRESULT(MAKELONG(WORD(s.lo), WORD(s.hi)));
    s.lo = lo;
    s.hi = hi;
    // The range may arrive reversed, and std::clamp needs its bounds in order, so they are sorted
    // here.
    s.pos = std::clamp(s.pos, std::min(lo, hi), std::max(lo, hi));
    InvalidateRect(h, nullptr, TRUE);
    return old;
}

LRESULT CALLBACK ProgressProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ProgressState& s = States()[h];
    switch (msg) {
    case WM_NCDESTROY:
        States().erase(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case PBM_SETRANGE:
        return SetRange(h, s, LOWORD(lp), HIWORD(lp));
    case PBM_SETRANGE32:
        return SetRange(h, s, int(wp), int(lp));
    case PBM_GETRANGE:
        if (lp) *reinterpret_cast<PBRANGE*>(lp) = PBRANGE{s.lo, s.hi};
        return wp ? s.lo : s.hi;
    case PBM_SETPOS:
        return SetPos(h, s, int(wp));
    case PBM_DELTAPOS:
        // Added in 64 bits; unlike PBM_STEPIT, a sum past either end stops at that end.
        return SetPos(h, s, (long long)s.pos + int(wp));
    case PBM_GETPOS:
        return s.pos;
    case PBM_SETSTEP: {
        int old = s.step;
        s.step = int(wp);
        return old;
    }
    case PBM_STEPIT: {
        // Past the end the bar starts over from the beginning.
        long long next = (long long)s.pos + s.step;
        // At 95 of 0..100 a step of 10 makes 105, which becomes 0 + 5 = 5; landing exactly on 100
        // stays there.
        if (next > s.hi && s.hi > s.lo) next = s.lo + (next - s.hi) % (s.hi - s.lo);
        // A negative step wraps the other way: 5 - 10 = -5 becomes 100 - 5 = 95.
        if (next < s.lo && s.hi > s.lo) next = s.hi - (s.lo - next) % (s.hi - s.lo);
        return SetPos(h, s, next);
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

} // namespace

void VLRegisterProgressClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &ProgressProc;
    wc.lpszClassName = PROGRESS_CLASS;
    RegisterClass(&wc);
}
