#pragma once
// The buffer manager's calls as the rest of the library uses them (the exports wrap these).

#include "BlockIndex.h"
#include "picvault.h"

#include <cstdint>

namespace pv {

// What the control block's index field points at: the block index and the buffer table's size.
struct BMState {
    BMState(BMAllocFn alloc, BMFreeFn free, void* user) : index(alloc, free, user) {}
    BlockIndex index;
    uint16_t bufferCapacity = 0;
    uint16_t freeHint = 0; // no unallocated buffer entry lies below it
};

inline BMState* State(BMControl* c) {
    return static_cast<BMState*>(c->index);
}

// *resident tells whether the block was in memory already (its bytes did not come from zeros or disk).
int Pin(BMControl* c, uint16_t slot, uint32_t key, bool* resident = nullptr);
// In memory, unpinned or not, and free to be dropped.
bool IsDroppable(BMControl* c, uint32_t key);
// Where a block in memory lies, pinned or not, else null; nothing changes. For prefetch hints only: the
// memory may be given to another block by the next pin.
const uint8_t* PeekBlock(BMControl* c, uint32_t key);
int PinSame(BMControl* c, uint16_t slot, uint16_t other);
void Release(BMControl* c, uint16_t slot);
int MarkDirty(BMControl* c, uint16_t slot);
int MarkAbandonable(BMControl* c, uint32_t key);
void Abandon(BMControl* c, uint32_t key);
uint16_t GetID(BMControl* c);
int ReleaseID(BMControl* c, uint16_t id);

inline uint8_t* SlotAddress(BMControl* c, uint16_t slot) {
    return c->slots[slot].address;
}

// Process-wide memory reserve made by the set-up call.
void EnsureReserve();

} // namespace pv
