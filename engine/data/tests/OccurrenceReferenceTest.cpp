// Occurrences of rules, forward and backward, against dateutil's rrule (rrule_reference.py).

#include "data/EngineLinks.h"
#include "data/EventSetup.h"
#include "data/OccurrenceEngine.h"

#include "EventTestSupport.h"
#include "RunPython.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// "" when equal, else where the lists part.
std::string Difference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? got[i] : "(end)", w = i < want.size() ? want[i] : "(end)";
        if (g != w) return "at " + std::to_string(i) + ": got " + g + ", want " + w;
    }
    return "";
}

struct Case {
    const char* name;
    std::function<void(VLEventRule&)> rule;
    const char* rrule;
    bool weeklySeed = false;
    int mode = 0;
    const char* added = "";
    const char* deleted = "";
};

const char* const kStart = "19950315";
const char* const kUntil = "20301231";

const char* const kWeekdays = "BYDAY=MO,TU,WE,TH,FR";

// The bare rule of a case, from the test's start to its end.
VLEventRule CaseRule(const Case& c) {
    VLEvent e;
    PrepareEvent(e, kStart, kUntil, c.rule);
    return e.rule;
}

const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"monthly on the 31st", [](VLEventRule& r) { r.dayOfMonth = 31; }, "FREQ=MONTHLY;BYMONTHDAY=31"},
        {"yearly 29 February",
         [](VLEventRule& r) {
             r.dayOfMonth = 29;
             r.months = Months({2});
         },
         "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29"},
        {"last Friday",
         [](VLEventRule& r) {
             r.weekdays = Days({FRI});
             r.positions = Positions({8});
         },
         "FREQ=MONTHLY;BYDAY=-1FR"},
        {"next-to-last Friday",
         [](VLEventRule& r) {
             r.weekdays = Days({FRI});
             r.positions = Positions({7});
         },
         "FREQ=MONTHLY;BYDAY=-2FR"},
        {"fifth Monday",
         [](VLEventRule& r) {
             r.weekdays = Days({MON});
             r.positions = Positions({5});
         },
         "FREQ=MONTHLY;BYDAY=+5MO"},
        {"last day", [](VLEventRule& r) { r.dayOfMonth = -1; }, "FREQ=MONTHLY;BYMONTHDAY=-1"},
        {"day -3 of February, June, November",
         [](VLEventRule& r) {
             r.dayOfMonth = -3;
             r.months = Months({2, 6, 11});
         },
         "FREQ=YEARLY;BYMONTH=2,6,11;BYMONTHDAY=-3"},
        {"the 13th on Fridays",
         [](VLEventRule& r) {
             r.dayOfMonth = 13;
             r.weekdays = Days({FRI});
         },
         "FREQ=MONTHLY;BYMONTHDAY=13;BYDAY=FR"},
        {"every 10 days", [](VLEventRule& r) { r.interval = 10; }, "FREQ=DAILY;INTERVAL=10"},
        {"every Tuesday", [](VLEventRule& r) { r.weekdays = Days({TUE}); }, "FREQ=WEEKLY;BYDAY=TU", true},
        {"every third week",
         [](VLEventRule& r) {
             r.weekdays = Days({TUE});
             r.interval = 3;
             r.intervalWeeks = TRUE;
         },
         "FREQ=WEEKLY;INTERVAL=3;BYDAY=TU;WKST=SU", true},
        {"Mondays in March",
         [](VLEventRule& r) {
             r.weekdays = Days({MON});
             r.months = Months({3});
         },
         "FREQ=YEARLY;BYMONTH=3;BYDAY=MO"},
        {"first and third Monday",
         [](VLEventRule& r) {
             r.weekdays = Days({MON});
             r.positions = Positions({1, 3});
         },
         "FREQ=MONTHLY;BYDAY=+1MO,+3MO"},
        {"second and last Thursday",
         [](VLEventRule& r) {
             r.weekdays = Days({THU});
             r.positions = Positions({2, 8});
         },
         "FREQ=MONTHLY;BYDAY=+2TH,-1TH"},
        {"Tuesday and Thursday weekly",
         [](VLEventRule& r) {
             r.weekdays = Days({TUE, THU});
         },
         "FREQ=WEEKLY;BYDAY=TU,TH"},
        {"Monday and Wednesday of the first week",
         [](VLEventRule& r) {
             r.weekdays = Days({MON, WED});
             r.positions = Positions({1});
         },
         "FREQ=MONTHLY;BYDAY=MO,WE;BYMONTHDAY=1,2,3,4,5,6,7"},
        {"Monday and Wednesday every 2 weeks",
         [](VLEventRule& r) {
             r.weekdays = Days({MON, WED});
             r.interval = 2;
             r.intervalWeeks = TRUE;
         },
         "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;WKST=SU", true},
        {"the 15th quarterly",
         [](VLEventRule& r) {
             r.dayOfMonth = 15;
             r.interval = 3;
             r.intervalMonths = TRUE;
         },
         "FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=15"},
        {"the 31st every 2 months",
         [](VLEventRule& r) {
             r.dayOfMonth = 31;
             r.interval = 2;
             r.intervalMonths = TRUE;
         },
         "FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=31"},
        {"every day of December", [](VLEventRule& r) { r.months = Months({12}); }, "FREQ=DAILY;BYMONTH=12"},
        {"daily", [](VLEventRule&) {}, "FREQ=DAILY"},
        {"30 January every 3 years",
         [](VLEventRule& r) {
             r.dayOfMonth = 30;
             r.months = Months({1});
             r.interval = 3;
             r.intervalYears = TRUE;
         },
         "FREQ=YEARLY;INTERVAL=3;BYMONTH=1;BYMONTHDAY=30"},
        {"the 1st, weekend dates dropped (mode 4)",
         [](VLEventRule& r) {
             r.dayOfMonth = 1;
             r.weekendMode = 4;
         },
         "FREQ=MONTHLY;BYMONTHDAY=1;BYDAY=MO,TU,WE,TH,FR"},
        {"the 1st, weekends only (mode 5)",
         [](VLEventRule& r) {
             r.dayOfMonth = 1;
             r.weekendMode = 5;
         },
         "FREQ=MONTHLY;BYMONTHDAY=1;BYDAY=SA,SU"},
        {"Sundays and Saturdays, weekend dates dropped (mode 4)",
         [](VLEventRule& r) {
             r.weekdays = Days({SAT, SUN, MON});
             r.weekendMode = 4;
         },
         "FREQ=WEEKLY;BYDAY=MO"},
        // Moving modes: the rrule dates moved by the mode, deleted ones dropped, added ones joined.
        {"the 1st moved to Friday (mode 1)",
         [](VLEventRule& r) {
             r.dayOfMonth = 1;
             r.weekendMode = 1;
         },
         "FREQ=MONTHLY;BYMONTHDAY=1", false, 1, "19960717,20000229,20101010", "19980301,20030201,20200801"},
        {"the 1st moved to Monday (mode 2)",
         [](VLEventRule& r) {
             r.dayOfMonth = 1;
             r.weekendMode = 2;
         },
         "FREQ=MONTHLY;BYMONTHDAY=1", false, 2, "19970117,20050505", "19980302,20040201,20150801"},
        {"the 1st moved to the closest weekday (mode 3)",
         [](VLEventRule& r) {
             r.dayOfMonth = 1;
             r.weekendMode = 3;
         },
         "FREQ=MONTHLY;BYMONTHDAY=1", false, 3, "19990909,20250525", "19980228,20040301,20100801"},
        {"Saturdays moved to Friday with added dates (mode 1)",
         [](VLEventRule& r) {
             r.weekdays = Days({SAT});
             r.interval = 2;
             r.intervalWeeks = TRUE;
             r.weekendMode = 1;
         },
         "FREQ=WEEKLY;INTERVAL=2;BYDAY=SA;WKST=SU", true, 1, "19990102,20010911", "20000108,20050114"},
        {"Saturdays moved to Monday with added dates (mode 2)",
         [](VLEventRule& r) {
             r.weekdays = Days({SAT});
             r.interval = 2;
             r.intervalWeeks = TRUE;
             r.weekendMode = 2;
         },
         "FREQ=WEEKLY;INTERVAL=2;BYDAY=SA;WKST=SU", true, 2, "19990102,20010911", "20000110,20050115"},
        {"Sundays moved to the closest weekday with added dates (mode 3)",
         [](VLEventRule& r) {
             r.weekdays = Days({SUN});
             r.interval = 2;
             r.intervalWeeks = TRUE;
             r.weekendMode = 3;
         },
         "FREQ=WEEKLY;INTERVAL=2;BYDAY=SU;WKST=SU", true, 3, "19990103,19990104,20010911",
         "20000117,20050116"},
        {"every 10 days with added and deleted dates", [](VLEventRule& r) { r.interval = 10; },
         "FREQ=DAILY;INTERVAL=10", false, 0, "19960101,20011231", "19970101,20200101"},
    };
    return cases;
}

std::vector<std::string> Reference() {
    const std::string input = testing::TempDir() + "rrule_cases.txt";
    {
        std::ofstream out(input);
        for (const Case& c : Cases())
            out << c.rrule << '|' << (c.weeklySeed ? "weekly" : "start") << '|' << kStart << '|' << kUntil
                << '|' << c.mode << '|' << c.added << '|' << c.deleted << '\n';
    }
    return RunPython("rrule_reference.py", "< '" + input + "'");
}

} // namespace

TEST(OccurrenceReference, EveryStrategyBothWaysAgreesWithRrule) {
    const std::vector<std::string> reference = Reference();
    ASSERT_EQ(reference.size(), Cases().size()) << "the rrule reference did not run (python3-dateutil?)";
    for (size_t i = 0; i < Cases().size(); ++i) {
        const Case& c = Cases()[i];
        SCOPED_TRACE(c.name);
        const std::vector<std::string> want = SplitWords(reference[i], ' ');
        ASSERT_FALSE(want.empty());

        VLEvent e;
        PrepareEvent(e, kStart, kUntil, c.rule);
        ASSERT_EQ(EventDateSetup(&e, FALSE), 1);
        for (const std::string& d : SplitWords(c.added, ','))
            DateSetInsert(e.addedDates, Day(d.c_str()));
        for (const std::string& d : SplitWords(c.deleted, ','))
            DateSetInsert(e.deletedDates, Day(d.c_str()));
        if (*c.added == 0 && *c.deleted == 0) {
            EXPECT_EQ(Ymd(e.firstDay), want.front());
            EXPECT_EQ(Ymd(e.lastDay), want.back());
            EXPECT_EQ(e.occurrenceCount, want.size());
        }

        const std::vector<std::string> forward = Walk(e, e.firstDay, true, want.size() + 1);
        EXPECT_EQ(Difference(forward, want), "") << "forward";

        if (*c.added == 0 && *c.deleted == 0) {
            // Month masks of the bare rule over two years, and its first occurrence.
            VLEventRule first = CaseRule(c);
            EXPECT_EQ(Ymd(FetchFirstRuleOccurrence(&first)), want.front());
            for (WORD month = WORD(1995 * 12 + 2); month < WORD(1997 * 12 + 2); ++month) {
                DWORD mask = 0;
                for (const std::string& d : want) {
                    VLDate v(Day(d));
                    if (DATE2BMMONTH(v) == month) mask |= DWORD(1) << v.GetDay();
                }
                VLEventRule rule = CaseRule(c);
                EXPECT_EQ(FetchMonthRuleOccurrences(month, &rule), mask) << "month " << month;
            }
        }
        const std::vector<std::string> backward = Walk(e, Day(want.back()), false, want.size() + 1);
        EXPECT_EQ(Difference(backward, want), "") << "backward";
    }
}
