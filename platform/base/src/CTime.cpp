/*
 * Converts between a stored time_t and calendar fields, and formats it as text. The field getters
 * and Format work in local time through LocalTm, while FormatGmt and GetGmtTm use UTC. Both
 * formatters end in FormatTm, which walks the picture itself and hands single codes to strftime in
 * the C locale, so the process locale has no effect on the names.
 */
#include "base/CTime.h"

#include "base/Clock.h"

#include <cstring>
#include <locale.h>
#include <string>

namespace {

// Shared by GetLocalTm and GetGmtTm when they get a null pointer, so the next such call overwrites
// the earlier result.
struct tm g_tmBuffer;

struct tm LocalTm(time_t t) {
    struct tm tm {};
    localtime_r(&t, &tm);
    return tm;
}

time_t FromLocalFields(int year, int month, int day, int hour, int min, int sec, int dst) {
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = min;
    tm.tm_sec = sec;
    // A negative value lets mktime work out whether daylight saving applies; other values force it
    // off or on.
    tm.tm_isdst = dst < 0 ? -1 : dst > 0;
    // mktime normalises fields that are out of range, so 32 January becomes 1 February. It returns
    // -1 for a time it cannot represent.
    return mktime(&tm);
}

locale_t CLocale() {
    static locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

std::string Strftime(const char* code, const struct tm& tm) {
    char buf[256];
    size_t n = strftime_l(buf, sizeof buf, code, &tm, CLocale());
    return std::string(buf, n);
}

// The MSVC run-time's reading of a strftime picture; a code it does not know is kept as written.
CString FormatTm(const char* pFormat, const struct tm& tm) {
    static const char kNumeric[] = "dHIjmMSUwWyY";
    static const char kOther[] = "aAbBpXzZ";
    std::string out;
    for (const char* p = pFormat ? pFormat : ""; *p; ++p) {
        if (*p != '%') {
            out += *p;
            continue;
        }
        const char* start = p;
        bool alt = p[1] == '#';
        // A '#' moves the code one place on: in "%#d" it is p[2], in "%d" it is p[1].
        char code = p[alt ? 2 : 1];
        if (!code) {
            // The picture ends inside a code, so its tail is copied as written and the loop stops
            // before p can pass the terminator.
            out.append(start);
            break;
        }
        p += alt ? 2 : 1;
        if (code == '%') {
            out += '%';
        } else if (code == 'c') {
            out += Strftime(alt ? "%A, %B %d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S", tm);
        } else if (code == 'x') {
            out += Strftime(alt ? "%A, %B %d, %Y" : "%m/%d/%y", tm);
        } else if (code == 'z' || code == 'Z') {
            out += Strftime("%Z", tm);
        } else if (std::strchr(kNumeric, code) || std::strchr(kOther, code)) {
            char one[3] = {'%', code, 0};
            std::string field = Strftime(one, tm);
            if (alt && std::strchr(kNumeric, code)) {
                // The '#' form drops leading zeros: "05" becomes "5". A field of zeros alone keeps
                // its last digit, so "00" becomes "0".
                size_t zeros = field.find_first_not_of('0');
                field.erase(0, zeros == std::string::npos ? field.size() - 1 : zeros);
            }
            out += field;
        } else {
            out.append(start, size_t(p - start + 1));
        }
    }
    return CString(std::string_view(out));
}

} // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST)
    : m_time(FromLocalFields(nYear, nMonth, nDay, nHour, nMin, nSec, nDST)) {}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : m_time(FromLocalFields(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST)) {}

CTime::CTime(const FILETIME& ft, int) : m_time(VLFileTimeToUnix(ft)) {}

CTime CTime::GetCurrentTime() {
    return CTime(VLNow());
}

int CTime::GetYear() const {
    return LocalTm(m_time).tm_year + 1900;
}
int CTime::GetMonth() const {
    return LocalTm(m_time).tm_mon + 1;
}
int CTime::GetDay() const {
    return LocalTm(m_time).tm_mday;
}
int CTime::GetHour() const {
    return LocalTm(m_time).tm_hour;
}
int CTime::GetMinute() const {
    return LocalTm(m_time).tm_min;
}
int CTime::GetSecond() const {
    return LocalTm(m_time).tm_sec;
}
int CTime::GetDayOfWeek() const {
    // tm_wday counts from Sunday as 0, so the result runs from 1 for Sunday to 7 for Saturday.
    return LocalTm(m_time).tm_wday + 1;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
    if (!ptm) ptm = &g_tmBuffer;
    return localtime_r(&m_time, ptm);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
    if (!ptm) ptm = &g_tmBuffer;
    return gmtime_r(&m_time, ptm);
}

CString CTime::Format(const char* pFormat) const {
    return FormatTm(pFormat, LocalTm(m_time));
}

CString CTime::FormatGmt(const char* pFormat) const {
    struct tm tm {};
    gmtime_r(&m_time, &tm);
    return FormatTm(pFormat, tm);
}
