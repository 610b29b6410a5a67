#pragma once
// The buffer manager's ordered map from block key to block record: a radix map (object id, then
// block number in pages of 256), so a lookup is a few array steps and an object's blocks are walked
// in key order. Its pieces come from the client's allocate and free functions.

#include "picvault.h"

#include <cstdint>

namespace pv {

struct BlockRecord {
    uint16_t buffer;
    uint16_t diskSlot;
    uint8_t inMemory;
    uint8_t onDisk;
    uint8_t used;
};

// Callback keys (high word 1 and 2) keep a pointer where a block keeps its record.
struct IndexEntry {
    BlockRecord block;
    union {
        void* data;
        BMEvictFn function;
    } callback;
};

class BlockIndex {
public:
    static constexpr int kPageBits = 8;
    static constexpr int kPageSize = 1 << kPageBits;

    BlockIndex(BMAllocFn alloc, BMFreeFn free, void* user);
    ~BlockIndex();
    BlockIndex(const BlockIndex&) = delete;
    BlockIndex& operator=(const BlockIndex&) = delete;

    bool Valid() const { return m_objects != nullptr; }

    IndexEntry* Find(uint32_t key) {
        if (key == m_cacheKey && m_cacheEntry) return m_cacheEntry;
        IndexEntry* e = Slot(key, false);
        if (!e || !e->block.used) return nullptr;
        m_cacheKey = key;
        m_cacheEntry = e;
        return e;
    }
    // The existing entry or a new empty one; null when memory runs out.
    IndexEntry* Insert(uint32_t key);
    void Erase(uint32_t key);

    // Calls f(key, entry) for every entry of the object in ascending key order; f may erase it.
    template <class F> void ForEachOfObject(uint16_t object, F f) {
        Object* o = m_objects[object];
        if (!o) return;
        for (int pg = 0; pg < kPageSize; ++pg) {
            Page* p = o->pages[pg];
            if (!p) continue;
            for (int i = 0; i < kPageSize; ++i)
                if (p->entries[i].block.used)
                    f((uint32_t(object) << 16) | uint32_t(pg << kPageBits | i), p->entries[i]);
        }
    }
    // Frees the pages of an object whose entries are all erased.
    void DropObject(uint16_t object);

private:
    struct Page {
        IndexEntry entries[kPageSize];
    };
    struct Object {
        Page* pages[kPageSize];
    };

    IndexEntry* Slot(uint32_t key, bool make);

    BMAllocFn m_alloc;
    BMFreeFn m_free;
    void* m_user;
    Object** m_objects = nullptr; // 65536 object pointers
    uint32_t m_cacheKey = 0xFFFFFFFFu;
    IndexEntry* m_cacheEntry = nullptr;
};

} // namespace pv
