#include "EventListIndex.h"

#include "data/DataTestHooks.h"
#include "data/EngineLinks.h"
#include "data/OccurrenceEngine.h"

#include <algorithm>

namespace {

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
    if (a.day != b.day) return a.day < b.day;
    return a.index != b.index && EventOrder(m_list.EventAt(a.index), m_list.EventAt(b.index)) == 1;
}

WORD CEventListIndex::Sequence::At(const Pos& p) const {
    return p.block < m_blocks.size() ? m_blocks[p.block][p.at].index : WORD(0);
}

WORD CEventListIndex::Sequence::Before(const Pos& p) const {
    if (p.at) return m_blocks[p.block][p.at - 1].index;
    return p.block ? m_blocks[p.block - 1].back().index : WORD(0);
}

CEventListIndex::Sequence::Pos CEventListIndex::Sequence::Place(const Key& key, WORD& prev, WORD& next) {
    Pos p{m_blocks.size(), 0};
    // Keys that come in ascending order go at the end after one comparison.
    if (m_blocks.empty() || Less(m_blocks.back().back(), key)) {
        prev = m_blocks.empty() ? WORD(0) : m_blocks.back().back().index;
        next = 0;
        return p;
    }
    auto less = [this](const Key& a, const Key& b) { return Less(a, b); };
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
    if (b.size() > 2 * kBlock) {
        std::vector<Key> tail(b.begin() + kBlock, b.end());
        b.resize(kBlock);
        m_blocks.insert(m_blocks.begin() + std::ptrdiff_t(pos.block) + 1, std::move(tail));
    }
}

void CEventListIndex::Sequence::Append(const Key& key) {
    if (m_blocks.empty() || m_blocks.back().size() >= kBlock) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(kBlock);
    }
    m_blocks.back().push_back(key);
}

void CEventListIndex::Sequence::Remove(const Key& key, WORD& prev, WORD& next) {
    prev = next = 0;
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
        if (prev && !sorted(LastKey(prev), LastKey(i))) return false;
        m_singles.Append(LastKey(i));
        if (i >= m_lastFiled.size()) m_lastFiled.resize(size_t(i) + 1);
        m_lastFiled[i] = LastKey(i).day;
    }
    // The backward order is walked from its latest end.
    std::vector<WORD> backward;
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

void CEventListIndex::PlaceSingle(WORD index, WORD& prev, WORD& next) {
    const Key key = LastKey(index);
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

void CEventListIndex::RemoveSingle(WORD index) {
    WORD prev, next;
    m_singles.Remove({m_lastFiled[index], index}, prev, next);
}

void CEventListIndex::RemoveMultiple(WORD index, WORD& nextByLast, WORD& prevByFirst) {
    WORD unused;
    m_multLast.Remove({m_lastFiled[index], index}, unused, nextByLast);
    m_multFirst.Remove({m_firstFiled[index], index}, prevByFirst, unused);
}
