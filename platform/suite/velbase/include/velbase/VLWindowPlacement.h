#pragma once
// A window placement in the settings store: 44 little-endian bytes as REG_BINARY, in the section's key of
// VLRegistry's root.

#include "base/WindowPlacement.h"

class VLWindowPlacement {
public:
    VLWindowPlacement() = default;
    VLWindowPlacement& operator=(const VLWindowPlacement&) { return *this; }

    // FALSE, the structure untouched, unless the value holds 44 bytes whose length field is 44.
    static BOOL Read(LPCSTR section, LPCSTR key, WINDOWPLACEMENT& wp);
    static BOOL Write(LPCSTR section, LPCSTR key, const WINDOWPLACEMENT& wp);
};
