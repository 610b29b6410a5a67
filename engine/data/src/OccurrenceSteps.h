#pragma once
// Internal: a rule's calendar steps over (year, month, day) triples that may name a day its month lacks.

#include "data/OccurrenceEngine.h"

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
    return m >= 1 && m <= 12 ? DaysInMonth(BYTE(m), WORD(y)) : 0;
}
inline bool Exists(const Ymd& t) {
    return t.y >= 100 && t.y <= 3000 && t.m >= 1 && t.m <= 12 && t.d >= 1 && t.d <= Dim(t.m, t.y);
}
// A month whose days can be named.
inline bool MonthUsable(const Ymd& t) {
    return t.m >= 1 && t.m <= 12 && t.y >= 100 && t.y <= 3000;
}
inline DWORD Num(const Ymd& t) {
    return VLDate(BYTE(t.d), BYTE(t.m), WORD(t.y)).JulianDate();
}
inline Ymd FromNum(DWORD n) {
    VLDate v(n);
    return {v.GetYear(), v.GetMonth(), v.GetDay()};
}
inline Ymd FromDate(const VLDate& v) {
    return {v.GetYear(), v.GetMonth(), v.GetDay()};
}
// 0 = Sunday; the date must exist.
inline int Weekday(const Ymd& t) {
    return VLDate(BYTE(t.d), BYTE(t.m), WORD(t.y)).Weekday();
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
bool IsValidCandidate(const VLEventRule& r, const Ymd& t);
// The single weekday of the rule (0 = Sunday).
inline int RuleWeekday(const VLEventRule& r) {
    return GetDayOfWeek(r.weekdays) - 1;
}
inline bool IsWeekend(int weekday) {
    return weekday == 0 || weekday == 6;
}
// Days a weekend date moves under a moving weekend mode (1-3).
int WeekendShift(int mode, int weekday);

} // namespace occ
