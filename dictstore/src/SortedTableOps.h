#pragma once
// Sorted-table calls for the rest of the library: a record's value reached in place.

#include "picvault.h"

namespace pv {

// Tests (pvTestPlainProbes): the lookups, the record placing and the token table take their plain paths.
bool PlainPaths();

// 0 with *value pointing into the pinned leaf, 1 when the key is absent, -1 when a block cannot be had.
// The leaf stays pinned until TableReleaseSlots.
int TableFindPtr(STTable* t, uint32_t key, uint8_t** value);
// After changing a value reached through TableFindPtr: marks its leaf dirty and keeps the cache true.
void TableValueChanged(STTable* t, uint32_t key, const uint8_t* value);
void TableReleaseSlots(STTable* t);
// Whether finds are answered from the index kept beside the tree.
bool TableIndexed(STTable* t);
// With the index: asks the processor to fetch the keys' index slots and their places in their leaves,
// ahead of changes that will need them. Changes nothing.
void TablePrefetch(STTable* t, const uint32_t* keys, int n);
// With the index: copies up to most records (key and value) from the key on, as far as its leaf goes.
// 0 with *count set, 1 when the key is absent, -1 when there is no index or the leaf cannot be had.
int TableRecordsFrom(STTable* t, uint32_t key, uint8_t* out, int most, int* count);
// Hands copies of the records from the first key not below from, leaf by leaf, to visit (records, count,
// data), which answers 0 to go on, 1 to stop, -1 to fail. No block stays pinned while it runs.
bool TableWalk(STTable* t, uint32_t from, int (*visit)(const uint8_t* records, int count, void* data),
               void* data);

} // namespace pv
