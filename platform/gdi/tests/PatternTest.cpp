// Monochrome rules (0 bits take the text colour, 1 bits the background colour), pattern alignment,
// hatches and every ROP3 code.

#include "Canvas.h"
#include "testing/PlatformTestEnv.h"

#include <cstdio>
#include <filesystem>

// Paints and blits with monochrome tiles, hatches and raster operations, then reads the pixels
// back from a Canvas or hands saved PNGs to a Python script. TileBitmap packs a tile for GDI and
// TileBit works out the same tile's bits in plain arithmetic, so the two tile tests compare the
// layer with an independent answer. Colours, background mode and brush origin are set on the DC
// before the drawing call, which takes them from there.
class Patterns : public PlatformTestEnv {};

namespace {

// One byte per row from the top, with the leftmost pixel in the high bit, as TileBit reads it.
const BYTE kTile401[8] = {0xFF, 0xBF, 0xFF, 0xFB, 0xFF, 0xBF, 0xFF, 0xFB};

// A monochrome 8 x 8 bitmap of a tile; device-dependent rows are padded to 16 bits.
HBITMAP TileBitmap(const BYTE* tile) {
    BYTE bits[16] = {};
    // Tile row 3 goes to bits[6] while bits[7] stays zero as padding, because a row takes two
    // bytes though it is only 8 pixels wide.
    for (int i = 0; i < 8; ++i)
        bits[2 * i] = tile[i];
    return CreateBitmap(8, 8, 1, 1, bits);
}

bool TileBit(const BYTE* tile, int x, int y) {
    // Masking with 7 wraps negative coordinates too. With the origin at (3, 5), pixel (0, 0) asks
    // for (-3, -5), which becomes column 5 of row 3, and a shift by 7 - 5 = 2 brings that column's
    // bit down to the lowest place.
    return (tile[y & 7] >> (7 - (x & 7))) & 1;
}

} // namespace

TEST_F(Patterns, ShadeTileTakesTextAndBackgroundColours) {
    HBITMAP bm = TileBitmap(kTile401);
    HBRUSH brush = CreatePatternBrush(bm);
    for (POINT org : {POINT{0, 0}, POINT{3, 5}}) {
        Canvas c(16, 16);
        SetTextColor(c.dc, kRed);
        SetBkColor(c.dc, kBlue);
        SetBrushOrgEx(c.dc, org.x, org.y, nullptr);
        RECT r{0, 0, 16, 16};
        FillRect(c.dc, &r, brush);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(c.At(x, y), TileBit(kTile401, x - org.x, y - org.y) ? kBlue : kRed)
                    << x << "," << y << " origin " << org.x << "," << org.y;
    }
    DeleteObject(brush);
    DeleteObject(bm);
}

TEST_F(Patterns, MonochromeBlitFollowsTheSameRule) {
    HBITMAP bm = TileBitmap(kTile401);
    HDC mono = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mono, bm);
    Canvas c(16, 16);
    SetTextColor(c.dc, kRed);
    SetBkColor(c.dc, kBlue);
    ASSERT_TRUE(BitBlt(c.dc, 4, 4, 8, 8, mono, 0, 0, SRCCOPY));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(c.At(4 + x, 4 + y), TileBit(kTile401, x, y) ? kBlue : kRed) << x << "," << y;
    EXPECT_EQ(c.At(3, 3), kWhite);
    SelectObject(mono, old);
    DeleteDC(mono);
    DeleteObject(bm);
}

TEST_F(Patterns, ColourToMonochromeMarksTheBackgroundColour) {
    Canvas c(4, 1);
    SetPixel(c.dc, 0, 0, kRed);
    SetPixel(c.dc, 1, 0, kBlue);
    SetPixel(c.dc, 2, 0, kRed);
    SetPixel(c.dc, 3, 0, kBlack);
    // The background colour of the source DC decides, so it is set on c.dc and not on mono.
    SetBkColor(c.dc, kRed);
    HDC mono = CreateCompatibleDC(c.dc);
    HBITMAP bm = CreateBitmap(4, 1, 1, 1, nullptr);
    HGDIOBJ old = SelectObject(mono, bm);
    ASSERT_TRUE(BitBlt(mono, 0, 0, 4, 1, c.dc, 0, 0, SRCCOPY));
    BYTE bits[2] = {};
    GetBitmapBits(bm, 2, bits);
    // Red, blue, red, black give 1010 from the high bit down, which is 0xA0. The mask drops the
    // padding bits after the four pixels.
    EXPECT_EQ(bits[0] & 0xF0, 0xA0); // 1 where the pixel was red
    // Drawing on a monochrome bitmap takes the nearer of black and white.
    EXPECT_EQ(SetPixel(mono, 1, 0, RGB(200, 200, 200)), kWhite);
    SelectObject(mono, old);
    DeleteDC(mono);
    DeleteObject(bm);
}

TEST_F(Patterns, HatchBackgroundOnlyWhenOpaque) {
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlack);
    RECT r{0, 0, 8, 8};
    Canvas opaque(8, 8, kRed), transparent(8, 8, kRed);
    SetBkColor(opaque.dc, kBlue);
    FillRect(opaque.dc, &r, hatch);
    SetBkColor(transparent.dc, kBlue);
    SetBkMode(transparent.dc, TRANSPARENT);
    FillRect(transparent.dc, &r, hatch);
    // One row and one column of 8 cross in the tile: 8 + 8 - 1 = 15 hatch pixels, leaving 64 - 15
    // = 49 for the background.
    EXPECT_EQ(opaque.Count(kBlack), 15);
    EXPECT_EQ(opaque.Count(kBlue), 49);
    EXPECT_EQ(transparent.Count(kBlack), 15);
    EXPECT_EQ(transparent.Count(kRed), 49);
    DeleteObject(hatch);
}

// 2 x 2 blits for a set of codes; Python evaluates each code's reverse Polish form and compares.
TEST_F(Patterns, Rop3MatchesTruthTables) {
    const COLORREF src[4] = {RGB(0x00, 0x00, 0x00), RGB(0xFF, 0xFF, 0xFF), RGB(0xF0, 0x0F, 0x35),
                             RGB(0x12, 0x34, 0x56)};
    const COLORREF dst[4] = {RGB(0xFF, 0xFF, 0xFF), RGB(0x00, 0x00, 0x00), RGB(0x5A, 0xA5, 0xC3),
                             RGB(0x9C, 0x63, 0x0F)};
    const DWORD codes[] = {SRCAND,      SRCPAINT,   NOTSRCCOPY, 0x00220326, SRCINVERT,  SRCERASE,
                           NOTSRCERASE, MERGEPAINT, MERGECOPY,  PATINVERT,  0x00B8074A, 0x00E20746};
    Canvas s(2, 2);
    for (int i = 0; i < 4; ++i)
        SetPixel(s.dc, i % 2, i / 2, src[i]);
    HBRUSH pat = CreateSolidBrush(RGB(0x33, 0xCC, 0x77));
    std::string dir = Scratch("rop");
    std::filesystem::create_directories(dir);
    for (DWORD code : codes) {
        Canvas d(2, 2);
        for (int i = 0; i < 4; ++i)
            SetPixel(d.dc, i % 2, i / 2, dst[i]);
        SelectObject(d.dc, pat);
        ASSERT_TRUE(BitBlt(d.dc, 0, 0, 2, 2, s.dc, 0, 0, code));
        char name[32];
        snprintf(name, sizeof name, "/%08X.png", unsigned(code));
        // Each canvas lets go of the brush here, before pat is deleted after the loop.
        SelectObject(d.dc, GetStockObject(WHITE_BRUSH));
        ASSERT_TRUE(VLSaveDCAsPng(d.dc, (dir + name).c_str()));
    }
    DeleteObject(pat);
    int rc = -1;
    std::string out =
        RunCommand(PythonPath() + " " + std::getenv("VL_TEST_DATA") + "/rop_check.py " + dir, &rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(out, "OK\n");
}

TEST_F(Patterns, PatBltWithConstantsAndInversion) {
    Canvas c(4, 4, kRed);
    PatBlt(c.dc, 0, 0, 2, 4, BLACKNESS);
    // Inverting red gives (0, 255, 255); the InvertRect below turns that back to red, and black to
    // white.
    PatBlt(c.dc, 2, 0, 2, 4, DSTINVERT);
    EXPECT_EQ(c.At(0, 0), kBlack);
    EXPECT_EQ(c.At(3, 3), RGB(0, 255, 255));
    RECT r{0, 0, 4, 4};
    InvertRect(c.dc, &r);
    EXPECT_EQ(c.At(0, 0), kWhite);
    EXPECT_EQ(c.At(3, 3), kRed);
}
