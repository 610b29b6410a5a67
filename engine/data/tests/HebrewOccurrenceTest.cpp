// Hebrew birthday and death anniversaries against hdate's calendar (hebrew_anniversaries.py and
// hebrew_same_days.py).

#include "EventTestSupport.h"
#include "RunPython.h"
#include "data/OccurrenceEdits.h"

#include <gtest/gtest.h>

TEST(HebrewOccurrences, AnniversariesOf30AdarIAgreeWithHdate) {
    const std::vector<std::string> reference = RunPython("hebrew_anniversaries.py", "2 3 1995 2000", "re");
    ASSERT_EQ(reference.size(), 2u) << "the hdate reference did not run";
    struct Case {
        BYTE code;
        WORD interval;
        size_t line;
    };
    // Interval 0 must step a year as 12 does, not return the start again.
    for (const Case& c : {Case{100, 12, 0}, Case{101, 12, 1}, Case{100, 0, 0}, Case{101, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " interval " << c.interval);
        const std::vector<std::string> want = SplitWords(reference[c.line]);
        ASSERT_GE(want.size(), 5u);
        VLEvent e;
        PrepareEvent(e, "19950302", "20001231", [&](VLEventRule& r) {
            r.strategyGiven = TRUE;
            r.positions = c.code;
            r.interval = c.interval;
        });
        ASSERT_EQ(e.strategy, c.code);
        ASSERT_EQ(EventDateSetup(&e, FALSE), 1);
        EXPECT_EQ(Ymd(e.firstDay), want.front());
        EXPECT_EQ(Ymd(e.lastDay), want.back());
        EXPECT_EQ(e.occurrenceCount, want.size());
        EXPECT_EQ(Walk(e, e.firstDay, true, 20), want);
        EXPECT_EQ(Walk(e, e.lastDay, false, 20), want);
    }
}

// The calendar ends with 3000: the last anniversary is the one of December 2998 when the next falls in 3001.
TEST(HebrewOccurrences, AnniversariesEndWithTheCalendarsLastYear) {
    const std::vector<std::string> reference = RunPython("hebrew_same_days.py", "2 1 2996 3000", "re");
    ASSERT_EQ(reference.size(), 1u) << "the hdate reference did not run";
    const std::vector<std::string> want = SplitWords(reference[0]);
    ASSERT_EQ(want.size(), 5u);
    for (BYTE code : {BYTE(100), BYTE(101)}) {
        SCOPED_TRACE(testing::Message() << "code " << int(code));
        VLEvent e;
        PrepareEvent(e, "29960102", "", [&](VLEventRule& r) {
            r.strategyGiven = TRUE;
            r.positions = code;
            r.interval = 12;
        });
        ASSERT_EQ(EventDateSetup(&e, FALSE), 1);
        EXPECT_EQ(e.occurrenceCount, want.size());
        EXPECT_EQ(Walk(e, e.firstDay, true), want);
        EXPECT_EQ(Walk(e, e.lastDay, false), want);
        EXPECT_EQ(FetchNextEventOccurrence(Day("30000119"), &e), 0u);
    }
}

// A damaged list can give a Hebrew rule no start day (read as the null date, in the year 65535) and a
// count of occurrences: it has no occurrence, and asking for one must end.
TEST(HebrewOccurrences, ARuleWithoutAStartDayHasNone) {
    for (BYTE code : {BYTE(100), BYTE(101)}) {
        SCOPED_TRACE(testing::Message() << "code " << int(code));
        VLEvent e;
        PrepareEvent(e, "", "19950202", [&](VLEventRule& r) {
            r.strategyGiven = TRUE;
            r.positions = code;
        });
        ASSERT_EQ(e.strategy, code);
        e.occurrenceCount = 3;
        e.firstDay = Day("19000101");
        e.searchPosition = Day("19950101");
        EXPECT_EQ(FetchNextEventOccurrence(Day("19950101"), &e), 0u);
        EXPECT_EQ(FetchNextEventOccurrence(e.rule.startDate.JulianDate(), &e), 0u);
        EXPECT_EQ(FetchPrevEventOccurrence(Day("19950101"), &e), 0u);
        EXPECT_FALSE(IsEventOccurrence(&e, Day("19960101")));
    }
}
