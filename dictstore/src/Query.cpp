// The word index and its queries: items point to their strings, words to their items, pieces of one,
// two and three bytes to what contains them; a query meets its words through the pieces.

#include "BufferManager.h"
#include "DictionaryInternal.h"
#include "SortedTableOps.h"
#include "TestHooks.h"

#include <cstdlib>
#include <cstring>

namespace pv {

// The Windows-1252 upper case of one character; bytes without one keep their value.
uint8_t UpperByte(uint8_t b) {
    if (b >= 'a' && b <= 'z') return uint8_t(b - 32);
    // These three lie 16 above their capitals, 0x9A to 0x8A for one, while the accented letters
    // below are 32 apart, such as 0xE9 to 0xC9.
    if (b == 0x9A || b == 0x9C || b == 0x9E) return uint8_t(b - 0x10);
    if (b == 0xFF) return 0x9F;
    // 0xF7 is the division sign and has no upper case.
    if (b >= 0xE0 && b != 0xF7) return uint8_t(b - 32);
    return b;
}

namespace {

constexpr uint32_t kLongestWord = 64;
constexpr uint8_t kWordStart = 0x02;
constexpr uint8_t kWordEnd = 0x03;

// Takes off at most one anchor at each end. The length is tested again for the second, since a
// pattern of a single 0x02 is empty by then.
void Trim(const uint8_t*& p, uint32_t& m) {
    if (m > 0 && p[0] == kWordStart) {
        ++p;
        --m;
    }
    if (m > 0 && p[m - 1] == kWordEnd) --m;
}

// Gives each byte the distance from its last place in the pattern to the pattern's end; bytes not
// in it get the whole length. For ABCA that is A 0, B 2, C 1 and 4 for the rest. Later places
// overwrite earlier ones, so the smallest distance stays.
void PrepareSkip(const uint8_t* p, uint32_t m, uint32_t* skip) {
    for (int b = 0; b < 256; ++b)
        skip[b] = m;
    for (uint32_t i = 0; i < m; ++i) {
        skip[p[i]] = m - 1 - i;
        // The upper-case entry serves folded text. In an exact search it can only make a step
        // shorter, so no match is passed over.
        skip[UpperByte(p[i])] = m - 1 - i;
    }
}

// Compares backwards from the pattern's end; on a mismatch the byte after the window decides the step.
bool Search(const uint8_t* p, uint32_t m, const uint32_t* skip, bool fold, const uint8_t* t, uint32_t n) {
    // An empty pattern is found in every text. When folding, only the text is converted, so the
    // pattern must already be in upper case.
    if (m == 0) return true;
    if (m > n) return false;
    uint32_t j = m - 1;
    while (j < n) {
        // Signed and wide, because both places may go to -1 when the match starts at the first
        // byte of the text.
        int64_t i = m - 1;
        int64_t k = j;
        while (i >= 0 && (fold ? UpperByte(t[k]) : t[k]) == p[i]) {
            --i;
            --k;
        }
        if (i < 0) return true;
        // This is always the byte just behind the window, j + 1. Seeking ABC in XYZABC, j = 2
        // fails on Z; the next byte A has skip 2, which is more than 3 - 2, so j becomes 4. There
        // B fails, the next byte C has skip 0, and j = 5 matches.
        uint32_t next = uint32_t(k + (int64_t(m) - 1 - i) + 1);
        uint32_t step = next < n ? skip[fold ? UpperByte(t[next]) : t[next]] : m;
        if (step > m - uint32_t(i))
            j = uint32_t(k + step);
        else
            j = next;
    }
    return false;
}

// The kind is also the piece's length, and the first byte goes lowest: ABC has kind 3 and value
// 0x434241.
uint32_t PieceToken(uint32_t kind, const uint8_t* b) {
    uint32_t v = b[0];
    if (kind >= 2) v |= uint32_t(b[1]) << 8;
    if (kind >= 3) v |= uint32_t(b[2]) << 16;
    return SD_TOKEN(kind, v);
}

// An entry with handle -1 counts as absent, so a list that was deleted can be created anew. The
// return value tells failure only.
bool HasEntry(SDDictionary* d, uint32_t token, bool* has) {
    Entry e;
    int rc = GetEntry(d, token, &e);
    if (rc < 0) return false;
    *has = rc == 0 && e.handle != -1;
    return true;
}

bool Append(SDDictionary* d, uint32_t list, uint32_t token) {
    return AppendToList(d, &d->store, list, token) >= 0;
}

// Indexes a piece under what contains it: a new piece first indexes its own smaller pieces.
bool IndexPiece(SDDictionary* d, uint32_t kind, const uint8_t* bytes, uint32_t container) {
    // For a new ABC, its token goes into the lists of AB and BC, and those, if new, into the lists
    // of A, B and C. This is the path FindWords later follows from a short pattern up to the
    // words.
    uint32_t piece = PieceToken(kind, bytes);
    bool has;
    if (!HasEntry(d, piece, &has)) return false;
    if (!has) {
        if (kind > 1 &&
            (!IndexPiece(d, kind - 1, bytes, piece) || !IndexPiece(d, kind - 1, bytes + 1, piece)))
            return false;
        // Created after the smaller pieces are done, because an existing list is taken to mean
        // that they are indexed already.
        if (!CreateList(d, &d->store, piece)) return false;
    }
    return Append(d, piece, container);
}

// Enters a word with its anchors and adds the owner to the word's list. The list's token has the
// word's value under kind 5, so each can be worked out from the other.
bool IndexMarkedWord(SDDictionary* d, const rstring* marked, uint32_t owner) {
    uint32_t word;
    bool existed;
    if (Lookup(d, kKindWord, marked, true, &word, &existed) != 0) return false;
    uint32_t owners = SD_TOKEN(kKindOwners, SD_VALUE(word));
    bool has;
    if (!HasEntry(d, owners, &has)) return false;
    if (!has) {
        const uint8_t* b = RSTRING_BYTES(marked);
        // Every window of three bytes leads to the word: CAT with its anchors gives 0x02 C A, CAT
        // and A T 0x03. The two anchors make even a one-letter word long enough for one window.
        for (uint32_t k = 0; k + 3 <= RSTRING_LENGTH(marked); ++k)
            if (!IndexPiece(d, 3, b + k, owners)) return false;
        // As with pieces, the list comes last, since its presence stops the word from being cut up
        // again.
        if (!CreateList(d, &d->store, owners)) return false;
    }
    return Append(d, owners, owner);
}

// Whitespace separates; a run of letters and digits is one word (upper case, at most 64 kept); any other
// byte is a word of its own.
template <class F> bool ForEachWord(const uint8_t* text, uint32_t n, F f) {
    // The buffer is used again for each word, so f must copy what it wants to keep. Don't go gives
    // DON, the apostrophe, T and GO.
    uint8_t word[kLongestWord];
    for (uint32_t i = 0; i < n;) {
        if (IsSpace(text[i])) {
            ++i;
            continue;
        }
        uint32_t len = 0;
        if (IsWordChar(text[i])) {
            // The loop runs to the end of the run even after 64 bytes are kept, so the rest does
            // not turn into a second word.
            for (; i < n && IsWordChar(text[i]); ++i)
                if (len < kLongestWord) word[len++] = UpperAscii(text[i]);
        } else {
            word[len++] = text[i++];
        }
        if (!f(word, len)) return false;
    }
    return true;
}

bool IndexWords(SDDictionary* d, uint16_t tag, const uint8_t* text, uint32_t n, uint32_t owner) {
    return ForEachWord(text, n, [&](const uint8_t* word, uint32_t len) {
        // Laid out as an rstring: tag, length including both anchors, then the bytes from offset
        // 4. The longest word takes 4 + 66 = 70 bytes.
        uint8_t marked[4 + kLongestWord + 2];
        Store16(marked, tag);
        Store16(marked + 2, uint16_t(len + 2));
        marked[4] = kWordStart;
        std::memcpy(marked + 5, word, len);
        marked[5 + len] = kWordEnd;
        return IndexMarkedWord(d, marked, owner);
    });
}

// Holds a buffer for one scope and frees it on every way out. The default size suits the longest
// string ReadString can deliver; p is null when no memory was left, so users test it first.
struct StringBuffer {
    explicit StringBuffer(uint16_t size = 0xFFFF) : p(static_cast<uint8_t*>(zqMemAlloc(size, nullptr))) {}
    ~StringBuffer() { zqMemFree(p, nullptr); }
    StringBuffer(const StringBuffer&) = delete;
    StringBuffer& operator=(const StringBuffer&) = delete;
    uint8_t* p;
};

// ---- sets kept in the query's table: value = stamp of the set, rounds it was found in ----

class QueryRun {
public:
    QueryRun(SDDictionary* d, SCQuery* q) : m_d(d), m_q(q) {}

    // All sets share one table, so starting one costs only a new stamp and nothing is cleared. A
    // token has a single value there and so belongs to one set at a time: marking it in a newer
    // set takes it out of the older one.
    uint32_t NewSet() { return ++m_stamp; }

    // Round 1 puts the token in the set; a later round keeps it only if it was found in every round before.
    bool Mark(uint32_t token, uint32_t set, uint32_t round) {
        // True means that the table worked, not that the token is in the set.
        uint8_t v[ST_VALUE_SIZE] = {};
        Store32(v, set);
        Store32(v + 4, round);
        STResult r;
        if (round == 1) {
            if (STinsert(&m_q->table, token, v, &r) != 0) return false;
            // Newly inserted or in this set already; a token left over from an older set falls
            // through and gets the new stamp.
            if (r.flag == 0 || Load32(r.value) == set) return true;
            return STupdate(&m_q->table, token, v, &r) == 0;
        }
        if (STfind(&m_q->table, token, &r) != 0) return false;
        // In round 3 only tokens that stand at 2 move on. One that missed a round stays behind,
        // and one met twice in the same round has already moved and is left as it is.
        if (r.flag != 0 || Load32(r.value) != set || Load32(r.value + 4) != round - 1) return true;
        return STupdate(&m_q->table, token, v, &r) == 0;
    }

    // Calls f(token) for every token of the kind in the set after the given rounds.
    template <class F> bool Members(uint32_t kind, uint32_t set, uint32_t rounds, F f) {
        struct Walk {
            uint32_t kind, set, rounds;
            F* f;
        } w{kind, set, rounds, &f};
        // The walk starts at the kind's lowest token. Keys are sorted, so the first one of another
        // kind ends it with 1, while -1 passes on a failure of f.
        return TableWalk(
            &m_q->table, SD_TOKEN(kind, 0),
            [](const uint8_t* recs, int n, void* data) {
                auto* w = static_cast<Walk*>(data);
                for (int i = 0; i < n; ++i) {
                    const uint8_t* rec = recs + 16 * i;
                    uint32_t key = Load32(rec);
                    if (SD_KIND(key) != w->kind) return 1;
                    // The value follows the 4-byte key: the stamp at 4, the rounds at 8.
                    if (Load32(rec + 4) == w->set && Load32(rec + 8) == w->rounds && !(*w->f)(key)) return -1;
                }
                return 0;
            },
            &w);
    }

    // Every entry of the list into the set, in the round.
    bool MarkList(uint32_t list, uint32_t set, uint32_t round) {
        return ForEachListRecord(m_d, &m_d->store, list, [&](const uint8_t* entries, uint16_t n) {
            for (uint16_t i = 0; i < n; ++i)
                if (!Mark(Load32(entries + 4 * i), set, round)) return false;
            return true;
        });
    }

    // The words (kind 5) matching a word pattern: 0 when some piece has no list.
    int FindWords(const uint8_t* p, uint32_t n, uint32_t* wordSet) {
        // Returns 1 with a word set, which may be empty, 0 when nothing can match, and -1 on
        // failure. The pattern must be in upper case like the indexed words, and its anchors take
        // part as ordinary bytes.
        if (n == 0) return 0;
        if (n <= 3) {
            uint32_t start = PieceToken(n, p);
            bool has;
            if (!HasEntry(m_d, start, &has)) return -1;
            if (!has) return 0;
            uint32_t set = NewSet();
            if (!MarkList(start, set, 1)) return -1;
            // Down from pieces to larger pieces to words, uniting the lists at each level.
            for (uint32_t kind = n + 1; kind <= 3; ++kind) {
                // Starting from A, the first set holds two-byte pieces, the next three-byte
                // pieces, and the last the kind-5 tokens of words. A pattern of three bytes skips
                // the loop, since its list already names words.
                uint32_t next = NewSet();
                if (!Members(kind, set, 1, [&](uint32_t piece) { return MarkList(piece, next, 1); }))
                    return -1;
                set = next;
            }
            *wordSet = set;
            return 1;
        }
        // Each window is one round, so only words found under all of them reach the full count:
        // CATS has the windows CAT and ATS.
        uint32_t set = NewSet(), windows = n - 2;
        for (uint32_t k = 0; k < windows; ++k) {
            uint32_t piece = PieceToken(3, p + k);
            bool has;
            if (!HasEntry(m_d, piece, &has)) return -1;
            if (!has) return 0;
            if (!MarkList(piece, set, k + 1)) return -1;
        }
        // Only the words holding every window are read, and checked with their anchors kept.
        uint32_t checked = NewSet();
        uint32_t skip[256];
        PrepareSkip(p, n, skip);
        StringBuffer buf;
        if (!buf.p) return -1;
        bool ok = Members(kKindOwners, set, windows, [&](uint32_t owners) {
            uint16_t tag, len;
            // A word whose string cannot be read is passed over, and the query goes on.
            if (!ReadString(m_d, SD_TOKEN(kKindWord, SD_VALUE(owners)), &tag, &len, buf.p)) return true;
            // Holding every window is not enough: BCABC has ABC, BCA and CAB, all the windows of
            // ABCAB, yet does not contain it. Both sides are in upper case, so nothing is folded.
            return !Search(p, n, skip, false, buf.p, len) || Mark(owners, checked, 1);
        });
        if (!ok) return -1;
        *wordSet = checked;
        return 1;
    }

    // The items of the words into the item set, in the round.
    bool ItemsOfWords(uint32_t wordSet, uint32_t itemSet, uint32_t round) {
        return Members(kKindOwners, wordSet, 1,
                       [&](uint32_t owners) { return MarkList(owners, itemSet, round); });
    }

    // Keeps the items whose own string holds the query's search pattern.
    bool FilterItems(uint32_t itemSet, uint32_t rounds, uint32_t* kept, bool fold) {
        *kept = NewSet();
        StringBuffer buf;
        if (!buf.p) return false;
        // Reads the pattern, length and skip table from the query, so the caller must set those
        // three first. Marking an item in the new set while walking only changes the value of an
        // entry already there.
        return Members(kKindItem, itemSet, rounds, [&](uint32_t item) {
            uint16_t tag, len;
            if (!ReadString(m_d, SD_VALUE(item), &tag, &len, buf.p)) return true; // its string was deleted
            if (!Search(m_q->searchPattern, m_q->searchLength, m_q->skip, fold, buf.p, len)) return true;
            return Mark(item, *kept, 1);
        });
    }

    bool StringsOfItems(uint32_t itemSet, uint32_t rounds, uint32_t* results) {
        *results = NewSet();
        return Members(kKindItem, itemSet, rounds,
                       [&](uint32_t item) { return MarkList(item, *results, 1); });
    }

    // Every string registered with any item.
    bool AllStrings(uint32_t* results) {
        *results = NewSet();
        struct All {
            QueryRun* run;
            uint32_t set;
        } all{this, *results};
        // Walks the dictionary's own table for item lists and marks their strings in the query's
        // table. Lists with handle -1 have been deleted and are left out.
        return TableWalk(
            &m_d->table, SD_TOKEN(kKindItem, 0),
            [](const uint8_t* recs, int n, void* data) {
                auto* a = static_cast<All*>(data);
                for (int i = 0; i < n; ++i) {
                    uint32_t key = Load32(recs + 16 * i);
                    if (SD_KIND(key) != kKindItem) return 1;
                    if (Entry::Decode(recs + 16 * i + 4).handle != -1 && !a->run->MarkList(key, a->set, 1))
                        return -1;
                }
                return 0;
            },
            &all);
    }

private:
    SDDictionary* m_d;
    SCQuery* m_q;
    uint32_t m_stamp = 0;
};

// Gives a kind-6 token that is absent or has been emptied, or 0 on failure or when all are taken.
// The 24-bit counter wraps round and skips 0, because 0 means no token throughout the lists.
uint32_t NextResultToken(SDDictionary* d) {
    for (uint32_t tries = 0; tries < 0x1000000; ++tries) {
        d->queryCounter = (d->queryCounter + 1) & 0xFFFFFF;
        if (!d->queryCounter) continue;
        uint32_t token = SD_TOKEN(kKindResult, d->queryCounter);
        Entry e;
        int rc = GetEntry(d, token, &e);
        if (rc < 0) return 0;
        if (rc == 1 || e.handle == -1) return token;
    }
    return 0;
}

struct Words {
    uint8_t bytes[4 + 2 * 0xFFFF];
    uint32_t start[0xFFFF];
    uint32_t length[0xFFFF];
    uint32_t count = 0;
};

// The words of a multi-word pattern, each with its anchors: 0x02 before every word but the first (which
// keeps the caller's), 0x03 behind every word but the last.
bool SplitPattern(const uint8_t* p, uint32_t n, Words* w) {
    uint32_t at = 0, i = 0;
    while (i < n && IsSpace(p[i]))
        ++i;
    // A 0x02 right before a letter or digit is the caller's anchor. It is stepped over here, as
    // ForEachWord would make it a word of its own, and is put back in front of the first word.
    bool callerStart = i + 1 < n && p[i] == kWordStart && IsWordChar(p[i + 1]);
    if (callerStart) ++i;
    return ForEachWord(p + i, n - i, [&](const uint8_t* word, uint32_t len) {
        if (w->count == 0xFFFF) return false;
        // That a word is not the last shows only when the next one arrives, so its end anchor is
        // added then. For red car, RED starts at 0 and grows from 3 to 4 bytes; the second word
        // starts at 4 with 0x02 and is also 4 long. The outer ends stay open, so bored cars can
        // match.
        if (w->count > 0) {
            w->bytes[at++] = kWordEnd;
            ++w->length[w->count - 1];
        }
        w->start[w->count] = at;
        if (w->count > 0 || callerStart) w->bytes[at++] = kWordStart;
        std::memcpy(w->bytes + at, word, len);
        at += len;
        w->length[w->count] = at - w->start[w->count];
        ++w->count;
        return true;
    });
}

bool ReadResultRecord(SDDictionary* d, SCQuery* q, uint32_t token, uint8_t* entries, uint16_t* count,
                      uint32_t* next) {
    // Result lists lie in the store given to the query, while their entries are in the
    // dictionary's table.
    return ReadListRecord(d, q->store, token, entries, count, next);
}

} // namespace

// Keeps a pointer to the pattern, not a copy, so the bytes must outlive the search. With fold the
// caller passes them in upper case already.
void SubstringSearch::Prepare(const uint8_t* p, uint32_t n, bool fold, bool keepAnchors) {
    if (!keepAnchors) Trim(p, n);
    pattern = p;
    length = n;
    foldCase = fold;
    PrepareSkip(p, n, skip);
}

bool SubstringSearch::In(const uint8_t* text, uint32_t n) const {
    return Search(pattern, length, skip, foldCase, text, n);
}

} // namespace pv

using namespace pv;

extern "C" {

uint8_t pvTestUpperByte(uint8_t b) {
    return UpperByte(b);
}

int pvTestFindSubstring(const uint8_t* pattern, uint32_t m, const uint8_t* text, uint32_t n, int fold) {
    SubstringSearch s;
    s.Prepare(pattern, m, fold != 0, true);
    return s.In(text, n) ? 1 : 0;
}

// Adds a string to an item's list. The item is itself a string of the dictionary, and its words
// are what queries search; the registered strings are what they return. Returns 1 on success and 0
// otherwise.
int SDregisterString(SDDictionary* d, const rstring* r, uint32_t item) {
    if (!d || !d->store.control || !d->table.control || d->table.damaged || !r) return 0;
    uint32_t itemString = SD_VALUE(item);
    Entry e;
    if (GetEntry(d, itemString, &e) != 0 || e.handle == -1) return 0; // an unknown item indexes nothing
    uint32_t token;
    bool existed;
    bool ok = Lookup(d, kKindString, r, true, &token, &existed) == 0;
    uint32_t list = SD_TOKEN(kKindItem, itemString);
    bool has = false;
    if (ok) ok = HasEntry(d, list, &has);
    if (ok && !has) {
        // The first registration with the item indexes the words of its own string. Its buffer is as
        // long as the string: one for any string would be cleared for every item.
        Entry now;
        ok = GetEntry(d, itemString, &now) == 0;
        // The buffer is made even when a step before failed; the length is then 0 or what was
        // read, and ok keeps it from being used.
        StringBuffer buf(now.length);
        uint16_t tag = 0, len = 0;
        // The item's list is created only after its words are indexed, since its presence is what
        // makes later registrations skip that work.
        ok = ok && buf.p && ReadString(d, itemString, &tag, &len, buf.p) &&
             IndexWords(d, tag, buf.p, len, list) && CreateList(d, &d->store, list);
    }
    // Registering the same string twice in a row leaves a single entry, as AppendToList compares
    // with the last one.
    if (ok) ok = Append(d, list, token);
    ReleaseStoreSlots(&d->store);
    return ok ? 1 : 0;
}

// Goes from pattern to words, from words to items, from items to their registered strings, and
// writes those as a list into the given store. Returns 1 with a result, even an empty one, and 0
// when some word has no candidates or a step fails.
int SCdoQuery(SCStore* store, SCQuery* q, SDDictionary* d) {
    if (!store || !q || !d || !d->store.control || !d->table.control || d->table.damaged || !q->pattern)
        return 0;
    q->flags |= SC_RUNNING;
    // The token of an earlier result is dropped here without deleting its list, so SCendQuery has
    // to come before a second run.
    q->resultToken = 0;
    q->resultHandle = -1;
    q->round = 0;
    q->resultCount = 0;
    q->position = 0;
    q->store = store;
    q->recordToken = 0;
    q->recordPlace = 0;
    q->searchPattern = nullptr;
    q->searchLength = 0;
    // The result table's object is the query's temporary id; its blocks go with it at the end.
    if (STinit(&q->table, d->store.control) != 0) {
        q->flags &= ~SC_RUNNING;
        return 0;
    }
    q->tempId = q->table.objectId;
    QueryRun run(d, q);
    const uint8_t* p = RSTRING_BYTES(q->pattern);
    uint32_t n = RSTRING_LENGTH(q->pattern);
    bool matchCase = (q->flags & SC_MATCH_CASE) != 0;
    int found = 1;
    uint32_t results = 0;
    uint8_t* copy = static_cast<uint8_t*>(zqMemAlloc(uint16_t(n), nullptr));
    Words* words = nullptr;
    // A pattern that is empty or made of one or two anchors alone sets no condition and yields
    // every registered string.
    bool trivial = n == 0 || (n <= 2 && (p[0] == kWordStart || p[0] == kWordEnd) &&
                              (n == 1 || p[1] == kWordStart || p[1] == kWordEnd));
    if (!copy) {
        found = -1;
    } else if (trivial) {
        found = run.AllStrings(&results) ? 1 : -1;
    } else {
        // The index holds words with ASCII upper case only, so the pattern is brought to the same
        // form.
        for (uint32_t i = 0; i < n; ++i)
            copy[i] = UpperAscii(p[i]);
        uint32_t i = 0;
        // Finds out whether the pattern is a single run of letters, digits and anchors with
        // nothing but spaces around it. Anything else, such as red car or a-b, goes the way of
        // several words.
        while (i < n && IsSpace(copy[i]))
            ++i;
        uint32_t runStart = i;
        while (i < n && (IsWordChar(copy[i]) || copy[i] == kWordStart || copy[i] == kWordEnd))
            ++i;
        uint32_t runEnd = i;
        while (i < n && IsSpace(copy[i]))
            ++i;
        uint32_t items = run.NewSet(), rounds = 1, wordSet = 0;
        if (i == n && runEnd > runStart) {
            // One word, as it stands; letters and digits beyond the 64th were not indexed.
            uint8_t word[2 + kLongestWord];
            const uint8_t* w = copy + runStart;
            uint32_t len = runEnd - runStart;
            // Up to 66 bytes fit as they are. A longer run keeps its first 64 letters and the
            // anchors it had, the same cut that indexing makes.
            if (len <= sizeof word) {
                std::memcpy(word, w, len);
            } else {
                bool start = w[0] == kWordStart, end = w[len - 1] == kWordEnd;
                uint32_t at = 0;
                if (start) word[at++] = kWordStart;
                std::memcpy(word + at, w + (start ? 1 : 0), kLongestWord);
                at += kLongestWord;
                if (end) word[at++] = kWordEnd;
                len = at;
            }
            found = run.FindWords(word, len, &wordSet);
            if (found == 1 && !run.ItemsOfWords(wordSet, items, 1)) found = -1;
            if (found == 1 && matchCase) {
                SubstringSearch s;
                // The index has lost the case, so the items' own strings are compared with the
                // pattern as typed. The anchors are dropped because those strings do not contain
                // them.
                s.Prepare(p + runStart, runEnd - runStart, false, false);
                q->searchPattern = s.pattern;
                q->searchLength = s.length;
                std::memcpy(q->skip, s.skip, sizeof q->skip);
                uint32_t kept;
                if (!run.FilterItems(items, 1, &kept, false)) found = -1;
                items = kept;
            }
        } else {
            // The structure takes over 600 kilobytes, so it comes from the heap and not from the
            // stack.
            words = static_cast<Words*>(std::calloc(1, sizeof(Words)));
            if (!words || !SplitPattern(copy, n, words)) found = -1;
            rounds = words ? words->count : 0;
            // Each word is one round over the same item set, so only items that hold all the words
            // remain. The first word without candidates ends the search.
            for (uint32_t k = 0; found == 1 && k < rounds; ++k) {
                found = run.FindWords(words->bytes + words->start[k], words->length[k], &wordSet);
                if (found == 1 && !run.ItemsOfWords(wordSet, items, k + 1)) found = -1;
            }
            if (found == 1) {
                // The whole pattern with its spaces, case-insensitively through one case table for both.
                if (!matchCase)
                    for (uint32_t k = 0; k < n; ++k)
                        copy[k] = UpperByte(p[k]);
                SubstringSearch s;
                // The rounds say nothing about order: car red has both words of red car, and only
                // this comparison rules it out.
                s.Prepare(matchCase ? p : copy, n, !matchCase, false);
                q->searchPattern = s.pattern;
                q->searchLength = s.length;
                std::memcpy(q->skip, s.skip, sizeof q->skip);
                uint32_t kept;
                if (!run.FilterItems(items, rounds, &kept, !matchCase)) found = -1;
                items = kept;
                rounds = 1;
            }
        }
        q->round = rounds;
        // By now the items stand at one round on either path, since FilterItems marks what it
        // keeps afresh.
        if (found == 1 && !run.StringsOfItems(items, 1, &results)) found = -1;
    }
    std::free(words);
    if (found == 1) {
        uint32_t count = 0;
        // Counted in a walk of its own, because ListWriter must know the total before the first
        // entry.
        if (!run.Members(kKindString, results, 1, [&](uint32_t) {
                ++count;
                return true;
            }))
            found = -1;
        uint32_t token = found == 1 ? NextResultToken(d) : 0;
        if (found == 1 && !token) found = -1;
        if (found == 1) {
            ListWriter writer(d, store, token, count, NextResultToken);
            if (!run.Members(kKindString, results, 1, [&](uint32_t t) { return writer.Add(t); }) ||
                !writer.Finish())
                found = -1;
            Entry e;
            // The handle is read back from the table, where the writer stored it for the first
            // record.
            if (found == 1 && GetEntry(d, token, &e) == 0) {
                q->resultToken = token;
                q->resultHandle = e.handle;
                q->resultCount = count;
                q->recordToken = token;
            } else {
                found = -1;
            }
        }
    }
    zqMemFree(copy, nullptr);
    // The pattern may have pointed into the copy just freed.
    q->searchPattern = nullptr;
    q->searchLength = 0;
    // Drops all the query's sets together; the result list is in the store by now and no longer
    // depends on them.
    STuninit(&q->table);
    q->tempId = 0;
    ReleaseStoreSlots(&d->store);
    ReleaseStoreSlots(store);
    q->flags &= ~SC_RUNNING;
    return found == 1 ? 1 : 0;
}

int32_t SCgetToken(SDDictionary* d, SCQuery* q) {
    // Gives the next result string, or -1 at the end, without a result or on failure. Position
    // counts over the whole result, recordPlace within the current record.
    if (!d || !q || !q->resultToken || q->position >= q->resultCount) return -1;
    if (!q->recordToken) {
        q->recordToken = q->resultToken;
        q->recordPlace = 0;
    }
    uint8_t entries[4 * kLargestListRoom];
    for (uint32_t guard = 0; guard < 0x10000; ++guard) {
        uint16_t count = 0;
        uint32_t next = 0;
        // The record is read anew for each token, so nothing stays pinned between calls.
        if (!ReadResultRecord(d, q, q->recordToken, entries, &count, &next)) return -1;
        if (q->recordPlace < count) {
            uint32_t t = Load32(entries + 4 * q->recordPlace);
            ++q->recordPlace;
            ++q->position;
            ReleaseStoreSlots(q->store);
            return int32_t(t);
        }
        if (!next) break;
        q->recordToken = next;
        q->recordPlace = 0;
    }
    ReleaseStoreSlots(q->store);
    return -1;
}

// Goes back to the first result. The handle is fetched again because the record may have moved
// when others in its block were deleted.
int SCsetToken(SDDictionary* d, SCQuery* q) {
    if (!d || !q || !q->resultToken) return -1;
    Entry e;
    if (GetEntry(d, q->resultToken, &e) != 0) return -1;
    q->resultHandle = e.handle;
    q->position = 0;
    q->recordToken = q->resultToken;
    q->recordPlace = 0;
    return 0;
}

// Deletes the result list and clears the place in it. The fields are cleared even when the
// deletion fails, so a second call finds no token and deletes nothing.
int SCendQuery(SCQuery* q, SDDictionary* d) {
    if (!q || !d) return -1;
    bool ok = true;
    if (q->resultToken && q->store) ok = DeleteList(d, q->store, q->resultToken);
    if (q->store) ReleaseStoreSlots(q->store);
    q->resultToken = 0;
    q->resultHandle = -1;
    q->resultCount = 0;
    q->position = 0;
    q->recordToken = 0;
    q->recordPlace = 0;
    return ok ? 0 : -1;
}

} // extern "C"
