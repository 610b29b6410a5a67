#pragma once
// The class library's time values: seconds since 1970 and spans of seconds.

#include "base/CString.h"
#include "base/FileTime.h"
#include "base/Types.h"

#include <ctime>

class CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(time_t t) : m_span(t) {}
    CTimeSpan(LONG days, int hours, int mins, int secs)
        : m_span(time_t(days) * 86400 + time_t(hours) * 3600 + time_t(mins) * 60 + secs) {}
    LONG GetDays() const { return LONG(m_span / 86400); }
    LONG GetTotalHours() const { return LONG(m_span / 3600); }
    int GetHours() const { return int(GetTotalHours() - GetDays() * 24); }
    LONG GetTotalMinutes() const { return LONG(m_span / 60); }
    int GetMinutes() const { return int(GetTotalMinutes() - GetTotalHours() * 60); }
    LONG GetTotalSeconds() const { return LONG(m_span); }
    int GetSeconds() const { return int(GetTotalSeconds() - GetTotalMinutes() * 60); }
    time_t GetTimeSpan() const { return m_span; }
    bool operator==(CTimeSpan o) const { return m_span == o.m_span; }
    bool operator<(CTimeSpan o) const { return m_span < o.m_span; }
    CTimeSpan operator+(CTimeSpan o) const { return CTimeSpan(m_span + o.m_span); }
    CTimeSpan operator-(CTimeSpan o) const { return CTimeSpan(m_span - o.m_span); }

private:
    time_t m_span = 0;
};

class CTime {
public:
    CTime() = default;
    CTime(time_t t) : m_time(t) {}
    // Local time fields; nDST < 0 lets the zone decide whether daylight time is in force.
    CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
    CTime(const SYSTEMTIME& st, int nDST = -1);
    // A FILETIME is UTC; sub-second ticks are dropped.
    CTime(const FILETIME& ft, int nDST = -1);
    // The current time, from the process's clock.
    static CTime GetCurrentTime();

    time_t GetTime() const { return m_time; }
    // Fields of the local time; the day of the week counts 1 = Sunday to 7 = Saturday.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const;
    // Without an argument the result lives in a buffer of the layer, overwritten by the next call.
    struct tm* GetLocalTm(struct tm* ptm = nullptr) const;
    struct tm* GetGmtTm(struct tm* ptm = nullptr) const;

    // strftime codes in the C locale, as the MSVC run-time reads them: %c is "%m/%d/%y %H:%M:%S",
    // %z names the zone, and '#' drops leading zeros (and gives the long forms of %c and %x).
    CString Format(const char* pFormat) const;
    CString FormatGmt(const char* pFormat) const;

    bool operator==(CTime o) const { return m_time == o.m_time; }
    bool operator!=(CTime o) const { return m_time != o.m_time; }
    bool operator<(CTime o) const { return m_time < o.m_time; }
    bool operator>(CTime o) const { return m_time > o.m_time; }
    bool operator<=(CTime o) const { return m_time <= o.m_time; }
    bool operator>=(CTime o) const { return m_time >= o.m_time; }
    CTimeSpan operator-(CTime o) const { return CTimeSpan(m_time - o.m_time); }
    CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
    CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }

private:
    time_t m_time = 0;
};
