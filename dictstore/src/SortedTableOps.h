#pragma once
// Sorted-table calls for the rest of the library: a record's value reached in place.

#include "picvault.h"

namespace pv {

// 0 with *value pointing into the pinned leaf, 1 when the key is absent, -1 when a block cannot be had.
// The leaf stays pinned until TableReleaseSlots.
int TableFindPtr(STTable* t, uint32_t key, uint8_t** value);
// After changing a value reached through TableFindPtr: marks its leaf dirty and keeps the cache true.
void TableValueChanged(STTable* t, uint32_t key, const uint8_t* value);
void TableReleaseSlots(STTable* t);

} // namespace pv
