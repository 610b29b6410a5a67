// Token lists: records of a head and 32-bit entries; a full record grows by five entries up to 1009,
// then continuation records are chained after it.

#include "BufferManager.h"
#include "DictionaryInternal.h"

#include <cstring>

namespace pv {
namespace {

// Head fields, from the record's start.
constexpr int kListBytes = 6;  // byte length - 8
// Byte length - 8 stands where a string record has its length. For room 10 the record is 22 + 40 =
// 62 bytes and the field holds 54.
constexpr int kListCount = 8;  // entries in this record
constexpr int kListFree = 10;  // free entries
constexpr int kListTotal = 12; // entries of the whole list (first record)
constexpr int kListNext = 14;  // next record's token
constexpr int kListLast = 18;  // last record's token (first record)

uint32_t RecordSize(uint16_t room) {
    return kListHead + 4u * room;
}

// The room appends would have reached for this count: 0 to 10 entries give 10, 11 gives 15, and
// 1006 gives 1009 because 1005 + 5 is cut to the limit. The count must not exceed 1009, or the
// loop would not end.
uint16_t RoomFor(uint32_t count) {
    uint32_t room = kFirstListRoom;
    while (room < count)
        room = room + kListGrowth > kLargestListRoom ? kLargestListRoom : room + kListGrowth;
    return uint16_t(room);
}

// A list record's head is sound: its size matches its room, and count and free make up the room.
bool SoundHead(const uint8_t* rec) {
    // The 14 head bytes behind the common 8 are taken off first: 54 - 14 = 40 bytes, so room 10.
    // Once this holds, count is at most 1009 and readers can copy that many entries into their
    // fixed buffers.
    uint16_t bytes = Load16(rec + kListBytes);
    if (bytes < kListHead - kRecordHead || (bytes - (kListHead - kRecordHead)) % 4 != 0) return false;
    uint32_t room = (bytes - (kListHead - kRecordHead)) / 4u;
    return room <= kLargestListRoom && uint32_t(Load16(rec + kListCount)) + Load16(rec + kListFree) == room;
}

// Places a list record built in buf (size bytes) and returns its handle.
bool PlaceList(SDDictionary* d, SCStore* s, const uint8_t* buf, uint32_t size, int32_t* handle) {
    uint32_t block, offset;
    if (!PlaceRecord(s, &d->table, size, &block, &offset)) return false;
    // PlaceRecord leaves the block pinned in the data slot, so the copy has to follow at once,
    // before another record is fetched through that slot.
    std::memcpy(SlotAddress(s->control, kDataSlot) + offset, buf, size);
    if (!BlockChanged(s, block, kDataSlot)) return false;
    *handle = MakeHandle(block, offset);
    return true;
}

void BuildHead(uint8_t* buf, uint32_t token, uint16_t room, uint16_t count, uint16_t total, uint32_t next,
               uint32_t last) {
    // Clears the entries as well as the head, so callers store their entries after this call.
    std::memset(buf, 0, RecordSize(room));
    Store32(buf, token);
    Store16(buf + kListBytes, uint16_t(RecordSize(room) - kRecordHead));
    Store16(buf + kListCount, count);
    Store16(buf + kListFree, uint16_t(room - count));
    Store16(buf + kListTotal, total);
    Store32(buf + kListNext, next);
    Store32(buf + kListLast, last);
}

// Points the token at its record. A token not yet in the table is entered with use count 1. An
// emptied entry, as DeleteList leaves it, is taken into use again and its zero use count becomes
// 1.
bool SetHandle(SDDictionary* d, uint32_t token, int32_t handle) {
    Entry e;
    int rc = GetEntry(d, token, &e);
    if (rc < 0) return false;
    if (rc == 1) return AddEntry(d, token, Entry{handle, 1, 0, 0, 0}) == 0 || Fail(d);
    e.handle = handle;
    if (e.useCount == 0) e.useCount = 1;
    return PutEntry(d, token, e);
}

// Finds a list record through the token's entry and leaves it pinned in the data slot. That slot
// serves every list record, so a pointer from an earlier call must not be used after the next one.
// An absent token gives null without further ado, but a bad record marks the dictionary damaged.
uint8_t* ListRecord(SDDictionary* d, SCStore* s, uint32_t token, int32_t* handle) {
    Entry e;
    if (GetEntry(d, token, &e) != 0) return nullptr;
    uint8_t* rec = RecordAt(s, &d->table, token, e.handle, kDataSlot);
    if (!rec || !SoundHead(rec)) {
        Fail(d);
        return nullptr;
    }
    *handle = e.handle;
    return rec;
}

} // namespace

bool CreateList(SDDictionary* d, SCStore* s, uint32_t token) {
    return WriteWholeList(d, s, token, nullptr, 0);
}

bool WriteWholeList(SDDictionary* d, SCStore* s, uint32_t list, const uint32_t* entries, uint16_t count) {
    if (count > kLargestListRoom) return false;
    uint8_t buf[kListHead + 4 * kLargestListRoom];
    uint16_t room = RoomFor(count);
    // The only record is both first and last, so it names itself as the last and has no next.
    BuildHead(buf, list, room, count, count, 0, list);
    for (uint16_t i = 0; i < count; ++i)
        Store32(buf + kListHead + 4 * i, entries[i]);
    int32_t handle;
    return (PlaceList(d, s, buf, RecordSize(room), &handle) && SetHandle(d, list, handle)) || Fail(d);
}

ListWriter::ListWriter(SDDictionary* d, SCStore* s, uint32_t first, uint32_t total,
                       uint32_t (*nextToken)(SDDictionary*))
    : m_d(d), m_s(s), m_first(first), m_token(first), m_total(total), m_nextToken(nextToken) {}

// A full buffer is written only when more entries are to come; the final record waits for Finish.
// With a total of 1010, the 1009th entry triggers Flush and the last one goes to a second record
// with room 10. Callers must not add more than the total, since past it a full buffer is no longer
// emptied.
bool ListWriter::Add(uint32_t entry) {
    Store32(m_buf + kListHead + 4 * m_count, entry);
    ++m_count;
    ++m_written;
    if (m_count == kLargestListRoom && m_written < m_total) return Flush();
    return true;
}

bool ListWriter::Flush() {
    bool more = m_written < m_total;
    // The next record's token is needed before that record exists, because this record's head
    // already stores it.
    uint32_t next = more ? m_nextToken(m_d) : 0;
    if (more && !next) return Fail(m_d);
    uint16_t room = more ? kLargestListRoom : RoomFor(m_count);
    // BuildHead clears the whole buffer, so the entries are set aside and put back afterwards.
    uint8_t entries[4 * kLargestListRoom];
    std::memcpy(entries, m_buf + kListHead, 4u * m_count);
    bool first = m_token == m_first;
    // Only the first record carries the total, which stops at 65535 because the field is 16-bit;
    // continuation records have 0 for total and last.
    BuildHead(m_buf, m_token, room, m_count, first ? uint16_t(m_total > 0xFFFF ? 0xFFFF : m_total) : 0, next,
              first ? m_token : 0);
    std::memcpy(m_buf + kListHead, entries, 4u * m_count);
    int32_t handle;
    if (!PlaceList(m_d, m_s, m_buf, RecordSize(room), &handle) || !SetHandle(m_d, m_token, handle))
        return Fail(m_d);
    m_last = m_token;
    m_token = next;
    m_count = 0;
    return true;
}

bool ListWriter::Finish() {
    // The final Flush also runs for a total of 0, which leaves one empty record with room 10.
    if (m_written != m_total || !Flush()) return false;
    if (m_last == m_first) return true;
    int32_t handle;
    // With several records the first was written naming itself as the last, so it is fetched again
    // and corrected now that the final token is known.
    uint8_t* rec = ListRecord(m_d, m_s, m_first, &handle);
    if (!rec) return false;
    Store32(rec + kListLast, m_last);
    return BlockChanged(m_s, HandleBlock(handle), kDataSlot);
}

// Works on the last record, which the first one names, so the chain is not walked. The entry is
// stored first; the total and last token in the first record follow at the end.
int AppendToList(SDDictionary* d, SCStore* s, uint32_t list, uint32_t token) {
    int32_t firstHandle;
    uint8_t* first = ListRecord(d, s, list, &firstHandle);
    if (!first) return -1;
    uint16_t total = Load16(first + kListTotal);
    uint32_t lastToken = Load32(first + kListLast);
    if (lastToken == 0) lastToken = list;
    int32_t lastHandle = firstHandle;
    // Fetching another record reuses the data slot, so from here on the pointer to the first
    // record counts only if both are the same.
    uint8_t* last = lastToken == list ? first : ListRecord(d, s, lastToken, &lastHandle);
    if (!last) return -1;
    uint16_t count = Load16(last + kListCount), room = uint16_t(count + Load16(last + kListFree));
    // Only the final entry is compared: appending 7 to 5, 7 is left alone, while appending 5 to it
    // gives 5, 7, 5.
    if (count > 0 && Load32(last + kListHead + 4 * (count - 1)) == token) return 1;
    if (total == 0xFFFF) return -1; // the total is 16-bit
    // The first record is read again unless it was the one written in place, still pinned.
    bool again = true;
    if (count < room) {
        Store32(last + kListHead + 4 * count, token);
        Store16(last + kListCount, uint16_t(count + 1));
        Store16(last + kListFree, uint16_t(room - count - 1));
        if (!BlockChanged(s, HandleBlock(lastHandle), kDataSlot)) return -1;
        again = lastToken != list;
    } else if (room < kLargestListRoom) {
        // Moved to a record five entries larger.
        uint16_t bigger =
            uint16_t(room + kListGrowth > kLargestListRoom ? kLargestListRoom : room + kListGrowth);
        uint8_t buf[kListHead + 4 * kLargestListRoom];
        std::memset(buf, 0, sizeof buf);
        // The copy brings along token, total, next and last; only the size, count and free fields
        // need new values.
        std::memcpy(buf, last, RecordSize(room));
        Store16(buf + kListBytes, uint16_t(RecordSize(bigger) - kRecordHead));
        Store32(buf + kListHead + 4 * count, token);
        Store16(buf + kListCount, uint16_t(count + 1));
        Store16(buf + kListFree, uint16_t(bigger - count - 1));
        int32_t moved;
        // After the deletion the buffer holds the only copy of these entries, so a failure to
        // place it again marks the dictionary damaged.
        if (!DeleteRecord(s, &d->table, lastHandle) || !PlaceList(d, s, buf, RecordSize(bigger), &moved) ||
            !SetHandle(d, lastToken, moved)) {
            Fail(d);
            return -1;
        }
    } else {
        uint32_t next;
        if (!NextSerial(d, &next)) return -1;
        uint8_t buf[kListHead + 4 * kFirstListRoom];
        BuildHead(buf, next, kFirstListRoom, 1, 0, 0, 0);
        Store32(buf + kListHead, token);
        int32_t handle;
        // The new record is placed and entered before the old last one points to it, so the chain
        // does not lead to a token without a record.
        if (!PlaceList(d, s, buf, RecordSize(kFirstListRoom), &handle) || !SetHandle(d, next, handle))
            return -1;
        // Placing the new record used the data slot, so the old last record must be fetched again
        // before its link is written.
        last = ListRecord(d, s, lastToken, &lastHandle);
        if (!last) return -1;
        Store32(last + kListNext, next);
        if (!BlockChanged(s, HandleBlock(lastHandle), kDataSlot)) return -1;
        lastToken = next;
    }
    if (again && !(first = ListRecord(d, s, list, &firstHandle))) return -1;
    Store16(first + kListTotal, uint16_t(total + 1));
    Store32(first + kListLast, lastToken);
    return BlockChanged(s, HandleBlock(firstHandle), kDataSlot) ? 0 : -1;
}

// Hands out a copy, so the caller may fetch other records while it works on the entries. The
// buffer needs room for 1009 entries.
bool ReadListRecord(SDDictionary* d, SCStore* s, uint32_t token, uint8_t* entries, uint16_t* count,
                    uint32_t* next) {
    int32_t handle;
    uint8_t* rec = ListRecord(d, s, token, &handle);
    if (!rec) return false;
    *count = Load16(rec + kListCount);
    *next = Load32(rec + kListNext);
    std::memcpy(entries, rec + kListHead, 4u * *count);
    return true;
}

bool DeleteList(SDDictionary* d, SCStore* s, uint32_t list) {
    uint32_t token = list;
    for (uint32_t guard = 0; token != 0; ++guard) {
        int32_t handle;
        // The guard ends a chain that runs in a ring: after 65536 records the walk fails.
        uint8_t* rec = guard > 0xFFFF ? nullptr : ListRecord(d, s, token, &handle);
        if (!rec) return false;
        // The link has to be read before the record is deleted.
        uint32_t next = Load32(rec + kListNext);
        // The token stays in the table with handle -1 and use count 0, which SetHandle can later
        // fill again.
        if (!DeleteRecord(s, &d->table, handle) || !PutEntry(d, token, Entry{})) return Fail(d);
        token = next;
    }
    return true;
}

} // namespace pv
