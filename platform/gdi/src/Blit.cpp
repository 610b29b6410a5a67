// Block transfers and DIB calls.

#include "CallLog.h"
#include "DCImpl.h"
#include "DibCodec.h"
#include "MetaRecorder.h"

#include "gdi/Gdi.h"

#include <cstring>

using namespace vlgdi;

namespace {

// A device span [a, b) from two transformed ends; flip when they come reversed.
void Span1(int a, int b, int* lo, int* len, bool* flip) {
    *flip = b < a;
    *lo = *flip ? b : a;
    *len = *flip ? a - b : b - a;
}

// Source pixels of a device rectangle in the destination's colours: a monochrome source paints 0 in the
// destination's text colour and 1 in its background colour; a colour source going to a monochrome target
// gives 1 where a pixel equals the source's background colour.
bool SourceImage(DCImpl* src, DCImpl* dst, const QRect& r, QImage* out) {
    // Pixels can only be read back from a device that keeps a raster image; for one without, the
    // transfer fails here and the callers return FALSE.
    if (!src->dev || !src->dev->Image()) return false;
    // The copy is what gets recoloured below, so the source bitmap stays as it was and a DC can be
    // blitted onto itself. Parts of r outside the image come out as 0 pixels, which then count as
    // black, or as text colour from a monochrome source.
    QImage img = src->dev->Image()->copy(r);
    if (img.isNull()) return false;
    bool srcMono = src->MonoTarget(), dstMono = dst->MonoTarget();
    if (srcMono && !dstMono) {
        // The colours come from the destination DC, not the source: with red text on white there,
        // a 0 pixel of the mask turns red and a 1 pixel white.
        QRgb fg = dst->Paint(dst->s.text), bg = dst->Paint(dst->s.bk);
        for (int y = 0; y < img.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                row[x] = (row[x] & 0xFFFFFF) ? bg : fg;
        }
    } else if (!srcMono && dstMono) {
        // Alpha is masked off on both sides of the comparison, as it carries no colour. With a
        // source background of white, 0x00FFFFFF and 0xFFFFFFFF both give 1 and any other colour
        // gives 0, which is how a transparency mask is made.
        QRgb key = ToRgb(src->Resolve(src->s.bk)) & 0xFFFFFF;
        for (int y = 0; y < img.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                row[x] = (row[x] & 0xFFFFFF) == key ? 0xFFFFFFFFu : 0xFF000000u;
        }
    } else {
        // Source and target are of the same kind, so the colours stay and just the alpha byte is
        // filled: 0x00123456 becomes 0xFF123456.
        for (int y = 0; y < img.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                row[x] |= 0xFF000000u;
        }
    }
    *out = img;
    return true;
}

// A colour image shown on a monochrome target.
void ToMono(QImage& img) {
    // IsLight decides between the two colours a monochrome target can hold, so the image has pure
    // black and white pixels before it reaches the device.
    for (int y = 0; y < img.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = IsLight(FromRgb(row[x])) ? 0xFFFFFFFFu : 0xFF000000u;
    }
}

void RecRop(std::vector<WORD>& w, DWORD rop) {
    PushDword(w, rop);
}

} // namespace

// The call takes one of three routes, tested in this order: a DC with a log notes it, a metafile
// DC records it, and any other DC draws it. StretchBlt and BitBlt come here for raster operations
// without a source.
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    DCImpl* dc = DC(hdc);
    if (!dc) return FALSE;
    if (dc->log) {
        dc->Note("PatBlt", {x, y, w, h, int(rop)}, dc->DevRectOf(x, y, x + w, y + h));
        return TRUE;
    }
    if (dc->meta) {
        // Metafile records hold the parameters last to first, with the operation split low word
        // first: PATCOPY, 0x00F00021, is stored as 0x0021, 0x00F0, followed by height, width, y
        // and x.
        dc->meta->Rec(META_PATBLT, {int(rop & 0xFFFF), int(rop >> 16), h, w, y, x});
        return TRUE;
    }
    if (!dc->CanDraw()) return FALSE;
    QRect box = dc->DevBox(x, y, x + w, y + h);
    // An area of no pixels is a success with nothing to draw, not an error.
    if (box.isEmpty()) return TRUE;
    // The empty image and rectangle stand for the missing source; the operation combines just the
    // brush and the pixels already there.
    dc->dev->Blit(box, QImage(), QRect(), false, false, rop, dc->CurBrushFill(), dc->s.stretch, dc->Clip());
    return TRUE;
}

BOOL StretchBlt(HDC hdcDest, int xd, int yd, int wd, int hd, HDC hdcSrc, int xs, int ys, int ws, int hs,
                DWORD rop) {
    DCImpl* dc = DC(hdcDest);
    if (!dc) return FALSE;
    bool usesS = RopUsesSource(rop);
    // This comes before hdcSrc is looked at, so a null source is accepted for operations such as
    // PATCOPY or BLACKNESS.
    if (!usesS) return PatBlt(hdcDest, xd, yd, wd, hd, rop);
    DCImpl* src = DC(hdcSrc);
    if (!src) return FALSE;
    int sx, sw, sy, sh;
    bool sfx, sfy;
    // Both ends are transformed rather than the width, so a negative extent or a reversed axis
    // shows up as a flip. With a plain pixel mapping, xs = 10 and ws = -4 give the ends 10 and 6,
    // hence sx = 6, sw = 4 and sfx true.
    Span1(src->XToDev(xs), src->XToDev(xs + ws), &sx, &sw, &sfx);
    Span1(src->YToDev(ys), src->YToDev(ys + hs), &sy, &sh, &sfy);
    QRect srcRect(sx, sy, sw, sh);
    if (dc->log) {
        // BitBlt ends up here too, so the name noted is chosen by the extents: equal sizes are
        // logged as BitBlt whichever function was called.
        dc->Note(ws == wd && hs == hd ? "BitBlt" : "StretchBlt", {xd, yd, wd, hd, xs, ys, ws, hs, int(rop)},
                 dc->DevRectOf(xd, yd, xd + wd, yd + hd));
        return TRUE;
    }
    // An empty source fails, while an empty destination further down succeeds.
    if (srcRect.isEmpty()) return FALSE;
    QImage img;
    if (dc->meta) {
        // Passing src as the destination as well makes both sides the same kind, so the pixels are
        // recorded without the colour conversion that drawing would apply.
        if (!SourceImage(src, src, srcRect, &img)) return FALSE;
        // A monochrome source keeps its meaning: the table holds the text and background colours in force.
        bool mono = src->MonoTarget();
        std::vector<BYTE> dib =
            mono ? EncodePackedDib(img, img.rect(), true, dc->Resolve(dc->s.text), dc->Resolve(dc->s.bk))
                 : EncodePackedDib(img, false);
        std::vector<WORD> w;
        RecRop(w, rop);
        // A plain copy keeps the DIB's own size as the destination extent.
        bool same = sw == wd && sh == hd && !sfx && !sfy;
        if (!same) w.insert(w.end(), {WORD(sh), WORD(sw)});
        // The source origin is 0, 0 because the image was already cut to the source rectangle; the
        // destination follows in reverse parameter order.
        w.insert(w.end(), {WORD(0), WORD(0), WORD(hd), WORD(wd), WORD(yd), WORD(xd)});
        PushBytes(w, dib.data(), dib.size());
        dc->meta->Rec(same ? META_DIBBITBLT : META_DIBSTRETCHBLT, w);
        return TRUE;
    }
    if (!dc->CanDraw()) return FALSE;
    if (!SourceImage(src, dc, srcRect, &img)) return FALSE;
    int dx, dw, dy, dh;
    bool dfx, dfy;
    Span1(dc->XToDev(xd), dc->XToDev(xd + wd), &dx, &dw, &dfx);
    Span1(dc->YToDev(yd), dc->YToDev(yd + hd), &dy, &dh, &dfy);
    if (dw == 0 || dh == 0) return TRUE;
    // The brush is fetched just for operations that combine with it; SRCCOPY goes on with an empty
    // Fill.
    Fill pat = RopUsesPattern(rop) ? dc->CurBrushFill() : Fill();
    // Two flips cancel out: with wd and ws both negative the picture is not mirrored, with one of
    // them it is.
    dc->dev->Blit(QRect(dx, dy, dw, dh), img, img.rect(), sfx != dfx, sfy != dfy, rop, pat, dc->s.stretch,
                  dc->Clip());
    return TRUE;
}

BOOL BitBlt(HDC hdcDest, int x, int y, int w, int h, HDC hdcSrc, int xs, int ys, DWORD rop) {
    DCImpl* dc = DC(hdcDest);
    DCImpl* src = hdcSrc ? DC(hdcSrc) : nullptr;
    if (!dc) return FALSE;
    // The source is tested only after this line, so a null hdcSrc fails just for operations that
    // read from it.
    if (!RopUsesSource(rop)) return PatBlt(hdcDest, x, y, w, h, rop);
    if (!src) return FALSE;
    // The source extent is the destination's in device units, seen through the source's mapping.
    int dw = dc->XToDev(x + w) - dc->XToDev(x), dh = dc->YToDev(y + h) - dc->YToDev(y);
    // For a destination at one pixel per unit and a source at two, w = 100 gives dw = 100 and ws =
    // 50: the same 100 pixels on both sides, so nothing is stretched. The sign of dw carries over
    // into ws.
    int sx0 = src->XToDev(xs), sy0 = src->YToDev(ys);
    int ws = src->XToLog(sx0 + dw) - xs, hs = src->YToLog(sy0 + dh) - ys;
    return StretchBlt(hdcDest, x, y, w, h, hdcSrc, xs, ys, ws, hs, rop);
}

namespace {

// Records a DIB call: the packed DIB as given (header, colour table, bits).
std::vector<BYTE> PackedCopy(const BITMAPINFO* bmi, const VLDibLayout& L, const void* bits) {
    // bitsOffset covers header and colour table, so bmi must be readable for that many bytes and
    // bits for imageBytes. A 24-bit image 3 wide and 2 high with a 40-byte header has rows of 12
    // bytes, which makes 40 + 24 = 64.
    std::vector<BYTE> dib(L.bitsOffset + L.imageBytes);
    memcpy(dib.data(), bmi, L.bitsOffset);
    memcpy(dib.data() + L.bitsOffset, bits, L.imageBytes);
    return dib;
}

// Header and colour table of a caller's BITMAPINFO cannot be longer than this.
constexpr size_t kInfoLimit = 124 + 256 * 4 + 12;

} // namespace

int StretchDIBits(HDC hdc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop) {
    DCImpl* dc = DC(hdc);
    VLDibLayout L;
    // The caller gives no length for bmi, so kInfoLimit, 124 + 1024 + 12 = 1160 bytes, bounds what
    // the parser may take as header and table. A layout with no image bytes is refused as well.
    if (!dc || !bits || !ParseDibHeader(bmi, kInfoLimit, &L, usage) || !L.imageBytes) return 0;
    if (dc->log) {
        dc->Note("StretchDIBits", {xd, yd, wd, hd, xs, ys, ws, hs, int(usage), int(rop)},
                 dc->DevRectOf(xd, yd, xd + wd, yd + hd));
        return hs < 0 ? -hs : hs;
    }
    if (dc->meta) {
        std::vector<WORD> w;
        RecRop(w, rop);
        // The casts keep the low 16 bits, so a negative extent such as hs = -20 is stored as
        // 0xFFEC and reads back as -20 when taken as signed.
        w.insert(w.end(), {WORD(usage), WORD(hs), WORD(ws), WORD(ys), WORD(xs), WORD(hd), WORD(wd), WORD(yd),
                           WORD(xd)});
        std::vector<BYTE> dib = PackedCopy(bmi, L, bits);
        PushBytes(w, dib.data(), dib.size());
        dc->meta->Rec(META_STRETCHDIB, w);
        return hs < 0 ? -hs : hs;
    }
    if (!dc->CanDraw()) return 0;
    QImage img;
    // The DC's palette goes along because with DIB_PAL_COLORS the colour table holds palette
    // indexes instead of colours.
    if (!DecodeDib(L, reinterpret_cast<const BYTE*>(bmi), static_cast<const BYTE*>(bits), L.imageBytes, usage,
                   Palette(dc->s.palette), &img))
        return 0;
    if (dc->MonoTarget()) ToMono(img);
    // Source y counts from the bottom row of a bottom-up DIB.
    bool sfx = ws < 0, sfy = hs < 0;
    int aw = sfx ? -ws : ws, ah = sfy ? -hs : hs;
    // A negative extent runs back from the start point, so the lower edge is start minus size. For
    // ys = 30 and hs = -20, ah is 20 and lower is 10; in a bottom-up DIB of 100 rows, top becomes
    // 100 - 10 - 20 = 70.
    int left = sfx ? xs - aw : xs;
    int lower = sfy ? ys - ah : ys;
    int top = L.topDown ? lower : L.height - lower - ah;
    int dx, dw, dy, dh;
    bool dfx, dfy;
    Span1(dc->XToDev(xd), dc->XToDev(xd + wd), &dx, &dw, &dfx);
    Span1(dc->YToDev(yd), dc->YToDev(yd + hd), &dy, &dh, &dfy);
    // Nothing to draw on one side still reports the scan lines asked for, as a drawn call does.
    if (dw == 0 || dh == 0 || aw == 0 || ah == 0) return ah;
    Fill pat = RopUsesPattern(rop) ? dc->CurBrushFill() : Fill();
    dc->dev->Blit(QRect(dx, dy, dw, dh), img, QRect(left, top, aw, ah), sfx != dfx, sfy != dfy, rop, pat,
                  dc->s.stretch, dc->Clip());
    return ah;
}

int SetDIBitsToDevice(HDC hdc, int xd, int yd, DWORD w, DWORD h, int xs, int ys, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
    DCImpl* dc = DC(hdc);
    VLDibLayout L;
    // Run-length data is refused because its rows have no fixed length, and the band below is
    // measured as stride times lines.
    if (!dc || !bits || !ParseDibHeader(bmi, kInfoLimit, &L, usage) || L.compression == BI_RLE4 ||
        L.compression == BI_RLE8)
        return 0;
    // The order matters for the unsigned subtraction: start is known to be below the height before
    // it is taken off. With 100 rows, start = 90 and lines = 20, ten lines remain.
    lines = vlmin<UINT>(lines, UINT(L.height));
    if (start >= UINT(L.height) || lines == 0) return 0;
    lines = vlmin<UINT>(lines, UINT(L.height) - start);
    if (dc->log) {
        dc->Note("SetDIBitsToDevice", {xd, yd, int(w), int(h), xs, ys, int(start), int(lines)},
                 dc->DevRectOf(xd, yd, xd + int(w), yd + int(h)));
        return int(lines);
    }
    // bits points at the first line of the band, not of the whole DIB, so the decoder gets a
    // layout as high as the band.
    VLDibLayout part = L;
    part.height = LONG(lines);
    part.imageBytes = part.stride * lines;
    if (dc->meta) {
        std::vector<WORD> wv{WORD(usage), WORD(lines), WORD(start), WORD(ys), WORD(xs),
                             WORD(h),     WORD(w),     WORD(yd),    WORD(xd)};
        // The header stays the caller's; the bits are the scan lines given.
        std::vector<BYTE> dib = PackedCopy(bmi, part, bits);
        PushBytes(wv, dib.data(), dib.size());
        dc->meta->Rec(META_SETDIBTODEV, wv);
        return int(lines);
    }
    if (!dc->CanDraw()) return 0;
    QImage img;
    if (!DecodeDib(part, reinterpret_cast<const BYTE*>(bmi), static_cast<const BYTE*>(bits), part.imageBytes,
                   usage, Palette(dc->s.palette), &img))
        return 0;
    if (dc->MonoTarget()) ToMono(img);
    // Converts ys into a row of the band's image, whose row 0 is the top. For a bottom-up band
    // with start = 20 and lines = 10, ys = 20 and h = 10 give 10 - 0 - 10 = 0. With ys = 0 and h =
    // 100 the result is -70: the rectangle may reach beyond the band.
    int top = L.topDown ? ys - int(start) : int(lines) - (ys - int(start)) - int(h);
    // Just the corner goes through the mapping; w and h are device pixels already, so the picture
    // is not scaled.
    QPoint o = dc->ToDev(xd, yd);
    dc->dev->Blit(QRect(o.x(), o.y(), int(w), int(h)), img, QRect(xs, top, int(w), int(h)), false, false,
                  SRCCOPY, Fill(), COLORONCOLOR, dc->Clip());
    return int(lines);
}

int SetDIBits(HDC hdc, HBITMAP hbmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi,
              UINT usage) {
    // The DC serves only to supply a palette for DIB_PAL_COLORS, so it may be null.
    DCImpl* dc = hdc ? DC(hdc) : nullptr;
    BitmapObj* bm = Bitmap(hbmp);
    VLDibLayout L;
    if (!bm || !bits || !ParseDibHeader(bmi, kInfoLimit, &L, usage) || !L.imageBytes) return 0;
    bool rle = L.compression == BI_RLE4 || L.compression == BI_RLE8;
    // Run-length rows can be found only by decoding from the beginning, so the whole image is
    // taken whatever range was asked for.
    if (rle) start = 0, lines = UINT(L.height);
    if (start >= UINT(L.height)) return 0;
    lines = vlmin<UINT>(lines, UINT(L.height) - start);
    VLDibLayout part = L;
    if (!rle) {
        part.height = LONG(lines);
        part.imageBytes = part.stride * lines;
    }
    QImage img;
    if (!DecodeDib(part, reinterpret_cast<const BYTE*>(bmi), static_cast<const BYTE*>(bits), part.imageBytes,
                   usage, dc ? Palette(dc->s.palette) : nullptr, &img))
        return 0;
    // Keeps a monochrome bitmap to pure black and white, which the test for white in GetDIBits
    // relies on.
    if (bm->Mono()) ToMono(img);
    // Rows of the part land at their place in a bitmap of the DIB's height.
    int firstRow = L.topDown ? int(start) : L.height - int(start) - int(lines);
    for (int y = 0; y < img.height(); ++y) {
        int ty = firstRow + y;
        // DIB and bitmap may differ in size; rows and columns that do not fit are dropped but
        // still count in the result.
        if (ty < 0 || ty >= bm->img.height()) continue;
        const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(bm->img.scanLine(ty));
        int n = vlmin(img.width(), bm->img.width());
        memcpy(d, s, size_t(n) * 4);
    }
    return int(lines);
}

namespace {

// The colour tables GetDIBits writes for paletted formats.
std::vector<QRgb> TableFor(int bpp) {
    // The number of entries must match the depth, 2, 16 or 256, since GetDIBits packs the indexes
    // into that many bits.
    std::vector<QRgb> t;
    if (bpp == 1) return {0xFF000000u, 0xFFFFFFFFu};
    const PALETTEENTRY* d = DefaultPaletteEntries();
    if (bpp == 4) {
        static const int vga[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                                       {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                                       {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                       {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (auto& c : vga)
            t.push_back(qRgb(c[0], c[1], c[2]));
        return t;
    }
    // The 8-bit table is 10 + 216 + 20 + 10 = 256 entries, with the default palette's first ten
    // colours at the front and its last ten at the end.
    for (int i = 0; i < 10; ++i)
        t.push_back(qRgb(d[i].peRed, d[i].peGreen, d[i].peBlue));
    // A cube colour sits at 10 + 36r + 6g + b, so pure red (r = 5) has index 190.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                t.push_back(qRgb(r * 51, g * 51, b * 51));
    // Twenty greys from 0 to 255 at indexes 226 to 245; integer division makes the second one 13.
    for (int i = 0; i < 20; ++i)
        t.push_back(qRgb(i * 255 / 19, i * 255 / 19, i * 255 / 19));
    for (int i = 10; i < 20; ++i)
        t.push_back(qRgb(d[i].peRed, d[i].peGreen, d[i].peBlue));
    return t;
}

// Compares squared RGB distances. Since only a smaller distance replaces the best, the lowest
// index wins a tie; -1 marks that nothing has been compared yet.
int Nearest(const std::vector<QRgb>& t, QRgb c) {
    int best = 0;
    long bestD = -1;
    for (size_t i = 0; i < t.size(); ++i) {
        long dr = qRed(t[i]) - qRed(c), dg = qGreen(t[i]) - qGreen(c), db = qBlue(t[i]) - qBlue(c);
        long dd = dr * dr + dg * dg + db * db;
        if (bestD < 0 || dd < bestD) bestD = dd, best = int(i);
        if (dd == 0) break;
    }
    return best;
}

} // namespace

// Works in two ways: without bits it fills in the header so the caller can size a buffer, with
// bits it converts the rows to the depth the header asks for. Both return 0 on failure.
int GetDIBits(HDC hdc, HBITMAP hbmp, UINT start, UINT lines, LPVOID bits, BITMAPINFO* bi, UINT usage) {
    BitmapObj* bm = Bitmap(hbmp);
    if (!bm || !bi || (hdc && !DC(hdc))) return 0;
    BITMAPINFOHEADER& h = bi->bmiHeader;
    // The older core header is shorter and laid out differently, so it is turned away before any
    // field is written.
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    const int W = bm->img.width(), H = bm->img.height();
    if (!bits) {
        // A bit count of 0 asks for the bitmap's own depth and leaves the colour table alone. With
        // a depth given, bi must have room for that depth's table.
        bool fillTable = h.biBitCount != 0;
        if (!fillTable) h.biBitCount = WORD(bm->bitsPixel);
        h.biWidth = W;
        // The sign of the caller's height is kept, as it chooses the row order.
        if (h.biHeight >= 0)
            h.biHeight = H;
        else
            h.biHeight = -H;
        h.biPlanes = 1;
        if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) h.biCompression = BI_RGB;
        // Rows are rounded up to 32 bits: 3 pixels of 24 bits are 72 bits, which take 3 words or
        // 12 bytes.
        h.biSizeImage = DWORD(((W * h.biBitCount + 31) / 32) * 4 * H);
        if (fillTable && h.biBitCount <= 8 && usage == DIB_RGB_COLORS) {
            std::vector<QRgb> t = TableFor(h.biBitCount);
            for (size_t i = 0; i < t.size(); ++i)
                bi->bmiColors[i] = RGBQUAD{BYTE(qBlue(t[i])), BYTE(qGreen(t[i])), BYTE(qRed(t[i])), 0};
            h.biClrUsed = 0;
        }
        return 1;
    }
    int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
    if (h.biCompression != BI_RGB) return 0;
    bool topDown = h.biHeight < 0;
    h.biWidth = W;
    h.biHeight = topDown ? -H : H;
    h.biPlanes = 1;
    DWORD stride = DWORD(((W * bpp + 31) / 32) * 4);
    h.biSizeImage = stride * DWORD(H);
    // The header fields are already updated when a start beyond the last row returns 0.
    if (start >= UINT(H)) return 0;
    lines = vlmin<UINT>(lines, UINT(H) - start);
    std::vector<QRgb> table;
    if (bpp <= 8) {
        table = TableFor(bpp);
        if (usage == DIB_RGB_COLORS)
            for (size_t i = 0; i < table.size(); ++i)
                bi->bmiColors[i] =
                    RGBQUAD{BYTE(qBlue(table[i])), BYTE(qGreen(table[i])), BYTE(qRed(table[i])), 0};
        h.biClrUsed = 0;
    }
    BYTE* out = static_cast<BYTE*>(bits);
    for (UINT k = 0; k < lines; ++k) {
        UINT fileRow = start + k; // counted in the DIB's own row order
        // In a bottom-up DIB file row 0 is the lowest image row, so with H = 100 it reads y = 99.
        // Output is placed by k, so the buffer begins with line start.
        int y = topDown ? int(fileRow) : H - 1 - int(fileRow);
        BYTE* d = out + size_t(k) * stride;
        // The 1- and 4-bit cases below add bits with OR, so the row must start at zero; this also
        // clears the padding and the fourth byte of 32-bit pixels.
        memset(d, 0, stride);
        const QRgb* s = reinterpret_cast<const QRgb*>(bm->img.constScanLine(y));
        for (int x = 0; x < W; ++x) {
            QRgb c = s[x];
            switch (bpp) {
            case 1:
                // The leftmost pixel takes the highest bit: x = 9 sets 0x40 in byte 1.
                if ((bm->Mono() ? (c & 0xFFFFFF) == 0xFFFFFF : IsLight(FromRgb(c))))
                    d[x >> 3] |= BYTE(0x80 >> (x & 7));
                break;
            case 4:
                // The even pixel goes into the high half of the byte, the odd one into the low
                // half.
                d[x >> 1] |= BYTE(Nearest(table, c) << ((x & 1) ? 0 : 4));
                break;
            case 8:
                d[x] = BYTE(Nearest(table, c));
                break;
            case 16: {
                // Five bits per colour with the top bit unused: pure red gives 31 << 10 = 0x7C00,
                // stored low byte first.
                WORD v = WORD(((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3));
                d[2 * x] = BYTE(v), d[2 * x + 1] = BYTE(v >> 8);
                break;
            }
            case 24:
                d[3 * x] = BYTE(qBlue(c)), d[3 * x + 1] = BYTE(qGreen(c)), d[3 * x + 2] = BYTE(qRed(c));
                break;
            default:
                d[4 * x] = BYTE(qBlue(c)), d[4 * x + 1] = BYTE(qGreen(c)), d[4 * x + 2] = BYTE(qRed(c));
                break;
            }
        }
    }
    return int(lines);
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* bmih, DWORD init, const void* bits,
                       const BITMAPINFO* bmi, UINT usage) {
    if (!bmih) return nullptr;
    DCImpl* dc = hdc ? DC(hdc) : nullptr;
    if (hdc && !dc) return nullptr;
    LONG w, h;
    // The core header has 16-bit sizes at other offsets, so it has to be read through its own
    // type.
    if (bmih->biSize == sizeof(BITMAPCOREHEADER)) {
        auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(bmih);
        w = core->bcWidth, h = core->bcHeight;
    } else {
        w = bmih->biWidth, h = bmih->biHeight < 0 ? -bmih->biHeight : bmih->biHeight;
    }
    // Without a DC, or with a colour one, the bitmap gets 24 bits; just a monochrome DC gives 1.
    HBITMAP hbm = NewBitmap(w, h, dc && dc->MonoTarget() ? 1 : 24);
    if (!hbm) return nullptr;
    // The size comes from bmih but the pixels are described by bmi. The bitmap is returned even
    // when SetDIBits could store nothing.
    if ((init & CBM_INIT) && bits && bmi) SetDIBits(hdc, hbm, 0, UINT(h), bits, bmi, usage);
    return hbm;
}
