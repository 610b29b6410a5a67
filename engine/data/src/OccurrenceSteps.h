#pragma once
// Internal: a rule's calendar steps over (year, month, day) triples that may name a day its month lacks.

#include "data/OccurrenceEngine.h"

#include "VLDayNumber.h"

namespace occ {

struct Ymd {
    int y = 0, m = 0, d = 0;
};

inline bool operator<(const Ymd& a, const Ymd& b) {
    if (a.y != b.y) return a.y < b.y;
    if (a.m != b.m) return a.m < b.m;
    return a.d < b.d;
}

inline int Dim(int m, int y) {
    return m >= 1 && m <= 12 ? VLMonthLength(BYTE(m), WORD(y)) : 0;
}
inline bool Exists(const Ymd& t) {
    return t.y >= 100 && t.y <= 3000 && t.m >= 1 && t.m <= 12 && t.d >= 1 && t.d <= Dim(t.m, t.y);
}
// A month whose days can be named.
inline bool MonthUsable(const Ymd& t) {
    return t.m >= 1 && t.m <= 12 && t.y >= 100 && t.y <= 3000;
}
// The day number VLDate gives the fields. A field that narrows to 0 means the null date or today's
// month or year there: those go through VLDate itself.
inline DWORD Num(const Ymd& t) {
    const BYTE d = BYTE(t.d), m = BYTE(t.m);
    const WORD y = WORD(t.y);
    if (d && m && y) return VLDayNumberOf(d, m, y);
    return VLDate(d, m, y).JulianDate();
}
inline Ymd FromNum(DWORD n) {
    if (n == 0) return {0, 0, 0};
    BYTE d, m;
    WORD y;
    VLFieldsOfDayNumber(n, d, m, y);
    return {y, m, d};
}
inline Ymd FromDate(const VLDate& v) {
    return {v.GetYear(), v.GetMonth(), v.GetDay()};
}
// 0 = Sunday; -1 for a date VLDate does not take as valid.
inline int Weekday(const Ymd& t) {
    const BYTE d = BYTE(t.d), m = BYTE(t.m);
    const WORD y = WORD(t.y);
    if (d == 0) return -1;
    if (m == 0 || y == 0) return VLDate(d, m, y).Weekday();
    if (y < 100 || y > 3000 || m > 12 || d > VLMonthLength(m, y)) return -1;
    return VLWeekdayOfDayNumber(VLDayNumberOf(d, m, y));
}
// The weekday of the date a day number reads as; -1 when that date is not valid.
inline int WeekdayOfNum(DWORD n) {
    // The days of the years 100-3000, 1 January 100 to 31 December 3000.
    if (n >= 36466 && n <= 1096033) return VLWeekdayOfDayNumber(n);
    return Weekday(FromNum(n));
}
inline Ymd AddDays(const Ymd& t, int n) {
    return FromNum(Num(t) + DWORD(n));
}

// Interval units: 0 and 1 both mean every unit.
inline int Units(const VLEventRule& r) {
    return r.interval > 1 ? r.interval : 1;
}

void MonthStep(const VLEventRule& r, Ymd& t);
void MonthStepBack(const VLEventRule& r, Ymd& t);
// The month's first / last day of weekday w (0 = Sunday) in t's month.
int FirstWeekdayDay(const Ymd& t, int w);
int LastWeekdayDay(const Ymd& t, int w);
// The n-th (1-6) weekday w of t's month, 0 when the month has none.
int NthWeekdayDay(const Ymd& t, int w, int n);
bool PositionMatches(tagVLPOSITION positions, const Ymd& t);
inline bool IsValidCandidate(const VLEventRule& r, const Ymd& t) {
    if (!Exists(t)) return false;
    return r.weekdays == 0 || ((r.weekdays >> Weekday(t)) & 1);
}
// The single weekday of the rule (0 = Sunday).
inline int RuleWeekday(const VLEventRule& r) {
    return GetDayOfWeek(r.weekdays) - 1;
}
inline bool IsWeekend(int weekday) {
    return weekday == 0 || weekday == 6;
}
// Days a weekend date moves under a moving weekend mode (1-3).
int WeekendShift(int mode, int weekday);

// Test hook: false walks day steps through the fields, as the other rules walk.
void SetDayNumberWalks(bool enabled);

} // namespace occ
