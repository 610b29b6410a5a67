// The rule steps' own date arithmetic gives what VLDate gives for the same fields, also for fields that
// VLDate narrows (a day of 257 is day 1 to it) and for the null date.

#include "../src/OccurrenceSteps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Fields {
    int d, m, y;
};

// Fields a rule step can produce: past a month's end, outside 1-12, and ones that wrap when narrowed.
// Month and year 0 (today's there) are left out: they take VLDate's path as they are.
std::vector<Fields> OddFields() {
    const int days[] = {-255, -1, 0, 1, 28, 29, 30, 31, 32, 38, 255, 256, 257, 285};
    const int months[] = {-11, -1, 1, 2, 3, 12, 13, 14, 255, 257, 258, 268};
    const int years[] = {-1900, -1,   1,    99,   100,   1600,  1900,
                         2000,  2024, 3000, 3001, 65535, 65537, 65536 + 2024};
    std::vector<Fields> all;
    for (int y : years)
        for (int m : months)
            for (int d : days)
                all.push_back({d, m, y});
    return all;
}

VLDate Narrowed(const Fields& f) {
    return VLDate(BYTE(f.d), BYTE(f.m), WORD(f.y));
}

} // namespace

TEST(StepDates, DayNumberAndWeekdayAsVLDateGivesThem) {
    std::vector<Fields> all = OddFields();
    // Every day of every month of the valid range, and a few days past each month's end.
    for (int y = 100; y <= 3000; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 33; ++d)
                all.push_back({d, m, y});
    long failures = 0;
    for (const Fields& f : all) {
        const occ::Ymd t{f.y, f.m, f.d};
        const VLDate v = Narrowed(f);
        const DWORD n = occ::Num(t);
        const int wd = occ::Weekday(t);
        if ((n != v.JulianDate() || wd != v.Weekday()) && ++failures < 10)
            ADD_FAILURE() << f.y << "-" << f.m << "-" << f.d << ": " << n << " / " << wd << " against "
                          << v.JulianDate() << " / " << v.Weekday();
    }
    EXPECT_EQ(failures, 0);
}

TEST(StepDates, FieldsOfADayNumberAsVLDateGivesThem) {
    std::vector<DWORD> numbers = {0,
                                  1,
                                  2,
                                  59,
                                  60,
                                  61,
                                  36466,
                                  1096033,
                                  1096034,
                                  VLDate::NULL_DATE_NUMBER,
                                  (DWORD(1) << 30) - 1,
                                  DWORD(1) << 30,
                                  0xFFFFFFFEu,
                                  0xFFFFFFFFu};
    for (DWORD n = 1; n < 1200000; n += 3)
        numbers.push_back(n);
    for (uint64_t n = 5; n <= 0xFFFFFFFFu; n += 104729 * 37)
        numbers.push_back(DWORD(n));
    long failures = 0;
    for (const DWORD n : numbers) {
        const occ::Ymd t = occ::FromNum(n);
        const VLDate v(n);
        if ((t.y != v.GetYear() || t.m != v.GetMonth() || t.d != v.GetDay()) && ++failures < 10)
            ADD_FAILURE() << n << ": " << t.y << "-" << t.m << "-" << t.d << " against " << v.GetYear() << "-"
                          << int(v.GetMonth()) << "-" << int(v.GetDay());
    }
    EXPECT_EQ(failures, 0);
}

TEST(StepDates, MonthLengthsAsTheEngineGivesThem) {
    for (int y : {-1, 0, 99, 100, 1900, 2000, 2023, 2024, 3000, 65535, 65536 + 1900})
        for (int m = -1; m <= 14; ++m)
            EXPECT_EQ(occ::Dim(m, y), m >= 1 && m <= 12 ? DaysInMonth(BYTE(m), WORD(y)) : 0) << y << "-" << m;
}

namespace {

// The weekday of the fields a day number reads as; a year 0 there is today's year to VLDate.
int WeekdayOfFields(DWORD n) {
    const VLDate v(n);
    return VLDate(v.GetDay(), v.GetMonth(), v.GetYear()).Weekday();
}

} // namespace

TEST(StepDates, WeekdayOfADayNumberAsItsDateGivesIt) {
    std::vector<DWORD> numbers = {VLDate::NULL_DATE_NUMBER, 0xFFFFFFFFu};
    for (DWORD n = 0; n < 1200000; ++n)
        numbers.push_back(n);
    long failures = 0;
    for (const DWORD n : numbers) {
        const int expected = WeekdayOfFields(n);
        if (occ::WeekdayOfNum(n) != expected && ++failures < 10)
            ADD_FAILURE() << n << ": " << occ::WeekdayOfNum(n) << " against " << expected;
    }
    EXPECT_EQ(failures, 0);
}
