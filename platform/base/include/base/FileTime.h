#pragma once
// Win32 time values and their conversions: FILETIME counts 100 ns since 1601 UTC.

#include "base/Types.h"

#include <ctime>

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
static_assert(sizeof(FILETIME) == 8);

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);

using LPFILETIME = FILETIME*;
using PFILETIME = FILETIME*;
using LPSYSTEMTIME = SYSTEMTIME*;

// FILETIME ticks of 1970-01-01 00:00 UTC.
constexpr ULONGLONG VL_UNIX_EPOCH_FILETIME = 116444736000000000ull;

inline ULONGLONG VLFileTimeToTicks(const FILETIME& ft) {
    return (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}
inline FILETIME VLTicksToFileTime(ULONGLONG ticks) {
    return FILETIME{DWORD(ticks), DWORD(ticks >> 32)};
}
// Seconds and nanoseconds since 1970 to a FILETIME, and back (whole seconds, rounded down).
FILETIME VLUnixToFileTime(time_t seconds, long nanoseconds = 0);
time_t VLFileTimeToUnix(const FILETIME& ft);

// The Win32 calls fail (FALSE, ERROR_INVALID_PARAMETER) for fields out of range or a FILETIME with its
// top bit set. Local conversions use the zone of TZ, with the offset in force at the given moment.
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft);
BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st);
BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft);
// DOS stamps: years 1980-2107, seconds in steps of 2 (an odd second rounds down).
BOOL FileTimeToDosDateTime(const FILETIME* ft, LPWORD dosDate, LPWORD dosTime);
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME ft);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
