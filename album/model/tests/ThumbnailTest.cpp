// Thumbnails: the packed bitmap, its compressed stream form against outside codecs and Pillow, and the
// conversions into the colour cube.

#include "AlbumTestEnv.h"
#include "MemStream.h"

#include "model/SDib.h"

#include "base/FileMapping.h"
#include "base/LittleEndian.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "ole/Automation.h"
#include "ui/WinUser.h"

#include <cstring>

namespace {

// The header, colour table and pixels are taken as one unbroken run that starts at GetHeader(), so
// two bitmaps compare byte for byte. The string is a copy and outlives the bitmap.
std::string Packed(const SDib& dib) {
    return std::string(reinterpret_cast<const char*>(dib.GetHeader()), dib.GetTotalSize());
}

// A 24-bit picture whose every pixel tells where it is.
void Paint24(SDib& dib, LONG w, LONG h) {
    // ASSERT_TRUE can only be used in a function that returns void, so the picture comes back
    // through dib.
    ASSERT_TRUE(dib.Create(24, w, h));
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            // Rows lie a stride apart, not 3 * w bytes: 37 pixels take 111 bytes and are padded to
            // 112.
            BYTE* p = dib.GetBits() + y * dib.GetStride(24) + 3 * x;
            // The bytes go blue, green, red. The products wrap at 256, so column 29 gives 261 and
            // is stored as 5.
            p[0] = BYTE(x * 9), p[1] = BYTE(y * 17), p[2] = BYTE((x * y) ^ 0x5A);
        }
}

// The bytes are copied out before Release gives up the test's reference, after which the stream
// may be gone.
std::string Written(SDib& dib) {
    auto* s = new MemStream;
    dib.Write(s);
    std::string b = s->Bytes();
    s->Release();
    return b;
}

// The status the read fails with, 0 when it succeeds.
SCODE ReadFails(SDib& dib, const std::string& bytes) {
    // Only COleException is turned into a status. Any other exception leaves the helper and fails
    // the test.
    auto* s = new MemStream(bytes);
    SCODE sc = 0;
    try {
        dib.Read(s);
    } catch (COleException& e) {
        sc = e.m_sc;
    }
    // Reached after a good read and after a caught one, so the reference is given up in both
    // cases.
    s->Release();
    return sc;
}

// The packed bitmap as a BMP file.
std::string AsBmp(const std::string& packed, DWORD colours) {
    // Puts the 14-byte BMP file header in front: "BM", the file size at offset 2, zeros in the
    // reserved fields and the offset of the pixels at 10. Without a colour table the pixels start
    // at 54.
    std::string f(14, '\0');
    f[0] = 'B', f[1] = 'M';
    PutLE32(reinterpret_cast<BYTE*>(&f[2]), DWORD(14 + packed.size()));
    PutLE32(reinterpret_cast<BYTE*>(&f[10]), 14 + 40 + 4 * colours);
    return f + packed;
}

class Thumbnails : public AlbumTestEnv {
protected:
    // Gives the start of a command line, or an empty string when node or the script is missing.
    // Callers take the empty string as a reason to skip, not as a failure.
    std::string NodePkware(const char* tool) {
        const std::string js = std::string(std::getenv("VL_SOURCE_DIR")) +
                               "/tools/node/node_modules/node-pkware/dist/bin/" + tool + ".js";
        if (RunCommand("command -v node").empty() || RunCommand("test -f '" + js + "' && echo y").empty())
            return "";
        return "node '" + js + "'";
    }
    // Pillow's pixels of a BMP file, as hex RGB rows from the top.
    std::string PillowPixels(const std::string& bmp) {
        const std::string file = Scratch("p.bmp"), script = Scratch("pixels.py");
        WriteNativeFile(file, bmp);
        WriteNativeFile(script, "import sys\nfrom PIL import Image\n"
                                "print(Image.open(sys.argv[1]).convert('RGB').tobytes().hex())\n");
        int rc = -1;
        // Error output is folded into the result, so a failing script shows its message in the
        // expectation below. A good run ends with the newline that print adds, which OurPixels
        // imitates.
        std::string out = RunCommand(PythonPath() + " " + script + " " + file + " 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }
    // Our own reading of a bitmap's pixels in the same form.
    static std::string OurPixels(const SDib& dib) {
        // Depths other than 24 and 8 are read as 4 bits, so callers must pass one of these three.
        const BITMAPINFOHEADER& h = *dib.GetHeader();
        const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&h) + 40);
        std::string out;
        static const char* d = "0123456789abcdef";
        // With a positive height the bottom row is stored first. Counting y down gives the rows
        // from the top, as Pillow does.
        for (LONG y = h.biHeight - 1; y >= 0; --y)
            for (LONG x = 0; x < h.biWidth; ++x) {
                const BYTE* row = dib.GetBits() + y * dib.GetStride(h.biBitCount);
                BYTE rgb[3];
                if (h.biBitCount == 24) {
                    rgb[0] = row[3 * x + 2], rgb[1] = row[3 * x + 1], rgb[2] = row[3 * x];
                } else {
                    // At 4 bits two pixels share a byte: x = 0 is the high nibble of byte 0, x = 1
                    // its low nibble.
                    const BYTE i =
                        h.biBitCount == 8 ? row[x] : BYTE(x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4);
                    rgb[0] = table[i].rgbRed, rgb[1] = table[i].rgbGreen, rgb[2] = table[i].rgbBlue;
                }
                for (BYTE c : rgb)
                    out += d[c >> 4], out += d[c & 15];
            }
        return out + "\n";
    }
};

} // namespace

// Checks the written layout, then has independent decoders unpack the body, so an error that Write
// and Read share cannot hide.
TEST_F(Thumbnails, WrittenStreamExplodesWithOutsideCodecs) {
    SDib dib;
    Paint24(dib, 37, 21);
    const std::string packed = Packed(dib);
    // 37 pixels of 3 bytes make 111, padded to 112 a row, with no colour table after the 40-byte
    // header.
    ASSERT_EQ(packed.size(), 40u + 112 * 21);
    const std::string stream = Written(dib);
    ASSERT_GT(stream.size(), 5u);
    // The compressed form opens with a zero byte and the unpacked size in four little-endian
    // bytes; the body starts at offset 5. A plain packed bitmap opens with 40, the low byte of its
    // header size.
    EXPECT_EQ(stream[0], '\0');
    EXPECT_EQ(GetLE32(reinterpret_cast<const BYTE*>(stream.data() + 1)), packed.size());
    // Binary mode, a 2048-byte dictionary.
    EXPECT_EQ(stream.substr(5, 2), std::string("\0\5", 2));
    const std::string body = Scratch("body.pk"), out = Scratch("out.bin");
    // The outside tools know nothing of the five bytes in front, so they get the body alone.
    WriteNativeFile(body, stream.substr(5));

    const std::string node = NodePkware("explode");
    if (!node.empty()) {
        int rc = -1;
        const std::string log = RunCommand(node + " '" + body + "' --output='" + out + "' 2>&1", &rc);
        ASSERT_EQ(rc, 0) << log;
        EXPECT_TRUE(ReadNativeFile(out) == packed);
    }
    const std::string storm = std::string(std::getenv("VL_BIN_DIR")) + "/vl_storm_explode";
    // This decoder is optional: without the executable its check is passed over silently.
    if (!RunCommand("test -x '" + storm + "' && echo y").empty()) {
        int rc = -1;
        RunCommand("'" + storm + "' '" + body + "' '" + out + "' " + std::to_string(packed.size()), &rc);
        ASSERT_EQ(rc, 0);
        EXPECT_TRUE(ReadNativeFile(out) == packed);
    }
    // The skip comes last so that the other decoder's check still runs when node is missing.
    if (node.empty()) GTEST_SKIP() << "node-pkware is not installed (tools/node)";
}

// The opposite direction: streams that another encoder packed must read back to the same bytes,
// and so must a bitmap stored unpacked.
TEST_F(Thumbnails, ReadsNodePkwareStreamsAndPlainOnes) {
    SDib dib;
    Paint24(dib, 23, 19);
    const std::string packed = Packed(dib);
    const std::string pillow = PillowPixels(AsBmp(packed, 0));
    // Our own pixel reading is checked against Pillow first; the later comparisons use Pillow's
    // result as the reference.
    EXPECT_EQ(pillow, OurPixels(dib));

    // The plain form: the packed bitmap from the first byte on.
    SDib plain;
    ASSERT_EQ(ReadFails(plain, packed), 0);
    EXPECT_TRUE(Packed(plain) == packed);
    EXPECT_EQ(PillowPixels(AsBmp(Packed(plain), 0)), pillow);

    const std::string node = NodePkware("implode");
    if (node.empty()) GTEST_SKIP() << "node-pkware is not installed (tools/node)";
    const std::string in = Scratch("in.bin"), out = Scratch("out.pk");
    WriteNativeFile(in, packed);
    int rc = -1;
    const std::string log =
        RunCommand(node + " '" + in + "' --binary --medium --output='" + out + "' 2>&1", &rc);
    ASSERT_EQ(rc, 0) << log;
    // The tool writes only the body, so the zero marker and the unpacked size are put in front by
    // hand to make the form that Read takes.
    std::string head(5, '\0');
    PutLE32(reinterpret_cast<BYTE*>(&head[1]), DWORD(packed.size()));
    SDib theirs;
    ASSERT_EQ(ReadFails(theirs, head + ReadNativeFile(out)), 0);
    EXPECT_TRUE(Packed(theirs) == packed);
    EXPECT_EQ(PillowPixels(AsBmp(Packed(theirs), 0)), pillow);
}

// Each damaged stream must end in a status and an empty bitmap; the few odd but usable ones must
// load.
TEST_F(Thumbnails, DamagedStreamsAreReadFaults) {
    SDib dib;
    Paint24(dib, 16, 16);
    const std::string good = Written(dib);
    // Replaces only the size in bytes 1 to 4; the marker and the body stay good.
    auto withSize = [&](DWORD size) {
        std::string b = good;
        PutLE32(reinterpret_cast<BYTE*>(&b[1]), size);
        return b;
    };
    std::string corrupt = good;
    // Starts at 7 to leave the marker, the size and the first two bytes of the body intact, so the
    // damage is met while unpacking.
    for (size_t i = 7; i < corrupt.size(); i += 3)
        corrupt[i] = char(corrupt[i] ^ 0xA5);
    std::string plain8;
    {
        SDib eight;
        ASSERT_TRUE(eight.Create(8, 10, 4));
        plain8 = Packed(eight);
    }
    std::string noCount = plain8; // 8 bits, colours used 0 and image size 0: the table is still there
    // Offset 32 is biClrUsed and offset 20 is biSizeImage. Zero is allowed in both for an
    // uncompressed bitmap, and a reader has to work out the real values.
    PutLE32(reinterpret_cast<BYTE*>(&noCount[32]), 0);
    PutLE32(reinterpret_cast<BYTE*>(&noCount[20]), 0);
    // 0x8003001E is STG_E_READFAULT and 0 is success. The 16 x 16 picture packs to 40 + 48 * 16 =
    // 808 bytes: a stated size of 908 still loads because the whole bitmap is there, while 807
    // cuts its last byte off and fails. The plain cases draw the same line, one byte short of the
    // rows or of the 40-byte header.
    const struct {
        const char* what;
        std::string bytes;
        SCODE sc;
    } cases[] = {
        {"empty stream", "", SCODE(0x8003001E)},
        {"only the marker", std::string(1, '\0'), SCODE(0x8003001E)},
        {"short size", good.substr(0, 3), SCODE(0x8003001E)},
        {"2 GB size", withSize(0x80000000u), SCODE(0x8003001E)},
        {"64 MiB and one", withSize((64u << 20) + 1), SCODE(0x8003001E)},
        {"size below a header", withSize(12), SCODE(0x8003001E)},
        {"corrupt body", corrupt, SCODE(0x8003001E)},
        {"body cut short", good.substr(0, good.size() / 2), SCODE(0x8003001E)},
        {"size larger than the data", withSize(DWORD(Packed(dib).size() + 100)), 0},
        {"size smaller than the bitmap", withSize(DWORD(Packed(dib).size() - 1)), SCODE(0x8003001E)},
        {"plain, whole", plain8, 0},
        {"plain, counts 0", noCount, 0},
        {"plain, rows cut", plain8.substr(0, plain8.size() - 1), SCODE(0x8003001E)},
        {"plain, header cut", plain8.substr(0, 39), SCODE(0x8003001E)},
    };
    for (const auto& c : cases) {
        SDib got;
        EXPECT_EQ(ReadFails(got, c.bytes), c.sc) << c.what;
        // A failed read must not leave a half-loaded bitmap behind.
        EXPECT_EQ(got.IsEmpty(), c.sc != 0) << c.what;
    }
    SDib counted;
    ASSERT_EQ(ReadFails(counted, noCount), 0);
    // With the count 0, 8 bits mean 256 colours. With the image size 0 the rows give it: 10 pixels
    // pad to 12 bytes, times 4 rows.
    EXPECT_EQ(counted.GetColorCount(), 256u);
    EXPECT_EQ(counted.GetTotalSize(), 40u + 1024 + 12 * 4);

    // A stream that fails to read, or to take what is written.
    auto* failing = new MemStream(good);
    failing->FailReads(true);
    SDib none;
    EXPECT_THROW(none.Read(failing), COleException);
    failing->Release();
    // The marker and size fill the first five bytes, so 3 falls inside them and 20 beyond.
    // Wherever the write stops, it must give STG_E_WRITEFAULT; if nothing is thrown, sc stays 0
    // and the check fails.
    for (long long limit : {0LL, 3LL, 5LL, 20LL}) {
        auto* s = new MemStream;
        s->FailWritesAfter(limit);
        SCODE sc = 0;
        try {
            dib.Write(s);
        } catch (COleException& e) {
            sc = e.m_sc;
        }
        s->Release();
        EXPECT_EQ(sc, SCODE(0x8003001D)) << limit;
    }
}

// Each channel goes to the nearest of six levels 51 apart, and the index is 36 * blue + 6 * green
// + red.
TEST_F(Thumbnails, ConvertTo8BitUsesTheColourCube) {
    SDib source;
    ASSERT_TRUE(source.Create(8, 5, 1));
    auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(source.GetHeader()) + 40);
    const RGBQUAD colours[] = {
        {255, 255, 255, 0}, {0, 0, 0, 0}, {128, 128, 128, 0}, {25, 26, 230, 0}, {77, 127, 178, 0}};
    // The colours sit at entries 10 to 14, where Create put others, so the result is right only if
    // the conversion looks pixels up in the source's own table.
    for (int i = 0; i < 5; ++i) {
        table[10 + i] = colours[i];
        source.GetBits()[i] = BYTE(10 + i);
    }
    SDib cube;
    ASSERT_TRUE(cube.ConvertTo8Bit(source));
    // RGBQUAD lists blue first. Grey 128 is 2.51 steps and rounds to 3, giving 3 * 43 = 129. In
    // the fourth colour 25 rounds down to 0, 26 up to 1 and 230 up to 5; in the last, 77 rounds up
    // to 2, while 127 and 178 round down to 2 and 3.
    const BYTE want[] = {215, 0, 129, 0 * 36 + 1 * 6 + 5, 2 * 36 + 2 * 6 + 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cube.GetBits()[i], want[i]) << i;
    const auto* out = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(cube.GetHeader()) + 40);
    // Entry 51 has blue level 1, green 2 and red 3, hence 51, 102 and 153.
    EXPECT_EQ(out[36 * 1 + 6 * 2 + 3].rgbBlue, 51);
    EXPECT_EQ(out[36 * 1 + 6 * 2 + 3].rgbGreen, 102);
    EXPECT_EQ(out[36 * 1 + 6 * 2 + 3].rgbRed, 153);
    EXPECT_EQ(out[216].rgbRed,
              128); // entries after the cube keep the VGA table: 216 = 13 * 16 + 8, dark grey
    EXPECT_EQ(out[216].rgbGreen, 128);
    // 217 is 13 * 16 + 9, the bright red of the repeated 16 colours.
    EXPECT_EQ(out[216 + 1].rgbRed, 255);

    // 4 bits: the left pixel in the high nibble.
    SDib four;
    ASSERT_TRUE(four.Create(4, 3, 1));
    four.GetBits()[0] = 0xF1; // white, dark red
    four.GetBits()[1] = 0x90; // red
    // The same target is used again: a conversion replaces what the bitmap held.
    ASSERT_TRUE(cube.ConvertTo8Bit(four));
    EXPECT_EQ(cube.GetBits()[0], 215);
    // Dark red has red 128, which rounds to level 3; full red below is level 5.
    EXPECT_EQ(cube.GetBits()[1], 3);
    EXPECT_EQ(cube.GetBits()[2], 5);

    // 24 bits.
    SDib rgb;
    ASSERT_TRUE(rgb.Create(24, 2, 1));
    const BYTE px[] = {0, 0, 255, 255, 128, 0}; // red; blue 255 and green 128
    // Only the two pixels are copied; the last two bytes of the 8-byte row are padding.
    std::memcpy(rgb.GetBits(), px, 6);
    ASSERT_TRUE(cube.ConvertTo8Bit(rgb));
    EXPECT_EQ(cube.GetBits()[0], 5);
    // Blue 255 is level 5 and green 128 level 3, so the index is 198.
    EXPECT_EQ(cube.GetBits()[1], 5 * 36 + 3 * 6);

    // Depths other than 4, 8 and 24 are refused, and the refusal also empties the target, which
    // still held the previous result.
    for (WORD bits : {16, 32, 1}) {
        SDib other;
        ASSERT_TRUE(other.Create(bits, 4, 4));
        EXPECT_FALSE(cube.ConvertTo8Bit(other)) << bits;
        EXPECT_TRUE(cube.IsEmpty()) << bits;
    }
}

TEST_F(Thumbnails, CreateFillsTheVgaTable) {
    SDib dib;
    ASSERT_TRUE(dib.Create(8, 3, 2));
    const BITMAPINFOHEADER& h = *dib.GetHeader();
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biClrUsed, 256u);
    // Three pixels pad to 4 bytes, times 2 rows.
    EXPECT_EQ(h.biSizeImage, 8u);
    EXPECT_EQ(dib.GetTotalSize(), 40u + 1024 + 8);
    const auto* t = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(&h) + 40);
    const char* want[16] = {"000000", "800000", "008000", "808000", "000080", "800080", "008080", "c0c0c0",
                            "808080", "ff0000", "00ff00", "ffff00", "0000ff", "ff00ff", "00ffff", "ffffff"};
    for (int i = 0; i < 256; ++i) {
        char rgb[8];
        std::snprintf(rgb, sizeof rgb, "%02x%02x%02x", t[i].rgbRed, t[i].rgbGreen, t[i].rgbBlue);
        // The 16 VGA colours repeat through all 256 entries, so entry 17 is dark red like entry 1.
        EXPECT_STREQ(rgb, want[i % 16]) << i;
    }
    SDib four, deep;
    ASSERT_TRUE(four.Create(4, 3, 2));
    EXPECT_EQ(four.GetHeader()->biClrUsed, 16u);
    ASSERT_TRUE(deep.Create(24, 3, 2));
    EXPECT_EQ(deep.GetColorCount(), 0u);
    // 24 bits have no table, and 9 bytes of pixels pad to 12 a row.
    EXPECT_EQ(deep.GetTotalSize(), 40u + 12 * 2);
    SDib copy;
    ASSERT_TRUE(copy.CopyFrom(four));
    EXPECT_TRUE(Packed(copy) == Packed(four));
}

TEST_F(Thumbnails, FromADrawnBitmapAndOntoAWindow) {
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CBitmap bm;
    // 32 bits hold the drawn colours exactly, so the pixels can be compared without tolerance.
    bm.CreateBitmap(30, 20, 1, 32, nullptr);
    CBitmap* old = mem.SelectObject(&bm);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            mem.SetPixel(x, y, RGB(x * 8, y * 12, (x + y) % 2 ? 255 : 0));
    // GDI wants a bitmap out of every DC before its bits are read as a DIB, so the old one goes
    // back first.
    mem.SelectObject(old);
    SDib dib;
    ASSERT_TRUE(dib.CreateFromBitmap(&bm, BI_RGB, 24, nullptr, DIB_RGB_COLORS));
    EXPECT_EQ(dib.GetHeader()->biWidth, 30);
    EXPECT_EQ(dib.GetHeader()->biHeight, 20);
    // Built from the top row down as it was drawn, so a picture turned upside down would not
    // match.
    std::string want;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            char rgb[8];
            std::snprintf(rgb, sizeof rgb, "%02x%02x%02x", x * 8, y * 12, (x + y) % 2 ? 255 : 0);
            want += rgb;
        }
    EXPECT_EQ(PillowPixels(AsBmp(Packed(dib), 0)), want + "\n");

    SDib empty;
    CDC probe;
    probe.CreateCompatibleDC(nullptr);
    // An empty bitmap has nothing to draw and must answer FALSE.
    EXPECT_FALSE(empty.Draw(&probe, 0, 0, 10, 10, 0, 0, 10, 10, SRCCOPY));

    // A thumbnail drawn into a 128 x 128 window, stretched from its 30 x 20 pixels.
    HWND wnd = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 128, 128, nullptr, nullptr,
                              nullptr, nullptr);
    HDC dc = GetDC(wnd);
    CDC* pDC = CDC::FromHandle(dc);
    // 30 x 20 to 120 x 80 is exactly four times, so each source pixel becomes a 4 x 4 block. The
    // last target pixel is 4 + 119 = 123 across and 14 + 79 = 93 down.
    EXPECT_TRUE(dib.Draw(pDC, 4, 14, 120, 80, 0, 0, 30, 20, SRCCOPY));
    EXPECT_EQ(GetPixel(dc, 4, 14), RGB(0, 0, 0));       // the bitmap's top-left pixel
    EXPECT_EQ(GetPixel(dc, 123, 93), RGB(232, 228, 0)); // its bottom-right (29, 19)
    EXPECT_EQ(GetPixel(dc, 123, 14), RGB(232, 0, 255)); // its top-right (29, 0)
    const std::string png = Scratch("thumb.png");
    EXPECT_TRUE(VLSaveDCAsPng(dc, png.c_str()));
    ReleaseDC(wnd, dc);
    // With VL_LOOK_DIR set, a copy of the picture is kept for a person to look at.
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        WriteNativeFile(std::string(dir) + "/thumbnail-window.png", ReadNativeFile(png));
    DestroyWindow(wnd);
}

TEST_F(Thumbnails, FileMappingsAreCopiedExactly) {
    SDib dib;
    Paint24(dib, 8, 8);
    const std::string packed = Packed(dib);
    // INVALID_HANDLE_VALUE asks for shared memory without a file behind it. The name lasts only
    // while a handle is open, so map stays open until the loads are done.
    HANDLE map =
        CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, DWORD(packed.size()), "thumbMap");
    ASSERT_NE(map, nullptr);
    void* view = MapViewOfFile(map, FILE_MAP_WRITE, 0, 0, 0);
    std::memcpy(view, packed.data(), packed.size());
    UnmapViewOfFile(view);
    // A new mapping is filled with zeros, so its header size is 0 and not 40.
    HANDLE junk = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 200, "junkMap");

    SDib got;
    // The size comes as a double and its fraction is dropped: 232.75 loads 232 bytes, while 233 is
    // refused below.
    got.LoadFromFileMapping("thumbMap", double(packed.size()) + 0.75);
    EXPECT_TRUE(Packed(got) == packed);
    const struct {
        const char* name;
        double size;
    } refused[] = {
        {"noSuchMap", 100}, {"thumbMap", double(packed.size()) + 1}, // larger than the mapping
        {"thumbMap", 20},                                            // no whole bitmap
        {"junkMap", 200},                                            // not a bitmap
        {"thumbMap", -5},   {"thumbMap", 1e12},
    };
    for (const auto& r : refused) {
        // A fresh bitmap for every case, so IsEmpty speaks for this load alone.
        SDib none;
        EXPECT_THROW(none.LoadFromFileMapping(r.name, r.size), CUserException) << r.name << " " << r.size;
        EXPECT_TRUE(none.IsEmpty());
    }
    CloseHandle(junk);
    CloseHandle(map);
}

TEST_F(Thumbnails, ResourceBitmapIsUsedInPlace) {
    VLSetProgramFolder(VL_ALBUM_READERS);
    // LoadFromResource is given only an id, so the module must be loaded before it is called.
    HMODULE module = LoadLibrary("ALBUMBMP.DLL");
    ASSERT_NE(module, nullptr);
    SDib dib;
    ASSERT_TRUE(dib.LoadFromResource(501));
    HRSRC info = FindResource(module, MAKEINTRESOURCE(501), RT_BITMAP);
    ASSERT_NE(info, nullptr);
    // In place: the header is the resource's own bytes.
    EXPECT_EQ(static_cast<const void*>(dib.GetHeader()), LockResource(LoadResource(module, info)));
    EXPECT_EQ(dib.GetHeader()->biClrUsed, 0u);
    EXPECT_EQ(dib.GetColorCount(), 256u); // colours used 0: all 256 of 8 bits
    // Three rows of 8 bytes, worked out from the rows and the height.
    EXPECT_EQ(dib.GetImageSize(), 8u * 3);
    EXPECT_EQ(dib.GetTotalSize(), 40u + 1024 + 24);
    EXPECT_EQ(dib.GetBits()[1], 40);
    const std::string file = ReadNativeFile(std::string(std::getenv("VL_SOURCE_DIR")) +
                                            "/album/model/tests/modules/bitmaps/counts0.bmp");
    EXPECT_EQ(PillowPixels(file), OurPixels(dib));
    EXPECT_FALSE(dib.LoadFromResource(502));
    EXPECT_FALSE(dib.IsEmpty()); // a failed load keeps what was there
    // The bitmap points into the module's memory, so it lets go before the module is unloaded.
    dib.Free();
    FreeLibrary(module);
}
