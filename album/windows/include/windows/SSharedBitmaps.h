#pragma once
// The album windows' bitmaps: each is loaded from the album's resource library on first use and kept with
// its size until the program ends, however many windows draw it.

#include "base/Geometry.h"

class CBitmap;

class SSharedBitmaps {
public:
    // Null when the library has no bitmap of that id; the caller decides what then.
    static CBitmap* Get(UINT id);
    // The bitmap's size, 0 x 0 when it cannot be loaded.
    static CSize GetSize(UINT id);
};
