// Borders and shades as pixels: the shade patterns against their tiles, the border picker's samples
// against committed golden images, and a printed page at 600 dpi read back through pdftoppm.

#include "drawing/CBorder.h"
#include "drawing/Shades.h"
#include "services/EngineStartup.h"

#include "VelmainAppTestEnv.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"
#include "gdi/PrinterDC.h"
#include "ui/Icons.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGreen = RGB(0, 128, 0);

// A white colour bitmap in a memory DC of the screen.
struct Canvas {
    CDC dc;
    CBitmap bitmap;
    CGdiObject* old = nullptr;
    Canvas(int cx, int cy, COLORREF fill = kWhite) {
        CDC screen;
        screen.CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        dc.CreateCompatibleDC(&screen);
        bitmap.CreateCompatibleBitmap(&screen, cx, cy);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, cx, cy, fill);
        dc.SetBkColor(kWhite);
    }
    ~Canvas() {
        dc.SelectStockObject(BLACK_PEN);
        dc.SelectStockObject(WHITE_BRUSH);
        dc.SelectObject(old);
    }
};

// The tiles of the shade patterns 2-13, top row first, most significant bit leftmost.
const BYTE kTiles[12][8] = {
    {0xFF, 0xBF, 0xFF, 0xFB, 0xFF, 0xBF, 0xFF, 0xFB}, {0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB, 0xFF, 0xEE},
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD}, {0xDF, 0xFB, 0xBF, 0xFD, 0xEF, 0x7F, 0xF7, 0xFE},
    {0xBE, 0xFF, 0xFF, 0xF7, 0xEB, 0xFF, 0xFF, 0x7F}, {0xFF, 0x40, 0x40, 0x4F, 0x4F, 0x4F, 0x4F, 0x40},
    {0xBF, 0xEE, 0xBB, 0xEE, 0xFB, 0xEE, 0xBB, 0xEE}, {0x77, 0xAB, 0xDD, 0xBA, 0x77, 0xEA, 0xDD, 0xAE},
    {0xFE, 0xFE, 0xFE, 0x00, 0xEF, 0xEF, 0xEF, 0x00}, {0x0F, 0xB7, 0x7B, 0xF0, 0xE1, 0xDB, 0xBD, 0x1E},
    {0x17, 0xBB, 0x71, 0xE0, 0xD1, 0xBB, 0x1D, 0x0E}, {0xEC, 0xE0, 0xE0, 0x11, 0xCE, 0x0E, 0x0E, 0x11},
};

bool Bit(const BYTE* tile, int x, int y) {
    return (tile[y & 7] >> (7 - (x & 7))) & 1;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Look(const std::string& bytes, const std::string& name) {
    if (const char* dir = std::getenv("VL_LOOK_DIR")) std::ofstream(std::string(dir) + "/" + name) << bytes;
}

// A binary PGM as pdftoppm writes it.
struct Gray {
    int width = 0, height = 0;
    std::string pixels;
    bool Dark(int x, int y) const { return BYTE(pixels[size_t(y) * size_t(width) + size_t(x)]) < 128; }
    // The run of dark pixels through (x, y0) going down from its first dark pixel at or below y0.
    int RunDown(int x, int y0) const {
        int y = y0;
        while (y < height && !Dark(x, y))
            ++y;
        int n = 0;
        while (y < height && Dark(x, y))
            ++y, ++n;
        return n;
    }
    int FirstDarkRight(int x0, int y) const {
        for (int x = x0; x < width; ++x)
            if (Dark(x, y)) return x;
        return -1;
    }
};

bool ReadPgm(const std::string& path, Gray& g) {
    std::string all = ReadFile(path);
    std::istringstream in(all);
    std::string magic;
    int maxval = 0;
    in >> magic >> g.width >> g.height >> maxval;
    if (magic != "P5" || maxval != 255) return false;
    in.get();
    g.pixels = all.substr(size_t(in.tellg()));
    return g.pixels.size() == size_t(g.width) * size_t(g.height);
}

} // namespace

class BorderPixels : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        CreateEngineGdiObjects();
    }
};

TEST_F(BorderPixels, EachShadeIsItsTilePixelForPixel) {
    for (WORD shade = 2; shade <= 13; ++shade) {
        SCOPED_TRACE(shade);
        HBITMAP bm = LoadBitmap(nullptr, MAKEINTRESOURCE(399 + shade));
        ASSERT_NE(bm, nullptr);
        BITMAP info{};
        GetObject(bm, sizeof info, &info);
        const bool small = shade <= 4 || shade == 9;
        EXPECT_EQ(info.bmWidth, small ? 8 : 16);
        EXPECT_EQ(info.bmHeight, small ? 8 : 16);
        EXPECT_EQ(info.bmBitsPixel, 1);
        DeleteObject(bm);

        // No border: the shade fills the rectangle grown by the width of 1, exactly 16 x 16.
        Canvas c(20, 20);
        CBorder b(kBlack, kGreen, 0, 0);
        b.SetShadeType(shade);
        RECT r{1, 1, 15, 15};
        b.DrawBorder(&c.dc, CalendarDrawState(), &r, 0);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                const COLORREF want = x < 16 && y < 16 ? (Bit(kTiles[shade - 2], x, y) ? kWhite : kGreen) : kWhite;
                ASSERT_EQ(c.dc.GetPixel(x, y), want) << x << "," << y;
            }
    }
}

TEST_F(BorderPixels, ShadowBoxesArePaintedWhiteAndMediumBoxesLeftAlone) {
    const COLORREF grey = RGB(200, 200, 200);
    for (WORD type : {6, 4}) {
        Canvas c(60, 40, grey);
        CBorder b(kBlack, kGreen);
        b.SetBorderType(type);
        RECT r{10, 10, 50, 30};
        b.DrawBorder(&c.dc, CalendarDrawState(), &r, 0);
        EXPECT_EQ(c.dc.GetPixel(30, 20), type == 6 ? kWhite : grey) << type;
    }
}

// The border picker's edge and corner samples of every type, as the layout dialogs draw them.
TEST_F(BorderPixels, PickerSamplesMatchTheGoldenImage) {
    const int W = 48, H = 16;
    Canvas c(2 * (W + 8) + 8, 11 * (H + 6) + 6);
    for (WORD type = 0; type <= 10; ++type)
        for (BOOL corner : {FALSE, TRUE}) {
            CBorder b(kBlack);
            b.SetBorderType(type);
            b.SetWidth(2);
            RECT item{8 + corner * (W + 8), 6 + type * (H + 6), 8 + corner * (W + 8) + W, 6 + type * (H + 6) + H};
            b.DrawBorderInCombobox(&c.dc, CalendarDrawState(), kBlack, &item, corner);
        }
    const std::string png = VLDCAsPngBytes(c.dc.m_hDC);
    ASSERT_FALSE(png.empty());
    Look(png, "border_samples.png");
    const std::string golden = std::string(std::getenv("VL_TEST_DATA")) + "/border_samples.png";
    if (std::getenv("VL_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << png;
    EXPECT_EQ(png, ReadFile(golden)) << "differs from " << golden << " (VL_UPDATE_GOLDEN=1 rewrites it)";
}

// At 600 dpi in hundredths of an inch a unit is six device pixels: the lines and corners drawn in device
// units must scale with it, as the lines drawn in the page's units do.
TEST_F(BorderPixels, PrintedLinesAndCornersKeepTheirProportions) {
    VLPrinterPage page;
    const std::string pdf = Scratch("borders.pdf");
    HDC h = VLCreatePdfPrinterDC(page, pdf.c_str());
    ASSERT_NE(h, nullptr);
    CDC* dc = CDC::FromHandle(h);
    ASSERT_TRUE(dc->IsPrinting());
    ASSERT_GT(dc->StartDoc("Borders"), 0);
    ASSERT_GT(dc->StartPage(), 0);
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(100, 100);
    dc->SetViewportExt(600, 600);
    const CalendarDrawState cal;

    CBorder heavy(kBlack);
    heavy.SetBorderType(5);
    RECT square{100, 100, 400, 200};
    heavy.DrawBorder(dc, cal, &square, 0);
    CBorder rounded(heavy);
    rounded.SetCornerType(1);
    RECT round{100, 300, 400, 400};
    rounded.DrawBorder(dc, cal, &round, 0);
    CBorder custom(kBlack, 0, 0, 1, 5, 5, 3, 5);
    custom.SetBorderType(1);
    RECT sides{500, 100, 700, 200};
    custom.DrawBorder(dc, cal, &sides, 0);

    // Every type and every shade, for a person to look at.
    for (WORD type = 0; type <= 10; ++type)
        for (WORD corner : {0, 1}) {
            CBorder b(RGB(200, 0, 0), RGB(0, 0, 160));
            b.SetBorderType(type);
            b.SetShadeType(WORD(type + 3));
            b.SetCornerType(corner);
            RECT r{100 + 60 * type, 500 + 70 * corner, 140 + 60 * type, 540 + 70 * corner};
            b.DrawBorder(dc, cal, &r, 0);
            if (corner) b.BoxDayEffect(dc, cal, &r);
        }
    for (WORD shade = 0; shade <= 14; ++shade) {
        CBorder b(kBlack, RGB(0, 120, 0));
        b.SetBorderType(3);
        b.SetShadeType(shade);
        RECT r{100 + 45 * shade, 700, 135 + 45 * shade, 735};
        b.DrawBorder(dc, cal, &r, 0);
    }
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);
    CDC::DeleteTempMap();
    DeleteDC(h);

    int rc = -1;
    const std::string stem = Scratch("borders");
    RunCommand("pdftoppm -r 600 -gray -singlefile -x 0 -y 0 -W 4800 -H 2700 " + pdf + " " + stem, &rc);
    ASSERT_EQ(rc, 0);
    Gray g;
    ASSERT_TRUE(ReadPgm(stem + ".pgm", g));
    if (std::getenv("VL_LOOK_DIR")) {
        RunCommand("pdftoppm -r 150 -png -singlefile " + pdf + " " + std::getenv("VL_LOOK_DIR") + "/borders_page");
        Look(ReadFile(pdf), "borders.pdf");
    }
    // Device (0, 0) is the printable area's corner, a quarter inch into the paper.
    auto px = [](int logical) { return 150 + 6 * logical; };
    // Heavy lines are 3 units: 18 pixels, in a plain border and on a custom border's sides.
    EXPECT_NEAR(g.RunDown(px(250), px(90)), 18, 1) << "plain heavy line";
    EXPECT_NEAR(g.RunDown(px(250), px(290)), 18, 1) << "rounded heavy line";
    EXPECT_NEAR(g.RunDown(px(600), px(90)), 18, 1) << "custom heavy side";
    // The rounded border is 306 x 106 units once grown, so its corner ellipse is 26 units (156 pixels)
    // across. On the row of the top edge the stroke's outer arc, of radius 78 + 9, begins
    // 78 - sqrt(87^2 - 78^2) = 39 pixels in from the left edge; a corner left at 26 pixels would begin
    // outside it.
    const int left = px(97);
    const int top = px(297);
    EXPECT_NEAR(g.FirstDarkRight(left - 20, top) - left, 39, 4);
    EXPECT_FALSE(g.Dark(left + 5, top + 5)) << "the corner is rounded away";
}
