// The Repeats page's translation between its periods and a repeat rule, and the dates the engine gives
// the rules it writes, against dateutil's rrule (the engine's own reference script) and hdate.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../../engine/data/tests/RunPython.h"
#include "data/OccurrenceEngine.h"
#include "velentry/RepeatForm.h"

namespace {

// One row feeds two tests: the fields BuildRepeatRule must write for the form, and the reference
// dates the engine must match for that rule.
struct Pattern {
    const char* name;
    RepeatForm form;
    // What the rule must hold.
    WORD interval;
    // One bit per month from January as bit 0, so 4 is March and 0x41 is January and July.
    tagMONTHSET months;
    tagVLPOSITION positions;
    // One bit per weekday from Sunday as bit 0: 0x22 is Monday plus Friday, 32 is Friday alone.
    tagDAYOFWEEKSET weekdays;
    // -1 stands for the last day of the month, and 0 means the rule picks its days some other way.
    int dayOfMonth;
    BOOL years, monthsFlag, weeks, hebrew;
    // The same dates as dateutil sees them ("" for the Hebrew one), and how it seeds the walk.
    const char* rrule;
    const char* seed;
};

// Selected items are zero-based list positions, not calendar numbers: month {2} is March and day
// of month {14} is the 15th, while item 31 is the "last day" entry.
RepeatForm Form(std::array<int, 3> kinds, BOOL on, int count,
                std::vector<std::pair<int, std::vector<int>>> selected = {}) {
    RepeatForm f;
    f.kinds = kinds;
    f.on = on;
    f.count = count;
    // The kind itself is the index into selected, so a kind listed twice keeps the later items.
    for (auto& [kind, items] : selected)
        f.selected[size_t(kind)] = items;
    return f;
}

// Start Tuesday 13 January 2026, until the end of 2027.
const VLDate kStart(13, 1, 2026), kUntil(31, 12, 2027);

// Exactly one row may have an empty rrule, because the engine test expects one reference line
// fewer than there are rows.
std::vector<Pattern> Patterns() {
    const int N = kKindNone, Y = kKindYear, M = kKindMonth, W = kKindWeek, D = kKindDay, DM = kKindDayOfMonth,
              H = kKindHebrew;
    return {
        {"one date", Form({N, N, N}, FALSE, 1), 0, 1, 0, 0, 13, 0, 0, 0, 0, "FREQ=DAILY;COUNT=1", "start"},
        {"every 2 years on 15 March", Form({Y, M, DM}, FALSE, 2, {{M, {2}}, {DM, {14}}}), 2, 4, 0, 0, 15, 1,
         0, 0, 0, "FREQ=YEARLY;INTERVAL=2;BYMONTH=3;BYMONTHDAY=15", "start"},
        {"Hebrew death anniversary", Form({Y, H, N}, FALSE, 1, {{H, {1}}}), 12, kAllMonths, 101, 0, 0, 0, 0,
         0, 1, "", ""},
        {"every other month, 2nd Tuesday", Form({M, W, D}, FALSE, 2, {{W, {1}}, {D, {2}}}), 2, kAllMonths, 2,
         4, 0, 0, 1, 0, 0, "FREQ=MONTHLY;INTERVAL=2;BYDAY=+2TU", "start"},
        {"every month on the last day", Form({M, DM, N}, FALSE, 1, {{DM, {31}}}), 1, kAllMonths, 0, 0, -1, 0,
         1, 0, 0, "FREQ=MONTHLY;BYMONTHDAY=-1", "start"},
        {"every 2 weeks, Monday and Friday", Form({W, D, N}, FALSE, 2, {{D, {1, 5}}}), 2, kAllMonths, 0, 0x22,
         0, 0, 0, 1, 0, "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,FR", "weekly"},
        {"every 3 days", Form({D, N, N}, FALSE, 3), 3, kAllMonths, 0, 0, 0, 0, 0, 0, 0,
         "FREQ=DAILY;INTERVAL=3", "start"},
        {"on January and July, last Friday", Form({M, W, D}, TRUE, 1, {{M, {0, 6}}, {W, {4}}, {D, {5}}}), 0,
         0x41, 128, 32, 0, 0, 0, 0, 0, "FREQ=MONTHLY;BYMONTH=1,7;BYDAY=-1FR", "start"},
        {"on February and April, the 10th", Form({M, DM, N}, TRUE, 1, {{M, {1, 3}}, {DM, {9}}}), 0, 0xA, 0, 0,
         10, 0, 0, 0, 0, "FREQ=MONTHLY;BYMONTH=2,4;BYMONTHDAY=10", "start"},
        // Nothing selected: the start date's weekday.
        {"every week, no day chosen", Form({W, D, N}, FALSE, 1), 1, kAllMonths, 0, 4, 0, 0, 0, 1, 0,
         "FREQ=WEEKLY;BYDAY=TU", "weekly"},
    };
}

// Takes the rule by value because the engine wants a non-const pointer. The result is in date
// order, written like 20260113 so that it compares directly with the scripts' words.
std::vector<std::string> EngineDates(VLEventRule rule) {
    std::vector<std::string> out;
    for (int y = 2026; y <= 2027; ++y)
        for (int m = 1; m <= 12; ++m) {
            // Months are numbered from year 0 with January as 0, so January 2026 is 2026 * 12 =
            // 24312. In the result bit d is day d, and bit 0 is not read.
            const DWORD flags = FetchMonthRuleOccurrences(WORD(y * 12 + m - 1), &rule);
            for (int d = 1; d <= 31; ++d)
                if (flags & (1u << d)) {
                    char text[16];
                    std::snprintf(text, sizeof text, "%04d%02d%02d", y, m, d);
                    out.push_back(text);
                }
        }
    return out;
}

// The variable is process-wide and is overwritten on each call, so call this just before running a
// script from that folder. Without VL_SOURCE_DIR the current value stays.
void UseScriptsOf(const char* folder) {
    if (const char* source = std::getenv("VL_SOURCE_DIR"))
        setenv("VL_TEST_DATA", (std::string(source) + "/" + folder + "/tests/data").c_str(), 1);
}

TEST(RepeatForm, EachPatternWritesItsRuleAndReadsBackAsTheSameForm) {
    for (const Pattern& p : Patterns()) {
        SCOPED_TRACE(p.name);
        VLEventRule rule;
        ASSERT_TRUE(BuildRepeatRule(p.form, kStart, kUntil, 0, rule));
        EXPECT_EQ(rule.interval, p.interval);
        EXPECT_EQ(rule.months, p.months);
        EXPECT_EQ(rule.positions, p.positions);
        EXPECT_EQ(rule.weekdays, p.weekdays);
        EXPECT_EQ(int(rule.dayOfMonth), p.dayOfMonth);
        EXPECT_EQ(!!rule.intervalYears, !!p.years);
        EXPECT_EQ(!!rule.intervalMonths, !!p.monthsFlag);
        EXPECT_EQ(!!rule.intervalWeeks, !!p.weeks);
        EXPECT_EQ(!!rule.strategyGiven, !!p.hebrew);
        // A single date keeps its real year, while a repeating rule carries -2 there.
        EXPECT_EQ(rule.year, p.form.kinds[0] == kKindNone ? 2026 : -2);

        const RepeatForm back = ReadRepeatForm(rule);
        EXPECT_EQ(back.kinds, p.form.kinds);
        EXPECT_EQ(!!back.on, !!p.form.on);
        EXPECT_EQ(back.count, p.form.count);
        VLEventRule again;
        // The selections are compared through a second rule, not directly: a weekly form with no
        // day chosen is written with Tuesday's bit, which looks the same as Tuesday chosen.
        BuildRepeatRule(back, kStart, kUntil, 0, again);
        EXPECT_TRUE(SameRepeat(rule, again));
    }
}

TEST(RepeatForm, TheEngineDatesOfEachWrittenRuleAreDateutilsAndHdates) {
    UseScriptsOf("engine/data");
    const std::vector<Pattern> patterns = Patterns();
    std::string input;
    for (const Pattern& p : patterns)
        if (*p.rrule) input += std::string(p.rrule) + " | " + p.seed + " | 20260113 | 20271231 | 0 | | \n";
    const std::string scratch =
        std::string(std::getenv("HOME") ? std::getenv("HOME") : "/tmp") + "/repeat_form_rrule.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the script reads it.
    std::ofstream(scratch) << input;
    const std::vector<std::string> reference = RunPython("rrule_reference.py", "< '" + scratch + "'");
    // Stops here on a short reply, since the loop below indexes reference without checking.
    ASSERT_EQ(reference.size(), patterns.size() - 1) << "the rrule reference did not run (python3-dateutil?)";
    // Both anniversaries of 13 January 2026 (24 Tevet 5786) by hdate; the birthday line first.
    UseScriptsOf("dialogs/events");
    const std::vector<std::string> hebrew = RunPython("hebrew_day.py", "13 1 2026 2027", "re");
    // Advances only on rows with an rrule, keeping step with the input: the fourth row, after the
    // skipped Hebrew one, reads reference[2].
    size_t line = 0;
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.name);
        VLEventRule rule;
        BuildRepeatRule(p.form, kStart, kUntil, 0, rule);
        if (*p.rrule) {
            EXPECT_EQ(EngineDates(rule), SplitWords(reference[line++]));
        } else {
            ASSERT_EQ(hebrew.size(), 2u) << "the hdate reference did not run";
            EXPECT_EQ(EngineDates(rule), SplitWords(hebrew[1]));
        }
    }
}

TEST(RepeatForm, DaysOfMonthSelectedDecideTheRulesDay) {
    struct Case {
        std::vector<int> days;
        int want;
    };
    // None: the start date's; "last" first: 255; one day: it; several: every day.
    for (const Case& c : {Case{{}, 13}, Case{{31, 4}, -1}, Case{{0}, 1}, Case{{0, 14}, 0}}) {
        VLEventRule rule;
        BuildRepeatRule(Form({kKindMonth, kKindDayOfMonth, kKindNone}, FALSE, 1, {{kKindDayOfMonth, c.days}}),
                        kStart, kUntil, 0, rule);
        // The field is a signed char, so a stored 255 compares as -1.
        EXPECT_EQ(int(rule.dayOfMonth), c.want);
    }
}

TEST(RepeatForm, UnknownCombinationsBecomeOneDateAndOddRulesReadAsAPattern) {
    VLEventRule rule;
    // Week and Day with "on" is not a pattern. The call returns FALSE but still fills the rule
    // with the start date, and the weekend mode passes through.
    EXPECT_FALSE(BuildRepeatRule(Form({kKindWeek, kKindDay, kKindNone}, TRUE, 1), kStart, kUntil, 3, rule));
    EXPECT_EQ(rule.year, 2026);
    EXPECT_EQ(rule.months, 1);
    EXPECT_EQ(rule.dayOfMonth, 13);
    EXPECT_EQ(rule.weekendMode, 3);

    // Fields no pattern writes: the recognition order still gives a form, and a day from 32 on selects
    // no day, so saving takes the start date's day.
    VLEventRule odd;
    odd.Reset();
    odd.year = -2;
    odd.months = kAllMonths;
    odd.interval = 0;
    odd.positions = 0;
    // 200 wraps to -56 in a signed char, so the reader must reject negative values too, apart from
    // the -1 of the last day.
    odd.dayOfMonth = static_cast<signed char>(200);
    RepeatForm f = ReadRepeatForm(odd);
    EXPECT_EQ(f.kinds, (std::array<int, 3>{kKindMonth, kKindDayOfMonth, kKindNone}));
    // An interval of 0 is what marks an "on" form, and its count then reads as 1.
    EXPECT_TRUE(f.on);
    EXPECT_EQ(f.count, 1);
    EXPECT_TRUE(f.selected[kKindDayOfMonth].empty());
    ASSERT_TRUE(BuildRepeatRule(f, kStart, kUntil, 0, rule));
    EXPECT_EQ(rule.dayOfMonth, 13);

    odd.dayOfMonth = 40;
    odd.interval = 6;
    odd.strategyGiven = TRUE;
    f = ReadRepeatForm(odd);
    // strategyGiven outranks the day of month and the interval when the kinds are recognised.
    EXPECT_EQ(f.kinds, (std::array<int, 3>{kKindYear, kKindHebrew, kKindNone}));
    // A yearly Hebrew form writes 12 months, so 6 is less than one year, yet the count must not
    // drop to 0.
    EXPECT_EQ(f.count, 1);
}

// The second argument is the zero-based place of the period just chosen, so the same kind can
// offer different followers.
TEST(RepeatForm, PeriodKindsOfferedCascade) {
    EXPECT_EQ(NextPeriodKinds(kKindYear, 0), (std::vector<int>{kKindMonth, kKindHebrew}));
    EXPECT_EQ(NextPeriodKinds(kKindMonth, 0), (std::vector<int>{kKindWeek, kKindDayOfMonth}));
    // Year then Month: the third period offers only Day of month.
    EXPECT_EQ(NextPeriodKinds(kKindMonth, 1), (std::vector<int>{kKindDayOfMonth}));
    EXPECT_EQ(NextPeriodKinds(kKindDay, 1), (std::vector<int>{kKindNone}));
    // Weeks are zero-based blocks of seven days: (29 - 1) / 7 = 4, the item that the patterns use
    // for "last".
    EXPECT_EQ(DateItem(kKindWeek, VLDate(29, 1, 2026)), 4);
    EXPECT_EQ(DateItem(kKindDay, kStart), 2);
}

} // namespace
