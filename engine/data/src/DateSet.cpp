/*
 * Stores sets of dates as linked lists of month nodes in ascending month order, each node holding
 * one bit per day; a null pointer is the empty set. Day numbers are split into a month key and a
 * day on the way in and joined again on the way out, and the sorted order lets lookups stop early.
 * Nodes come from one pool shared by every set: removal puts them on its free list, and the memory
 * itself goes back only in CleanUpBitMonthStuff.
 */
#include "data/DateSet.h"

#include "VLDate.h"

#include "base/Exceptions.h"

#include <bit>
#include <cstdlib>
#include <cstring>

struct tagBITMONTH {
    DWORD mask; // bit d = day d
    WORD month; // year * 12 + month - 1
    tagBITMONTH* next;
};

namespace {

constexpr size_t kBlockBytes = 4096;
// The block's last pointer is left out because it holds the chain link. With 8-byte pointers a
// node takes 16 bytes, so (4096 - 8) / 16 = 255 nodes end at byte 4080, before the link at 4088.
constexpr size_t kNodesPerBlock = (kBlockBytes - sizeof(void*)) / sizeof(tagBITMONTH);

struct Pool {
    tagBITMONTH* freeList = nullptr;
    void* blocks = nullptr; // chained through each block's last pointer
    DWORD inUse = 0;
};

Pool& ThePool() {
    static Pool pool;
    return pool;
}

void*& BlockLink(void* block) {
    return *reinterpret_cast<void**>(static_cast<BYTE*>(block) + kBlockBytes - sizeof(void*));
}

tagBITMONTH* NewNode(WORD month, tagBITMONTH* next) {
    Pool& pool = ThePool();
    if (!pool.freeList) {
        void* block = std::calloc(1, kBlockBytes);
        if (!block) AfxThrowMemoryException();
        BlockLink(block) = pool.blocks;
        pool.blocks = block;
        auto* nodes = static_cast<tagBITMONTH*>(block);
        for (size_t i = 0; i < kNodesPerBlock; ++i) {
            nodes[i].next = pool.freeList;
            pool.freeList = &nodes[i];
        }
    }
    tagBITMONTH* node = pool.freeList;
    pool.freeList = node->next;
    node->mask = 0;
    node->month = month;
    node->next = next;
    ++pool.inUse;
    return node;
}

void FreeNode(tagBITMONTH* node) {
    Pool& pool = ThePool();
    node->next = pool.freeList;
    pool.freeList = node;
    --pool.inUse;
}

void Split(DWORD dayNumber, WORD& month, int& day) {
    VLDate d(dayNumber);
    // January 2024 gives 2024 * 12 + 0 = 24288; DayNumberOf gets the year back with / 12 and the
    // month with % 12 + 1.
    month = WORD(d.GetYear() * 12 + d.GetMonth() - 1);
    day = d.GetDay();
}

DWORD DayNumberOf(WORD month, int day) {
    return VLDate(BYTE(day), BYTE(month % 12 + 1), WORD(month / 12)).JulianDate();
}

} // namespace

BOOL DateSetTest(const tagBITMONTH* set, DWORD dayNumber) {
    if (!set || dayNumber == 0) return FALSE;
    WORD month;
    int day;
    Split(dayNumber, month, day);
    for (; set && set->month <= month; set = set->next)
        if (set->month == month) return (set->mask >> day) & 1;
    return FALSE;
}

BOOL DateSetInsert(LPBITMONTH& set, DWORD dayNumber) {
    if (dayNumber == 0) return FALSE;
    WORD month;
    int day;
    Split(dayNumber, month, day);
    LPBITMONTH* link = &set;
    while (*link && (*link)->month < month)
        link = &(*link)->next;
    // The walk stopped at the first node not before the month, so a new node goes in front of it
    // and the order holds. The link may be the head itself, which needs no case of its own.
    if (!*link || (*link)->month != month) *link = NewNode(month, *link);
    const DWORD bit = DWORD(1) << day;
    if ((*link)->mask & bit) return FALSE;
    (*link)->mask |= bit;
    return TRUE;
}

BOOL DateSetRemove(LPBITMONTH& set, DWORD dayNumber) {
    if (dayNumber == 0) return FALSE;
    WORD month;
    int day;
    Split(dayNumber, month, day);
    LPBITMONTH* link = &set;
    while (*link && (*link)->month < month)
        link = &(*link)->next;
    const DWORD bit = DWORD(1) << day;
    if (!*link || (*link)->month != month || !((*link)->mask & bit)) return FALSE;
    (*link)->mask &= ~bit;
    // An emptied node leaves the list, so removing the last date makes the set null again.
    if ((*link)->mask == 0) {
        tagBITMONTH* gone = *link;
        *link = gone->next;
        FreeNode(gone);
    }
    return TRUE;
}

DWORD DateSetNext(const tagBITMONTH* set, DWORD dayNumber) {
    WORD month = 0;
    int day = 0;
    if (dayNumber) Split(dayNumber, month, day);
    for (; set; set = set->next) {
        if (set->month < month) continue;
        DWORD mask = set->mask;
        // Keeps only later days: for day 5, (2 << 5) - 1 = 63 covers bits 0 to 5, and its
        // complement leaves day 6 onward.
        if (set->month == month) mask &= day >= 31 ? 0 : ~((DWORD(2) << day) - 1);
        if (mask) return DayNumberOf(set->month, std::countr_zero(mask));
    }
    return 0;
}

DWORD DateSetPrev(const tagBITMONTH* set, DWORD dayNumber) {
    if (dayNumber == 0) return 0;
    WORD month;
    int day;
    Split(dayNumber, month, day);
    DWORD best = 0;
    for (; set && set->month <= month; set = set->next) {
        DWORD mask = set->mask;
        // Keeps only earlier days: for day 5, (1 << 5) - 1 = 31 leaves days 1 to 4. Later months
        // overwrite the best so far because months ascend.
        if (set->month == month) mask &= (DWORD(1) << day) - 1;
        if (mask) best = DayNumberOf(set->month, 31 - std::countl_zero(mask));
    }
    return best;
}

DWORD DateSetCount(const tagBITMONTH* set) {
    DWORD n = 0;
    for (; set; set = set->next)
        n += DWORD(std::popcount(set->mask));
    return n;
}

DWORD DateSetMonthMask(const tagBITMONTH* set, WORD month) {
    for (; set && set->month <= month; set = set->next)
        if (set->month == month) return set->mask;
    return 0;
}

void DateSetFree(LPBITMONTH& set) {
    while (set) {
        tagBITMONTH* next = set->next;
        FreeNode(set);
        set = next;
    }
}

// Sets must be freed or given up before this call, since their nodes lie inside the blocks. The
// free list points there too, so it is reset.
void CleanUpBitMonthStuff() {
    Pool& pool = ThePool();
    while (pool.blocks) {
        void* next = BlockLink(pool.blocks);
        std::free(pool.blocks);
        pool.blocks = next;
    }
    pool.freeList = nullptr;
    pool.inUse = 0;
}

DWORD DateSetNodesInUse() {
    return ThePool().inUse;
}
