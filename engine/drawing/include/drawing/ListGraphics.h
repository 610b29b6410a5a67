#pragma once
// What the calendar pictures keep for an event list, released when the list closes.

#include "base/Types.h"

// Calendar pictures keep nothing per list yet, so there is nothing to release.
void FreeEventListGraphics(WORD list);
