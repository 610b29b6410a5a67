#pragma once
// A page that uses most of the drawing calls, for the metafile, PNG and look-at tests.

#include "gdi/Gdi.h"

#include <cstring>
#include <vector>

constexpr int kPageWidth = 320;
constexpr int kPageHeight = 240;

inline void DrawSamplePage(HDC dc) {
    // Header band with a shaded pattern brush (tile 401) in blue on light yellow.
    const BYTE tile[8] = {0xFF, 0xBF, 0xFF, 0xFB, 0xFF, 0xBF, 0xFF, 0xFB};
    BYTE bits[16] = {};
    for (int i = 0; i < 8; ++i)
        bits[2 * i] = tile[i];
    HBITMAP tileBm = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH shade = CreatePatternBrush(tileBm);
    SetTextColor(dc, RGB(0, 0, 160));
    SetBkColor(dc, RGB(255, 255, 200));
    RECT band{8, 8, 312, 48};
    FillRect(dc, &band, shade);

    // Title text, transparent, and a centred subtitle in DrawText.
    LOGFONT lf{};
    lf.lfHeight = -20;
    lf.lfWeight = FW_BOLD;
    strcpy(lf.lfFaceName, "Arial");
    HFONT title = CreateFontIndirect(&lf);
    HGDIOBJ oldFont = SelectObject(dc, title);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(128, 0, 0));
    TextOut(dc, 16, 16, "January 1995", 12);
    lf.lfHeight = -10;
    lf.lfWeight = FW_NORMAL;
    HFONT small = CreateFontIndirect(&lf);
    SelectObject(dc, small);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT sub{8, 50, 312, 64};
    DrawText(dc, "Sun Mon Tue Wed Thu Fri Sat", -1, &sub, DT_CENTER | DT_SINGLELINE);

    // A grid of cells: frames in a one-pixel pen, every other one filled, day numbers in them.
    HPEN grid = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    HBRUSH fill = CreateSolidBrush(RGB(200, 220, 255));
    HGDIOBJ oldPen = SelectObject(dc, grid);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    char num[4];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c) {
            int x = 8 + c * 43, y = 66 + r * 30;
            SelectObject(dc, (r + c) % 2 ? fill : GetStockObject(WHITE_BRUSH));
            Rectangle(dc, x, y, x + 44, y + 31);
            int n = snprintf(num, sizeof num, "%d", r * 7 + c + 1);
            TextOut(dc, x + 3, y + 3, num, n);
        }

    // Shapes: a dashed ellipse, a wide round rectangle, a hatched polygon, a pie.
    HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 128, 0));
    SelectObject(dc, dash);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Ellipse(dc, 10, 160, 90, 230);
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(160, 0, 160));
    SelectObject(dc, wide);
    RoundRect(dc, 100, 160, 170, 230, 16, 16);
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(255, 128, 0));
    SelectObject(dc, hatch);
    SelectObject(dc, grid);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(255, 255, 255));
    POINT tri[] = {{180, 230}, {215, 160}, {250, 230}};
    Polygon(dc, tri, 3);
    SelectObject(dc, fill);
    Pie(dc, 255, 160, 315, 220, 315, 190, 285, 160);

    // A small DIB drawn twice as large, and a memory bitmap stretched onto the page.
    std::vector<BYTE> dib(40 + 4 * 4 * 3, 0);
    BITMAPINFOHEADER h{40, 4, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    memcpy(dib.data(), &h, 40);
    for (int i = 0; i < 16; ++i) {
        BYTE* p = &dib[40 + (i / 4) * 12 + (i % 4) * 3];
        p[0] = BYTE(i * 16), p[1] = BYTE(255 - i * 16), p[2] = BYTE((i * 40) & 0xFF);
    }
    StretchDIBits(dc, 260, 8, 8, 8, 0, 0, 4, 4, dib.data() + 40, reinterpret_cast<BITMAPINFO*>(dib.data()),
                  DIB_RGB_COLORS, SRCCOPY);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bm = CreateBitmap(6, 6, 1, 24, nullptr);
    HGDIOBJ oldBm = SelectObject(mem, bm);
    RECT all{0, 0, 6, 6};
    FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(mem, GetStockObject(BLACK_BRUSH));
    SelectObject(mem, GetStockObject(NULL_PEN));
    Ellipse(mem, 0, 0, 7, 7);
    StretchBlt(dc, 280, 8, 24, 24, mem, 0, 0, 6, 6, SRCCOPY);
    SelectObject(mem, oldBm);
    DeleteDC(mem);
    DeleteObject(bm);

    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldFont);
    for (HGDIOBJ o : {HGDIOBJ(tileBm), HGDIOBJ(shade), HGDIOBJ(title), HGDIOBJ(small), HGDIOBJ(grid),
                      HGDIOBJ(fill), HGDIOBJ(dash), HGDIOBJ(wide), HGDIOBJ(hatch)})
        DeleteObject(o);
}
