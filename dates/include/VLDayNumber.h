#pragma once
// The arithmetic between day numbers and calendar fields, inline for loops that convert many dates.
// VLDate's conversions are these; day 1 is 1 March of year 0.

#include "base/Types.h"

#include <cstdint>

// The day number of fields as VLDate narrows them; the month may exceed 12 and the day its month.
// Year 0 counts from the year 65535 (16-bit arithmetic), as the null date's number needs.
inline DWORD VLDayNumberOf(BYTE day, BYTE month, WORD year) {
    WORD y, m;
    if (month <= 2) {
        m = WORD(month + 9);
        y = WORD(year - 1);
    } else {
        m = WORD(month - 3);
        y = year;
    }
    const DWORD c = y / 100u, r = y % 100u;
    return (146097 * c) / 4 + (1461 * r) / 4 + (153 * DWORD(m) + 2) / 5 + day;
}

// The fields of a day number other than 0; any 32-bit number gives some date.
inline void VLFieldsOfDayNumber(DWORD dayNumber, BYTE& day, BYTE& month, WORD& year) {
    // Below 2^30 every step fits 32 bits; the wide form is for the rest.
    if (dayNumber < (DWORD(1) << 30)) {
        const uint32_t n = dayNumber;
        const uint32_t b = (4 * n - 1) / 146097;
        const uint32_t t = (4 * n - 1 - 146097 * b) / 4;
        const uint32_t d = (4 * t + 3) / 1461;
        const uint32_t u = (4 * t + 7 - 1461 * d) / 4;
        const uint32_t e = (5 * u - 3) / 153;
        day = BYTE((5 * u + 2 - 153 * e) / 5);
        month = BYTE(e < 10 ? e + 3 : e - 9);
        year = WORD(100 * b + d + (e < 10 ? 0 : 1));
        return;
    }
    const uint64_t n = dayNumber;
    const uint64_t b = (4 * n - 1) / 146097;
    const uint64_t t = (4 * n - 1 - 146097 * b) / 4;
    const uint64_t d = (4 * t + 3) / 1461;
    const uint64_t u = (4 * t + 7 - 1461 * d) / 4;
    const uint64_t e = (5 * u - 3) / 153;
    day = BYTE((5 * u + 2 - 153 * e) / 5);
    month = BYTE(e < 10 ? e + 3 : e - 9);
    year = WORD(100 * b + d + (e < 10 ? 0 : 1));
}

// 0 = Sunday, for the day number of a valid date (years 100-3000).
inline int VLWeekdayOfDayNumber(DWORD dayNumber) {
    return int((dayNumber + 2) % 7);
}

inline bool VLIsLeapYear(WORD year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// 0 for a month outside 1-12.
inline BYTE VLMonthLength(BYTE month, WORD year) {
    static constexpr BYTE kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 0 || month > 12) return 0;
    if (month == 2 && VLIsLeapYear(year)) return 29;
    return kLength[month - 1];
}
