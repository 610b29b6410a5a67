#pragma once
// The placeable header of .wmf files: key, bounding box in metafile units, units per inch, checksum.

#include "gdi/GdiTypes.h"

// Writes header and metafile bits to buffer; returns the bytes needed, or 0 for a bad handle.
UINT VLGetPlaceableMetaFileBits(HMETAFILE hmf, const RECT* bbox, WORD inch, UINT cbBuffer, BYTE* buffer);
// Checks key and checksum and reads the metafile after the header; NULL for bad input.
HMETAFILE VLSetPlaceableMetaFileBits(UINT cb, const BYTE* data, RECT* bbox, WORD* inch);
