/*
 * Checks calendar date arithmetic by running tables of inputs against fixed results: stepping a
 * date by pages or by smaller units, aligning a start date, and working out unit counts, end
 * dates, slot lengths and key times. The stepping and aligning functions change a VLDate in place,
 * so the loops build a fresh date for each row and compare its parts through ExpectDate. A row's
 * name or input goes into the failure message, since the loops run on after a mismatch.
 */
#include "drawing/DateSteps.h"

#include <gtest/gtest.h>

using namespace DateSteps;

namespace {

// Year first, unlike the VLDate constructor, which takes day, month, year. Plain ints let a test
// name an impossible date such as 30 February.
struct Ymd {
    int y, m, d;
};

// Day numbers from Python's datetime: date(y, m, d).toordinal() + 306.
void ExpectDate(const VLDate& got, Ymd want, const char* name) {
    EXPECT_EQ(got.GetYear(), want.y) << name;
    EXPECT_EQ(got.GetMonth(), want.m) << name;
    EXPECT_EQ(got.GetDay(), want.d) << name;
}

TEST(DateSteps, PageStepsByTheLayoutsUnit) {
    struct Case {
        const char* name;
        WORD type, step, period;
        int n;
        Ymd want;
    } cases[] = {
        {"month steps singly", 2, 3, 0, 1, {2027, 1, 17}},
        {"multi-month by its step count", 1, 3, 0, 1, {2027, 3, 17}},
        {"year back two", 0, 1, 0, -2, {2024, 12, 17}},
        {"multi-week by two weeks", 3, 2, 0, 1, {2026, 12, 31}},
        {"week steps singly", 4, 5, 0, -1, {2026, 12, 10}},
        {"day steps singly", 6, 4, 0, 3, {2026, 12, 20}},
        {"text, day period, by months", 7, 2, PERIOD_DAY, 1, {2027, 2, 17}},
        {"text, week period, by weeks", 7, 1, PERIOD_WEEK, 2, {2026, 12, 31}},
        {"text, month period, by years", 7, 1, PERIOD_MONTH, 1, {2027, 12, 17}},
        {"text, other period, no change", 7, 1, 5, 1, {2026, 12, 17}},
        {"unknown type by days", 11, 2, 0, 1, {2026, 12, 19}},
        // 63000 days leave a 16-bit day count.
        {"distant week step", 3, 9000, 0, -1, {1854, 6, 22}},
    };
    for (const Case& c : cases) {
        VLDate d(17, 12, 2026);
        ModifyDate(d, c.n, c.type, c.step, c.period);
        ExpectDate(d, c.want, c.name);
    }
    // The same step checked as a day number: 9000 weeks are 63000 days, and 740273 - 63000 =
    // 677273.
    VLDate distant(17, 12, 2026);
    ModifyDate(distant, -1, 3, 9000, 0);
    EXPECT_EQ(distant.JulianDate(), 677273u);
}

// ModifyDate moves a text layout with a month period by years, but ShiftDate moves it by months:
// two units from 17 December 2026 give 17 February 2027. There is no step argument, so n alone
// sets the distance.
TEST(DateSteps, ShiftStepsByTheSmallerUnit) {
    struct Case {
        const char* name;
        WORD type, period;
        int n;
        Ymd want;
    } cases[] = {
        {"week schedule by weeks", 5, 0, -1, {2026, 12, 10}},
        {"day viewer by days", 10, 0, 2, {2026, 12, 19}},
        {"text, day period, by days", 7, PERIOD_DAY, 12, {2026, 12, 29}},
        {"text, week period, by weeks", 7, PERIOD_WEEK, 2, {2026, 12, 31}},
        {"text, month period, by months", 7, PERIOD_MONTH, 2, {2027, 2, 17}},
        {"text, other period, no change", 7, 9, 2, {2026, 12, 17}},
        {"year by months", 0, 0, -12, {2025, 12, 17}},
        {"month viewer by months", 8, 0, 1, {2027, 1, 17}},
    };
    for (const Case& c : cases) {
        VLDate d(17, 12, 2026);
        ShiftDate(d, c.n, c.type, c.period);
        ExpectDate(d, c.want, c.name);
    }
}

TEST(DateSteps, StartDatesAlignToThePeriod) {
    // 16 December 2026 is a Wednesday.
    struct Case {
        const char* name;
        WORD type;
        // 2 stands for Monday and 7 for Saturday, while 8 gives Sunday. From Wednesday (4) back to
        // a Friday start (6) is (4 - 6 + 7) % 7 = 5 days, to 11 December.
        int weekStart;
        WORD period;
        Ymd want;
    } cases[] = {
        {"week from Monday", 4, 2, 0, {2026, 12, 14}},
        {"week from Friday", 3, 6, 0, {2026, 12, 11}},
        {"week from Wednesday", 5, 4, 0, {2026, 12, 16}},
        {"week from Saturday", 9, 7, 0, {2026, 12, 12}},
        {"several week days: Sunday", 4, 8, 0, {2026, 12, 13}},
        {"month", 2, 2, 0, {2026, 12, 1}},
        {"year as its month", 0, 2, 0, {2026, 12, 1}},
        {"day unchanged", 6, 2, 0, {2026, 12, 16}},
        {"text by day unchanged", 7, 2, PERIOD_DAY, {2026, 12, 16}},
        {"text by month", 7, 2, PERIOD_MONTH, {2026, 12, 1}},
    };
    for (const Case& c : cases) {
        VLDate d(16, 12, 2026);
        AlignStartDate(d, c.type, c.weekStart, c.period);
        ExpectDate(d, c.want, c.name);
    }
    VLDate bad(30, 2, 2026);
    BackToWeekStart(bad, 2);
    ExpectDate(bad, {2026, 2, 30}, "invalid date untouched");
}

TEST(DateSteps, UnitCountsAndShortEnds) {
    // The sign is negative when the first argument lies before the second; equal arguments count
    // as forward. Type 2 gives a single unit, types 1 and 0 the step count of 3.
    EXPECT_EQ(DetermineUnitCount(10, 20, 2, 3), -1);
    EXPECT_EQ(DetermineUnitCount(20, 20, 2, 3), 1);
    EXPECT_EQ(DetermineUnitCount(10, 20, 1, 3), -3);
    EXPECT_EQ(DetermineUnitCount(30, 20, 0, 3), 3);

    const VLDate feb(1, 2, 2024); // day number 739223
    struct Case {
        WORD type, period;
        // February 2024 has 29 days, so a month ends at 739223 + 29 = 739252, which is 1 March. A
        // week adds 7, and a text layout by day ends on its start day.
        DWORD end;
    } cases[] = {{3, 0, 739230}, {7, PERIOD_DAY, 739223}, {7, PERIOD_WEEK, 739230}, {7, PERIOD_MONTH, 739252},
                 {2, 0, 739252}, {0, 0, 739252}};
    ASSERT_EQ(feb.JulianDate(), 739223u);
    for (const Case& c : cases)
        EXPECT_EQ(ShortEndDate(feb, c.type, c.period), c.end) << c.type << "/" << c.period;
}

TEST(DateSteps, TimedSlotsAndKeyTimes) {
    const int slots[][2] = {{1, 30}, {2, 20}, {3, 15}, {4, 10}, {0, 60}, {5, 60}};
    for (const auto& s : slots)
        EXPECT_EQ(SlotLength(WORD(s[0])), s[1]) << s[0];
    for (WORD t = 0; t <= 11; ++t)
        EXPECT_EQ(IsTimed(t), t == 5 || t == 6 || t == 9 || t == 10) << t;

    EXPECT_EQ(LastMinute(5, 8, 17, TRUE), 17 * 60 + 59);
    EXPECT_EQ(LastMinute(6, 8, 17, FALSE), 17 * 60 + 59);
    EXPECT_EQ(LastMinute(6, 8, 17, TRUE), 17 * 60 + 59); // ten hours: even
    EXPECT_EQ(LastMinute(6, 8, 16, TRUE), 17 * 60 + 59); // nine hours: one more

    // last is 17 * 60 + 59 = 1079. A time inside the range keeps its odd minutes (607 stays), an
    // early one rises to 8:00, and 1080 drops to the start of the final 15-minute slot, 1065, not
    // to 1079.
    const short last = short(LastMinute(5, 8, 17, FALSE));
    struct Case {
        short time, want;
    } cases[] = {{607, 607},
                 {7 * 60, 8 * 60},
                 {8 * 60, 8 * 60},
                 {last, last},
                 {short(last + 1), 17 * 60 + 45},
                 {VLTime::NO_TIME, VLTime::NO_TIME}};
    for (const Case& c : cases)
        EXPECT_EQ(ClampKeyTime(c.time, 8, 17, last, 15), c.want) << c.time;
}

} // namespace
