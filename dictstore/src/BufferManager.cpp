/*
 * Caches fixed-size blocks in a limited set of memory buffers and spills the rest to slots of a
 * disk file. Pin is the centre: it finds or makes the block's index record, obtains a free, new or
 * evicted buffer, fills it from disk or with zeros, and seats it in a caller's slot. Release drops
 * that pin, and an unpinned buffer becomes a candidate for eviction. A buffer or disk slot sits on
 * at most one circular list, and a pinned buffer is on none. BMinit must build the tables before
 * the other calls can work on the control block.
 */
#include "BufferManager.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace pv {
namespace {

constexpr uint32_t kNoKey = 0xFFFFFFFFu;
enum : uint8_t {
    kFreeBuffers = 0,
    kCleanBuffers = 1,
    kUnpinnedBuffers = 2,
    kFreeSlots = 3,
    kSlotsInMemory = 4
};

// Circular lists: the head is the newest member and the head's previous link the oldest.
template <class E> void PushNewest(BMControl* c, uint8_t list, E* arr, uint16_t i) {
    uint16_t& head = c->listHead[list];
    E& e = arr[i];
    if (head == BM_NONE) {
        e.next = e.prev = i;
    } else {
        // The oldest is read before the links change. Adding 7 to a list with head 4 and oldest 2
        // gives 7.next = 4, 7.prev = 2, 2.next = 7 and 4.prev = 7; then 7 becomes the head.
        uint16_t oldest = arr[head].prev;
        e.next = head;
        e.prev = oldest;
        arr[oldest].next = i;
        arr[head].prev = i;
    }
    head = i;
    e.list = list;
}

template <class E> void PushOldest(BMControl* c, uint8_t list, E* arr, uint16_t i) {
    uint16_t head = c->listHead[list];
    PushNewest(c, list, arr, i);
    // On a ring the place before the head is also the place after the oldest, so restoring the old
    // head turns the new member into the oldest.
    if (head != BM_NONE) c->listHead[list] = head;
}

template <class E> void Unlink(BMControl* c, E* arr, uint16_t i) {
    E& e = arr[i];
    // Being on no list is allowed, so callers need not know whether a pinned buffer or a fresh
    // disk slot is linked.
    if (e.list == BM_NO_LIST) return;
    uint16_t& head = c->listHead[e.list];
    if (e.next == i) {
        head = BM_NONE;
    } else {
        arr[e.prev].next = e.next;
        arr[e.next].prev = e.prev;
        if (head == i) head = e.next;
    }
    e.list = BM_NO_LIST;
    e.next = e.prev = BM_NONE;
}

template <class E> uint16_t OldestOf(BMControl* c, uint8_t list, E* arr) {
    uint16_t head = c->listHead[list];
    return head == BM_NONE ? BM_NONE : arr[head].prev;
}

BlockIndex& Index(BMControl* c) {
    return State(c)->index;
}

// High words 1 and 2 mark index entries that hold callback pointers, not blocks. GetID starts at
// 16, so no object id it hands out collides with them.
bool IsCallbackKey(uint32_t key) {
    uint32_t hi = key >> 16;
    return hi == 1 || hi == 2;
}

void ClearBuffer(BMBuffer& b) {
    b.pinCount = 0;
    b.flags = 0;
    b.key = kNoKey;
}

void FreeDiskSlot(BMControl* c, uint16_t s) {
    Unlink(c, c->diskSlotOwner, s);
    c->diskSlotOwner[s].owner = kNoKey;
    PushNewest(c, kFreeSlots, c->diskSlotOwner, s);
}

// Drops the block's disk copy, if it has one, and forgets a record that then holds nothing.
void ForgetIfEmpty(BMControl* c, uint32_t key, IndexEntry* e) {
    if (!e->block.inMemory && !e->block.onDisk) Index(c).Erase(key);
}

// Freed slots go first, then ones not used yet, then the oldest slot whose block is also in
// memory. The slot returned is on no list; WriteBack links it after the write.
uint16_t TakeDiskSlot(BMControl* c) {
    BMDiskSlot* d = c->diskSlotOwner;
    uint16_t s = OldestOf(c, kFreeSlots, d);
    if (s != BM_NONE) {
        Unlink(c, d, s);
        return s;
    }
    if (c->nextSlot < c->diskSlots) return c->nextSlot++;
    s = OldestOf(c, kSlotsInMemory, d);
    if (s == BM_NONE) return BM_NONE;
    // The owner is in memory: it loses its disk copy and gets a new slot when it is evicted.
    Unlink(c, d, s);
    if (IndexEntry* owner = Index(c).Find(d[s].owner)) {
        owner->block.onDisk = 0;
        owner->block.diskSlot = BM_NONE;
    }
    d[s].owner = kNoKey;
    return s;
}

bool Transfer(BMControl* c, uint16_t slot, uint8_t* memory, bool write) {
    BMFile& f = c->file;
    if (!f.seek || !(write ? (void*)f.write : (void*)f.read)) return false;
    if (f.seek(f.data, uint32_t(slot) * BM_BLOCK_SIZE) != 0) return false;
    return (write ? f.write(f.data, memory) : f.read(f.data, memory)) == 0;
}

// Writes an unpinned buffer to its block's disk slot (or a new one) when needed. False when no
// slot is left: the buffer and its block are then as they were.
bool WriteBack(BMControl* c, uint16_t v) {
    BMBuffer& vb = c->buffers[v];
    BMDiskSlot* d = c->diskSlotOwner;
    IndexEntry* e = Index(c).Find(vb.key);
    if (!e) return false;
    for (;;) {
        BlockRecord& r = e->block;
        uint16_t s = r.onDisk ? r.diskSlot : TakeDiskSlot(c);
        if (s == BM_NONE) return false;
        // A clean buffer is still written when it has no disk copy, as with a zero-filled block or
        // one whose slot TakeDiskSlot took away.
        if ((vb.flags & BM_DIRTY) || !r.onDisk) {
            if (!Transfer(c, s, vb.memory, true)) {
                // The file is full (or broken there): no new slots, and this one is not used again.
                c->nextSlot = c->diskSlots;
                Unlink(c, d, s);
                d[s].owner = kNoKey;
                r.onDisk = 0;
                r.diskSlot = BM_NONE;
                // The retries end because the failed slot is now off every list and no new ones
                // are handed out, so the supply shrinks each time.
                continue;
            }
            ++c->blocksWritten;
        }
        vb.flags &= uint8_t(~BM_DIRTY);
        r.onDisk = 1;
        r.diskSlot = s;
        d[s].owner = vb.key;
        // Slots on this list may be taken for other blocks, since the buffer in memory can supply
        // the data again.
        if (d[s].list != kSlotsInMemory) {
            Unlink(c, d, s);
            PushNewest(c, kSlotsInMemory, d, s);
        }
        return true;
    }
}

// Frees an unpinned buffer from its block: clean buffers first, then the oldest released one,
// which is dropped through its object's callback when abandonable, else written back.
uint16_t Evict(BMControl* c) {
    BMBuffer* bufs = c->buffers;
    while (c->listHead[kCleanBuffers] == BM_NONE) {
        uint16_t v = OldestOf(c, kUnpinnedBuffers, bufs);
        if (v == BM_NONE) return BM_NONE;
        BMBuffer& vb = bufs[v];
        uint32_t key = vb.key;
        // For key 0x00140003 the function is under 0x00010014, its data under 0x00020014, and the
        // callback receives block number 3.
        IndexEntry* cb = (vb.flags & BM_ABANDONABLE) ? Index(c).Find(BM_KEY(1, key >> 16)) : nullptr;
        if (cb && cb->callback.function) {
            BMEvictFn fn = cb->callback.function;
            IndexEntry* cd = Index(c).Find(BM_KEY(2, key >> 16));
            void* data = cd ? cd->callback.data : nullptr;
            // Off its list while the callback runs, so nested pins cannot pick it.
            Unlink(c, bufs, v);
            int kept = fn(data, uint16_t(key));
            if (vb.key != key || vb.pinCount != 0 || vb.list != BM_NO_LIST) continue; // the callback used it
            if (kept == 0) {
                if (IndexEntry* e = Index(c).Find(key)) {
                    if (e->block.onDisk) FreeDiskSlot(c, e->block.diskSlot);
                    Index(c).Erase(key);
                }
                ClearBuffer(vb);
                return v;
            }
            // A kept buffer goes back to the oldest end, so it is still on a list if WriteBack
            // fails and the eviction gives up.
            PushOldest(c, kUnpinnedBuffers, bufs, v);
        }
        if (!WriteBack(c, v)) return BM_NONE;
        Unlink(c, bufs, v);
        PushNewest(c, kCleanBuffers, bufs, v);
    }
    uint16_t v = OldestOf(c, kCleanBuffers, bufs);
    Unlink(c, bufs, v);
    if (IndexEntry* e = Index(c).Find(bufs[v].key)) {
        e->block.inMemory = 0;
        e->block.buffer = BM_NONE;
        // From here the disk holds the only copy, so the slot leaves the list from which
        // TakeDiskSlot may take it.
        if (e->block.onDisk) Unlink(c, c->diskSlotOwner, e->block.diskSlot);
        ForgetIfEmpty(c, bufs[v].key, e);
    }
    ClearBuffer(bufs[v]);
    return v;
}

// An entry without memory is unallocated, and the search starts at freeHint since none lies below
// it. The limit maxBuffers is left to the callers; only the table size is checked here. The new
// buffer is on no list.
uint16_t NewBuffer(BMControl* c) {
    BMState* st = State(c);
    for (uint16_t i = st->freeHint; i < st->bufferCapacity; ++i) {
        BMBuffer& b = c->buffers[i];
        if (b.memory) continue;
        void* mem = c->allocBuffer(c->user);
        if (!mem) return BM_NONE;
        st->freeHint = uint16_t(i + 1);
        b.memory = static_cast<uint8_t*>(mem);
        ClearBuffer(b);
        b.list = BM_NO_LIST;
        b.next = b.prev = BM_NONE;
        ++c->bufferCount;
        if (c->bufferCount > c->peakBuffers) c->peakBuffers = c->bufferCount;
        return i;
    }
    return BM_NONE;
}

// The buffer must be off every list, since NewBuffer may now reuse its entry. Lowering the hint
// keeps the rule that no unallocated entry lies below it.
void FreeBufferMemory(BMControl* c, uint16_t b) {
    c->freeBuffer(c->buffers[b].memory, c->user);
    c->buffers[b].memory = nullptr;
    --c->bufferCount;
    if (b < State(c)->freeHint) State(c)->freeHint = b;
}

uint16_t ObtainBuffer(BMControl* c) {
    uint16_t b = c->listHead[kFreeBuffers];
    if (b != BM_NONE) {
        Unlink(c, c->buffers, b);
        return b;
    }
    if (c->bufferCount < c->maxBuffers) {
        b = NewBuffer(c);
        if (b != BM_NONE) return b;
    }
    return Evict(c);
}

bool ValidSlot(BMControl* c, uint16_t slot) {
    return c && c->slots && slot < c->slotCount;
}

} // namespace

void Release(BMControl* c, uint16_t slot) {
    BMSlot& s = c->slots[slot];
    if (s.buffer == BM_NONE) return;
    BMBuffer& b = c->buffers[s.buffer];
    // Only the last release lists the buffer, at the newest end, so eviction starts with the one
    // unpinned longest.
    if (b.pinCount > 0 && --b.pinCount == 0) PushNewest(c, kUnpinnedBuffers, c->buffers, s.buffer);
    s.buffer = BM_NONE;
    s.address = nullptr;
}

namespace {

// Puts a buffer that is off every list into the slot.
int Seat(BMControl* c, uint16_t slot, uint16_t b) {
    Release(c, slot); // a callback may have used this slot meanwhile
    BMBuffer& pb = c->buffers[b];
    ++pb.pinCount;
    pb.list = BM_NO_LIST;
    c->slots[slot].buffer = b;
    c->slots[slot].address = pb.memory;
    return 0;
}

} // namespace

int Pin(BMControl* c, uint16_t slot, uint32_t key, bool* resident) {
    BMSlot& s = c->slots[slot];
    if (resident) *resident = true;
    // A slot that already shows this block keeps its single pin, so repeated calls need one
    // release.
    if (s.buffer != BM_NONE && c->buffers[s.buffer].key == key) return 0;
    // The old buffer is let go before a new one is sought, so it can itself be evicted. If the pin
    // then fails, the slot has lost its old block.
    Release(c, slot);
    if (IsCallbackKey(key)) return -1;
    IndexEntry* e = Index(c).Insert(key);
    if (!e) return -1;
    uint16_t b;
    if (e->block.inMemory) {
        b = e->block.buffer;
        if (c->buffers[b].pinCount == 0) Unlink(c, c->buffers, b);
    } else {
        if (resident) *resident = false;
        b = ObtainBuffer(c);
        // Eviction may have run callbacks that changed the index, or brought this very block in.
        e = Index(c).Insert(key);
        if (e && e->block.inMemory) {
            if (b != BM_NONE) PushNewest(c, kFreeBuffers, c->buffers, b);
            b = e->block.buffer;
            if (c->buffers[b].pinCount == 0) Unlink(c, c->buffers, b);
            return Seat(c, slot, b);
        }
        if (b == BM_NONE || !e) {
            if (b != BM_NONE) PushNewest(c, kFreeBuffers, c->buffers, b);
            if (e) ForgetIfEmpty(c, key, e);
            return -1;
        }
        BMBuffer& nb = c->buffers[b];
        if (e->block.onDisk) {
            if (!Transfer(c, e->block.diskSlot, nb.memory, false)) {
                // The key is not yet set, so the buffer returns to the free list empty and the
                // block stays on disk for another try.
                PushNewest(c, kFreeBuffers, c->buffers, b);
                return -1;
            }
            ++c->blocksRead;
            Unlink(c, c->diskSlotOwner, e->block.diskSlot);
            // Both copies now match, so the slot may be taken if disk space runs short.
            PushNewest(c, kSlotsInMemory, c->diskSlotOwner, e->block.diskSlot);
        } else {
            std::memset(nb.memory, 0, BM_BLOCK_SIZE);
        }
        nb.key = key;
        e->block.inMemory = 1;
        e->block.buffer = b;
    }
    return Seat(c, slot, b);
}

bool IsDroppable(BMControl* c, uint32_t key) {
    IndexEntry* e = IsCallbackKey(key) ? nullptr : Index(c).Find(key);
    return e && e->block.inMemory && (c->buffers[e->block.buffer].flags & BM_ABANDONABLE);
}

const uint8_t* PeekBlock(BMControl* c, uint32_t key) {
    IndexEntry* e = IsCallbackKey(key) ? nullptr : Index(c).Find(key);
    return e && e->block.inMemory ? c->buffers[e->block.buffer].memory : nullptr;
}

int PinSame(BMControl* c, uint16_t slot, uint16_t other) {
    if (c->slots[other].buffer == BM_NONE) {
        Release(c, slot);
        return -1;
    }
    // The shared block is in memory already, so this evicts nothing and only adds a pin to the
    // same buffer. With slot equal to other nothing changes.
    return Pin(c, slot, c->buffers[c->slots[other].buffer].key);
}

int MarkDirty(BMControl* c, uint16_t slot) {
    uint16_t b = c->slots[slot].buffer;
    if (b == BM_NONE) return -1;
    // Changed content must reach the disk, so the mark that lets Evict offer the block to the
    // callback is removed.
    c->buffers[b].flags = uint8_t((c->buffers[b].flags | BM_DIRTY) & ~BM_ABANDONABLE);
    return 0;
}

int MarkAbandonable(BMControl* c, uint32_t key) {
    IndexEntry* e = IsCallbackKey(key) ? nullptr : Index(c).Find(key);
    if (!e) return -1;
    if (e->block.inMemory) {
        BMBuffer& b = c->buffers[e->block.buffer];
        // Clearing the dirty mark does not lose the data if the callback keeps the block: with no
        // disk copy, WriteBack still writes it.
        b.flags = uint8_t((b.flags | BM_ABANDONABLE) & ~BM_DIRTY);
    }
    if (e->block.onDisk) {
        FreeDiskSlot(c, e->block.diskSlot);
        e->block.onDisk = 0;
        e->block.diskSlot = BM_NONE;
    }
    ForgetIfEmpty(c, key, e);
    return 0;
}

void Abandon(BMControl* c, uint32_t key) {
    IndexEntry* e = IsCallbackKey(key) ? nullptr : Index(c).Find(key);
    if (!e) return;
    if (e->block.inMemory) {
        uint16_t b = e->block.buffer;
        // Slots are emptied directly and the pin count is reset below, so a block can be abandoned
        // while pinned; addresses taken from those slots no longer belong to it.
        for (uint16_t s = 0; s < c->slotCount; ++s)
            if (c->slots[s].buffer == b) {
                c->slots[s].buffer = BM_NONE;
                c->slots[s].address = nullptr;
            }
        Unlink(c, c->buffers, b);
        ClearBuffer(c->buffers[b]);
        PushNewest(c, kFreeBuffers, c->buffers, b);
    }
    if (e->block.onDisk) FreeDiskSlot(c, e->block.diskSlot);
    Index(c).Erase(key);
}

uint16_t GetID(BMControl* c) {
    if (Pin(c, 0, 0) != 0) return 0;
    MarkDirty(c, 0);
    uint8_t* map = SlotAddress(c, 0);
    uint16_t id = 0;
    // Set bits are ids in use, highest bit first. Scanning from byte 2 makes 16 the lowest id, and
    // bit 3 of byte 2 gives 2 * 8 + 4 = 20. A full map leaves id at 0, which means failure.
    for (int byte = 2; byte < BM_BLOCK_SIZE && id == 0; ++byte) {
        if (map[byte] == 0xFF) continue;
        for (int bit = 7; bit >= 0; --bit)
            if (!(map[byte] & (1u << bit))) {
                map[byte] = uint8_t(map[byte] | (1u << bit));
                id = uint16_t(byte * 8 + (7 - bit));
                break;
            }
    }
    Release(c, 0);
    return id;
}

int ReleaseID(BMControl* c, uint16_t id) {
    if (id < 16 || id >= 32768) return -1;
    // Abandon only clears marks in index pages that stay allocated, so the walk can go on.
    // DropObject frees the pages afterwards, once no buffer or disk slot depends on their records.
    Index(c).ForEachOfObject(id, [c](uint32_t key, IndexEntry&) { Abandon(c, key); });
    Index(c).DropObject(id);
    Index(c).Erase(BM_KEY(1, id));
    Index(c).Erase(BM_KEY(2, id));
    if (Pin(c, 0, 0) != 0) return -1;
    MarkDirty(c, 0);
    uint8_t* map = SlotAddress(c, 0);
    // Mirrors GetID: id 20 is byte 2, bit 7 - 4 = 3.
    map[id / 8] = uint8_t(map[id / 8] & ~(1u << (7 - id % 8)));
    Release(c, 0);
    return 0;
}

} // namespace pv

using namespace pv;

namespace {

// Buffer memory must be freed first, as its pointers live in a table freed here. Partly built
// tables are fine, since delete and free accept null.
void FreeTables(BMControl* c) {
    delete State(c);
    c->index = nullptr;
    std::free(c->slots);
    std::free(c->diskSlotOwner);
    std::free(c->buffers);
    c->slots = nullptr;
    c->diskSlotOwner = nullptr;
    c->buffers = nullptr;
}

void* LibraryBufferAlloc(void*) {
    return std::calloc(1, BM_BLOCK_SIZE);
}
void LibraryBufferFree(void* buffer, void*) {
    std::free(buffer);
}

BMControl* Setup(uint16_t initial, uint16_t maxBuffers, uint16_t diskSlots) {
    BMControl* c = static_cast<BMControl*>(zqMemAlloc(uint16_t(sizeof(BMControl)), nullptr));
    if (!c) return nullptr;
    c->initialBuffers = initial;
    c->maxBuffers = maxBuffers;
    c->savedMaxBuffers = maxBuffers;
    c->diskSlots = diskSlots;
    if (BMinit(c, zqMemAlloc, zqMemFree, LibraryBufferAlloc, nullptr, BMFileSet, LibraryBufferFree, 20) !=
        0) {
        zqMemFree(c, nullptr);
        return nullptr;
    }
    return c;
}

} // namespace

static_assert(sizeof(BMControl) <= 0xFFFF, "the set-up calls allocate the control block with zqMemAlloc");

extern "C" {

int BMinit(BMControl* c, BMAllocFn alloc, BMFreeFn free, BMBufferAllocFn allocBuffer, void* user,
           BMOpenFileFn openFile, BMBufferFreeFn freeBuffer, uint16_t slotCount) {
    if (!c || !alloc || !free || !allocBuffer || !freeBuffer || slotCount == 0 || slotCount > 255) return -1;
    if (c->initialBuffers > c->maxBuffers) return -1;
    uint16_t initial = c->initialBuffers, maxBuffers = c->maxBuffers, saved = c->savedMaxBuffers;
    uint16_t diskSlots = c->diskSlots;
    std::memset(c, 0, sizeof(BMControl));
    c->initialBuffers = initial;
    c->maxBuffers = maxBuffers;
    c->savedMaxBuffers = saved;
    c->diskSlots = diskSlots;
    c->slotCount = slotCount;
    c->alloc = alloc;
    c->free = free;
    c->allocBuffer = allocBuffer;
    c->freeBuffer = freeBuffer;
    c->user = user;
    for (uint16_t& h : c->listHead)
        h = BM_NONE;

    // The table is not resized later, and BMThawBufferCount may raise the limit to
    // savedMaxBuffers, so the larger one counts: 10 and 40 give 40 entries.
    uint16_t capacity = maxBuffers > saved ? maxBuffers : saved;
    BMState* st = new (std::nothrow) BMState(alloc, free, user);
    c->index = st;
    c->slots = static_cast<BMSlot*>(std::calloc(slotCount, sizeof(BMSlot)));
    // At least one entry is requested, because calloc of zero may return null and look like a
    // failure.
    c->diskSlotOwner = static_cast<BMDiskSlot*>(std::calloc(diskSlots ? diskSlots : 1, sizeof(BMDiskSlot)));
    c->buffers = static_cast<BMBuffer*>(std::calloc(capacity ? capacity : 1, sizeof(BMBuffer)));
    if (!st || !st->index.Valid() || !c->slots || !c->diskSlotOwner || !c->buffers) {
        FreeTables(c);
        return -1;
    }
    st->bufferCapacity = capacity;
    for (uint16_t i = 0; i < slotCount; ++i)
        c->slots[i].buffer = BM_NONE;
    for (uint16_t i = 0; i < diskSlots; ++i)
        c->diskSlotOwner[i] = BMDiskSlot{0xFFFFFFFFu, BM_NO_LIST, BM_NONE, BM_NONE};
    for (uint16_t i = 0; i < capacity; ++i)
        c->buffers[i] = BMBuffer{nullptr, 0xFFFFFFFFu, 0, 0, BM_NO_LIST, BM_NONE, BM_NONE};
    // The callback runs with the tables ready but no buffers yet. Without it the file record stays
    // zeroed and Transfer fails.
    if (openFile && openFile(c, user) != 0) {
        FreeTables(c);
        return -1;
    }
    bool ok = true;
    for (uint16_t i = 0; i < initial && ok; ++i) {
        uint16_t b = NewBuffer(c);
        if (b == BM_NONE)
            ok = false;
        else
            PushNewest(c, 0, c->buffers, b);
    }
    // Block 0 comes zero-filled and becomes the id map, so the ids GetID scans, from 16 up, all
    // start free.
    if (ok && Pin(c, 0, 0) == 0) {
        uint8_t* map = SlotAddress(c, 0);
        map[0] = 0x7F;
        map[1] = 0x7F;
        MarkDirty(c, 0);
        Release(c, 0);
        return 0;
    }
    for (uint16_t i = 0; i < capacity; ++i)
        if (c->buffers[i].memory) c->freeBuffer(c->buffers[i].memory, user);
    if (c->file.close) c->file.close(c->file.data);
    FreeTables(c);
    return -1;
}

int BMuninit(BMControl* c, BMCloseFileFn closeFile) {
    if (!c || !c->index) return -1;
    if (closeFile) closeFile(c, c->user);
    for (uint16_t i = 0; i < State(c)->bufferCapacity; ++i)
        if (c->buffers[i].memory) c->freeBuffer(c->buffers[i].memory, c->user);
    FreeTables(c);
    c->bufferCount = 0;
    return 0;
}

int BMsetPointerTo(BMControl* c, uint16_t slot, uint32_t key) {
    if (!ValidSlot(c, slot)) return -1;
    return Pin(c, slot, key);
}

int BMsetPointerToPointer(BMControl* c, uint16_t slot, uint16_t other) {
    if (!ValidSlot(c, slot) || !ValidSlot(c, other)) return -1;
    return PinSame(c, slot, other);
}

int BMreleasePointer(BMControl* c, uint16_t slot) {
    if (!ValidSlot(c, slot)) return -1;
    Release(c, slot);
    // Success returns the slot number, so callers must test for -1, not for nonzero.
    return slot;
}

int BMmarkBufferDirty(BMControl* c, uint16_t slot) {
    if (!ValidSlot(c, slot)) return -1;
    return MarkDirty(c, slot);
}

int BMmarkAbandonable(BMControl* c, uint32_t key) {
    if (!c || !c->index) return -1;
    return MarkAbandonable(c, key);
}

int BMabandonBlock(BMControl* c, uint32_t key) {
    if (!c || !c->index) return -1;
    Abandon(c, key);
    return 0;
}

int BMregisterCallback(BMControl* c, uint16_t id, void* data, BMEvictFn function) {
    if (!c || !c->index) return -1;
    IndexEntry* f = Index(c).Insert(BM_KEY(1, id));
    IndexEntry* d = f ? Index(c).Insert(BM_KEY(2, id)) : nullptr;
    if (!d) return -1;
    // Entries do not move, so f stays valid across the second insert. If that insert fails, a
    // newly made first entry has a null function, which Evict passes over.
    f->callback.function = function;
    d->callback.data = data;
    return 0;
}

uint16_t BMgetID(BMControl* c) {
    if (!ValidSlot(c, 0)) return 0;
    return GetID(c);
}

int BMreleaseID(BMControl* c, uint16_t id) {
    if (!ValidSlot(c, 0)) return -1;
    return ReleaseID(c, id);
}

int BMFreezeBufferCount(BMControl* c) {
    if (!c || !c->index) return -1;
    c->maxBuffers = c->initialBuffers;
    // Free buffers go first, then evicted ones. When pinned buffers or a failed write stop Evict,
    // the loop ends early, so the count returned may exceed the limit.
    while (c->bufferCount > c->maxBuffers) {
        uint16_t b = c->listHead[0] != BM_NONE ? c->listHead[0] : BM_NONE;
        if (b != BM_NONE)
            Unlink(c, c->buffers, b);
        else
            b = Evict(c);
        if (b == BM_NONE) break;
        FreeBufferMemory(c, b);
    }
    return c->bufferCount;
}

int BMThawBufferCount(BMControl* c) {
    if (!c || !c->index) return -1;
    // Only the limit changes; ObtainBuffer allocates buffers as pins need them.
    c->maxBuffers = c->savedMaxBuffers;
    return c->maxBuffers;
}

BMControl* BMWinSetup(uint16_t maxBuffers, uint16_t diskSlots) {
    EnsureReserve();
    // A maximum of 12 starts with 12 buffers, one of 100 with 20; the rest are allocated on
    // demand.
    return Setup(maxBuffers < 20 ? maxBuffers : 20, maxBuffers, diskSlots);
}

BMControl* BMWinDebugSetup(uint16_t buffers) {
    // Initial and maximum counts are equal, so freezing frees nothing.
    return Setup(buffers, buffers, 2000);
}

} // extern "C"
