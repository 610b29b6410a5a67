#pragma once
// The arithmetic under the engine's fonts: face names made comparable, heights scaled by a percentage,
// and the whole point size of measured text metrics.

#include "base/LogFont.h"
#include "base/Types.h"

// Over exactly 32 bytes: upper-cases (C library rules) up to the terminator and zeroes every byte after
// it, so that two names that read the same compare equal byte for byte.
void CleanFacename(char* face);

// Below 100 the font shrinks by percent per cent, from 100 on it grows by percent - 100 per cent.
// The height is changed in place; FALSE when it is then too small to measure (|height| < 2).
BOOL ScaleLogFontHeight(LOGFONT* logfont, WORD percent);

// ((height - internal leading) x 720 / pixels per inch + 5) / 10, in integers; 0 for no pixels.
int PointSizeFromMetrics(LONG height, LONG internalLeading, int pixelsPerInch);
