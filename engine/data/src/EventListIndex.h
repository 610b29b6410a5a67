#pragma once
// Ordered copies of a list's date chains. The chains are kept sorted at insertion; a walk along them to
// the insertion point costs O(n) comparisons per event, and a list read in random date order would take
// minutes. The copies give the same neighbours in O(log n) as long as the chains are sorted under the
// event order in force; when the layout's ordering flags change and the chains are not sorted under the
// new order, the list falls back to the walks until its chains are rebuilt.

#include "data/CEventList.h"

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

    // Whether the copies can answer for the order in force now (rebuilding them when the order changed).
    bool Usable();

    // Neighbours a new event gets: in the singles, or in the multiples by last and by first day.
    void PlaceSingle(WORD index, WORD& prev, WORD& next);
    void PlaceMultiple(WORD index, WORD& prevByLast, WORD& nextByLast, WORD& prevByFirst, WORD& nextByFirst);
    void RemoveSingle(WORD index);
    // The event's successor by last day and its predecessor by first day (0 when there is none).
    void RemoveMultiple(WORD index, WORD& nextByLast, WORD& prevByFirst);

    // For tests: the walks only.
    static void SetEnabled(bool enabled);

    // Links the date chains of every event filed as single or multiple, whose links are all unset, and
    // fills the copies from them: each chain sorted under the order placing uses, which orders any two
    // events, so the chains are the ones placing the events one by one in any order gives.
    void LinkDeferred();

    // The day is kept beside the index so that most comparisons touch no event.
    struct Key {
        DWORD day;
        WORD index;
    };

    // Keys in ascending order in blocks of a few hundred: searches and inserts stay within cache lines.
    class Sequence {
    public:
        struct Pos {
            size_t block;
            size_t at;
        };
        explicit Sequence(CEventList& list) : m_list(list) {}
        void Clear() { m_blocks.clear(); }
        bool Empty() const { return m_blocks.empty(); }
        // Where the key goes, with the indexes before and after it (0 at the ends).
        Pos Place(const Key& key, WORD& prev, WORD& next);
        void Insert(const Pos& pos, const Key& key);
        void Append(const Key& key);
        // Takes the key of the index out by its day alone, never comparing events, and gives its
        // neighbours.
        void Remove(const Key& key, WORD& prev, WORD& next);

        bool Less(const Key& a, const Key& b) const;

    private:
        WORD Before(const Pos& p) const;
        WORD At(const Pos& p) const;
        CEventList& m_list;
        std::vector<std::vector<Key>> m_blocks;
    };

private:
    struct Flags {
        BOOL start = FALSE, end = FALSE, timedAfter = FALSE;
        bool operator==(const Flags&) const = default;
    };
    static Flags CurrentFlags();
    bool Rebuild();
    void SortKeys(std::vector<Key>& keys) const;
    Key LastKey(WORD index) { return {m_list.EventAt(index)->lastDay, index}; }
    Key FirstKey(WORD index) { return {m_list.EventAt(index)->firstDay, index}; }

    CEventList& m_list;
    std::vector<BYTE> m_state;
    // The day each slot was filed under, so that removal finds it whatever the event holds now.
    std::vector<DWORD> m_lastFiled;
    std::vector<DWORD> m_firstFiled;
    Sequence m_singles;
    Sequence m_multLast;
    Sequence m_multFirst;
    Flags m_flags;
    bool m_valid = true;
};
