#pragma once
// Drawing packed DIBs: a palette of a DIB's colour table, and painting a DIB through it.

#include "base/GlobalMemory.h"
#include "gdi/CGdiObject.h"

// A new palette of the DIB's colour table; NULL when the DIB has no table or is no sound DIB. The caller
// deletes it.
CPalette* CreateDIBPalette(HGLOBAL hDIB);
// Paints the source rectangle of the DIB stretched into the destination rectangle: the palette (when
// given) selected in the foreground and realized, COLORONCOLOR, StretchDIBits; the palette selected back
// afterwards. FALSE when nothing was painted.
BOOL PaintDIB(HDC hDC, LPRECT lpDCRect, HGLOBAL hDIB, LPRECT lpDIBRect, CPalette* pPal);
