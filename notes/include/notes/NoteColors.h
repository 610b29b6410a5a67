#pragma once
// The colours of the two colour menus' entries, from the system's default palette.

#include "base/Types.h"

// Ids 3-18 (text) and 20-35 (background) give their palette entry; the Automatic entries (19, 36) and an
// entry that cannot be read give the window-text colour.
COLORREF NoteMenuColor(UINT nID);
