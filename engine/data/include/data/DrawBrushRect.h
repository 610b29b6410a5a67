#pragma once
// A rectangle filled with a brush and outlined in the brush's own colour.

#include "base/Types.h"
#include "gdi/GdiTypes.h"

class CBrush;
class CDC;

// Nothing for a rectangle whose top equals its bottom.
void DrawBrushRect(CDC* pDC, RECT* r, CBrush* brush);
