// The string dictionary: tokens for strings, their table entries, comparisons and conversions.

#include "BufferManager.h"
#include "DictionaryInternal.h"
#include "SortedTableOps.h"
#include "TestHooks.h"

#include <cstdlib>
#include <cstring>

namespace pv {
namespace {

// When set, SameAs ignores the remembered fingerprints and Lookup stops reading runs, so each
// linear candidate costs its own entry lookup.
bool g_plainProbes = false; // tests: the plain paths

// The length field of an rstring has 16 bits, which caps a string at 65535 bytes.
constexpr uint32_t kMaxString = 0xFFFF;

struct Buffer {
    // A scratch buffer for a whole string (up to 65535 bytes).
    Buffer() : p(static_cast<uint8_t*>(zqMemAlloc(uint16_t(kMaxString), nullptr))) {}
    ~Buffer() { zqMemFree(p, nullptr); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    // Null when the allocation failed; callers test it before they read a string into it.
    uint8_t* p;
};

// One step of a candidate's hash: two 16-bit halves, each shifted in with the other's spilled bits.
template <int kShift> inline void HashStep(uint16_t& h, uint16_t& l, int c) {
    constexpr uint16_t kMask = uint16_t((1u << kShift) - 1);
    // Both low parts are taken before either half changes, because each half receives the other's
    // old bits. With a shift of 5, h = 1, l = 2 and c = 3 give t = 1 and u = 2, so h becomes 32 +
    // 2 = 34 and l becomes 64 + 1 + 3 = 68.
    uint16_t t = h & kMask, u = l & kMask;
    h = uint16_t((h << kShift) + u);
    l = uint16_t((l << kShift) + t + c);
}

// Joins the halves and keeps the low 24 bits, so h = 0x1234 and l = 0x5678 give 0x345678. A result
// of 0 is turned into 1, since token 0 belongs to the empty string.
uint32_t HashValue(uint16_t h, uint16_t l) {
    uint32_t v = ((uint32_t(h) << 16) | l) & 0xFFFFFFu;
    return v ? v : 1;
}

// The four candidates over the rstring's memory form: tag and length (little-endian) and the bytes,
// hashed forwards and backwards with shifts of 5 and 6. The four run in one pass, independent of
// each other.
void Candidates(const rstring* r, uint32_t out[4]) {
    const uint8_t* bytes = r;
    uint32_t n = 4u + RSTRING_LENGTH(r);
    uint16_t h0 = 0, l0 = 0, h1 = 0, l1 = 0, h2 = 0, l2 = 0, h3 = 0, l3 = 0;
    for (uint32_t k = 0; k < n; ++k) {
        // Bytes are taken as signed, so 0x80 and above lower the sum. The tokens of existing
        // dictionaries depend on this; an unsigned read would send lookups to other candidates.
        int f = int8_t(bytes[k]), b = int8_t(bytes[n - 1 - k]);
        HashStep<5>(h0, l0, f);
        HashStep<5>(h1, l1, b);
        HashStep<6>(h2, l2, f);
        HashStep<6>(h3, l3, b);
    }
    out[0] = HashValue(h0, l0);
    out[1] = HashValue(h1, l1);
    out[2] = HashValue(h2, l2);
    out[3] = HashValue(h3, l3);
}

// Orders by tag first, as an unsigned number, then by the bytes as signed chars, then by length.
// So byte 0x80 sorts before 0x41, and "ab" before "abc" under the same tag.
int Order(uint16_t tagA, uint16_t lenA, const uint8_t* a, uint16_t tagB, uint16_t lenB, const uint8_t* b) {
    if (tagA != tagB) return tagA < tagB ? -1 : 1;
    uint32_t n = lenA < lenB ? lenA : lenB;
    for (uint32_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return int8_t(a[i]) < int8_t(b[i]) ? -1 : 1;
    return lenA == lenB ? 0 : (lenA < lenB ? -1 : 1);
}

bool RunsAlongLeaves() {
    return !g_plainProbes;
}

// What a lookup learnt of a token's string: a fingerprint of its tag and bytes. A probe past a token whose
// fingerprint differs from the wanted string's needs no read of its record. A token's slot is forgotten
// whenever its entry is written, so a remembered fingerprint is always that of the token's string now.
struct Remembered {
    uint32_t token;
    uint32_t print;
    // The table starts zeroed, which would read as a fingerprint for token 0; this flag tells an
    // empty slot from a filled one.
    uint32_t valid;
};
// 2^18 = 262144 slots of 12 bytes each, about 3 MB, allocated only once there is something to
// remember.
constexpr uint32_t kRememberedBits = 18;

// Finds the one slot a token may use. Tokens share slots, so callers compare the slot's token with
// their own before they trust it. Null means there is no table, either because none was asked for
// or because memory ran out; lookups then simply read the records.
Remembered* RememberedSlot(SDDictionary* d, uint32_t token, bool make) {
    if (!d->remembered) {
        if (!make) return nullptr;
        d->remembered = std::calloc(size_t(1) << kRememberedBits, sizeof(Remembered));
        if (!d->remembered) return nullptr;
    }
    // The top 18 bits of the product pick the slot, which scatters the neighbouring tokens of a
    // linear run: token 1 goes to slot 162013 and token 2 to slot 61883.
    return static_cast<Remembered*>(d->remembered) + ((token * 0x9E3779B1u) >> (32 - kRememberedBits));
}

// Clears the slot only if it holds this token; another token that shares the slot keeps its
// fingerprint.
void Forget(SDDictionary* d, uint32_t token) {
    Remembered* m = RememberedSlot(d, token, false);
    if (m && m->token == token) m->valid = 0;
}

// Replaces whatever token held the slot before. A lost fingerprint costs one more record read and
// changes no answer.
void Remember(SDDictionary* d, uint32_t token, uint32_t print) {
    if (g_plainProbes) return;
    if (Remembered* m = RememberedSlot(d, token, true)) *m = Remembered{token, print, 1};
}

// An FNV-1a hash with the tag mixed into the start value. Equal strings give equal fingerprints,
// so a difference proves the strings differ, while equality proves nothing and still needs the
// bytes compared.
uint32_t Print(uint16_t tag, const uint8_t* bytes, uint32_t n) {
    uint32_t h = 2166136261u ^ tag;
    for (uint32_t i = 0; i < n; ++i)
        h = (h ^ bytes[i]) * 16777619u;
    return h;
}

// A long string has no record of its own: its bytes lie in chunks under serial tokens, and a list
// kept under the string's token names them in order. Code that reads or deletes a string has to
// ask this first, because the handle then doesn't lead to the string's bytes.
bool IsLong(uint32_t token, const Entry& e) {
    return SD_KIND(token) == kKindString && e.length > kLongestRecordString;
}

// Whether the entry's string is the rstring; -1 when its record cannot be read.
int Same(SDDictionary* d, uint32_t token, const Entry& e, const rstring* r) {
    uint16_t len = RSTRING_LENGTH(r);
    // The entry holds the length too, so strings of other lengths are ruled out without touching a
    // data block.
    if (e.length != len) return 0;
    if (!IsLong(token, e)) {
        uint8_t* rec = RecordAt(&d->store, &d->table, token, e.handle, kDataSlot);
        // A record that disagrees with its entry about the length marks the dictionary as damaged
        // and ends the lookup, rather than counting as a mismatch.
        if (!rec || RecLength(rec) != len) {
            Fail(d);
            return -1;
        }
        return RecTag(rec) == RSTRING_TAG(r) && std::memcmp(rec + kRecordHead, RSTRING_BYTES(r), len) == 0;
    }
    // A long string is put together from its chunks first and then compared as a whole.
    Buffer buf;
    uint16_t tag = 0, n = 0;
    if (!buf.p || !ReadString(d, token, &tag, &n, buf.p)) return -1;
    return tag == RSTRING_TAG(r) && n == len && std::memcmp(buf.p, RSTRING_BYTES(r), len) == 0;
}

// Same, skipping the record's read when the token's string is remembered and differs.
int SameAs(SDDictionary* d, uint32_t token, const Entry& e, const rstring* r, uint32_t print) {
    uint16_t len = RSTRING_LENGTH(r);
    if (e.length != len) return 0;
    // Long strings are not remembered, so they go straight to the full comparison.
    if (IsLong(token, e) || g_plainProbes) return Same(d, token, e, r);
    Remembered* m = RememberedSlot(d, token, false);
    // A different fingerprint settles the matter without a read. An equal one still goes to Same,
    // because two strings can share a fingerprint.
    if (m && m->token == token && m->valid) return m->print == print ? Same(d, token, e, r) : 0;
    uint8_t* rec = RecordAt(&d->store, &d->table, token, e.handle, kDataSlot);
    if (!rec || RecLength(rec) != len) {
        Fail(d);
        return -1;
    }
    // The record is in memory now, so its fingerprint is kept whether or not the string matches:
    // later lookups that probe past this token gain from it.
    Remember(d, token, Print(RecTag(rec), rec + kRecordHead, len));
    return RecTag(rec) == RSTRING_TAG(r) && std::memcmp(rec + kRecordHead, RSTRING_BYTES(r), len) == 0;
}

// A run of the linear probes read along the table's leaves: one descent for the whole run instead of
// one per candidate. It visits the candidates the probe loop would, in its order, with the same answers.
struct ProbeRun {
    SDDictionary* d;
    const rstring* r;
    // Fingerprint of the wanted string, computed once per lookup.
    uint32_t print;
    uint32_t cand;  // the candidate being looked at
    uint32_t depth; // its depth in the probe sequence
    int outcome;    // 0 absent at cand, 1 found at cand, -1 failed, 2 left to the probe loop
};

// Checks consecutive records against consecutive candidates and keeps its place in the ProbeRun
// between calls. Returning 1 ends the run with outcome set; returning 0 asks for more records.
int VisitRun(const uint8_t* records, int count, void* data) {
    auto* run = static_cast<ProbeRun*>(data);
    for (int i = 0; i < count; ++i) {
        const uint8_t* rec = records + (4 + ST_VALUE_SIZE) * i; // key, then the entry's value
        // Records come in key order, so a key other than the candidate means the candidate has no
        // entry. With keys 7, 8 and 10 and a run from 7, the third record shows that 9 is free,
        // and the run ends there with cand = 9.
        if (Load32(rec) != run->cand) {
            run->outcome = 0;
            return 1;
        }
        Entry e = Entry::Decode(rec + 4);
        // A deleted entry matches nothing but doesn't end the run either, since the wanted string
        // may have been entered beyond it.
        if (e.handle != -1) {
            int same = SameAs(run->d, run->cand, e, run->r, run->print);
            if (same != 0) {
                run->outcome = same;
                return 1;
            }
        }
        // The next candidate wraps round, or the probe limit is near: the loop takes over from here.
        if (SD_VALUE(run->cand) == 0xFFFFFF || run->depth >= 0xFFFFFF + 4) {
            run->outcome = 2;
            return 1;
        }
        // Adding one to the whole token is right only while its low 24 bits don't overflow, which
        // the test above ensures; otherwise the carry would change the kind.
        ++run->cand;
        ++run->depth;
    }
    return 0;
}

// Hands the run's records to VisitRun: short stretches of a leaf found through the table's index, or
// the table walked from the run's start. False when a leaf could not be had.
bool ReadRun(SDDictionary* d, ProbeRun* run) {
    if (!TableIndexed(&d->table)) return TableWalk(&d->table, run->cand, VisitRun, run);
    constexpr int kStretch = 32;
    uint8_t records[kStretch * (4 + ST_VALUE_SIZE)];
    for (;;) {
        int count = 0;
        // VisitRun has moved cand past the records it saw, so each round resumes at the first
        // candidate not yet looked at.
        int rc = TableRecordsFrom(&d->table, run->cand, records, kStretch, &count);
        if (rc < 0) return false;
        if (rc == 1) {
            run->outcome = 0; // absent: the run ends here
            return true;
        }
        if (VisitRun(records, count, run) != 0) return true;
    }
}

bool WriteRecord(SDDictionary* d, uint32_t block, uint32_t offset, uint32_t token, uint16_t tag,
                 const uint8_t* bytes, uint16_t n) {
    // Writes into whatever block the data slot holds, so it must directly follow the PlaceRecord
    // or PlaceRest call that chose the block and offset. A record is the token, the tag, the
    // length and then the bytes.
    uint8_t* p = SlotAddress(d->store.control, kDataSlot) + offset;
    Store32(p, token);
    Store16(p + 4, tag);
    Store16(p + 6, n);
    // The empty string passes a null pointer for its bytes, which memcpy must not be given.
    if (n) std::memcpy(p + kRecordHead, bytes, n);
    return BlockChanged(&d->store, block, kDataSlot);
}

// Stores the string of an entered token: one record, or chunks and their list.
bool StoreString(SDDictionary* d, uint32_t token, const rstring* r, int32_t* handle) {
    // The token must already have its entry. The new handle is only handed back here; putting it
    // into the entry is left to Lookup.
    SCStore* s = &d->store;
    uint16_t tag = RSTRING_TAG(r), len = RSTRING_LENGTH(r);
    const uint8_t* bytes = RSTRING_BYTES(r);
    uint32_t block, offset;
    if (len <= kLongestRecordString) {
        if (!PlaceRecord(s, &d->table, kRecordHead + len, &block, &offset) ||
            !WriteRecord(d, block, offset, token, tag, bytes, len))
            return false;
        *handle = MakeHandle(block, offset);
        return true;
    }
    // Room for 65535 / 2000 + 2 = 34 chunk tokens, which counts on chunks of about 2000 bytes or
    // more apart from the last.
    uint32_t chunks[kMaxString / 2000 + 2];
    uint32_t count = 0, at = 0, left = len;
    while (left > 0) {
        uint32_t chunk;
        // Each chunk gets a serial token and a table entry of its own, so its record can be found
        // and checked like that of a short string.
        if (!NextSerial(d, &chunk)) return false;
        uint32_t n = left;
        // While the rest is too long for one record, a chunk takes all the room offered, less the
        // record head. The last piece is placed as an ordinary record of its exact size.
        if (left > kLongestRecordString) {
            uint32_t room;
            if (!PlaceRest(s, &d->table, 2048, &block, &offset, &room)) return false;
            n = room - kRecordHead;
        } else if (!PlaceRecord(s, &d->table, kRecordHead + left, &block, &offset)) {
            return false;
        }
        // Each chunk repeats the string's tag; ReadString takes the tag from the first one.
        if (!WriteRecord(d, block, offset, chunk, tag, bytes + at, uint16_t(n))) return false;
        if (AddEntry(d, chunk, Entry{MakeHandle(block, offset), 1, 0, uint16_t(n), 0}) != 0) return Fail(d);
        chunks[count++] = chunk;
        at += n;
        left -= n;
    }
    if (!WriteWholeList(d, s, token, chunks, uint16_t(count))) return false;
    Entry e;
    // The handle is read back from the token's entry after the list is written, so both paths end
    // by giving the caller a handle.
    if (GetEntry(d, token, &e) != 0) return Fail(d);
    *handle = e.handle;
    return true;
}

// Tests the table's damage flag but not the dictionary's own: after Fail, lookups and reads still
// run, while storing to a file is refused.
bool Usable(SDDictionary* d) {
    return d && d->store.control && d->table.control && !d->table.damaged;
}

// The string of a kind-0 token given by its low 24 bits: its entry, or error 1 / 2 for an unknown one.
bool KnownString(SDDictionary* d, uint32_t token, Entry* e) {
    // A deleted string keeps an entry with handle -1, so it counts as unknown here although its
    // token stays taken.
    return GetEntry(d, token, e) == 0 && e->handle != -1;
}

// Deletes the records first and then overwrites the entry with a default one. The entry isn't
// taken out of the table: Lookup stops at the first candidate without an entry, so a gap would
// hide strings that were entered further along the same probe sequence.
bool DeleteStringOf(SDDictionary* d, uint32_t token, const Entry& e) {
    SCStore* s = &d->store;
    if (IsLong(token, e)) {
        uint32_t chunks[kMaxString / 2000 + 2];
        uint32_t count = 0;
        // The chunk tokens are collected first, so that the list isn't being walked while records
        // are deleted.
        bool ok = ForEachListRecord(d, s, token, [&](const uint8_t* entries, uint16_t n) {
            for (uint16_t i = 0; i < n && count < sizeof chunks / 4; ++i)
                chunks[count++] = Load32(entries + 4 * i);
            return true;
        });
        if (!ok) return false;
        for (uint32_t i = 0; i < count; ++i) {
            Entry c;
            if (GetEntry(d, chunks[i], &c) != 0 || c.handle == -1 || !DeleteRecord(s, &d->table, c.handle) ||
                !PutEntry(d, chunks[i], Entry{}))
                return Fail(d);
        }
        // The list goes only after its chunks, as it is what names them.
        if (!DeleteList(d, s, token)) return false;
    } else if (!DeleteRecord(s, &d->table, e.handle)) {
        return Fail(d);
    }
    return PutEntry(d, token, Entry{});
}

// Gives the empty string its fixed token 0 with a real record of tag 1 and length 0. The entry
// goes in with handle -1 and gets its handle once the record has a place.
bool EnterTokenZero(SDDictionary* d) {
    uint32_t block, offset;
    if (AddEntry(d, 0, Entry{-1, 1, 0, 0, 0}) != 0) return false;
    if (!PlaceRecord(&d->store, &d->table, kRecordHead, &block, &offset) ||
        !WriteRecord(d, block, offset, 0, 1, nullptr, 0))
        return false;
    return PutEntry(d, 0, Entry{MakeHandle(block, offset), 1, 0, 0, 0});
}

// Shared frame of the entry accessors: f works on a copy, which is written back only if f returned
// 0 and changed it. Plain reads thus leave the table alone, and a refused update changes nothing.
// The token is used whole, kind included, so entries of other kinds can be reached as well.
template <class F> int Accessor(SDDictionary* d, uint32_t token, F f) {
    if (!Usable(d)) return -1;
    Entry e;
    if (GetEntry(d, token, &e) != 0) return -1;
    Entry before = e;
    int rc = f(e);
    if (rc == 0 && std::memcmp(&before, &e, sizeof e) != 0 && !PutEntry(d, token, e)) rc = -1;
    ReleaseStoreSlots(&d->store);
    return rc;
}

void SetResult(SDResult* r, int32_t error) {
    if (r) r->error = error;
}

} // namespace

bool PlainPaths() {
    return g_plainProbes;
}

// Returns false so that bool methods can end with it. Methods that return int must return -1
// themselves, since false would read as 0, their success value. The mark makes storeStrDict and
// SDStoreAs refuse to write.
bool Fail(SDDictionary* d) {
    d->damaged = 1;
    return false;
}

// Returns 0 with the entry, 1 if the token has none, and -1 if the table could not be read; only
// the last marks damage.
int GetEntry(SDDictionary* d, uint32_t token, Entry* e) {
    STResult r;
    if (STfind(&d->table, token, &r) != 0) {
        Fail(d);
        return -1;
    }
    if (r.flag != 0) return 1;
    *e = Entry::Decode(r.value);
    return 0;
}

bool PutEntry(SDDictionary* d, uint32_t token, const Entry& e) {
    // The fingerprint goes before the write, so it can't outlive the string it describes even if
    // the write fails.
    Forget(d, token);
    STResult r;
    uint8_t v[ST_VALUE_SIZE];
    e.Encode(v);
    // The token must already be in the table; an update that finds no entry counts as damage.
    if (STupdate(&d->table, token, v, &r) != 0 || r.flag != 0) return Fail(d);
    return true;
}

int AddEntry(SDDictionary* d, uint32_t token, const Entry& e) {
    Forget(d, token);
    STResult r;
    uint8_t v[ST_VALUE_SIZE];
    e.Encode(v);
    if (STinsert(&d->table, token, v, &r) != 0) {
        Fail(d);
        return -1;
    }
    // Nonzero means the entry did not go in as new; callers treat that as a failure.
    return r.flag;
}

// Hands out serial tokens for chunks. The last number given is kept in the table itself, in the
// handle field of the kSerialCounter entry, and so is saved with the dictionary. A stored 41
// becomes 42, and 42 is the new token's number.
bool NextSerial(SDDictionary* d, uint32_t* token) {
    Entry e;
    int rc = GetEntry(d, kSerialCounter, &e);
    if (rc < 0) return false;
    if (rc == 1) {
        e = Entry{1, 1, 0, 0, 0};
        if (AddEntry(d, kSerialCounter, e) != 0) return Fail(d);
    } else {
        // The stored number must lie between 1 and 0xFFFFFE, so that the next one still fits in 24
        // bits; anything else is damage.
        if (e.handle < 1 || e.handle >= 0xFFFFFF) return Fail(d);
        ++e.handle;
        if (!PutEntry(d, kSerialCounter, e)) return false;
    }
    *token = SD_TOKEN(kKindSerial, uint32_t(e.handle));
    return true;
}

int Lookup(SDDictionary* d, uint32_t kind, const rstring* r, bool enter, uint32_t* token, bool* existed) {
    // The empty string is answered without probing and whatever its tag, as token 0 exists from
    // setup on.
    if (kind == kKindString && RSTRING_LENGTH(r) == 0) {
        *token = 0;
        *existed = true;
        return 0;
    }
    uint32_t h[4];
    Candidates(r, h);
    const uint32_t print = Print(RSTRING_TAG(r), RSTRING_BYTES(r), RSTRING_LENGTH(r));
    uint32_t cand = 0, depth = 0;
    bool found = false;
    for (;; ++depth) {
        // By this depth the linear steps have gone through every 24-bit value except 0, so no
        // token is left to give.
        if (depth > 0xFFFFFF + 4) {
            Fail(d);
            return -1;
        }
        // Depths 0 to 3 use the four hashes; from depth 4 on each candidate is the one before plus
        // one. After 0xFFFFFF the sum wraps to 0, which is replaced by 1. Strings are found again
        // only by this same sequence, so changing it would lose those already stored.
        uint32_t v = depth < 4 ? h[depth] : ((SD_VALUE(cand) + 1) & 0xFFFFFFu);
        cand = SD_TOKEN(kind, v ? v : 1);
        if (depth >= 4 && RunsAlongLeaves()) {
            // Starts as 2, meaning undecided, so a run that settles nothing falls back to the
            // loop.
            ProbeRun run{d, r, print, cand, depth, 2};
            if (!ReadRun(d, &run) && run.outcome == 2) {
                // A leaf could not be had: the loop reads the run itself, from its start.
                run.cand = cand;
                run.depth = depth;
            }
            if (run.outcome < 0) return -1;
            cand = run.cand;
            depth = run.depth;
            if (run.outcome == 1) {
                found = true;
                break;
            }
            if (run.outcome == 0) break;
            // If the run stopped at its very first candidate, that one is looked at below in the
            // ordinary way.
            if (cand != SD_TOKEN(kind, v ? v : 1)) continue; // resumes after the last candidate seen
        }
        Entry e;
        int rc = GetEntry(d, cand, &e);
        if (rc < 0) return -1;
        // The first candidate without an entry proves the string absent, and is also the token it
        // would be entered under.
        if (rc == 1) break;
        if (e.handle == -1) continue; // deleted: probed past
        int same = SameAs(d, cand, e, r, print);
        if (same < 0) return -1;
        if (same) {
            found = true;
            break;
        }
    }
    // Counts how deep lookups go: one counter for each of the four hashes and a fifth for all
    // linear steps together.
    ++d->probes[depth < 4 ? depth : 4];
    *token = cand;
    *existed = found;
    if (found || !enter) return 0;
    int32_t handle;
    Entry e;
    // The entry goes in before the string, since a long string's list is written under this token.
    // It is then read afresh, so that anything storing has changed in it survives when the handle
    // is set.
    if (AddEntry(d, cand, Entry{-1, 1, 0, RSTRING_LENGTH(r), 0}) != 0 || !StoreString(d, cand, r, &handle) ||
        GetEntry(d, cand, &e) != 0) {
        Fail(d);
        return -1;
    }
    e.handle = handle;
    if (!PutEntry(d, cand, e)) return -1;
    // Has to follow PutEntry, which forgets the token's fingerprint.
    if (!IsLong(cand, e)) Remember(d, cand, print);
    return 0;
}

// loadStrDict needs this because loaded entries bypass PutEntry and AddEntry, which otherwise
// forget stale fingerprints one by one.
void ForgetAll(SDDictionary* d) {
    std::free(d->remembered);
    d->remembered = nullptr;
}

// Copies the string's bytes to out, which must have room for the length in the token's entry. A
// long string is gathered chunk by chunk in list order. On failure out may already hold part of
// the bytes.
bool ReadString(SDDictionary* d, uint32_t token, uint16_t* tag, uint16_t* length, uint8_t* out) {
    Entry e;
    if (!KnownString(d, token, &e)) return false;
    if (!IsLong(token, e)) {
        uint8_t* rec = RecordAt(&d->store, &d->table, token, e.handle, kDataSlot);
        if (!rec || RecLength(rec) != e.length) return Fail(d);
        *tag = RecTag(rec);
        *length = e.length;
        std::memcpy(out, rec + kRecordHead, e.length);
        return true;
    }
    uint32_t at = 0;
    bool first = true;
    bool ok = ForEachListRecord(d, &d->store, token, [&](const uint8_t* entries, uint16_t n) {
        for (uint16_t i = 0; i < n; ++i) {
            uint32_t chunk = Load32(entries + 4 * i);
            Entry c;
            if (GetEntry(d, chunk, &c) != 0) return false;
            uint8_t* rec = RecordAt(&d->store, &d->table, chunk, c.handle, kDataSlot);
            // Checked before each copy, so the chunks together can't write more than the entry's
            // length into out.
            if (!rec || at + RecLength(rec) > e.length) return false;
            if (first) *tag = RecTag(rec);
            first = false;
            std::memcpy(out + at, rec + kRecordHead, RecLength(rec));
            at += RecLength(rec);
        }
        return true;
    });
    // Chunks that add up to less than the entry's length are damage too, not a shorter string.
    if (!ok || at != e.length) return Fail(d);
    *length = e.length;
    return true;
}

} // namespace pv

using namespace pv;

extern "C" {

int initStrDict(SDDictionary* d, BMControl* control, BMAllocFn, BMFreeFn, void* user, int32_t* error) {
    int32_t dummy;
    if (!error) error = &dummy;
    *error = 1;
    if (!d || !control) return -1;
    // Whatever d held before is overwritten, not released, so a dictionary in use has to go
    // through uninitStrDict first.
    std::memset(d, 0, sizeof *d);
    // Zero is a valid file descriptor, so "no file" has to be set to -1 after the memset.
    d->store.readHandle = d->store.writeHandle = -1;
    d->store.user = user;
    d->user = user;
    // The order matters: token 0 needs both a store for its record and a table for its entry.
    bool ok = NewStoreIds(&d->store, control) && STinit(&d->table, control) == 0 && EnterTokenZero(d);
    ReleaseStoreSlots(&d->store);
    if (!ok) {
        if (d->table.control) STuninit(&d->table);
        DropStoreIds(&d->store);
        std::memset(d, 0, sizeof *d);
        return -1;
    }
    d->damaged = 0;
    *error = 0;
    return 0;
}

int uninitStrDict(SDDictionary* d, int32_t* error) {
    int32_t dummy;
    if (!error) error = &dummy;
    *error = 1;
    if (!d || !d->store.control) return -1;
    STuninit(&d->table);
    DropStoreIds(&d->store);
    ForgetAll(d);
    // With no control block, a second call here and the calls guarded by Usable return -1 instead
    // of working on dropped blocks.
    d->store.control = nullptr;
    *error = 0;
    return 0;
}

// Allocates and sets up in one call. Null means that either step failed; a block already allocated
// has then been given back.
SDDictionary* SDWinSetup(BMControl* control) {
    auto* d = static_cast<SDDictionary*>(zqMemAlloc(uint16_t(sizeof(SDDictionary)), nullptr));
    int32_t err;
    if (d && initStrDict(d, control, zqMemAlloc, zqMemFree, nullptr, &err) != 0) {
        zqMemFree(d, nullptr);
        return nullptr;
    }
    return d;
}

// Finds the string or enters it. A new string starts with a use count of 1; one that exists keeps
// its count, unlike in SDinsertString.
int String2Token(SDDictionary* d, const rstring* r, SDResult* result) {
    SetResult(result, 1);
    if (!Usable(d) || !r || !result) return -1;
    uint32_t token;
    bool existed;
    int rc = Lookup(d, kKindString, r, true, &token, &existed);
    ReleaseStoreSlots(&d->store);
    if (rc != 0) return -1;
    result->error = 0;
    result->value.token = token;
    return 0;
}

int SDinsertString(SDDictionary* d, const rstring* r, SDResult* result) {
    SetResult(result, 1);
    if (!Usable(d) || !r || !result) return -1;
    uint32_t token;
    bool existed;
    int rc = Lookup(d, kKindString, r, true, &token, &existed);
    // Entering a new string has already set its count to 1, so only one that existed is counted
    // up: two insertions of the same string leave 2. A count of 0x7FFF makes the call fail rather
    // than overflow.
    if (rc == 0 && existed) {
        Entry e;
        rc = -1;
        if (GetEntry(d, token, &e) == 0 && e.useCount < 0x7FFF) {
            ++e.useCount;
            if (PutEntry(d, token, e)) rc = 0;
        }
    }
    ReleaseStoreSlots(&d->store);
    if (rc != 0) return -1;
    result->error = 0;
    result->value.token = token;
    return 0;
}

// Deletes the string whatever its use count is; SDremoveString is the call that respects the
// count.
int DeleteString(SDDictionary* d, uint32_t token, int32_t* error) {
    int32_t dummy;
    if (!error) error = &dummy;
    *error = 1;
    token = SD_VALUE(token);
    Entry e;
    if (!Usable(d) || token == 0 || !KnownString(d, token, &e)) return -1; // the empty string stays
    bool ok = DeleteStringOf(d, token, e);
    ReleaseStoreSlots(&d->store);
    if (!ok) return -1;
    *error = 0;
    return 0;
}

int SDremoveString(SDDictionary* d, uint32_t token, int32_t* error) {
    int32_t dummy;
    if (!error) error = &dummy;
    *error = 1;
    token = SD_VALUE(token);
    Entry e;
    if (!Usable(d) || !KnownString(d, token, &e)) return -1;
    bool ok;
    // A count of 2 drops to 1 and the string stays; a count of 1 or less deletes it. Token 0 is
    // kept in either case, since Lookup hands it out without checking.
    if (e.useCount > 1 || token == 0) {
        if (e.useCount > 1) --e.useCount;
        ok = PutEntry(d, token, e);
    } else {
        ok = DeleteStringOf(d, token, e);
    }
    ReleaseStoreSlots(&d->store);
    if (!ok) return -1;
    *error = 0;
    return 0;
}

int Token2StringN(SDDictionary* d, uint32_t token, rstring* buffer, uint32_t capacity, int32_t* error) {
    int32_t dummy;
    if (!error) error = &dummy;
    *error = 1;
    token = SD_VALUE(token);
    Entry e;
    // The buffer needs 4 bytes for tag and length besides the string, so 10 bytes of text need a
    // capacity of 14.
    if (!Usable(d) || !buffer || !KnownString(d, token, &e) || capacity < 4u + e.length) return -1;
    uint16_t tag = 0, len = 0;
    bool ok = ReadString(d, token, &tag, &len, buffer + 4);
    ReleaseStoreSlots(&d->store);
    if (!ok) return -1;
    // Tag and length are written only after the bytes have been read, so a failed read leaves the
    // buffer's head as it was.
    Store16(buffer, tag);
    Store16(buffer + 2, len);
    *error = 0;
    return 0;
}

// Passes 4 + 65535 = 65539, the largest rstring, so the capacity test can't fail; the caller must
// provide room for the actual string.
int Token2String(SDDictionary* d, uint32_t token, rstring* buffer, int32_t* error) {
    return Token2StringN(d, token, buffer, 4u + kMaxString, error);
}

int SizeOfString(SDDictionary* d, uint32_t token, SDResult* result) {
    SetResult(result, 1);
    Entry e;
    // Answers from the entry alone. Here a zero use count marks a token without a string, not the
    // handle.
    if (!Usable(d) || !result || GetEntry(d, SD_VALUE(token), &e) != 0 || e.useCount == 0) return -1;
    result->error = 0;
    result->value.length = e.length;
    return 0;
}

int cmpToken2String(SDDictionary* d, uint32_t token, const rstring* r, SDResult* result) {
    SetResult(result, 1);
    if (!Usable(d) || !r || !result) return -1;
    token = SD_VALUE(token);
    Entry e;
    if (!KnownString(d, token, &e)) {
        // Error 2 sets an unknown token apart from the other failures, which leave the 1 set on
        // entry.
        result->error = 2;
        return -1;
    }
    Buffer buf;
    uint16_t tag = 0, len = 0;
    bool ok = buf.p && ReadString(d, token, &tag, &len, buf.p);
    ReleaseStoreSlots(&d->store);
    if (!ok) return -1;
    result->error = 0;
    result->value.order = Order(tag, len, buf.p, RSTRING_TAG(r), RSTRING_LENGTH(r), RSTRING_BYTES(r));
    return 0;
}

int cmpToken2Token(SDDictionary* d, uint32_t a, uint32_t b, SDResult* result) {
    SetResult(result, 1);
    if (!Usable(d) || !result) return -1;
    a = SD_VALUE(a);
    b = SD_VALUE(b);
    // Equal tokens are equal strings, so nothing is looked up; even an unknown token compares
    // equal to itself.
    if (a == b) {
        result->error = 0;
        result->value.order = 0;
        return 0;
    }
    Entry ea, eb;
    if (!KnownString(d, a, &ea) || !KnownString(d, b, &eb)) {
        result->error = 2;
        return -1;
    }
    // Both strings have to be in memory at once, and reading the second may replace the block of
    // the first, so each gets its own copy.
    Buffer ba, bb;
    uint16_t ta = 0, la = 0, tb = 0, lb = 0;
    bool ok = ba.p && bb.p && ReadString(d, a, &ta, &la, ba.p) && ReadString(d, b, &tb, &lb, bb.p);
    ReleaseStoreSlots(&d->store);
    if (!ok) return -1;
    result->error = 0;
    result->value.order = Order(ta, la, ba.p, tb, lb, bb.p);
    return 0;
}

// Enters a token with a handle supplied by the caller and stores no string. Fails if the entry
// can't be added as new.
int SDenterTokenAndHandle(SDDictionary* d, uint32_t token, int32_t handle, uint16_t length) {
    if (!Usable(d)) return -1;
    return AddEntry(d, token, Entry{handle, 1, 0, length, 0}) == 0 ? 0 : -1;
}

int SDhCache(SDDictionary* d, uint32_t token, int32_t* handle) {
    return Accessor(d, token, [&](Entry& e) { return handle ? (*handle = e.handle, 0) : -1; });
}

// Swaps: the entry takes the caller's handle and the caller's variable gets the old one, so a
// second call with the same variable undoes the first.
int SDupdateHCache(SDDictionary* d, uint32_t token, int32_t* handle) {
    return Accessor(d, token, [&](Entry& e) {
        if (!handle) return -1;
        int32_t old = e.handle;
        e.handle = *handle;
        *handle = old;
        return 0;
    });
}

int SDuserData(SDDictionary* d, uint32_t token, uint16_t* value) {
    return Accessor(d, token, [&](Entry& e) { return value ? (*value = e.user, 0) : -1; });
}

int SDupdateUserData(SDDictionary* d, uint32_t token, uint16_t* value) {
    return Accessor(d, token, [&](Entry& e) {
        if (!value) return -1;
        uint16_t old = e.user;
        e.user = *value;
        *value = old;
        return 0;
    });
}

int SDzString(SDDictionary* d, uint32_t token, uint16_t* length) {
    // Cleared first, so that a failed call leaves 0.
    if (length) *length = 0;
    return Accessor(d, token, [&](Entry& e) {
        if (!length || e.useCount == 0) return -1;
        *length = e.length;
        return 0;
    });
}

// Swaps the length in the entry only. For a token whose record holds a string the two lengths must
// agree, as ReadString takes a difference for damage.
int SDupdateZString(SDDictionary* d, uint32_t token, uint16_t* length) {
    return Accessor(d, token, [&](Entry& e) {
        if (!length) return -1;
        uint16_t old = e.length;
        e.length = *length;
        *length = old;
        return 0;
    });
}

int SDuseCount(SDDictionary* d, uint32_t token, int16_t* count) {
    return Accessor(d, token, [&](Entry& e) { return count ? (*count = e.useCount, 0) : -1; });
}

int SDincUseCount(SDDictionary* d, uint32_t token, int16_t* count) {
    return Accessor(d, token, [&](Entry& e) {
        // Refuses at 0x7FFF, the largest value of the signed 16-bit count.
        if (!count || e.useCount == 0x7FFF) return -1;
        *count = ++e.useCount;
        return 0;
    });
}

// Reaching 0 doesn't delete the string; its entry and record stay, but SizeOfString and SDzString
// then report failure. SDremoveString is what deletes on the last use.
int SDdecUseCount(SDDictionary* d, uint32_t token, int16_t* count) {
    return Accessor(d, token, [&](Entry& e) {
        if (!count || e.useCount <= 0) return -1;
        *count = --e.useCount;
        return 0;
    });
}

rstring* stringToRstringInPlaceN(uint32_t length, const void* bytes, uint16_t tag, rstring* buffer,
                                 uint32_t capacity) {
    if (!buffer || (!bytes && length) || length > kMaxString || capacity < 4 + length) return nullptr;
    Store16(buffer, tag);
    Store16(buffer + 2, uint16_t(length));
    if (length) std::memmove(buffer + 4, bytes, length);
    return buffer;
}

rstring* stringToRstringInPlace(uint32_t length, const void* bytes, uint16_t tag, rstring* buffer) {
    return stringToRstringInPlaceN(length, bytes, tag, buffer, 4 + kMaxString);
}

rstring* cstringToRstringInPlaceN(const char* text, uint16_t tag, rstring* buffer, uint32_t capacity) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    if (n > kMaxString) return nullptr;
    return stringToRstringInPlaceN(uint32_t(n), text, tag, buffer, capacity);
}

rstring* cstringToRstringInPlace(const char* text, uint16_t tag, rstring* buffer) {
    return cstringToRstringInPlaceN(text, tag, buffer, 4 + kMaxString);
}

rstring* cstringToRstring(const char* text, uint16_t tag) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    // The longest text is therefore 65531 bytes, as 65531 + 4 = 65535.
    if (n > kMaxString - 4) return nullptr; // the allocation size is 16-bit
    auto* r = static_cast<rstring*>(zqMemAlloc(uint16_t(n + 4), nullptr));
    if (!r) return nullptr;
    return stringToRstringInPlaceN(uint32_t(n), text, tag, r, uint32_t(n + 4));
}

// Copies all the bytes and adds a terminator. A zero byte inside the string is copied as well, so
// C code will see the text end there.
char* rstringToCstringInPlaceN(const rstring* r, char* buffer, uint32_t capacity) {
    if (!r || !buffer || capacity < RSTRING_LENGTH(r) + 1u) return nullptr;
    std::memmove(buffer, RSTRING_BYTES(r), RSTRING_LENGTH(r));
    buffer[RSTRING_LENGTH(r)] = 0;
    return buffer;
}

char* rstringToCstringInPlace(const rstring* r, char* buffer) {
    // 0x10000 is 65535 bytes plus the terminator, so the capacity test can't fail; the caller must
    // provide room for the actual string.
    return rstringToCstringInPlaceN(r, buffer, 0x10000);
}

char* rstringToCstring(const rstring* r) {
    if (!r || RSTRING_LENGTH(r) == kMaxString) return nullptr; // the terminator would not fit a 16-bit size
    char* c = static_cast<char*>(zqMemAlloc(uint16_t(RSTRING_LENGTH(r) + 1), nullptr));
    if (!c) return nullptr;
    return rstringToCstringInPlaceN(r, c, RSTRING_LENGTH(r) + 1u);
}

int WEP(void) {
    return 1;
}

// Fingerprints already held survive the switch. They stay right, because PutEntry and AddEntry
// forget them in either mode.
void pvTestPlainProbes(int plain) {
    g_plainProbes = plain != 0;
}

void pvTestCandidates(const rstring* r, uint32_t out[4]) {
    Candidates(r, out);
}

} // extern "C"
