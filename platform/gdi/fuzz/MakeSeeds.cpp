// Writes the seed corpora of the DIB and metafile fuzz targets with the layer's own writers: packed DIBs
// read back from bitmaps drawn here, hand-laid headers for the depths and compressions the writer never
// makes, and metafiles recorded through the metafile DC.
//   gdi_fuzz_seeds <dib folder> <metafile folder>

#include "gdi/Dib.h"
#include "gdi/Gdi.h"
#include "gdi/PlaceableMetaFile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds starting inputs for two fuzz targets as byte vectors and stores them in two folders.
// DibSeeds combines pictures drawn through GDI with headers laid out byte by byte, and parses one
// drawn DIB to find the offset its .bmp wrapper needs. MetaSeeds records four metafiles in turn,
// taking each from recording DC to closed handle to bytes. All output goes through Write, which
// ends the program with status 1 when a file cannot be opened, so both folders must exist
// beforehand.
void Write(const std::string& dir, const std::string& name, const std::vector<BYTE>& bytes) {
    std::string path = dir + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Stores the low byte first whatever the host's byte order, so 0x0102 becomes 02 01. The vector
// must already reach at + 2 bytes, since indexing does not grow it.
void Put16(std::vector<BYTE>& v, size_t at, unsigned x) {
    v[at] = BYTE(x);
    v[at + 1] = BYTE(x >> 8);
}
// Keeps the low 32 bits even where unsigned long is wider. A height of -2, cast to DWORD, is
// stored as FE FF FF FF.
void Put32(std::vector<BYTE>& v, size_t at, unsigned long x) {
    for (int i = 0; i < 4; ++i)
        v[at + i] = BYTE(x >> (8 * i));
}

// An info header followed by colours and bits, as a packed DIB.
std::vector<BYTE> InfoDib(int w, int h, int bits, DWORD compression, const std::vector<DWORD>& colours,
                          const std::vector<BYTE>& data) {
    // The vector starts zeroed, so header fields that are not set below, such as the resolution,
    // stay 0.
    std::vector<BYTE> v(40 + colours.size() * 4);
    Put32(v, 0, 40);
    Put32(v, 4, DWORD(w));
    Put32(v, 8, DWORD(h));
    Put16(v, 12, 1);
    Put16(v, 14, unsigned(bits));
    Put32(v, 16, compression);
    Put32(v, 20, DWORD(data.size()));
    // With BI_BITFIELDS the DWORDs after the header are channel masks, not palette entries, so the
    // colour count must be 0 even though they take up space.
    Put32(v, 32, compression == BI_BITFIELDS ? 0 : DWORD(colours.size()));
    for (size_t i = 0; i < colours.size(); ++i)
        Put32(v, 40 + 4 * i, colours[i]);
    v.insert(v.end(), data.begin(), data.end());
    return v;
}

std::vector<BYTE> AsBmpFile(const std::vector<BYTE>& dib, DWORD bitsOffset) {
    std::vector<BYTE> f(14);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 2, DWORD(14 + dib.size()));
    // Counted from the start of the file, while bitsOffset counts from the start of the DIB: bits
    // at 40 in the DIB are at 54 here.
    Put32(f, 10, 14 + bitsOffset);
    f.insert(f.end(), dib.begin(), dib.end());
    return f;
}

// Draws a filled rectangle on white and reads the bitmap back in packed form. A 32-bit bitmap
// comes back with 24 bits per pixel, so a row of 13 pixels takes 39 bytes, padded to 40.
std::vector<BYTE> DrawnDib(int bits) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(13, 7, 1, bits, nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    // The bitmap was created without initial bits, so its whole area is painted before the
    // rectangle goes on top.
    PatBlt(dc, 0, 0, 13, 7, WHITENESS);
    HBRUSH red = CreateSolidBrush(RGB(200, 30, 30));
    RECT r{2, 1, 9, 5};
    FillRect(dc, &r, red);
    DeleteObject(red);
    // The bitmap leaves the DC before it is read: GDI expects a bitmap not to be selected while
    // its bits are fetched as a DIB.
    SelectObject(dc, old);
    DeleteDC(dc);
    DWORD n = 0;
    // The call without a buffer reports the size needed; the second call fills a vector of that
    // size.
    VLGetPackedDib(bm, nullptr, 0, &n);
    std::vector<BYTE> v(n);
    VLGetPackedDib(bm, v.data(), n, &n);
    DeleteObject(bm);
    return v;
}

void DibSeeds(const std::string& dir) {
    std::vector<BYTE> d24 = DrawnDib(32), d1 = DrawnDib(1);
    Write(dir, "drawn-24.dib", d24);
    Write(dir, "drawn-1.dib", d1);
    VLDibLayout lay;
    VLParsePackedDib(d24.data(), DWORD(d24.size()), &lay);
    Write(dir, "drawn-24.bmp", AsBmpFile(d24, lay.bitsOffset));

    // Four entries are fewer than 4 or 8 bits can index, so the pixel data used with this table
    // keeps to the values 0 to 3.
    const std::vector<DWORD> grey{0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
    Write(dir, "four-bit.dib",
          InfoDib(5, 2, 4, BI_RGB, grey, {0x01, 0x23, 0x00, 0x00, 0x32, 0x10, 0x00, 0x00}));
    // A negative height puts the top row first. Three pixels are padded to 4 bytes, giving the
    // rows 0 1 2 and 3 2 1.
    Write(dir, "eight-top-down.dib", InfoDib(3, -2, 8, BI_RGB, grey, {0, 1, 2, 0, 3, 2, 1, 0}));
    // RLE8: a run, an absolute stretch, end of line, a delta, end of bitmap.
    Write(dir, "rle8.dib",
          InfoDib(6, 3, 8, BI_RLE8, grey,
                  {0x04, 0x01, 0x00, 0x03, 0x02, 0x03, 0x01, 0x00, 0x00, 0x00, 0x02, 0x01, 0x01, 0x03, 0x02,
                   0x00, 0x01}));
    // 06 12 is a run of six pixels alternating 1 and 2, and 00 00 ends the line. 00 04 announces
    // four literal pixels, 3 1 2 0, whose two bytes need no padding; 00 01 ends the bitmap.
    Write(dir, "rle4.dib",
          InfoDib(6, 2, 4, BI_RLE4, grey, {0x06, 0x12, 0x00, 0x00, 0x00, 0x04, 0x31, 0x20, 0x00, 0x01}));
    // The three DWORDs are the red, green and blue masks. Read low byte first, the pixels are
    // F800, 07E0, 001F and FFFF: red, green, blue and white.
    Write(dir, "sixteen-565.dib",
          InfoDib(2, 2, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F},
                  {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF}));
    Write(dir, "thirty-two.dib", InfoDib(1, 2, 32, BI_RGB, {}, {1, 2, 3, 0, 4, 5, 6, 0}));
    // The core header: 12 bytes, three-byte colours.
    std::vector<BYTE> core(12);
    Put32(core, 0, 12);
    Put16(core, 4, 4);
    Put16(core, 6, 2);
    Put16(core, 8, 1);
    Put16(core, 10, 1);
    // The core header has no colour count, so 1 bit per pixel implies exactly two entries, here
    // black and white.
    for (BYTE b : {0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF})
        core.push_back(b);
    // 0xA0 is 1010 in its top four bits and 0x50 is 0101, so the two 4-pixel rows form a
    // checkerboard. Three zero bytes pad each row to 4.
    for (BYTE b : {0xA0, 0, 0, 0, 0x50, 0, 0, 0})
        core.push_back(b);
    Write(dir, "core-1.dib", core);
}

// Asks for the size, then copies that many bytes. The handle stays with the caller, who still has
// to delete it.
std::vector<BYTE> Bits(HMETAFILE hmf) {
    UINT n = GetMetaFileBitsEx(hmf, 0, nullptr);
    std::vector<BYTE> v(n);
    GetMetaFileBitsEx(hmf, n, v.data());
    return v;
}

void MetaSeeds(const std::string& dir) {
    // Shapes, pens and brushes in a scaled window.
    HDC mf = CreateMetaFile(nullptr);
    SetMapMode(mf, MM_ANISOTROPIC);
    SetWindowOrgEx(mf, 0, 0, nullptr);
    SetWindowExtEx(mf, 400, 300, nullptr);
    HPEN pen = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
    HGDIOBJ oldPen = SelectObject(mf, pen), oldBrush = SelectObject(mf, hatch);
    Rectangle(mf, 10, 10, 200, 120);
    Ellipse(mf, 50, 50, 390, 290);
    RoundRect(mf, 5, 150, 150, 280, 20, 20);
    Arc(mf, 0, 0, 100, 100, 100, 50, 50, 0);
    Pie(mf, 200, 0, 300, 100, 300, 50, 250, 0);
    Chord(mf, 300, 100, 400, 200, 400, 150, 350, 100);
    POINT pts[] = {{10, 290}, {100, 200}, {190, 290}, {100, 250}};
    Polygon(mf, pts, 4);
    Polyline(mf, pts, 4);
    INT counts[] = {3, 1};
    // Recorded after Polygon, so on replay the winding rule applies to PolyPolygon but not to the
    // polygon above.
    SetPolyFillMode(mf, WINDING);
    PolyPolygon(mf, pts, counts, 1);
    MoveToEx(mf, 0, 0, nullptr);
    LineTo(mf, 400, 300);
    // Pen and brush are deselected before they are deleted, because a selected object would
    // outlive the DeleteObject call.
    SelectObject(mf, oldPen);
    SelectObject(mf, oldBrush);
    DeleteObject(pen);
    DeleteObject(hatch);
    HMETAFILE shapes = CloseMetaFile(mf);
    Write(dir, "shapes.wmf", Bits(shapes));
    RECT box{0, 0, 400, 300};
    UINT n = VLGetPlaceableMetaFileBits(shapes, &box, 96, 0, nullptr);
    std::vector<BYTE> placeable(n);
    VLGetPlaceableMetaFileBits(shapes, &box, 96, n, placeable.data());
    Write(dir, "shapes-placeable.wmf", placeable);
    DeleteMetaFile(shapes);

    // Text, fonts, colours, clipping, saved states and regions.
    mf = CreateMetaFile(nullptr);
    SetTextColor(mf, RGB(200, 0, 0));
    SetBkColor(mf, RGB(255, 255, 0));
    SetBkMode(mf, OPAQUE);
    SetTextAlign(mf, TA_BASELINE | TA_CENTER);
    HFONT font = CreateFont(-14, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(mf, font);
    // The clip rectangle set after this is undone by RestoreDC(mf, -1), so the exclusion further
    // down does not start from it.
    SaveDC(mf);
    IntersectClipRect(mf, 0, 0, 120, 40);
    TextOut(mf, 60, 20, "Sun Mon", 7);
    RECT op{0, 30, 100, 50};
    // One advance per character of the four-character string, 36 units in total.
    INT dx[] = {9, 9, 9, 9};
    ExtTextOut(mf, 2, 40, ETO_OPAQUE | ETO_CLIPPED, &op, "Tue.", 4, dx);
    RestoreDC(mf, -1);
    ExcludeClipRect(mf, 10, 10, 20, 20);
    HRGN rgn = CreateRectRgn(5, 5, 60, 30);
    HBRUSH solid = CreateSolidBrush(RGB(10, 20, 30));
    FillRgn(mf, rgn, solid);
    FrameRgn(mf, rgn, solid, 2, 2);
    InvertRgn(mf, rgn);
    SelectClipRgn(mf, rgn);
    SetPixel(mf, 7, 7, RGB(1, 2, 3));
    SelectObject(mf, oldFont);
    DeleteObject(font);
    DeleteObject(rgn);
    DeleteObject(solid);
    HMETAFILE text = CloseMetaFile(mf);
    Write(dir, "text-clip-regions.wmf", Bits(text));
    DeleteMetaFile(text);

    // Bitmaps: a DIB stretched and blitted from a memory DC, a DIB pattern brush.
    mf = CreateMetaFile(nullptr);
    std::vector<BYTE> dib = DrawnDib(32);
    VLDibLayout lay;
    VLParsePackedDib(dib.data(), DWORD(dib.size()), &lay);
    // A packed DIB starts with its header and colour table, the layout of BITMAPINFO, so bmi
    // points into dib and is valid only while dib is unchanged.
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(dib.data());
    StretchDIBits(mf, 0, 0, 26, 14, 0, 0, lay.width, lay.height, dib.data() + lay.bitsOffset, bmi,
                  DIB_RGB_COLORS, SRCCOPY);
    SetDIBitsToDevice(mf, 30, 0, lay.width, lay.height, 0, 0, 0, lay.height, dib.data() + lay.bitsOffset, bmi,
                      DIB_RGB_COLORS);
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateBitmap(8, 8, 1, 32, nullptr);
    HGDIOBJ oldBm = SelectObject(mem, bm);
    PatBlt(mem, 0, 0, 8, 8, BLACKNESS);
    BitBlt(mf, 50, 0, 8, 8, mem, 0, 0, SRCCOPY);
    // The source is all black, and XOR with 0 leaves the destination as it was; the call is here
    // for its record, not its picture.
    StretchBlt(mf, 60, 0, 16, 16, mem, 0, 0, 8, 8, SRCINVERT);
    SelectObject(mem, oldBm);
    DeleteObject(bm);
    DeleteDC(mem);
    HBRUSH pattern = CreateDIBPatternBrushPt(dib.data(), DIB_RGB_COLORS);
    HGDIOBJ oldB = SelectObject(mf, pattern);
    PatBlt(mf, 0, 20, 40, 20, PATCOPY);
    SelectObject(mf, oldB);
    DeleteObject(pattern);
    HMETAFILE pictures = CloseMetaFile(mf);
    Write(dir, "bitmaps.wmf", Bits(pictures));
    DeleteMetaFile(pictures);

    // A palette.
    mf = CreateMetaFile(nullptr);
    // LOGPALETTE already contains one entry, so room for three more makes four.
    std::vector<BYTE> lp(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto* pal = reinterpret_cast<LOGPALETTE*>(lp.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = 4;
    // Red rises and green falls by 60 per step without leaving a byte: entry 3 is (180, 75, 0).
    for (int i = 0; i < 4; ++i)
        pal->palPalEntry[i] = {BYTE(i * 60), BYTE(255 - i * 60), 0, 0};
    HPALETTE hpal = CreatePalette(pal);
    SelectPalette(mf, hpal, FALSE);
    RealizePalette(mf);
    // Names a palette slot instead of a colour; slot 2 was filled with (120, 135, 0).
    HBRUSH idx = CreateSolidBrush(PALETTEINDEX(2));
    RECT all{0, 0, 10, 10};
    FillRect(mf, &all, idx);
    DeleteObject(idx);
    HMETAFILE palette = CloseMetaFile(mf);
    // The palette was never deselected from the recording DC, so it is deleted after CloseMetaFile
    // has ended that DC.
    DeleteObject(hpal);
    Write(dir, "palette.wmf", Bits(palette));
    DeleteMetaFile(palette);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gdi_fuzz_seeds <dib folder> <metafile folder>\n");
        return 2;
    }
    DibSeeds(argv[1]);
    MetaSeeds(argv[2]);
    return 0;
}
