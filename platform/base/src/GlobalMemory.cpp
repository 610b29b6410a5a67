/*
 * Implements the Win32 global and local heaps on malloc. Each block sits in a handle table, fixed
 * ones included, so GlobalAlloc returns a handle and GlobalLock gives the address. A second map
 * leads from address back to handle for GlobalHandle, and each function that moves or frees
 * storage must keep it in step. The Local functions forward to the Global ones and share their
 * blocks, and a countdown can make allocations fail on purpose.
 */
#include "base/GlobalMemory.h"

#include "HandleTable.h"

#include <cstdlib>
#include <cstring>
#include <sys/sysinfo.h>

namespace {

struct Block {
    BYTE* data = nullptr; // null while discarded (0 bytes)
    // The size asked for; after shrinking, the storage behind it can be larger.
    DWORD size = 0;
    UINT flags = 0;
    // Counts locks on moveable blocks; a block with locks cannot be discarded.
    DWORD locks = 0;
};

struct Heap {
    VLHandleTable<Block> table;
    // Start address to handle, for blocks that have storage.
    std::unordered_map<const void*, DWORD> byAddress;
    // Allocations still allowed before failure; negative means no limit.
    int failAfter = -1;
};

// Never destroyed: blocks may be freed by other objects' destructors at exit.
Heap& TheHeap() {
    static Heap* heap = new Heap;
    return *heap;
}

// Uses up one allowed allocation. From 2, two succeed, and the rest fail until the count is set
// again.
bool AllocationAllowed() {
    Heap& h = TheHeap();
    if (h.failAfter < 0) return true;
    if (h.failAfter == 0) return false;
    --h.failAfter;
    return true;
}

Block* Lookup(HGLOBAL hMem) {
    Block* b = TheHeap().table.Find(reinterpret_cast<uintptr_t>(hMem));
    if (!b) SetLastError(ERROR_INVALID_HANDLE);
    return b;
}

bool IsMoveable(const Block& b) {
    return (b.flags & GMEM_MOVEABLE) != 0;
}

BYTE* NewStorage(DWORD size, bool zero) {
    if (!AllocationAllowed()) return nullptr;
    return static_cast<BYTE*>(zero ? std::calloc(size, 1) : std::malloc(size));
}

} // namespace

HGLOBAL GlobalAlloc(UINT uFlags, DWORD dwBytes) {
    Block b;
    // GMEM_ZEROINIT is not kept: it applies to a single call, and GlobalReAlloc reads it from its
    // own flags.
    b.flags = uFlags & (GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_SHARE | GMEM_NOTIFY);
    b.size = dwBytes;
    // A fixed block always has memory, even for 0 bytes; a moveable one of 0 bytes starts discarded.
    if (dwBytes || !IsMoveable(b)) {
        b.data = NewStorage(dwBytes ? dwBytes : 1, uFlags & GMEM_ZEROINIT);
        if (!b.data) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    } else if (!AllocationAllowed()) {
        // A discarded block takes no storage but still counts as an allocation for the failure
        // countdown.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Heap& h = TheHeap();
    BYTE* data = b.data;
    DWORD v = h.table.Add(b);
    if (data) h.byAddress[data] = v;
    return VLHandleFromDword<HGLOBAL>(v);
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, DWORD dwBytes, UINT uFlags) {
    Block* b = Lookup(hMem);
    if (!b) return nullptr;
    // With GMEM_MODIFY the size argument is ignored.
    if (uFlags & GMEM_MODIFY) {
        // Only the moveable and discardable attributes change; a fixed block becoming moveable keeps its
        // handle since every block has one here.
        b->flags =
            (b->flags & ~(GMEM_MOVEABLE | GMEM_DISCARDABLE)) | (uFlags & (GMEM_MOVEABLE | GMEM_DISCARDABLE));
        return hMem;
    }
    Heap& h = TheHeap();
    if (dwBytes == 0 && (uFlags & GMEM_MOVEABLE) && IsMoveable(*b)) {
        // Discarding: only an unlocked moveable block may lose its memory.
        if (b->locks) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // The handle stays valid. GlobalLock reports ERROR_DISCARDED until a later GlobalReAlloc
        // gives the block storage again.
        if (b->data) h.byAddress.erase(b->data);
        std::free(b->data);
        b->data = nullptr;
        b->size = 0;
        return hMem;
    }
    // realloc with 0 bytes may free the block and return null, which would look like a failure.
    DWORD cap = dwBytes ? dwBytes : 1;
    // Shrinking keeps the address, so it is allowed even while the block is locked.
    if (b->data && dwBytes <= b->size) {
        b->size = dwBytes;
        return hMem;
    }
    // Growing moves the memory: allowed for an unlocked moveable block, or when the caller says so.
    bool mayMove = (uFlags & GMEM_MOVEABLE) || (IsMoveable(*b) && b->locks == 0) || !b->data;
    if (!mayMove) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // If realloc fails, the old storage and the block's record are untouched, and the caller still
    // owns both.
    BYTE* p = AllocationAllowed() ? static_cast<BYTE*>(std::realloc(b->data, cap)) : nullptr;
    if (!p) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Clears from the old size on, which also covers bytes left over from an earlier shrink: after
    // 100 to 10, growing to 50 clears 10 to 49.
    if ((uFlags & GMEM_ZEROINIT) && dwBytes > b->size) std::memset(p + b->size, 0, dwBytes - b->size);
    // The old address must leave the map before b->data is replaced, or GlobalHandle would still
    // answer for it.
    if (b->data) h.byAddress.erase(b->data);
    b->data = p;
    b->size = dwBytes;
    h.byAddress[p] = VLHandleToDword(hMem);
    return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem) {
    Block* b = Lookup(hMem);
    if (!b) return nullptr;
    if (!b->data) {
        SetLastError(ERROR_DISCARDED);
        return nullptr;
    }
    // Fixed blocks are not counted, so unlocking one reports ERROR_NOT_LOCKED.
    if (IsMoveable(*b)) ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
    Block* b = Lookup(hMem);
    if (!b) return FALSE;
    if (b->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    // TRUE means still locked. The last unlock returns FALSE with ERROR_SUCCESS, which sets it
    // apart from a real failure: after two locks the results are TRUE, then FALSE.
    if (--b->locks) return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

// Returns null on success and the handle itself on failure. Locks do not prevent freeing.
HGLOBAL GlobalFree(HGLOBAL hMem) {
    Block* b = Lookup(hMem);
    if (!b) return hMem;
    Heap& h = TheHeap();
    // malloc may reuse the address, so it must not go on leading to a dead handle. The table entry
    // goes last because b points into it.
    if (b->data) h.byAddress.erase(b->data);
    std::free(b->data);
    h.table.Remove(reinterpret_cast<uintptr_t>(hMem));
    return nullptr;
}

DWORD GlobalSize(HGLOBAL hMem) {
    Block* b = Lookup(hMem);
    // Zero stands for both a bad handle and an empty block; a bad handle also sets the last error.
    return b ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL hMem) {
    Block* b = Lookup(hMem);
    if (!b) return GMEM_INVALID_HANDLE;
    // The lock count shares the word with the flags, so it is capped to stay out of their bits.
    UINT f = b->locks > GMEM_LOCKCOUNT ? GMEM_LOCKCOUNT : b->locks;
    if (b->flags & GMEM_DISCARDABLE) f |= GMEM_DISCARDABLE;
    if (!b->data) f |= GMEM_DISCARDED;
    return f;
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
    Heap& h = TheHeap();
    // Finds a block by its start address; a pointer into its middle is not found.
    auto it = h.byAddress.find(pMem);
    if (it == h.byAddress.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return VLHandleFromDword<HGLOBAL>(it->second);
}

// Local blocks are not discardable: the flag is dropped here and in LocalReAlloc, and LocalFlags
// masks it out.
HLOCAL LocalAlloc(UINT uFlags, DWORD uBytes) {
    return GlobalAlloc(uFlags & ~LMEM_DISCARDABLE, uBytes);
}
HLOCAL LocalReAlloc(HLOCAL hMem, DWORD uBytes, UINT uFlags) {
    return GlobalReAlloc(hMem, uBytes, uFlags & ~LMEM_DISCARDABLE);
}
LPVOID LocalLock(HLOCAL hMem) {
    return GlobalLock(hMem);
}
BOOL LocalUnlock(HLOCAL hMem) {
    return GlobalUnlock(hMem);
}
HLOCAL LocalFree(HLOCAL hMem) {
    return GlobalFree(hMem);
}
DWORD LocalSize(HLOCAL hMem) {
    return GlobalSize(hMem);
}
UINT LocalFlags(HLOCAL hMem) {
    return GlobalFlags(hMem) & ~GMEM_DISCARDABLE;
}
HLOCAL LocalHandle(LPCVOID pMem) {
    return GlobalHandle(pMem);
}

void GlobalMemoryStatus(LPMEMORYSTATUS s) {
    if (!s) return;
    // The largest value that stays positive in a signed 32-bit integer; bigger machines report
    // this much.
    constexpr unsigned long long kLimit = 0x7FFFFFFF;
    auto clamp = [](unsigned long long v) { return DWORD(v > kLimit ? kLimit : v); };
    struct sysinfo si {};
    ::sysinfo(&si);
    // sysinfo counts in units of mem_unit bytes; 0 is taken as 1.
    unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
    unsigned long long total = si.totalram * unit, avail = (si.freeram + si.bufferram) * unit;
    unsigned long long swap = si.totalswap * unit, freeSwap = si.freeswap * unit;
    s->dwLength = sizeof(MEMORYSTATUS);
    // Percentage in use: 8 GB in total with 2 GB available gives 75.
    s->dwMemoryLoad = total ? DWORD((total - avail) * 100 / total) : 0;
    s->dwTotalPhys = clamp(total);
    s->dwAvailPhys = clamp(avail);
    s->dwTotalPageFile = clamp(total + swap);
    s->dwAvailPageFile = clamp(avail + freeSwap);
    s->dwTotalVirtual = 0x7FFE0000;
    s->dwAvailVirtual = 0x7FFE0000;
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX s) {
    // The caller must fill in dwLength beforehand, as it tells which structure was passed.
    if (!s || s->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    struct sysinfo si {};
    if (::sysinfo(&si) != 0) return FALSE;
    unsigned long long unit = si.mem_unit ? si.mem_unit : 1;
    unsigned long long total = si.totalram * unit, avail = (si.freeram + si.bufferram) * unit;
    s->dwMemoryLoad = total ? DWORD((total - avail) * 100 / total) : 0;
    s->ullTotalPhys = total;
    s->ullAvailPhys = avail;
    s->ullTotalPageFile = total + si.totalswap * unit;
    s->ullAvailPageFile = avail + si.freeswap * unit;
    // A 64-bit process's user address space (128 TB).
    s->ullTotalVirtual = s->ullAvailVirtual = 0x7FFFFFFF0000ull;
    s->ullAvailExtendedVirtual = 0;
    return TRUE;
}

// Zero makes the very next allocation fail; a negative count removes the limit.
void VLFailGlobalAllocsAfter(int nAllocs) {
    TheHeap().failAfter = nAllocs < 0 ? -1 : nAllocs;
}
// Blocks not yet freed, discarded ones included.
DWORD VLGlobalBlockCount() {
    return DWORD(TheHeap().table.Items().size());
}
