#pragma once
// The calendar date of the system: fields (day, month, year) and a day number, converted lazily.
// Day numbers count from 1 March of year 0 as day 1 (Julian Day Number - 1721119).

#include "VLDateFormat.h"
#include "VLTime.h"

#include "base/CObject.h"
#include "base/CString.h"

class CArchive;

// The language of the day and month names; n selects the string base 8000 + 100 * (n - 1).
enum LANGUAGE {
    LANGUAGE_ENGLISH = 1,
    LANGUAGE_DANISH,
    LANGUAGE_DUTCH,
    LANGUAGE_FINNISH,
    LANGUAGE_FRENCH,
    LANGUAGE_GERMAN,
    LANGUAGE_ITALIAN,
    LANGUAGE_NORWEGIAN,
    LANGUAGE_PORTUGUESE,
    LANGUAGE_SPANISH,
    LANGUAGE_SWEDISH
};

class VLDate : public CObject {
    DECLARE_DYNAMIC(VLDate)
public:
    // Tag of the constructor that makes today's date; WITH_TIME asks for the current time as well.
    enum TODAY { DATE_ONLY = 0, WITH_TIME = 1 };

    // The null date's day number: it sorts after every valid date.
    static constexpr DWORD NULL_DATE_NUMBER = 23936441;

    VLDate() = default;
    explicit VLDate(TODAY t);
    VLDate(DWORD dayNumber);
    VLDate(const VLDate& d);
    VLDate(const VLDate* d);
    VLDate(BYTE day, BYTE month, WORD year, short time = VLTime::NO_TIME, DWORD dayNumber = 0);
    ~VLDate() override = default;

    void SetDate() { SetDateNull(); }
    void SetDateNull();
    void SetDate(DWORD dayNumber);
    void SetDate(const VLDate& d);
    void SetDate(const VLDate* d);
    void SetDate(BYTE day, BYTE month, WORD year, short time = VLTime::NO_TIME, DWORD dayNumber = 0);
    void SetDateToday(BOOL withTime = FALSE);

    VLDate& operator=(const VLDate& d) {
        SetDate(d);
        return *this;
    }
    VLDate& operator=(DWORD dayNumber) {
        SetDate(dayNumber);
        return *this;
    }
    VLDate& operator+=(short n) {
        IncDay(n);
        return *this;
    }
    VLDate& operator-=(short n) {
        IncDay(short(-n));
        return *this;
    }
    // Day numbers, not dates.
    DWORD operator+(short n) const { return JulianDate() + DWORD(LONG(n)); }
    DWORD operator-(short n) const { return JulianDate() - DWORD(LONG(n)); }

    BYTE GetDay() const {
        PrepDate();
        return m_day;
    }
    BYTE GetMonth() const {
        PrepDate();
        return m_month;
    }
    WORD GetYear() const {
        PrepDate();
        return m_year;
    }
    void SetDay(BYTE day) {
        m_day = day;
        m_julian = 0;
    }
    void SetMonth(BYTE month) {
        m_month = month;
        m_julian = 0;
    }
    void SetYear(WORD year) {
        m_year = year;
        m_julian = 0;
    }
    short GetTime() const { return m_time.GetTime(); }
    void SetTime(short minutes) { m_time.SetTime(minutes); }

    DWORD JulianDate() const;
    BYTE DaysInMonth() const;
    BOOL IsLeapYear() const;
    BOOL IsValidDate() const;
    static BOOL IsValidMonth(int m) { return m >= 1 && m <= 12; }
    static BOOL IsValidYear(int y) { return y >= 100 && y <= 3000; }
    BOOL IsValidDay(int d) const { return d >= 1 && d <= DaysInMonth(); }

    BOOL IncDay(short n);
    BOOL IncMonth(short n);
    BOOL IncYear(short n);
    void SetDateFirstOfWeek();
    void SetDateLastOfWeek();
    void SetDateFirstOfMonth();
    void SetDateLastOfMonth();
    void SetDateFirstOfYear();
    void SetDateLastOfYear();
    BOOL DayOfYearToDate(WORD year, WORD dayOfYear);

    int Weekday() const;
    int FirstDayOfMonth() const;
    WORD GetWeekOfMonth() const;
    WORD GetWeekOfMonthLast() const;
    WORD GetDayOfMonthFromLast() const;
    WORD WeekOfYear() const;
    WORD DayOfYear() const;
    WORD DaysUntilEndOfYear() const;

    LONG Compare(const VLDate& d) const { return LONG(JulianDate() - d.JulianDate()); }
    LONG Compare(DWORD dayNumber) const { return LONG(JulianDate() - dayNumber); }
    DWORD DaySpan(const VLDate& d) const { return Span(Compare(d)); }
    DWORD DaySpan(DWORD dayNumber) const { return Span(Compare(dayNumber)); }

    // Minutes since local midnight now.
    static WORD GetTickCount();
    static int GetStartDayOfWeek();
    static void SetStartDayOfWeek(int weekday);
    static WORD GetMaxYear();
    static void SetMaxYear(WORD year);

    // The process-wide names, formats and language.
    static BOOL Init();
    static void ResetDateTimeFromWinIni();
    static void ResetDateTimeStrings();
    static void ResetLongDateInfo();
    static void ResetTimeInfo();
    static WORD SwitchToResourceDateFormats();
    static WORD SwitchToWinIniDateFormats();
    static DATE_ORDER GetDateOrder();
    static VLDateFormat& GetVLDateFormat(BOOL program);
    static void SetLDFToWinIni(VLDateFormat& f);
    static void GetDayOfWeekName(CString& out, WORD weekday, NAMESIZE size);
    static void GetMonthName(CString& out, WORD month, NAMESIZE size);
    static void SetLanguage(LANGUAGE language);
    static LANGUAGE GetLanguage();

    // Short date texts and the two parsers.
    void DateToShortString(CString& out, BOOL program) const;
    BOOL SDFString2Date(CString& text, BOOL program);
    BOOL StringToDate(const CString& text);

    // Long date texts by the pattern of a date format.
    void DateToLongString(CString& out, BOOL program, BOOL noWeekday = FALSE, BOOL noYear = FALSE) const;
    void DateToLongStringMonth(CString& out) const;
    void DateToLongStringDate(CString& out) const;
    void DateToLongStringYear(CString& out) const;
    void DateToLongTokens(CString& weekday, CString& day, CString& month, CString& year, CString& sep0,
                          CString& sep1, CString& sep2, int& posWeekday, int& posDay, int& posMonth,
                          int& posYear, int& posSep0, int& posSep1, int& posSep2) const;
    BOOL FixedDate(CString& out, BOOL noMonth, BOOL noDay, BOOL noWeekday, BOOL noYear) const;

    // The arithmetic Hebrew calendar. Anniversary kinds: 1 plain, 2 a 30th day that some later years
    // lack, 3 a day of Adar in a common year. The WORD arguments are not used.
    static int HebrewYear(DWORD dayNumber);
    static int HebrewDay(DWORD dayNumber);
    static void HebrewMonthString(WORD unused, DWORD dayNumber, CString& out);
    static void HebrewDateString(WORD unused, DWORD dayNumber, CString& out);
    static int HebrewAnniversaryType(DWORD dayNumber, BOOL plain);
    static DWORD HebrewAnniversary(DWORD dayNumber, int years, int kind);

    void Serialize(CArchive& ar) override;

protected:
    void PrepDate() const;
    void JulianToDate(DWORD dayNumber);

private:
    static DWORD Span(LONG diff) { return diff < 0 ? DWORD(0) - DWORD(diff) : DWORD(diff); }
    // Fills the fields and the cache from a day number; the time is left alone.
    void FillFromDayNumber(DWORD dayNumber) const;
    static DWORD DayNumberOf(BYTE day, BYTE month, WORD year);

    mutable BYTE m_day = 0;
    mutable BYTE m_month = 0;
    mutable WORD m_year = 0;
    VLTime m_time;
    mutable DWORD m_julian = 0;
};
