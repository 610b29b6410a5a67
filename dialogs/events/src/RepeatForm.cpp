/*
 * Converts between the repeat form and a VLEventRule. The form holds a chain of up to three period
 * kinds, a count, an "on" switch and the selected list entries of each kind. BuildRepeatRule
 * resets the rule and then matches the whole chain to decide which fields to fill, taking the
 * start date where a list has no selection. ReadRepeatForm goes the other way and recovers the
 * chain from the fields that are set, so a new pattern has to be added to both, and to
 * NextPeriodKinds, which offers the choices.
 */
#include "velentry/RepeatForm.h"

#include "data/EventSetup.h"

#include <algorithm>

namespace {

// As a number this is 100, so the two Hebrew entries are stored as positions 100 and 101.
constexpr BYTE kHebrewBirth = 'd';
// List entries count from 0. Week entry 4 and day entry 31 stand for the last one in the month,
// not for a fifth week or a 32nd day.
constexpr int kLastWeek = 4, kLastDay = 31;

// Unnamed places must be kKindNone, so a short pattern does not match a longer chain that starts
// the same way.
BOOL Is(const RepeatForm& f, int a, int b = kKindNone, int c = kKindNone) {
    return f.kinds[0] == a && f.kinds[1] == b && f.kinds[2] == c;
}

const std::vector<int>& Sel(const RepeatForm& f, int kind) {
    return f.selected[size_t(kind)];
}

// Bit 0 is January: entries 0 and 2 give 1 + 4 = 5. No selection gives the start date's month.
tagMONTHSET Months(const RepeatForm& f, const VLDate& start) {
    tagMONTHSET s = 0;
    for (int i : Sel(f, kKindMonth))
        s = tagMONTHSET(s | (1u << i));
    return s ? s : MakeMonthSet(start.GetMonth());
}

// Weeks one to four take bits 0 to 3 and the last week takes 0x80, so entries 0 and 4 give 0x81.
// Without a selection, a start on the 10th gives week 1 and mask 2, and a start on the 30th gives
// the last week.
tagVLPOSITION Weeks(const RepeatForm& f, const VLDate& start) {
    tagVLPOSITION s = 0;
    for (int i : Sel(f, kKindWeek))
        s = tagVLPOSITION(s | (i == kLastWeek ? 0x80u : 1u << i));
    if (s) return s;
    const int week = DateItem(kKindWeek, start);
    return tagVLPOSITION(week == kLastWeek ? 0x80u : 1u << week);
}

tagDAYOFWEEKSET Weekdays(const RepeatForm& f, const VLDate& start) {
    tagDAYOFWEEKSET s = 0;
    for (int i : Sel(f, kKindDay))
        s = tagDAYOFWEEKSET(s | (1u << i));
    return s ? s : tagDAYOFWEEKSET(1u << start.Weekday());
}

// Returns -1 for the last day, entry + 1 for one chosen day (entry 14 is the 15th), and 0 for
// several; ReadMembers shows that 0 as the whole list selected.
signed char DayOfMonth(const RepeatForm& f, const VLDate& start) {
    const std::vector<int>& days = Sel(f, kKindDayOfMonth);
    if (days.empty()) return static_cast<signed char>(start.GetDay());
    if (days.front() == kLastDay) return -1;
    if (days.size() == 1) return static_cast<signed char>(days.front() + 1);
    return 0;
}

} // namespace

std::vector<int> FirstPeriodKinds() {
    return {kKindNone, kKindYear, kKindMonth, kKindWeek, kKindDay};
}

std::vector<int> NextPeriodKinds(int kind, int period) {
    switch (kind) {
    case kKindYear:
        return {kKindMonth, kKindHebrew};
    case kKindMonth:
        // In the second place month already follows year, and the only such chain BuildRepeatRule
        // knows ends in a day of the month.
        if (period == 1) return {kKindDayOfMonth};
        return {kKindWeek, kKindDayOfMonth};
    case kKindWeek:
        return {kKindDay};
    default:
        return {kKindNone};
    }
}

BOOL KindAllowsEvery(int kind) {
    // This range test depends on the kind constants keeping their order.
    return kind >= kKindYear && kind <= kKindDay;
}

BOOL KindAllowsOn(int kind) {
    return kind == kKindMonth;
}

int DateItem(int kind, const VLDate& date) {
    switch (kind) {
    case kKindMonth:
        return date.GetMonth() - 1;
    case kKindWeek:
        // Days 1 to 7 are week 0 and 22 to 28 are week 3; 29 to 31 fall into entry 4, the last
        // week.
        return std::min((date.GetDay() - 1) / 7, kLastWeek);
    case kKindDay:
        return date.Weekday();
    case kKindDayOfMonth:
        return date.GetDay() - 1;
    default:
        return 0;
    }
}

BOOL BuildRepeatRule(const RepeatForm& f, const VLDate& start, const VLDate& until, BYTE weekend,
                     VLEventRule& r) {
    // The defaults come first because each branch below sets only the fields its pattern uses.
    SetDefaultEventRule(&r);
    r.startDate = start;
    r.untilDate = until;
    r.weekendMode = weekend;
    const WORD n = WORD(f.count);
    BOOL known = TRUE;
    if (!f.on && Is(f, kKindYear, kKindMonth, kKindDayOfMonth)) {
        r.interval = n;
        r.intervalYears = TRUE;
        r.months = Months(f, start);
        r.dayOfMonth = DayOfMonth(f, start);
    } else if (!f.on && Is(f, kKindYear, kKindHebrew)) {
        // Kept in months: every 2 years is stored as 24, and ReadRepeatForm divides by 12 again.
        r.interval = WORD(n * 12);
        r.strategyGiven = TRUE;
        const std::vector<int>& h = Sel(f, kKindHebrew);
        r.positions = tagVLPOSITION(kHebrewBirth + (h.empty() ? 0 : h.front()));
    } else if (Is(f, kKindMonth, kKindWeek, kKindDay)) {
        // Interval 0 is what marks the "on" form when the rule is read back. The months are filled
        // only for that form.
        r.interval = f.on ? 0 : n;
        r.intervalMonths = !f.on;
        if (f.on) r.months = Months(f, start);
        r.positions = Weeks(f, start);
        r.weekdays = Weekdays(f, start);
    } else if (Is(f, kKindMonth, kKindDayOfMonth)) {
        r.interval = f.on ? 0 : n;
        r.intervalMonths = !f.on;
        if (f.on) r.months = Months(f, start);
        r.dayOfMonth = DayOfMonth(f, start);
    } else if (!f.on && Is(f, kKindWeek, kKindDay)) {
        r.interval = n;
        r.intervalWeeks = TRUE;
        r.weekdays = Weekdays(f, start);
    } else if (!f.on && Is(f, kKindDay)) {
        r.interval = n;
        r.dayOfMonth = 0;
    } else {
        // Any other chain becomes a single date, the start date. Only the empty chain returns TRUE
        // for it; an unmatched chain still gets a usable rule but returns FALSE.
        known = Is(f, kKindNone);
        r.year = short(start.GetYear());
        r.months = MakeMonthSet(start.GetMonth());
        r.dayOfMonth = static_cast<signed char>(start.GetDay());
    }
    return known;
}

namespace {

void ReadMembers(const VLEventRule& r, RepeatForm& f) {
    for (int m = 0; m < 12; ++m)
        if (r.months & (1u << m)) f.selected[kKindMonth].push_back(m);
    for (int w = 0; w < 4; ++w)
        if (r.positions & (1u << w)) f.selected[kKindWeek].push_back(w);
    // Any of the upper four bits selects the last week, although Weeks() writes only 0x80.
    if (r.positions & 0xF0u) f.selected[kKindWeek].push_back(kLastWeek);
    for (int d = 0; d < 7; ++d)
        if (r.weekdays & (1u << d)) f.selected[kKindDay].push_back(d);
    // Days from 32 on (but the last day) select nothing; saving then takes the start date's day.
    const int day = BYTE(r.dayOfMonth);
    // The stored -1 reads as 255 when taken as a byte.
    if (day == 255)
        f.selected[kKindDayOfMonth].push_back(kLastDay);
    else if (day >= 1 && day <= 31)
        f.selected[kKindDayOfMonth].push_back(day - 1);
    else if (day == 0)
        for (int i = 0; i < 32; ++i)
            f.selected[kKindDayOfMonth].push_back(i);
    // Every position but the first Hebrew code selects entry 1, also in rules of another kind,
    // where the list is not used.
    f.selected[kKindHebrew].push_back(r.positions == kHebrewBirth ? 0 : 1);
}

} // namespace

RepeatForm ReadRepeatForm(const VLEventRule& r) {
    RepeatForm f;
    ReadMembers(r, f);
    f.on = r.interval == 0;
    // The On form has no count; 1 keeps the count's range check passing.
    f.count = f.on ? 1 : std::clamp(int(r.interval), 1, kMaxRepeatCount);
    // A year other than -2 ties the rule to one date, so it overrides whatever the interval said.
    if (r.year != -2) {
        f.on = FALSE;
        f.count = 1;
        f.kinds = {kKindNone, kKindNone, kKindNone};
    } else if (!f.on) {
        // This is tested first because the interval counts months here: 24 gives a count of 2, and
        // anything below 12 is raised to 1.
        if (r.strategyGiven) {
            f.kinds = {kKindYear, kKindHebrew, kKindNone};
            f.count = std::clamp(r.interval / 12, 1, kMaxRepeatCount);
        } else if (r.intervalYears)
            f.kinds = {kKindYear, kKindMonth, kKindDayOfMonth};
        else if (r.intervalMonths && r.positions)
            f.kinds = {kKindMonth, kKindWeek, kKindDay};
        else if (r.intervalMonths)
            f.kinds = {kKindMonth, kKindDayOfMonth, kKindNone};
        else if (r.intervalWeeks && r.weekdays)
            f.kinds = {kKindWeek, kKindDay, kKindNone};
        else
            f.kinds = {kKindDay, kKindNone, kKindNone};
    } else if (r.positions)
        f.kinds = {kKindMonth, kKindWeek, kKindDay};
    else
        f.kinds = {kKindMonth, kKindDayOfMonth, kKindNone};
    return f;
}

// Flags are compared through ! so that any two nonzero values count as equal, and dates by their
// day number.
BOOL SameRepeat(const VLEventRule& a, const VLEventRule& b) {
    return a.interval == b.interval && a.months == b.months && a.year == b.year &&
           a.startDate.JulianDate() == b.startDate.JulianDate() &&
           a.untilDate.JulianDate() == b.untilDate.JulianDate() && a.positions == b.positions &&
           a.weekdays == b.weekdays && a.dayOfMonth == b.dayOfMonth && !a.intervalYears == !b.intervalYears &&
           !a.intervalMonths == !b.intervalMonths && !a.intervalWeeks == !b.intervalWeeks &&
           !a.strategyGiven == !b.strategyGiven;
}
