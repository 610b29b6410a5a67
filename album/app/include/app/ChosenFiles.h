#pragma once
// What a multiple-selection open dialog leaves in its file buffer: one full path, or a folder followed by
// the names chosen in it. The Explorer-style dialog separates the parts with NULs and ends the list with
// two; the older one separates them with blanks and ends the list with a NUL.

#include "base/CString.h"

#include <cstddef>
#include <vector>

struct SChosenFiles {
    CString first;              // the full path of a single file, else the folder
    std::vector<CString> names; // empty for a single file
};

// Never reads beyond length bytes: a buffer filled to its end without the closing NULs ends at its last
// byte. Empty parts (a run of blanks) are no names.
SChosenFiles SplitChosenFiles(const char* buffer, size_t length, bool nulSeparated);
