#pragma once
// Small helpers of the event tests: dates as YYYYMMDD text, bit sets from lists, prepared events.

#include "data/EventSetup.h"
#include "data/OccurrenceEngine.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

enum TestWeekday { SUN = 1, MON, TUE, WED, THU, FRI, SAT };

inline std::string Ymd(DWORD n) {
    if (n == 0) return "0";
    VLDate d(n);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04u%02u%02u", unsigned(d.GetYear()), unsigned(d.GetMonth()),
                  unsigned(d.GetDay()));
    return buf;
}

inline DWORD Day(const char* ymd) {
    int y = 0, m = 0, d = 0;
    std::sscanf(ymd, "%4d%2d%2d", &y, &m, &d);
    return VLDate(BYTE(d), BYTE(m), WORD(y)).JulianDate();
}

inline DWORD Day(const std::string& ymd) {
    return Day(ymd.c_str());
}

inline tagDAYOFWEEKSET Days(std::initializer_list<int> days) {
    tagDAYOFWEEKSET s = 0;
    for (int d : days)
        s |= MakeDayOfWeek(d);
    return s;
}

inline tagMONTHSET Months(std::initializer_list<int> months) {
    tagMONTHSET s = 0;
    for (int m : months)
        s |= MakeMonthSet(BYTE(m));
    return s;
}

inline tagVLPOSITION Positions(std::initializer_list<int> positions) {
    tagVLPOSITION s = 0;
    for (int p : positions)
        s |= MakePosition(p);
    return s;
}

// The default rule from start to until (empty: no date), changed by the caller, with the strategy and
// day step the event list would give it.
template <class F> void PrepareEvent(VLEvent& e, const char* start, const char* until, F&& change) {
    SetDefaultEventRule(&e.rule);
    if (*start) e.rule.startDate.SetDate(Day(start));
    if (*until) e.rule.untilDate.SetDate(Day(until));
    change(e.rule);
    e.strategy = EventStrategy(&e.rule);
    e.stepDays = EventStepDays(&e.rule);
}

// Every occurrence from `from` on (forward) or up to it (backward), `from` included, at most `limit`.
inline std::vector<std::string> Walk(VLEvent& e, DWORD from, bool forward, size_t limit = 100000) {
    std::vector<std::string> out;
    for (DWORD d = from; d && out.size() < limit;
         d = forward ? FetchNextEventOccurrence(d, &e) : FetchPrevEventOccurrence(d, &e))
        out.push_back(Ymd(d));
    if (!forward) std::vector<std::string>(out.rbegin(), out.rend()).swap(out);
    return out;
}
