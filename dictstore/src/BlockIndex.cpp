/*
 * Maps a 32-bit key to its entry through an object table, a page table per object and pages of 256
 * entries, the lower two levels allocated on demand from the client. Find, Insert and Erase share
 * one descent, Slot, and a one-entry cache that must be cleared whenever its entry is erased or
 * freed. Erasing only clears a mark; memory goes back when the object is dropped or the index
 * destroyed.
 */
#include "BlockIndex.h"

#include <cstdlib>
#include <cstring>

namespace pv {

static_assert(sizeof(IndexEntry) * BlockIndex::kPageSize <= 0xFFFF, "a page must fit one allocation");

BlockIndex::BlockIndex(BMAllocFn alloc, BMFreeFn free, void* user)
    : m_alloc(alloc), m_free(free), m_user(user) {
    // 512 KB of pointers, too large for the 16-bit allocate function; untouched pages stay unmapped.
    m_objects = static_cast<Object**>(std::calloc(0x10000, sizeof(Object*)));
}

BlockIndex::~BlockIndex() {
    if (!m_objects) return;
    for (int o = 0; o < 0x10000; ++o) {
        Object* obj = m_objects[o];
        if (!obj) continue;
        for (Page* p : obj->pages)
            if (p) m_free(p, m_user);
        m_free(obj, m_user);
    }
    std::free(m_objects);
}

IndexEntry* BlockIndex::Slot(uint32_t key, bool make) {
    // Key 0x00051234 is object 5, page 0x12, entry 0x34. With make false a missing level gives
    // null and nothing is allocated.
    uint32_t object = key >> 16;
    uint32_t pg = (key >> kPageBits) & (kPageSize - 1);
    Object*& o = m_objects[object];
    if (!o) {
        if (!make) return nullptr;
        o = static_cast<Object*>(m_alloc(uint16_t(sizeof(Object)), m_user));
        if (!o) return nullptr;
        std::memset(o, 0, sizeof(Object));
    }
    Page*& p = o->pages[pg];
    if (!p) {
        if (!make) return nullptr;
        p = static_cast<Page*>(m_alloc(uint16_t(sizeof(Page)), m_user));
        if (!p) return nullptr;
        std::memset(p, 0, sizeof(Page));
    }
    return &p->entries[key & (kPageSize - 1)];
}

IndexEntry* BlockIndex::Insert(uint32_t key) {
    IndexEntry* e = Slot(key, true);
    if (!e) return nullptr;
    if (!e->block.used) {
        e->block = BlockRecord{BM_NONE, BM_NONE, 0, 0, 1};
        e->callback.data = nullptr;
    }
    m_cacheKey = key;
    m_cacheEntry = e;
    return e;
}

void BlockIndex::Erase(uint32_t key) {
    IndexEntry* e = Slot(key, false);
    if (e) e->block.used = 0;
    if (key == m_cacheKey) m_cacheEntry = nullptr;
}

void BlockIndex::DropObject(uint16_t object) {
    Object* o = m_objects[object];
    if (!o) return;
    for (Page* p : o->pages)
        if (p) m_free(p, m_user);
    m_free(o, m_user);
    m_objects[object] = nullptr;
    // The cached entry may lie in a page just freed, and Find would return it without a descent.
    if ((m_cacheKey >> 16) == object) m_cacheEntry = nullptr;
}

} // namespace pv
