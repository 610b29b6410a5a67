// The scroll bars a window gets from WS_HSCROLL and WS_VSCROLL: they sit in the window's frame, beside the
// client area, and tell the window itself what the user does with them.

#include <algorithm>
#include <cstring>

#include "ControlCommon.h"
#include "VLWidget.h"
#include "WindowTable.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/ListControls.h"

namespace {

// The layer's list and combo controls draw their own bars inside the client area.
bool DrawsOwnBars(const VLWindow& w) {
    // Class names are compared without regard to case. For these classes the style bit may still
    // be set, but the frame reserves no room for a bar.
    static const char* const own[] = {"ListBox", "ComboBox", "ComboLBox", "ScrollBar"};
    for (const char* n : own)
        if (strcasecmp(w.className.c_str(), n) == 0) return true;
    return false;
}

// Anything but SB_VERT counts as horizontal, so SB_BOTH has to be handled before calling this.
DWORD StyleBit(int nBar) {
    return nBar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
}

// With a page, the last position is the one that shows the final page: range 0 to 100 with page 10
// stops at 91, and with page 0 at 100. The inner max keeps the upper bound from dropping below
// min, which std::clamp does not allow.
int Clamp(const VLWindowBar& b, int v) {
    int top = b.page > 0 ? std::max(b.min, b.max - b.page + 1) : b.max;
    return std::clamp(v, b.min, std::max(b.min, top));
}

// A range counts both ends, so 0 to 100 is 101 units: a page of 100 still needs the bar, a page of
// 101 does not.
bool Needed(const VLWindowBar& b) {
    return b.max > b.min && b.page <= b.max - b.min;
}

// The client area changed size: children move with it, the window hears WM_SIZE and repaints.
void Reframe(HWND h) {
    VLSyncChildWidgets(h);
    RECT rc;
    GetClientRect(h, &rc);
    SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
    InvalidateRect(h, nullptr, TRUE);
    // The WM_SIZE handler may destroy the window, so the record is looked up afresh instead of
    // being carried across the message.
    if (VLWindow* w = VLFindWindow(h, false); w && w->widget) w->widget->update();
}

void SetShown(HWND h, int nBar, bool show) {
    VLWindow* w = VLFindWindow(h, false);
    if (!w) return;
    DWORD bits = nBar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : StyleBit(nBar);
    DWORD style = show ? (w->style | bits) : (w->style & ~bits);
    // An unchanged style ends here without a WM_SIZE. This also lets a WM_SIZE handler set its
    // scroll range again without looping once the bars have settled.
    if (style == w->style) return;
    // The style goes in before Reframe, because VLWindowBarThickness reads it to decide how much
    // frame the bar takes.
    w->style = style;
    if (!DrawsOwnBars(*w)) Reframe(h);
}

void Repaint(VLWindow* w) {
    if (w->widget) w->widget->update();
}

VLScrollGeometry Geometry(const VLWindow& w, int nBar) {
    VLScrollGeometry g;
    VLWindowBarRect(w, nBar, &g.bar);
    const VLWindowBar& b = w.bars[nBar];
    g.vertical = nBar == SB_VERT;
    g.min = b.min;
    g.max = b.max;
    g.page = b.page;
    // During a drag the thumb is drawn at trackPos, while pos keeps the value the window last set.
    g.pos = b.tracking ? b.trackPos : b.pos;
    g.enabled = !(w.style & WS_DISABLED) && b.max > b.min;
    return g;
}

// The position travels in 16 bits, so 70000 arrives as 4464. During SB_THUMBTRACK the handler can
// read the full value from nTrackPos through GetScrollInfo.
void Tell(HWND h, int nBar, UINT code, int pos = 0) {
    SendMessage(h, nBar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(WORD(code), WORD(pos)), 0);
}

} // namespace

int VLWindowBarThickness(const VLWindow& w, int nBar) {
    if (!(w.style & StyleBit(nBar)) || DrawsOwnBars(w)) return 0;
    return GetSystemMetrics(nBar == SB_VERT ? SM_CXVSCROLL : SM_CYHSCROLL);
}

// The bar starts where the client area ends, so the insets from VLNonClient must already include
// the bar thickness. In a window 200 wide with a right inset of 19 and a bar of 16, the vertical
// bar runs from 181 to 197.
bool VLWindowBarRect(const VLWindow& w, int nBar, RECT* rc) {
    if (!VLWindowBarThickness(w, nBar)) return false;
    int l, t, r, b;
    VLNonClient(w, l, t, r, b);
    const int cx = w.rc.right - w.rc.left, cy = w.rc.bottom - w.rc.top;
    const int v = VLWindowBarThickness(w, SB_VERT), hz = VLWindowBarThickness(w, SB_HORZ);
    if (nBar == SB_VERT)
        *rc = RECT{cx - r, t, cx - r + v, cy - b};
    else
        *rc = RECT{l, cy - b, cx - r, cy - b + hz};
    // A window too small to leave the bar any length gets false, though rc has been written.
    return rc->right > rc->left && rc->bottom > rc->top;
}

bool VLWindowBarMouse(HWND h, UINT msg, POINT pt) {
    VLWindow* w = VLFindWindow(h, false);
    if (!w) return false;
    // A window holding the mouse gets it, over its bars too.
    if (w->barPressed < 0 && GetCapture()) return false;
    // Once a part is pressed, the bar takes each mouse message until the button goes up, wherever
    // the pointer is.
    if (w->barPressed >= 0) {
        const int nBar = w->barPressed;
        VLWindowBar& b = w->bars[nBar];
        if (msg == WM_MOUSEMOVE) {
            if (b.tracking) {
                VLScrollGeometry g = Geometry(*w, nBar);
                // The distance is measured from the press point and applied to the position at the
                // press, so rounding does not build up from move to move.
                int p = g.PosForDrag(b.dragFrom, (g.vertical ? pt.y : pt.x) - b.dragStart);
                if (p != b.trackPos) {
                    b.trackPos = p;
                    // Repainting comes before Tell because the handler may destroy the window; w
                    // and b are not used after it.
                    Repaint(w);
                    Tell(h, nBar, SB_THUMBTRACK, p);
                }
            }
            return true;
        }
        if (msg == WM_LBUTTONUP) {
            // The drag state is copied and cleared before any message goes out, so the handlers
            // see a finished drag. The bar does not store p itself: unless the window sets the new
            // position, the thumb goes back to pos.
            bool tracked = b.tracking;
            int p = b.trackPos;
            b.tracking = false;
            w->barPressed = w->barPart = -1;
            Repaint(w);
            if (tracked) Tell(h, nBar, SB_THUMBPOSITION, p);
            if (IsWindow(h)) Tell(h, nBar, SB_ENDSCROLL);
            return true;
        }
        return true;
    }
    for (int nBar : {SB_HORZ, SB_VERT}) {
        RECT r;
        if (!VLWindowBarRect(*w, nBar, &r) || !PtInRect(&r, pt)) continue;
        // Moves and other buttons over a bar are swallowed. A double click counts as a press, so
        // quick clicks each scroll.
        if (msg != WM_LBUTTONDOWN && msg != WM_LBUTTONDBLCLK) return true;
        VLScrollGeometry g = Geometry(*w, nBar);
        // A disabled bar still takes the click but does nothing with it.
        int part = g.enabled ? g.Hit(pt) : -1;
        if (part < 0) return true;
        VLWindowBar& b = w->bars[nBar];
        w->barPressed = nBar;
        w->barPart = part;
        // Hit returns scroll codes, so a part other than the thumb is sent to the window as it is.
        // The thumb only starts a drag here, and its messages follow from the moves.
        if (part == int(SB_THUMBTRACK)) {
            b.tracking = true;
            b.trackPos = b.dragFrom = b.pos;
            b.dragStart = g.vertical ? pt.y : pt.x;
        } else {
            Tell(h, nBar, UINT(part));
        }
        Repaint(w);
        return true;
    }
    // The corner between two bars takes clicks too.
    if (VLWindowBarThickness(*w, SB_VERT) && VLWindowBarThickness(*w, SB_HORZ)) {
        RECT v, hz;
        VLWindowBarRect(*w, SB_VERT, &v);
        VLWindowBarRect(*w, SB_HORZ, &hz);
        // The corner has the width of the vertical bar and the height of the horizontal one.
        RECT corner{v.left, hz.top, v.right, hz.bottom};
        if (PtInRect(&corner, pt)) return true;
    }
    return false;
}

void VLPaintWindowBars(const VLWindow& w, HDC dc, POINT origin) {
    for (int nBar : {SB_HORZ, SB_VERT}) {
        VLScrollGeometry g = Geometry(w, nBar);
        if (!VLWindowBarThickness(w, nBar) || IsRectEmpty(&g.bar)) continue;
        // Bar rectangles are relative to the window, so they are shifted to where the window lies
        // on this DC.
        OffsetRect(&g.bar, origin.x, origin.y);
        VLDrawScrollBar(dc, g, w.barPressed == nBar ? w.barPart : -1);
    }
    RECT v, hz;
    if (VLWindowBarRect(w, SB_VERT, &v) && VLWindowBarRect(w, SB_HORZ, &hz)) {
        RECT corner{v.left + origin.x, hz.top + origin.y, v.right + origin.x, hz.bottom + origin.y};
        FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
    }
}

int SetScrollInfo(HWND h, int nBar, LPCSCROLLINFO si, BOOL bRedraw) {
    if (nBar == SB_CTL)
        return int(SendMessage(h, SBM_SETSCROLLINFO, bRedraw, LPARAM(reinterpret_cast<intptr_t>(si))));
    VLWindow* w = VLFindWindow(h);
    if (!w || !si || (nBar != SB_HORZ && nBar != SB_VERT)) return 0;
    VLWindowBar& b = w->bars[nBar];
    // The order matters: the page is limited by the new range, and the position by both. Range 0
    // to 9 with page 50 stores page 10, leaves 0 as the only position and hides the bar unless
    // SIF_DISABLENOSCROLL is given.
    if (si->fMask & SIF_RANGE) b.min = si->nMin, b.max = si->nMax;
    if (si->fMask & SIF_PAGE) b.page = int(std::min<UINT>(si->nPage, UINT(std::max(0, b.max - b.min + 1))));
    if (si->fMask & SIF_POS) b.pos = si->nPos;
    b.pos = Clamp(b, b.pos);
    // SetShown can send WM_SIZE, whose handler may destroy the window, so the result is copied
    // first and the record looked up again before the repaint.
    const int pos = b.pos;
    if (si->fMask & (SIF_RANGE | SIF_PAGE)) SetShown(h, nBar, Needed(b) || (si->fMask & SIF_DISABLENOSCROLL));
    if (bRedraw && (w = VLFindWindow(h, false))) Repaint(w);
    return pos;
}

BOOL GetScrollInfo(HWND h, int nBar, LPSCROLLINFO si) {
    if (nBar == SB_CTL)
        return BOOL(SendMessage(h, SBM_GETSCROLLINFO, 0, LPARAM(reinterpret_cast<intptr_t>(si))));
    VLWindow* w = VLFindWindow(h);
    if (!w || !si || (nBar != SB_HORZ && nBar != SB_VERT)) return FALSE;
    const VLWindowBar& b = w->bars[nBar];
    if (si->fMask & SIF_RANGE) si->nMin = b.min, si->nMax = b.max;
    if (si->fMask & SIF_PAGE) si->nPage = UINT(b.page);
    if (si->fMask & SIF_POS) si->nPos = b.pos;
    // Outside a drag the track position is simply the current position.
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b.tracking ? b.trackPos : b.pos;
    return TRUE;
}

int SetScrollPos(HWND h, int nBar, int nPos, BOOL bRedraw) {
    if (nBar == SB_CTL) return int(SendMessage(h, SBM_SETPOS, WPARAM(nPos), bRedraw));
    VLWindow* w = VLFindWindow(h);
    if (!w || (nBar != SB_HORZ && nBar != SB_VERT)) return 0;
    VLWindowBar& b = w->bars[nBar];
    int old = b.pos;
    // Unlike SetScrollInfo with a range or page, this never shows or hides the bar. The return
    // value is the position before the call.
    b.pos = Clamp(b, nPos);
    if (bRedraw) Repaint(w);
    return old;
}

int GetScrollPos(HWND h, int nBar) {
    SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
    // Failure also gives 0, so callers cannot tell it from a real position of 0.
    return GetScrollInfo(h, nBar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND h, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    if (nBar == SB_CTL)
        return SendMessage(h, bRedraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, WPARAM(nMinPos), LPARAM(nMaxPos)),
               TRUE;
    if (!VLFindWindow(h)) return FALSE;
    // Only the range is passed, so the page stays, the position is limited again and the bar may
    // appear or vanish.
    SCROLLINFO si{sizeof si, SIF_RANGE, nMinPos, nMaxPos, 0, 0, 0};
    SetScrollInfo(h, nBar, &si, bRedraw);
    return TRUE;
}

BOOL GetScrollRange(HWND h, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    if (!GetScrollInfo(h, nBar, &si)) return FALSE;
    if (lpMinPos) *lpMinPos = si.nMin;
    if (lpMaxPos) *lpMaxPos = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND h, int wBar, BOOL bShow) {
    if (wBar == SB_CTL) return ShowWindow(h, bShow ? SW_SHOW : SW_HIDE), TRUE;
    if (!VLFindWindow(h)) return FALSE;
    // SB_BOTH changes both bits in one step, so the window gets a single WM_SIZE.
    SetShown(h, wBar, bShow != FALSE);
    return TRUE;
}
