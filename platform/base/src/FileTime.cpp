/*
 * Converts between Unix time, FILETIME ticks of 100 ns since 1601, calendar fields, local time and
 * packed DOS dates. Ticks are the common form: the DOS functions go through SYSTEMTIME, and
 * SYSTEMTIME goes through a day count relative to 1970. The BOOL conversions report bad input
 * through Fail, which sets the last error and returns FALSE.
 */
#include "base/FileTime.h"

namespace {

constexpr LONGLONG kTicksPerSecond = 10000000;
constexpr LONGLONG kTicksPerMs = 10000;
// 369 years of 365 days plus 89 leap days.
constexpr LONGLONG kDays1601To1970 = 134774;
// Ticks with this bit set would turn negative in the signed arithmetic, so the converters refuse
// them.
constexpr ULONGLONG kTopBit = 1ull << 63;

bool IsLeap(LONGLONG y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(LONGLONG y, int m) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Days since 1970-01-01 in the proleptic Gregorian calendar, counted in 400-year cycles from March.
LONGLONG DaysFromCivil(LONGLONG y, int m, int d) {
    // January and February count with the year before, which puts the leap day at the end of the
    // year.
    y -= m <= 2;
    LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    LONGLONG yoe = y - era * 400;
    // Day of the year from 1 March. For 1 January 1970 the year is 1969, era 4, yoe 369 and doy
    // 306; doe is then 135080, and 584388 + 135080 - 719468 gives 0.
    LONGLONG doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    LONGLONG doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(LONGLONG z, LONGLONG& y, int& m, int& d) {
    z += 719468;
    LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    LONGLONG doe = z - era * 146097;
    // The leap days are taken out before dividing by 365, so the last day of a leap cycle does not
    // spill into the next year.
    LONGLONG yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    LONGLONG doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months from March, so 10 and 11 are January and February of the next calendar year.
    LONGLONG mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

// Rounds down where C++ rounds towards zero: one tick before 1970 belongs to second -1, not 0.
LONGLONG FloorDiv(LONGLONG a, LONGLONG b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

BOOL Fail() {
    SetLastError(DWORD(ERROR_INVALID_PARAMETER));
    return FALSE;
}

} // namespace

FILETIME VLUnixToFileTime(time_t seconds, long nanoseconds) {
    LONGLONG ticks =
        LONGLONG(seconds) * kTicksPerSecond + nanoseconds / 100 + LONGLONG(VL_UNIX_EPOCH_FILETIME);
    // Times before 1601 become 0.
    return VLTicksToFileTime(ticks < 0 ? 0 : ULONGLONG(ticks));
}

time_t VLFileTimeToUnix(const FILETIME& ft) {
    LONGLONG ticks = LONGLONG(VLFileTimeToTicks(ft)) - LONGLONG(VL_UNIX_EPOCH_FILETIME);
    return time_t(FloorDiv(ticks, kTicksPerSecond));
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
    if (!st || !ft) return Fail();
    // The month is checked before DaysInMonth uses it as an index. wDayOfWeek is ignored.
    if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
        st->wSecond > 59 || st->wMilliseconds > 999)
        return Fail();
    LONGLONG days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kDays1601To1970;
    LONGLONG seconds = days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
    *ft = VLTicksToFileTime(ULONGLONG(seconds * kTicksPerSecond + st->wMilliseconds * kTicksPerMs));
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
    if (!ft || !st) return Fail();
    ULONGLONG ticks = VLFileTimeToTicks(*ft);
    if (ticks & kTopBit) return Fail();
    LONGLONG seconds = LONGLONG(ticks / kTicksPerSecond);
    LONGLONG days = seconds / 86400, rest = seconds % 86400;
    LONGLONG y;
    int m, d;
    CivilFromDays(days - kDays1601To1970, y, m, d);
    st->wYear = WORD(y);
    st->wMonth = WORD(m);
    st->wDay = WORD(d);
    st->wDayOfWeek = WORD((days + 1) % 7); // 1 January 1601 was a Monday
    st->wHour = WORD(rest / 3600);
    st->wMinute = WORD(rest / 60 % 60);
    st->wSecond = WORD(rest % 60);
    st->wMilliseconds = WORD(ticks / kTicksPerMs % 1000);
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* ft, LPFILETIME local) {
    if (!ft || !local) return Fail();
    ULONGLONG ticks = VLFileTimeToTicks(*ft);
    if (ticks & kTopBit) return Fail();
    time_t t = VLFileTimeToUnix(*ft);
    struct tm tm {};
    if (!localtime_r(&t, &tm)) return Fail();
    // Adds the offset in force at that moment, summer time included; at UTC+1 that is 36000000000
    // ticks. Fractions of a second survive.
    LONGLONG out = LONGLONG(ticks) + LONGLONG(tm.tm_gmtoff) * kTicksPerSecond;
    if (out < 0) return Fail();
    *local = VLTicksToFileTime(ULONGLONG(out));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME ft) {
    if (!local || !ft) return Fail();
    ULONGLONG ticks = VLFileTimeToTicks(*local);
    if (ticks & kTopBit) return Fail();
    // The local fields, read back through the zone; a time inside a DST gap or overlap takes the zone's
    // choice.
    time_t asUtc = VLFileTimeToUnix(*local);
    struct tm tm {};
    if (!gmtime_r(&asUtc, &tm)) return Fail();
    // gmtime_r leaves 0 here, which would make mktime take the time as standard time.
    tm.tm_isdst = -1;
    time_t utc = mktime(&tm);
    // Local noon at UTC+1 is first read as 12:00 UTC; mktime gives 11:00, so 3600 seconds come
    // off.
    LONGLONG out = LONGLONG(ticks) + (LONGLONG(utc) - LONGLONG(asUtc)) * kTicksPerSecond;
    if (out < 0) return Fail();
    *ft = VLTicksToFileTime(ULONGLONG(out));
    return TRUE;
}

BOOL FileTimeToDosDateTime(const FILETIME* ft, LPWORD dosDate, LPWORD dosTime) {
    SYSTEMTIME st;
    if (!dosDate || !dosTime || !FileTimeToSystemTime(ft, &st)) return Fail();
    // The DOS year has 7 bits, 1980 to 2107. Seconds are stored halved, so odd ones round down.
    if (st.wYear < 1980 || st.wYear > 2107) return Fail();
    *dosDate = WORD(((st.wYear - 1980) << 9) | (st.wMonth << 5) | st.wDay);
    *dosTime = WORD((st.wHour << 11) | (st.wMinute << 5) | (st.wSecond / 2));
    return TRUE;
}

// Fields are unpacked unchecked; SystemTimeToFileTime refuses impossible ones, such as month 0 in
// a zero date.
BOOL DosDateTimeToFileTime(WORD dosDate, WORD dosTime, LPFILETIME ft) {
    SYSTEMTIME st{};
    st.wYear = WORD(1980 + (dosDate >> 9));
    st.wMonth = WORD((dosDate >> 5) & 0x0F);
    st.wDay = WORD(dosDate & 0x1F);
    st.wHour = WORD(dosTime >> 11);
    st.wMinute = WORD((dosTime >> 5) & 0x3F);
    st.wSecond = WORD((dosTime & 0x1F) * 2);
    return SystemTimeToFileTime(&st, ft);
}

// Neither pointer may be null.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    ULONGLONG x = VLFileTimeToTicks(*a), y = VLFileTimeToTicks(*b);
    return x < y ? -1 : x > y ? 1 : 0;
}
