#pragma once
// Copy, tint and lighten a packed DIB in movable global memory. Each returns a new block of the same size,
// header and depth and leaves the source as it was; NULL for a null source or one that is no sound DIB.
// Up to 8 bits a pixel (RLE too) only the colour table changes; 16-bit and bit-field pixels change through
// their masks, other bits kept; 24 and 32-bit pixels byte by byte, the fourth byte kept.
// Exported by ordinal too: LightenDIB 1, TintDIB 2, CopyDIB 4.

#include "base/GlobalMemory.h"

extern "C" {
// Each channel c becomes c + ((255 - c) * amount + 50) / 100, the amount taken in 0-100.
HGLOBAL LightenDIB(HGLOBAL hDIB, int nAmount);
// Y = (299 R + 587 G + 114 B + 500) / 1000; each channel becomes (Y * t + 127) / 255 of the tint's t.
HGLOBAL TintDIB(HGLOBAL hDIB, COLORREF crTint);
// An equal copy of the size bytes at lpDIB.
HGLOBAL CopyDIB(const void* lpDIB, DWORD dwSize);
}

// Test hook: calls of the three functions since the process started.
DWORD VLTintCallCount();
