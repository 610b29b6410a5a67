/*
 * Searches event lists for a text and compares events for a sorted list box. A search follows a
 * list's nextInList chain, or goes through the chained lists one after another, and resumes behind
 * the event passed in, so repeated calls step from match to match. The list box comparison tries a
 * row of key functions until one tells the events apart, and falls back to their slot numbers. In
 * both, index 0 means no event.
 */
#include "data/EventSearch.h"

#include "AppLinks.h"
#include "data/CategoryFile.h"
#include "data/CEventStyle.h"
#include "data/EventLists.h"

#include "base/CodePage.h"

#include <tuple>

namespace {

constexpr DWORD kNoEventItem = DWORD(-99);

bool Matches(const VLEvent& e, const CString& text, BOOL caseSensitive, BOOL wholeWord, BOOL searchNotes) {
    return TextMatchesSearch(e.text, text, caseSensitive, wholeWord) ||
           (searchNotes && TextMatchesSearch(e.note, text, caseSensitive, wholeWord));
}

// The first match in list order from event `from` (0: none).
VLEvent* SearchFrom(CEventList& list, WORD from, const CString& text, BOOL caseSensitive, BOOL wholeWord,
                    BOOL searchNotes) {
    const WORD size = WORD(list.Events().GetSize());
    // A list holds fewer events than slots, so a damaged chain cannot hold the walk.
    for (WORD i = from, steps = 0; i && i < size && steps < size; i = list.EventAt(i)->nextInList, ++steps) {
        VLEvent* e = list.EventAt(i);
        if (Matches(*e, text, caseSensitive, wholeWord, searchNotes)) return e;
    }
    return nullptr;
}

// Where the walk of a list starts: after `after` when it is one of the list's events.
WORD StartIn(CEventList& list, const VLEvent* after) {
    // The event is read here, so it must still exist. It counts only if its slot in this list
    // really holds it; otherwise the walk begins at the list's head. That is why the search over
    // several lists can pass the same event to each: only its own list is entered midway.
    if (after && after->GetContainingEventList() == list.GetListIndex() &&
        after->eventIndex < list.Events().GetSize() && list.EventAt(after->eventIndex) == after)
        return after->nextInList;
    return list.GetFirstEventIndex();
}

int Sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

int CompareTexts(const VLEvent& a, const VLEvent& b) {
    const int first = int(VLUpperByte(BYTE(a.firstLetter))) - int(VLUpperByte(BYTE(b.firstLetter)));
    if (first) return Sign(first);
    // Case is ignored at first; texts that differ only in case are then put in a fixed order by
    // the second comparison.
    if (const int c = lstrcmpi(a.text, b.text)) return Sign(c);
    return Sign(lstrcmp(a.text, b.text));
}

int ComparePriorities(const VLEvent& a, const VLEvent& b) {
    return Sign(int(a.rule.priority) - int(b.rule.priority));
}

int CompareCategories(const VLEvent& a, const VLEvent& b) {
    const CString& x = PtrToStyleInTable(a.category).Name();
    const CString& y = PtrToStyleInTable(b.category).Name();
    return Sign(_mbscmp(reinterpret_cast<const unsigned char*>(LPCSTR(x)),
                        reinterpret_cast<const unsigned char*>(LPCSTR(y))));
}

// Timed events first; with equal start times an event without an end time first.
int CompareTimes(const VLEvent& a, const VLEvent& b) {
    const short sa = a.rule.startTime, sb = b.rule.startTime;
    if ((sa < 0) != (sb < 0)) return sa < 0 ? 1 : -1;
    // A negative time counts as not set. Two events without a start time skip this line and are
    // compared by their end times.
    if (sa >= 0 && sa != sb) return sa < sb ? -1 : 1;
    const short ea = a.rule.endTime, eb = b.rule.endTime;
    if ((ea < 0) != (eb < 0)) return ea < 0 ? -1 : 1;
    if (ea >= 0 && ea != eb) return ea < eb ? -1 : 1;
    return 0;
}

std::tuple<int, int, int> BaseDate(const VLEventRule& r) {
    // Open parts of a rule get fixed values so that the tuples compare. Year -2, all months and
    // day 0 give {100, 1, 1}, which sorts before {2024, 3, 15}.
    const int year = r.year == -2 ? 100 : r.year;
    const int month = r.months == kAllMonths ? 1 : GetMonthFromMonthSet(r.months);
    const int day = r.dayOfMonth == 0 ? 1 : r.dayOfMonth;
    return {year, month, day};
}

int CompareBaseDates(const VLEvent& a, const VLEvent& b) {
    const auto x = BaseDate(a.rule), y = BaseDate(b.rule);
    return x < y ? -1 : y < x ? 1 : 0;
}

using KeyCompare = int (*)(const VLEvent&, const VLEvent&);

} // namespace

VLEvent* FindEventWithString(CString& text, WORD list, VLEvent* after, BOOL allLists, BOOL caseSensitive,
                             BOOL wholeWord, BOOL searchNotes) {
    if (wholeWord) SearchDelimiters();
    if (!allLists) {
        CEventList* l = GetEventList(list);
        return l ? SearchFrom(*l, StartIn(*l, after), text, caseSensitive, wholeWord, searchNotes) : nullptr;
    }
    CEventListArray* table = AppEventLists();
    WORD* first = AppFirstEventList();
    if (!table || !first) return nullptr;
    // A repeated search goes on after `after` and then through the lists that follow its own, so each
    // match is met once and the end of the chain ends the search.
    CEventList* afterList = after ? GetEventList(after->GetContainingEventList()) : nullptr;
    WORD i = afterList ? afterList->GetListIndex() : *first;
    // The counter ends the walk after kMaxEventLists lists even if the chain loops.
    for (WORD n = 0; i && n < kMaxEventLists; i = table->At(i).GetNext(), ++n) {
        CEventList& l = table->At(i);
        if (VLEvent* e = SearchFrom(l, StartIn(l, after), text, caseSensitive, wholeWord, searchNotes)) return e;
    }
    return nullptr;
}

int CompareEventListboxItems(WORD list, COMPAREITEMSTRUCT* items, BOOL byContent, BYTE sortKind) {
    if (!items) return 0;
    const DWORD d1 = DWORD(items->itemData1), d2 = DWORD(items->itemData2);
    if (d1 == kNoEventItem || d2 == kNoEventItem) return 0;
    if ((d1 >> 16) != (d2 >> 16)) return -1;
    if (!byContent) return items->itemID1 < items->itemID2 ? -1 : 1;

    // The low word is the event's slot in the list: item data 0x00030007 means event 7. The high
    // words are equal by now.
    const WORD i1 = WORD(d1), i2 = WORD(d2);
    CEventList* l = GetEventList(list);
    const int size = l ? l->Events().GetSize() : 0;
    if (l && i1 && i2 && i1 < size && i2 < size) {
        // Each row is one sort kind, led by text, priority or category, and the other keys break
        // ties. With sortKind 2, events of equal priority are compared by text, then base date,
        // time and category.
        static constexpr KeyCompare kKeys[3][5] = {
            {CompareTexts, ComparePriorities, CompareBaseDates, CompareTimes, CompareCategories},
            {ComparePriorities, CompareTexts, CompareBaseDates, CompareTimes, CompareCategories},
            {CompareCategories, CompareTexts, ComparePriorities, CompareBaseDates, CompareTimes},
        };
        if (sortKind >= 1 && sortKind <= 3) {
            const VLEvent& a = *l->EventAt(i1);
            const VLEvent& b = *l->EventAt(i2);
            for (KeyCompare key : kKeys[sortKind - 1])
                if (const int c = key(a, b)) return c;
        }
    }
    // Reached when the list is missing, a slot is out of range, the sort kind is unknown or all
    // keys are equal. The lower slot then comes first, so two different slots do not compare as
    // equal here.
    return i1 < i2 ? -1 : i1 > i2 ? 1 : 0;
}
