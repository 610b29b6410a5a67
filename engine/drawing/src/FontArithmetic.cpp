/*
 * Small font helpers that work on the values passed in and keep no state.
 */
#include "drawing/FontArithmetic.h"

#include "base/Arith.h"

#include <cstdlib>

void CleanFacename(char* face) {
    int i = 0;
    for (; i < LF_FACESIZE && face[i] != 0; ++i)
        if (face[i] >= 'a' && face[i] <= 'z') face[i] = char(face[i] - 'a' + 'A');
    for (; i < LF_FACESIZE; ++i)
        face[i] = 0;
}

// The height is changed even when FALSE reports a magnitude below 2.
BOOL ScaleLogFontHeight(LOGFONT* logfont, WORD percent) {
    const LONG h = logfont->lfHeight;
    if (percent < 100)
        logfont->lfHeight = h - MulDiv(h, percent, 100);
    else
        logfont->lfHeight = h + MulDiv(h, percent - 100, 100);
    return std::labs(long(logfont->lfHeight)) >= 2;
}

int PointSizeFromMetrics(LONG height, LONG internalLeading, int pixelsPerInch) {
    if (pixelsPerInch == 0) return 0;
    // Rounds by way of tenths: 16, 3 and 96 give 97, then 102 / 10 = 10.
    return int(((height - internalLeading) * 720 / pixelsPerInch + 5) / 10);
}
