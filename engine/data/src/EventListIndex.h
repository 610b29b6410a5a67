#pragma once
// Ordered copies of a list's date chains. The chains are kept sorted at insertion; a walk along them to
// the insertion point costs O(n) comparisons per event, and a list read in random date order would take
// minutes. The sets give the same neighbours in O(log n) as long as the chains are sorted under the
// event order in force; when the layout's ordering flags change and the chains are not sorted under the
// new order, the list falls back to the walks until its chains are rebuilt.

#include "data/CEventList.h"

#include <set>
#include <vector>

class CEventListIndex {
public:
    explicit CEventListIndex(CEventList& list);

    enum Chain : BYTE { kNone = 0, kSingle, kMultiple, kZero, kHeld };

    // The chain each slot is in.
    BYTE& State(WORD index) {
        if (index >= m_state.size()) m_state.resize(size_t(index) + 1, kNone);
        return m_state[index];
    }
    void Clear();

    // Whether the sets can answer for the order in force now (rebuilding them when the order changed).
    bool Usable();

    // Neighbours a new event gets: in the singles, or in the multiples by last and by first day.
    void PlaceSingle(WORD index, WORD& prev, WORD& next);
    void PlaceMultiple(WORD index, WORD& prevByLast, WORD& nextByLast, WORD& prevByFirst, WORD& nextByFirst);
    void RemoveSingle(WORD index);
    // The event's successor by last day and its predecessor by first day (0 when there is none).
    void RemoveMultiple(WORD index, WORD& nextByLast, WORD& prevByFirst);

    // For tests: the walks only.
    static void SetEnabled(bool enabled);

private:
    struct ByLast {
        CEventList* list;
        bool operator()(WORD a, WORD b) const;
    };
    struct ByFirst {
        CEventList* list;
        bool operator()(WORD a, WORD b) const;
    };
    using LastSet = std::set<WORD, ByLast>;
    using FirstSet = std::set<WORD, ByFirst>;

    struct Flags {
        BOOL start = FALSE, end = FALSE, timedAfter = FALSE;
        bool operator==(const Flags&) const = default;
    };
    static Flags CurrentFlags();
    bool Rebuild();

    CEventList& m_list;
    std::vector<BYTE> m_state;
    LastSet m_singles;
    LastSet m_multLast;
    FirstSet m_multFirst;
    std::vector<LastSet::iterator> m_posSingle;
    std::vector<LastSet::iterator> m_posLast;
    std::vector<FirstSet::iterator> m_posFirst;
    Flags m_flags;
    bool m_valid = true;
};
