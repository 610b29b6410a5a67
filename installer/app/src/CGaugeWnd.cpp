/*
 * Provides a progress bar with a percentage label that stays readable across the edge of the bar.
 * The window keeps a range and a position, and OnPaint passes them to DrawGauge, which does the
 * drawing on any device context it is given.
 */
#include "velsetup/CGaugeWnd.h"

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void DrawGauge(HDC dc, const RECT& rect, COLORREF textColour, COLORREF barColour, BOOL vertical, LONG low,
               LONG high, LONG position) {
    // An inverted range (a total of 0 gives 1..0) is as empty as low = high.
    if (high <= low) return;
    // The product of a large copy does not fit 32 bits.
    const int64_t done = int64_t(position) - low;
    // With a range of 1 to 201 and position 51 this is 50 * 100 / 200 = 25, and a bar 80 pixels
    // wide is then filled for 20. Positions outside the range show 0 or 100.
    const int64_t percent = std::clamp<int64_t>(done * 100 / (int64_t(high) - low), 0, 100);
    char label[16];
    std::snprintf(label, sizeof label, "%d%%", int(percent));
    const UINT length = UINT(std::strlen(label));

    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    SIZE extent{};
    ::GetTextExtentPoint32(dc, label, int(length), &extent);
    const int x = rect.left + width / 2, y = rect.top + (height - extent.cy) / 2;
    RECT filled = rect, rest = rect;
    if (vertical)
        filled.bottom = rest.top = rect.top + int(percent * height / 100);
    else
        filled.right = rest.left = rect.left + int(percent * width / 100);

    // The same centred label is drawn twice, each time clipped to one part of the bar and with the
    // two colours swapped. A digit lying across the edge so changes colour exactly there.
    const UINT oldAlign = ::SetTextAlign(dc, TA_CENTER | TA_TOP);
    const COLORREF oldText = ::SetTextColor(dc, textColour);
    const COLORREF oldBack = ::SetBkColor(dc, barColour);
    ::ExtTextOut(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &filled, label, length, nullptr);
    ::SetTextColor(dc, barColour);
    ::SetBkColor(dc, textColour);
    ::ExtTextOut(dc, x, y, ETO_CLIPPED | ETO_OPAQUE, &rest, label, length, nullptr);
    ::SetBkColor(dc, oldBack);
    ::SetTextColor(dc, oldText);
    ::SetTextAlign(dc, oldAlign);
}

BEGIN_MESSAGE_MAP(CGaugeWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CGaugeWnd::CGaugeWnd(LONG low, LONG high, LONG position) : m_low(low), m_high(high), m_position(position) {}

// Takes the place and id of a placeholder control in the parent's template, if there is one;
// otherwise the given rectangle is used. The placeholder is destroyed so that the id finds only
// the gauge.
BOOL CGaugeWnd::CreateInPlace(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    RECT place = rect;
    if (parent) {
        if (HWND placeholder = ::GetDlgItem(parent->m_hWnd, int(id))) {
            ::GetClientRect(placeholder, &place);
            // The corners go through screen coordinates, because the placeholder's client area and
            // the parent's have different origins.
            for (POINT* p : {reinterpret_cast<POINT*>(&place.left), reinterpret_cast<POINT*>(&place.right)}) {
                ::ClientToScreen(placeholder, p);
                ::ScreenToClient(parent->m_hWnd, p);
            }
            ::DestroyWindow(placeholder);
        }
    }
    return CreateEx(0, nullptr, "Gauge", style, place.left, place.top, place.right - place.left,
                    place.bottom - place.top, parent ? parent->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(uintptr_t(id)));
}

// Stores the position without repainting. A position of 0 in a range of 1 to 500 is kept as 1.
void CGaugeWnd::MovePosition(LONG position) {
    // An inverted range keeps the low end.
    m_position = std::max(m_low, std::min(position, m_high));
}

void CGaugeWnd::SetPosition(LONG position, BOOL updateNow) {
    MovePosition(position);
    // Before the window exists the position is only stored, and the first paint shows it.
    if (!m_hWnd) return;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    // Paints at once instead of waiting for the message loop, which a long copy may not reach for
    // a while.
    if (updateNow) ::UpdateWindow(m_hWnd);
}

void CGaugeWnd::OnPaint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    DrawGauge(dc, client, ::GetSysColor(COLOR_WINDOW), ::GetSysColor(COLOR_HIGHLIGHT), FALSE, m_low, m_high,
              m_position);
    ::EndPaint(m_hWnd, &ps);
}
