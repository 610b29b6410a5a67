/*
 * Converts between DIB bytes and 32-bit QImage pixels. ParseDibHeader checks a header and turns it
 * into a VLDibLayout of sizes and offsets; DecodeDib trusts that layout to find the colour table,
 * the masks and the rows, so parsing has to come first. EncodePackedDib goes the other way and
 * writes header, colour table and rows into one block. The VL functions at the end join these
 * steps to bitmap handles, and VLParsePackedDib adds the check that the pixel data fits in the
 * block.
 */
#include "DibCodec.h"

#include "DCImpl.h"

#include "base/LittleEndian.h"
#include "gdi/Gdi.h"

#include <cstring>

namespace vlgdi {
namespace {

// One colour channel of a 16- or 32-bit pixel, described by its mask. The constructor counts the
// zero bits below the mask as shift and the run of ones as bits: 0x7C00 gives shift 10 and bits 5.
// A zero mask must return early, since the first loop would never find a set bit.
struct Channel {
    DWORD mask = 0;
    int shift = 0, bits = 0;
    explicit Channel(DWORD m = 0) : mask(m) {
        if (!m) return;
        while (!(m & 1))
            m >>= 1, ++shift;
        while (m & 1)
            m >>= 1, ++bits;
    }
    int Get(DWORD px) const {
        if (!mask) return 0;
        DWORD v = (px & mask) >> shift;
        // Wide channels keep their top 8 bits, so a 10-bit 1023 becomes 1023 >> 2 = 255.
        if (bits >= 8) return int(v >> (bits - 8));
        // Short channels scale to 0-255, rounding down: 5-bit 31 becomes 255, 4 becomes 32.
        DWORD max = (1u << bits) - 1;
        return int(v * 255 / max);
    }
};

} // namespace

// Fills *lay only on success, so a caller's layout is untouched after a failure. Pixel data is not
// measured against avail here; callers compare bitsOffset and imageBytes with what they hold.
bool ParseDibHeader(const void* bmi, size_t avail, VLDibLayout* lay, UINT usage) {
    if (!bmi || !lay || avail < 12 || usage > DIB_PAL_COLORS) return false;
    const BYTE* p = static_cast<const BYTE*>(bmi);
    VLDibLayout L;
    DWORD size = GetLE32(p);
    DWORD clrUsed = 0;
    int64_t height = 0;
    WORD planes = 0;
    // The core header has 16-bit unsigned sizes and no compression or colour count, so such a DIB
    // is always bottom-up and clrUsed stays 0, meaning a full table.
    if (size == sizeof(BITMAPCOREHEADER)) {
        L.width = GetLE16(p + 4);
        height = GetLE16(p + 6);
        planes = GetLE16(p + 8);
        L.bitCount = GetLE16(p + 10);
        L.compression = BI_RGB;
    } else if (size >= sizeof(BITMAPINFOHEADER) && size <= 124) {
        if (avail < size) return false;
        L.width = LONG(GetLE32(p + 4));
        height = LONG(GetLE32(p + 8));
        planes = GetLE16(p + 12);
        L.bitCount = GetLE16(p + 14);
        L.compression = GetLE32(p + 16);
        L.imageBytes = GetLE32(p + 20);
        clrUsed = GetLE32(p + 32);
    } else {
        return false;
    }
    L.headerSize = size;
    if (planes != 1 || L.width <= 0 || height == 0) return false;
    // A negative height means the first stored row is the top one; L.height itself holds the
    // magnitude.
    L.topDown = height < 0;
    L.height = LONG(height < 0 ? -height : height);
    if (L.width > kMaxSide || L.height > kMaxSide || int64_t(L.width) * L.height > kMaxPixels) return false;
    switch (L.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    switch (L.compression) {
    case BI_RGB:
        break;
    case BI_RLE8:
        // Run-length data is accepted bottom-up only, which the decoder's row counting relies on.
        if (L.bitCount != 8 || L.topDown) return false;
        break;
    case BI_RLE4:
        if (L.bitCount != 4 || L.topDown) return false;
        break;
    case BI_BITFIELDS:
        if (L.bitCount != 16 && L.bitCount != 32) return false;
        break;
    default:
        return false;
    }
    if (L.bitCount <= 8) {
        DWORD full = 1u << L.bitCount;
        if (clrUsed > full) return false;
        // A count of 0 stands for the full table, 16 entries at 4 bits. A shorter table is
        // allowed, and DecodeDib paints indexes beyond it black.
        L.colorCount = clrUsed ? clrUsed : full;
    } else {
        if (clrUsed > 65536) return false;
        L.colorCount = clrUsed;
    }
    // Palette indexes take 2 bytes, core header entries 3 and the others 4.
    DWORD entry = usage == DIB_PAL_COLORS ? 2 : size == sizeof(BITMAPCOREHEADER) ? 3 : 4;
    L.colorBytes = L.colorCount * entry;
    // With a 40-byte header the three masks follow it and push the pixels back by 12 bytes. Longer
    // headers hold the masks inside, at the same offset 40, so nothing is added.
    if (L.compression == BI_BITFIELDS && size == sizeof(BITMAPINFOHEADER)) L.colorBytes += 12;
    L.bitsOffset = size + L.colorBytes;
    // Only the colour table of a paletted DIB is read; it must lie within the block.
    if (L.bitCount <= 8 && L.bitsOffset > avail) return false;
    // Guarantees that DecodeDib can read 12 bytes of masks at offset 40.
    if (L.compression == BI_BITFIELDS && size + 12 > avail) return false;
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 = 4 words, 16
    // bytes.
    L.stride = DWORD(((int64_t(L.width) * L.bitCount + 31) / 32) * 4);
    // For uncompressed data the header's own size is replaced by the computed one. Run-length data
    // keeps the stated size, which may be 0.
    if (L.compression == BI_RGB || L.compression == BI_BITFIELDS) L.imageBytes = L.stride * DWORD(L.height);
    *lay = L;
    return true;
}

// L must come from ParseDibHeader for this header and the same usage, because the table's length
// and entry size are not checked again. *out is set only when the whole decode succeeds.
bool DecodeDib(const VLDibLayout& L, const BYTE* header, const BYTE* bits, size_t bitsAvail, UINT usage,
               const PaletteObj* pal, QImage* out) {
    if (!header || !bits || !out) return false;
    std::vector<QRgb> colors(L.colorCount);
    const BYTE* table = header + L.headerSize;
    for (DWORD i = 0; i < L.colorCount && L.bitCount <= 8; ++i) {
        if (usage == DIB_PAL_COLORS) {
            WORD idx = GetLE16(table + 2 * i);
            colors[i] = ToRgb(ResolveColor(PALETTEINDEX(idx), pal));
        } else if (L.headerSize == sizeof(BITMAPCOREHEADER)) {
            colors[i] = qRgb(table[3 * i + 2], table[3 * i + 1], table[3 * i]);
        } else {
            colors[i] = qRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
        }
    }
    // Guards against pixel indexes past a short colour table: they give opaque black instead of a
    // read outside the vector.
    auto color = [&](DWORD idx) { return idx < colors.size() ? colors[idx] : 0xFF000000u; };
    Channel r, g, b;
    if (L.compression == BI_BITFIELDS) {
        const BYTE* m = header + sizeof(BITMAPINFOHEADER);
        r = Channel(GetLE32(m)), g = Channel(GetLE32(m + 4)), b = Channel(GetLE32(m + 8));
    } else if (L.bitCount == 16) {
        r = Channel(0x7C00), g = Channel(0x03E0), b = Channel(0x001F);
    } else {
        r = Channel(0xFF0000), g = Channel(0x00FF00), b = Channel(0x0000FF);
    }
    QImage img(L.width, L.height, QImage::Format_RGB32);
    if (img.isNull()) return false;
    const int W = L.width, H = L.height;
    // Maps a stored row to an image row; in a bottom-up DIB of height 10, stored row 0 lands on
    // image row 9.
    auto rowOf = [&](int fileRow) { return L.topDown ? fileRow : H - 1 - fileRow; };

    if (L.compression == BI_RLE8 || L.compression == BI_RLE4) {
        // Runs are checked against the row, the image and the block; pixels no run reaches take index 0.
        img.fill(color(0));
        size_t i = 0, n = vlmin<size_t>(bitsAvail, L.imageBytes ? L.imageBytes : bitsAvail);
        int x = 0, y = 0;
        bool four = L.compression == BI_RLE4;
        // Writes one pixel and moves right. A run does not wrap at the row's end: a pixel too many
        // makes the whole decode fail.
        auto put = [&](DWORD idx) {
            if (x >= W || y >= H) return false;
            reinterpret_cast<QRgb*>(img.scanLine(rowOf(y)))[x++] = color(idx);
            return true;
        };
        // Data that stops without an end marker is accepted, keeping what was drawn so far.
        while (i + 2 <= n) {
            BYTE count = bits[i], value = bits[i + 1];
            i += 2;
            if (count) {
                // In RLE4 the value byte holds two colours used in turn, high nibble first: count
                // 3 with 0x12 paints 1, 2, 1.
                for (int k = 0; k < count; ++k)
                    if (!put(four ? ((k & 1) ? value & 15 : value >> 4) : value)) return false;
                continue;
            }
            if (value == 0) {
                x = 0;
                // y may equal H, since the last row can have its own end-of-line before the end
                // marker; any pixel put there then fails.
                if (++y > H) return false;
            } else if (value == 1) {
                break;
            } else if (value == 2) {
                if (i + 2 > n) return false;
                // A delta moves right and onward in stored rows, and the pixels skipped keep
                // colour 0.
                x += bits[i], y += bits[i + 1];
                i += 2;
                if (x > W || y > H) return false;
            } else {
                size_t bytes = four ? (value + 1) / 2 : value;
                if (i + bytes > n) return false;
                for (int k = 0; k < value; ++k) {
                    BYTE v = four ? BYTE((k & 1) ? bits[i + k / 2] & 15 : bits[i + k / 2] >> 4) : bits[i + k];
                    if (!put(v)) return false;
                }
                // Literal runs are padded to an even length: 5 RLE4 pixels occupy 3 bytes and
                // advance i by 4.
                i += (bytes + 1) & ~size_t(1);
            }
        }
        *out = img;
        return true;
    }

    if (bitsAvail < size_t(L.stride) * H) return false;
    for (int fr = 0; fr < H; ++fr) {
        const BYTE* s = bits + size_t(fr) * L.stride;
        QRgb* d = reinterpret_cast<QRgb*>(img.scanLine(rowOf(fr)));
        switch (L.bitCount) {
        case 1:
            // The leftmost pixel is the top bit: x = 10 reads bit 5 of byte 1.
            for (int x = 0; x < W; ++x)
                d[x] = color((s[x >> 3] >> (7 - (x & 7))) & 1);
            break;
        case 4:
            for (int x = 0; x < W; ++x)
                d[x] = color((x & 1) ? s[x >> 1] & 15 : s[x >> 1] >> 4);
            break;
        case 8:
            for (int x = 0; x < W; ++x)
                d[x] = color(s[x]);
            break;
        case 16:
            for (int x = 0; x < W; ++x) {
                DWORD v = GetLE16(s + 2 * x);
                d[x] = qRgb(r.Get(v), g.Get(v), b.Get(v));
            }
            break;
        case 24:
            for (int x = 0; x < W; ++x)
                d[x] = qRgb(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
            break;
        default:
            for (int x = 0; x < W; ++x) {
                DWORD v = GetLE32(s + 4 * x);
                d[x] = qRgb(r.Get(v), g.Get(v), b.Get(v));
            }
            break;
        }
    }
    *out = img;
    return true;
}

// Writes a bottom-up DIB with a 40-byte header. img must have 32-bit pixels, as its rows are read
// as QRgb; r may reach outside it, and those pixels come out black. The buffer starts zeroed,
// which supplies BI_RGB, the row padding and the unset mono bits.
std::vector<BYTE> EncodePackedDib(const QImage& img, const QRect& r, bool mono, COLORREF zero, COLORREF one) {
    int W = r.width(), H = r.height();
    int bpp = mono ? 1 : 24;
    DWORD stride = DWORD(((W * bpp + 31) / 32) * 4);
    DWORD colors = mono ? 2 : 0;
    std::vector<BYTE> out(40 + colors * 4 + size_t(stride) * H, 0);
    auto put32 = [&](size_t at, DWORD v) {
        for (int k = 0; k < 4; ++k)
            out[at + k] = BYTE(v >> (8 * k));
    };
    put32(0, 40);
    put32(4, DWORD(W));
    put32(8, DWORD(H));
    out[12] = 1;
    out[14] = BYTE(bpp);
    put32(20, stride * DWORD(H));
    put32(32, colors);
    // COLORREF keeps red in the low byte while a table entry starts with blue, so the two are
    // swapped: RGB(1, 2, 3) is stored as 3, 2, 1, 0.
    auto quad = [](COLORREF c) {
        return DWORD(GetBValue(c)) | (DWORD(GetGValue(c)) << 8) | (DWORD(GetRValue(c)) << 16);
    };
    if (mono) put32(40, quad(zero)), put32(44, quad(one));
    size_t base = 40 + colors * 4;
    for (int y = 0; y < H; ++y) {
        BYTE* d = &out[base + size_t(H - 1 - y) * stride];
        int sy = r.top() + y;
        for (int x = 0; x < W; ++x) {
            int sx = r.left() + x;
            QRgb c = (sy >= 0 && sy < img.height() && sx >= 0 && sx < img.width())
                         ? reinterpret_cast<const QRgb*>(img.constScanLine(sy))[sx]
                         : 0xFF000000u;
            if (mono) {
                // Only pure white sets a bit; every other colour becomes index 0.
                if ((c & 0xFFFFFF) == 0xFFFFFF) d[x >> 3] |= BYTE(0x80 >> (x & 7));
            } else {
                d[3 * x] = BYTE(qBlue(c)), d[3 * x + 1] = BYTE(qGreen(c)), d[3 * x + 2] = BYTE(qRed(c));
            }
        }
    }
    return out;
}

std::vector<BYTE> EncodePackedDib(const QImage& img, bool mono) {
    return EncodePackedDib(img, img.rect(), mono);
}

} // namespace vlgdi

using namespace vlgdi;

BOOL VLParsePackedDib(const void* p, DWORD cb, VLDibLayout* lay) {
    VLDibLayout L;
    if (!ParseDibHeader(p, cb, &L)) return FALSE;
    if (L.bitsOffset > cb) return FALSE;
    DWORD left = cb - L.bitsOffset;
    if (L.compression == BI_RLE4 || L.compression == BI_RLE8) {
        // A missing or too large run-length size is cut to the bytes left, whereas uncompressed
        // rows must fit completely.
        if (L.imageBytes == 0 || L.imageBytes > left) L.imageBytes = left;
    } else if (L.imageBytes > left) {
        return FALSE;
    }
    if (lay) *lay = L;
    return TRUE;
}

HBITMAP VLCreateBitmapFromPackedDib(HDC hdc, const void* p, DWORD cb) {
    VLDibLayout L;
    if (!VLParsePackedDib(p, cb, &L)) return nullptr;
    DCImpl* dc = hdc ? DC(hdc) : nullptr;
    const BYTE* b = static_cast<const BYTE*>(p);
    QImage img;
    if (!DecodeDib(L, b, b + L.bitsOffset, L.imageBytes, DIB_RGB_COLORS,
                   dc ? Palette(dc->s.palette) : nullptr, &img))
        return nullptr;
    bool mono = L.bitCount == 1;
    HBITMAP h = NewBitmap(L.width, L.height, mono ? 1 : 24);
    BitmapObj* bm = Bitmap(h);
    if (!bm) return nullptr;
    // A 1-bit DIB may have any two table colours, but a mono bitmap holds black and white, so the
    // pixels are reduced by lightness.
    if (mono)
        for (int y = 0; y < img.height(); ++y) {
            QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                row[x] = IsLight(FromRgb(row[x])) ? 0xFFFFFFFFu : 0xFF000000u;
        }
    bm->img = img;
    return h;
}

// Passing a null buffer asks for the size only. The size is also reported when the buffer is too
// small, so the caller can allocate and try again.
BOOL VLGetPackedDib(HBITMAP hbm, BYTE* buffer, DWORD cbBuffer, DWORD* pcbNeeded) {
    BitmapObj* bm = Bitmap(hbm);
    if (!bm) return FALSE;
    std::vector<BYTE> dib = EncodePackedDib(bm->img, bm->Mono());
    if (pcbNeeded) *pcbNeeded = DWORD(dib.size());
    if (!buffer) return TRUE;
    if (cbBuffer < dib.size()) return FALSE;
    memcpy(buffer, dib.data(), dib.size());
    return TRUE;
}
