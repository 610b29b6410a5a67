#pragma once
// The process's shade brushes: one per shade type 0-13, made on first use. The caller selects a brush and
// never deletes it.

#include "base/Types.h"
#include "gdi/GdiTypes.h"

class CBrush;

// 0 white, 1 solid in the colour (a new brush each call), 2-13 the pattern bitmaps 401-412 drawn in the
// DC's text colour on its background colour, 14 and above hollow. A pattern ignores the colour.
CBrush* GetShadeBrush(WORD shadeType, DWORD color);
// Frees the shade brushes, the border pen and the engine's three utility pens; brushes and the border
// pen are made again when next asked for.
void DeleteShadeBrushes();
// Test hook: empties the brush and pen caches and leaves the utility pens alone.
void ResetShadeCachesForTests();
