/*
 * Finds an event's neighbours in the date chains by binary search over sorted day and index keys.
 * Singles have one sequence; multiples are filed twice, by last day and by first day. Placing
 * files a key and returns the neighbours, and removal finds the key again by the day recorded when
 * it was filed. Usable compares the ordering flags with those the copies were built under and
 * rebuilds them after a change, so it has to be asked before the copies are relied on.
 * LinkDeferred instead sorts all filed events at once and writes both the chains and the copies.
 */
#include "EventListIndex.h"

#include "data/DataTestHooks.h"
#include "data/EngineLinks.h"
#include "data/OccurrenceEngine.h"

#include <algorithm>

namespace {

// Read when an index is constructed or cleared, so a change does not reach an existing index until
// its next Clear.
bool g_enabled = true;
constexpr size_t kBlock = 512;

} // namespace

void CEventListIndex::SetEnabled(bool enabled) {
    g_enabled = enabled;
}

void VLSetEventListIndexing(BOOL enabled) {
    CEventListIndex::SetEnabled(enabled != FALSE);
}

// ---------------------------------------------------------------- the sequence

bool CEventListIndex::Sequence::Less(const Key& a, const Key& b) const {
    // Events are compared only when the days are equal, and a key is not less than itself.
    // EventOrder giving 1 puts the first event ahead.
    if (a.day != b.day) return a.day < b.day;
    return a.index != b.index && EventOrder(m_list.EventAt(a.index), m_list.EventAt(b.index)) == 1;
}

WORD CEventListIndex::Sequence::At(const Pos& p) const {
    return p.block < m_blocks.size() ? m_blocks[p.block][p.at].index : WORD(0);
}

WORD CEventListIndex::Sequence::Before(const Pos& p) const {
    // At the start of a block the predecessor is the last key of the block before. This relies on
    // no block being empty, which Remove ensures by erasing emptied ones.
    if (p.at) return m_blocks[p.block][p.at - 1].index;
    return p.block ? m_blocks[p.block - 1].back().index : WORD(0);
}

// Changes nothing itself; the position holds only until the sequence is next modified. A block
// number equal to the block count means the end, which Insert turns into an append.
CEventListIndex::Sequence::Pos CEventListIndex::Sequence::Place(const Key& key, WORD& prev, WORD& next) {
    Pos p{m_blocks.size(), 0};
    // Keys that come in ascending order go at the end after one comparison.
    if (m_blocks.empty() || Less(m_blocks.back().back(), key)) {
        prev = m_blocks.empty() ? WORD(0) : m_blocks.back().back().index;
        next = 0;
        return p;
    }
    auto less = [this](const Key& a, const Key& b) { return Less(a, b); };
    // The first block whose last key is not less than the new key must contain the place. One
    // exists, because the check above has dealt with keys beyond the end.
    auto block = std::partition_point(m_blocks.begin(), m_blocks.end(),
                                      [&](const std::vector<Key>& b) { return less(b.back(), key); });
    p.block = size_t(block - m_blocks.begin());
    p.at = size_t(std::lower_bound(block->begin(), block->end(), key, less) - block->begin());
    prev = Before(p);
    next = At(p);
    return p;
}

void CEventListIndex::Sequence::Insert(const Pos& pos, const Key& key) {
    if (pos.block == m_blocks.size()) {
        Append(key);
        return;
    }
    std::vector<Key>& b = m_blocks[pos.block];
    b.insert(b.begin() + std::ptrdiff_t(pos.at), key);
    // The 1025th key splits a block into 512 and 513 keys, which bounds how many keys an insertion
    // has to shift.
    if (b.size() > 2 * kBlock) {
        std::vector<Key> tail(b.begin() + kBlock, b.end());
        b.resize(kBlock);
        m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(pos.block) + 1, std::move(tail));
    }
}

// The order is not checked here, so the caller must supply keys in ascending order.
void CEventListIndex::Sequence::Append(const Key& key) {
    if (m_blocks.empty() || m_blocks.back().size() >= kBlock) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlock);
    }
    m_blocks.back().push_back(key);
}

void CEventListIndex::Sequence::Remove(const Key& key, WORD& prev, WORD& next) {
    prev = next = 0;
    // Compares days only, since the event may have changed after it was filed. Keys of one day can
    // run over several blocks, so the loop goes on until it meets a later day. If the index is not
    // found, both neighbours stay 0.
    auto block = std::partition_point(m_blocks.begin(), m_blocks.end(),
                                      [&](const std::vector<Key>& b) { return b.back().day < key.day; });
    for (; block != m_blocks.end(); ++block) {
        auto at =
            std::partition_point(block->begin(), block->end(), [&](const Key& k) { return k.day < key.day; });
        for (; at != block->end() && at->day == key.day; ++at) {
            if (at->index != key.index) continue;
            Pos p{size_t(block - m_blocks.begin()), size_t(at - block->begin())};
            prev = Before(p);
            block->erase(at);
            if (block->empty()) {
                m_blocks.erase(block);
                // With the block erased, the same number now names the block that followed, so the
                // successor is its first key, or 0 at the end.
                next = At(p.block < m_blocks.size() ? Pos{p.block, 0} : Pos{m_blocks.size(), 0});
            } else {
                next = p.at < block->size() ? (*block)[p.at].index : At(Pos{p.block + 1, 0});
            }
            return;
        }
        if (at != block->end()) return;
    }
}

// ---------------------------------------------------------------- the index

CEventListIndex::CEventListIndex(CEventList& list)
    : m_list(list), m_singles(list), m_multLast(list), m_multFirst(list), m_flags(CurrentFlags()),
      m_valid(g_enabled) {}

CEventListIndex::Flags CEventListIndex::CurrentFlags() {
    Flags f;
    EventOrderFlags(f.start, f.end, f.timedAfter);
    return f;
}

// Also forgets the slot states. Only this makes an index usable again after a failed rebuild;
// Usable does not retry, even if the flags change back.
void CEventListIndex::Clear() {
    m_state.clear();
    m_lastFiled.clear();
    m_firstFiled.clear();
    m_singles.Clear();
    m_multLast.Clear();
    m_multFirst.Clear();
    m_flags = CurrentFlags();
    m_valid = g_enabled;
}

bool CEventListIndex::Usable() {
    if (!m_valid) return false;
    const Flags now = CurrentFlags();
    if (now == m_flags) return true;
    m_flags = now;
    m_valid = Rebuild();
    return m_valid;
}

// The copies again from the chains, when the chains are sorted under the order now in force.
bool CEventListIndex::Rebuild() {
    m_singles.Clear();
    m_multLast.Clear();
    m_multFirst.Clear();
    WORD prev = 0;
    auto sorted = [&](const Key& a, const Key& b) {
        if (a.day != b.day) return a.day < b.day;
        return EventOrder(m_list.EventAt(a.index), m_list.EventAt(b.index)) == 1;
    };
    for (WORD i = m_list.FirstSingle(); i; prev = i, i = m_list.EventAt(i)->nextByDate) {
        // Stops at the first pair out of order and leaves the copies partly filled; Usable then
        // reports false.
        if (prev && !sorted(LastKey(prev), LastKey(i))) return false;
        m_singles.Append(LastKey(i));
        if (i >= m_lastFiled.size()) m_lastFiled.resize(size_t(i) + 1);
        m_lastFiled[i] = LastKey(i).day;
    }
    // The backward order is walked from its latest end.
    std::vector<WORD> backward;
    // For multiples, prevByDate follows the last-day order and nextByDate the first-day order, so
    // neither order can be walked both ways.
    for (WORD i = m_list.LastMultiple(); i; i = m_list.EventAt(i)->prevByDate)
        backward.push_back(i);
    prev = 0;
    for (auto it = backward.rbegin(); it != backward.rend(); prev = *it, ++it) {
        if (prev && !sorted(LastKey(prev), LastKey(*it))) return false;
        m_multLast.Append(LastKey(*it));
        if (*it >= m_lastFiled.size()) m_lastFiled.resize(size_t(*it) + 1);
        m_lastFiled[*it] = LastKey(*it).day;
    }
    prev = 0;
    for (WORD i = m_list.FirstMultiple(); i; prev = i, i = m_list.EventAt(i)->nextByDate) {
        if (prev && !sorted(FirstKey(prev), FirstKey(i))) return false;
        m_multFirst.Append(FirstKey(i));
        if (i >= m_firstFiled.size()) m_firstFiled.resize(size_t(i) + 1);
        m_firstFiled[i] = FirstKey(i).day;
    }
    return true;
}

// Sorted under the order placing uses: by day with a stable counting sort, then each day's keys by the
// event order. Lists are mostly written in date order, which needs no sorting at all.
void CEventListIndex::SortKeys(std::vector<Key>& keys) const {
    auto less = [this](const Key& a, const Key& b) { return m_singles.Less(a, b); };
    // An empty vector counts as sorted and returns here, so front() below has a key to read.
    if (std::is_sorted(keys.begin(), keys.end(), less)) return;
    DWORD lo = keys.front().day, hi = lo;
    for (const Key& k : keys) {
        lo = std::min(lo, k.day);
        hi = std::max(hi, k.day);
    }
    const uint64_t span = hi - lo;
    constexpr unsigned kBits = 11;
    std::vector<Key> moved(keys.size());
    // Each pass sorts by 11 bits of the day's offset from the lowest. A span of 1000 days needs
    // one pass; 5000 needs two, as 5000 >> 11 is 2 and 5000 >> 22 is 0.
    for (unsigned shift = 0; shift == 0 || (span >> shift) != 0; shift += kBits) {
        std::vector<size_t> start((size_t(1) << kBits) + 1);
        auto digit = [&](const Key& k) {
            return size_t((uint64_t(k.day - lo) >> shift) & ((1u << kBits) - 1));
        };
        for (const Key& k : keys)
            ++start[digit(k) + 1];
        // Counts were stored one place up, so the running sum turns each entry into its digit's
        // first position. Digits 1, 0, 1 give starts 0 for digit 0 and 1 for digit 1.
        for (size_t d = 1; d < start.size(); ++d)
            start[d] += start[d - 1];
        for (const Key& k : keys)
            moved[start[digit(k)]++] = k;
        keys.swap(moved);
    }
    for (auto run = keys.begin(); run != keys.end();) {
        auto end = run + 1;
        while (end != keys.end() && end->day == run->day)
            ++end;
        if (end - run > 1) std::sort(run, end, less);
        run = end;
    }
}

void CEventListIndex::LinkDeferred() {
    std::vector<Key> singles, byLast, byFirst;
    // Slot 0 is skipped because index 0 means no event. Slots in the other states keep their links
    // untouched.
    for (size_t i = 1; i < m_state.size(); ++i) {
        const WORD index = WORD(i);
        if (m_state[i] == kSingle) {
            singles.push_back(LastKey(index));
        } else if (m_state[i] == kMultiple) {
            byLast.push_back(LastKey(index));
            byFirst.push_back(FirstKey(index));
        }
    }
    SortKeys(singles);
    SortKeys(byLast);
    SortKeys(byFirst);

    // The links slot by slot, then written in slot order: the events are visited once each, in memory order.
    std::vector<WORD> prev(m_state.size()), next(m_state.size());
    for (size_t k = 0; k < singles.size(); ++k) {
        prev[singles[k].index] = k ? singles[k - 1].index : WORD(0);
        next[singles[k].index] = k + 1 < singles.size() ? singles[k + 1].index : WORD(0);
    }
    // Multiples take prev from the last-day order and next from the first-day order. If slot 1
    // spans days 10 to 30 and slot 2 days 15 to 20, slot 1 gets slot 2 as both prev and next, and
    // slot 2 gets 0 for both.
    for (size_t k = 0; k < byLast.size(); ++k)
        prev[byLast[k].index] = k ? byLast[k - 1].index : WORD(0);
    for (size_t k = 0; k < byFirst.size(); ++k)
        next[byFirst[k].index] = k + 1 < byFirst.size() ? byFirst[k + 1].index : WORD(0);
    for (size_t i = 1; i < m_state.size(); ++i)
        if (m_state[i] == kSingle || m_state[i] == kMultiple) {
            VLEvent* e = m_list.EventAt(WORD(i));
            e->prevByDate = prev[i];
            e->nextByDate = next[i];
        }
    m_list.m_nFirstSingle = singles.empty() ? WORD(0) : singles.front().index;
    m_list.m_nLastSingle = singles.empty() ? WORD(0) : singles.back().index;
    m_list.m_nLastMultiple = byLast.empty() ? WORD(0) : byLast.back().index;
    m_list.m_nFirstMultiple = byFirst.empty() ? WORD(0) : byFirst.front().index;

    m_singles.Clear();
    m_multLast.Clear();
    m_multFirst.Clear();
    if (m_lastFiled.size() < m_state.size()) m_lastFiled.resize(m_state.size());
    if (m_firstFiled.size() < m_state.size()) m_firstFiled.resize(m_state.size());
    for (const Key& k : singles) {
        m_singles.Append(k);
        m_lastFiled[k.index] = k.day;
    }
    for (const Key& k : byLast) {
        m_multLast.Append(k);
        m_lastFiled[k.index] = k.day;
    }
    for (const Key& k : byFirst) {
        m_multFirst.Append(k);
        m_firstFiled[k.index] = k.day;
    }
}

void CEventListIndex::PlaceSingle(WORD index, WORD& prev, WORD& next) {
    const Key key = LastKey(index);
    // Place reads the event, so its days and ordering fields must be set beforehand. They must not
    // change while it is filed, or the binary searches lose their sorted order.
    m_singles.Insert(m_singles.Place(key, prev, next), key);
    if (index >= m_lastFiled.size()) m_lastFiled.resize(size_t(index) + 1);
    m_lastFiled[index] = key.day;
}

void CEventListIndex::PlaceMultiple(WORD index, WORD& prevByLast, WORD& nextByLast, WORD& prevByFirst,
                                    WORD& nextByFirst) {
    const Key last = LastKey(index), first = FirstKey(index);
    m_multLast.Insert(m_multLast.Place(last, prevByLast, nextByLast), last);
    m_multFirst.Insert(m_multFirst.Place(first, prevByFirst, nextByFirst), first);
    if (index >= m_lastFiled.size()) m_lastFiled.resize(size_t(index) + 1);
    if (index >= m_firstFiled.size()) m_firstFiled.resize(size_t(index) + 1);
    m_lastFiled[index] = last.day;
    m_firstFiled[index] = first.day;
}

// The event must have been placed before, since its filed day is looked up by slot. The neighbours
// are dropped because a single's own links name both.
void CEventListIndex::RemoveSingle(WORD index) {
    WORD prev, next;
    m_singles.Remove({m_lastFiled[index], index}, prev, next);
}

// A multiple's own links give its predecessor by last day and successor by first day; the two
// returned here are the ones it does not carry.
void CEventListIndex::RemoveMultiple(WORD index, WORD& nextByLast, WORD& prevByFirst) {
    WORD unused;
    m_multLast.Remove({m_lastFiled[index], index}, unused, nextByLast);
    m_multFirst.Remove({m_firstFiled[index], index}, prevByFirst, unused);
}
