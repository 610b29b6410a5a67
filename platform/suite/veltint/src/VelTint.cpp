/*
 * Makes plain or recoloured copies of packed DIBs. LightenDIB and TintDIB pass a function on one
 * colour to Derive, which copies the source through CopyChecked and lets Recolour change the copy
 * in place; CopyDIB uses CopyChecked alone. A block is returned unlocked and belongs to the
 * caller, and a failure on the way frees what was allocated.
 */
#include "veltint/VelTint.h"

#include "velbase/DibLayout.h"

#include "modules/VLExport.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// Raised before any check, so calls that return NULL count too.
DWORD g_calls = 0;

HGLOBAL CopyChecked(const void* lpDIB, DWORD dwSize);

struct Rgb {
    int r, g, b;
};

// A channel of a pixel word: its place and its width in bits.
struct Channel {
    DWORD mask = 0;
    int shift = 0;
    DWORD max = 0;

    explicit Channel(DWORD m) : mask(m) {
        if (m) {
            shift = std::countr_zero(m);
            // The largest value the channel can hold: mask 0x7C00 gives shift 10 and max 31.
            max = m >> shift;
        }
    }
    // Scales to 0-255, rounded: 10 of 31 gives (2550 + 15) / 31 = 82. An empty mask reads as 0 and
    // avoids dividing by zero.
    int Widen(DWORD pixel) const {
        return max ? int((uint64_t((pixel & mask) >> shift) * 255 + max / 2) / max) : 0;
    }
    // The way back: 117 with max 31 gives (3627 + 127) / 255 = 14, moved to the channel's place.
    DWORD Narrow(int c) const { return max ? DWORD((uint64_t(c) * max + 127) / 255) << shift : 0; }
};

// Lowest byte first, one at a time, so the pixel needs no alignment.
DWORD Load(const BYTE* p, int bytes) {
    DWORD v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= DWORD(p[i]) << (8 * i);
    return v;
}

void Store(BYTE* p, int bytes, DWORD v) {
    for (int i = 0; i < bytes; ++i)
        p[i] = BYTE(v >> (8 * i));
}

// Applies f to the colour table and, above 8 bits a pixel, to every pixel of a checked block.
template <class F> void Recolour(BYTE* dib, const VLDibLayout& l, F f) {
    BYTE* table = dib + l.headerSize + l.maskBytes;
    for (DWORD i = 0; i < l.colors; ++i) {
        BYTE* e = table + size_t(i) * l.entrySize;
        // Entries are stored blue first. A fourth byte, where there is one, is not touched.
        Rgb c = f(Rgb{e[2], e[1], e[0]});
        e[0] = BYTE(c.b), e[1] = BYTE(c.g), e[2] = BYTE(c.r);
    }
    if (l.bitCount <= 8) return;
    BYTE* bits = dib + l.bitsOffset;
    bool masked = l.bitCount == 16 || l.compression == VLDibLayout::kBitFields;
    Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]);
    // Bits outside all three masks, carried over unchanged.
    DWORD keep = ~(l.masks[0] | l.masks[1] | l.masks[2]);
    int bytes = l.bitCount / 8;
    for (DWORD y = 0; y < l.Rows(); ++y) {
        BYTE* row = bits + size_t(y) * l.stride;
        // Stops at the width, so padding at the end of a row stays as copied.
        for (LONG x = 0; x < l.width; ++x) {
            BYTE* px = row + size_t(x) * bytes;
            if (masked) {
                DWORD v = Load(px, bytes);
                Rgb c = f(Rgb{red.Widen(v), green.Widen(v), blue.Widen(v)});
                Store(px, bytes, (v & keep) | red.Narrow(c.r) | green.Narrow(c.g) | blue.Narrow(c.b));
            } else {
                Rgb c = f(Rgb{px[2], px[1], px[0]});
                px[0] = BYTE(c.b), px[1] = BYTE(c.g), px[2] = BYTE(c.r);
            }
        }
    }
}

// A new block holding the source's bytes recoloured by f; NULL when the source is no sound DIB.
template <class F> HGLOBAL Derive(HGLOBAL hDIB, F f) {
    if (!hDIB) return nullptr;
    DWORD size = GlobalSize(hDIB);
    const void* src = GlobalLock(hDIB);
    if (!src) return nullptr;
    VLDibLayout l;
    // The layout read from the source holds for the copy as well, since the bytes are the same.
    HGLOBAL copy = VLReadDibLayout(src, size, l) ? CopyChecked(src, size) : nullptr;
    GlobalUnlock(hDIB);
    if (!copy) return nullptr;
    auto* dib = static_cast<BYTE*>(GlobalLock(copy));
    if (!dib) {
        GlobalFree(copy);
        return nullptr;
    }
    Recolour(dib, l, f);
    GlobalUnlock(copy);
    return copy;
}

} // namespace

extern "C" {

HGLOBAL LightenDIB(HGLOBAL hDIB, int nAmount) {
    ++g_calls;
    int a = std::clamp(nAmount, 0, 100);
    auto lighten = [a](int c) { return c + ((255 - c) * a + 50) / 100; };
    return Derive(hDIB, [&](Rgb c) { return Rgb{lighten(c.r), lighten(c.g), lighten(c.b)}; });
}

HGLOBAL TintDIB(HGLOBAL hDIB, COLORREF crTint) {
    ++g_calls;
    int tr = GetRValue(crTint), tg = GetGValue(crTint), tb = GetBValue(crTint);
    return Derive(hDIB, [&](Rgb c) {
        // The weights add up to 1000, so white gives 255 and y never exceeds a byte.
        int y = (299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000;
        return Rgb{(y * tr + 127) / 255, (y * tg + 127) / 255, (y * tb + 127) / 255};
    });
}

HGLOBAL CopyDIB(const void* lpDIB, DWORD dwSize) {
    ++g_calls;
    return CopyChecked(lpDIB, dwSize);
}
}

DWORD VLTintCallCount() {
    return g_calls;
}

namespace {

HGLOBAL CopyChecked(const void* lpDIB, DWORD dwSize) {
    VLDibLayout l;
    if (!lpDIB || !VLReadDibLayout(lpDIB, dwSize, l)) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, dwSize);
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p) {
        GlobalFree(h);
        return nullptr;
    }
    std::memcpy(p, lpDIB, dwSize);
    GlobalUnlock(h);
    return h;
}

} // namespace

VL_EXPORT_ORDINAL(1, LightenDIB);
VL_EXPORT_ORDINAL(2, TintDIB);
VL_EXPORT_ORDINAL(4, CopyDIB);
