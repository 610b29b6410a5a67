// Palettes of DIB colour tables, and PaintDIB against a bare StretchDIBits.

#include "velbase/DibPaint.h"

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

class DibPaint : public PlatformTestEnv {};

namespace {

// Writes low byte first, as DIB headers are laid out; the vector must already reach past the
// offset.
void Put16(std::vector<BYTE>& b, size_t at, unsigned v) {
    b[at] = BYTE(v);
    b[at + 1] = BYTE(v >> 8);
}
void Put32(std::vector<BYTE>& b, size_t at, unsigned v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = BYTE(v >> (8 * i));
}

// A bottom-up packed DIB with a 40-byte header; table entries given as COLORREFs.
std::vector<BYTE> InfoDib(int w, int h, int bpp, DWORD clrUsed, const std::vector<COLORREF>& table) {
    // Rows are padded to whole 4-byte units: 7 pixels at 8 bits are 56 bits, (56 + 31) / 32 = 2
    // units, so 8 bytes.
    DWORD stride = ((DWORD(w) * bpp + 31) / 32) * 4;
    std::vector<BYTE> b(40 + table.size() * 4 + stride * DWORD(h), 0);
    Put32(b, 0, 40);
    Put32(b, 4, DWORD(w));
    Put32(b, 8, DWORD(h));
    Put16(b, 12, 1);
    Put16(b, 14, unsigned(bpp));
    // The count goes in as given, even where it disagrees with the table's length, so that a test
    // can build a header with too many colours.
    Put32(b, 32, clrUsed);
    for (size_t i = 0; i < table.size(); ++i) {
        // A colour table stores blue, green, red and a spare byte, the reverse of the order in a
        // COLORREF.
        b[40 + 4 * i] = GetBValue(table[i]);
        b[40 + 4 * i + 1] = GetGValue(table[i]);
        b[40 + 4 * i + 2] = GetRValue(table[i]);
    }
    BYTE* bits = b.data() + 40 + table.size() * 4;
    // At 8 bits with a table the bytes are kept below its length, so each pixel names an existing
    // entry. Otherwise the pattern only has to vary along rows and columns, so that a shifted or
    // flipped picture shows.
    for (int y = 0; y < h; ++y)
        for (DWORD x = 0; x < stride; ++x)
            bits[y * stride + x] =
                BYTE((bpp == 8 && !table.empty()) ? (x + y) % table.size() : x * 37 + y * 11);
    return b;
}

// The caller frees the block. It is unlocked again here, since the functions under test take the
// handle and not a pointer.
HGLOBAL ToGlobal(const std::vector<BYTE>& b) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, DWORD(b.size()));
    memcpy(GlobalLock(h), b.data(), b.size());
    GlobalUnlock(h);
    return h;
}

} // namespace

TEST_F(DibPaint, PaletteTakesTheColourTable) {
    const std::vector<COLORREF> three = {RGB(10, 20, 30), RGB(200, 100, 50), RGB(0, 255, 128)};
    struct Case {
        const char* what;
        std::vector<BYTE> dib;
        std::vector<COLORREF> expect; // empty: no palette
    };
    // 12 bytes of header, two 3-byte entries and one row: 3 pixels at 1 bit pad out to 4 bytes.
    std::vector<BYTE> core(12 + 2 * 3 + 4, 0); // 1-bit core header: blue then yellow, as triples
    Put32(core, 0, 12);
    // The core header holds width and height as 16-bit fields, so the offsets differ from those in
    // InfoDib.
    Put16(core, 4, 3);
    Put16(core, 6, 1);
    Put16(core, 8, 1);
    Put16(core, 10, 1);
    // Blue comes first in each triple, so 255, 0, 0 is expected back as RGB(0, 0, 255).
    const BYTE triples[] = {255, 0, 0, 0, 255, 255};
    memcpy(core.data() + 12, triples, 6);
    const Case cases[] = {
        {"8 bits, three used", InfoDib(3, 2, 8, 3, three), three},
        {"4 bits, all sixteen", InfoDib(2, 2, 4, 0, std::vector<COLORREF>(16, RGB(1, 2, 3))),
         std::vector<COLORREF>(16, RGB(1, 2, 3))},
        {"core header triples", core, {RGB(0, 0, 255), RGB(255, 255, 0)}},
        {"24 bits, no table", InfoDib(2, 2, 24, 0, {}), {}},
        {"more colours than 2^bpp", InfoDib(2, 2, 1, 3, three), {}},
    };
    for (const auto& c : cases) {
        HGLOBAL h = ToGlobal(c.dib);
        CPalette* pal = CreateDIBPalette(h);
        // An empty expectation stands for a null result: a 24-bit DIB without a table, and a 1-bit
        // DIB that claims 3 colours where 2 fit.
        if (c.expect.empty()) {
            EXPECT_EQ(pal, nullptr) << c.what;
        } else {
            ASSERT_NE(pal, nullptr) << c.what;
            ASSERT_EQ(pal->GetEntryCount(), int(c.expect.size())) << c.what;
            std::vector<PALETTEENTRY> got(c.expect.size());
            pal->GetPaletteEntries(0, UINT(got.size()), got.data());
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_EQ(RGB(got[i].peRed, got[i].peGreen, got[i].peBlue), c.expect[i])
                    << c.what << " " << i;
            // CreateDIBPalette hands the palette over to its caller.
            delete pal;
        }
        GlobalFree(h);
    }
    EXPECT_EQ(CreateDIBPalette(nullptr), nullptr);
    // No GDI object may be left over, neither from the palettes deleted above nor from the calls
    // that returned null.
    EXPECT_EQ(VLGdiLiveObjectCount(), 0);
}

TEST_F(DibPaint, PaintEqualsStretchDIBitsOnARecordingDC) {
    const std::vector<COLORREF> table = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 128, 0), RGB(9, 9, 200)};
    std::vector<BYTE> dib = InfoDib(7, 5, 8, 4, table);
    HGLOBAL h = ToGlobal(dib);
    struct Case {
        RECT dest, src;
    };
    // Source and destination differ in size and direction, so an argument that is swapped or taken
    // from the wrong rectangle shows up in the recorded call.
    const Case cases[] = {
        {{0, 0, 7, 5}, {0, 0, 7, 5}},     // 1:1
        {{10, 20, 38, 40}, {0, 0, 7, 5}}, // enlarged
        {{3, 4, 6, 6}, {2, 1, 6, 4}},     // part, shrunk
        {{50, 50, 20, 30}, {0, 0, 7, 5}}, // mirrored destination
    };
    CPalette* pal = CreateDIBPalette(h);
    ASSERT_NE(pal, nullptr);
    for (const auto& c : cases) {
        // One DC takes PaintDIB and the other the bare call, and the two recordings are compared
        // afterwards.
        HDC a = VLCreateRecordingDC(200, 200);
        HDC b = VLCreateRecordingDC(200, 200);
        RECT d = c.dest, s = c.src;
        EXPECT_TRUE(PaintDIB(a, &d, h, &s, pal));
        const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
        // The mode is set here too, because PaintDIB is expected to set one before it stretches.
        SetStretchBltMode(b, COLORONCOLOR);
        // The bits start after the 40-byte header and four table entries of 4 bytes, at offset 56.
        // Widths and heights are plain differences, so the mirrored case passes 20 - 50 = -30 as
        // its width.
        StretchDIBits(b, d.left, d.top, d.right - d.left, d.bottom - d.top, s.left, s.top, s.right - s.left,
                      s.bottom - s.top, p + 40 + 16, reinterpret_cast<const BITMAPINFO*>(p), DIB_RGB_COLORS,
                      SRCCOPY);
        GlobalUnlock(h);
        const VLRecordedCall* pa = nullptr;
        std::vector<std::string> names;
        for (const auto& call : VLRecordedCalls(a)) {
            names.push_back(call.name);
            if (call.name == "StretchDIBits") pa = &call;
        }
        const VLRecordedCall* pb = nullptr;
        for (const auto& call : VLRecordedCalls(b))
            if (call.name == "StretchDIBits") pb = &call;
        ASSERT_NE(pa, nullptr);
        ASSERT_NE(pb, nullptr);
        EXPECT_EQ(pa->args, pb->args);
        EXPECT_TRUE(EqualRect(&pa->device, &pb->device));
        // The palette has to be selected and realized before the drawing; the second SelectPalette
        // at the end is where the DC gets its former palette back.
        EXPECT_EQ(names, (std::vector<std::string>{"SelectPalette", "RealizePalette", "SetStretchBltMode",
                                                   "StretchDIBits", "SelectPalette"}));
        DeleteDC(a);
        DeleteDC(b);
    }
    delete pal;
    GlobalFree(h);
}

TEST_F(DibPaint, PaintsPixelsLikeStretchDIBitsAndRefusesBadBlocks) {
    std::vector<BYTE> dib = InfoDib(6, 4, 24, 0, {});
    HGLOBAL h = ToGlobal(dib);
    // The bitmaps are made compatible with the screen and not with the memory DCs, which start out
    // with a monochrome bitmap that would carry over.
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    HDC a = CreateCompatibleDC(screen), b = CreateCompatibleDC(screen);
    HBITMAP ba = CreateCompatibleBitmap(screen, 30, 20), bb = CreateCompatibleBitmap(screen, 30, 20);
    DeleteDC(screen);
    HGDIOBJ oa = SelectObject(a, ba), ob = SelectObject(b, bb);
    // The destination is 26 - 2 = 24 by 19 - 3 = 16 and the source 4 by 4, the figures written out
    // in the direct call below.
    RECT d{2, 3, 26, 19}, s{1, 0, 5, 4};
    EXPECT_TRUE(PaintDIB(a, &d, h, &s, nullptr));
    SetStretchBltMode(b, COLORONCOLOR);
    // At 24 bits without a table the bits follow the 40-byte header directly.
    StretchDIBits(b, 2, 3, 24, 16, 1, 0, 4, 4, dib.data() + 40,
                  reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(VLDCAsPngBytes(a), VLDCAsPngBytes(b));
    // A block cut short of its bits paints nothing.
    HGLOBAL cut = ToGlobal(std::vector<BYTE>(dib.begin(), dib.end() - 10));
    // Each of the 4 rows takes 20 bytes, 18 for the pixels and 2 of padding; with 10 of the 80
    // bytes gone the last row is incomplete.
    EXPECT_FALSE(PaintDIB(a, &d, cut, &s, nullptr));
    EXPECT_FALSE(PaintDIB(a, &d, nullptr, &s, nullptr));
    GlobalFree(cut);
    // The old bitmaps go back in first, since GDI does not delete a bitmap that is still selected
    // into a DC.
    SelectObject(a, oa);
    SelectObject(b, ob);
    DeleteObject(ba);
    DeleteObject(bb);
    DeleteDC(a);
    DeleteDC(b);
    GlobalFree(h);
}
