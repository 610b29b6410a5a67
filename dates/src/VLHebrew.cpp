/*
 * Converts day numbers to Hebrew calendar dates and back, and builds date texts and anniversaries
 * on that. A day number is shifted to a Julian Day Number, FromJdn finds the year and then counts
 * off its months, and ToJdn does the reverse. Both rest on NewYearDay, from which year and month
 * lengths follow. Months run from 1 (Tishrei) to 13; number 6 is the leap month and has length 0
 * in common years.
 */
#include "VLDate.h"
#include "VLDateTimeInfo.h"

#include <cstdint>

namespace {

// Julian Day Number of a day number.
constexpr int64_t kJdnOffset = 1721119;
constexpr int64_t kPartsPerHour = 1080;
constexpr int64_t kPartsPerDay = 24 * kPartsPerHour;
constexpr int64_t kLunation = 29 * kPartsPerDay + 12 * kPartsPerHour + 793;
// The epoch molad: day 2 (Monday), 5 hours, 204 parts, counted from day 1 of the count below.
constexpr int64_t kEpochMolad = 1 * kPartsPerDay + 5 * kPartsPerHour + 204;
// JDN of the day before the first day of that count.
constexpr int64_t kEpochJdn = 347997;

struct HebrewDate {
    int day = 1;
    int month = 1;
    int64_t year = 1;
    bool leap = false;
    int yearLength = 354;
};

bool IsLeap(int64_t year) {
    int64_t r = (7 * year + 1) % 19;
    if (r < 0) r += 19;
    return r < 7;
}

int64_t FloorDiv(int64_t a, int64_t b) {
    // Rounds down where / rounds towards zero: -1 by 19 gives -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days from the count's day 0 to 1 Tishrei of the year, with the four postponements.
int64_t NewYearDay(int64_t year) {
    const int64_t y = year - 1;
    const int64_t cycles = FloorDiv(y, 19), inCycle = y - 19 * cycles;
    // Each 19 years hold 235 months. After 3 further years the last term is 22 / 19 = 1, one leap
    // month, giving 37.
    const int64_t months = 235 * cycles + 12 * inCycle + (7 * inCycle + 1) / 19;
    const int64_t molad = kEpochMolad + months * kLunation;
    int64_t day = FloorDiv(molad, kPartsPerDay);
    const int64_t parts = molad - day * kPartsPerDay;
    auto weekday = [](int64_t d) { return int((d % 7 + 7) % 7); }; // 0 Sunday .. 6 Saturday
    // Hours count from the evening before, so 18 hours is noon. The other two limits apply to a
    // Tuesday in a common year and to a Monday after a leap year.
    if (parts >= 18 * kPartsPerHour ||
        (weekday(day) == 2 && parts >= 9 * kPartsPerHour + 204 && !IsLeap(year)) ||
        (weekday(day) == 1 && parts >= 15 * kPartsPerHour + 589 && IsLeap(year - 1)))
        ++day;
    // Taken again because the day may have moved: a Tuesday pushed to Wednesday goes on to
    // Thursday.
    const int w = weekday(day);
    if (w == 0 || w == 3 || w == 5) ++day;
    return day;
}

int64_t NewYearJdn(int64_t year) {
    return NewYearDay(year) + kEpochJdn;
}

int YearLength(int64_t year) {
    return int(NewYearJdn(year + 1) - NewYearJdn(year));
}

int MonthLength(int month, bool leap, int yearLength) {
    switch (month) {
    case 2:
        // The last digit tells the kind of year: 355 or 385 lengthens month 2, 353 or 383 shortens
        // month 3.
        return yearLength % 10 == 5 ? 30 : 29;
    case 3:
        return yearLength % 10 == 3 ? 29 : 30;
    case 6:
        return leap ? 30 : 0;
    case 4:
    case 7:
    case 9:
    case 11:
    case 13:
        return 29;
    default:
        return 30;
    }
}

HebrewDate FromJdn(int64_t jdn) {
    // The mean year is 35975351 / 98496 days; the estimate is off by at most a year.
    int64_t year = FloorDiv((jdn - kEpochJdn) * 98496, 35975351) + 1;
    while (NewYearJdn(year) > jdn)
        --year;
    while (NewYearJdn(year + 1) <= jdn)
        ++year;
    HebrewDate h;
    h.year = year;
    h.leap = IsLeap(year);
    h.yearLength = YearLength(year);
    int64_t left = jdn - NewYearJdn(year);
    int month = 1;
    // In a common year month 6 has length 0, so the loop passes over it.
    while (month < 13 && left >= MonthLength(month, h.leap, h.yearLength)) {
        left -= MonthLength(month, h.leap, h.yearLength);
        ++month;
    }
    h.month = month;
    h.day = int(left) + 1;
    return h;
}

// A day past the month's end runs into the next month: day 30 of a 29-day month is day 1 of the
// following one. HebrewAnniversaryType relies on this.
int64_t ToJdn(int day, int month, int64_t year) {
    const bool leap = IsLeap(year);
    const int length = YearLength(year);
    if (month == 6 && !leap) month = 7;
    int64_t jdn = NewYearJdn(year);
    for (int m = 1; m < month && m <= 13; ++m)
        jdn += MonthLength(m, leap, length);
    return jdn + day - 1;
}

HebrewDate FromDayNumber(DWORD n) {
    return FromJdn(int64_t(n) + kJdnOffset);
}

DWORD ToDayNumber(int day, int month, int64_t year) {
    return DWORD(uint64_t(ToJdn(day, month, year) - kJdnOffset));
}

CString MonthName(const HebrewDate& h) {
    const VLDateTimeInfo& info = VLGetDateTimeInfo();
    // In a leap year month 7 is the second Adar and has its own name in slot 13.
    if (h.month == 7 && h.leap) return info.hebrewMonthNames[13];
    return h.month >= 1 && h.month <= 13 ? info.hebrewMonthNames[h.month - 1] : CString();
}

} // namespace

int VLDate::HebrewYear(DWORD dayNumber) {
    return int(FromDayNumber(dayNumber).year);
}

int VLDate::HebrewDay(DWORD dayNumber) {
    return FromDayNumber(dayNumber).day;
}

void VLDate::HebrewMonthString(WORD, DWORD dayNumber, CString& out) {
    out = MonthName(FromDayNumber(dayNumber));
}

void VLDate::HebrewDateString(WORD, DWORD dayNumber, CString& out) {
    const HebrewDate h = FromDayNumber(dayNumber);
    const VLDateFormat& f = GetVLDateFormat(TRUE);
    const CString& order = f.GetFieldOrder();
    out.Empty();
    bool afterWeekday = false;
    for (int i = 0; i < order.GetLength(); ++i) {
        switch (order[i]) {
        case 'd':
            out += VLFormat("%d", h.day);
            break;
        case 'D':
            out += VLFormat("%02d", h.day);
            break;
        case 'M':
        case 'm':
        case 'N':
        case 'n':
            out += MonthName(h);
            break;
        case 'Y':
        case 'y':
            out += VLFormat("%lld", static_cast<long long>(h.year));
            break;
        case 'W':
        case 'w':
            // The weekday is not written, and the flag drops separator 0 behind it.
            afterWeekday = true;
            break;
        case '0':
            if (!afterWeekday) out += f.GetSeparator(0);
            break;
        case '1':
            out += f.GetSeparator(1);
            break;
        case '2':
            out += f.GetSeparator(2);
            break;
        default:
            break;
        }
    }
}

int VLDate::HebrewAnniversaryType(DWORD dayNumber, BOOL plain) {
    if (plain) return 1;
    const HebrewDate h = FromDayNumber(dayNumber);
    if (h.day == 30 && (h.month == 2 || h.month == 3)) {
        // Tries the same date one year on: if the 30th is missing there, the result lands in
        // another month and the type is 2.
        const HebrewDate next = FromJdn(ToJdn(h.day, h.month, h.year + 1));
        return next.day == h.day && next.month == h.month ? 1 : 2;
    }
    if (h.day == 30 && h.month == 6) return 2;
    if (h.month == 7 && !h.leap) return 3;
    return 1;
}

DWORD VLDate::HebrewAnniversary(DWORD dayNumber, int years, int kind) {
    const HebrewDate h = FromDayNumber(dayNumber);
    const int64_t target = h.year + years;
    HebrewDate a = FromJdn(ToJdn(h.day, h.month, target));
    if (kind == 2) {
        const int length = YearLength(target);
        // These lengths give month 2 only 29 days, so the anniversary is held at the 29th instead
        // of running into month 3.
        if (h.month == 2 && (length == 353 || length == 354 || length == 383 || length == 384)) {
            a.day = 29, a.month = 2, a.year = target;
        } else if (h.month == 3 && (length == 353 || length == 383)) {
            a.day = 29, a.month = 3, a.year = target;
        } else if (h.month == 6 && h.day == 30 && !IsLeap(target)) {
            a.day = 29, a.month = 7, a.year = target;
        }
    } else if (kind == 3 && IsLeap(target)) {
        // A date from the only Adar of a common year goes to month 6, the first Adar, in a leap
        // year.
        a.month = 6;
    }
    return ToDayNumber(a.day, a.month, a.year);
}
