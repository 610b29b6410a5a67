/*
 * Checks the three DIB functions against bytes worked out by hand. The first tests build small
 * DIBs in memory and pass them through Derived, which also proves that the source was left alone.
 * Two fixtures follow: one reads bitmap files below VL_SOURCE_DIR, the other loads the built
 * library from VL_BIN_DIR and calls it by ordinal and by name. Blocks are compared as byte
 * vectors, with an empty vector standing for NULL.
 */
#include "veltint/VelTint.h"

#include "velbase/DibHelpers.h"

#include "base/DosPath.h"
#include "modules/Modules.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr DWORD kBiRgb = 0;
constexpr DWORD kBiBitFields = 3;

using Bytes = std::vector<BYTE>;

// Lowest byte first, the order in which DIB headers are stored.
void Put32(Bytes& b, DWORD v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(BYTE(v >> (8 * i)));
}

void Put16(Bytes& b, WORD v) {
    b.push_back(BYTE(v));
    b.push_back(BYTE(v >> 8));
}

// A packed DIB with a 40-byte header, then the masks or colour table, then the bits as given.
Bytes Dib(LONG width, LONG height, WORD bits, DWORD compression, DWORD clrUsed, const Bytes& table,
          const Bytes& pixels) {
    // The fields go in one after the other in header order, so no line here can be moved.
    Bytes b;
    Put32(b, 40);
    Put32(b, DWORD(width));
    Put32(b, DWORD(height));
    Put16(b, 1);
    Put16(b, bits);
    Put32(b, compression);
    Put32(b, DWORD(pixels.size()));
    Put32(b, 2835);
    Put32(b, 2835);
    Put32(b, clrUsed);
    Put32(b, 0);
    b.insert(b.end(), table.begin(), table.end());
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// The caller frees the block.
HGLOBAL Block(const Bytes& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(bytes.size()));
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

// Covers the whole block, trailing bytes included.
Bytes Contents(HGLOBAL h) {
    if (!h) return {};
    auto* p = static_cast<const BYTE*>(GlobalLock(h));
    Bytes b(p, p + GlobalSize(h));
    GlobalUnlock(h);
    return b;
}

// Runs f on a block of the bytes; the source must be left as it was. The result's bytes, empty for NULL.
template <class F> Bytes Derived(const Bytes& source, F f) {
    // Returns without calling f, so an empty source proves nothing about the function under test.
    if (source.empty()) return {};
    HGLOBAL h = Block(source);
    HGLOBAL result = f(h);
    // Compared after f has run and before the block is freed.
    EXPECT_EQ(Contents(h), source);
    Bytes out = Contents(result);
    if (result) GlobalFree(result);
    GlobalFree(h);
    return out;
}

Bytes Lighten(const Bytes& dib, int amount) {
    return Derived(dib, [&](HGLOBAL h) { return LightenDIB(h, amount); });
}

Bytes Tint(const Bytes& dib, COLORREF tint) {
    return Derived(dib, [&](HGLOBAL h) { return TintDIB(h, tint); });
}

// (200, 100, 50) tinted with RGB(255, 128, 0): Y = 124, giving (124, 62, 0); lightened by 20: (211, 131, 91).
TEST(VelTint, TwentyFourBitPixelsChangeAndRowPaddingStays) {
    // Blue comes first in each pixel. Two pixels take 6 bytes and a row is padded to 8; the odd
    // values 0xAB, 0xCD and 0xEE mark the padding, so a write into it would show.
    Bytes pixels = {50, 100, 200, 0, 0, 0, 0xAB, 0xCD, 255, 255, 255, 10, 20, 30, 0xEE, 0xEE};
    Bytes dib = Dib(2, 2, 24, kBiRgb, 0, {}, pixels);
    Bytes tinted = Tint(dib, RGB(255, 128, 0));
    ASSERT_EQ(tinted.size(), dib.size());
    EXPECT_TRUE(std::equal(dib.begin(), dib.begin() + 40, tinted.begin()));
    // The last pixel is (30, 20, 10): Y = (8970 + 11740 + 1140 + 500) / 1000 = 22, tinted to (22,
    // 11, 0) and stored as 0, 11, 22.
    EXPECT_EQ(Bytes(tinted.begin() + 40, tinted.end()),
              (Bytes{0, 62, 124, 0, 0, 0, 0xAB, 0xCD, 0, 128, 255, 0, 11, 22, 0xEE, 0xEE}));
    Bytes light = Lighten(dib, 20);
    EXPECT_EQ(Bytes(light.begin() + 40, light.end()),
              (Bytes{91, 131, 211, 51, 51, 51, 0xAB, 0xCD, 255, 255, 255, 59, 67, 75, 0xEE, 0xEE}));
    // The amount is taken in 0-100.
    EXPECT_EQ(Lighten(dib, -5), dib);
    EXPECT_EQ(Lighten(dib, 0), dib);
    Bytes white = Lighten(dib, 150);
    EXPECT_EQ(white, Lighten(dib, 100));
    EXPECT_EQ(white[40], 255);
    // Byte 40 is the first pixel's blue and byte 46 the first padding byte, which stays even when
    // the pixels turn white.
    EXPECT_EQ(white[46], 0xAB);
}

TEST(VelTint, ThirtyTwoBitPixelsKeepTheirFourthByte) {
    Bytes pixels = {50, 100, 200, 0x7F, 0, 0, 0, 0x80};
    // The same pixels go once through the byte path and once through the masks; both have to give
    // the same bytes.
    for (DWORD compression : {kBiRgb, kBiBitFields}) {
        Bytes masks;
        if (compression == kBiBitFields) {
            Put32(masks, 0xFF0000);
            Put32(masks, 0xFF00);
            Put32(masks, 0xFF);
        }
        Bytes dib = Dib(2, 1, 32, compression, 0, masks, pixels);
        // Pixels start at 40 without masks and at 52 with the three of them.
        size_t at = 40 + masks.size();
        Bytes light = Lighten(dib, 20);
        EXPECT_EQ(Bytes(light.begin() + long(at), light.end()),
                  (Bytes{91, 131, 211, 0x7F, 51, 51, 51, 0x80}));
        Bytes tinted = Tint(dib, RGB(255, 128, 0));
        EXPECT_EQ(Bytes(tinted.begin() + long(at), tinted.end()), (Bytes{0, 62, 124, 0x7F, 0, 0, 0, 0x80}));
    }
}

TEST(VelTint, SixteenBitPixelsWidenThroughTheirMasks) {
    // 5-5-5 with the top bit set: red 31, green 0, blue 10 (widened 255, 0, 82) lightened by 20 gives
    // 255, 51, 117, narrowed 31, 6, 14.
    Bytes pixels;
    // A row of one 16-bit pixel is padded to 4 bytes, so the second and fourth words are padding.
    // Bit 0x8000 lies outside the 5-5-5 masks and has to survive.
    for (WORD w : {WORD(0x8000 | 31 << 10 | 10), WORD(0), WORD(0), WORD(0)})
        Put16(pixels, w);
    Bytes dib = Dib(1, 2, 16, kBiRgb, 0, {}, pixels);
    Bytes light = Lighten(dib, 20);
    // The first pixel becomes 0x8000 | 31 << 10 | 6 << 5 | 14 = 0xFCCE. Black widens to 0,
    // lightens to 51 and narrows to 6 in each channel, giving 0x18C6.
    EXPECT_EQ(Bytes(light.begin() + 40, light.end()), (Bytes{0xCE, 0xFC, 0, 0, 0xC6, 0x18, 0, 0}));
    // 5-6-5 masks after the header: pure green 63 tints with RGB(0, 0, 255) to Y = 150, blue (150 * 31 + 127)
    // / 255.
    Bytes masks;
    Put32(masks, 0xF800);
    Put32(masks, 0x07E0);
    Put32(masks, 0x001F);
    Bytes green;
    Put16(green, 63 << 5);
    Put16(green, 0);
    Bytes dib565 = Dib(1, 1, 16, kBiBitFields, 0, masks, green);
    Bytes tinted = Tint(dib565, RGB(0, 0, 255));
    // (4650 + 127) / 255 = 18 in the lowest five bits; red and green come out as 0.
    EXPECT_EQ(Bytes(tinted.begin() + 52, tinted.end()), (Bytes{18, 0, 0, 0}));
    EXPECT_TRUE(std::equal(dib565.begin(), dib565.begin() + 52, tinted.begin()));
}

TEST(VelTint, UpToEightBitsOnlyTheColourTableChanges) {
    // Two entries of four bytes, the fourth marked 0x11 and 0x22 to show that it is kept. The
    // pixels are indexes into this table and must come back unchanged.
    Bytes table = {50, 100, 200, 0x11, 0, 0, 0, 0x22};
    Bytes pixels = {0, 1, 1, 0};
    Bytes dib = Dib(4, 1, 8, kBiRgb, 2, table, pixels);
    Bytes light = Lighten(dib, 20);
    EXPECT_EQ(Bytes(light.begin() + 40, light.end()),
              (Bytes{91, 131, 211, 0x11, 51, 51, 51, 0x22, 0, 1, 1, 0}));
    Bytes tinted = Tint(dib, RGB(255, 128, 0));
    EXPECT_EQ(Bytes(tinted.begin() + 40, tinted.end()), (Bytes{0, 62, 124, 0x11, 0, 0, 0, 0x22, 0, 1, 1, 0}));
}

// For tests on real files; VL_SOURCE_DIR must be set.
class VelTintFiles : public PlatformTestEnv {
protected:
    // The caller frees the block returned.
    static HGLOBAL Load(const char* name) {
        std::string path =
            std::string(std::getenv("VL_SOURCE_DIR")) + "/platform/suite/velbase/tests/data/" + name;
        return LoadDIB(VLNativeToDos(path));
    }
};

TEST_F(VelTintFiles, CoreAndRleTablesChangeAndTheirBitsStay) {
    for (const char* name : {"core1.bmp", "rle8.bmp"}) {
        SCOPED_TRACE(name);
        HGLOBAL h = Load(name);
        ASSERT_NE(h, nullptr);
        Bytes source = Contents(h);
        HGLOBAL light = LightenDIB(h, 20);
        ASSERT_NE(light, nullptr);
        Bytes out = Contents(light);
        EXPECT_EQ(Contents(h), source);
        ASSERT_EQ(out.size(), source.size());
        const BYTE* p = source.data();
        // The low byte of the header size is enough here, as 12 and 40 both fit in it.
        DWORD header = DWORD(p[0]);
        DWORD table = PaletteSize(p);
        // A 12-byte core header has entries of three bytes, the later headers four.
        DWORD entry = header == 12 ? 3 : 4;
        for (DWORD at = header; at < header + table; ++at) {
            int c = source[at];
            // True for the fourth byte of a four-byte entry, which must not be lightened.
            bool reserved = entry == 4 && (at - header) % 4 == 3;
            EXPECT_EQ(out[at], reserved ? c : c + ((255 - c) * 20 + 50) / 100) << at;
        }
        // What follows the table, RLE codes included, has to be equal byte for byte.
        EXPECT_TRUE(std::equal(source.begin() + header + table, source.end(), out.begin() + header + table));
        GlobalFree(light);
        GlobalFree(h);
    }
}

TEST_F(VelTintFiles, CopyIsEqual) {
    for (const char* name :
         {"pal4_used6.bmp", "rgb565_topdown.bmp", "rgb24_gap.bmp", "core1.bmp", "v5_32.bmp", "rle8.bmp"}) {
        HGLOBAL h = Load(name);
        ASSERT_NE(h, nullptr) << name;
        Bytes source = Contents(h);
        // CopyDIB takes a pointer, so the source stays locked for the length of the call.
        HGLOBAL copy = CopyDIB(GlobalLock(h), GlobalSize(h));
        GlobalUnlock(h);
        ASSERT_NE(copy, nullptr) << name;
        EXPECT_NE(copy, h);
        EXPECT_EQ(Contents(copy), source) << name;
        // The copy has to be handed over unlocked.
        EXPECT_EQ(GlobalFlags(copy) & GMEM_LOCKCOUNT, 0u);
        GlobalFree(copy);
        GlobalFree(h);
    }
}

TEST(VelTint, NullAndBrokenSourcesGiveNull) {
    // Compared again further down: calls that fail must not leave a block behind.
    DWORD blocks = VLGlobalBlockCount();
    EXPECT_EQ(LightenDIB(nullptr, 20), nullptr);
    EXPECT_EQ(TintDIB(nullptr, RGB(1, 2, 3)), nullptr);
    EXPECT_EQ(CopyDIB(nullptr, 100), nullptr);
    // 40 bytes of header and two rows of 8, 56 in all, so that a cut at any length from 0 to 55
    // loses something.
    Bytes good = Dib(2, 2, 24, kBiRgb, 0, {}, Bytes(16, 7));
    EXPECT_EQ(CopyDIB(good.data(), 0), nullptr);
    // Every cut of a sound DIB, and one whose header claims more than the block holds.
    for (size_t n = 0; n < good.size(); ++n) {
        Bytes cut(good.begin(), good.begin() + long(n));
        EXPECT_EQ(CopyDIB(cut.data(), DWORD(n)), nullptr) << n;
        // Derived does not call the function for an empty source, so length 0 is tried with
        // CopyDIB only.
        if (n) {
            EXPECT_TRUE(Derived(cut, [](HGLOBAL h) { return LightenDIB(h, 20); }).empty()) << n;
            EXPECT_TRUE(Derived(cut, [](HGLOBAL h) { return TintDIB(h, 0); }).empty()) << n;
        }
    }
    // At three bytes a pixel this width needs more bytes a row than 32 bits can count, so a size
    // calculation that wrapped round might let it pass.
    Bytes huge = Dib(0x7FFFFFFF, 2, 24, kBiRgb, 0, {}, Bytes(16, 7));
    EXPECT_TRUE(Lighten(huge, 20).empty());
    // The same for the colour table: that many four-byte entries do not fit in 32 bits.
    Bytes colours = Dib(2, 2, 8, kBiRgb, 0xFFFFFFFF, {}, Bytes(8, 0));
    EXPECT_TRUE(Tint(colours, 0).empty());
    // Taken before the copy below, which is meant to succeed.
    EXPECT_EQ(VLGlobalBlockCount(), blocks);
    // Trailing bytes after the bits are copied too.
    Bytes longer = good;
    longer.push_back(0x99);
    HGLOBAL copy = CopyDIB(longer.data(), DWORD(longer.size()));
    EXPECT_EQ(Contents(copy), longer);
    GlobalFree(copy);
}

// For the library as a loaded module; VL_BIN_DIR names the folder it is looked for in.
class VelTintModule : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLSetProgramFolder(std::getenv("VL_BIN_DIR"));
    }
    void TearDown() override {
        // Undone in reverse order, so the folder does not carry over into later tests.
        VLSetProgramFolder(nullptr);
        PlatformTestEnv::TearDown();
    }
};

using LightenProc = HGLOBAL (*)(HGLOBAL, int);
using TintProc = HGLOBAL (*)(HGLOBAL, COLORREF);
using CopyProc = HGLOBAL (*)(const void*, DWORD);

TEST_F(VelTintModule, OrdinalsOneTwoAndFourThroughGetProcAddress) {
    HMODULE h = LoadLibrary("libveltint.so");
    ASSERT_NE(h, nullptr);
    auto lighten = reinterpret_cast<LightenProc>(GetProcAddress(h, MAKEINTRESOURCE(1)));
    auto tint = reinterpret_cast<TintProc>(GetProcAddress(h, MAKEINTRESOURCE(2)));
    auto copy = reinterpret_cast<CopyProc>(GetProcAddress(h, MAKEINTRESOURCE(4)));
    ASSERT_NE(lighten, nullptr);
    ASSERT_NE(tint, nullptr);
    ASSERT_NE(copy, nullptr);
    // Ordinal 3 is not assigned, and the gap must not be filled by a neighbour.
    EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(3)), nullptr);
    EXPECT_EQ(reinterpret_cast<CopyProc>(GetProcAddress(h, "CopyDIB")), copy);
    EXPECT_EQ(reinterpret_cast<TintProc>(GetProcAddress(h, "TintDIB")), tint);
    // The test is linked with the library too; an equal address shows that loading it gave the
    // same instance and not a second one.
    EXPECT_EQ(copy, &CopyDIB);

    Bytes dib = Dib(2, 1, 24, kBiRgb, 0, {}, {50, 100, 200, 0, 0, 0, 0xAB, 0xCD});
    HGLOBAL c = copy(dib.data(), DWORD(dib.size()));
    EXPECT_EQ(Contents(c), dib);
    // Both results are made from the block that copy returned, which shows that the functions
    // accept each other's output and leave it unchanged.
    HGLOBAL light = lighten(c, 20);
    HGLOBAL tinted = tint(c, RGB(255, 128, 0));
    EXPECT_EQ(Contents(c), dib);
    Bytes lightBytes = Contents(light), tintedBytes = Contents(tinted);
    EXPECT_EQ(Bytes(lightBytes.begin() + 40, lightBytes.end()), (Bytes{91, 131, 211, 51, 51, 51, 0xAB, 0xCD}));
    EXPECT_EQ(Bytes(tintedBytes.begin() + 40, tintedBytes.end()), (Bytes{0, 62, 124, 0, 0, 0, 0xAB, 0xCD}));
    EXPECT_EQ(copy(nullptr, 48), nullptr);
    EXPECT_EQ(tint(nullptr, 0), nullptr);
    EXPECT_EQ(lighten(nullptr, 20), nullptr);
    // Freed while the library is still loaded.
    for (HGLOBAL b : {c, light, tinted})
        GlobalFree(b);
    EXPECT_TRUE(FreeLibrary(h));
}

} // namespace
