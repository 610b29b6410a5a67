/*
 * Adds and deletes single dates of an event while its rule, its sets of added and deleted dates,
 * its occurrence count and its span stay in step. The entry points that take an id find list and
 * event through Resolve and pass on a day number. The editing functions ask IsEventOccurrence
 * first, change a date set or the rule, and finish in Adjust or SetCount, which update count and
 * span. A null list is accepted and skips the list's bookkeeping.
 */
#include "data/OccurrenceEdits.h"

#include "data/CEventList.h"
#include "data/DateSet.h"
#include "data/EventLists.h"
#include "data/OccurrenceEngine.h"

namespace {

// A rule that passes can be moved onto another day by MoveRuleOnto, which saves its callers from
// recording an exception.
bool OneTimeRule(const VLEventRule& r) {
    const BYTE month = GetMonthFromMonthSet(r.months);
    return r.dayOfMonth > 0 && month >= 1 && month <= 12 && r.year != -2;
}

void MoveRuleOnto(VLEventRule& r, DWORD day) {
    const VLDate d(day);
    r.dayOfMonth = char(d.GetDay());
    r.year = short(d.GetYear());
    r.months = MakeMonthSet(BYTE(d.GetMonth()));
    r.startDate.SetDate(day);
    r.untilDate.SetDate(day);
}

// The event's count, first and last day after one date was added (+1) or removed (-1); replacement is
// the occurrence that takes a removed first or last one's place. Outside the span the event changes its
// place in the chains, so it is taken out and chained again.
void Adjust(CEventList* list, VLEvent* e, DWORD day, int delta, DWORD replacement) {
    const WORD index = e->eventIndex;
    // Strictly inside the span the first and last day stay, so just the two counts change. With a
    // span of 100 to 200, day 150 ends here, while 90 or 200 goes on to rechaining.
    if (e->occurrenceCount && day > e->firstDay && day < e->lastDay) {
        e->occurrenceCount = WORD(e->occurrenceCount + delta);
        if (list) list->SetOccurrenceCount(WORD(list->GetOccurrenceCount() + delta));
        return;
    }
    if (list) list->UnchainEvent(index);
    if (delta > 0) {
        if (e->occurrenceCount == 0)
            e->firstDay = e->lastDay = day;
        else if (day < e->firstDay)
            e->firstDay = day;
        else
            e->lastDay = day;
    } else {
        if (day == e->firstDay) e->firstDay = replacement;
        if (day == e->lastDay) e->lastDay = replacement;
    }
    e->occurrenceCount = WORD(e->occurrenceCount + delta);
    if (list) list->ChainEvent(index);
}

void SetCount(CEventList* list, VLEvent* e, WORD count, DWORD day) {
    if (list) list->UnchainEvent(e->eventIndex);
    e->occurrenceCount = count;
    if (count) e->firstDay = e->lastDay = day;
    if (list) list->ChainEvent(e->eventIndex);
}

// One more occurrence would pass the list's budget.
bool ListFull(CEventList* list) {
    return list && DWORD(list->GetOccurrenceCount()) + 1 > CEventList::kMaxOccurrences;
}

// The high word of the id picks the list: 0x00030007 looks in list 3. Both outputs are written
// even on failure, so use them only after a true result.
bool Resolve(DWORD id, CEventList*& list, VLEvent*& e) {
    list = GetEventList(WORD(id >> 16));
    e = GetEventById(id);
    return list && e;
}

} // namespace

// Starts from a neighbour of the last search position, then walks forward and back. With
// occurrences 10, 17 and 24, day 20 is passed at 24, the way back stops at 17, and the answer is
// FALSE.
BOOL IsEventOccurrence(VLEvent* e, DWORD day) {
    if (!e->occurrenceCount || !day) return FALSE;
    DWORD p = FetchNextEventOccurrence(e->searchPosition, e);
    if (!p) p = FetchPrevEventOccurrence(e->searchPosition, e);
    if (!p) p = e->firstDay;
    // Each step must move on: a damaged rule cannot hold the walk.
    while (p && p < day) {
        const DWORD n = FetchNextEventOccurrence(p, e);
        if (n <= p) return FALSE;
        p = n;
    }
    while (p && p > day) {
        const DWORD n = FetchPrevEventOccurrence(p, e);
        if (n >= p) return FALSE;
        p = n;
    }
    return p == day;
}

int AddOccurrenceTo(CEventList* list, VLEvent* e, DWORD day) {
    if (IsEventOccurrence(e, day) || ListFull(list)) return 0;
    if (list) list->FreeCursors();
    if (DateSetTest(e->deletedDates, day)) {
        DateSetRemove(e->deletedDates, day);
        if (e->occurrenceCount == 0) {
            SetCount(list, e, 1, day);
            return 1;
        }
        Adjust(list, e, day, +1, 0);
        return 1;
    }
    if (e->occurrenceCount == 0 && OneTimeRule(e->rule)) {
        DateSetFree(e->deletedDates);
        MoveRuleOnto(e->rule, day);
        e->firstDay = e->lastDay = day;
    } else if (day < e->firstDay && OneTimeRule(e->rule)) {
        // The rule must hold the earliest date, so its old one becomes an added date. A one-time
        // event on day 500 that gains 480 ends with its rule on 480 and 500 in addedDates.
        DateSetInsert(e->addedDates, e->rule.startDate.JulianDate());
        MoveRuleOnto(e->rule, day);
    } else {
        DateSetInsert(e->addedDates, day);
        if (e->occurrenceCount == 0) e->firstDay = e->lastDay = day;
    }
    Adjust(list, e, day, +1, 0);
    return 1;
}

int DeleteOccurrenceFrom(CEventList* list, VLEvent* e, DWORD day) {
    if (!IsEventOccurrence(e, day)) return 0;
    if (list) {
        list->SetChanged(TRUE);
        list->FreeCursors();
    }
    DWORD next;
    // The replacement is fetched before the sets change, while the day itself can still serve as a
    // step of the walk.
    if (day == e->firstDay) {
        next = FetchNextEventOccurrence(day, e);
        // Undoes the rule move of AddOccurrenceTo: deleting 480 puts the rule back on 500 and
        // takes 500 out of addedDates.
        if (e->occurrenceCount > 1 && OneTimeRule(e->rule) && DateSetTest(e->addedDates, next)) {
            MoveRuleOnto(e->rule, next);
            DateSetRemove(e->addedDates, next);
            Adjust(list, e, day, -1, next);
            return 1;
        }
    } else {
        next = FetchPrevEventOccurrence(e->lastDay, e);
    }
    bool deleted = false;
    if (DateSetTest(e->addedDates, day)) {
        DateSetRemove(e->addedDates, day);
        if (e->occurrenceCount < 2) {
            DateSetInsert(e->deletedDates, day);
            deleted = true;
        }
    } else {
        DateSetInsert(e->deletedDates, day);
        deleted = true;
    }
    if (deleted && e->occurrenceCount == 1) {
        SetCount(list, e, 0, day);
        return 1;
    }
    Adjust(list, e, day, -1, next);
    return 1;
}

// Leaves the rule alone, unlike AddOccurrenceTo, which may move a one-time rule.
int AddExceptionTo(CEventList* list, VLEvent* e, DWORD day) {
    if (IsEventOccurrence(e, day) || ListFull(list)) return 0;
    if (list) list->FreeCursors();
    DateSetInsert(e->addedDates, day);
    Adjust(list, e, day, +1, 0);
    return 1;
}

int AddOccurrence(DWORD id, VLDate& date) {
    CEventList* list;
    VLEvent* e;
    return Resolve(id, list, e) ? AddOccurrenceTo(list, e, date.JulianDate()) : 0;
}

int DeleteOccurrence(DWORD id, VLDate& date) {
    CEventList* list;
    VLEvent* e;
    return Resolve(id, list, e) ? DeleteOccurrenceFrom(list, e, date.JulianDate()) : 0;
}

int AddException(DWORD id, VLDate& date) {
    CEventList* list;
    VLEvent* e;
    return Resolve(id, list, e) ? AddExceptionTo(list, e, date.JulianDate()) : 0;
}

// Deletions win over both sources: rule days 5 and 12, added day 20 and deleted day 12 give bits 5
// and 20.
DWORD FetchMonthEventOccurrences(WORD month, DWORD id) {
    VLEvent* e = GetEventById(id);
    if (!e) return 0;
    return (FetchMonthRuleOccurrences(month, &e->rule) | DateSetMonthMask(e->addedDates, month)) &
           ~DateSetMonthMask(e->deletedDates, month);
}

int SetMonthEventOccurrences(WORD month, DWORD id, DWORD mask) {
    mask &= ~DWORD(1);
    const DWORD current = FetchMonthEventOccurrences(month, id);
    if (mask == current) return 0;
    // Months count from January of the year 0: 24299 splits into month 12 and year 2024.
    const BYTE days = DaysInMonth(BYTE(month % 12 + 1), WORD(month / 12));
    for (BYTE d = 1; d <= 31; ++d) {
        const DWORD bit = DWORD(1) << d;
        // Days whose bit is unchanged are left alone, and bits past the month's end, such as 31 in
        // April, are ignored.
        if ((mask & bit) == (current & bit) || d > days) continue;
        VLDate date;
        BMMONTH2DATE(month, d, date);
        if (current & bit)
            DeleteOccurrence(id, date);
        else
            AddOccurrence(id, date);
    }
    return 1;
}
