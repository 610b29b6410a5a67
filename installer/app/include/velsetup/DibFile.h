#pragma once
// The reader of the installer's pictures: a BMP file, with or without its file header, into one movable
// block (40-byte header, colour table, pixels), and the palette and device bitmap made from that block.

#include "base/CFile.h"
#include "base/GlobalMemory.h"
#include "gdi/GdiTypes.h"

// Colours of the table: by bit count for a core header, else the colours-used field when set.
DWORD CountDibColors(const void* header);
DWORD GetDibColorTableSize(const void* header);
// The block's header, with image size and colours used filled in for the 40-byte form.
void GetDibInfo(HGLOBAL block, BITMAPINFOHEADER* header);
// From the file's position: a block of header and colour table, the file left at the pixels; null for a
// header this reader does not know or sizes the rest of the file cannot hold.
HGLOBAL ReadDibHeader(CFile& file);
HGLOBAL LoadDibFile(LPCSTR fileName);
HPALETTE MakeDibPalette(HGLOBAL block);
HBITMAP MakeBitmapFromDib(HGLOBAL block, HPALETTE palette);
