// The picture reader against Pillow: fixtures written by a Python script, read here and by Pillow.

#include "velsetup/DibFile.h"
#include "velsetup/CSplashWnd.h"

#include "base/DosPath.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <sstream>

#ifndef VL_INSTALLER_TOOLS
// Fallback when the build names no folder: the script is then looked for in the current one. It
// must stay a string literal, as it is joined to its neighbours at compile time.
#define VL_INSTALLER_TOOLS "."
#endif

namespace {

// Pillow's reading of one picture, kept as raw bytes so that it compares directly with TableOf and
// PixelsOf.
struct Reference {
    int width = 0, height = 0;
    std::string palette, rgb; // bytes, red-green-blue
};

// Turns "0aff" into the two bytes 10 and 255; an odd last digit is dropped. "-" stands for no
// bytes, because an empty field would be lost when Ref reads the words with >>.
std::string Unhex(const std::string& hex) {
    std::string out;
    if (hex == "-") return out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Writes all fixtures anew into a scratch folder for each test, so tests may add or damage files
// there freely.
class DibFile : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        m_dir = Scratch("bmp");
        int rc = 0;
        // The script's error output is merged in, so the failure message below can show why it
        // failed.
        const std::string out =
            RunCommand(PythonPath() + " " VL_INSTALLER_TOOLS "/bmp_fixtures.py " + m_dir + " 2>&1", &rc);
        ASSERT_EQ(rc, 0) << out;
    }
    // Dos gives the path form LoadDibFile takes, Native the form for the host's own file
    // functions; both name the same file.
    std::string Dos(const std::string& name) const { return VLNativeToDos(m_dir + "/" + name).str(); }
    std::string Native(const std::string& name) const { return m_dir + "/" + name; }
    // A .ref file holds four words: width, height, then palette and pixels in hex.
    Reference Ref(const std::string& name) const {
        std::istringstream in(ReadNativeFile(Native(name + ".ref")));
        Reference r;
        std::string pal, rgb;
        in >> r.width >> r.height >> pal >> rgb;
        r.palette = Unhex(pal);
        r.rgb = Unhex(rgb);
        return r;
    }
    std::string m_dir;
};

// Reads the table straight from the block, where it follows the 40-byte header with four bytes per
// colour: blue, green, red and a spare. The order is reversed to match Pillow's. The block stays
// the caller's to free.
std::string TableOf(HGLOBAL block) {
    BITMAPINFOHEADER h;
    GetDibInfo(block, &h);
    const BYTE* p = static_cast<const BYTE*>(::GlobalLock(block));
    std::string out;
    for (DWORD i = 0; i < CountDibColors(&h); ++i) {
        const BYTE* q = p + 40 + 4 * i;
        out += {char(q[2]), char(q[1]), char(q[0])};
    }
    ::GlobalUnlock(block);
    return out;
}

// Reads pixels through a memory DC from the top row down, left to right, the order of the
// reference. The old bitmap is selected back before the DC goes, so the caller can delete the one
// passed in.
std::string PixelsOf(HBITMAP bitmap, int w, int h) {
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    std::string out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = ::GetPixel(mem, x, y);
            out += {char(GetRValue(c)), char(GetGValue(c)), char(GetBValue(c))};
        }
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return out;
}

// Follows each picture through the whole chain of file, block, palette and bitmap. core8.dib has
// no reference of its own and is held against that of core8.bmp.
TEST_F(DibFile, PicturesOfEveryDepthGiveTheColoursAndPixelsPillowReads) {
    const struct {
        const char* file;
        const char* ref;
        DWORD colors;
    } cases[] = {
        {"info1.bmp", "info1.bmp", 2},   {"info4.bmp", "info4.bmp", 16},  {"info8.bmp", "info8.bmp", 256},
        {"info24.bmp", "info24.bmp", 0}, {"core8.bmp", "core8.bmp", 256}, {"core8.dib", "core8.bmp", 256},
        {"splash.bmp", "splash.bmp", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Reference ref = Ref(c.ref);
        HGLOBAL block = LoadDibFile(Dos(c.file).c_str());
        ASSERT_NE(block, nullptr);
        BITMAPINFOHEADER h;
        GetDibInfo(block, &h);
        // Core files carry a shorter header on disk, so this also shows that the loader converts
        // them to the 40-byte form.
        EXPECT_EQ(h.biSize, 40u);
        EXPECT_EQ(h.biWidth, ref.width);
        EXPECT_EQ(h.biHeight, ref.height);
        EXPECT_EQ(CountDibColors(&h), c.colors);
        EXPECT_EQ(GetDibColorTableSize(&h), c.colors * 4);
        // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, and (120 + 31)
        // / 32 * 4 gives 16 bytes.
        const DWORD stride = (DWORD(h.biWidth) * h.biBitCount + 31) / 32 * 4;
        EXPECT_EQ(h.biSizeImage, stride * DWORD(h.biHeight));
        // The block is exactly header, table and pixels, with nothing between or after.
        EXPECT_EQ(::GlobalSize(block), 40 + c.colors * 4 + h.biSizeImage);
        if (c.colors) {
            EXPECT_EQ(TableOf(block), ref.palette.substr(0, c.colors * 3));
        }

        HPALETTE palette = MakeDibPalette(block);
        ASSERT_NE(palette, nullptr);
        PALETTEENTRY first{};
        // With a null buffer the call only returns the number of entries. Pictures without a table
        // still get 256.
        EXPECT_EQ(::GetPaletteEntries(palette, 0, 0, nullptr), c.colors ? c.colors : 256u);
        ::GetPaletteEntries(palette, 0, 1, &first);
        if (c.colors) {
            EXPECT_EQ(std::string({char(first.peRed), char(first.peGreen), char(first.peBlue)}),
                      ref.palette.substr(0, 3));
        }
        HBITMAP bitmap = MakeBitmapFromDib(block, palette);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(PixelsOf(bitmap, ref.width, ref.height), ref.rgb);
        ::DeleteObject(bitmap);
        ::DeleteObject(palette);
        ::GlobalFree(block);
    }
}

TEST_F(DibFile, TwentyFourBitsGetTheFixedPaletteAndSixteenBitsNone) {
    HGLOBAL block = LoadDibFile(Dos("info24.bmp").c_str());
    ASSERT_NE(block, nullptr);
    HPALETTE palette = MakeDibPalette(block);
    ASSERT_NE(palette, nullptr);
    PALETTEENTRY e[256]{};
    ASSERT_EQ(::GetPaletteEntries(palette, 0, 256, e), 256u);
    // The index is split into three bits of red, three of green and two of blue, from the lowest
    // up, in steps of 32, 32 and 64. So 9 = 1 + 8 gives (32, 32, 0), 64 gives blue 64, and 255
    // gives (7*32, 7*32, 3*64).
    EXPECT_EQ((std::array{e[9].peRed, e[9].peGreen, e[9].peBlue}), (std::array<BYTE, 3>{32, 32, 0}));
    EXPECT_EQ((std::array{e[64].peRed, e[64].peGreen, e[64].peBlue}), (std::array<BYTE, 3>{0, 0, 64}));
    EXPECT_EQ((std::array{e[255].peRed, e[255].peGreen, e[255].peBlue}),
              (std::array<BYTE, 3>{224, 224, 192}));
    ::DeleteObject(palette);
    ::GlobalFree(block);

    block = LoadDibFile(Dos("info16.bmp").c_str());
    ASSERT_NE(block, nullptr);
    // The 16-bit file loads, so the null comes from the palette step, not the reader.
    EXPECT_EQ(MakeDibPalette(block), nullptr);
    ::GlobalFree(block);
    EXPECT_EQ(MakeDibPalette(nullptr), nullptr);
    EXPECT_EQ(MakeBitmapFromDib(nullptr, nullptr), nullptr);
    EXPECT_EQ(LoadDibFile(Dos("missing.bmp").c_str()), nullptr);
    EXPECT_EQ(LoadDibFile(Dos("splash.png").c_str()), nullptr);
}

// Tries each length from 0 to one byte short of the full file. Even the loss of the last byte must
// be noticed, so the fixtures cannot have spare bytes at the end.
TEST_F(DibFile, EveryCutOfAFileGivesNull) {
    for (const char* name : {"info4.bmp", "core8.bmp", "core8.dib", "info24.bmp"}) {
        const std::string bytes = ReadNativeFile(Native(name));
        for (size_t n = 0; n < bytes.size(); ++n) {
            WriteNativeFile(Native("cut.bmp"), bytes.substr(0, n));
            HGLOBAL block = LoadDibFile(Dos("cut.bmp").c_str());
            EXPECT_EQ(block, nullptr) << name << " cut at " << n;
            if (block) ::GlobalFree(block);
        }
    }
}

TEST_F(DibFile, HeaderFieldsTheFileCannotHoldGiveNull) {
    // Offsets into info8.bmp (file header 14 bytes, then the 40-byte header) or core8.bmp.
    const struct {
        const char* file;
        // size is the width of the field in the file. The memcpy below takes that many bytes from
        // the start of value, which are its low bytes on a little-endian machine.
        size_t offset, size;
        uint32_t value;
    } cases[] = {
        {"info8.bmp", 10, 4, 0xFFFFFF00},                                   // pixels past the end
        {"info8.bmp", 10, 4, 20},                                           // pixels inside the header
        {"info8.bmp", 14, 4, 64},                                           // unknown header size
        {"info8.bmp", 14, 4, 0},          {"info8.bmp", 18, 4, 0x7FFFFFFF}, // width
        {"info8.bmp", 18, 4, 0},          {"info8.bmp", 18, 4, 0x80000000},
        {"info8.bmp", 22, 4, 0x7FFFFFFF}, // height
        {"info8.bmp", 22, 4, 0},          {"info8.bmp", 22, 4, 40000},
        {"info8.bmp", 26, 2, 2},                                        // planes
        {"info8.bmp", 28, 2, 64},                                       // bit count
        {"info8.bmp", 28, 2, 0},          {"info8.bmp", 28, 2, 32},     // more pixels than the file has
        {"info8.bmp", 30, 4, 7},                                        // compression
        {"info8.bmp", 34, 4, 0x7FFFFFFF},                               // image size
        {"info8.bmp", 34, 4, 5},                                        // image size below what the rows need
        {"info8.bmp", 46, 4, 257},                                      // colours used
        {"info8.bmp", 46, 4, 0x40000000}, {"core8.bmp", 18, 2, 0xFFFF}, // core width
        {"core8.bmp", 24, 2, 16},                                       // core bit count
    };
    for (const auto& c : cases) {
        // Each case starts from an intact copy, so a null result is due to that one field.
        std::string bytes = ReadNativeFile(Native(c.file));
        std::memcpy(bytes.data() + c.offset, &c.value, c.size);
        WriteNativeFile(Native("bad.bmp"), bytes);
        HGLOBAL block = LoadDibFile(Dos("bad.bmp").c_str());
        EXPECT_EQ(block, nullptr) << c.file << " at " << c.offset << " = " << c.value;
        if (block) ::GlobalFree(block);
    }
}

// The splash reads the program's base name with ".BMP" from the current folder, whatever the case.
const char* const kSplashPicture = "velsetup_app_tests.bmp";

TEST_F(DibFile, TheSplashTakesThePicturesSizeAndPixelsCentredOnTheScreen) {
    // The picture has to be there before Create, and under the test program's own base name.
    WriteNativeFile(Home() + "/" + kSplashPicture, ReadNativeFile(Native("splash.bmp")));
    CSplashWnd splash(57345, 57346);
    ASSERT_TRUE(splash.Create(nullptr));
    EXPECT_TRUE(splash.HasPicture());
    CRect rc;
    splash.GetWindowRect(&rc);
    // On a 1024x768 screen, for example, the corner is at ((1024 - 200) / 2, (768 - 150) / 2) =
    // (412, 309).
    EXPECT_EQ(rc, CRect(CPoint((::GetSystemMetrics(SM_CXSCREEN) - 200) / 2,
                               (::GetSystemMetrics(SM_CYSCREEN) - 150) / 2),
                        CSize(200, 150)));
    EXPECT_TRUE(splash.IsWindowVisible());
    EXPECT_TRUE(DWORD(splash.GetExStyle()) & WS_EX_TOPMOST);
    const std::string png = Native("splash-picture.png");
    ASSERT_TRUE(VLSaveWindowAsPng(splash.m_hWnd, png.c_str()));
    int rc2 = 0;
    // getbbox gives None when no pixel differs. A Python error lands in the same string through
    // 2>&1, so it fails the comparison and is shown there.
    const std::string diff = RunCommand(PythonPath() +
                                            " -c \"import sys; from PIL import Image, ImageChops; "
                                            "a = Image.open(sys.argv[1]).convert('RGB'); "
                                            "b = Image.open(sys.argv[2]).convert('RGB'); "
                                            "print(a.size, ImageChops.difference(a, b).getbbox())\" " +
                                            png + " " + Native("splash.bmp") + " 2>&1",
                                        &rc2);
    EXPECT_EQ(diff, "(200, 150) None\n");
}

TEST_F(DibFile, WithoutAUsablePictureTheSplashShowsItsTwoTexts) {
    // The empty name means no file at all and must come first, because the second round leaves a
    // PNG under the .bmp name.
    for (const char* picture : {"", "splash.png"}) {
        SCOPED_TRACE(picture);
        if (*picture) WriteNativeFile(Home() + "/" + kSplashPicture, ReadNativeFile(Native(picture)));
        CSplashWnd splash(57345, 57346);
        ASSERT_TRUE(splash.Create(nullptr));
        EXPECT_FALSE(splash.HasPicture());
        CRect rc;
        splash.GetWindowRect(&rc);
        EXPECT_EQ(rc.Size(), CSize(500, 150));
        // The rounds use different names, so the second screenshot does not overwrite the first.
        const std::string png = Native(std::string("splash-texts") + (*picture ? "-png" : "") + ".png");
        ASSERT_TRUE(VLSaveWindowAsPng(splash.m_hWnd, png.c_str()));
        // The rows with ink: two lines of text, one ending on each baseline (50 and 100), centred.
        int rc2 = 0;
        // The script takes pixel (0, 0) as background and splits the lines at row 75. The lowest
        // ink must lie in rows 46 to 49 for the first line and 96 to 99 for the second, just above
        // each baseline. For centring, ink from column 100 to 399 sums to 499, within 4 of the
        // width 500.
        const std::string ink = RunCommand(
            PythonPath() +
                " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]).convert('L'); "
                "w, h = im.size; bg = im.getpixel((0, 0)); "
                "rows = [y for y in range(h) if any(im.getpixel((x, y)) != bg for x in range(w))]; "
                "cols = [x for x in range(w) if any(im.getpixel((x, y)) != bg for y in range(h))]; "
                "print(max(r for r in rows if r < 75) < 50 <= max(r for r in rows if r < 75) + 4, "
                "max(rows) < 100 <= max(rows) + 4, abs(cols[0] + cols[-1] - w) <= 4, bg)\" " +
                png + " 2>&1",
            &rc2);
        // On the window colour.
        EXPECT_EQ(ink, "True True True 255\n");
    }
}

} // namespace
