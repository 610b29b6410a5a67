// Strategy codes, date setup and stepping at their edges; the last-year bound; small helpers; event order.

#include "EventTestSupport.h"

#include "VelmainAppTestEnv.h"
#include "data/EngineLinks.h"

#include "base/CodePage.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The engine's application running, with its LastYear setting as the test sets it.
class LastYearTest : public VelmainAppTestEnv {
protected:
    // Has to run before EventDateSetup, which settles the last day of an open-ended rule; an event
    // already set up keeps its lastDay.
    void Bound(WORD year) { Settings().m_nLastYear = year; }
};

} // namespace

TEST(EventStrategy, ByRuleShape) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*change)(VLEventRule&);
        // The code follows from the combination of fields, not from one field alone. Mondays give
        // 9, Mondays of July give 11, and adding a year to that brings the code back to 9.
        int code;
    } cases[] = {
        {"Hebrew", [](VLEventRule& r) { r.strategyGiven = TRUE, r.positions = 101, r.dayOfMonth = 5; }, 101},
        {"the 5th monthly", [](VLEventRule& r) { r.dayOfMonth = 5; }, 2},
        {"the 5th of two months in 1996",
         [](VLEventRule& r) {
             // Two months leave two dates in 1996, so this stays with the monthly code 2. The next
             // case has one day, one month and one year, which is a single date and code 0.
             r.dayOfMonth = 5, r.months = Months({1, 7}), r.year = 1996;
         },
         2},
        {"5 July 1996", [](VLEventRule& r) { r.dayOfMonth = 5, r.months = Months({7}), r.year = 1996; }, 0},
        {"5 July yearly", [](VLEventRule& r) { r.dayOfMonth = 5, r.months = Months({7}); }, 2},
        {"day -2", [](VLEventRule& r) { r.dayOfMonth = -2; }, 3},
        {"two weekdays",
         [](VLEventRule& r) {
             r.weekdays = Days({MON, FRI});
         },
         7},
        {"Mondays", [](VLEventRule& r) { r.weekdays = Days({MON}); }, 9},
        {"Mondays of July 1996",
         [](VLEventRule& r) { r.weekdays = Days({MON}), r.months = Months({7}), r.year = 1996; }, 9},
        {"Mondays of July", [](VLEventRule& r) { r.weekdays = Days({MON}), r.months = Months({7}); }, 11},
        {"next-to-last Monday",
         [](VLEventRule& r) { r.weekdays = Days({MON}), r.positions = Positions({7}); }, 10},
        {"last Monday", [](VLEventRule& r) { r.weekdays = Days({MON}), r.positions = Positions({8}); }, 6},
        {"first and last Monday",
         [](VLEventRule& r) {
             // Position 8 is the last Monday and alone gives 6. Together with position 1 the rule
             // has two positions, and the code becomes 8.
             r.weekdays = Days({MON}), r.positions = Positions({1, 8});
         },
         8},
        {"fourth Monday", [](VLEventRule& r) { r.weekdays = Days({MON}), r.positions = Positions({4}); }, 5},
        {"daily", [](VLEventRule&) {}, 4},
        {"every 3 days", [](VLEventRule& r) { r.interval = 3; }, 9},
        {"every 3 weeks", [](VLEventRule& r) { r.interval = 3, r.intervalWeeks = TRUE; }, 9},
        {"every 3 months, no day", [](VLEventRule& r) { r.interval = 3, r.intervalMonths = TRUE; }, 4},
        {"every 3 days of two months",
         [](VLEventRule& r) {
             // An interval in days keeps code 9 with the default months or with a single month.
             // Two chosen months turn it into 4, the code of the plain daily rule.
             r.interval = 3, r.months = Months({1, 2});
         },
         4},
        {"every 3 days of one month", [](VLEventRule& r) { r.interval = 3, r.months = Months({2}); }, 9},
    };
    for (const Case& c : cases) {
        VLEventRule r;
        // The defaults go in first because a case sets just the fields it names; the other way
        // round they would wipe out the change.
        SetDefaultEventRule(&r);
        c.change(r);
        EXPECT_EQ(EventStrategy(&r), c.code) << c.name;
    }
    // This rule does not pass through SetDefaultEventRule, so the test sets the interval itself.
    // Interval 0 steps by 7 days, 4 by 4 days, and 4 counted in weeks by 4 * 7 = 28 days.
    VLEventRule r;
    r.interval = 0;
    EXPECT_EQ(EventStepDays(&r), 7);
    r.interval = 4;
    EXPECT_EQ(EventStepDays(&r), 4);
    r.intervalWeeks = TRUE;
    EXPECT_EQ(EventStepDays(&r), 28);
}

TEST(EventDateSetup, DefaultRule) {
    VLEventRule r;
    // Values other than the defaults, so that the zeros expected below show a real reset and not
    // what the constructor left.
    r.interval = 9;
    r.weekendMode = 3;
    SetDefaultEventRule(&r);
    // 4095 is twelve set bits, one for each month. The -2 in the year and the times below stands
    // for "not given", which is why 0 cannot be used there.
    EXPECT_EQ(r.months, 4095);
    EXPECT_EQ(r.year, -2);
    EXPECT_EQ(r.startTime, -2);
    EXPECT_EQ(r.endTime, -2);
    EXPECT_EQ(r.dayOfMonth, 0);
    EXPECT_EQ(r.priority, 26);
    EXPECT_EQ(r.interval, 0);
    EXPECT_EQ(r.weekendMode, 0);
}

TEST(EventDateSetup, FirstOccurrences) {
    struct Case {
        const char* name;
        const char* start;
        void (*change)(VLEventRule&);
        // 0 means that setup found no date at all, either because the rule can never be met or
        // because it has neither a start nor a year to begin from.
        int result;
        // The first day after weekend handling, whereas the start keeps the unmoved date. 31
        // December 2005 is a Saturday: mode 1 gives 30 December here and leaves the start on the
        // 31st. Mode 4 drops that Saturday and the Sunday of 2006, so both fields land on Monday,
        // 31 December 2007.
        const char* firstDay;
        const char* startDate; // where the rule's start ends up
    } cases[] = {
        {"the 31st from April", "19950410", [](VLEventRule& r) { r.dayOfMonth = 31; }, 1, "19950531",
         "19950531"},
        {"31 December, Saturday moved to Friday", "20050101",
         [](VLEventRule& r) { r.dayOfMonth = 31, r.months = Months({12}), r.weekendMode = 1; }, 1, "20051230",
         "20051231"},
        {"31 December, weekend dates dropped", "20050101",
         [](VLEventRule& r) { r.dayOfMonth = 31, r.months = Months({12}), r.weekendMode = 4; }, 1, "20071231",
         "20071231"},
        {"the 13th on a Friday skips a 13th that is not one", "19950201",
         [](VLEventRule& r) { r.dayOfMonth = 13, r.weekdays = Days({FRI}); }, 1, "19951013", "19951013"},
        {"30 February never exists", "19950101",
         [](VLEventRule& r) { r.dayOfMonth = 30, r.months = Months({2}); }, 0, "0", nullptr},
        {"one date", "", [](VLEventRule& r) { r.dayOfMonth = 12, r.months = Months({5}), r.year = 1996; }, 1,
         "19960512", "19960512"},
        {"no start and any year", "", [](VLEventRule& r) { r.dayOfMonth = 12; }, 0, "0", nullptr},
        {"a year without a start begins on 1 January", "",
         [](VLEventRule& r) { r.weekdays = Days({WED}), r.year = 1997; }, 1, "19970101", "19970101"},
        {"weekends only", "19950101", [](VLEventRule& r) { r.dayOfMonth = 2, r.weekendMode = 5; }, 1,
         "19950402", "19950402"},
    };
    for (const Case& c : cases) {
        VLEvent e;
        PrepareEvent(e, c.start, "", c.change);
        EXPECT_EQ(EventDateSetup(&e, FALSE), c.result) << c.name;
        // A failed setup is judged by its result alone. The expected start is a null pointer in
        // those cases and must not reach the comparison.
        if (c.result) {
            EXPECT_EQ(Ymd(e.firstDay), c.firstDay) << c.name;
            EXPECT_EQ(Ymd(e.rule.startDate.JulianDate()), c.startDate) << c.name;
        }
    }
}

TEST_F(LastYearTest, StopAtFirstLeavesLastDayAndCountCaps) {
    VLEvent e;
    PrepareEvent(e, "19950101", "", [](VLEventRule& r) { r.weekdays = Days({TUE}); });
    // A marker value. With TRUE as the second argument setup stops at the first occurrence, so the
    // marker has to survive, the count stays 1 and the search position rests on Tuesday, 3 January
    // 1995.
    e.lastDay = 12345;
    ASSERT_EQ(EventDateSetup(&e, TRUE), 1);
    EXPECT_EQ(Ymd(e.firstDay), "19950103");
    EXPECT_EQ(e.lastDay, 12345u);
    EXPECT_EQ(Ymd(e.searchPosition), "19950103");
    EXPECT_EQ(e.occurrenceCount, 1);

    // Daily from 1900 to 2200: more than 65,534 occurrences.
    Bound(2200);
    VLEvent d;
    PrepareEvent(d, "19000101", "", [](VLEventRule&) {});
    ASSERT_EQ(EventDateSetup(&d, FALSE), 1);
    // The count is capped, not wrapped: the range holds 109,938 days, more than 16 bits can
    // express. The search still goes on to the end, as the last day below shows.
    EXPECT_EQ(d.occurrenceCount, 0xFFFF);
    EXPECT_EQ(Ymd(d.lastDay), "22001231");
}

TEST_F(LastYearTest, BoundsOpenRulesOnly) {
    Bound(2010);
    struct Case {
        // An empty date leaves the rule open, so the bound of 2010 ends it on 1 December 2010. A
        // rule with its own end in 2012 runs past the bound.
        const char* until;
        const char* lastDay;
    } cases[] = {{"", "20101201"}, {"20121231", "20121201"}};
    for (const Case& c : cases) {
        VLEvent e;
        PrepareEvent(e, "20080101", c.until, [](VLEventRule& r) { r.dayOfMonth = 1; });
        ASSERT_EQ(EventDateSetup(&e, FALSE), 1);
        EXPECT_EQ(Ymd(e.lastDay), c.lastDay);
        // Both fetches look strictly beyond the day they are given and return 0 when nothing is
        // left; Ymd writes that 0 as "0".
        EXPECT_EQ(FetchNextEventOccurrence(e.lastDay, &e), 0u);
        EXPECT_EQ(Ymd(FetchPrevEventOccurrence(e.firstDay, &e)), "0");
    }
}

// A yearly rule on 29 February without an end falls only on leap days, up to the last year.
TEST_F(LastYearTest, LeapDayYearlyWithoutEnd) {
    Bound(2010);
    VLEvent e;
    PrepareEvent(e, "19960229", "", [](VLEventRule& r) { r.dayOfMonth = 29, r.months = Months({2}); });
    ASSERT_EQ(EventDateSetup(&e, FALSE), 1);
    EXPECT_EQ(Ymd(e.firstDay), "19960229");
    EXPECT_EQ(Ymd(e.lastDay), "20080229");
    // 1996, 2000, 2004 and 2008. The next leap day, in 2012, lies beyond the bound of 2010.
    EXPECT_EQ(e.occurrenceCount, 4);
    EXPECT_EQ(Ymd(FetchNextEventOccurrence(e.firstDay, &e)), "20000229");
}

TEST(Occurrences, MovedWeekendDates) {
    // The 1st of each month, moved to Friday. 1 October 1995 is a Sunday: it moves to 29 September.
    VLEvent e;
    PrepareEvent(e, "19950101", "19961231", [](VLEventRule& r) { r.dayOfMonth = 1, r.weekendMode = 1; });
    ASSERT_EQ(EventDateSetup(&e, FALSE), 1);
    // The answer comes from the rule date in the following month: 1 October is pulled back over
    // the month boundary into September.
    EXPECT_EQ(Ymd(FetchNextEventOccurrence(Day("19950901"), &e)), "19950929");
    // Asked from the Saturday after that Friday: the next is the following one.
    DateSetInsert(e.addedDates, Day("19950930"));
    // The rule date 1 October is still ahead, but its moved date, the 29th, is already behind the
    // day asked from. Returning it would send a forward walk backwards, so the search goes on to 1
    // November.
    EXPECT_EQ(Ymd(FetchNextEventOccurrence(Day("19950930"), &e)), "19951101");
    // The added 30 September has to go, or it would be the next answer when asking from 1
    // September below.
    DateSetFree(e.addedDates);
    // A moved date that is deleted is not taken.
    DateSetInsert(e.deletedDates, Day("19950929"));
    // Deletions are matched against the moved date, 29 September, and not against the 1 October it
    // came from. The backward search below skips it in the same way.
    EXPECT_EQ(Ymd(FetchNextEventOccurrence(Day("19950901"), &e)), "19951101");
    EXPECT_EQ(Ymd(FetchPrevEventOccurrence(Day("19951101"), &e)), "19950901");
}

TEST(Occurrences, AddedDatesKeepDroppingWeekendsInMode4) {
    VLEvent e;
    PrepareEvent(e, "19950101", "19951231", [](VLEventRule& r) { r.dayOfMonth = 1, r.weekendMode = 4; });
    ASSERT_EQ(EventDateSetup(&e, FALSE), 1);
    DateSetInsert(e.addedDates, Day("19950715")); // a Saturday, kept: added dates are never filtered
    // 1 July 1995 is a Saturday and 1 October a Sunday: both dropped.
    EXPECT_EQ(Walk(e, Day("19950601"), true), (std::vector<std::string>{"19950601", "19950715", "19950801",
                                                                        "19950901", "19951101", "19951201"}));
    // A backward walk also returns its dates in ascending order, so the front is the earliest one
    // reached. That is 1 February, because 1 January 1995 is a Sunday and is dropped.
    EXPECT_EQ(Walk(e, Day("19951201"), false).front(), "19950201");
}

TEST(Occurrences, IntervalZeroStepsForward) {
    // Interval 0 counted in weeks or months means every week or month, the same as interval 1.
    for (bool weeks : {true, false}) {
        // Indexed by the interval itself, 0 or 1, so that the two results can be compared after
        // the loop.
        std::vector<std::string> walks[2];
        for (WORD interval : {WORD(0), WORD(1)}) {
            VLEvent e;
            PrepareEvent(e, "19950101", "19951231", [&](VLEventRule& r) {
                r.interval = interval;
                if (weeks) {
                    r.weekdays = Days({MON, THU}), r.intervalWeeks = TRUE;
                } else {
                    r.dayOfMonth = 20, r.intervalMonths = TRUE;
                }
            });
            ASSERT_EQ(EventDateSetup(&e, FALSE), 1);
            walks[interval] = Walk(e, e.firstDay, true, 200);
            // Walking back from the last day must meet the same dates as walking forward from the
            // first.
            EXPECT_EQ(Walk(e, e.lastDay, false, 200), walks[interval]);
        }
        EXPECT_EQ(walks[0], walks[1]);
        // Equal lists could both be wrong in the same way, so the size is checked too: 52 Mondays
        // and 52 Thursdays in 1995, or the 20th of twelve months.
        EXPECT_EQ(walks[0].size(), weeks ? 104u : 12u);
    }
}

TEST(DateSets, AgreeWithOrderedSet) {
    std::set<DWORD> model;
    LPBITMONTH set = nullptr;
    // A fixed seed makes every run repeat the same operations, so a failure can be reproduced.
    unsigned seed = 12345;
    // A linear congruential generator that relies on unsigned wrap-around. The low bits of such a
    // generator repeat quickly, so 8 are shifted out before the value is reduced to 0 to 1399.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) % 1400; };
    // Starting in mid-month, the 1400 days reach into September 2003 and cross several year ends
    // and 29 February 2000.
    const DWORD base = Day("19991115");
    for (int i = 0; i < 3000; ++i) {
        const DWORD d = base + next();
        // About one operation in three removes. Insert and remove both report whether the set
        // changed, so a duplicate insert and the removal of an absent date have to return false.
        if (next() % 3 == 0) {
            EXPECT_EQ(DateSetRemove(set, d), model.erase(d) == 1);
        } else {
            EXPECT_EQ(DateSetInsert(set, d), model.insert(d).second);
        }
        const DWORD probe = base + next();
        // DateSetNext is strictly after the probe, like upper_bound, even when the probe is itself
        // in the set. 0 stands for "none".
        auto above = model.upper_bound(probe);
        EXPECT_EQ(DateSetNext(set, probe), above == model.end() ? 0 : *above);
        // lower_bound finds the first date not before the probe, so the element in front of it is
        // the last one strictly before. At begin() there is no such element, and stepping back
        // would be undefined.
        auto below = model.lower_bound(probe);
        EXPECT_EQ(DateSetPrev(set, probe), below == model.begin() ? 0 : *std::prev(below));
        EXPECT_EQ(DateSetTest(set, probe), model.count(probe) == 1);
    }
    EXPECT_EQ(DateSetCount(set), model.size());
    // 0 lies below every date in the set, so asking from it yields the earliest one.
    EXPECT_EQ(DateSetNext(set, 0), model.empty() ? 0 : *model.begin());
    DateSetFree(set);
    // Freeing also clears the caller's pointer, which leaves an empty set that can be filled
    // again, as happens below.
    EXPECT_EQ(set, nullptr);
    EXPECT_EQ(DateSetNodesInUse(), 0u);
    CleanUpBitMonthStuff();
    DateSetInsert(set, base); // the pool refills after a clean-up
    EXPECT_TRUE(DateSetTest(set, base));
    DateSetFree(set);
}

TEST(CalendarHelpers, AgreeWithTheDateValue) {
    // The range covers the leap centuries 1600, 2000 and 2400 as well as the ordinary ones between
    // them, such as 1700 and 1900.
    for (WORD y = 1596; y <= 2404; ++y) {
        EXPECT_EQ(IsLeapYear(y), VLDate(1, 1, y).IsLeapYear()) << y;
        for (BYTE m = 1; m <= 12; ++m) {
            VLDate d(1, m, y);
            ASSERT_EQ(DaysInMonth(m, y), d.DaysInMonth()) << int(m) << "/" << y;
            VLDate back;
            // Day 9 differs from the day 1 in d, which shows that the day comes from the argument
            // and that the month number carries just year and month.
            BMMONTH2DATE(DATE2BMMONTH(d), 9, back);
            ASSERT_EQ(back.JulianDate(), VLDate(9, m, y).JulianDate());
        }
    }
    EXPECT_EQ(DaysInMonth(0, 2000), 0);
    EXPECT_EQ(DaysInMonth(13, 2000), 0);
    // Months are numbered as year * 12 plus a month counted from 0, so any day in January 1996
    // gives 1996 * 12.
    EXPECT_EQ(DATE2BMMONTH(VLDate(5, 1, 1996)), 1996 * 12);
}

TEST(HuntForCountProblems, FieldNames) {
    struct Case {
        // Names beginning with &count give 2 in either case of letters, the other field names here
        // give 1. A name cut short, such as &coun, is not a field and gives 0.
        const char* text;
        WORD result;
    } cases[] = {
        {"Party &COUNTF years", 2},
        {"&countnum", 2},
        {"Born &birthday", 1},
        {"&HDeath", 1},
        {"&weeknumber", 1},
        {"No field names here", 0},
        {"", 0},
        {"&coun", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HuntForCountProblems(c.text), c.result) << c.text;
}

TEST(EventOrder, KeysInTurn) {
    auto make = [](const char* text, BYTE priority, short start, short end, WORD list, WORD index) {
        auto e = std::make_unique<VLEvent>();
        e->text = text;
        // The event is built by hand and belongs to no list, so its first letter and its indexes
        // are filled in here to agree with the text and the case.
        e->firstLetter = *text;
        e->rule.priority = priority;
        e->rule.startTime = start;
        e->rule.endTime = end;
        e->listIndex = list;
        e->eventIndex = index;
        return e;
    };
    // Static, so that the lambda below can read the flags without capturing them.
    static BOOL flags[3];
    EngineLinks().orderFlags = [](BOOL& s, BOOL& e, BOOL& t) { s = flags[0], e = flags[1], t = flags[2]; };
    struct Case {
        const char* name;
        BOOL showStart, showEnd, timedAfterUntimed;
        std::unique_ptr<VLEvent> x, y;
        // 1 when x comes first, 2 when y does.
        int result;
    };
    // Start and end times come before priority once either time is shown, then text in descending
    // order, then list, then index. Several cases let a lower key disagree: the earlier start wins
    // with priority 2 against 1, and list 1 wins although its index is 9 against 1. For texts that
    // differ just in case the expected value is taken from lstrcmp, because its order depends on
    // the locale.
    Case cases[] = {
        {"no times shown: priority", FALSE, FALSE, FALSE, make("a", 2, 600, -2, 1, 1),
         make("a", 1, 500, -2, 1, 2), 2},
        {"earlier start", TRUE, FALSE, FALSE, make("a", 2, 500, -2, 1, 1), make("a", 1, 600, -2, 1, 2), 1},
        {"untimed first", FALSE, TRUE, TRUE, make("a", 2, -2, -2, 1, 1), make("a", 1, 600, -2, 1, 2), 1},
        {"untimed last", TRUE, FALSE, FALSE, make("a", 2, -2, -2, 1, 1), make("a", 1, 600, -2, 1, 2), 2},
        {"no end time first", TRUE, FALSE, FALSE, make("a", 2, 600, 700, 1, 1), make("a", 2, 600, -2, 1, 2),
         2},
        {"earlier end", TRUE, FALSE, FALSE, make("a", 2, 600, 700, 1, 1), make("a", 2, 600, 800, 1, 2), 1},
        {"later text first", FALSE, FALSE, FALSE, make("apple", 5, -2, -2, 1, 1),
         make("pear", 5, -2, -2, 1, 2), 2},
        {"first letters ignore case", FALSE, FALSE, FALSE, make("Pear", 5, -2, -2, 1, 1),
         make("apple", 5, -2, -2, 1, 2), 1},
        {"case decides last", FALSE, FALSE, FALSE, make("abc", 5, -2, -2, 1, 1), make("aBc", 5, -2, -2, 1, 2),
         lstrcmp("abc", "aBc") > 0 ? 1 : 2},
        {"then list and index", FALSE, FALSE, FALSE, make("a", 5, -2, -2, 2, 1), make("a", 5, -2, -2, 1, 9),
         2},
        {"then index", FALSE, FALSE, FALSE, make("a", 5, -2, -2, 1, 3), make("a", 5, -2, -2, 1, 9), 1},
    };
    for (Case& c : cases) {
        flags[0] = c.showStart, flags[1] = c.showEnd, flags[2] = c.timedAfterUntimed;
        EXPECT_EQ(EventOrder(c.x.get(), c.y.get()), c.result) << c.name;
        // Swapping the events must swap the answer, and 3 - result turns 1 into 2 and 2 into 1. An
        // order that failed this could not be used for sorting.
        EXPECT_EQ(EventOrder(c.y.get(), c.x.get()), 3 - c.result) << c.name << " (swapped)";
    }
    // Without a current layout every flag is off: times do not count.
    EngineLinks().orderFlags = nullptr;
    // The same pair gave 1 above because of its earlier start. With times ignored, priority 1 of
    // the second event beats priority 2 of the first.
    EXPECT_EQ(EventOrder(cases[1].x.get(), cases[1].y.get()), 2);
}

TEST_F(LastYearTest, SettingAndItsUnreadValue) {
    VLEvent e;
    PrepareEvent(e, "20080101", "", [](VLEventRule& r) { r.dayOfMonth = 1, r.months = Months({6}); });
    // Settings not read yet hold 0: no bound short of the engine's own.
    for (WORD value : {WORD(2011), WORD(0)}) {
        Bound(value);
        // Setup writes its results into the event, so each value starts from an untouched copy.
        VLEvent copy = e;
        ASSERT_EQ(EventDateSetup(&copy, FALSE), 1);
        // 2011 ends the rule on 1 June 2011. With 0 the yearly dates run on to the engine's own
        // limit, in the year 3000.
        EXPECT_EQ(Ymd(copy.lastDay), value ? "20110601" : "30000601") << value;
    }
}
