/*
 * Checks the DIB loader and its layout helpers against an independent reader, against the raw file
 * bytes and against damaged files. A Python script prints Pillow's figures for the sample files,
 * and small readers here turn a loaded block into the same hex text for comparison. Those readers
 * go through PaletteSize and FindDIBBits on purpose, so a wrong offset shows up as wrong colours.
 * The damaged files are made by cutting or patching good ones in the scratch folder.
 */
#include "velbase/DibHelpers.h"
#include "velbase/DibLayout.h"

#include "base/DosPath.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD kBiRgb = 0;
constexpr DWORD kBiBitFields = 3;

const char* const kFiles[] = {"pal4_used6.bmp", "rgb565_topdown.bmp", "rgb24_gap.bmp",
                              "core1.bmp",      "v5_32.bmp",          "rle8.bmp"};

// The environment variable must be set, as a string cannot be built from a null pointer.
std::string DataDir() {
    return std::getenv("VL_TEST_DATA");
}

std::string DosData(const std::string& name) {
    return VLNativeToDos(DataDir() + "/" + name).str();
}

// What Pillow reads from a BMP file.
struct Pillow {
    std::string name;
    DWORD width = 0, rows = 0;
    LONG ppmX = 0, ppmY = 0;
    // In bytes, as PaletteSize counts it, and not in entries.
    DWORD table = 0;
    // Both are hex text, with "-" standing for nothing.
    std::string palette, pixels;
};

std::vector<Pillow> PillowFigures() {
    std::string cmd =
        PythonPath() + " " + std::getenv("VL_SOURCE_DIR") + "/platform/suite/velbase/tests/pillow_dib.py";
    for (const char* f : kFiles)
        cmd += " " + DataDir() + "/" + f;
    int rc = -1;
    std::istringstream out(RunCommand(cmd, &rc));
    EXPECT_EQ(rc, 0);
    std::vector<Pillow> figures;
    Pillow p;
    // Reading stops at the first record that does not parse; the count check below then fails, so
    // no file is dropped in silence.
    while (out >> p.name >> p.width >> p.rows >> p.ppmX >> p.ppmY >> p.table >> p.palette >> p.pixels)
        figures.push_back(p);
    EXPECT_EQ(figures.size(), std::size(kFiles));
    return figures;
}

// Put together byte by byte, so the pointer needs no alignment.
DWORD Dword(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

std::string Hex(const BYTE* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    // An empty field would vanish between blanks and shift the ones after it, hence the dash,
    // which the records use as well.
    return s.empty() ? "-" : s;
}

// The colour table as RGB, read where PaletteSize and the header size put it.
std::string PaletteRgb(const BYTE* dib) {
    DWORD header = Dword(dib);
    bool core = header == 12;
    DWORD entry = core ? 3 : 4;
    // With a 40-byte header, bit fields put three 4-byte masks between header and table.
    // PaletteSize counts them in, so they come off before the entries are counted.
    DWORD masks = !core && header == 40 && Dword(dib + 16) == kBiBitFields ? 12 : 0;
    DWORD entries = (PaletteSize(dib) - masks) / entry;
    std::vector<BYTE> rgb;
    for (DWORD i = 0; i < entries; ++i) {
        const BYTE* e = dib + header + masks + i * entry;
        // Turns the stored blue, green, red around into RGB.
        rgb.insert(rgb.end(), {e[2], e[1], e[0]});
    }
    return Hex(rgb.data(), rgb.size());
}

// Scales a masked field to 0..255 with rounding: 16 in a 5-bit field gives (16 * 255 + 15) / 31 =
// 132, and 31 gives 255.
int Widen(DWORD v, DWORD mask) {
    // The shift loop below would find no set bit to stop at.
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1))
        ++shift;
    DWORD max = mask >> shift;
    return int((((v & mask) >> shift) * 255 + max / 2) / max);
}

// The pixels top row first as RGB, found through FindDIBBits: a test's own reader of uncompressed DIBs.
std::string PixelsRgb(const BYTE* dib) {
    DWORD header = Dword(dib);
    bool core = header == 12;
    int bits = core ? dib[10] : dib[14];
    DWORD compression = core ? 0 : Dword(dib + 16);
    // A negative height marks rows stored from the top down; core headers have no such form.
    bool topDown = !core && LONG(Dword(dib + 8)) < 0;
    // The 5-5-5 layout that 16-bit pixels have when no masks are given.
    DWORD masks[3] = {0x7C00, 0x03E0, 0x1F};
    if (bits == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    // The masks lie at offset 40 in either case: right after a 40-byte header, or as fields inside
    // a longer one.
    if (compression == kBiBitFields)
        for (int i = 0; i < 3; ++i)
            masks[i] = Dword(dib + 40 + 4 * i);
    DWORD width = DIBWidth(dib), rows = DIBHeight(dib);
    DWORD stride = (width * bits + 31) / 32 * 4;
    const BYTE* table = dib + header + (!core && header == 40 && compression == kBiBitFields ? 12 : 0);
    const BYTE* pixels = reinterpret_cast<const BYTE*>(FindDIBBits(static_cast<const void*>(dib)));
    std::vector<BYTE> rgb;
    for (DWORD y = 0; y < rows; ++y) {
        // In a bottom-up DIB the top row is stored last: with 4 rows, y = 0 reads stored row 3.
        const BYTE* row = pixels + (topDown ? y : rows - 1 - y) * stride;
        for (DWORD x = 0; x < width; ++x) {
            if (bits <= 8) {
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 is in byte 0 with
                // a shift of 8 - 4 - 4 = 0, the low half; x = 0 is shifted by 4.
                int index = (row[x * bits / 8] >> (8 - bits - int(x * bits % 8))) & ((1 << bits) - 1);
                const BYTE* e = table + index * (core ? 3 : 4);
                rgb.insert(rgb.end(), {e[2], e[1], e[0]});
            } else if (bits == 24 || (bits == 32 && compression == kBiRgb)) {
                // Blue is stored first; at 32 bits the fourth byte is skipped.
                const BYTE* p = row + x * (bits / 8);
                rgb.insert(rgb.end(), {p[2], p[1], p[0]});
            } else {
                DWORD v = bits == 16 ? DWORD(row[2 * x] | row[2 * x + 1] << 8) : Dword(row + 4 * x);
                rgb.insert(rgb.end(),
                           {BYTE(Widen(v, masks[0])), BYTE(Widen(v, masks[1])), BYTE(Widen(v, masks[2]))});
            }
        }
    }
    return Hex(rgb.data(), rgb.size());
}

// Locks a block for the life of the object.
class Locked {
public:
    // A null handle is never locked and gives a null pointer, which the tests check through get.
    explicit Locked(HGLOBAL h) : m_h(h), m_p(h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr) {}
    ~Locked() {
        if (m_p) GlobalUnlock(m_h);
    }
    // A copy would unlock the same block a second time.
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    BYTE* get() const { return m_p; }

private:
    HGLOBAL m_h;
    BYTE* m_p;
};

class DibFiles : public PlatformTestEnv {
protected:
    static std::string FileBytes(const std::string& name) { return ReadNativeFile(DataDir() + "/" + name); }
    // A changed copy of a data file in the scratch folder, by DOS path.
    std::string Variant(const std::string& bytes, const char* name) {
        // A later call with the same name replaces the earlier copy, so each variant has to be
        // loaded before the next one is written.
        WriteNativeFile(Scratch(name), bytes);
        return VLNativeToDos(Scratch(name)).str();
    }
};

TEST_F(DibFiles, FiguresMatchPillow) {
    for (const Pillow& p : PillowFigures()) {
        SCOPED_TRACE(p.name);
        HGLOBAL h = LoadDIB(DosData(p.name).c_str());
        ASSERT_NE(h, nullptr);
        {
            Locked dib(h);
            ASSERT_NE(dib.get(), nullptr);
            EXPECT_EQ(DIBWidth(dib.get()), p.width);
            EXPECT_EQ(DIBHeight(dib.get()), p.rows);
            EXPECT_EQ(DIBPelsPerMeterX(dib.get()), p.ppmX);
            EXPECT_EQ(DIBPelsPerMeterY(dib.get()), p.ppmY);
            EXPECT_EQ(PaletteSize(dib.get()), p.table);
            EXPECT_EQ(PaletteRgb(dib.get()), p.palette);
            // PixelsRgb reads only uncompressed bits, so a record that has "-" for its pixels is
            // compared by its figures and palette alone.
            if (p.pixels != "-") {
                EXPECT_EQ(PixelsRgb(dib.get()), p.pixels);
            }
        }
        // The inner scope has ended the lock by now, so the block is destroyed unlocked.
        EXPECT_TRUE(DestroyDIB(h));
    }
}

TEST_F(DibFiles, TheBlockIsTheFileWithoutItsHeaderAndGap) {
    for (const char* name : kFiles) {
        SCOPED_TRACE(name);
        std::string file = FileBytes(name);
        HGLOBAL h = LoadDIB(DosData(name).c_str());
        ASSERT_NE(h, nullptr);
        Locked dib(h);
        DWORD header = Dword(dib.get());
        // The 14-byte file header holds the offset of the bits at byte 10.
        DWORD offBits = Dword(reinterpret_cast<const BYTE*>(file.data()) + 10);
        // The block should be header, masks and table straight after the file header, followed by
        // everything from the bits offset on. A gap between the two is left out.
        std::string expected = file.substr(14, header + PaletteSize(dib.get())) + file.substr(offBits);
        ASSERT_EQ(GlobalSize(h), expected.size());
        EXPECT_EQ(std::memcmp(dib.get(), expected.data(), expected.size()), 0);
        // With the gap gone, the bits begin right where the table ends.
        EXPECT_EQ(FindDIBBits(dib.get()),
                  reinterpret_cast<LPSTR>(dib.get()) + header + PaletteSize(dib.get()));
        // This file has 10 spare bytes before its bits, so it is the sample that proves the gap is
        // dropped and not copied.
        if (std::string(name) == "rgb24_gap.bmp") {
            EXPECT_EQ(expected.size(), file.size() - 14 - 10);
        }
    }
}

TEST_F(DibFiles, BlocksThatAreNoDibAnswerZero) {
    EXPECT_EQ(DIBWidth(nullptr), 0u);
    EXPECT_EQ(PaletteSize(nullptr), 0u);
    EXPECT_EQ(FindDIBBits(static_cast<void*>(nullptr)), nullptr);
    // A global block too short for the header its first field names.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 16);
    {
        Locked dib(h);
        // The fields describe a 5 by 5 picture at 8 bits with a 40-byte header, but the block has
        // only 16 bytes. The helpers must look at the size of the block and not just at the
        // header.
        const BYTE head[16] = {40, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 1, 0, 8, 0};
        std::memcpy(dib.get(), head, 16);
        EXPECT_EQ(DIBWidth(dib.get()), 0u);
        EXPECT_EQ(DIBHeight(dib.get()), 0u);
        EXPECT_EQ(PaletteSize(dib.get()), 0u);
        EXPECT_EQ(FindDIBBits(dib.get()), nullptr);
    }
    GlobalFree(h);
    EXPECT_FALSE(DestroyDIB(nullptr));
}

void Put32(std::string& s, size_t at, DWORD v) {
    for (int i = 0; i < 4; ++i)
        s[at + i] = char(BYTE(v >> (8 * i)));
}

void Put16(std::string& s, size_t at, WORD v) {
    s[at] = char(BYTE(v));
    s[at + 1] = char(BYTE(v >> 8));
}

TEST_F(DibFiles, BrokenFilesGiveNull) {
    // Taken before the first failing load, so that a block leaked by one of them shows in the
    // count at the end.
    DWORD blocks = VLGlobalBlockCount();
    EXPECT_EQ(LoadDIB(nullptr), nullptr);
    EXPECT_EQ(LoadDIB("C:\\none.bmp"), nullptr);
    EXPECT_EQ(LoadDIB("C:\\"), nullptr);
    // Every cut of every file.
    for (const char* name : kFiles) {
        std::string file = FileBytes(name);
        // The loop stops one short of the full size, so the longest cut lacks just the last byte.
        for (size_t n = 0; n < file.size(); ++n)
            EXPECT_EQ(LoadDIB(Variant(file.substr(0, n), "cut.bmp").c_str()), nullptr)
                << name << " cut to " << n;
    }
    // One field is patched in an otherwise good file, so a load that succeeds points to the check
    // that is absent. Offsets count from the start of the file, which puts the DIB header at 14,
    // the width at 18 and the height at 22. The width 0x40000000 tests the arithmetic: times 24
    // bits it is 6 * 2^32, which would wrap to 0 in 32 bits.
    struct Change {
        const char* file;
        size_t offset;
        int width; // 2 or 4 bytes
        DWORD value;
        const char* what;
    } changes[] = {
        {"rgb24_gap.bmp", 0, 2, 'M' | 'B' << 8, "signature"},
        {"rgb24_gap.bmp", 10, 4, 0xFFFFFF00, "bits past the end"},
        {"rgb24_gap.bmp", 10, 4, 112, "bits at the end"},
        {"rgb24_gap.bmp", 10, 4, 40, "bits inside the header"},
        {"rgb24_gap.bmp", 10, 4, 0, "no bits offset"},
        {"rgb24_gap.bmp", 14, 4, 64, "header size 64"},
        {"rgb24_gap.bmp", 14, 4, 0, "header size 0"},
        {"rgb24_gap.bmp", 14, 4, 0xFFFFFFFF, "header size huge"},
        {"rgb24_gap.bmp", 18, 4, 0, "width 0"},
        {"rgb24_gap.bmp", 18, 4, 0xFFFFFFFF, "width -1"},
        {"rgb24_gap.bmp", 18, 4, 0x7FFFFFFF, "width huge"},
        {"rgb24_gap.bmp", 18, 4, 0x40000000, "width times depth past 32 bits"},
        {"rgb24_gap.bmp", 22, 4, 0, "height 0"},
        {"rgb24_gap.bmp", 22, 4, 32768, "height 32768"},
        {"rgb24_gap.bmp", 22, 4, DWORD(-32768), "height -32768"},
        {"rgb24_gap.bmp", 22, 4, 0x80000000, "height most negative"},
        {"rgb24_gap.bmp", 22, 4, 1000, "height beyond the bits"},
        {"rgb24_gap.bmp", 26, 2, 2, "two planes"},
        {"rgb24_gap.bmp", 28, 2, 2, "depth 2"},
        {"rgb24_gap.bmp", 28, 2, 0, "depth 0"},
        {"rgb24_gap.bmp", 30, 4, 4, "JPEG"},
        {"rgb24_gap.bmp", 30, 4, 1, "RLE8 at 24 bits"},
        {"rgb24_gap.bmp", 30, 4, 7, "unknown compression"},
        {"rgb24_gap.bmp", 46, 4, 0xFFFFFFFF, "colours past the file"},
        {"pal4_used6.bmp", 46, 4, 17, "more colours than 4 bits hold"},
        {"pal4_used6.bmp", 46, 4, 30, "colour table over the bits"},
        {"rgb565_topdown.bmp", 54, 4, 0x07E0, "overlapping masks"},
        {"rgb565_topdown.bmp", 54, 4, 0xF0F0, "broken mask"},
        {"rgb565_topdown.bmp", 54, 4, 0x10000, "mask past 16 bits"},
        {"rgb565_topdown.bmp", 28, 2, 24, "bit fields at 24 bits"},
        {"rle8.bmp", 22, 4, DWORD(-2), "top-down RLE"},
        {"rle8.bmp", 34, 4, 0x7FFFFFFF, "RLE data past the end"},
        {"rle8.bmp", 28, 2, 4, "RLE8 at 4 bits"},
        {"core1.bmp", 24, 2, 16, "core header at 16 bits"},
        {"core1.bmp", 18, 2, 0, "core width 0"},
        {"core1.bmp", 20, 2, 500, "core rows beyond the bits"},
        {"v5_32.bmp", 14, 4, 125, "header size 125"},
        {"v5_32.bmp", 22, 4, 3, "V5 rows beyond the bits"},
    };
    for (const Change& c : changes) {
        std::string file = FileBytes(c.file);
        // Only the field's own bytes may change; writing four bytes into a 2-byte field would
        // damage its neighbour as well and blur which check refused the file.
        if (c.width == 2)
            Put16(file, c.offset, WORD(c.value));
        else
            Put32(file, c.offset, c.value);
        EXPECT_EQ(LoadDIB(Variant(file, "changed.bmp").c_str()), nullptr) << c.what;
    }
    EXPECT_EQ(VLGlobalBlockCount(), blocks);

    // What is sound still loads: top-down plain rows, a table shorter than the depth allows.
    std::string topDown = FileBytes("rgb24_gap.bmp");
    // A height of -3 means three rows stored from the top down, and DIBHeight has to answer 3,
    // without the sign.
    Put32(topDown, 22, DWORD(-3));
    HGLOBAL h = LoadDIB(Variant(topDown, "topdown.bmp").c_str());
    ASSERT_NE(h, nullptr);
    {
        Locked dib(h);
        EXPECT_EQ(DIBHeight(dib.get()), 3u);
    }
    DestroyDIB(h);
}

} // namespace
