/*
 * Checks a packed DIB and works out where its parts lie. VLReadDibHeader covers what comes before
 * the bits: header, colour masks and colour table; VLReadDibLayout calls it and then checks that
 * the bits fit as well. Both work on a local layout and assign the result only on success, so a
 * failed call leaves the caller's structure as it was.
 */
#include "velbase/DibLayout.h"

#include <bit>

namespace {

DWORD Dword(const BYTE* p) {
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

WORD Word(const BYTE* p) {
    return WORD(p[0] | p[1] << 8);
}

bool KnownHeaderSize(DWORD size) {
    return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// Run-length bitmaps exist only bottom-up, hence the positive height.
bool DepthFits(DWORD compression, WORD bitCount, LONG height) {
    switch (compression) {
    case VLDibLayout::kRgb:
        return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
               bitCount == 32;
    case VLDibLayout::kRle8:
        return bitCount == 8 && height > 0;
    case VLDibLayout::kRle4:
        return bitCount == 4 && height > 0;
    case VLDibLayout::kBitFields:
        return bitCount == 16 || bitCount == 32;
    default:
        return false;
    }
}

// One run of set bits, or none.
bool Contiguous(DWORD mask) {
    if (!mask) return true;
    // The lowest set bit moves to bit 0; a single run plus one then shares no bit with itself.
    // 0x07E0 becomes 0x3F, and 0x3F & 0x40 is 0; 0x5 & 0x6 is 4, so that mask has a hole. Zero had
    // to leave earlier, since a shift by 32 is undefined.
    DWORD shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

// The masks may not overlap, and at 16 bits they must lie in the low word.
bool MasksFit(const DWORD masks[3], WORD bitCount) {
    DWORD all = 0;
    for (int i = 0; i < 3; ++i) {
        if (!Contiguous(masks[i]) || (masks[i] & all)) return false;
        all |= masks[i];
    }
    return bitCount == 32 || (all >> 16) == 0;
}

} // namespace

bool VLReadDibHeader(const void* dib, DWORD size, VLDibLayout& out) {
    const BYTE* p = static_cast<const BYTE*>(dib);
    if (!p || size < 4) return false;
    VLDibLayout l;
    l.headerSize = Dword(p);
    if (!KnownHeaderSize(l.headerSize) || l.headerSize > size) return false;
    if (l.IsCore()) {
        l.width = Word(p + 4);
        l.height = Word(p + 6);
        l.planes = Word(p + 8);
        l.bitCount = Word(p + 10);
        l.entrySize = 3;
        if (l.bitCount != 1 && l.bitCount != 4 && l.bitCount != 8 && l.bitCount != 24) return false;
    } else {
        l.width = LONG(Dword(p + 4));
        l.height = LONG(Dword(p + 8));
        l.planes = Word(p + 12);
        l.bitCount = Word(p + 14);
        l.compression = Dword(p + 16);
        l.sizeImage = Dword(p + 20);
        l.xPelsPerMeter = LONG(Dword(p + 24));
        l.yPelsPerMeter = LONG(Dword(p + 28));
        l.clrUsed = Dword(p + 32);
        if (!DepthFits(l.compression, l.bitCount, l.height)) return false;
    }
    if (l.planes != 1 || l.width < 1 || l.height == 0 || l.Rows() > 32767) return false;

    if (l.bitCount <= 8) {
        if (l.clrUsed > (DWORD(1) << l.bitCount)) return false;
        // A zero count means the full table, 16 colours at 4 bits.
        l.colors = l.clrUsed ? l.clrUsed : DWORD(1) << l.bitCount;
    } else {
        l.colors = l.clrUsed;
    }
    if (l.compression == VLDibLayout::kBitFields) {
        // The masks sit at offset 40 either way: behind a 40-byte header, where they take 12 bytes
        // more, or inside a longer one.
        const BYTE* m = p + 40;
        if (l.headerSize == 40) {
            l.maskBytes = 12;
            if (size - 40 < 12) return false;
        }
        for (int i = 0; i < 3; ++i)
            l.masks[i] = Dword(m + 4 * i);
        if (!MasksFit(l.masks, l.bitCount)) return false;
    } else if (l.bitCount == 16) {
        l.masks[0] = 0x7C00, l.masks[1] = 0x03E0, l.masks[2] = 0x001F;
    } else if (l.bitCount == 32) {
        l.masks[0] = 0xFF0000, l.masks[1] = 0xFF00, l.masks[2] = 0xFF;
    }
    // Summed in 64 bits, since a huge clrUsed could wrap 32 bits and pass the size check.
    uint64_t table = uint64_t(l.maskBytes) + uint64_t(l.colors) * l.entrySize;
    uint64_t bits = uint64_t(l.headerSize) + table;
    if (bits > size) return false;
    l.tableSize = DWORD(table);
    l.bitsOffset = DWORD(bits);
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 is 4, so 16
    // bytes.
    uint64_t stride = (uint64_t(l.width) * l.bitCount + 31) / 32 * 4;
    if (stride > 0xFFFFFFFFu) return false;
    l.stride = DWORD(stride);
    out = l;
    return true;
}

bool VLReadDibLayout(const void* dib, DWORD size, VLDibLayout& out) {
    VLDibLayout l;
    if (!VLReadDibHeader(dib, size, l)) return false;
    // Cannot wrap: the header check has made sure that bitsOffset is at most size.
    DWORD left = size - l.bitsOffset;
    uint64_t need;
    if (l.compression == VLDibLayout::kRle8 || l.compression == VLDibLayout::kRle4)
        need = l.sizeImage ? l.sizeImage : left;
    else
        need = uint64_t(l.stride) * l.Rows();
    if (need == 0 || need > left) return false;
    l.bitsSize = DWORD(need);
    out = l;
    return true;
}
