#pragma once
// A white page on a raster DC made from the screen, one pixel per unit: for tests that read pixels back
// or leave a page in VL_LOOK_DIR for a person to look at.

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/GdiTestHooks.h"

#include <cstdlib>
#include <string>

struct RasterPage {
    CDC dc;
    CBitmap bitmap;
    CGdiObject* old = nullptr;
    explicit RasterPage(int cx = 850, int cy = 1100) {
        CDC screen;
        screen.CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        dc.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(&screen, cx, cy);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    }
    ~RasterPage() { dc.SelectObject(old); }
    RasterPage(const RasterPage&) = delete;
    RasterPage& operator=(const RasterPage&) = delete;
    COLORREF At(int x, int y) { return dc.GetPixel(x, y); }
    void Save(const std::string& name) {
        if (const char* dir = std::getenv("VL_LOOK_DIR"))
            VLSaveDCAsPng(dc.GetSafeHdc(), (std::string(dir) + "/" + name).c_str());
    }
};
