#pragma once
// Plain rectangles of the drawing kit.

#include "drawing/CalendarDrawState.h"

#include "base/Types.h"
#include "gdi/GdiTypes.h"

class CDC;

// A square-cornered rectangle with the current pen and brush, both edges included.
void DrawCalendarRect(const CalendarDrawState& cal, CDC* pDC, RECT* r);
// Closed intervals: rectangles that only touch intersect.
BOOL DoRectsIntersect(const RECT* a, const RECT* b);
