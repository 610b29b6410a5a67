// Hebrew birthday and death anniversaries against hdate's calendar (hebrew_anniversaries.py).

#include "EventTestSupport.h"
#include "RunPython.h"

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
