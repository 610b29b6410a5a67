#pragma once
// What the border, shade and rectangle drawing reads of the calendar being drawn: whether the pass only
// measures, and whether a printed page goes out in black and white.

#include "base/Types.h"
#include "gdi/GdiTypes.h"

struct CalendarDrawState {
    // Set while a pass lays out without painting.
    BOOL noDisplay = FALSE;
    // Printed colours other than white become black.
    BOOL blackAndWhite = FALSE;

    // Black instead of any colour but white, when printing in black and white.
    COLORREF ColorOrBW(BOOL printing, COLORREF c) const {
        return printing && blackAndWhite && (c & 0xFFFFFF) != 0xFFFFFF ? RGB(0, 0, 0) : c;
    }
};
