/*
 * Draws a twelve-hour dial with a start and an end hand, and lets the mouse drag either one. Both
 * hands are minutes of the day, one turn is 720 minutes, and a negative value means the hand is
 * not set. A button press picks the nearer hand and captures the mouse, each move turns the
 * pointer's angle into minutes, and a changed value repaints the dial and tells the parent.
 * m_nDragging carries the drag between messages: 0 for start, 1 for end, -1 for none.
 */
#include "velbasectl/VLClock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"

namespace {

const char* ClockClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "VLClock";
        RegisterClass(&wc);
        registered = true;
    }
    return "VLClock";
}

constexpr double kPi = 3.14159265358979323846;

// Clockwise from twelve o'clock, in degrees 0-360.
double AngleOf(int dx, int dy) {
    // With x first and y negated, atan2 gives zero at the top and grows clockwise: dx 10, dy 0
    // gives 90 degrees.
    double a = std::atan2(double(dx), double(-dy)) * 180.0 / kPi;
    return a < 0 ? a + 360.0 : a;
}

double AngleOfMinutes(int minutes) {
    // The double remainder brings negative values into 0-719 as well; 900 minutes becomes 180,
    // which is 90 degrees.
    return double(((minutes % 720) + 720) % 720) * 360.0 / 720.0;
}

double AngleGap(double a, double b) {
    // The shorter way round the circle: 350 and 10 differ by 340, so the gap is 20.
    double d = std::fabs(a - b);
    return std::min(d, 360.0 - d);
}

POINT OnCircle(int cx, int cy, double radius, double degrees) {
    double r = degrees * kPi / 180.0;
    return POINT{cx + int(std::lround(radius * std::sin(r))), cy - int(std::lround(radius * std::cos(r)))};
}

} // namespace

BOOL VLClock::Create(CWnd* pParent, const RECT& rect, UINT nID) {
    if (!pParent || !pParent->m_hWnd) return FALSE;
    return CWnd::CreateEx(0, ClockClass(), "", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, pParent->m_hWnd,
                          reinterpret_cast<HMENU>(uintptr_t(nID)));
}

void VLClock::SetClock(int nStart, int nEnd) {
    m_nStart = nStart;
    m_nEnd = nEnd;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void VLClock::SetBorder(BOOL bBorder) {
    m_bBorder = bBorder;
    if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void VLClock::Center(int& cx, int& cy, int& radius) const {
    RECT rc{};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    cx = rc.right / 2;
    cy = rc.bottom / 2;
    // Three pixels stay free around the dial, and the radius is at least 1 even in a tiny window.
    // A client area of 100 by 80 gives 37.
    radius = std::max(std::min(rc.right, rc.bottom) / 2 - 3, 1);
}

int VLClock::MinutesAt(POINT pt) const {
    int cx, cy, r;
    Center(cx, cy, r);
    // Each step is 2.5 degrees. The remainder catches rounding up to a full turn: 359 degrees is
    // 143.6 steps, rounds to 144 and becomes 0.
    int steps = int(std::lround(AngleOf(pt.x - cx, pt.y - cy) * 144.0 / 360.0)) % 144; // 5-minute steps
    return steps * 5;
}

int VLClock::HandAt(POINT pt) const {
    bool start = m_nStart >= 0, end = m_nEnd >= 0;
    if (!start && !end) return -1;
    // With one hand set there is nothing to compare, so that hand is taken wherever the press
    // lands. When both are equally near, the end hand wins.
    if (!start || !end) return start ? 0 : 1;
    int cx, cy, r;
    Center(cx, cy, r);
    double a = AngleOf(pt.x - cx, pt.y - cy);
    return AngleGap(a, AngleOfMinutes(m_nStart)) < AngleGap(a, AngleOfMinutes(m_nEnd)) ? 0 : 1;
}

void VLClock::Drag(POINT pt) {
    // A reference, so the assignment below changes the member itself. Call this only during a
    // drag, because any value other than 0 selects the end hand.
    int& hand = m_nDragging == 0 ? m_nStart : m_nEnd;
    int m = MinutesAt(pt);
    // Morning or afternoon, whichever lies nearer the hand's previous value.
    int next = std::abs(m - hand) <= std::abs(m + 720 - hand) ? m : m + 720;
    // Moves within the same five-minute step stop here, so the parent hears of real changes and
    // not of each mouse message.
    if (next == hand) return;
    hand = next;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessage(parent, VLCLOCK_CHANGED, WPARAM(m_nStart), LPARAM(m_nEnd));
}

void VLClock::Paint(HDC dc) {
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    ::FillRect(dc, &rc, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1)));
    if (m_bBorder) ::FrameRect(dc, &rc, reinterpret_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    int cx, cy, r;
    Center(cx, cy, r);
    HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(WHITE_BRUSH));
    ::Ellipse(dc, cx - r, cy - r, cx + r + 1, cy + r + 1);
    if (m_nStart >= 0 && m_nEnd >= 0 && m_nStart != m_nEnd) {
        // The span shaded clockwise from the start hand to the end hand (Pie runs anticlockwise).
        HBRUSH shade = ::CreateSolidBrush(RGB(255, 224, 160));
        HGDIOBJ b = ::SelectObject(dc, shade);
        // The clockwise distance from start to end in 0-719; 660 to 780 gives 120, across twelve
        // o'clock.
        int span = ((m_nEnd - m_nStart) % 720 + 720) % 720;
        // Hands a whole turn apart, such as 0 and 720, point the same way but cover the full dial,
        // so an ellipse is drawn in place of a pie.
        if (std::abs(m_nEnd - m_nStart) >= 720 && span == 0) {
            ::Ellipse(dc, cx - r + 1, cy - r + 1, cx + r, cy + r);
        } else {
            POINT s = OnCircle(cx, cy, r, AngleOfMinutes(m_nStart)),
                  e = OnCircle(cx, cy, r, AngleOfMinutes(m_nEnd));
            ::Pie(dc, cx - r + 1, cy - r + 1, cx + r, cy + r, e.x, e.y, s.x, s.y);
        }
        ::SelectObject(dc, b);
        ::DeleteObject(shade);
    }
    for (int h = 0; h < 12; ++h) { // hour marks, longer at the quarters
        double a = h * 30.0;
        // The inner end depends on the hour: with radius 90, a quarter mark is 18 pixels long and
        // the others 10.
        POINT o = OnCircle(cx, cy, r - 1, a), i = OnCircle(cx, cy, r - (h % 3 == 0 ? r / 5 : r / 9) - 1, a);
        ::MoveToEx(dc, o.x, o.y, nullptr);
        ::LineTo(dc, i.x, i.y);
    }
    auto hand = [&](int minutes, double length, int width, COLORREF color) {
        if (minutes < 0) return;
        HPEN pen = ::CreatePen(PS_SOLID, width, color);
        // The old pen goes back before the new one is deleted, because GDI does not delete an
        // object still selected into a device context.
        HGDIOBJ old = ::SelectObject(dc, pen);
        POINT p = OnCircle(cx, cy, length, AngleOfMinutes(minutes));
        ::MoveToEx(dc, cx, cy, nullptr);
        ::LineTo(dc, p.x, p.y);
        ::SelectObject(dc, old);
        ::DeleteObject(pen);
    };
    hand(m_nStart, r * 0.55, 3, RGB(0, 0, 128));
    hand(m_nEnd, r * 0.85, 2, RGB(128, 0, 0));
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
}

LRESULT VLClock::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing first would just flicker.
        return 1;
    case WM_LBUTTONDOWN: {
        // The casts to short keep the sign: while the mouse is captured, points left of or above
        // the window are negative.
        POINT pt{short(LOWORD(lParam)), short(HIWORD(lParam))};
        m_nDragging = HandAt(pt);
        if (m_nDragging >= 0) ::SetCapture(m_hWnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (m_nDragging >= 0 && (wParam & MK_LBUTTON))
            Drag(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (m_nDragging >= 0 && message == WM_LBUTTONUP) {
            Drag(POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
            // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back into this
            // procedure; the drag is already over by then.
            m_nDragging = -1;
            ::ReleaseCapture();
        }
        m_nDragging = -1;
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
