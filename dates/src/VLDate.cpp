/*
 * Keeps a calendar date in two forms, day, month and year fields and a day number, and converts
 * one into the other only when needed. A year of 0 beside a nonzero number means the fields are
 * still to be filled, which PrepDate does; a number of 0 means it is still to be computed, which
 * JulianDate does. Both happen inside const methods. Code that changes the fields must therefore
 * clear or step the number, or later arithmetic would use the old day.
 */
#include "VLDate.h"

#include "VLDateTimeInfo.h"
#include "VLDayNumber.h"

#include "base/CArchive.h"
#include "base/Clock.h"

IMPLEMENT_DYNAMIC(VLDate, CObject)

namespace {

bool LeapYear(WORD year) {
    return VLIsLeapYear(year);
}

BYTE MonthLength(BYTE month, WORD year) {
    return VLMonthLength(month, year);
}

} // namespace

VLDate::VLDate(TODAY t) {
    SetDateToday(t == WITH_TIME);
}

VLDate::VLDate(DWORD dayNumber) {
    SetDate(dayNumber);
}

VLDate::VLDate(const VLDate& d) : CObject() {
    SetDate(d);
}

VLDate::VLDate(const VLDate* d) {
    SetDate(d);
}

VLDate::VLDate(BYTE day, BYTE month, WORD year, short time, DWORD dayNumber) {
    SetDate(day, month, year, time, dayNumber);
}

void VLDate::SetDateNull() {
    m_day = 0;
    m_month = 0;
    m_year = 0;
    m_julian = 0;
    m_time.SetTimeNull();
}

void VLDate::SetDate(DWORD dayNumber) {
    m_day = 0;
    m_month = 0;
    m_year = 0;
    m_julian = dayNumber;
    // No time at once: a time set later survives the filling of the fields.
    m_time.SetTimeNull();
}

void VLDate::SetDate(const VLDate& d) {
    m_day = d.m_day;
    m_month = d.m_month;
    m_year = d.m_year;
    m_time = d.m_time;
    m_julian = d.m_julian;
}

void VLDate::SetDate(const VLDate* d) {
    if (d)
        SetDate(*d);
    else
        SetDateNull();
}

void VLDate::SetDate(BYTE day, BYTE month, WORD year, short time, DWORD dayNumber) {
    if (day == 0) {
        SetDateNull();
        return;
    }
    // Today supplies what is missing, and the lines below overwrite the rest: day 5 with month 0
    // and year 0 is the 5th of the current month.
    if (month == 0 || year == 0) SetDateToday(FALSE);
    m_day = day;
    if (month) m_month = month;
    if (year) m_year = year;
    m_time.SetTime(time);
    m_julian = dayNumber;
}

void VLDate::SetDateToday(BOOL withTime) {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    m_day = BYTE(st.wDay);
    m_month = BYTE(st.wMonth);
    m_year = st.wYear;
    m_julian = 0;
    // Time counts in minutes from midnight: 14:30 is 870.
    m_time.SetTime(withTime ? short(st.wHour * 60 + st.wMinute) : VLTime::NO_TIME);
}

void VLDate::PrepDate() const {
    if (m_year == 0 && m_julian != 0) FillFromDayNumber(m_julian);
}

DWORD VLDate::DayNumberOf(BYTE day, BYTE month, WORD year) {
    // 16-bit year arithmetic: month 0 of year 0 (the null date) gives year 65535.
    return VLDayNumberOf(day, month, year);
}

DWORD VLDate::JulianDate() const {
    if (m_julian) return m_julian;
    // Caching the null date's number would turn it into 30 November 65535.
    if (m_year == 0) return NULL_DATE_NUMBER;
    m_julian = DayNumberOf(m_day, m_month, m_year);
    return m_julian;
}

void VLDate::FillFromDayNumber(DWORD dayNumber) const {
    if (dayNumber == 0) {
        m_day = m_month = 0;
        m_year = 0;
        m_julian = 0;
        return;
    }
    VLFieldsOfDayNumber(dayNumber, m_day, m_month, m_year);
    m_julian = dayNumber;
}

void VLDate::JulianToDate(DWORD dayNumber) {
    FillFromDayNumber(dayNumber);
    m_time.SetTimeNull();
}

BYTE VLDate::DaysInMonth() const {
    PrepDate();
    return MonthLength(m_month, m_year);
}

BOOL VLDate::IsLeapYear() const {
    PrepDate();
    return LeapYear(m_year);
}

BOOL VLDate::IsValidDate() const {
    PrepDate();
    return IsValidYear(m_year) && IsValidMonth(m_month) && m_day >= 1 &&
           m_day <= MonthLength(m_month, m_year);
}

// Steps of one day move the fields directly and the number along with them; a number of 0 is left
// at 0, since it means not computed.
BOOL VLDate::IncDay(short n) {
    if (n == 1) {
        PrepDate();
        if (++m_day > MonthLength(m_month, m_year)) {
            m_day = 1;
            if (++m_month > 12) {
                m_month = 1;
                ++m_year;
            }
        }
        if (m_julian) ++m_julian;
    } else if (n == -1) {
        PrepDate();
        if (--m_day == 0) {
            if (--m_month == 0) {
                m_month = 12;
                --m_year;
            }
            // The length is taken after the month has moved back: the day before 1 March 2024 is
            // 29 February.
            m_day = MonthLength(m_month, m_year);
        }
        if (m_julian) --m_julian;
    } else {
        // SetDate with a day number clears the time, so it is kept aside. A negative n wraps as a
        // DWORD, and the sum wraps back: adding -7 subtracts 7.
        VLTime keep = m_time;
        SetDate(JulianDate() + DWORD(LONG(n)));
        m_time = keep;
    }
    return TRUE;
}

BOOL VLDate::IncMonth(short n) {
    PrepDate();
    // Division truncates toward zero, so both parts keep the sign of n: -14 gives q = -1 and r =
    // -2, and January 2024 becomes year 2023 with m = -1, then November 2022.
    short q = short(n / 12), r = short(n % 12);
    WORD year = WORD(m_year + q);
    int m = m_month + r;
    if (m_month != 0 && m < 1) {
        --year;
        m += 12;
    } else if (m > 12) {
        ++year;
        m -= 12;
    }
    m_year = year;
    m_month = BYTE(m);
    m_julian = 0;
    if (m == 0) return TRUE;
    // 31 January plus one month ends on 28 or 29 February. A FALSE result comes after the date has
    // changed, so a caller that may step out of range needs a copy.
    BYTE length = MonthLength(m_month, m_year);
    if (m_day > length) m_day = length;
    return IsValidDate();
}

BOOL VLDate::IncYear(short n) {
    // 12 * n must fit a short, so n has to stay within -2730 to 2730.
    return IncMonth(short(12 * n));
}

void VLDate::SetDateFirstOfWeek() {
    int k = Weekday() - GetStartDayOfWeek();
    // With the week starting on 1, weekday 0 gives -1 and so 6 days since the start.
    if (k < 0) k += 7;
    if (k > 0) SetDate(JulianDate() - DWORD(k));
}

void VLDate::SetDateLastOfWeek() {
    int k = Weekday() - GetStartDayOfWeek();
    if (k < 0) k += 7;
    // A k of 6 is already the last day; a k of 2 moves 4 days on.
    if (k >= 0 && k < 6) SetDate(JulianDate() - DWORD(k) + 6);
}

void VLDate::SetDateFirstOfMonth() {
    PrepDate();
    m_day = 1;
    m_julian = 0;
}

void VLDate::SetDateLastOfMonth() {
    PrepDate();
    m_day = MonthLength(m_month, m_year);
    m_julian = 0;
}

void VLDate::SetDateFirstOfYear() {
    PrepDate();
    m_day = 1;
    m_month = 1;
    m_julian = 0;
}

void VLDate::SetDateLastOfYear() {
    PrepDate();
    m_month = 12;
    m_day = 31;
    m_julian = 0;
}

BOOL VLDate::DayOfYearToDate(WORD year, WORD dayOfYear) {
    if (dayOfYear > 365 || !IsValidYear(year)) return FALSE;
    SetDate(DayNumberOf(1, 1, year) + dayOfYear);
    return TRUE;
}

int VLDate::Weekday() const {
    if (!IsValidDate()) return -1;
    // From the fields: a given day number need not agree with them.
    return VLWeekdayOfDayNumber(DayNumberOf(m_day, m_month, m_year));
}

int VLDate::FirstDayOfMonth() const {
    PrepDate();
    VLDate first;
    first.m_day = 1;
    first.m_month = m_month;
    first.m_year = m_year;
    return first.Weekday();
}

WORD VLDate::GetWeekOfMonth() const {
    PrepDate();
    // Sevens are counted from the 1st, whatever its weekday: day 14 is in week 2, day 15 in week
    // 3.
    return WORD((m_day - 1) / 7 + 1);
}

WORD VLDate::GetWeekOfMonthLast() const {
    PrepDate();
    return WORD((DaysInMonth() - m_day) / 7 + 1);
}

WORD VLDate::GetDayOfMonthFromLast() const {
    PrepDate();
    return WORD(DaysInMonth() - m_day + 1);
}

WORD VLDate::WeekOfYear() const {
    PrepDate();
    if (m_month == 1 && m_day == 1) return 1;
    VLDate first(*this);
    first.SetDateFirstOfWeek();
    if (first.GetYear() < m_year) return 1;
    VLDate jan1;
    jan1.m_day = 1;
    jan1.m_month = 1;
    jan1.m_year = m_year;
    int w = jan1.Weekday();
    WORD k = WORD(JulianDate() - jan1.JulianDate());
    int b = k + w + 1;
    return WORD(b / 7 + (b % 7 != 0 ? 1 : 0));
}

WORD VLDate::DayOfYear() const {
    PrepDate();
    return WORD(JulianDate() - DayNumberOf(1, 1, m_year) + 1);
}

WORD VLDate::DaysUntilEndOfYear() const {
    PrepDate();
    return WORD(DayNumberOf(31, 12, m_year) - JulianDate());
}

// Minutes since local midnight, 0 to 1439, unlike the milliseconds of the Windows function of the
// same name.
WORD VLDate::GetTickCount() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return WORD(st.wHour * 60 + st.wMinute);
}

int VLDate::GetStartDayOfWeek() {
    return VLGetDateTimeInfo().startDayOfWeek;
}

void VLDate::SetStartDayOfWeek(int weekday) {
    VLGetDateTimeInfo().startDayOfWeek = weekday;
}

WORD VLDate::GetMaxYear() {
    return VLGetDateTimeInfo().maxYear;
}

void VLDate::SetMaxYear(WORD year) {
    VLGetDateTimeInfo().maxYear = year;
}

void VLDate::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Only the fields are stored, so a date held as a bare number must fill them first.
        PrepDate();
        ar << m_year << m_month << m_day;
        m_time.Serialize(ar);
    } else {
        // The stream holds no day number, and JulianDate would prefer one left from before to the
        // fields just read.
        m_julian = 0;
        ar >> m_year >> m_month >> m_day;
        m_time.Serialize(ar);
    }
}
