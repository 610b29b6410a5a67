// Text in a framed box, on the plain and the three-dimensional displays.

#include "services/EngineStartup.h"
#include "services/EngineUtil.h"

#include "VelmainAppTestEnv.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"

#include <gtest/gtest.h>

class TextInBox : public VelmainAppTestEnv {};

TEST_F(TextInBox, FramesAndPlacement) {
    CreateEngineGdiObjects();
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    CDC dc;
    dc.Attach(CreateCompatibleDC(screen));
    // Made from the screen's DC, not from dc: a new memory DC holds a monochrome bitmap, and one
    // compatible with it would lose the greys.
    HBITMAP bm = CreateCompatibleBitmap(screen, 120, 30);
    DeleteDC(screen);
    HGDIOBJ oldBm = SelectObject(dc, bm);
    LOGFONT lf{};
    lf.lfHeight = -10;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc.SelectObject(&font);

    const COLORREF back = RGB(192, 192, 192);
    // The trailing blank in "abc " turns centring off, and the alphabet is too wide for the box
    // and starts at the left. Displays 2 and 4 stand for the plain black frame, 3 for the grey and
    // white one.
    const struct {
        WORD display;
        const char* text;
        bool centred;
    } cases[] = {{3, "abc", true}, {3, "abc ", false},
                 {3, "", false},   {3, "abcdefghijklmnopqrstuvwxyz", false},
                 {2, "abc", true}, {4, "abc", true}};
    int n = 0;
    for (const auto& c : cases) {
        Settings().m_nDisplayType = c.display;
        // Wipes the previous case's frame and text, which the pixel scan below would otherwise
        // find.
        dc.FillSolidRect(0, 0, 120, 30, back);
        // Right and bottom are exclusive, so the frame's last column is 109 and its last row 24.
        RECT box{10, 5, 110, 25};
        CString text(c.text);
        ::TextInBox(&dc, text, &box);
        const std::string png = Scratch("box" + std::to_string(n) + ".png");
        ASSERT_TRUE(VLSaveDCAsPng(dc, png.c_str()));
        if (const char* dir = std::getenv("VL_LOOK_DIR"))
            WriteNativeFile(std::string(dir) + "/textinbox-" + std::to_string(n) + ".png",
                            ReadNativeFile(png));
        ++n;
        if (c.display == 3) {
            EXPECT_EQ(dc.GetPixel(10, 15), RGB(0x82, 0x82, 0x82)) << c.text; // left edge grey
            EXPECT_EQ(dc.GetPixel(60, 5), RGB(0x82, 0x82, 0x82)) << c.text;  // top edge grey
            EXPECT_EQ(dc.GetPixel(109, 15), RGB(255, 255, 255)) << c.text;   // right edge white
            EXPECT_EQ(dc.GetPixel(60, 24), RGB(255, 255, 255)) << c.text;    // bottom edge white
        } else {
            for (POINT p : {POINT{10, 15}, POINT{60, 5}, POINT{109, 15}, POINT{60, 24}})
                EXPECT_EQ(dc.GetPixel(p.x, p.y), RGB(0, 0, 0)) << c.display << " " << p.x << "," << p.y;
        }
        // Where the text starts: 5 pixels in, or centred.
        int first = -1, last = -1;
        // Scans only inside the frame, so first and last are the outermost text columns;
        // background and white pixels are passed over.
        for (int x = 11; x < 109; ++x)
            for (int y = 6; y < 24; ++y)
                if (dc.GetPixel(x, y) != back && dc.GetPixel(x, y) != RGB(255, 255, 255)) {
                    if (first < 0) first = x;
                    last = x;
                }
        // An empty text must leave the inside untouched, and there is no start column to check.
        if (!*c.text) {
            EXPECT_EQ(first, -1);
            continue;
        }
        ASSERT_GE(first, 0) << c.text;
        // The box's middle is (10 + 110) / 2 = 60. first + last + 1 is twice the text's middle, so
        // it is compared with 120, and a difference of 2 allows one pixel: columns 52 to 67 give
        // exactly 120.
        if (c.centred)
            EXPECT_LE(std::abs((first + last + 1) - 120), 2) << c.text << " " << first << ".." << last;
        else
            EXPECT_EQ(first, 15) << c.text;
    }
    // The old objects go back first: a bitmap cannot be deleted while selected, and font is
    // destroyed before dc because it was declared later.
    dc.SelectObject(oldFont);
    SelectObject(dc, oldBm);
    DeleteObject(bm);
}
