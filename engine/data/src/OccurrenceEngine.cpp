/*
 * Walks the occurrences of an event from a given day to the next or previous one, as day numbers
 * with zero for none. The two public fetches use the plain walk, which follows the rule and skips
 * deleted dates, or the merged walk when the event has added dates or a moving weekend mode. The
 * merged walk calls the plain one with both taken off and keeps its place in searchPosition. The
 * functions that take a bare rule build a temporary event and set it up before they walk. The rest
 * packs exceptions into a block, converts months and orders events.
 */
#include "data/OccurrenceEngine.h"

#include "OccurrenceOrder.h"
#include "OccurrenceSteps.h"
#include "data/EngineLinks.h"
#include "data/EventSetup.h"

#include "base/CodePage.h"

#include <algorithm>
#include <cstring>

using namespace occ;

namespace {

constexpr DWORD kDeletedBit = 0x80000000;
constexpr BYTE kHebrewBirthday = 100;
constexpr BYTE kHebrewDeath = 101;

// Modes 1 to 3 shift a weekend date to another day through Moved; modes 4 and 5 drop dates
// instead, in WeekendFiltered.
bool IsMovingMode(BYTE mode) {
    return mode >= 1 && mode <= 3;
}

// The day of the month counted back from the end: the month after the target month's first day, plus
// the negative day of month. The target month is found from t, which lies that far before its end.
Ymd FromEndTarget(const VLEventRule& r, const Ymd& t) {
    // With a day of month of -3 and March as target, 1 April less 3 is 29 March. Here 29 March
    // plus 2 gives 31 March, so March is found again.
    Ymd target = AddDays(t, -r.dayOfMonth - 1);
    target.d = 1;
    return target;
}

bool FromEndDate(const VLEventRule& r, const Ymd& target, Ymd& t) {
    Ymd next{target.y, target.m + 1, 1};
    if (next.m > 12) next = {next.y + 1, 1, 1};
    if (!MonthUsable(next)) return false;
    t = AddDays(next, r.dayOfMonth);
    return true;
}

// Guesses the number of years from the days since the start, then corrects it one year at a time
// until the anniversary lies on the wanted side of a.
DWORD HebrewStep(DWORD a, const VLEvent* e, bool forward) {
    if (a < e->firstDay) return 0;
    const VLEventRule& r = e->rule;
    // Anniversaries count from a day of the calendar. A damaged rule's start may be none (the null date
    // lies in the year 65535), and a day past the year 65535 reads as a date of the year 0, which no
    // year test of the walk can see as past the end: the walk would start over from it for ever.
    if (!Exists(FromDate(r.startDate))) return 0;
    static const DWORD lastDay = Num(Ymd{3000, 12, 31});
    const DWORD s = r.startDate.JulianDate();
    const int kind = VLDate::HebrewAnniversaryType(s, e->strategy == kHebrewBirthday);
    // An interval under a year would give the start again and never end a walk: at least one year.
    const int yearsStep = std::max(1, r.interval / 12);
    // The 100 days of slack absorb the uneven length of Hebrew years: after one year of 353 or 385
    // days, 453 / 365 and 485 / 365 both give 1.
    const int elapsed = a >= s ? int((a - s + 100) / 365) : 0;
    if (forward) {
        int years = yearsStep + elapsed;
        DWORD n = VLDate::HebrewAnniversary(s, years, kind);
        while (n <= a && years < 3000)
            n = VLDate::HebrewAnniversary(s, ++years, kind);
        return n > a && n <= lastDay ? n : 0;
    }
    int years = elapsed - yearsStep;
    // Zero years is the start itself, the earliest date the way back can give.
    if (years < 0) return 0;
    DWORD n = VLDate::HebrewAnniversary(s, years, kind);
    while (n >= a && years > 0)
        n = VLDate::HebrewAnniversary(s, --years, kind);
    return n < a ? n : 0;
}

// Moves t to the next date the strategy proposes; the caller still tests it against the until
// date, the weekend mode and the deletions. False ends the walk. The cases that search in a loop
// test the until year themselves, since a rule without a match would otherwise keep them going.
bool StepForward(const VLEvent* e, Ymd& t, const Ymd& until) {
    const VLEventRule& r = e->rule;
    switch (e->strategy) {
    case 1:
    case 2:
        MonthStep(r, t);
        return true;
    case 3: {
        // The step is taken on the target month because t may lie in an earlier one: in a common
        // year, 40 days before 1 April is 20 February, yet the target is March.
        Ymd target = FromEndTarget(r, t);
        MonthStep(r, target);
        return FromEndDate(r, target, t);
    }
    case 4:
        if (t.d >= Dim(t.m, t.y)) {
            t.d = 1;
            MonthStep(r, t);
        } else {
            ++t.d;
        }
        return true;
    case 5:
        for (;;) {
            MonthStep(r, t);
            if (t.y > until.y || !MonthUsable(t)) return false;
            // A result of 0 means that the month lacks this weekday position, as with a fifth
            // Monday, and the month is skipped.
            if (int d = NthWeekdayDay(t, RuleWeekday(r), GetPosition(r.positions))) {
                t.d = d;
                return true;
            }
        }
    case 6:
    case 10:
        MonthStep(r, t);
        if (!MonthUsable(t)) return false;
        // Strategy 10 wants the last but one: a last Friday on the 28th becomes the 21st.
        t.d = LastWeekdayDay(t, RuleWeekday(r)) - (e->strategy == 10 ? 7 : 0);
        return true;
    case 7:
        for (;;) {
            if (t.d >= Dim(t.m, t.y)) {
                t.d = 1;
                MonthStep(r, t);
            } else {
                ++t.d;
            }
            if (t.y > until.y || !MonthUsable(t)) return false;
            // Weekday 0 opens a new week, and the weeks left out are jumped at once: Units of 3
            // add 14 days. The jump can leave the month or pass the end, so both tests run again.
            if (r.intervalWeeks && Weekday(t) == 0) t = AddDays(t, 7 * (Units(r) - 1));
            if (t.y > until.y || !MonthUsable(t)) return false;
            if (IsValidCandidate(r, t) && PositionMatches(r.positions, t)) return true;
        }
    case 8:
        for (;;) {
            t.d += 7;
            if (t.d > Dim(t.m, t.y)) {
                MonthStep(r, t);
                if (!MonthUsable(t)) return false;
                t.d = FirstWeekdayDay(t, RuleWeekday(r));
            }
            if (t.y > until.y) return false;
            if (PositionMatches(r.positions, t)) return true;
        }
    case 9:
        // A step of zero days would hold the walk on the same date for ever.
        t = AddDays(t, std::max<int>(1, e->stepDays));
        return true;
    case 11:
        t.d += 7;
        if (t.d > Dim(t.m, t.y)) {
            MonthStep(r, t);
            if (!MonthUsable(t)) return false;
            t.d = FirstWeekdayDay(t, RuleWeekday(r));
        }
        return true;
    default:
        return false;
    }
}

// Mirrors StepForward, with the year of the start date ending the searching loops. A month reached
// by stepping back is tested before its length or weekdays are asked for.
bool StepBackward(const VLEvent* e, Ymd& t, const Ymd& start) {
    const VLEventRule& r = e->rule;
    switch (e->strategy) {
    case 1:
    case 2:
        MonthStepBack(r, t);
        return true;
    case 3: {
        Ymd target = FromEndTarget(r, t);
        MonthStepBack(r, target);
        return FromEndDate(r, target, t);
    }
    case 4:
        if (t.d <= 1) {
            MonthStepBack(r, t);
            if (!MonthUsable(t)) return false;
            t.d = Dim(t.m, t.y);
        } else {
            --t.d;
        }
        return true;
    case 5:
        for (;;) {
            MonthStepBack(r, t);
            if (t.y < start.y || !MonthUsable(t)) return false;
            if (int d = NthWeekdayDay(t, RuleWeekday(r), GetPosition(r.positions))) {
                t.d = d;
                return true;
            }
        }
    case 6:
    case 10:
        MonthStepBack(r, t);
        if (!MonthUsable(t)) return false;
        t.d = LastWeekdayDay(t, RuleWeekday(r)) - (e->strategy == 10 ? 7 : 0);
        return true;
    case 7:
        for (;;) {
            if (t.d <= 1) {
                MonthStepBack(r, t);
                if (!MonthUsable(t)) return false;
                t.d = Dim(t.m, t.y);
            } else {
                --t.d;
            }
            // Going back, a week is entered at weekday 6, so the jump is made there: Units of 2
            // take off 7 days.
            if (r.intervalWeeks && Weekday(t) == 6) t = AddDays(t, -7 * (Units(r) - 1));
            if (t.y < start.y || !MonthUsable(t)) return false;
            if (IsValidCandidate(r, t) && PositionMatches(r.positions, t)) return true;
        }
    case 8:
    case 11:
        for (;;) {
            // Seven days before the 7th would be day 0, so days below 8 continue from the last
            // such weekday of the month stepped back to.
            if (t.d < 8) {
                MonthStepBack(r, t);
                if (!MonthUsable(t)) return false;
                t.d = LastWeekdayDay(t, RuleWeekday(r));
            } else {
                t.d -= 7;
            }
            if (e->strategy == 11) return true;
            if (t.y < start.y) return false;
            if (PositionMatches(r.positions, t)) return true;
        }
    case 9: {
        const int step = std::max<int>(1, e->stepDays);
        // Day numbers are unsigned and 0 stands for none, so the step must leave at least day 1.
        if (Num(t) <= DWORD(step)) return false;
        t = AddDays(t, -step);
        return true;
    }
    default:
        return false;
    }
}

// Mode 4 drops weekend dates and mode 5 drops the others. A date that does not exist is not judged
// here.
bool WeekendFiltered(BYTE mode, const Ymd& t) {
    if ((mode != 4 && mode != 5) || !Exists(t)) return false;
    const bool weekend = IsWeekend(Weekday(t));
    return mode == 4 ? weekend : !weekend;
}

constexpr DWORD kFirstValidDay = 36466, kLastValidDay = 1096033; // 1 January 100, 31 December 3000
bool gDayNumberWalks = true;

// The last day number a walk of day steps may give: its end tests (the year 3000, the last year of open
// rules, the until date) read as day numbers. False when the until date names no day.
bool DayWalkBound(const Ymd& until, bool open, DWORD& bound) {
    if (!Exists(until)) return false;
    bound = Num(until);
    if (open) {
        const int lastYear = EngineLastYear();
        // This bound lies below every day the walk can start from, so DayWalkNext finds nothing.
        if (lastYear < 100)
            bound = kFirstValidDay - 1;
        else if (lastYear < 3000)
            bound = std::min(bound, Num(Ymd{lastYear, 12, 31}));
    }
    return true;
}

// The day step of a rule whose every step is a fixed number of days, else 0: the steps of days, and
// daily rules over all months whose month and year steps are one month and one year.
DWORD DayWalkStep(const VLEvent* e) {
    const VLEventRule& r = e->rule;
    if (e->strategy == 9) return DWORD(std::max<int>(1, e->stepDays));
    // A rule limited to some months has gaps of uneven length, which a fixed step cannot cross.
    if (e->strategy != 4 || (r.months & kAllMonths) != kAllMonths) return 0;
    return Units(r) == 1 || (!r.intervalMonths && !r.intervalYears) ? 1 : 0;
}

// Day steps from a date of the years 100-3000: up to the bound every step lands on a date whose day
// number names it, so the walk needs no fields, and the weekday is the day number's.
DWORD DayWalkNext(DWORD a, const VLEvent* e, DWORD step, DWORD bound) {
    const VLEventRule& r = e->rule;
    const BYTE mode = r.weekendMode;
    for (DWORD n = a + step; n <= bound; n += step) {
        const int w = VLWeekdayOfDayNumber(n);
        // One comparison serves both modes: mode 4 skips when the day is on a weekend, mode 5 when
        // it is not.
        if ((mode == 4 || mode == 5) && IsWeekend(w) == (mode == 4)) continue;
        if (r.weekdays != 0 && !((r.weekdays >> w) & 1)) continue;
        if (!DateSetTest(e->deletedDates, n)) return n;
    }
    return 0;
}

// Steps from a until a date passes the end tests, the weekend mode, the rule and the deletions.
// Rules with a fixed day step take the quicker walk on day numbers when a lies in the years 100 to
// 3000. An until date in the year 3000 marks an open rule, which EngineLastYear bounds further.
DWORD PlainNext(DWORD a, const VLEvent* e) {
    const VLEventRule& r = e->rule;
    if (e->strategy == 0 || a == 0) return 0;
    const Ymd until = FromDate(r.untilDate);
    const bool open = until.y == 3000;
    if (a >= kFirstValidDay && a <= kLastValidDay && gDayNumberWalks) {
        DWORD bound;
        if (const DWORD step = DayWalkStep(e); step && DayWalkBound(until, open, bound))
            return DayWalkNext(a, e, step, bound);
    }
    // The bound of open rules only; it is read from the settings.
    const int lastYear = open ? EngineLastYear() : 0;
    const bool hebrew = e->strategy == kHebrewBirthday || e->strategy == kHebrewDeath;
    Ymd t = FromNum(a);
    for (;;) {
        if (hebrew) {
            const DWORD n = HebrewStep(Num(t), e, true);
            if (!n) return 0;
            t = FromNum(n);
        } else if (!StepForward(e, t, until)) {
            return 0;
        }
        // The until date itself still counts, as just later dates end the walk.
        if (t.y > 3000 || (open && t.y > lastYear) || until < t) return 0;
        if (WeekendFiltered(r.weekendMode, t)) continue;
        if (IsValidCandidate(r, t)) {
            const DWORD n = Num(t);
            if (!DateSetTest(e->deletedDates, n)) return n;
        }
    }
}

DWORD PlainPrev(DWORD a, const VLEvent* e) {
    const VLEventRule& r = e->rule;
    if (e->strategy == 0 || a == 0) return 0;
    const Ymd start = FromDate(r.startDate);
    const bool hebrew = e->strategy == kHebrewBirthday || e->strategy == kHebrewDeath;
    Ymd t = FromNum(a);
    for (;;) {
        if (hebrew) {
            const DWORD n = HebrewStep(Num(t), e, false);
            if (!n) return 0;
            t = FromNum(n);
        } else if (!StepBackward(e, t, start)) {
            return 0;
        }
        // The start date is the lower limit and may itself be returned.
        if (t.y < 100 || t < start) return 0;
        if (WeekendFiltered(r.weekendMode, t)) continue;
        if (IsValidCandidate(r, t)) {
            const DWORD n = Num(t);
            if (!DateSetTest(e->deletedDates, n)) return n;
        }
    }
}

// The search position the merged path starts from: a plain occurrence.
DWORD SearchStart(const VLEvent* e) {
    if (e->searchPosition) return e->searchPosition;
    return e->rule.startDate.GetDay() ? e->rule.startDate.JulianDate() : e->firstDay;
}

DWORD Moved(DWORD n, BYTE mode) {
    const int shift = WeekendShift(mode, WeekdayOfNum(n));
    // A negative shift wraps in DWORD and the sum wraps back: 1000 with a shift of -1 gives 999.
    return n + DWORD(shift);
}

bool OnWeekend(DWORD n) {
    return IsWeekend(WeekdayOfNum(n));
}

// Takes the added dates and a moving weekend mode off the event for the inner plain calls.
class PlainView {
public:
    // Borrows the set and puts it back in the destructor, so the event is restored on every
    // return. Added dates must be read before the view is made, since they look empty while it
    // lives.
    explicit PlainView(VLEvent* e) : m_e(e), m_added(e->addedDates), m_mode(e->rule.weekendMode) {
        e->addedDates = nullptr;
        if (IsMovingMode(m_mode)) e->rule.weekendMode = 0;
    }
    ~PlainView() {
        m_e->addedDates = m_added;
        m_e->rule.weekendMode = m_mode;
    }
    PlainView(const PlainView&) = delete;
    PlainView& operator=(const PlainView&) = delete;
    BYTE Mode() const { return m_mode; }

private:
    VLEvent* m_e;
    LPBITMONTH m_added;
    BYTE m_mode;
};

// Finds the next rule date and the next added date apart and returns the nearer. From the stored
// search position it backs up to a plain date not after a, then steps forward until one passes a.
// If it cannot get back that far, the earliest date it reached is the candidate.
DWORD MergedNext(DWORD a, VLEvent* e) {
    const DWORD added = DateSetNext(e->addedDates, a);
    const bool addedDay = DateSetTest(e->addedDates, a);
    PlainView view(e);
    const BYTE mode = view.Mode();
    // An added day, or a date moved off the weekend, need not be a date of the rule, and stepping
    // on from it could miss the rule's dates. The old position is kept then.
    if (!IsMovingMode(mode) && !addedDay) e->searchPosition = a;

    DWORD p = SearchStart(e);
    while (p > a) {
        const DWORD q = PlainPrev(p, e);
        if (!q) break;
        p = q;
    }
    const DWORD startPos = p;
    DWORD result = 0, atOrBefore = 0;
    if (p > a) {
        result = p;
    } else {
        atOrBefore = p;
        for (;;) {
            const DWORD q = PlainNext(p, e);
            if (!q) break;
            if (q > a) {
                result = q;
                p = q;
                break;
            }
            p = atOrBefore = q;
        }
    }
    e->searchPosition = p;
    // The starting date may come straight from SearchStart, which does not test it for deletion as
    // the plain walks do.
    if (result && result == startPos && DateSetTest(e->deletedDates, result)) result = PlainNext(result, e);
    if (IsMovingMode(mode)) {
        while (result && OnWeekend(result)) {
            const DWORD m = Moved(result, mode);
            if (m > a && !DateSetTest(e->deletedDates, m)) {
                result = m;
                break;
            }
            result = PlainNext(result, e);
        }
        // A weekend date up to a itself may move past a; it is then the nearer occurrence.
        if (atOrBefore && atOrBefore + 2 >= a && OnWeekend(atOrBefore) &&
            !DateSetTest(e->deletedDates, atOrBefore)) {
            // If the weekend date 1000 moves by two days to 1002 and a is 1001, the walk has
            // already passed 1000, yet 1002 is the answer.
            const DWORD m = Moved(atOrBefore, mode);
            if (m > a && !DateSetTest(e->deletedDates, m) && (!result || m < result)) result = m;
        }
    }
    // Zero means none and must not win as the smaller number: 50 against an added 47 gives 47, 50
    // against 0 gives 50.
    return result && (added == 0 || result <= added) ? result : added;
}

// Mirrors MergedNext: it first walks forward to a or beyond, then back, so that atOrAfter ends as
// the nearest plain date not before a.
DWORD MergedPrev(DWORD a, VLEvent* e) {
    const DWORD added = DateSetPrev(e->addedDates, a);
    const bool addedDay = DateSetTest(e->addedDates, a);
    PlainView view(e);
    const BYTE mode = view.Mode();
    if (!IsMovingMode(mode) && !addedDay) e->searchPosition = a;

    DWORD p = SearchStart(e);
    while (p && p < a) {
        const DWORD q = PlainNext(p, e);
        if (!q) break;
        p = q;
    }
    // The first plain date from a on, kept also when none lies before a.
    DWORD atOrAfter = 0;
    while (p && p >= a) {
        atOrAfter = p;
        p = PlainPrev(p, e);
    }
    if (p && DateSetTest(e->deletedDates, p)) p = PlainPrev(p, e);
    if (p) e->searchPosition = p;
    if (IsMovingMode(mode)) {
        // A weekend date from a on may move before a; it is then the nearer occurrence.
        if (atOrAfter && DateSetTest(e->deletedDates, atOrAfter)) atOrAfter = PlainNext(atOrAfter, e);
        while (p && OnWeekend(p)) {
            const DWORD m = Moved(p, mode);
            if (m < a && !DateSetTest(e->deletedDates, m)) {
                p = m;
                break;
            }
            p = PlainPrev(p, e);
        }
        // A date at most two days after a may move to before it, and it counts if it lands later
        // than the date already found.
        if (atOrAfter && atOrAfter <= a + 2 && OnWeekend(atOrAfter)) {
            const DWORD m = Moved(atOrAfter, mode);
            if (m < a && !DateSetTest(e->deletedDates, m) && m > p) p = m;
        }
    }
    // Zero for none is the smallest value, so the maximum needs no extra test.
    return std::max(p, added);
}

bool NeedsMerge(const VLEvent* e) {
    return e->addedDates || IsMovingMode(e->rule.weekendMode);
}

} // namespace

// The switch holds for all events; when off, PlainNext steps through date fields for every rule.
void occ::SetDayNumberWalks(bool enabled) {
    gDayNumberWalks = enabled;
}

// The merged walk writes searchPosition and for a while changes the event, so one event must not
// be walked by two threads at once, even just to read its dates.
DWORD FetchNextEventOccurrence(DWORD a, VLEvent* event) {
    if (!event) return 0;
    return NeedsMerge(event) ? MergedNext(a, event) : PlainNext(a, event);
}

DWORD FetchPrevEventOccurrence(DWORD a, VLEvent* event) {
    if (!event) return 0;
    return NeedsMerge(event) ? MergedPrev(a, event) : PlainPrev(a, event);
}

namespace {

void RuleEvent(VLEvent& e, const VLEventRule& rule) {
    e.rule = rule;
    e.strategy = EventStrategy(&e.rule);
    e.stepDays = EventStepDays(&e.rule);
}

} // namespace

// Walks from the rule's first occurrence, stepping over those before the month, and sets bit d for
// day d: the 5th and the 19th give 0x80020.
DWORD FetchMonthRuleOccurrences(WORD month, VLEventRule* rule) {
    if (!rule) return 0;
    VLEvent e;
    RuleEvent(e, *rule);
    // Stopping at the first occurrence gives the same mask as the whole walk: the days of the month are
    // reached by the same steps from the same first occurrence.
    if (!EventDateSetup(&e, TRUE)) return 0;
    VLDate first, after;
    BMMONTH2DATE(month, 1, first);
    BMMONTH2DATE(WORD(month + 1), 1, after);
    const DWORD firstNum = first.JulianDate(), afterNum = after.JulianDate();
    DWORD b = e.firstDay;
    if (b >= afterNum) return 0;
    e.lastDay = b;
    DWORD mask = 0;
    while (b && b < afterNum) {
        if (b >= firstNum) mask |= DWORD(1) << VLDate(b).GetDay();
        // Strategy 0 has no step to a further date, so its first occurrence is the whole walk.
        if (e.strategy == 0) break;
        b = FetchNextEventOccurrence(b, &e);
    }
    return mask & ~DWORD(1);
}

DWORD FetchFirstRuleOccurrence(VLEventRule* rule) {
    if (!rule) return 0;
    VLEvent e;
    RuleEvent(e, *rule);
    return EventDateSetup(&e, TRUE) ? e.firstDay : 0;
}

// The block opens with its own length as a WORD, then takes four bytes a date: the added dates,
// then the deleted ones with the top bit set. One added and two deleted dates make 14 bytes. The
// caller owns the block.
HGLOBAL CreateExceptionBlock(VLEvent* event) {
    if (!event || (!event->addedDates && !event->deletedDates)) return nullptr;
    const DWORD n = DateSetCount(event->addedDates) + DateSetCount(event->deletedDates);
    // The length must fit its WORD: at most 16383 dates, which take 65534 bytes.
    if (n > (0xFFFF - 2) / 4) return nullptr;
    const WORD bytes = WORD(4 * n + 2);
    HGLOBAL block = GlobalAlloc(GHND, bytes);
    if (!block) return nullptr;
    auto* p = static_cast<BYTE*>(GlobalLock(block));
    std::memcpy(p, &bytes, sizeof bytes);
    // From here the entries lie at offsets not divisible by four, which is why they are copied
    // with memcpy.
    p += sizeof bytes;
    for (DWORD d = DateSetNext(event->addedDates, 0); d; d = DateSetNext(event->addedDates, d), p += 4)
        std::memcpy(p, &d, 4);
    for (DWORD d = DateSetNext(event->deletedDates, 0); d; d = DateSetNext(event->deletedDates, d), p += 4) {
        const DWORD entry = d | kDeletedBit;
        std::memcpy(p, &entry, 4);
    }
    GlobalUnlock(block);
    return block;
}

// Returns 2 when the text holds the count field, 1 for one of the others and 0 for none. The count
// is looked for first, so it wins when both occur. Case is ignored.
WORD HuntForCountProblems(const CString& text) {
    struct Field {
        UINT id;
        const char* name;
    };
    static const Field kCount = {9557, "&count"};
    static const Field kOthers[] = {{9551, "&anniv"},     {9555, "&birthday"},   {9553, "&birthanniv"},
                                    {9563, "&daynumber"}, {9567, "&weeknumber"}, {9809, "&hdeath"},
                                    {9801, "&hbirth"}};
    CString upper = text;
    upper.MakeUpper();
    auto holds = [&](const Field& f) {
        CString name;
        // The built-in name stands in when the string resource cannot be loaded.
        if (!name.LoadString(f.id)) name = f.name;
        name.MakeUpper();
        return !name.IsEmpty() && upper.Find(name) >= 0;
    };
    if (holds(kCount)) return 2;
    for (const Field& f : kOthers)
        if (holds(f)) return 1;
    return 0;
}

// The year 1900 is no leap year, 2000 is one.
BOOL IsLeapYear(WORD year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

BYTE DaysInMonth(BYTE month, WORD year) {
    static const BYTE kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Numbers months from January of the year 0: March 2024 is 2024 * 12 + 3 - 1 = 24290, and
// BMMONTH2DATE turns it back.
WORD DATE2BMMONTH(const VLDate& date) {
    return WORD(date.GetYear() * 12 + date.GetMonth() - 1);
}

void BMMONTH2DATE(WORD month, BYTE day, VLDate& date) {
    date.SetDate(day, BYTE(month % 12 + 1), WORD(month / 12));
}

int TimeStrategy(int, int) {
    return 0;
}

int EventOrderBeforeTexts(const VLEvent* x, const VLEvent* y, BOOL showStart, BOOL showEnd,
                          BOOL timedAfterUntimed) {
    return OrderBeforeTexts(x->rule.startTime, x->rule.endTime, x->rule.priority, y->rule.startTime,
                            y->rule.endTime, y->rule.priority, showStart, showEnd, timedAfterUntimed);
}

// Ties are broken in turn by first letter, text without regard to case, text with it, list index
// and event index. From the letters on the result is 1 or 2, never 0, so events with equal texts
// still get a fixed order.
int EventOrder(const VLEvent* x, const VLEvent* y) {
    BOOL showStart = FALSE, showEnd = FALSE, timedAfterUntimed = FALSE;
    EventOrderFlags(showStart, showEnd, timedAfterUntimed);
    if (const int r = EventOrderBeforeTexts(x, y, showStart, showEnd, timedAfterUntimed)) return r;
    const char xl[2] = {x->firstLetter, 0}, yl[2] = {y->firstLetter, 0};
    int c = lstrcmpi(xl, yl);
    if (c == 0) c = lstrcmpi(x->text, y->text);
    if (c == 0) c = lstrcmp(x->text, y->text);
    if (c != 0) return c > 0 ? 1 : 2;
    if (x->listIndex != y->listIndex) return x->listIndex < y->listIndex ? 1 : 2;
    return x->eventIndex <= y->eventIndex ? 1 : 2;
}
