// DIBs at 1:1 against Pillow's decoding, and bad DIBs failing without drawing.

#include "base/DosPath.h"
#include "gdi/Dib.h"
#include "gdi/PictureFile.h"
#include "Canvas.h"
#include "testing/PlatformTestEnv.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

class Dibs : public PlatformTestEnv {};

namespace {

std::vector<BYTE> Packed(const std::string& bmp) {
    if (bmp.size() < 14 || bmp[0] != 'B' || bmp[1] != 'M') return {};
    return std::vector<BYTE>(bmp.begin() + 14, bmp.end());
}

std::string Script() {
    return PythonPath() + " " + std::getenv("VL_TEST_DATA") + "/dib_check.py ";
}

} // namespace

TEST_F(Dibs, StretchDIBitsAtOneToOneEqualsPillow) {
    std::string dir = Scratch("dib");
    std::filesystem::create_directories(dir);
    int rc = -1;
    ASSERT_EQ(RunCommand(Script() + "make " + dir, &rc), "OK\n");
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        if (e.path().extension() != ".bmp") continue;
        std::vector<BYTE> dib = Packed(ReadNativeFile(e.path().string()));
        VLDibLayout lay;
        ASSERT_TRUE(VLParsePackedDib(dib.data(), DWORD(dib.size()), &lay)) << e.path();
        Canvas c(lay.width, lay.height, RGB(1, 2, 3));
        EXPECT_EQ(StretchDIBits(c.dc, 0, 0, lay.width, lay.height, 0, 0, lay.width, lay.height,
                                dib.data() + lay.bitsOffset, reinterpret_cast<const BITMAPINFO*>(dib.data()),
                                DIB_RGB_COLORS, SRCCOPY),
                  lay.height)
            << e.path();
        std::string png = e.path().string();
        png.replace(png.size() - 4, 4, ".png");
        ASSERT_TRUE(VLSaveDCAsPng(c.dc, png.c_str()));
        ++n;
    }
    EXPECT_EQ(n, 11);
    std::string out = RunCommand(Script() + "compare " + dir, &rc);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_EQ(out, "OK\n");
}

TEST_F(Dibs, SourceRectangleCountsFromTheBottomRow) {
    // A 1 x 4 bottom-up 24-bit DIB: file rows red, green, blue, white from the bottom.
    std::vector<BYTE> dib(40 + 16, 0);
    BITMAPINFOHEADER h{40, 1, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    memcpy(dib.data(), &h, 40);
    const BYTE rows[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {255, 255, 255}};
    for (int i = 0; i < 4; ++i)
        memcpy(&dib[40 + 4 * i], rows[i], 3);
    Canvas c(1, 2);
    // Source y 1, height 2: the second and third rows from the bottom, drawn top row first.
    StretchDIBits(c.dc, 0, 0, 1, 2, 0, 1, 1, 2, dib.data() + 40, reinterpret_cast<BITMAPINFO*>(dib.data()),
                  DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(c.At(0, 0), kBlue);
    EXPECT_EQ(c.At(0, 1), RGB(0, 255, 0));
}

TEST_F(Dibs, BadDibsFailAndDrawNothing) {
    auto base = [] {
        std::vector<BYTE> d(40 + 8 + 8, 0); // 1 bpp, 2 colours, 2 x 2
        BITMAPINFOHEADER h{40, 2, 2, 1, 1, BI_RGB, 0, 0, 0, 0, 0};
        memcpy(d.data(), &h, 40);
        d[44] = d[45] = d[46] = 0xFF;
        return d;
    };
    struct Case {
        const char* what;
        void (*spoil)(std::vector<BYTE>&);
    } cases[] = {
        {"header size 39", [](std::vector<BYTE>& d) { d[0] = 39; }},
        {"two planes", [](std::vector<BYTE>& d) { d[12] = 2; }},
        {"3 bits per pixel", [](std::vector<BYTE>& d) { d[14] = 3; }},
        {"more colours than 2^bpp", [](std::vector<BYTE>& d) { d[32] = 3; }},
        {"zero width", [](std::vector<BYTE>& d) { memset(&d[4], 0, 4); }},
        {"huge height", [](std::vector<BYTE>& d) { d[8] = 0xFF, d[9] = 0xFF, d[10] = 0xFF, d[11] = 0x7F; }},
        {"bits cut short", [](std::vector<BYTE>& d) { d.resize(d.size() - 1); }},
        {"colour table cut short", [](std::vector<BYTE>& d) { d.resize(44); }},
        {"RLE8 at 1 bit", [](std::vector<BYTE>& d) { d[16] = 1; }},
        {"unknown compression", [](std::vector<BYTE>& d) { d[16] = 9; }},
    };
    for (const Case& k : cases) {
        std::vector<BYTE> d = base();
        k.spoil(d);
        EXPECT_FALSE(VLParsePackedDib(d.data(), DWORD(d.size()), nullptr)) << k.what;
        EXPECT_EQ(VLCreateBitmapFromPackedDib(nullptr, d.data(), DWORD(d.size())), nullptr) << k.what;
    }
    // RLE runs that leave the row, the image or the block.
    const std::vector<std::vector<BYTE>> runs = {
        {5, 1, 0, 1},                         // 5 pixels in a 4-pixel row
        {0, 2, 9, 0, 0, 1},                   // a delta past the right edge
        {0, 5, 1, 1, 1},                      // an absolute run longer than the data
        {4, 1, 0, 0, 4, 1, 0, 0, 4, 1, 0, 0}, // a third row in a 2-row image
    };
    for (const auto& run : runs) {
        std::vector<BYTE> d(40 + 8, 0);
        BITMAPINFOHEADER h{40, 4, 2, 1, 8, BI_RLE8, DWORD(run.size()), 0, 0, 2, 0};
        memcpy(d.data(), &h, 40);
        d.insert(d.end(), run.begin(), run.end());
        Canvas c(4, 2, kRed);
        EXPECT_EQ(StretchDIBits(c.dc, 0, 0, 4, 2, 0, 0, 4, 2, d.data() + 48,
                                reinterpret_cast<BITMAPINFO*>(d.data()), DIB_RGB_COLORS, SRCCOPY),
                  0);
        EXPECT_EQ(c.Count(kRed), 8);
    }
}

TEST_F(Dibs, GetDIBitsRoundTripsAndPalColorsUseThePalette) {
    Canvas c(3, 2);
    SetPixel(c.dc, 0, 0, RGB(10, 20, 30));
    SetPixel(c.dc, 2, 1, RGB(200, 100, 50));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = 40;
    ASSERT_TRUE(GetDIBits(c.dc, c.bm, 0, 2, nullptr, &bi, DIB_RGB_COLORS));
    EXPECT_EQ(bi.bmiHeader.biWidth, 3);
    EXPECT_EQ(bi.bmiHeader.biBitCount, 24);
    bi.bmiHeader.biBitCount = 24;
    std::vector<BYTE> bits(bi.bmiHeader.biSizeImage);
    SelectObject(c.dc, c.old); // a bitmap is read while no DC holds it
    ASSERT_EQ(GetDIBits(c.dc, c.bm, 0, 2, bits.data(), &bi, DIB_RGB_COLORS), 2);
    Canvas d(3, 2);
    StretchDIBits(d.dc, 0, 0, 3, 2, 0, 0, 3, 2, bits.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(d.At(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(d.At(2, 1), RGB(200, 100, 50));
    c.old = SelectObject(c.dc, c.bm);

    // DIB_PAL_COLORS: the colour table holds indexes into the selected palette (here the default one).
    std::vector<BYTE> pal(40 + 4 + 4, 0);
    BITMAPINFOHEADER h{40, 2, 1, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
    memcpy(pal.data(), &h, 40);
    pal[40] = 13;   // red
    pal[42] = 16;   // blue
    pal[44] = 0x40; // pixels 0 and 1
    Canvas e(2, 1);
    StretchDIBits(e.dc, 0, 0, 2, 1, 0, 0, 2, 1, pal.data() + 44, reinterpret_cast<BITMAPINFO*>(pal.data()),
                  DIB_PAL_COLORS, SRCCOPY);
    EXPECT_EQ(e.At(0, 0), kRed);
    EXPECT_EQ(e.At(1, 0), kBlue);
}

TEST_F(Dibs, SetDIBitsToDeviceInBandsAndThroughAMetafile) {
    // A 3 x 4 bottom-up 24-bit DIB, every pixel its own colour.
    std::vector<BYTE> dib(40 + 12 * 4, 0);
    BITMAPINFOHEADER h{40, 3, 4, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    memcpy(dib.data(), &h, 40);
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 3; ++x) {
            BYTE* p = &dib[40 + r * 12 + x * 3];
            p[0] = BYTE(r * 60), p[1] = BYTE(x * 100), p[2] = BYTE(200 - r * 40);
        }
    const BITMAPINFO* bmi = reinterpret_cast<BITMAPINFO*>(dib.data());
    Canvas whole(3, 4), bands(3, 4), played(3, 4);
    StretchDIBits(whole.dc, 0, 0, 3, 4, 0, 0, 3, 4, dib.data() + 40, bmi, DIB_RGB_COLORS, SRCCOPY);
    // Scan lines 0-1 (the bottom two) and 2-3, each call given only its own lines.
    EXPECT_EQ(SetDIBitsToDevice(bands.dc, 0, 0, 3, 4, 0, 0, 0, 2, dib.data() + 40, bmi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(SetDIBitsToDevice(bands.dc, 0, 0, 3, 4, 0, 0, 2, 2, dib.data() + 40 + 24, bmi, DIB_RGB_COLORS),
              2);
    HDC mf = CreateMetaFile(nullptr);
    SetDIBitsToDevice(mf, 0, 0, 3, 4, 0, 0, 0, 2, dib.data() + 40, bmi, DIB_RGB_COLORS);
    SetDIBitsToDevice(mf, 0, 0, 3, 4, 0, 0, 2, 2, dib.data() + 40 + 24, bmi, DIB_RGB_COLORS);
    HMETAFILE h2 = CloseMetaFile(mf);
    ASSERT_TRUE(PlayMetaFile(played.dc, h2));
    DeleteMetaFile(h2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(bands.At(x, y), whole.At(x, y)) << x << "," << y;
            EXPECT_EQ(played.At(x, y), whole.At(x, y)) << x << "," << y;
        }
    EXPECT_EQ(whole.At(0, 3), RGB(200, 0, 0)); // the first file row is the bottom one
}

// A one-bit BMP file that claims seven colours decodes to a DIB whose table its depth can index (a
// table of seven on one bit is a DIB every reader refuses).
TEST_F(Dibs, AFileClaimingMoreColoursThanItsDepthDecodesToASoundDib) {
    std::vector<BYTE> f(14 + 40 + 7 * 4 + 8, 0);
    auto le32 = [&](size_t at, DWORD v) {
        for (int i = 0; i < 4; ++i)
            f[at + size_t(i)] = BYTE(v >> (8 * i));
    };
    f[0] = 'B', f[1] = 'M';
    le32(2, DWORD(f.size()));
    le32(10, 14 + 40 + 7 * 4);
    le32(14, 40), le32(18, 2), le32(22, 2);
    f[26] = 1, f[28] = 1; // one plane, one bit
    le32(46, 7);          // colours used
    for (int i = 0; i < 7; ++i)
        le32(54 + size_t(i) * 4, i == 0 ? 0x000000 : 0xFF0000u >> (i % 3 * 8));
    f[14 + 40 + 28] = 0x40; // bottom row: black, red
    f[14 + 40 + 32] = 0x80; // top row: red, black
    const std::string path = (std::filesystem::temp_directory_path() / "vl-seven-colours.bmp").string();
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(out);
    std::fwrite(f.data(), 1, f.size(), out);
    std::fclose(out);
    std::vector<BYTE> dib;
    ASSERT_TRUE(VLDecodePictureFile(VLNativeToDos(path), dib));
    std::filesystem::remove(path);
    VLDibLayout lay;
    ASSERT_TRUE(VLParsePackedDib(dib.data(), DWORD(dib.size()), &lay));
    EXPECT_EQ(lay.bitCount, 1);
    EXPECT_LE(lay.colorCount, 2u);
    Canvas c(2, 2);
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(dib.data());
    SetDIBitsToDevice(c.dc, 0, 0, 2, 2, 0, 0, 0, 2, dib.data() + lay.bitsOffset, bmi, DIB_RGB_COLORS);
    EXPECT_EQ(c.At(0, 1), kBlack);
    EXPECT_EQ(c.At(1, 0), kBlack);
    EXPECT_EQ(c.At(0, 0), c.At(1, 1));
    EXPECT_NE(c.At(0, 0), kBlack);
}
