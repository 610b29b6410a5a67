/*
 * Moves dates by days, weeks, months or years, aligns them to the start of a month or week, and
 * works out end dates and minute limits for a day's hours. A numeric type picks the unit in nearly
 * every function, and textPeriod matters only for type 7. The functions share no state: those that
 * move a date change the caller's VLDate in place, and the rest return a value. Day and month
 * moves go through AddDays and AddMonths.
 */
#include "drawing/DateSteps.h"

namespace DateSteps {

namespace {

// IncDay takes a 16-bit count.
void AddDays(VLDate& d, long days) {
    while (days != 0) {
        // Large counts go in parts that fit a short: 20000 days become 7000, 7000 and 6000, and
        // negative counts work the same way.
        const long part = days > 7000 ? 7000 : days < -7000 ? -7000 : days;
        d.IncDay(short(part));
        days -= part;
    }
}

void AddMonths(VLDate& d, long months) {
    while (months != 0) {
        const long part = months > 12000 ? 12000 : months < -12000 ? -12000 : months;
        d.IncMonth(short(part));
        months -= part;
    }
}

} // namespace

BOOL StepsSingly(WORD type) {
    switch (type) {
    case 2:
    case 4:
    case 5:
    case 6:
    case 8:
    case 9:
    case 10:
        return TRUE;
    default:
        return FALSE;
    }
}

// Moves by n whole steps of the type's unit: type 0 with n = -1 and a stepCount of 2 goes back 24
// months. Types that step singly ignore stepCount.
void ModifyDate(VLDate& d, int n, WORD type, WORD stepCount, WORD textPeriod) {
    if (StepsSingly(type)) stepCount = 1;
    const short u = short(n * stepCount);
    switch (type) {
    case 0:
        AddMonths(d, 12L * u);
        break;
    case 1:
    case 2:
    case 8:
        AddMonths(d, u);
        break;
    case 3:
    case 4:
    case 5:
    case 9:
        AddDays(d, 7L * u);
        break;
    case 7:
        if (textPeriod == PERIOD_DAY)
            AddMonths(d, u);
        else if (textPeriod == PERIOD_WEEK)
            AddDays(d, 7L * u);
        else if (textPeriod == PERIOD_MONTH)
            AddMonths(d, 12L * u);
        break;
    default:
        AddDays(d, u);
        break;
    }
}

void ShiftDate(VLDate& d, int n, WORD type, WORD textPeriod) {
    switch (type) {
    case 3:
    case 4:
    case 5:
    case 9:
        AddDays(d, 7L * n);
        break;
    case 6:
    case 10:
        AddDays(d, n);
        break;
    // Type 7 moves here by the period itself, where ModifyDate takes a larger stride: for
    // PERIOD_DAY a day here, a month there.
    case 7:
        if (textPeriod == PERIOD_DAY)
            AddDays(d, n);
        else if (textPeriod == PERIOD_WEEK)
            AddDays(d, 7L * n);
        else if (textPeriod == PERIOD_MONTH)
            AddMonths(d, n);
        break;
    default:
        AddMonths(d, n);
        break;
    }
}

void BackToWeekStart(VLDate& d, int weekStart) {
    const int weekday = d.Weekday();
    if (weekday < 0) return;
    // Week starts count from Sunday = 1; the weekday from Sunday = 0.
    const int start = weekStart >= 1 && weekStart <= 7 ? weekStart - 1 : 0;
    // The remainder of a negative number is negative in C++, hence the added 7. With weeks
    // starting on Monday (start 1), a Sunday (0) gives -1, which becomes 6 days back.
    const int back = ((weekday - start) % 7 + 7) % 7;
    if (back) AddDays(d, -back);
}

void AlignStartDate(VLDate& d, WORD type, int weekStart, WORD textPeriod) {
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 8:
        d.SetDateFirstOfMonth();
        break;
    case 3:
    case 4:
    case 5:
    case 9:
        BackToWeekStart(d, weekStart);
        break;
    case 7:
        if (textPeriod == PERIOD_WEEK)
            d.SetDateFirstOfWeek();
        else if (textPeriod == PERIOD_MONTH)
            d.SetDateFirstOfMonth();
        break;
    default:
        break;
    }
}

int DetermineUnitCount(DWORD day, DWORD first, WORD kind, WORD stepCount) {
    const int unit = kind == 2 ? 1 : int(stepCount);
    return day < first ? -unit : unit;
}

DWORD ShortEndDate(const VLDate& start, WORD type, WORD textPeriod) {
    const DWORD s = start.JulianDate();
    if (type == 3) return s + 7;
    if (type == 7) {
        if (textPeriod == PERIOD_DAY) return s;
        if (textPeriod == PERIOD_WEEK) return s + 7;
    }
    return s + start.DaysInMonth();
}

BOOL IsTimed(WORD type) {
    return type == 5 || type == 6 || type == 9 || type == 10;
}

int SlotLength(WORD slotCode) {
    switch (slotCode) {
    case 1:
        return 30;
    case 2:
        return 20;
    case 3:
        return 15;
    case 4:
        return 10;
    default:
        return 60;
    }
}

int LastMinute(WORD type, int startHour, int endHour, BOOL twoColumns) {
    // Two columns need an even number of hours, so an odd count gains one: 8 to 16 is nine hours,
    // and the last minute becomes 17:59, or 1079.
    if (type == 6 && twoColumns && (endHour - startHour + 1) % 2 != 0) return (endHour + 1) * 60 + 59;
    return endHour * 60 + 59;
}

short ClampKeyTime(short time, int startHour, int endHour, int lastMinute, int slotLength) {
    if (time == VLTime::NO_TIME) return time;
    if (time < startHour * 60) return short(startHour * 60);
    // A time past the end goes to the start of endHour's last slot: with endHour 17 and 30-minute
    // slots that is 1050, or 17:30.
    if (time > lastMinute) return short(endHour * 60 + 60 - slotLength);
    return time;
}

} // namespace DateSteps
