/*
 * Checks VLDate against independent calendars and fixed examples: day numbers, weekdays, steps,
 * periods, week numbers and the archive form. A date can be held as fields or as a day number,
 * each worked out from the other on demand, so many tests read JulianDate first to fill the cached
 * number and then check that a change keeps it right. The number 728600, which is 1 January 1995,
 * a Sunday, serves as the common reference.
 */
#include "DatesTestEnv.h"

#include "VLDate.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <vector>

using namespace std::chrono;

namespace {

class Date : public DatesTestEnv {};

// Spares the tests the narrowing casts; without a fourth argument the date has no time.
VLDate D(int day, int month, int year, short time = VLTime::NO_TIME) {
    return VLDate(BYTE(day), BYTE(month), WORD(year), time);
}

// The order is day, month, year, as in the literals used throughout.
struct Ymd {
    int d, m, y;
};

// Reading the fields of a date held as a day number makes it work them out, so this also exercises
// that conversion.
Ymd Fields(const VLDate& date) {
    return {date.GetDay(), date.GetMonth(), date.GetYear()};
}

bool operator==(const Ymd& a, const Ymd& b) {
    return a.d == b.d && a.m == b.m && a.y == b.y;
}

} // namespace

// Every day of the valid range against the standard library's civil calendar.
TEST_F(Date, EveryValidDayMatchesTheCivilCalendar) {
    const sys_days first = year_month_day{year{100}, January, day{1}};
    const sys_days last = year_month_day{year{3000}, December, day{31}};
    // Guards the loop bounds themselves: 1096033 - 36466 + 1 = 1059568 days.
    ASSERT_EQ((last - first).count() + 1, 1059568);
    long failures = 0;
    // Stops after ten failures, so that a broken conversion does not print a million messages.
    for (sys_days d = first; d <= last && failures < 10; d += days{1}) {
        const year_month_day ymd{d};
        const int y = int(ymd.year()), m = int(unsigned(ymd.month())), dd = int(unsigned(ymd.day()));
        // The standard library counts from 1 January 1970, which is day number 719469. For 1
        // January 1995 that is 9131 + 719469 = 728600.
        const DWORD expected = DWORD(d.time_since_epoch().count() + 719469);
        VLDate date = D(dd, m, y);
        const DWORD n = date.JulianDate();
        const int wd = date.Weekday();
        // Built from the number alone, so its fields come from the reverse conversion and not from
        // the values put in above.
        VLDate back(n);
        // The weekday also follows from the number, with Sunday as 0: (728600 + 2) % 7 is 0.
        const bool ok = n == expected && Fields(back) == Ymd{dd, m, y} &&
                        wd == int(weekday{d}.c_encoding()) && wd == int((n + 2) % 7) &&
                        back.GetTime() == VLTime::NO_TIME;
        if (!ok) {
            ++failures;
            ADD_FAILURE() << y << "-" << m << "-" << dd << ": day number " << n << " expected " << expected
                          << ", weekday " << wd;
        }
    }
    EXPECT_EQ(D(1, 1, 100).JulianDate(), 36466u);
    EXPECT_EQ(D(31, 12, 3000).JulianDate(), 1096033u);
}

// Past the valid range every number still reads as a date, and 146097 days on (400 years) is the same day
// and month 400 years later, in the 16-bit year. The range crosses 2^30, where the arithmetic widens.
TEST_F(Date, FarDayNumbersKeepTheFourHundredYearCycle) {
    // 400 years have 400 * 365 + 97 leap days = 146097 days.
    const DWORD cycle = 146097, wide = DWORD(1) << 30;
    std::vector<DWORD> numbers;
    // Starts a full cycle and 800 days below 2^30, so that first n + cycle and later n itself
    // passes the boundary.
    for (DWORD n = wide - cycle - 800; n <= wide + 800; ++n)
        numbers.push_back(n);
    // A coarse stride over the rest of the 32-bit range. The bound leaves room for n + 40 * cycle,
    // and the 64-bit counter cannot wrap on its last step.
    for (uint64_t n = 1; n < 0xFFFFFFFFu - 40 * cycle; n += 7919 * 1013)
        numbers.push_back(DWORD(n));
    long failures = 0;
    for (const DWORD n : numbers) {
        // Forty cycles are 16000 years; the expected years are cut to WORD because the stored year
        // wraps in the same way.
        const VLDate a(n), b(n + cycle), c(n + 40 * cycle);
        const bool ok = a.GetMonth() >= 1 && a.GetMonth() <= 12 && a.GetDay() >= 1 && a.GetDay() <= 31 &&
                        b.GetDay() == a.GetDay() && b.GetMonth() == a.GetMonth() &&
                        b.GetYear() == WORD(a.GetYear() + 400) && c.GetDay() == a.GetDay() &&
                        c.GetMonth() == a.GetMonth() && c.GetYear() == WORD(a.GetYear() + 16000);
        // Counts every failure but prints only the first nine; the check after the loop reports
        // the total.
        if (!ok && ++failures < 10)
            ADD_FAILURE() << n << ": " << int(a.GetDay()) << "." << int(a.GetMonth()) << "." << a.GetYear()
                          << " then " << int(b.GetDay()) << "." << int(b.GetMonth()) << "." << b.GetYear();
    }
    EXPECT_EQ(failures, 0);
    // The first number past the valid range and the last of all.
    EXPECT_TRUE(Fields(VLDate(DWORD(1096034))) == (Ymd{1, 1, 3001}));
    EXPECT_TRUE(Fields(VLDate(DWORD(1))) == (Ymd{1, 3, 0}));
}

// Python's own calendar: toordinal() + 306 is the day number.
TEST_F(Date, DayNumbersAgreeWithPython) {
    // Python gives 1 January of year 1 the ordinal 1. Day number 1 is 1 March of year 0, and 306
    // days lie between the two, hence the offset. The dates include both sides of a leap day,
    // 730485 and 730486.
    std::string out =
        RunCommand(PythonPath() + " -c \"import datetime as d; "
                                  "print(*[d.date(*t).toordinal() + 306 for t in "
                                  "((100,1,1),(1995,1,1),(2000,2,29),(2000,3,1),(3000,12,31))])\"");
    EXPECT_EQ(out, "36466 728600 730485 730486 1096033\n");
}

TEST_F(Date, NullDate) {
    VLDate null;
    EXPECT_FALSE(null.IsValidDate());
    EXPECT_EQ(null.GetTime(), VLTime::NO_TIME);
    // Reading the number gives one that sorts after every valid date, and the date stays null.
    EXPECT_EQ(null.JulianDate(), 23936441u);
    EXPECT_EQ(null.GetYear(), 0);
    EXPECT_EQ(null.GetMonth(), 0);
    EXPECT_EQ(null.GetDay(), 0);
    EXPECT_LT(D(31, 12, 3000).Compare(null), 0);
    EXPECT_GT(null.Compare(D(1, 1, 100)), 0);
    // Checked again because Compare has read the day number in between, which must not fill the
    // fields.
    EXPECT_EQ(null.GetYear(), 0);
    EXPECT_FALSE(null.IsValidDate());
}

TEST_F(Date, Forms) {
    // Day-number form: the fields fill on demand and leave a time set meanwhile alone.
    VLDate n(728600u);
    EXPECT_EQ(n.GetTime(), VLTime::NO_TIME);
    // Set before the fields are first read; the order matters, since filling them must not reset
    // the time.
    n.SetTime(600);
    EXPECT_TRUE(Fields(n) == (Ymd{1, 1, 1995}));
    EXPECT_EQ(n.GetTime(), 600);
    EXPECT_EQ(n.JulianDate(), 728600u);

    // SetYear on the day-number form does not fill the other fields.
    VLDate y(728600u);
    y.SetYear(1996);
    EXPECT_EQ(y.GetDay(), 0);
    EXPECT_EQ(y.GetMonth(), 0);
    EXPECT_FALSE(y.IsValidDate());

    // The field-wise form takes today's month and year for a 0; a day of 0 is the null date.
    SetClock(1995, 7, 20);
    EXPECT_TRUE(Fields(VLDate(5, 0, 0, VLTime::NO_TIME, 0)) == (Ymd{5, 7, 1995}));
    EXPECT_TRUE(Fields(VLDate(5, 3, 0)) == (Ymd{5, 3, 1995}));
    VLDate zero(0, 3, 1995);
    EXPECT_EQ(zero.GetYear(), 0);
    EXPECT_FALSE(zero.IsValidDate());

    // A typed null pointer selects the pointer constructor, which must give the null date.
    VLDate* none = nullptr;
    EXPECT_EQ(VLDate(none).GetYear(), 0);

    // The last minute of a day and a year: 23 * 60 + 59 = 1439.
    SetClock(2025, 12, 31, 23, 59);
    VLDate today(VLDate::DATE_ONLY), now(VLDate::WITH_TIME);
    EXPECT_TRUE(Fields(today) == (Ymd{31, 12, 2025}));
    EXPECT_EQ(today.GetTime(), VLTime::NO_TIME);
    EXPECT_EQ(now.GetTime(), 1439);
    // Counts minutes since midnight here, unlike the Windows function of the same name.
    EXPECT_EQ(VLDate::GetTickCount(), 1439);

    // Copies carry the cache and the time.
    VLDate a = D(1, 1, 1995, 600);
    // Fills the cached day number, so that the assignment below has one to carry over.
    a.JulianDate();
    VLDate b;
    b = a;
    EXPECT_EQ(b.JulianDate(), 728600u);
    EXPECT_EQ(b.GetTime(), 600);
}

TEST_F(Date, CalendarFacts) {
    // 1900 is divisible by 100 but not by 400 and has no leap day; 2000 has one.
    EXPECT_EQ(D(1, 2, 1900).DaysInMonth(), 28);
    EXPECT_EQ(D(1, 2, 2000).DaysInMonth(), 29);
    EXPECT_EQ(D(1, 2, 1996).DaysInMonth(), 29);
    EXPECT_FALSE(D(1, 1, 1900).IsLeapYear());
    EXPECT_TRUE(D(1, 1, 2000).IsLeapYear());
    VLDate odd = D(1, 13, 1995);
    EXPECT_EQ(odd.DaysInMonth(), 0);

    struct {
        int d, m, y, weekday;
    } cases[] = {
        {1, 1, 1995, 0},  {29, 2, 1900, -1}, {29, 2, 2000, 2},  {1, 13, 1995, -1}, {1, 1, 99, -1},
        {0, 1, 1995, -1}, {31, 4, 1995, -1}, {31, 12, 3000, 3}, {1, 1, 3001, -1},
    };
    // The setters are used one by one so that impossible dates reach Weekday, which answers -1 for
    // them. The list covers a missing leap day, month 13, day 0, 31 April and the years just
    // outside 100 to 3000.
    for (auto& c : cases) {
        VLDate date;
        date.SetDay(BYTE(c.d));
        date.SetMonth(BYTE(c.m));
        date.SetYear(WORD(c.y));
        EXPECT_EQ(date.Weekday(), c.weekday) << c.y << "-" << c.m << "-" << c.d;
    }
    // The result is the weekday of the 1st, not a date: 1 February 1995 was a Wednesday, 3.
    EXPECT_EQ(D(15, 2, 1995).FirstDayOfMonth(), 3);
    // Weeks of the month are blocks of seven days from the 1st, not calendar weeks: (29 - 1) / 7 +
    // 1 = 5, and the 7th is still in block 1.
    EXPECT_EQ(D(29, 2, 1996).GetWeekOfMonth(), 5);
    EXPECT_EQ(D(7, 2, 1996).GetWeekOfMonth(), 1);
    // Counted back from the end in the same blocks: with 28 days, the 25th is in the last block
    // and the 21st in the one before.
    EXPECT_EQ(D(25, 2, 1995).GetWeekOfMonthLast(), 1);
    EXPECT_EQ(D(21, 2, 1995).GetWeekOfMonthLast(), 2);
    EXPECT_EQ(D(28, 2, 1995).GetDayOfMonthFromLast(), 1);
    // DayOfYear starts at 1, while DaysUntilEndOfYear is 0 on the last day.
    EXPECT_EQ(D(31, 12, 2000).DayOfYear(), 366);
    EXPECT_EQ(D(1, 1, 2000).DayOfYear(), 1);
    EXPECT_EQ(D(31, 12, 1995).DaysUntilEndOfYear(), 0);
    EXPECT_EQ(D(1, 1, 1995).DaysUntilEndOfYear(), 364);
    EXPECT_EQ(VLDate(728600u).DayOfYear(), 1);
}

TEST_F(Date, Steps) {
    struct {
        Ymd from;
        // Counts years instead when the next flag is set.
        short months;
        bool years;
        Ymd to;
        BOOL result;
    } cases[] = {
        {{31, 1, 1995}, 1, false, {28, 2, 1995}, TRUE},   {{31, 3, 2000}, -1, false, {29, 2, 2000}, TRUE},
        {{15, 12, 1999}, 13, false, {15, 1, 2001}, TRUE}, {{15, 1, 2000}, -13, false, {15, 12, 1998}, TRUE},
        {{15, 1, 2000}, -1, false, {15, 12, 1999}, TRUE}, {{29, 2, 1996}, 1, true, {28, 2, 1997}, TRUE},
        {{1, 6, 2998}, 5, true, {1, 6, 3003}, FALSE},     {{31, 12, 1995}, 12, false, {31, 12, 1996}, TRUE},
    };
    for (auto& c : cases) {
        VLDate d = D(c.from.d, c.from.m, c.from.y, 600);
        // Fills the cache before the step, so that a number left stale by it would show up below.
        d.JulianDate();
        BOOL r = c.years ? d.IncYear(c.months) : d.IncMonth(c.months);
        EXPECT_EQ(r, c.result) << c.from.y << "-" << c.from.m << " by " << c.months;
        EXPECT_TRUE(Fields(d) == c.to) << d.GetYear() << "-" << int(d.GetMonth()) << "-" << int(d.GetDay());
        EXPECT_EQ(d.GetTime(), 600);
        // Day numbers are compared just for steps that succeeded.
        if (c.result) {
            EXPECT_EQ(d.JulianDate(), D(c.to.d, c.to.m, c.to.y).JulianDate());
        }
    }
    // A null date moved by whole years stays without a month and reports TRUE.
    VLDate null;
    EXPECT_TRUE(null.IncMonth(24));
    EXPECT_EQ(null.GetMonth(), 0);

    // One-day steps work on the fields and keep the cache in step; every step keeps the time.
    VLDate d = D(31, 12, 1999, 600);
    EXPECT_EQ(d.JulianDate(), 730425u);
    EXPECT_TRUE(d.IncDay(1));
    EXPECT_TRUE(Fields(d) == (Ymd{1, 1, 2000}));
    EXPECT_EQ(d.JulianDate(), 730426u);
    EXPECT_EQ(d.GetTime(), 600);
    d.IncDay(-1);
    EXPECT_TRUE(Fields(d) == (Ymd{31, 12, 1999}));
    EXPECT_EQ(d.JulianDate(), 730425u);
    EXPECT_TRUE(d.IncDay(2));
    EXPECT_TRUE(Fields(d) == (Ymd{2, 1, 2000}));
    EXPECT_EQ(d.GetTime(), 600);
    d += 30;
    EXPECT_TRUE(Fields(d) == (Ymd{1, 2, 2000}));
    d -= 31;
    EXPECT_TRUE(Fields(d) == (Ymd{1, 1, 2000}));
    EXPECT_EQ(d.GetTime(), 600);
    // Plus and minus give a day number and leave the date as it is: d is 730426 in both lines.
    EXPECT_EQ(d + 1, 730427u);
    EXPECT_EQ(d - 1, 730425u);

    // Stepping one day at a time through a leap year agrees with the day numbers.
    VLDate walk = D(1, 1, 2000);
    walk.JulianDate();
    // 2000 is a leap year, so 366 steps end on 1 January 2001.
    for (int i = 0; i < 366; ++i)
        walk.IncDay(1);
    EXPECT_TRUE(Fields(walk) == (Ymd{1, 1, 2001}));
    EXPECT_EQ(walk.JulianDate(), D(1, 1, 2001).JulianDate());
}

TEST_F(Date, Periods) {
    // A Wednesday; with weeks from Sunday its week runs from 1 to 7 January.
    VLDate wed = D(4, 1, 1995);
    VLDate first = wed, last = wed;
    first.SetDateFirstOfWeek();
    last.SetDateLastOfWeek();
    EXPECT_TRUE(Fields(first) == (Ymd{1, 1, 1995}));
    EXPECT_TRUE(Fields(last) == (Ymd{7, 1, 1995}));
    // Already the last day of its week, so it must stay where it is.
    VLDate sat = D(7, 1, 1995, 600);
    sat.SetDateLastOfWeek();
    EXPECT_TRUE(Fields(sat) == (Ymd{7, 1, 1995}));
    EXPECT_EQ(sat.GetTime(), 600);

    // With weeks from Monday the first day moves to 2 January, and Sunday 1 January closes the
    // week before.
    VLDate::SetStartDayOfWeek(1);
    first = wed;
    first.SetDateFirstOfWeek();
    EXPECT_TRUE(Fields(first) == (Ymd{2, 1, 1995}));
    VLDate sun = D(1, 1, 1995);
    sun.SetDateLastOfWeek();
    EXPECT_TRUE(Fields(sun) == (Ymd{1, 1, 1995}));

    // Each step starts from the result of the one before, and the time must last through all four.
    VLDate m = D(17, 2, 1996, 600);
    m.SetDateLastOfMonth();
    EXPECT_TRUE(Fields(m) == (Ymd{29, 2, 1996}));
    m.SetDateFirstOfMonth();
    EXPECT_TRUE(Fields(m) == (Ymd{1, 2, 1996}));
    m.SetDateLastOfYear();
    EXPECT_TRUE(Fields(m) == (Ymd{31, 12, 1996}));
    m.SetDateFirstOfYear();
    EXPECT_TRUE(Fields(m) == (Ymd{1, 1, 1996}));
    EXPECT_EQ(m.GetTime(), 600);

    VLDate k;
    // The day index starts at 0, unlike the result of DayOfYear.
    EXPECT_TRUE(k.DayOfYearToDate(1995, 0));
    EXPECT_TRUE(Fields(k) == (Ymd{1, 1, 1995}));
    // Index 365 is accepted in a common year and runs on to 1 January of the next; 366 is refused.
    EXPECT_TRUE(k.DayOfYearToDate(1995, 365));
    EXPECT_TRUE(Fields(k) == (Ymd{1, 1, 1996}));
    EXPECT_TRUE(k.DayOfYearToDate(1996, 365));
    EXPECT_TRUE(Fields(k) == (Ymd{31, 12, 1996}));
    EXPECT_FALSE(k.DayOfYearToDate(1995, 366));
    // The year has to lie in the valid range, so 99 and 3001 are refused.
    EXPECT_FALSE(k.DayOfYearToDate(99, 0));
    EXPECT_FALSE(k.DayOfYearToDate(3001, 0));
}

TEST_F(Date, CompareAndSpan) {
    VLDate a = D(1, 1, 1995), b = D(31, 12, 1994), null;
    EXPECT_EQ(a.Compare(b), 1);
    EXPECT_EQ(b.Compare(a), -1);
    EXPECT_EQ(a.Compare(a), 0);
    // A null date sorts after every valid one.
    EXPECT_LT(a.Compare(null), 0);
    // An unsigned argument is taken as a day number, here the day after a.
    EXPECT_EQ(a.Compare(728601u), -1);
    // The span is the distance without a sign, the same in both directions.
    EXPECT_EQ(a.DaySpan(b), 1u);
    EXPECT_EQ(b.DaySpan(a), 1u);
    EXPECT_EQ(a.DaySpan(728610u), 10u);
    // Times do not count.
    EXPECT_EQ(D(1, 1, 1995, 600).Compare(D(1, 1, 1995, 0)), 0);
}

TEST_F(Date, WeekOfYearExamples) {
    EXPECT_EQ(D(8, 1, 1995).WeekOfYear(), 2);
    VLDate::SetStartDayOfWeek(3);
    EXPECT_EQ(D(8, 1, 1995).WeekOfYear(), 2);
    VLDate::SetStartDayOfWeek(0);
    // 1 January 1995 was a Sunday, so the year's 53rd Sunday falls on 31 December and opens week
    // 53.
    EXPECT_EQ(D(31, 12, 1995).WeekOfYear(), 53);
    VLDate::SetStartDayOfWeek(1);
    // 6 January 2002 is a Sunday. With weeks from Monday its week began on 31 December, so it
    // still counts as week 1. The 13th, also a Sunday, already opens week 3, because numbers after
    // week 1 turn on Sundays whatever the start day.
    EXPECT_EQ(D(6, 1, 2002).WeekOfYear(), 1);
    EXPECT_EQ(D(7, 1, 2002).WeekOfYear(), 2);
    EXPECT_EQ(D(13, 1, 2002).WeekOfYear(), 3);
}

// Weeks against glibc's %U: Sunday-based weeks, with the start day deciding only week 1.
TEST_F(Date, WeekOfYearMatchesStrftime) {
    const sys_days first = year_month_day{year{1900}, January, day{1}};
    const sys_days last = year_month_day{year{2100}, December, day{31}};
    int failures = 0;
    for (int start = 0; start < 7; ++start) {
        VLDate::SetStartDayOfWeek(start);
        for (sys_days d = first; d <= last && failures < 10; d += days{1}) {
            const year_month_day ymd{d};
            const sys_days jan1 = year_month_day{ymd.year(), January, day{1}};
            std::tm tm{};
            tm.tm_year = int(ymd.year()) - 1900;
            tm.tm_mon = int(unsigned(ymd.month())) - 1;
            tm.tm_mday = int(unsigned(ymd.day()));
            // strftime works out %U from the weekday and the day of the year, and nothing here
            // calls mktime to fill them in.
            tm.tm_wday = int(weekday{d}.c_encoding());
            tm.tm_yday = int((d - jan1).count());
            char buf[8];
            std::strftime(buf, sizeof buf, "%U", &tm);
            // %U gives 0 to the days before the first Sunday. Adding 1 makes them week 1, unless
            // the year starts on a Sunday and %U begins at 1 by itself.
            int expected = std::atoi(buf) + (weekday{jan1}.c_encoding() != 0 ? 1 : 0);
            // Days back to the latest start day. If that day lies before 1 January, the date is
            // still in week 1.
            const int back = (tm.tm_wday - start + 7) % 7;
            if (d - days{back} < jan1) expected = 1;
            VLDate date = D(tm.tm_mday, tm.tm_mon + 1, int(ymd.year()));
            if (date.WeekOfYear() != expected) {
                ++failures;
                ADD_FAILURE() << "start " << start << ": " << int(ymd.year()) << "-" << tm.tm_mon + 1 << "-"
                              << tm.tm_mday << " gives " << date.WeekOfYear() << ", %U rule " << expected;
            }
        }
    }
}

TEST_F(Date, ClassWideSettingsAtLoad) {
    EXPECT_EQ(VLDate::GetStartDayOfWeek(), 0);
    EXPECT_EQ(VLDate::GetMaxYear(), 3000);
    VLDate::SetMaxYear(2200);
    EXPECT_EQ(VLDate::GetMaxYear(), 2200);
    // Puts back the defaults, undoing the change of the maximum year above.
    VLResetDateTimeInfo();
    EXPECT_EQ(VLDate::GetMaxYear(), 3000);
    VLDate d;
    EXPECT_STREQ(d.GetRuntimeClass()->m_lpszClassName, "VLDate");
    EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CObject)));
    // The class has run-time type information but is not creatable from an archive by name; its
    // Serialize is called directly instead.
    EXPECT_FALSE(d.IsSerializable());
    EXPECT_EQ(CRuntimeClass::FromName("VLDate"), RUNTIME_CLASS(VLDate));
}

TEST_F(Date, ArchiveForm) {
    VLDate d = D(1, 1, 1995, 600);
    d.JulianDate();
    // Little-endian: 0x07CB is the year 1995, then a byte each for month and day, then 0x0258 =
    // 600 minutes.
    const std::string bytes = Bytes({0xCB, 0x07, 0x01, 0x01, 0x58, 0x02});
    EXPECT_EQ(Stored([&](CArchive& ar) { d.Serialize(ar); }), bytes);

    // Starts as a different day number, so that a cached value surviving the load would be
    // noticed.
    VLDate back(730000u);
    Loaded(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_TRUE(Fields(back) == (Ymd{1, 1, 1995}));
    EXPECT_EQ(back.GetTime(), 600);
    // The cache was cleared: a changed field changes the number.
    back.SetDay(1);
    EXPECT_EQ(back.JulianDate(), 728600u);
    Loaded(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.JulianDate(), 728600u);

    // The last two bytes are 0xFFFE, which is NO_TIME as a 16-bit value.
    const std::string nullBytes = Bytes({0, 0, 0, 0, 0xFE, 0xFF});
    VLDate fresh, compared;
    EXPECT_EQ(Stored([&](CArchive& ar) { fresh.Serialize(ar); }), nullBytes);
    // Comparing gives the null date a cached number, which must not reach the stored bytes.
    EXPECT_GT(compared.Compare(d), 0);
    EXPECT_EQ(Stored([&](CArchive& ar) { compared.Serialize(ar); }), nullBytes);

    // A time set while the date is still a day number is stored.
    VLDate n;
    // Storing has to work out the fields from the number first, without losing the time.
    n.SetDate(728600u);
    n.SetTime(600);
    EXPECT_EQ(Stored([&](CArchive& ar) { n.Serialize(ar); }), bytes);
}

TEST_F(Date, ShortArchiveRaises) {
    // Tries every length short of the full six bytes, the empty archive included. A cause still at
    // -1 means that nothing was thrown.
    for (size_t cut = 0; cut < 6; ++cut) {
        VLDate d;
        int cause = -1;
        try {
            Loaded(Bytes({0xCB, 0x07, 0x01, 0x01, 0x58, 0x02}).substr(0, cut),
                   [&](CArchive& ar) { d.Serialize(ar); });
        } catch (const CArchiveException& e) {
            cause = e.m_cause;
        }
        EXPECT_EQ(cause, CArchiveException::endOfFile) << cut << " bytes";
    }
}

namespace {

// The using declaration makes the conversion callable from the test.
class DateProbe : public VLDate {
public:
    using VLDate::JulianToDate;
};

} // namespace

// Called directly, the conversion still clears the time; 0 makes the null date.
TEST_F(Date, JulianToDateClearsTheTime) {
    DateProbe d;
    // Starts with another date and a time, so that both must visibly be replaced.
    d.SetDate(BYTE(9), BYTE(9), WORD(1999), short(600));
    d.JulianToDate(728600);
    EXPECT_EQ(d.GetTime(), VLTime::NO_TIME);
    EXPECT_TRUE(Fields(d) == (Ymd{1, 1, 1995}));
    EXPECT_EQ(d.JulianDate(), 728600u);
    d.SetTime(600);
    d.JulianToDate(0);
    EXPECT_EQ(d.GetYear(), 0);
    EXPECT_EQ(d.GetTime(), VLTime::NO_TIME);
    EXPECT_FALSE(d.IsValidDate());
    // Any 32-bit number gives some date without a crash.
    d.JulianToDate(4294967295u);
    EXPECT_FALSE(d.IsValidDate());
}
