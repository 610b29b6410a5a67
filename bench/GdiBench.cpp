// A dense calendar page (10,000 texts, 1,000 rectangles, a 1000 x 1000 DIB) drawn in hundredths of an
// inch on the screen's raster DC and on a 600-dpi band of the same page.

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kPageW = 850, kPageH = 1100; // hundredths of an inch

std::vector<BYTE> MakeDib() {
    const int w = 1000, h = 1000;
    std::vector<BYTE> dib(40 + size_t(w) * 3 * h);
    BITMAPINFOHEADER bi{40, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    memcpy(dib.data(), &bi, 40);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE* p = &dib[40 + (size_t(y) * w + x) * 3];
            p[0] = BYTE(x), p[1] = BYTE(y), p[2] = BYTE(x ^ y);
        }
    return dib;
}

void DrawDensePage(HDC dc, const std::vector<BYTE>& dib, HFONT font, HBRUSH brush) {
    SetMapMode(dc, MM_ANISOTROPIC);
    HGDIOBJ oldFont = SelectObject(dc, font);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < 1000; ++i) {
        int x = 10 + (i % 40) * 20, y = 10 + (i / 40) * 43;
        Rectangle(dc, x, y, x + 19, y + 42);
    }
    char text[16];
    for (int i = 0; i < 10000; ++i) {
        int x = 12 + (i % 80) * 10, y = 12 + (i / 80) * 8;
        int n = snprintf(text, sizeof text, "%d", i % 31 + 1);
        TextOut(dc, x, y, text, n);
    }
    StretchDIBits(dc, 225, 350, 400, 400, 0, 0, 1000, 1000, dib.data() + 40,
                  reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY);
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
}

struct Target {
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
    Target(int cx, int cy) {
        HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        dc = CreateCompatibleDC(screen);
        bm = CreateCompatibleBitmap(screen, cx, cy);
        DeleteDC(screen);
        old = SelectObject(dc, bm);
    }
    ~Target() {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
};

HFONT PageFont() {
    LOGFONT lf{};
    lf.lfHeight = -8; // about 6 points on the page
    strcpy(lf.lfFaceName, "Arial");
    return CreateFontIndirect(&lf);
}

void BM_DensePageScreen(benchmark::State& state) {
    VLSetDeterministicFont(FALSE);
    std::vector<BYTE> dib = MakeDib();
    HFONT font = PageFont();
    HBRUSH brush = CreateSolidBrush(RGB(220, 230, 255));
    Target t(816, 1056); // Letter at 96 dpi
    for (auto _ : state) {
        PatBlt(t.dc, 0, 0, 816, 1056, WHITENESS);
        SetWindowExtEx(t.dc, kPageW, kPageH, nullptr);
        SetViewportExtEx(t.dc, 816, 1056, nullptr);
        DrawDensePage(t.dc, dib, font, brush);
        SetMapMode(t.dc, MM_TEXT);
    }
    DeleteObject(font);
    DeleteObject(brush);
}
BENCHMARK(BM_DensePageScreen)->Unit(benchmark::kMillisecond);

// One band of the page at 600 dpi: 5100 x 1100 pixels, a sixth of the page's height, with the whole page
// drawn through it (what falls outside is clipped away).
void BM_DensePageBand600(benchmark::State& state) {
    VLSetDeterministicFont(FALSE);
    std::vector<BYTE> dib = MakeDib();
    HFONT font = PageFont();
    HBRUSH brush = CreateSolidBrush(RGB(220, 230, 255));
    Target t(5100, 1100);
    int band = int(state.range(0));
    for (auto _ : state) {
        PatBlt(t.dc, 0, 0, 5100, 1100, WHITENESS);
        SetWindowExtEx(t.dc, kPageW, kPageH, nullptr);
        SetViewportExtEx(t.dc, 5100, 6600, nullptr);
        SetViewportOrgEx(t.dc, 0, -1100 * band, nullptr);
        DrawDensePage(t.dc, dib, font, brush);
        SetViewportOrgEx(t.dc, 0, 0, nullptr);
        SetMapMode(t.dc, MM_TEXT);
    }
    DeleteObject(font);
    DeleteObject(brush);
}
BENCHMARK(BM_DensePageBand600)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
