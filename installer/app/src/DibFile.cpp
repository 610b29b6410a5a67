/*
 * Reads bitmap files into global memory blocks laid out as a 40-byte info header, a table of
 * four-byte colours and the pixels, and turns such blocks into palettes and bitmaps. LoadDibFile
 * lets ReadDibHeader check the sizes and build header and table, then grows the block and reads
 * the pixels from where ReadDibHeader left the file. MakeDibPalette and MakeBitmapFromDib find
 * table and pixels again through the counts in the header.
 */
#include "velsetup/DibFile.h"

#include "base/Exceptions.h"
#include "gdi/Gdi.h"
#include "ui/CWinApp.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr WORD kFileType = 0x4D42; // "BM"
constexpr DWORD kCoreSize = 12;
constexpr DWORD kInfoSize = 40;
constexpr UINT kPiece = 32768;

bool IsCore(const void* header) {
    DWORD size;
    std::memcpy(&size, header, 4);
    return size == kCoreSize;
}

// Rows are padded to four bytes: 5 pixels of 24 bits give (120 + 31) / 32 * 4 = 16. The 64-bit
// product keeps large widths from wrapping.
uint64_t RowBytes(LONG width, WORD bitCount) {
    return (uint64_t(width) * bitCount + 31) / 32 * 4;
}

// A negative height marks a top-down picture. Negating in 64 bits also works for the smallest
// LONG, which has no positive counterpart.
DWORD Rows(LONG height) {
    return DWORD(height < 0 ? -int64_t(height) : height);
}

// What the pixels of an uncompressed picture take; RLE pictures say so themselves.
uint64_t NeededImage(const BITMAPINFOHEADER& h) {
    return RowBytes(h.biWidth, h.biBitCount) * Rows(h.biHeight);
}

// The file's sizes are outside input: each must fit what is left of the file.
bool Plausible(const BITMAPINFOHEADER& h, DWORD colors, uint64_t left) {
    if (h.biPlanes != 1 || h.biWidth < 1 || h.biHeight == 0 || Rows(h.biHeight) > 32767) return false;
    switch (h.biCompression) {
    case BI_RGB:
        if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 16 &&
            h.biBitCount != 24 && h.biBitCount != 32)
            return false;
        break;
    case BI_RLE8:
        if (h.biBitCount != 8 || h.biHeight < 0 || h.biSizeImage == 0) return false;
        break;
    case BI_RLE4:
        if (h.biBitCount != 4 || h.biHeight < 0 || h.biSizeImage == 0) return false;
        break;
    default:
        return false;
    }
    // A 4-bit pixel can name 16 colours, so a longer table is refused.
    if (h.biBitCount <= 8 && colors > (DWORD(1) << h.biBitCount)) return false;
    const uint64_t table = uint64_t(colors) * 4;
    // Checked first so that left - table below cannot wrap. Here left counts the table at four
    // bytes an entry, whatever the file uses.
    if (table > left) return false;
    if (h.biCompression == BI_RGB && h.biSizeImage < NeededImage(h)) return false;
    return h.biSizeImage <= left - table;
}

} // namespace

// In an info header a biClrUsed other than 0 wins over the bit depth. Depths without a default
// table, such as 24, give 0.
DWORD CountDibColors(const void* header) {
    WORD bitCount;
    if (IsCore(header)) {
        std::memcpy(&bitCount, static_cast<const BYTE*>(header) + 10, 2);
    } else {
        const auto* h = static_cast<const BITMAPINFOHEADER*>(header);
        if (h->biClrUsed) return h->biClrUsed;
        bitCount = h->biBitCount;
    }
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// Core headers have three-byte entries: 256 colours take 768 bytes there and 1024 otherwise.
DWORD GetDibColorTableSize(const void* header) {
    return CountDibColors(header) * (IsCore(header) ? 3 : 4);
}

void GetDibInfo(HGLOBAL block, BITMAPINFOHEADER* header) {
    const void* p = ::GlobalLock(block);
    std::memcpy(header, p, sizeof(BITMAPINFOHEADER));
    ::GlobalUnlock(block);
    // Other header kinds are handed over as raw bytes; the zero fields below are filled in for
    // info headers only.
    if (header->biSize != kInfoSize) return;
    if (!header->biSizeImage) header->biSizeImage = DWORD(NeededImage(*header));
    if (!header->biClrUsed) header->biClrUsed = CountDibColors(header);
}

// Returns a block with header and colour table, owned by the caller, and leaves the file at the
// first pixel byte. A core header is turned into an info header on the way. Null means an unknown
// or implausible header, a table cut short, or no memory.
HGLOBAL ReadDibHeader(CFile& file) {
    const DWORD start = file.GetPosition();
    const DWORD length = file.GetLength();
    BITMAPFILEHEADER fh{};
    const bool hasFileHeader = file.Read(&fh, sizeof fh) == sizeof fh && fh.bfType == kFileType;
    if (!hasFileHeader) file.Seek(LONG(start), CFile::begin);

    BYTE raw[kInfoSize]{};
    const UINT got = file.Read(raw, kInfoSize);
    BITMAPINFOHEADER h{};
    std::memcpy(&h, raw, kInfoSize);
    const bool core = got >= kCoreSize && h.biSize == kCoreSize;
    if (core) {
        BITMAPCOREHEADER c;
        std::memcpy(&c, raw, kCoreSize);
        h = BITMAPINFOHEADER{};
        h.biSize = kInfoSize;
        h.biWidth = c.bcWidth;
        h.biHeight = c.bcHeight;
        h.biPlanes = c.bcPlanes;
        h.biBitCount = c.bcBitCount;
        h.biClrUsed = CountDibColors(&c);
        file.Seek(-LONG(kInfoSize - kCoreSize), CFile::current);
    } else if (got != kInfoSize || h.biSize != kInfoSize) {
        return nullptr;
    }
    // Capped rather than just cast, as a wrapped size could look small enough to pass.
    if (!h.biSizeImage) h.biSizeImage = DWORD(std::min<uint64_t>(NeededImage(h), 0xFFFFFFFFu));
    if (!h.biClrUsed) h.biClrUsed = CountDibColors(&h);

    const DWORD here = file.GetPosition();
    uint64_t left = length > here ? length - here : 0;
    const DWORD entry = core ? 3 : 4;
    if (uint64_t(h.biClrUsed) * entry > left) return nullptr;
    if (hasFileHeader) {
        // The pixels lie where the file header says; the table must end before them.
        const uint64_t bits = uint64_t(start) + fh.bfOffBits;
        if (bits < here + uint64_t(h.biClrUsed) * entry || bits > length) return nullptr;
        left = length - bits + uint64_t(h.biClrUsed) * 4;
    } else {
        // A core file's 256 colours take 768 bytes on disk but 1024 in the block; left is restated
        // in the larger size because Plausible subtracts that.
        left = left - uint64_t(h.biClrUsed) * entry + uint64_t(h.biClrUsed) * 4;
    }
    if (!Plausible(h, h.biClrUsed, left)) return nullptr;

    HGLOBAL block = ::GlobalAlloc(GHND, kInfoSize + h.biClrUsed * 4);
    if (!block) return nullptr;
    BYTE* p = static_cast<BYTE*>(::GlobalLock(block));
    std::memcpy(p, &h, kInfoSize);
    RGBQUAD* table = reinterpret_cast<RGBQUAD*>(p + kInfoSize);
    bool ok = true;
    if (core) {
        std::vector<RGBTRIPLE> triples(h.biClrUsed);
        const UINT bytes = UINT(triples.size() * 3);
        ok = file.Read(triples.data(), bytes) == bytes;
        for (size_t i = 0; ok && i < triples.size(); ++i)
            table[i] = RGBQUAD{triples[i].rgbtBlue, triples[i].rgbtGreen, triples[i].rgbtRed, 0};
    } else {
        const UINT bytes = h.biClrUsed * 4;
        ok = file.Read(table, bytes) == bytes;
    }
    ::GlobalUnlock(block);
    if (!ok) {
        ::GlobalFree(block);
        return nullptr;
    }
    // The file may leave a gap between table and pixels. Without a file header the pixels follow
    // the table at once.
    if (hasFileHeader) file.Seek(LONG(start + fh.bfOffBits), CFile::begin);
    return block;
}

// The caller frees the block with GlobalFree; null means the file could not be opened, accepted or
// read in full.
HGLOBAL LoadDibFile(LPCSTR fileName) {
    CFile file;
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyNone)) return nullptr;
    HGLOBAL block = nullptr;
    try {
        block = ReadDibHeader(file);
        if (!block) return nullptr;
        BITMAPINFOHEADER h;
        GetDibInfo(block, &h);
        const DWORD bitsAt = h.biSize + GetDibColorTableSize(&h);
        HGLOBAL grown = ::GlobalReAlloc(block, bitsAt + h.biSizeImage, GMEM_MOVEABLE | GMEM_ZEROINIT);
        // A failed GlobalReAlloc leaves the old block allocated, so it is freed here.
        if (!grown) {
            ::GlobalFree(block);
            return nullptr;
        }
        // The old handle may no longer hold. The catch below frees through block, so it has to be
        // current before the next Read can throw.
        block = grown;
        BYTE* bits = static_cast<BYTE*>(::GlobalLock(block)) + bitsAt;
        DWORD done = 0;
        while (done < h.biSizeImage) {
            const UINT piece = UINT(std::min<DWORD>(kPiece, h.biSizeImage - done));
            const UINT got = file.Read(bits + done, piece);
            done += got;
            if (got < piece) break;
        }
        ::GlobalUnlock(block);
        // A picture cut short would be drawn from bytes that are not there.
        if (done < h.biSizeImage) {
            ::GlobalFree(block);
            return nullptr;
        }
    } catch (CException&) {
        if (block) ::GlobalFree(block);
        return nullptr;
    }
    return block;
}

HPALETTE MakeDibPalette(HGLOBAL block) {
    if (!block) return nullptr;
    const BYTE* p = static_cast<const BYTE*>(::GlobalLock(block));
    BITMAPINFOHEADER h;
    std::memcpy(&h, p, sizeof h);
    HPALETTE palette = nullptr;
    if (h.biSize == kInfoSize) {
        const DWORD colors = CountDibColors(&h);
        // A 24-bit picture without a table gets 256 evenly spread colours; 16 and 32 bits without
        // one get no palette.
        const DWORD count = colors ? colors : (h.biBitCount == 24 ? 256 : 0);
        if (count) {
            std::vector<BYTE> buffer(4 + count * sizeof(PALETTEENTRY));
            auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
            lp->palVersion = 0x300;
            lp->palNumEntries = WORD(count);
            const auto* table = reinterpret_cast<const RGBQUAD*>(p + kInfoSize);
            for (DWORD i = 0; i < count; ++i) {
                PALETTEENTRY& e = lp->palPalEntry[i];
                // Without a table the index itself makes the colour: three low bits red, three
                // green, two blue. Entry 202 gives 202 % 8 * 32 = 64, 25 % 8 * 32 = 32 and 3 * 64
                // = 192.
                if (colors)
                    e = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
                else
                    e = PALETTEENTRY{BYTE(i % 8 * 32), BYTE(i / 8 % 8 * 32), BYTE(i / 64 * 64), 0};
            }
            palette = ::CreatePalette(lp);
        }
    }
    ::GlobalUnlock(block);
    return palette;
}

// The palette may be null; otherwise it is realized first, so that the bitmap's colours are
// matched against it. Block and palette stay the caller's, and so does the returned bitmap.
HBITMAP MakeBitmapFromDib(HGLOBAL block, HPALETTE palette) {
    CWinApp* app = AfxGetApp();
    if (app) app->BeginWaitCursor();
    HBITMAP bitmap = nullptr;
    if (block) {
        HDC dc = ::GetDC(nullptr);
        HPALETTE old = nullptr;
        if (palette) {
            old = ::SelectPalette(dc, palette, FALSE);
            ::RealizePalette(dc);
        }
        const BYTE* p = static_cast<const BYTE*>(::GlobalLock(block));
        const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(p);
        bitmap = ::CreateDIBitmap(dc, h, CBM_INIT, p + h->biSize + GetDibColorTableSize(h),
                                  reinterpret_cast<const BITMAPINFO*>(p), DIB_RGB_COLORS);
        ::GlobalUnlock(block);
        if (old) ::SelectPalette(dc, old, FALSE);
        ::ReleaseDC(nullptr, dc);
    }
    if (app) app->EndWaitCursor();
    return bitmap;
}
