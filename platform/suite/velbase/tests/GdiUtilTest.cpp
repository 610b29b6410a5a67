// Standard colour names, the push-button edge, vertical text and transparent bitmaps.

#include "velbase/CTransBmp.h"
#include "velbase/VLGdiUtil.h"

#include "gdi/GdiTestHooks.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {

// A white memory DC of the given size over a bitmap of its own.
struct Canvas {
    CDC dc;
    HBITMAP bm = nullptr;
    HGDIOBJ old = nullptr;
    Canvas(int cx, int cy) {
        // The screen context serves only as the model for the memory DC and the bitmap. The bitmap
        // is made from it and not from dc, because a new memory DC holds a monochrome bitmap and
        // would hand on that format.
        HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        dc.Attach(CreateCompatibleDC(screen));
        bm = CreateCompatibleBitmap(screen, cx, cy);
        DeleteDC(screen);
        old = SelectObject(dc, bm);
        dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    }
    ~Canvas() {
        // A bitmap cannot be deleted while a DC still has it selected, so the old one goes back in
        // first. The member dc is destroyed only after this body, so it is still usable here.
        SelectObject(dc, old);
        DeleteObject(bm);
    }
};

// Copies a PNG to $VL_LOOK_DIR for a person to look at.
void Keep(const std::string& png, const char* name) {
    // Without the variable nothing is copied. The result of the copy is not checked, so it never
    // decides a test.
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        RunCommand("cp '" + png + "' '" + std::string(dir) + "/" + name + "'");
}

} // namespace

class GdiUtil : public PlatformTestEnv {};

// A COLORREF holds red in its low byte, so 0x000080 is red 128 and 0x800000 is blue 128. Names
// need an exact match: 0x000081 is one step from Dark Red and already comes out as RGB(129, 0, 0).
TEST_F(GdiUtil, StandardColoursByNameElseRgbText) {
    const struct {
        COLORREF c;
        const char* name;
    } cases[] = {
        {0x000000, "Black"},           {0x000080, "Dark Red"},  {0x008080, "Dark Yellow"},
        {0x800000, "Dark Blue"},       {0x808000, "Dark Cyan"}, {0xC0C0C0, "Light Gray"},
        {0x00FFFF, "Yellow"},          {0xFFFFFF, "White"},     {0x000081, "RGB(129, 0, 0)"},
        {0x0A141E, "RGB(30, 20, 10)"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(VLGdiUtil::RgbToStandardColorString(c.c), c.name) << std::hex << c.c;
}

TEST_F(GdiUtil, ButtonEdgeRaisedOrSunken) {
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    CDC dc;
    dc.Attach(CreateCompatibleDC(screen));
    HBITMAP bm = CreateCompatibleBitmap(screen, 20, 10);
    DeleteDC(screen);
    HGDIOBJ old = SelectObject(dc, bm);
    // The expected colours are read from the system, so the check follows the colour scheme in
    // force.
    const COLORREF hi = GetSysColor(COLOR_3DHILIGHT), li = GetSysColor(COLOR_3DLIGHT),
                   sh = GetSysColor(COLOR_3DSHADOW), dk = GetSysColor(COLOR_3DDKSHADOW);
    VLGdiUtil util;
    for (BOOL pressed : {FALSE, TRUE}) {
        // Filling again on each pass removes the raised edge before the sunken one is drawn. The
        // fill colour also shows that the inside is left alone, since (5, 5) must still have it.
        dc.FillSolidRect(0, 0, 20, 10, RGB(1, 2, 3));
        util.DrawButton(&dc, CRect(0, 0, 20, 10), pressed);
        // Two rings of one pixel are probed on all four sides. The rectangle's right and bottom
        // are exclusive, so the outer ring lies at x 19 and y 9, the inner one at 18 and 8.
        // Pressing swaps light for dark on both rings.
        const struct {
            int x, y;
            COLORREF up, down;
        } px[] = {{0, 5, li, dk},  {10, 0, li, dk}, {19, 5, dk, hi},
                  {10, 9, dk, hi}, {1, 5, hi, sh},  {10, 1, hi, sh},
                  {18, 5, sh, li}, {10, 8, sh, li}, {5, 5, RGB(1, 2, 3), RGB(1, 2, 3)}};
        for (const auto& p : px)
            EXPECT_EQ(dc.GetPixel(p.x, p.y), pressed ? p.down : p.up) << pressed << " " << p.x << "," << p.y;
        std::string png = Scratch(pressed ? "sunken.png" : "raised.png");
        EXPECT_TRUE(VLSaveDCAsPng(dc, png.c_str()));
        Keep(png, pressed ? "button-sunken.png" : "button-raised.png");
    }
    SelectObject(dc, old);
    DeleteObject(bm);
    // Equal handles mean that the brush is shared and not made anew by each call.
    EXPECT_EQ(VLGdiUtil::GetBrBlack().m_hObject, VLGdiUtil::GetBrBlack().m_hObject);
}

TEST_F(GdiUtil, VerticalFontIsTheGuiFontTurnedUp) {
    VLGdiUtil util;
    CFont* font = util.GetVerticalFont();
    ASSERT_NE(font, nullptr);
    // The second call must give the same object, so the font is made once and kept.
    EXPECT_EQ(util.GetVerticalFont(), font);
    LOGFONT gui{}, vert{};
    ASSERT_TRUE(::GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui));
    ASSERT_TRUE(font->GetLogFont(&vert));
    // Escapement counts tenths of a degree anticlockwise, so 900 makes the text run straight up.
    EXPECT_EQ(vert.lfEscapement, 900);
    EXPECT_EQ(vert.lfHeight, gui.lfHeight);
    EXPECT_EQ(vert.lfWeight, gui.lfWeight);
    EXPECT_STREQ(vert.lfFaceName, gui.lfFaceName);
}

// The ink is found by scanning every pixel, then its bounding box is held against the cell worked
// out from the text's measured size.
TEST_F(GdiUtil, VerticalTextRunsBottomToTopCentred) {
    // The canvas is larger than this rectangle by 10 pixels at the left and right and 5 at the top
    // and bottom, so ink that strays outside is still seen.
    const CRect rect(10, 5, 50, 125);
    Canvas c(60, 130);
    VLGdiUtil util;
    // Box glyphs: the blank leaves a gap after two letters, which must sit above the middle when the text
    // runs upward.
    const CString text("aa b");
    util.DrawVerticalText(&c.dc, rect, text);
    std::string png = Scratch("vertical.png");
    ASSERT_TRUE(VLSaveDCAsPng(c.dc, png.c_str()));
    Keep(png, "vertical-text.png");

    // The starting values lie outside the canvas, so right stays -1 if no pixel was drawn.
    int left = 1000, right = -1, top = 1000, bottom = -1;
    std::vector<bool> inked(130, false);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 60; ++x)
            if (c.dc.GetPixel(x, y) != RGB(255, 255, 255)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                inked[size_t(y)] = true;
            }
    ASSERT_GE(right, 0) << "nothing drawn";
    // The extent depends on the selected font. It is measured as if the text were horizontal, so
    // cx is the advance and cy the height even for this turned font.
    CFont* old = c.dc.SelectObject(util.GetVerticalFont());
    CSize ext = c.dc.GetTextExtent(text);
    c.dc.SelectObject(old);
    // The text cell, turned up: its advance runs along y, its height across x.
    const int cellLeft = rect.left + (rect.Width() - ext.cy) / 2;
    // With an advance of 40 the cell would end at 125 - (120 - 40) / 2 = 85 and begin at 45.
    const int cellBottom = rect.bottom - (rect.Height() - ext.cx) / 2;
    EXPECT_GE(left, cellLeft);
    EXPECT_LT(right, cellLeft + ext.cy);
    EXPECT_LE(bottom, cellBottom);
    EXPECT_GE(top, cellBottom - ext.cx);
    EXPECT_GT(bottom - top, right - left) << "drawn across instead of upward";
    // Both sums are twice a centre, which avoids halves, so a difference of 2 allows the ink to be
    // one pixel off.
    EXPECT_LE(std::abs((top + bottom + 1) - (rect.top + rect.bottom)), 2) << top << ".." << bottom;
    // The blank is the longest run of empty rows; glyphs leave narrower ones between them.
    int gap = -1, bestRun = 0;
    // A run grows over rows without ink and falls to 0 at an inked one. Only a longer run replaces
    // the best, and gap ends as the lowest row of that run.
    for (int y = top, run = 0; y <= bottom; ++y) {
        run = inked[size_t(y)] ? 0 : run + 1;
        if (run > bestRun) bestRun = run, gap = y;
    }
    ASSERT_GE(gap, 0) << "no gap for the blank";
    EXPECT_LT(gap, (top + bottom) / 2) << "the text runs top to bottom";
}

TEST_F(GdiUtil, TransparentBitmapKeepsTheCornerColourOut) {
    // almostKey differs from the key by one step of red and must still be painted, so the
    // comparison has to be exact.
    const COLORREF key = RGB(255, 0, 255), red = RGB(200, 0, 0), blue = RGB(0, 0, 200),
                   almostKey = RGB(254, 0, 255);
    // The source image, row by row; its (0, 0) is the key colour.
    const COLORREF image[3][4] = {{key, red, red, key}, {blue, key, almostKey, blue}, {key, key, red, 0}};
    Canvas src(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            src.dc.SetPixel(x, y, image[y][x]);
    CTransBmp bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&src.dc, 4, 3));
    {
        // A bitmap can be selected into only one DC at a time, so it is taken out of mem before it
        // is drawn.
        CDC mem;
        mem.CreateCompatibleDC(&src.dc);
        CBitmap* old = mem.SelectObject(&bmp);
        mem.BitBlt(0, 0, 4, 3, &src.dc, 0, 0, SRCCOPY);
        mem.SelectObject(old);
    }

    // A background where every pixel differs, so an unchanged pixel is told from a painted one.
    Canvas dst(8, 6);
    // The largest values are 150 for red and 150 for green, so no component overflows and no
    // background pixel equals an image colour.
    auto background = [](int x, int y) { return RGB(10 + 20 * x, 100 + 10 * y, 30); };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            dst.dc.SetPixel(x, y, background(x, y));
    // Blits between monochrome and colour bitmaps use the DC's text and background colours. These
    // odd values show at the end whether the drawing put them back.
    dst.dc.SetTextColor(RGB(1, 2, 3));
    dst.dc.SetBkColor(RGB(4, 5, 6));
    // The image covers x 3 to 6 and y 2 to 4, which leaves a border on every side to catch
    // painting outside it.
    bmp.DrawTrans(&dst.dc, 3, 2);
    std::string png = Scratch("trans.png");
    ASSERT_TRUE(VLSaveDCAsPng(dst.dc, png.c_str()));
    Keep(png, "transparent-bitmap.png");

    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
            // Pixels outside the image count as key, so one check covers both cases. At (4, 2) red
            // is expected, at (3, 2) the background RGB(70, 120, 30).
            const COLORREF s = inside ? image[y - 2][x - 3] : key;
            EXPECT_EQ(dst.dc.GetPixel(x, y), s == key ? background(x, y) : s) << x << "," << y;
        }
    EXPECT_EQ(dst.dc.GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(dst.dc.GetBkColor(), RGB(4, 5, 6));
}
