#pragma once
// Checked access to packed DIBs (header, colour table, bits in one block) from files, the clipboard,
// resources and old documents.

#include "gdi/GdiTypes.h"

struct VLDibLayout {
    LONG width = 0;
    LONG height = 0; // always positive; topDown tells the row order
    BOOL topDown = FALSE;
    WORD bitCount = 0;
    DWORD compression = BI_RGB;
    DWORD headerSize = 0; // 12 for the core header, else the info header's biSize
    DWORD colorCount = 0; // entries in the colour table
    DWORD colorBytes = 0; // bytes of colour table and bit-field masks after the header
    DWORD stride = 0;     // bytes per row, padded to 4
    DWORD imageBytes = 0; // bytes of bits the header asks for
    DWORD bitsOffset = 0; // headerSize + colorBytes
};

// Reads and checks a packed DIB of cb bytes. FALSE when the header is malformed or the colour table or
// bits do not fit in the block.
BOOL VLParsePackedDib(const void* lpPacked, DWORD cb, VLDibLayout* pLayout);
// A device-dependent bitmap made from a checked packed DIB; NULL for bad input.
HBITMAP VLCreateBitmapFromPackedDib(HDC hdc, const void* lpPacked, DWORD cb);
// The packed DIB of a bitmap (24 bits per pixel, or 1 for a monochrome bitmap), bottom-up.
BOOL VLGetPackedDib(HBITMAP hbm, BYTE* buffer, DWORD cbBuffer, DWORD* pcbNeeded);
