/*
 * Moves a year-month-day triple along a rule's calendar and finds or tests weekday positions
 * within a month. The steps change the year and month but leave the day alone, so a stepped triple
 * still has to be checked with Exists or given a day by the weekday functions. Nothing here keeps
 * state: every result follows from the arguments.
 */
#include "OccurrenceSteps.h"

#include <bit>

namespace occ {

namespace {

void YearStep(const VLEventRule& r, Ymd& t, int sign) {
    t.y += sign * (r.intervalYears ? Units(r) : 1);
}

// Without a popcount instruction std::popcount is a library call, and the steps ask this for every date.
bool SingleMonth(tagMONTHSET s) {
    const unsigned u = unsigned(s);
    return u != 0 && (u & (u - 1)) == 0;
}

// Bit 0 is January. An empty set gives 0, a month that Exists and MonthUsable refuse.
int LowestMonth(tagMONTHSET s) {
    s &= kAllMonths;
    return s ? std::countr_zero(unsigned(s)) + 1 : 0;
}

int HighestMonth(tagMONTHSET s) {
    s &= kAllMonths;
    return s ? 32 - std::countl_zero(unsigned(s)) : 0;
}

} // namespace

// With a single month only the year moves, so t.m must already be that month.
void MonthStep(const VLEventRule& r, Ymd& t) {
    const tagMONTHSET s = r.months & kAllMonths;
    if (SingleMonth(s)) {
        YearStep(r, t, 1);
    } else if (s == kAllMonths) {
        if (r.intervalMonths) {
            // Counting months from year 0 carries over the year end: November 2023 plus 3 is 24286
            // + 3 = 24289, which reads back as February 2024.
            const int n = t.y * 12 + t.m - 1 + Units(r);
            t.y = n / 12;
            t.m = n % 12 + 1;
        } else if (t.m >= 12) {
            t.m = 1;
            YearStep(r, t, 1);
        } else {
            ++t.m;
        }
    } else {
        // Several months (or none): the set's next month this year, else its first month a year step on.
        const unsigned above = t.m >= 12 ? 0u : t.m < 1 ? unsigned(s) : unsigned(s) & ~((1u << t.m) - 1u);
        if (above) {
            t.m = LowestMonth(tagMONTHSET(above));
        } else {
            YearStep(r, t, 1);
            t.m = LowestMonth(s);
        }
    }
}

void MonthStepBack(const VLEventRule& r, Ymd& t) {
    const tagMONTHSET s = r.months & kAllMonths;
    if (SingleMonth(s)) {
        YearStep(r, t, -1);
    } else if (s == kAllMonths) {
        if (r.intervalMonths) {
            const int n = t.y * 12 + t.m - 1 - Units(r);
            t.y = n / 12;
            t.m = n % 12 + 1;
        } else if (t.m <= 1) {
            t.m = 12;
            YearStep(r, t, -1);
        } else {
            --t.m;
        }
    } else {
        // Keeps the months before t.m: for July, bits 0 to 5.
        const unsigned below = t.m <= 1   ? 0u
                               : t.m > 12 ? unsigned(s)
                                          : unsigned(s) & ((1u << (t.m - 1)) - 1u);
        if (below) {
            t.m = HighestMonth(tagMONTHSET(below));
        } else {
            YearStep(r, t, -1);
            t.m = HighestMonth(s);
        }
    }
}

int FirstWeekdayDay(const Ymd& t, int w) {
    // Adding 7 keeps the remainder from going negative: if the 1st is a Wednesday (3), Monday (1)
    // gives 1 + 5 = 6.
    const int first = Weekday({t.y, t.m, 1});
    return 1 + (w - first + 7) % 7;
}

int LastWeekdayDay(const Ymd& t, int w) {
    const int dim = Dim(t.m, t.y);
    const int last = Weekday({t.y, t.m, dim});
    return dim - (last - w + 7) % 7;
}

int NthWeekdayDay(const Ymd& t, int w, int n) {
    const int day = FirstWeekdayDay(t, w) + 7 * (n - 1);
    return n >= 1 && day <= Dim(t.m, t.y) ? day : 0;
}

bool PositionMatches(tagVLPOSITION positions, const Ymd& t) {
    if (positions == 0) return true;
    // Bits 0 to 4 stand for the weekday's first to fifth occurrence, so day 15 tests bit 2. Bit 7
    // is the last one, days 24 to 30 of a 30-day month.
    if ((positions >> ((t.d - 1) / 7)) & 1) return true;
    return (positions & 0x80) && t.d + 7 > Dim(t.m, t.y);
}

// Mode 1 moves both days back to Friday, mode 2 both on to Monday, and mode 3 each to the nearer
// of the two.
int WeekendShift(int mode, int weekday) {
    if (weekday == 6) return mode == 2 ? 2 : -1;
    if (weekday == 0) return mode == 1 ? -2 : 1;
    return 0;
}

} // namespace occ
