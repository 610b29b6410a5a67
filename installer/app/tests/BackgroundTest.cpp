/*
 * These tests check the main window's background at three levels: the gradient painted into a
 * memory bitmap, the whole window as composed on the screen with its title, and the palette built
 * for a palette display. The first two measure pixels against the same band formula, so a change
 * to the gradient has to be made there as well. The fixture's Look starts the application, sorts
 * the pixels and hands back the extents of the title and its shadow for the tests to compare.
 */
#include "InstallerFixture.h"

#include "velsetup/CMainWnd.h"
#include "velsetup/CPaletteBuffer.h"

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

namespace {

// A band is height / 64 + 1 rows high and 4 darker than the one above it. For 130 rows a band has
// 3 rows, so row 129 is in band 43 and has blue 255 - 172 = 83. The band number stays below 64 for
// every row inside the height, so blue never falls under 3.
int ExpectedBlue(int row, int height) {
    return 255 - 4 * (row / (height / 64 + 1));
}

// The gradient painted on a white raster larger than the area, read back pixel by pixel.
TEST(Gradient, EachRowHasItsBandsBlueAndNothingOutsideTheAreaIsTouched) {
    // The heights lie around the steps of the band height: 768 gives bands of 13 rows and 766 of
    // 12, 130 gives 3, 64 gives 2, and 40 and 1 give single rows.
    for (int h : {768, 766, 130, 64, 40, 1}) {
        SCOPED_TRACE(h);
        const int w = 7, left = 3, top = 5;
        HDC screen = ::CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        // The bitmap is made compatible with the screen, not with the memory context, which starts
        // with a monochrome bitmap and would yield another one.
        HBITMAP bm = ::CreateCompatibleBitmap(screen, w + 2 * left, h + 2 * top);
        ::DeleteDC(screen);
        HGDIOBJ old = ::SelectObject(dc, bm);
        ::PatBlt(dc, 0, 0, w + 2 * left, h + 2 * top, WHITENESS);
        CMainWnd::PaintGradient(*CDC::FromHandle(dc), RECT{left, top, left + w, top + h});
        int wrong = 0;
        for (int y = 0; y < h + 2 * top; ++y)
            for (int x = 0; x < w + 2 * left; ++x) {
                const bool inside = x >= left && x < left + w && y >= top && y < top + h;
                const COLORREF want = inside ? RGB(0, 0, ExpectedBlue(y - top, h)) : RGB(255, 255, 255);
                // Each mismatch raises the counter, but only the first five are described, so a
                // wholly wrong picture does not flood the output.
                if (::GetPixel(dc, x, y) != want && wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << ::GetPixel(dc, x, y);
            }
        EXPECT_EQ(wrong, 0);
        // A client 40 rows high has bands of one row; the last of 768 rows is in the 60th band.
        if (h == 40) {
            EXPECT_EQ(::GetPixel(dc, left, top + 39), RGB(0, 0, 255 - 4 * 39));
        } else if (h == 768) {
            EXPECT_EQ(::GetPixel(dc, left, top + 767), RGB(0, 0, 255 - 4 * 59));
        }
        ::SelectObject(dc, old);
        ::DeleteObject(bm);
        ::DeleteDC(dc);
    }
}

// The extent of the pixels added so far, with all four edges inclusive. The starting values lie
// beyond the pixels looked at, so the first Add sets every edge; right stays -1 until then and
// marks the box as empty.
struct Box {
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    void Add(int x, int y) {
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x),
        bottom = std::max(bottom, y);
    }
    bool Empty() const { return right < 0; }
};

class Background : public InstallerFixture {
protected:
    // The background as composed on the screen, with the title's white and black pixels found in the top
    // band and every other pixel outside the page checked against its row's blue.
    void Look(const std::string& script, Box& white, Box& black) {
        WriteInstallerIni(kFixtureIni);
        WriteScript(script);
        ASSERT_TRUE(Start());
        HWND main = m_app->m_pMainWnd->m_hWnd;
        std::vector<DWORD> px;
        int cx = 0, cy = 0;
        ASSERT_TRUE(VLComposeWindowForTest(main, px, cx, cy));
        CRect page;
        GetCurrentPage()->GetWindowRect(&page);
        int wrong = 0;
        for (int y = 0; y < cy; ++y)
            for (int x = 0; x < cx; ++x) {
                // The mask drops the top byte. Blue is the lowest byte of what remains, so a
                // gradient pixel can be compared with the expected blue as a plain number, which
                // also demands that red and green are 0.
                const DWORD p = px[size_t(y) * cx + x] & 0xFFFFFF;
                // The page's rectangle is in screen coordinates and the pixels are counted from
                // the main window's corner, so this relies on the window starting at the screen's
                // origin.
                if (page.PtInRect(CPoint(x, y))) continue;
                // Neither white nor black occurs in the gradient, whose blue is at least 3, so in
                // this corner they can only come from the title. Elsewhere they count as wrong.
                if (y < 100 && x < 600 && p == 0xFFFFFF) {
                    white.Add(x, y);
                } else if (y < 100 && x < 600 && p == 0) {
                    black.Add(x, y);
                } else if (p != DWORD(ExpectedBlue(y, cy)) && wrong++ < 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << p;
                }
            }
        EXPECT_EQ(wrong, 0);
        if (const char* dir = getenv("VL_LOOK_DIR"))
            VLSaveWindowAsPng(main, (std::string(dir) + "/velsetup-background.png").c_str());
    }
};

TEST_F(Background, TheTitleIsWhiteAtTheThumbOffsetWithItsShadowSixPixelsFurther) {
    Box white, black;
    Look(kFixtureScript, white, black);
    ASSERT_FALSE(white.Empty());
    ASSERT_FALSE(black.Empty());
    EXPECT_GE(white.left, 16);
    EXPECT_LE(white.left, 20);
    EXPECT_GE(white.top, 16);
    EXPECT_LE(white.top, 26);
    // Only the right and bottom edges are compared, because there the shadow sticks out from under
    // the white letters.
    EXPECT_EQ(black.right, white.right + 6);
    EXPECT_EQ(black.bottom, white.bottom + 6);
}

TEST_F(Background, ATitleHeightOfZeroDrawsAtTheFontsDefaultHeight) {
    Box white24, black24;
    Look(kFixtureScript, white24, black24);
    // The fixture is taken down and set up by hand so that the application can be started a second
    // time with another script; the framework's own TearDown then ends the second run.
    TearDown();
    SetUp();
    Box white0, black0;
    Look(std::string(kFixtureScript) + "[interface]\nInstallTitleHeight = 0\n", white0, black0);
    ASSERT_FALSE(white0.Empty());
    const int h24 = white24.bottom - white24.top, h0 = white0.bottom - white0.top;
    EXPECT_GT(h0, 4);
    EXPECT_LT(h0, h24);
    // The box font's default is 20 pixels against 32 for 24 points.
    EXPECT_NEAR(double(h0) / h24, 20.0 / 32, 0.08);
}

TEST_F(Background, APaletteIsMadeOnlyOnAPaletteDisplay) {
    WriteInstallerIni(kFixtureIni);
    WriteScript(kFixtureScript);
    ASSERT_TRUE(Start());
    ASSERT_NE(m_app->GetMainWnd(), nullptr);
    EXPECT_EQ(m_app->GetMainWnd()->GetPalette()->GetSafeHandle(), nullptr);

    // The display is switched only after the window has been seen without a palette, and before
    // the context is created that the palette is built for.
    VLSetPaletteDisplay(TRUE);
    HDC screen = ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CPalette palette;
    BuildGradientPalette(*CDC::FromHandle(screen), palette, RGB(0, 0, 255), RGB(0, 0, 0));
    ASSERT_NE(palette.GetSafeHandle(), nullptr);
    std::vector<PALETTEENTRY> entries(256);
    ASSERT_EQ(palette.GetPaletteEntries(0, 256, entries.data()), 256u);
    HPALETTE stock = HPALETTE(GetStockObject(DEFAULT_PALETTE));
    std::vector<PALETTEENTRY> system(20);
    ASSERT_EQ(::GetPaletteEntries(stock, 0, 20, system.data()), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(std::memcmp(&entries[i], &system[i], 4), 0) << i;
    // 236 steps from blue towards black, each truncated towards zero.
    for (int i = 0; i < 236; ++i) {
        const PALETTEENTRY& e = entries[size_t(20 + i)];
        EXPECT_EQ(int(e.peBlue), 255 - i * 255 / 236) << i;
        EXPECT_EQ(e.peRed | e.peGreen | e.peFlags, 0) << i;
    }
    // The product is divided before the subtraction: i = 1 gives 254, and i = 235 gives 59925 /
    // 236 = 253 and so blue 2. The last entry therefore stops short of black.
    EXPECT_EQ(entries[255].peBlue, 2);
    ::DeleteDC(screen);
}

} // namespace
