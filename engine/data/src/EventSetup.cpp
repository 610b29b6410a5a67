/*
 * Works out from an event's rule how its dates are stepped and which occurrences it has.
 * EventStrategy turns the rule into a strategy number, which must be in the event before
 * EventDateSetup runs, because Seed chooses the starting date by it. EventDateSetup fills in
 * missing start and end dates, then walks from the seed with FetchNextEventOccurrence to set the
 * count and the first and last days.
 */
#include "data/EventSetup.h"

#include "OccurrenceSteps.h"

#include <bit>

using namespace occ;

#include <algorithm>

namespace {

int MonthCount(tagMONTHSET s) {
    return std::popcount(unsigned(s & kAllMonths));
}

bool OneMonth(const VLEventRule& r) {
    return MonthCount(r.months) == 1;
}

bool SeveralMonths(const VLEventRule& r) {
    return MonthCount(r.months) >= 2 && (r.months & kAllMonths) != kAllMonths;
}

// The next period of the seeding: the month step, keeping the day.
void NextPeriod(const VLEventRule& r, Ymd& t) {
    MonthStep(r, t);
}

} // namespace

// The order of the tests matters, as a day of the month outranks weekdays. Day 15 of one month
// gives 0 in a fixed year, but 2 when the year is -2.
BYTE EventStrategy(VLEventRule* rule) {
    const VLEventRule& r = *rule;
    const bool all = (r.months & kAllMonths) == kAllMonths;
    // With strategyGiven set, the positions field holds the strategy number itself.
    if (r.strategyGiven) return r.positions;
    if (r.dayOfMonth > 0) {
        if (all || SeveralMonths(r) || r.year == -2) return 2;
        if (OneMonth(r)) return 0;
    }
    if (r.dayOfMonth < 0) return 3;
    const int weekdays = std::popcount(unsigned(r.weekdays));
    if (weekdays > 1) return 7;
    if (weekdays == 1) {
        switch (GetPosition(r.positions)) {
        case 0:
            return all || (r.year != -2 && OneMonth(r)) ? 9 : 11;
        case 7:
            return 10;
        case 8:
            return 6;
        case 9:
            return 8;
        default:
            return 5;
        }
    }
    // No weekday is set here. An interval counted in plain days or weeks gives 9, unless the rule
    // names several but not all months.
    if (r.interval == 0 || (!r.intervalWeeks && (r.intervalMonths || r.intervalYears)) || SeveralMonths(r))
        return 4;
    return 9;
}

// An interval of 3 gives 21 days when counted in weeks and 3 otherwise; no interval means weekly
// steps.
WORD EventStepDays(const VLEventRule* rule) {
    if (rule->interval == 0) return 7;
    return rule->intervalWeeks ? WORD(rule->interval * 7) : rule->interval;
}

void SetDefaultEventRule(VLEventRule* rule) {
    rule->Reset();
    rule->months = kAllMonths;
    // With the year open, EventDateSetup refuses the rule until it has a start date.
    rule->year = -2;
    rule->startTime = VLTime::NO_TIME;
    rule->endTime = VLTime::NO_TIME;
    rule->dayOfMonth = 0;
    rule->priority = 26;
}

namespace {

// The seed of the walk; false when it cannot be placed.
bool Seed(VLEvent* e, Ymd& t) {
    VLEventRule& r = e->rule;
    const Ymd start = FromDate(r.startDate);
    const Ymd until = FromDate(r.untilDate);
    const bool all = (r.months & kAllMonths) == kAllMonths;
    // Takes the earliest month of the set: bits 2 and 5 give month 3. The extra bit 16 makes an
    // empty set give 17, which is no month.
    t.m = all ? start.m : std::countr_zero(unsigned(r.months & kAllMonths) | 0x10000u) + 1;
    t.y = all || r.year == -2 ? start.y : r.year;
    t.d = r.dayOfMonth ? BYTE(r.dayOfMonth) : start.d;
    if (!MonthUsable(t)) return false;
    const int w = RuleWeekday(r);
    switch (e->strategy) {
    case 3: {
        // A negative day counts back from the first of the following month, so -1 in February 2023
        // is 1 March less one day, the 28th.
        Ymd next{t.y, t.m + 1, 1};
        if (next.m > 12) next = {next.y + 1, 1, 1};
        if (!MonthUsable(next)) return false;
        t = AddDays(next, r.dayOfMonth);
        return true;
    }
    case 4:
        t.d = 1;
        return true;
    case 5:
        // A month may lack the wanted weekday, such as a fifth Monday, so later periods are tried
        // until the year passes the end date's.
        for (;;) {
            if (int d = NthWeekdayDay(t, w, GetPosition(r.positions))) {
                t.d = d;
                return true;
            }
            NextPeriod(r, t);
            if (t.y > until.y || !MonthUsable(t)) return false;
        }
    case 6:
    case 10:
        // Strategy 10 is one week before the last such weekday: if that falls on the 28th, the
        // seed is the 21st.
        t.d = LastWeekdayDay(t, w) - (e->strategy == 10 ? 7 : 0);
        return true;
    case 7:
        t.d = 1;
        for (;;) {
            if (IsValidCandidate(r, t) && PositionMatches(r.positions, t)) return true;
            if (++t.d > Dim(t.m, t.y)) {
                t.d = 1;
                NextPeriod(r, t);
            }
            if (t.y > until.y || !MonthUsable(t)) return false;
        }
    case 8:
        t.d = FirstWeekdayDay(t, w);
        for (;;) {
            if (PositionMatches(r.positions, t)) return true;
            t.d += 7;
            if (t.d > Dim(t.m, t.y)) {
                NextPeriod(r, t);
                if (t.y > until.y || !MonthUsable(t)) return false;
                t.d = FirstWeekdayDay(t, w);
            }
        }
    case 9:
        if (r.weekdays) {
            // A start date already on the weekday is kept. Otherwise the month's first such
            // weekday is used, which may precede the start; EventDateSetup passes over those
            // dates.
            const bool onIt = Exists(start) && Weekday(start) == w && start.m == t.m && start.y == t.y;
            t.d = onIt ? start.d : FirstWeekdayDay(t, w);
        } else if (r.dayOfMonth == 0) {
            t.d = start.d;
        }
        return true;
    case 11:
        t.d = FirstWeekdayDay(t, w);
        return true;
    default:
        return true;
    }
}

} // namespace

// Returns 1 when the rule has an occurrence. With stopAtFirst it returns as soon as the first is
// found, before lastDay is set and the rest are counted.
int EventDateSetup(VLEvent* e, BOOL stopAtFirst) {
    VLEventRule& r = e->rule;
    e->FreeExceptionChains();
    e->searchPosition = 0;
    const bool oneMonth = OneMonth(r);
    const BYTE theMonth = GetMonthFromMonthSet(r.months & kAllMonths);
    if (r.untilDate.GetDay() == 0) {
        const WORD y = r.year == -2 ? 3000 : WORD(r.year);
        // 29 February of an open-ended rule falls in 3000, which is no leap year: end on the 28th instead of
        // refusing the rule.
        if (r.dayOfMonth > 0 && oneMonth)
            r.untilDate.SetDate(BYTE(std::min<int>(r.dayOfMonth, Dim(theMonth, y))), theMonth, y);
        else
            r.untilDate.SetDate(31, 12, y);
    }
    if (r.startDate.GetDay() == 0) {
        if (r.year == -2) return 0;
        if (r.dayOfMonth > 0 && oneMonth)
            r.startDate.SetDate(BYTE(r.dayOfMonth), theMonth, WORD(r.year));
        else
            r.startDate.SetDate(1, 1, WORD(r.year));
    }
    if (!Exists(FromDate(r.startDate)) || !Exists(FromDate(r.untilDate))) return 0;

    Ymd t;
    if (!Seed(e, t)) return 0;
    // A single date needs no walk: start, end, first and last day all become that date.
    if (e->strategy == 0) {
        if (!Exists(t)) return 0;
        r.startDate.SetDate(BYTE(t.d), BYTE(t.m), WORD(t.y));
        r.untilDate.SetDate(BYTE(t.d), BYTE(t.m), WORD(t.y));
        e->occurrenceCount = 1;
        e->firstDay = e->lastDay = Num(t);
        e->searchPosition = e->firstDay;
        return 1;
    }
    e->occurrenceCount = 0;
    e->firstDay = 0;
    // Only days from 29 up can be missing from a month, so only they need to step on to a month
    // that has them.
    if (t.d >= 29) {
        while (!Exists(t)) {
            if (t.y >= 3000) return 0;
            NextPeriod(r, t);
        }
    }
    if (!Exists(t)) return 0;

    const DWORD startDay = r.startDate.JulianDate();
    const DWORD untilDay = r.untilDate.JulianDate();
    const BYTE mode = r.weekendMode;
    // The mode is off while the first occurrence is sought, so the walk gives unmoved dates and
    // the weekend tests below see the real weekday. It is put back before the walk goes on.
    r.weekendMode = 0;
    for (DWORD c = Num(t); c; c = FetchNextEventOccurrence(c, e)) {
        if (c < startDay) continue;
        if (e->occurrenceCount == 0) {
            if (c > untilDay) break;
            const Ymd ct = FromNum(c);
            // A first candidate that is not a valid date of the rule is skipped.
            if (!IsValidCandidate(r, ct)) continue;
            // These two keep the date before any weekend shift, while firstDay takes the shifted
            // one.
            e->searchPosition = c;
            r.startDate.SetDate(c);
            DWORD first = c;
            const int wd = Weekday(ct);
            // Mode 5 takes weekend dates only, mode 4 weekdays only, and modes 1 to 3 move a
            // weekend date.
            if (mode == 5 && !IsWeekend(wd)) continue;
            if (mode == 4 && IsWeekend(wd)) continue;
            if (mode >= 1 && mode <= 3 && IsWeekend(wd)) first = c + DWORD(WeekendShift(mode, wd));
            e->occurrenceCount = 1;
            r.weekendMode = mode;
            e->firstDay = first;
            if (stopAtFirst) return 1;
            e->lastDay = first;
            // The walk goes on from the first occurrence as it stands, moved or not, as every later walk
            // does: a weekend date moved past itself would otherwise be met again.
            c = first;
            continue;
        }
        // The count stays at 65535 rather than wrapping to 0, while lastDay still follows the
        // walk.
        if (e->occurrenceCount < 0xFFFF) ++e->occurrenceCount;
        e->lastDay = c;
    }
    return e->occurrenceCount ? 1 : 0;
}
