#include "EventListIndex.h"

#include "data/EngineLinks.h"
#include "data/DataTestHooks.h"
#include "data/OccurrenceEngine.h"

#include <iterator>

namespace {

bool g_enabled = true;

} // namespace

void CEventListIndex::SetEnabled(bool enabled) {
    g_enabled = enabled;
}

bool CEventListIndex::ByLast::operator()(WORD a, WORD b) const {
    const VLEvent* x = list->EventAt(a);
    const VLEvent* y = list->EventAt(b);
    if (x->lastDay != y->lastDay) return x->lastDay < y->lastDay;
    return a != b && EventOrder(x, y) == 1;
}

bool CEventListIndex::ByFirst::operator()(WORD a, WORD b) const {
    const VLEvent* x = list->EventAt(a);
    const VLEvent* y = list->EventAt(b);
    if (x->firstDay != y->firstDay) return x->firstDay < y->firstDay;
    return a != b && EventOrder(x, y) == 1;
}

CEventListIndex::CEventListIndex(CEventList& list)
    : m_list(list), m_singles(ByLast{&list}), m_multLast(ByLast{&list}), m_multFirst(ByFirst{&list}),
      m_flags(CurrentFlags()), m_valid(g_enabled) {}

CEventListIndex::Flags CEventListIndex::CurrentFlags() {
    Flags f;
    if (auto get = EngineLinks().orderFlags) get(f.start, f.end, f.timedAfter);
    return f;
}

void CEventListIndex::Clear() {
    m_state.clear();
    m_singles.clear();
    m_multLast.clear();
    m_multFirst.clear();
    m_posSingle.clear();
    m_posLast.clear();
    m_posFirst.clear();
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

// The sets again from the chains, when the chains are sorted under the order now in force.
bool CEventListIndex::Rebuild() {
    m_singles.clear();
    m_multLast.clear();
    m_multFirst.clear();
    ByLast last{&m_list};
    ByFirst first{&m_list};
    WORD prev = 0;
    for (WORD i = m_list.FirstSingle(); i; prev = i, i = m_list.EventAt(i)->nextByDate) {
        if (prev && !last(prev, i)) return false;
        if (i >= m_posSingle.size()) m_posSingle.resize(size_t(i) + 1);
        m_posSingle[i] = m_singles.insert(m_singles.end(), i);
    }
    // The backward order is walked from its latest end, so it is inserted at the front.
    prev = 0;
    for (WORD i = m_list.LastMultiple(); i; prev = i, i = m_list.EventAt(i)->prevByDate) {
        if (prev && !last(i, prev)) return false;
        if (i >= m_posLast.size()) m_posLast.resize(size_t(i) + 1);
        m_posLast[i] = m_multLast.insert(m_multLast.begin(), i);
    }
    prev = 0;
    for (WORD i = m_list.FirstMultiple(); i; prev = i, i = m_list.EventAt(i)->nextByDate) {
        if (prev && !first(prev, i)) return false;
        if (i >= m_posFirst.size()) m_posFirst.resize(size_t(i) + 1);
        m_posFirst[i] = m_multFirst.insert(m_multFirst.end(), i);
    }
    return true;
}

void CEventListIndex::PlaceSingle(WORD index, WORD& prev, WORD& next) {
    auto at = m_singles.lower_bound(index);
    next = at == m_singles.end() ? WORD(0) : *at;
    prev = at == m_singles.begin() ? WORD(0) : *std::prev(at);
    if (index >= m_posSingle.size()) m_posSingle.resize(size_t(index) + 1);
    m_posSingle[index] = m_singles.insert(at, index);
}

void CEventListIndex::PlaceMultiple(WORD index, WORD& prevByLast, WORD& nextByLast, WORD& prevByFirst,
                                    WORD& nextByFirst) {
    auto at = m_multLast.lower_bound(index);
    nextByLast = at == m_multLast.end() ? WORD(0) : *at;
    prevByLast = at == m_multLast.begin() ? WORD(0) : *std::prev(at);
    if (index >= m_posLast.size()) m_posLast.resize(size_t(index) + 1);
    m_posLast[index] = m_multLast.insert(at, index);

    auto f = m_multFirst.lower_bound(index);
    nextByFirst = f == m_multFirst.end() ? WORD(0) : *f;
    prevByFirst = f == m_multFirst.begin() ? WORD(0) : *std::prev(f);
    if (index >= m_posFirst.size()) m_posFirst.resize(size_t(index) + 1);
    m_posFirst[index] = m_multFirst.insert(f, index);
}

void CEventListIndex::RemoveSingle(WORD index) {
    m_singles.erase(m_posSingle[index]);
}

void CEventListIndex::RemoveMultiple(WORD index, WORD& nextByLast, WORD& prevByFirst) {
    auto l = m_posLast[index];
    nextByLast = std::next(l) == m_multLast.end() ? WORD(0) : *std::next(l);
    m_multLast.erase(l);
    auto f = m_posFirst[index];
    prevByFirst = f == m_multFirst.begin() ? WORD(0) : *std::prev(f);
    m_multFirst.erase(f);
}

void VLSetEventListIndexing(BOOL enabled) {
    CEventListIndex::SetEnabled(enabled != FALSE);
}
