/*
 * Creates a bitmap matching the screen, selects it into a memory DC and fills it, so a test draws
 * through dc and then reads pixels back. The destructor undoes this in order: the old bitmap goes
 * back in before bm is deleted, and the DC goes last.
 */
#pragma once
// A white colour bitmap in a memory DC, for tests that look at pixels.

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"

#include <string>

struct Canvas {
    HDC dc = nullptr;
    HBITMAP bm = nullptr;
    HGDIOBJ old = nullptr;
    int cx, cy;

    Canvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) : cx(w), cy(h) {
        HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        dc = CreateCompatibleDC(screen);
        bm = CreateCompatibleBitmap(screen, w, h);
        DeleteDC(screen);
        old = SelectObject(dc, bm);
        Clear(fill);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    void Clear(COLORREF c) {
        HBRUSH b = CreateSolidBrush(c);
        RECT r{0, 0, cx, cy};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    // One character per pixel of a row: '#' for c, '.' for anything else.
    std::string Row(int y, COLORREF c, int x0 = 0, int x1 = -1) const {
        std::string s;
        // A negative x1 means up to the right edge, and x1 itself is left out: on a canvas 3 wide
        // with a red middle pixel, Row(0, kRed) gives ".#.".
        for (int x = x0; x < (x1 < 0 ? cx : x1); ++x)
            s += At(x, y) == c ? '#' : '.';
        return s;
    }
    int Count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x)
                n += At(x, y) == c;
        return n;
    }
};

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
