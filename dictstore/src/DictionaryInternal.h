#pragma once
// What the dictionary, its store, its lists and the query share.

#include "Bytes.h"
#include "picvault.h"

#include <cstdint>

namespace pv {

// Slots of the string store: two records at once, the directory, the eviction callback, the query.
constexpr uint16_t kDataSlot = 4;
constexpr uint16_t kOtherDataSlot = 5;
constexpr uint16_t kDirectorySlot = 6;
constexpr uint16_t kCallbackSlot = 7;
constexpr uint16_t kQuerySlot = 8;

constexpr int kBlockHead = 16;
constexpr int kRecordHead = 8;
constexpr uint32_t kBlockRoom = 4096 - kBlockHead;                  // 4080
constexpr uint32_t kLongestRecordString = kBlockRoom - kRecordHead; // 4072
constexpr int kDirectoryEntries = 1360;
constexpr uint16_t kMaxDataBlocks = 65535; // blocks 0 .. 65534

// Directory flags.
constexpr uint8_t kOnFileOnly = 1;
constexpr uint8_t kCreated = 2;
constexpr uint8_t kChanged = 4;

// Token kinds.
constexpr uint32_t kKindString = 0;
constexpr uint32_t kKindWord = 4;
constexpr uint32_t kKindOwners = 5;
constexpr uint32_t kKindResult = 6;
constexpr uint32_t kKindItem = 7;
constexpr uint32_t kKindSerial = 8;
constexpr uint32_t kSerialCounter = 0x08000000u;

inline int32_t MakeHandle(uint32_t block, uint32_t offset) {
    return int32_t((block << 16) | offset);
}
inline uint32_t HandleBlock(int32_t h) {
    return uint32_t(h) >> 16;
}
inline uint32_t HandleOffset(int32_t h) {
    return uint32_t(h) & 0xFFFF;
}

// The 12-byte value of a token-table entry.
struct Entry {
    int32_t handle = -1;
    int16_t useCount = 0;
    uint16_t reserved = 0;
    uint16_t length = 0;
    uint16_t user = 0;

    static Entry Decode(const uint8_t* v) {
        return Entry{LoadI32(v), LoadI16(v + 4), Load16(v + 6), Load16(v + 8), Load16(v + 10)};
    }
    void Encode(uint8_t* v) const {
        Store32(v, uint32_t(handle));
        Store16(v + 4, uint16_t(useCount));
        Store16(v + 6, reserved);
        Store16(v + 8, length);
        Store16(v + 10, user);
    }
};

// Record head: token, tag, length; a list record keeps its byte length - 8 where a string has its length.
inline uint32_t RecToken(const uint8_t* r) {
    return Load32(r);
}
inline uint16_t RecTag(const uint8_t* r) {
    return Load16(r + 4);
}
inline uint16_t RecLength(const uint8_t* r) {
    return Load16(r + 6);
}

// ---- the string store (StringStore.cpp) ----

struct DirEntry {
    uint16_t fill = 0;
    uint8_t flags = 0;
};

// Directory entries, through the directory slot (left pinned; the caller releases it).
bool ReadDir(SCStore* s, uint32_t block, DirEntry* e);
bool WriteDir(SCStore* s, uint32_t block, DirEntry e);
// A data block pinned in the slot, read from the dictionary file first when only there (its records are
// then checked against the table). Null on failure.
uint8_t* UseBlock(SCStore* s, STTable* table, uint32_t block, uint16_t slot);
// After a change to a block held in the slot.
bool BlockChanged(SCStore* s, uint32_t block, uint16_t slot);
// Room for a record of size bytes, first fit; the block is pinned in the data slot and the record's place
// is counted in its fill. The caller writes the record and calls BlockChanged.
bool PlaceRecord(SCStore* s, STTable* table, uint32_t size, uint32_t* block, uint32_t* offset);
// The first block with at least min free bytes, taken whole: *size is its free room.
bool PlaceRest(SCStore* s, STTable* table, uint32_t min, uint32_t* block, uint32_t* offset, uint32_t* size);
// Removes the record at the handle; later records move down and their handles follow in the table.
bool DeleteRecord(SCStore* s, STTable* table, int32_t handle);
// The record the token's handle points at, checked to be the token's and to lie inside its block.
uint8_t* RecordAt(SCStore* s, STTable* table, uint32_t token, int32_t handle, uint16_t slot);
void ReleaseStoreSlots(SCStore* s);
bool NewStoreIds(SCStore* s, BMControl* control);
void DropStoreIds(SCStore* s);
// Reads in every block that is only on the dictionary file, so the file can go.
bool PullInFileBlocks(SCStore* s, STTable* table);

// ---- table entries (Dictionary.cpp) ----

// 0 found, 1 absent, -1 failure (the dictionary is then marked damaged).
int GetEntry(SDDictionary* d, uint32_t token, Entry* e);
bool PutEntry(SDDictionary* d, uint32_t token, const Entry& e);
// 0 inserted, 1 present already, -1 failure.
int AddEntry(SDDictionary* d, uint32_t token, const Entry& e);
bool Fail(SDDictionary* d);
bool NextSerial(SDDictionary* d, uint32_t* token);
// Finds, or enters, a kind-0 or kind-4 string by its hashes.
int Lookup(SDDictionary* d, uint32_t kind, const rstring* r, bool enter, uint32_t* token, bool* existed);
// Drops what lookups remember of the strings (when the whole table is replaced or released).
void ForgetAll(SDDictionary* d);
// Copies the string of a kind-0 or kind-4 token (whole token) into out (room for 65535 bytes).
bool ReadString(SDDictionary* d, uint32_t token, uint16_t* tag, uint16_t* length, uint8_t* out);

// ---- lists (Lists.cpp) ----

constexpr int kListHead = 22;
constexpr uint16_t kFirstListRoom = 10;
constexpr uint16_t kListGrowth = 5;
constexpr uint16_t kLargestListRoom = 1009;

bool CreateList(SDDictionary* d, SCStore* s, uint32_t token);
// Appends unless the list ends with the token already. -1 failure, 0 appended, 1 left alone.
int AppendToList(SDDictionary* d, SCStore* s, uint32_t list, uint32_t token);
// Calls f(entries, count) record by record with a copy of each record's entries.
template <class F> bool ForEachListRecord(SDDictionary* d, SCStore* s, uint32_t list, F f);
bool ReadListRecord(SDDictionary* d, SCStore* s, uint32_t token, uint8_t* entries, uint16_t* count,
                    uint32_t* next);
bool DeleteList(SDDictionary* d, SCStore* s, uint32_t list);
// Writes a list of one record whose entries are all known, as large as appends would have made it.
bool WriteWholeList(SDDictionary* d, SCStore* s, uint32_t list, const uint32_t* entries, uint16_t count);

// Writes a list of known length entry by entry: full records of 1009 entries chained by tokens from
// nextToken (0 when none can be had), the last record as large as appends would have made it.
class ListWriter {
public:
    ListWriter(SDDictionary* d, SCStore* s, uint32_t first, uint32_t total,
               uint32_t (*nextToken)(SDDictionary*));
    bool Add(uint32_t entry);
    bool Finish();

private:
    bool Flush();

    SDDictionary* m_d;
    SCStore* m_s;
    uint32_t m_first;
    uint32_t m_token;
    uint32_t m_last = 0;
    uint32_t m_total;
    uint32_t m_written = 0;
    uint16_t m_count = 0;
    uint32_t (*m_nextToken)(SDDictionary*);
    uint8_t m_buf[kListHead + 4 * kLargestListRoom];
};

template <class F> bool ForEachListRecord(SDDictionary* d, SCStore* s, uint32_t list, F f) {
    uint8_t entries[kLargestListRoom * 4];
    uint32_t token = list;
    for (uint32_t guard = 0; token != 0; ++guard) {
        uint16_t count = 0;
        uint32_t next = 0;
        if (guard > 0xFFFF || !ReadListRecord(d, s, token, entries, &count, &next)) return false;
        if (!f(entries, count)) return false;
        token = next;
    }
    return true;
}

// ---- character classes (Query.cpp) ----

uint8_t UpperByte(uint8_t b);
inline bool IsSpace(uint8_t b) {
    return b == 32 || (b >= 9 && b <= 13);
}
inline bool IsWordChar(uint8_t b) {
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}
inline uint8_t UpperAscii(uint8_t b) {
    return (b >= 'a' && b <= 'z') ? uint8_t(b - 32) : b;
}

// The substring search: a leading 0x02 and a trailing 0x03 of the pattern are dropped unless keepAnchors.
struct SubstringSearch {
    const uint8_t* pattern = nullptr;
    uint32_t length = 0;
    bool foldCase = false;
    uint32_t skip[256];
    void Prepare(const uint8_t* p, uint32_t n, bool fold, bool keepAnchors);
    bool In(const uint8_t* text, uint32_t n) const;
};

} // namespace pv
