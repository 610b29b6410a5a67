/*
 * Keeps a table of event indexes sorted by a 16-bit hash of their texts, so that events with equal
 * text can be found quickly. BeginMergeLookup sets the hash and position that both
 * NextMergeCandidate and InsertMergeEvent use, so it has to come before either. An entry is two
 * little-endian words, the hash and then the event.
 */
#include "data/EventMerge.h"

#include "base/LittleEndian.h"

#include <cstring>

namespace {

constexpr UINT kEntryBytes = 4;

// The table's block stays locked while it is the current one.
BYTE* g_entries = nullptr;
WORD g_capacity = 0;
WORD g_count = 0;
WORD g_lastHash = 0;
WORD g_searchPos = 0;

WORD HashAt(WORD i) {
    return GetLE16(g_entries + kEntryBytes * i);
}

} // namespace

// Characters count as signed values. For "A" the sum is 65 + 0 + 1 = 66, and the result is 1 + 66
// * 16 = 1057.
WORD EventMergeHash(const CString& text) {
    WORD h = 0;
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i)
        h = WORD(h + static_cast<signed char>(text[i]) + i + 1);
    return WORD(length + h * 16);
}

HGLOBAL InitEventMergeTable(WORD n) {
    g_entries = nullptr;
    g_capacity = g_count = g_lastHash = g_searchPos = 0;
    HGLOBAL h = GlobalAlloc(GHND, DWORD(n) * kEntryBytes);
    if (!h) return nullptr;
    g_entries = static_cast<BYTE*>(GlobalLock(h));
    // For a table of 0 entries a null lock is no failure: the capacity stays 0 and inserts do
    // nothing.
    if (n > 0 && !g_entries) {
        GlobalFree(h);
        return nullptr;
    }
    g_capacity = n;
    return h;
}

void BeginMergeLookup(const CString& text) {
    g_lastHash = EventMergeHash(text);
    // The first entry of that hash, or where one would go.
    WORD lo = 0, hi = g_count;
    while (lo < hi) {
        const WORD mid = WORD((lo + hi) / 2);
        if (HashAt(mid) < g_lastHash)
            lo = WORD(mid + 1);
        else
            hi = mid;
    }
    g_searchPos = lo;
}

WORD NextMergeCandidate() {
    if (g_searchPos >= g_count || HashAt(g_searchPos) != g_lastHash) return 0;
    const WORD event = GetLE16(g_entries + kEntryBytes * g_searchPos + 2);
    ++g_searchPos;
    return event;
}

void InsertMergeEvent(WORD event) {
    if (!g_entries || g_count >= g_capacity) return;
    WORD at = g_searchPos > g_count ? g_count : g_searchPos;
    // The two loops find the end of the run of equal hashes from wherever the search stopped,
    // which keeps the table sorted.
    while (at > 0 && HashAt(WORD(at - 1)) > g_lastHash)
        --at;
    while (at < g_count && HashAt(at) <= g_lastHash)
        ++at;
    std::memmove(g_entries + kEntryBytes * (at + 1), g_entries + kEntryBytes * at,
                 size_t(g_count - at) * kEntryBytes);
    PutLE16(g_entries + kEntryBytes * at, g_lastHash);
    PutLE16(g_entries + kEntryBytes * at + 2, event);
    ++g_count;
    g_searchPos = at;
}

WORD MergeTableCount() {
    return g_count;
}
