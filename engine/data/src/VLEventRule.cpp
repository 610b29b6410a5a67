/*
 * Describes how an event repeats, using bit sets for months, weekdays and positions beside dates,
 * times and an interval. The Make functions turn a number into a one-bit set, or an empty set when
 * it is out of range; the Get functions turn a set back and give a separate answer for several
 * bits. GetQuickRuleType builds on those answers to sort a rule into a simple type, or 6 when none
 * fits.
 */
#include "data/VLEventRule.h"

#include "services/SerializeBool.h"

#include <bit>

tagMONTHSET MakeMonthSet(BYTE month) {
    return month >= 1 && month <= 12 ? tagMONTHSET(1u << (month - 1)) : tagMONTHSET(0);
}

// 13 stands for several months. A single month is its bit's place plus one: 0x0004 gives 3.
BYTE GetMonthFromMonthSet(tagMONTHSET s) {
    if (s == 0) return 0;
    if (std::popcount(unsigned(s)) > 1) return 13;
    return BYTE(std::countr_zero(unsigned(s)) + 1);
}

tagDAYOFWEEKSET MakeDayOfWeek(int day) {
    return day >= 1 && day <= 7 ? tagDAYOFWEEKSET(1u << (day - 1)) : tagDAYOFWEEKSET(0);
}

// An empty set answers 1, just as day 1 does, so a caller that must tell them apart has to test
// the set for 0, as GetQuickRuleType does. 8 stands for several days.
int GetDayOfWeek(tagDAYOFWEEKSET s) {
    if (s == 0) return 1;
    if (std::popcount(unsigned(s)) > 1) return 8;
    return std::countr_zero(unsigned(s)) + 1;
}

tagVLPOSITION MakePosition(int position) {
    return position >= 1 && position <= 8 ? tagVLPOSITION(1u << (position - 1)) : tagVLPOSITION(0);
}

// Positions run from 1 to 8, which leaves 9 to stand for several.
int GetPosition(tagVLPOSITION s) {
    if (s == 0) return 0;
    if (std::popcount(unsigned(s)) > 1) return 9;
    return std::countr_zero(unsigned(s)) + 1;
}

void VLEventRule::Reset() {
    interval = 0;
    months = 0;
    year = 0;
    startTime = VLTime::NO_TIME;
    endTime = VLTime::NO_TIME;
    startDate.SetDateNull();
    untilDate.SetDateNull();
    positions = 0;
    weekdays = 0;
    dayOfMonth = 0;
    priority = 0;
    weekendMode = 0;
    intervalYears = FALSE;
    intervalMonths = FALSE;
    intervalWeeks = FALSE;
    strategyGiven = FALSE;
}

VLEventRule& VLEventRule::operator=(const VLEventRule& o) {
    interval = o.interval;
    months = o.months;
    year = o.year;
    startTime = o.startTime;
    endTime = o.endTime;
    startDate.SetDate(o.startDate);
    untilDate.SetDate(o.untilDate);
    positions = o.positions;
    weekdays = o.weekdays;
    dayOfMonth = o.dayOfMonth;
    priority = o.priority;
    weekendMode = o.weekendMode;
    intervalYears = o.intervalYears;
    intervalMonths = o.intervalMonths;
    intervalWeeks = o.intervalWeeks;
    strategyGiven = o.strategyGiven;
    return *this;
}

void VLEventRule::Serialize(CArchive& ar) {
    SerializeBool(ar, intervalYears);
    SerializeBool(ar, intervalMonths);
    SerializeBool(ar, intervalWeeks);
    SerializeBool(ar, strategyGiven);
    if (ar.IsStoring())
        ar << interval << year;
    else
        ar >> interval >> year;
    startDate.Serialize(ar);
    untilDate.Serialize(ar);
    if (ar.IsStoring())
        ar << months << positions << weekdays << priority << weekendMode << dayOfMonth << startTime
           << endTime;
    else
        ar >> months >> positions >> weekdays >> priority >> weekendMode >> dayOfMonth >> startTime >>
            endTime;
}

int VLEventRule::GetQuickRuleType() const {
    // An empty month set passes as well, since 13 comes back only for several months.
    const BOOL oneMonthOrNone = months != kAllMonths && GetMonthFromMonthSet(months) != 13;
    if (strategyGiven || interval > 1 || dayOfMonth < 0 || (months != kAllMonths && !oneMonthOrNone) ||
        GetDayOfWeek(weekdays) == 8)
        return 6;
    // For day 15 with year -2, all months give 3 and March alone gives 5. March with another year
    // gives 0.
    if (dayOfMonth > 0) {
        if (months == kAllMonths) return year == -2 ? 3 : 6;
        return year == -2 ? 5 : 0;
    }
    if (months != kAllMonths || year != -2) return 6;
    if (intervalWeeks) return 2;
    if (weekdays == 0) return 1;
    // A weekday without a position counts as type 2, like intervalWeeks. Single positions 1 to 6
    // give 4.
    switch (GetPosition(positions)) {
    case 0:
        return 2;
    case 7:
    case 8:
    case 9:
        return 6;
    default:
        return 4;
    }
}
