// Outlines drawn in device units whatever the mapping, both edges included.

#include "services/EngineUtil.h"

#include "drawing/CalendarDrawState.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// Draws outlines through DrawRectangle into a 60 by 40 memory bitmap and reads single pixels back.
// The logical rectangles differ by mapping but are chosen to cover the same device pixels, so one
// set of pixel checks serves each case. Every pass clears the bitmap, saves the DC, sets the
// mapping, draws, and restores the DC before looking at the result.
class DrawRectangleTest : public PlatformTestEnv {};

TEST_F(DrawRectangleTest, DeviceUnitsBothEdgesAndNothingWhileMeasuring) {
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    CDC dc;
    dc.Attach(CreateCompatibleDC(screen));
    HBITMAP bm = CreateCompatibleBitmap(screen, 60, 40);
    DeleteDC(screen);
    HGDIOBJ oldBm = SelectObject(dc, bm);
    const COLORREF back = RGB(255, 255, 255), ink = RGB(0, 0, 0);
    dc.SelectStockObject(BLACK_PEN);
    dc.SelectStockObject(NULL_BRUSH);
    enum Mapping { Text, Shifted, Doubled };
    const struct {
        Mapping mapping;
        RECT r;
        WORD corner;
        BOOL noDisplay;
        bool drawn;
    } cases[] = {
        {Text, {10, 10, 30, 20}, 0, FALSE, true},
        {Shifted, {20, 20, 40, 30}, 0, FALSE, true}, // window origin (10, 10)
        {Doubled, {5, 5, 15, 10}, 0, FALSE, true},   // two device pixels a unit
        {Text, {10, 10, 30, 20}, 8, FALSE, true},
        {Text, {10, 10, 30, 20}, 0, TRUE, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        dc.FillSolidRect(0, 0, 60, 40, back);
        const int saved = dc.SaveDC();
        // Logical 20 to 40 less the origin 10 gives device 10 to 30.
        if (c.mapping == Shifted) dc.SetWindowOrg(10, 10);
        if (c.mapping == Doubled) {
            // Extents are ignored in MM_TEXT, so the mode has to change first. With extents of 1
            // to 2, logical (5, 5, 15, 10) becomes device (10, 10, 30, 20).
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(1, 1);
            dc.SetViewportExt(2, 2);
        }
        const int mode = dc.GetMapMode();
        RECT r = c.r;
        DrawRectangle(CalendarDrawState{c.noDisplay, FALSE}, &dc, &r, c.corner);
        EXPECT_EQ(dc.GetMapMode(), mode) << "the DC is left as it was";
        // GetPixel takes logical coordinates, so the mapping must be undone before the checks
        // below can name device pixels.
        dc.RestoreDC(saved);
        // Every case lands on device (10, 10)-(30, 20), the right and bottom edges included.
        const bool square = c.corner == 0;
        EXPECT_EQ(dc.GetPixel(20, 10) == ink, c.drawn);
        EXPECT_EQ(dc.GetPixel(30, 15) == ink, c.drawn);
        EXPECT_EQ(dc.GetPixel(20, 20) == ink, c.drawn);
        EXPECT_EQ(dc.GetPixel(10, 10) == ink, c.drawn && square) << "a rounded corner is cut";
        EXPECT_NE(dc.GetPixel(31, 15), ink);
        EXPECT_NE(dc.GetPixel(20, 21), ink);
        EXPECT_NE(dc.GetPixel(20, 15), ink) << "the inside is not filled";
        if (const char* dir = std::getenv("VL_LOOK_DIR")) {
            const std::string png = Scratch("rect" + std::to_string(n) + ".png");
            ASSERT_TRUE(VLSaveDCAsPng(dc, png.c_str()));
            WriteNativeFile(std::string(dir) + "/drawrectangle-" + std::to_string(n) + ".png",
                            ReadNativeFile(png));
        }
        ++n;
    }
    // A bitmap must not be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, oldBm);
    DeleteObject(bm);
}
