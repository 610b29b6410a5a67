// The string store: records packed into data blocks, a directory of their fill and flags, and data
// blocks read from the dictionary file only when first touched.

#include "BufferManager.h"
#include "DictionaryInternal.h"
#include "SortedTableOps.h"

#include <cstring>
#include <initializer_list>

namespace pv {
namespace {

// Directory entries are spread over blocks of their own id, kDirectoryEntries to a block, so the
// quotient picks the directory block and DirPlace uses the remainder for the place within it.
uint32_t DirKey(SCStore* s, uint32_t block) {
    return BM_KEY(s->directoryId, block / kDirectoryEntries);
}
uint32_t DataKey(SCStore* s, uint32_t block) {
    return BM_KEY(s->dataId, block);
}

// An entry takes three bytes, a 16-bit fill and then the flags, so entry 5 starts 15 bytes past
// the block head. The pointer holds only while the slot stays pinned to this directory block;
// another call with the same slot may move it to a different one.
uint8_t* DirPlace(SCStore* s, uint32_t block, uint16_t slot) {
    if (Pin(s->control, slot, DirKey(s, block)) != 0) return nullptr;
    return SlotAddress(s->control, slot) + kBlockHead + (block % kDirectoryEntries) * 3;
}

// A record found with a nonzero flag counts as absent, and e is then left untouched.
bool FindEntry(STTable* table, uint32_t token, Entry* e) {
    STResult r;
    if (STfind(table, token, &r) != 0 || r.flag != 0) return false;
    *e = Entry::Decode(r.value);
    return true;
}

// Every record of a block just read from the file lies inside the fill, and its entry points back at it.
bool CheckBlock(STTable* table, uint32_t block, const uint8_t* p, uint16_t fill) {
    if (fill < kBlockHead || fill > BM_BLOCK_SIZE) return false;
    uint32_t off = kBlockHead;
    while (off < fill) {
        // The head must lie inside the fill before RecLength may read from it. As each record must
        // also end inside the fill, the walk can only finish exactly at it.
        if (off + kRecordHead > fill) return false;
        uint32_t size = kRecordHead + RecLength(p + off);
        if (off + size > fill) return false;
        Entry e;
        // The handle is rebuilt from the block and the offset reached, so a block whose bytes
        // parse well but disagree with the table is still refused.
        if (!FindEntry(table, RecToken(p + off), &e) || e.handle != MakeHandle(block, off)) return false;
        off += size;
    }
    return true;
}

// Called by the buffer manager through the registration in NewStoreIds, which passes the store as
// data.
int EvictDataBlock(void* data, uint16_t block) {
    return SCabandonBlock(static_cast<SCStore*>(data), block);
}

constexpr uint32_t kFitGroup = 64;
static_assert((kDirectoryEntries + kFitGroup - 1) / kFitGroup == SC_FIT_GROUPS, "runs of a directory block");

// Holds an upper bound on the free bytes of any block in a run of 64 directory entries. Entry 63
// belongs to run 0 and entry 64 to run 1, counted from the first run of the block's directory
// block.
uint16_t& GroupFree(SCStore* s, uint32_t block) {
    return s->groupFree[block / kDirectoryEntries * SC_FIT_GROUPS + block % kDirectoryEntries / kFitGroup];
}

// The first block with at least min free bytes; a never-used block found is made the next data block.
// Runs of entries whose bound is below min are passed over (unless the plain paths are set for a test);
// a run read through without a fit gets its bound made exact.
bool FirstFit(SCStore* s, STTable* table, uint32_t min, uint32_t* block) {
    for (uint32_t d = 0; d < SC_DIRECTORY_BLOCKS; ++d) {
        // The bound for a whole directory block is tested first, so a full one is passed over
        // without being pinned.
        if (s->maxFree[d] < min) continue;
        if (Pin(s->control, kDirectorySlot, BM_KEY(s->directoryId, d)) != 0) return false;
        const uint8_t* dir = SlotAddress(s->control, kDirectorySlot) + kBlockHead;
        uint16_t* groups = s->groupFree + d * SC_FIT_GROUPS;
        uint32_t most = 0, found = kMaxDataBlocks;
        for (uint32_t g = 0; g < SC_FIT_GROUPS && found == kMaxDataBlocks; ++g) {
            if (groups[g] < min && !PlainPaths()) {
                // A skipped run still adds its bound to most; otherwise maxFree could fall below
                // the room that run really has.
                if (groups[g] > most) most = groups[g];
                continue;
            }
            // The last run is cut short where the directory block's entries end.
            uint32_t end = (g + 1) * kFitGroup < kDirectoryEntries ? (g + 1) * kFitGroup : kDirectoryEntries;
            uint32_t groupMost = 0;
            for (uint32_t i = g * kFitGroup; i < end; ++i) {
                uint32_t b = d * kDirectoryEntries + i;
                if (b >= kMaxDataBlocks) break;
                uint32_t room = BM_BLOCK_SIZE - Load16(dir + i * 3);
                if (room >= min) {
                    found = b;
                    break;
                }
                if (room > groupMost) groupMost = room;
            }
            if (found != kMaxDataBlocks) break;
            groups[g] = uint16_t(groupMost);
            if (groupMost > most) most = groupMost;
        }
        if (found == kMaxDataBlocks) {
            // Reached only after each run was read or skipped, so most covers them all. With min
            // 500 and run bounds of 300 and 420, maxFree becomes 420 and the next request for 500
            // skips this directory block.
            s->maxFree[d] = uint16_t(most);
            continue;
        }
        if (found >= s->blockCount) {
            // Never used: cleared, counted, and its head is its fill.
            if (Pin(s->control, kDataSlot, DataKey(s, found)) != 0) return false;
            std::memset(SlotAddress(s->control, kDataSlot), 0, BM_BLOCK_SIZE);
            MarkDirty(s->control, kDataSlot);
            s->blockCount = uint16_t(found + 1);
            // WriteDir and UseBlock both go through kDirectorySlot, so dir must not be used from
            // here on. Either branch leaves the found block pinned in kDataSlot for the caller.
            if (!WriteDir(s, found, DirEntry{kBlockHead, uint8_t(kCreated | kChanged)})) return false;
        } else if (!UseBlock(s, table, found, kDataSlot)) {
            return false;
        }
        *block = found;
        return true;
    }
    return false;
}

} // namespace

bool ReadDir(SCStore* s, uint32_t block, DirEntry* e) {
    uint8_t* p = DirPlace(s, block, kDirectorySlot);
    if (!p) return false;
    e->fill = Load16(p);
    e->flags = p[2];
    return true;
}

// Goes through kDirectorySlot and keeps the free-space bounds valid as well, so fills should be
// changed here and not straight in the directory bytes.
bool WriteDir(SCStore* s, uint32_t block, DirEntry e) {
    uint8_t* p = DirPlace(s, block, kDirectorySlot);
    if (!p) return false;
    Store16(p, e.fill);
    p[2] = e.flags;
    MarkDirty(s->control, kDirectorySlot);
    uint16_t room = uint16_t(BM_BLOCK_SIZE - e.fill);
    uint16_t& most = s->maxFree[block / kDirectoryEntries];
    // Bounds are only raised here. When a block loses room its neighbours may still have as much,
    // so lowering is left to FirstFit, which has read the whole run.
    if (room > most) most = room;
    uint16_t& group = GroupFree(s, block);
    if (room > group) group = room;
    return true;
}

// Pins the block in slot and returns its bytes, reading them from the dictionary file if the
// directory says they are only there. The directory is consulted only when the block was not
// already in memory, and that repins kDirectorySlot.
uint8_t* UseBlock(SCStore* s, STTable* table, uint32_t block, uint16_t slot) {
    if (block >= s->blockCount) return nullptr;
    uint32_t key = DataKey(s, block);
    bool resident = false;
    if (Pin(s->control, slot, key, &resident) != 0) return nullptr;
    uint8_t* p = SlotAddress(s->control, slot);
    if (resident) return p; // a block in memory is never only on the file
    DirEntry e;
    if (!ReadDir(s, block, &e)) {
        Release(s->control, slot);
        return nullptr;
    }
    if (!(e.flags & kOnFileOnly)) return p;
    // Data blocks lie one after another in the file from dataStart, so block 3 starts 3 *
    // BM_BLOCK_SIZE past it. The checks run in order, and the table check is left out when no
    // table is given.
    bool ok = s->readHandle >= 0 && s->read && s->seek && s->dataStart >= 0 &&
              s->seek(s->readHandle, s->dataStart + int64_t(block) * BM_BLOCK_SIZE, SC_SEEK_SET) >= 0 &&
              s->read(s->readHandle, p, BM_BLOCK_SIZE) == 0 &&
              (!table || CheckBlock(table, block, p, e.fill));
    if (ok) {
        // The flag is cleared while the block is in memory; SCabandonBlock sets it again when the
        // block is evicted, so the next use reads the file once more.
        e.flags = uint8_t(e.flags & ~kOnFileOnly);
        ok = WriteDir(s, block, e);
    }
    if (!ok) {
        Abandon(s->control, key); // what was read is not kept
        return nullptr;
    }
    // Its bytes are on the file: it may leave memory without a disk slot.
    MarkAbandonable(s->control, key);
    return p;
}

// The block must already be pinned in slot. Clearing kOnFileOnly matters because the file's copy
// is now out of date; the directory is written only if a flag really changes.
bool BlockChanged(SCStore* s, uint32_t block, uint16_t slot) {
    MarkDirty(s->control, slot);
    DirEntry e;
    if (!ReadDir(s, block, &e)) return false;
    uint8_t flags = uint8_t((e.flags | kChanged) & ~kOnFileOnly);
    if (flags == e.flags) return true;
    e.flags = flags;
    return WriteDir(s, block, e);
}

// Only reserves the space: with fill 100 and size 20 the offset is 100 and the fill becomes 120.
// The caller writes the record into the block left pinned in kDataSlot.
bool PlaceRecord(SCStore* s, STTable* table, uint32_t size, uint32_t* block, uint32_t* offset) {
    if (size < kRecordHead || size > kBlockRoom || !FirstFit(s, table, size, block)) return false;
    DirEntry e;
    // The fill is read again because FirstFit may have just given a new block its head, leaving
    // less room than the search saw.
    if (!ReadDir(s, *block, &e) || e.fill + size > BM_BLOCK_SIZE) return false;
    *offset = e.fill;
    e.fill = uint16_t(e.fill + size);
    e.flags = uint8_t((e.flags | kChanged) & ~kOnFileOnly);
    MarkDirty(s->control, kDataSlot);
    return WriteDir(s, *block, e);
}

// Claims all that is left of a block with at least min bytes free, and reports the amount in size.
// The fill becomes BM_BLOCK_SIZE, so nothing more fits there until a record is deleted.
bool PlaceRest(SCStore* s, STTable* table, uint32_t min, uint32_t* block, uint32_t* offset, uint32_t* size) {
    if (!FirstFit(s, table, min, block)) return false;
    DirEntry e;
    if (!ReadDir(s, *block, &e) || uint32_t(BM_BLOCK_SIZE - e.fill) < min) return false;
    *offset = e.fill;
    *size = BM_BLOCK_SIZE - e.fill;
    e.fill = BM_BLOCK_SIZE;
    e.flags = uint8_t((e.flags | kChanged) & ~kOnFileOnly);
    MarkDirty(s->control, kDataSlot);
    return WriteDir(s, *block, e);
}

uint8_t* RecordAt(SCStore* s, STTable* table, uint32_t token, int32_t handle, uint16_t slot) {
    if (handle == -1) return nullptr;
    uint32_t block = HandleBlock(handle), off = HandleOffset(handle);
    // The upper limit on the offset keeps the record head inside the block, so token and length
    // can be read before the full size is tested.
    if (block >= s->blockCount || off < kBlockHead || off > BM_BLOCK_SIZE - kRecordHead) return nullptr;
    uint8_t* p = UseBlock(s, table, block, slot);
    if (!p) return nullptr;
    uint8_t* rec = p + off;
    // A handle whose place now holds another record is caught by the token.
    if (RecToken(rec) != token || off + kRecordHead + RecLength(rec) > BM_BLOCK_SIZE) return nullptr;
    return rec;
}

// Closes the gap and repoints the table entries of the records that moved. With records at 100 and
// 120 and fill 150, deleting the first moves 30 bytes down, clears 130 to 149, and gives the
// second a handle at offset 100. The deleted record's own table entry is not touched.
bool DeleteRecord(SCStore* s, STTable* table, int32_t handle) {
    uint32_t block = HandleBlock(handle), off = HandleOffset(handle);
    uint8_t* p = UseBlock(s, table, block, kDataSlot);
    DirEntry e;
    if (!p || !ReadDir(s, block, &e)) return false;
    uint32_t size = kRecordHead + RecLength(p + off);
    if (off < kBlockHead || off + size > e.fill) return false;
    uint32_t fill = e.fill;
    std::memmove(p + off, p + off + size, fill - off - size);
    std::memset(p + fill - size, 0, size);
    fill -= size;
    MarkDirty(s->control, kDataSlot);
    // The tokens of the records that moved, so their entries can be fetched a stretch ahead.
    uint32_t tokens[kBlockRoom / kRecordHead];
    uint32_t moved = 0;
    for (uint32_t o = off; o < fill; o += kRecordHead + RecLength(p + o))
        tokens[moved++] = RecToken(p + o);
    constexpr uint32_t kAhead = 16;
    TablePrefetch(table, tokens, int(moved < kAhead ? moved : kAhead));
    uint32_t k = 0;
    for (uint32_t o = off; o < fill; o += kRecordHead + RecLength(p + o), ++k) {
        // Each stretch is asked for one stretch early. With 40 moved records, 0 to 15 are fetched
        // before the loop, 16 to 31 at k 0, and 32 to 39 at k 16.
        if (k % kAhead == 0 && k + kAhead < moved)
            TablePrefetch(table, tokens + k + kAhead,
                          int(moved - k - kAhead < kAhead ? moved - k - kAhead : kAhead));
        uint8_t* value = nullptr;
        uint32_t token = RecToken(p + o);
        if (TableFindPtr(table, token, &value) != 0) {
            TableReleaseSlots(table);
            return false;
        }
        // Inside the rest of the loop body this name hides the count of moved records. The entry
        // is changed in the pinned leaf, so TableValueChanged must run before the slots are
        // released.
        Entry moved = Entry::Decode(value);
        moved.handle = MakeHandle(block, o);
        moved.Encode(value);
        TableValueChanged(table, token, value);
        TableReleaseSlots(table);
    }
    e.fill = uint16_t(fill);
    e.flags = uint8_t((e.flags | kChanged) & ~kOnFileOnly);
    return WriteDir(s, block, e);
}

// The callback slot is not among these: SCabandonBlock releases it itself, and DropStoreIds does
// so separately.
void ReleaseStoreSlots(SCStore* s) {
    for (uint16_t slot : {kDataSlot, kOtherDataSlot, kDirectorySlot})
        Release(s->control, slot);
}

bool NewStoreIds(SCStore* s, BMControl* control) {
    s->control = control;
    s->blockCount = 0;
    s->dataStart = -1;
    // Full-size bounds make FirstFit look at each directory block at least once before it can rule
    // it out.
    for (uint16_t& m : s->maxFree)
        m = BM_BLOCK_SIZE;
    for (uint16_t& m : s->groupFree)
        m = BM_BLOCK_SIZE;
    s->dataId = GetID(control);
    // An id of 0 means none was given. On failure the ids already taken stay in the store for
    // DropStoreIds to give back.
    s->directoryId = s->dataId ? GetID(control) : 0;
    if (!s->directoryId) return false;
    return BMregisterCallback(control, s->dataId, s, EvictDataBlock) == 0;
}

// Pins are dropped before the ids they belong to. The ids are then zeroed, so a second call
// releases none twice.
void DropStoreIds(SCStore* s) {
    if (!s->control) return;
    ReleaseStoreSlots(s);
    Release(s->control, kCallbackSlot);
    if (s->dataId) ReleaseID(s->control, s->dataId);
    if (s->directoryId) ReleaseID(s->control, s->directoryId);
    s->dataId = s->directoryId = 0;
    s->blockCount = 0;
}

bool PullInFileBlocks(SCStore* s, STTable* table) {
    for (uint32_t b = 0; b < s->blockCount; ++b) {
        DirEntry e;
        if (!ReadDir(s, b, &e)) return false;
        // A droppable block is in memory but could leave it without a disk slot, relying on the
        // file. It is marked changed like those read in, so that it no longer depends on the file.
        if (!(e.flags & kOnFileOnly) && !IsDroppable(s->control, DataKey(s, b))) continue;
        if (!UseBlock(s, table, b, kDataSlot) || !BlockChanged(s, b, kDataSlot)) return false;
    }
    ReleaseStoreSlots(s);
    // With no data start, UseBlock refuses further reads from the file.
    s->dataStart = -1;
    return true;
}

} // namespace pv

using namespace pv;

extern "C" {

int SCabandonBlock(SCStore* s, uint16_t block) {
    if (!s || !s->control || block >= s->blockCount) return -1;
    // Its own slot: the eviction that calls this may interrupt a caller holding the directory slot.
    uint8_t* p = DirPlace(s, block, kCallbackSlot);
    if (!p) return -1;
    p[2] = uint8_t(p[2] | kOnFileOnly);
    MarkDirty(s->control, kCallbackSlot);
    Release(s->control, kCallbackSlot);
    return 0;
}

int SCUnsetFile(SCStore* s) {
    if (!s || !s->control) return -1;
    // Blocks only on the file would be lost with it: they are read in first (checked without a table).
    bool ok = PullInFileBlocks(s, nullptr);
    s->readHandle = -1;
    return ok ? 0 : -1;
}

// The control must outlive the store, which keeps the pointer. If setup fails, the ids taken so
// far are given back before the memory is freed.
SCStore* SCWinSetup(BMControl* control) {
    if (!control) return nullptr;
    auto* s = static_cast<SCStore*>(zqMemAlloc(uint16_t(sizeof(SCStore)), nullptr));
    if (!s) return nullptr;
    s->readHandle = s->writeHandle = -1;
    if (!NewStoreIds(s, control)) {
        DropStoreIds(s);
        zqMemFree(s, nullptr);
        return nullptr;
    }
    return s;
}

} // extern "C"
