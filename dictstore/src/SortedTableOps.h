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
// Hands copies of the records from the first key not below from, leaf by leaf, to visit (records, count,
// data), which answers 0 to go on, 1 to stop, -1 to fail. No block stays pinned while it runs.
bool TableWalk(STTable* t, uint32_t from, int (*visit)(const uint8_t* records, int count, void* data),
               void* data);

} // namespace pv
