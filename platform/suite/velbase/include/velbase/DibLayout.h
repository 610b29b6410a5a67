#pragma once
// Where the parts of a packed DIB lie (the header, its colour table and masks, the bits), read field by
// field from the block and checked against the block's size. Shared by the DIB helpers and veltint.

#include "base/Types.h"

struct VLDibLayout {
    // The compressions a DIB may have here (GDI's BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS).
    static constexpr DWORD kRgb = 0;
    static constexpr DWORD kRle8 = 1;
    static constexpr DWORD kRle4 = 2;
    static constexpr DWORD kBitFields = 3;

    DWORD headerSize = 0; // 12 for a core header; 40, 52, 56, 108 or 124
    LONG width = 0;
    LONG height = 0; // negative for top-down rows
    WORD planes = 0;
    WORD bitCount = 0;
    DWORD compression = kRgb;
    DWORD sizeImage = 0;
    LONG xPelsPerMeter = 0;
    LONG yPelsPerMeter = 0;
    DWORD clrUsed = 0;
    DWORD colors = 0;    // entries of the colour table
    DWORD entrySize = 4; // 3 for a core header's RGB triples
    DWORD maskBytes = 0; // 12 when the masks follow a 40-byte header
    DWORD masks[3] = {}; // red, green and blue where the pixels are 16 or 32 bits
    DWORD tableSize = 0; // masks and colour table: what PaletteSize answers
    DWORD bitsOffset = 0;
    DWORD stride = 0;   // bytes of one row of uncompressed pixels
    DWORD bitsSize = 0; // bytes of bits the image needs (the coded data for RLE)

    DWORD Rows() const { return DWORD(height < 0 ? -int64_t(height) : height); }
    bool IsCore() const { return headerSize == 12; }
};

// The header and table of a block of size bytes, checked: a known header size, one plane, a depth that
// fits the compression (RLE8 8 bits, RLE4 4 bits, both bottom-up; bit fields 16 or 32; plain 1, 4, 8, 16,
// 24 or 32), 1 <= width, 1 <= |height| <= 32767, at most 2^depth colours up to 8 bits, contiguous masks
// that do not overlap, and the header, masks and table inside the block. The bits are not looked at.
bool VLReadDibHeader(const void* dib, DWORD size, VLDibLayout& layout);
// The same, and the bits inside the block too: the whole block is safe to read as a DIB.
bool VLReadDibLayout(const void* dib, DWORD size, VLDibLayout& layout);
