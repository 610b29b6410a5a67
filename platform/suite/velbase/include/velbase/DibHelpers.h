#pragma once
// Packed DIBs (a BITMAPINFOHEADER or BITMAPCOREHEADER, its masks and colour table, then the bits) in
// movable global memory. The figures are read from a locked block; when the pointer starts a global block
// they are checked against its size, and a block that is no DIB answers 0 (NULL for the bits).

#include "base/GlobalMemory.h"

// The file without its 14-byte header, any gap before the bits closed; NULL for anything that is not a
// sound BMP file (nothing is read outside it).
HGLOBAL LoadDIB(LPCSTR lpszPath);
// Frees the block; TRUE when it was freed.
BOOL DestroyDIB(HGLOBAL hDIB);

DWORD DIBWidth(LPCVOID lpDIB);
// Rows, positive for top-down DIBs too.
DWORD DIBHeight(LPCVOID lpDIB);
// 0 for core headers.
LONG DIBPelsPerMeterX(LPCVOID lpDIB);
LONG DIBPelsPerMeterY(LPCVOID lpDIB);
// Bytes of the colour table: biClrUsed entries, else 2^bits up to 8 bits, else none; 4 bytes an entry, 3
// with a core header; 12 more for the masks of BI_BITFIELDS after a 40-byte header.
DWORD PaletteSize(LPCVOID lpbi);
LPSTR FindDIBBits(LPVOID lpbi);
LPCSTR FindDIBBits(LPCVOID lpbi);
