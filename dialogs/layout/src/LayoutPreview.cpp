/*
 * Draws a scaled picture of a printed sheet and shows it in a child window. DrawLayoutPreview fits
 * the paper into a rectangle, then paints page, cell grid, one sample calendar per cell and the
 * printable frame, in that order, so later parts lie over earlier ones. CLayoutPreview creates the
 * window and, on each WM_PAINT, has the picture drawn into a memory bitmap before copying it to
 * the screen. The layout is reached through m_pLayout, and without one the window is filled with
 * the button face colour.
 */
#include "velarrange/LayoutPreview.h"

#include "ArrangeIds.h"

#include "base/Arith.h"
#include "data/VLLayout.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Icons.h"

namespace {

// The class style that asks for double clicks.
constexpr UINT kDoubleClicks = 0x0008;

// The static flag limits registration to the first call; later calls just return the class name.
const char* PreviewClass() {
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        // Without this style, a second quick press arrives as another plain button-down message.
        wc.style = kDoubleClicks;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "VLLayoutPreview";
        RegisterClass(&wc);
        registered = true;
    }
    return "VLLayoutPreview";
}

// Only -1 means no override, so 0 is a real margin: Margin(-1, 50) is 50, but Margin(0, 50) is 0.
int Margin(int override, int own) {
    return override == -1 ? own : override;
}

// LineTo leaves out the end pixel, so a line stops just short of (x1, y1).
void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

// Eighths of [a, b] by halving integer sums, as a month grid wants them.
void Eighths(int a, int b, int e[8]) {
    // The middle comes first because the quarters are halved from it, and the odd eighths from the
    // quarters. For 0 to 100 the result is 0, 12, 25, 37, 50, 62, 75, 87; the end b itself is not
    // stored.
    e[0] = a;
    e[4] = (a + b) >> 1;
    e[2] = (e[4] + a) >> 1;
    e[1] = (e[2] + a) >> 1;
    e[3] = (e[2] + e[4]) >> 1;
    e[6] = (e[4] + b) >> 1;
    e[5] = (e[6] + e[4]) >> 1;
    e[7] = (e[6] + b) >> 1;
}

} // namespace

// The device context gets its pens, brushes and background mode back, but its clip region is
// cleared at the end, so a clip set by the caller is lost.
void DrawLayoutPreview(HDC dc, const RECT& r, const VLLayout& layout) {
    const CPaperStock& s = layout.paperStock;
    const int W = r.right - r.left, H = r.bottom - r.top;
    const int PW = s.paperWidth, PH = s.paperHeight;

    HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &r, face);
    DeleteObject(face);
    // A stock read from a file may have no size: nothing to scale by.
    if (PW <= 0 || PH <= 0) return;

    int w, h, left, top;
    // Compares the two aspect ratios by cross-multiplying in 64 bits, which avoids both division
    // and overflow. With 200 x 100 pixels for paper of 850 x 1100, 85000 <= 220000, so the height
    // limits: h = 100, w = 77, and left moves in by 61.
    if (static_cast<long long>(H) * PW <= static_cast<long long>(PH) * W) {
        w = MulDiv(H, PW, PH), h = H;
        left = r.left + (W - w) / 2, top = r.top;
    } else {
        w = W, h = MulDiv(W, PH, PW);
        left = r.left, top = r.top + (H - h) / 2;
    }
    const int right = left + w, bottom = top + h;
    // Both scales start from the fitted page, so the full paper width maps to w and the full
    // height to h. MulDiv rounds to the nearest pixel.
    auto sx = [&](int v) { return MulDiv(v, w, PW); };
    auto sy = [&](int v) { return MulDiv(v, h, PH); };
    const int* pm = layout.paperMargins;
    const int* cm = layout.calendarMargins;
    const RECT printable{left + sx(Margin(pm[CPaperStock::kLeft], s.paperMargins[CPaperStock::kLeft])),
                         top + sy(Margin(pm[CPaperStock::kTop], s.paperMargins[CPaperStock::kTop])),
                         right - sx(Margin(pm[CPaperStock::kRight], s.paperMargins[CPaperStock::kRight])),
                         bottom - sy(Margin(pm[CPaperStock::kBottom], s.paperMargins[CPaperStock::kBottom]))};

    HPEN black = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, black);
    HGDIOBJ oldBrush = SelectObject(dc, white);
    Rectangle(dc, left, top, right, bottom);
    // A brush must be out of the device context before it is deleted; the same holds for the pens
    // and brushes below.
    SelectObject(dc, oldBrush);
    DeleteObject(white);

    // Cells that reach past the printable area are cut off there. The clip stays in force for the
    // grid and the calendars.
    IntersectClipRect(dc, printable.left, printable.top, printable.right, printable.bottom);
    // The cell size is rounded once and then multiplied, which keeps the cells equal and lets the
    // grid lines and calendars agree on their positions.
    const int cw = sx(s.calendarWidth), ch = sy(s.calendarHeight);
    const int x0 = printable.left + sx(s.originLeft), y0 = printable.top + sy(s.originTop);
    const int across = s.across, down = s.down;
    // Running up to and including the count adds the closing line: 3 rows need 4 lines.
    for (int j = 0; j <= down; ++j)
        Line(dc, x0, y0 + j * ch, x0 + across * cw, y0 + j * ch);
    for (int i = 0; i <= across; ++i)
        Line(dc, x0 + i * cw, y0, x0 + i * cw, y0 + down * ch);
    SelectObject(dc, oldPen);
    DeleteObject(black);

    HPEN blue = CreatePen(PS_SOLID, 0, RGB(0, 0, 255));
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    oldPen = SelectObject(dc, blue);
    oldBrush = SelectObject(dc, yellow);
    const int ml = sx(Margin(cm[CPaperStock::kLeft], s.calendarMargins[CPaperStock::kLeft]));
    const int mt = sy(Margin(cm[CPaperStock::kTop], s.calendarMargins[CPaperStock::kTop]));
    const int mr = sx(Margin(cm[CPaperStock::kRight], s.calendarMargins[CPaperStock::kRight]));
    const int mb = sy(Margin(cm[CPaperStock::kBottom], s.calendarMargins[CPaperStock::kBottom]));
    for (int row = 0; row < down; ++row)
        for (int col = 0; col < across; ++col) {
            const int cx = x0 + col * cw, cy = y0 + row * ch;
            // The calendar margins shrink each cell from its own edges, so the gap between
            // neighbouring calendars is the right margin of one plus the left margin of the next.
            const int L = cx + ml, T = cy + mt, R = cx + cw - mr, B = cy + ch - mb;
            Rectangle(dc, L, T, R, B);
            int x[8], y[8];
            Eighths(L, R, x);
            Eighths(T, B, y);
            // The top quarter, above y[2], stays free of lines. The verticals below stop at y[7]
            // or y[6], so the lowest band is undivided as well.
            for (int k = 2; k <= 7; ++k)
                Line(dc, L, y[k], R, y[k]);
            for (int k = 1; k <= 3; ++k)
                Line(dc, x[k], y[3], x[k], y[7]);
            for (int k = 4; k <= 6; ++k)
                Line(dc, x[k], y[3], x[k], y[6]);
            // The last column line starts one band higher than the others, cutting a corner off
            // the band between y[2] and y[3].
            Line(dc, x[7], y[2], x[7], y[6]);
        }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(yellow);
    DeleteObject(blue);

    // The clip has to go before the frame is drawn, as the frame runs along the edge of the
    // clipped area.
    SelectClipRgn(dc, nullptr);
    HPEN red = CreatePen(PS_DOT, 0, RGB(255, 0, 0));
    oldPen = SelectObject(dc, red);
    oldBrush = SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
    // Transparent mode lets the page show through the gaps between the dots, which would otherwise
    // be filled with the background colour.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, printable.left, printable.top, printable.right, printable.bottom);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(red);
}

// Fails without a parent that already has a window, since this is a child window. For such a
// window the menu argument carries the control ID.
BOOL CLayoutPreview::Create(CWnd* pParent, const RECT& rect, UINT nID) {
    if (!pParent || !pParent->m_hWnd) return FALSE;
    if (!CWnd::CreateEx(0, PreviewClass(), "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, pParent->m_hWnd,
                        reinterpret_cast<HMENU>(uintptr_t(nID))))
        return FALSE;
    // A missing bitmap does not make creation fail: WindowProc draws on a bitmap of its own when
    // m_hObject is null.
    m_surface.Attach(LoadBitmap(nullptr, MAKEINTRESOURCE(arrange::IDB_PREVIEW)));
    return TRUE;
}

LRESULT CLayoutPreview::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC paint = BeginPaint(m_hWnd, &ps);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        HDC mem = CreateCompatibleDC(paint);
        // The surface is a fixed bitmap; a larger window gets a bitmap of its own size.
        HBITMAP own = nullptr;
        BITMAP bm{};
        // The tests run in order, so the size in bm is compared only after GetObject has filled
        // it. The new bitmap is made compatible with the paint context because a fresh memory
        // context holds a monochrome bitmap and would yield another one.
        if (!m_surface.m_hObject || !GetObject(m_surface.m_hObject, sizeof bm, &bm) ||
            bm.bmWidth < client.right || bm.bmHeight < client.bottom)
            own = CreateCompatibleBitmap(paint, client.right, client.bottom);
        HGDIOBJ old = SelectObject(mem, own ? HGDIOBJ(own) : m_surface.m_hObject);
        if (m_pLayout)
            DrawLayoutPreview(mem, client, *m_pLayout);
        else
            FillRect(mem, &client, GetSysColorBrush(COLOR_BTNFACE));
        BitBlt(paint, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
        // The old bitmap goes back first, because own cannot be deleted while selected, and
        // m_surface must be free for the next paint.
        SelectObject(mem, old);
        if (own) DeleteObject(own);
        DeleteDC(mem);
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
