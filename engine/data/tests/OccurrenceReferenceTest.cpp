// Occurrences of rules, forward and backward, against dateutil's rrule (rrule_reference.py).

#include "data/DateSet.h"
#include "data/EngineLinks.h"
#include "data/EventSetup.h"
#include "data/OccurrenceCursors.h"
#include "data/OccurrenceEdits.h"
#include "data/OccurrenceEngine.h"

#include "EventListSupport.h"
#include "EventTestSupport.h"
#include "RunPython.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// "" when equal, else where the lists part.
std::string Difference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    // The loop runs to the longer list's length, so a list that stops early shows "(end)" against
    // the other's date: got {a} and want {a, b} give "at 1: got (end), want b".
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? got[i] : "(end)", w = i < want.size() ? want[i] : "(end)";
        if (g != w) return "at " + std::to_string(i) + ": got " + g + ", want " + w;
    }
    return "";
}

// One rule written twice, as engine fields set by the callback and as rrule text. The two must be
// changed together, since the test compares nothing but their dates. `mode` goes to the reference
// alone; the engine gets its mode from `weekendMode` in the callback, so a moving case sets both.
struct Case {
    const char* name;
    std::function<void(VLEventRule&)> rule;
    const char* rrule;
    bool weeklySeed = false;
    int mode = 0;
    const char* added = "";
    const char* deleted = "";
};

// Both sides use these bounds: PrepareEvent gets them for the engine's event, and Reference()
// writes them into each line for the script.
const char* const kStart = "19950315";
const char* const kUntil = "20301231";

const char* const kWeekdays = "BYDAY=MO,TU,WE,TH,FR";

// The bare rule of a case, from the test's start to its end.
VLEventRule CaseRule(const Case& c) {
    // The rule is returned by value, so a caller gets a fresh one on each call and can pass its
    // address to the engine without touching the case.
    VLEvent e;
    PrepareEvent(e, kStart, kUntil, c.rule);
    return e.rule;
}

// The order of this table matters: Reference() writes one line for each entry in turn, and the
// test pairs the answers with the cases by index.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"monthly on the 31st", [](VLEventRule& r) { r.dayOfMonth = 31; }, "FREQ=MONTHLY;BYMONTHDAY=31"},
        {"yearly 29 February",
         [](VLEventRule& r) {
             // Only leap years have the date, so between the start and the end the rule gives 29
             // February 1996, 2000 and so on to 2028, nine dates.
             r.dayOfMonth = 29;
             r.months = Months({2});
         },
         "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29"},
        {"last Friday",
         [](VLEventRule& r) {
             r.weekdays = Days({FRI});
             // Positions 1 to 5 count from the start of the month, while 8 is the last such
             // weekday and 7 the one before it, as -1 and -2 in rrule.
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
             // A month with only four Mondays gives no date here; the fourth must not be taken in
             // its place.
             r.positions = Positions({5});
         },
         "FREQ=MONTHLY;BYDAY=+5MO"},
        {"last day", [](VLEventRule& r) { r.dayOfMonth = -1; }, "FREQ=MONTHLY;BYMONTHDAY=-1"},
        {"day -3 of February, June, November",
         [](VLEventRule& r) {
             // Negative days count back from the month's end, with -1 the last day. So -3 is 26
             // February in a common year, 27 February in a leap year, and 28 June and 28 November.
             r.dayOfMonth = -3;
             r.months = Months({2, 6, 11});
         },
         "FREQ=YEARLY;BYMONTH=2,6,11;BYMONTHDAY=-3"},
        {"the 13th on Fridays",
         [](VLEventRule& r) {
             // Day and weekday must both match; neither moves the other, so a 13th on another
             // weekday gives nothing.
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
             // Without this flag the interval counts days, as in the ten-day case above. WKST=SU
             // in the rrule text makes the weeks begin on Sunday, which decides which weeks a step
             // of several weeks skips.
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
             // Position 1 holds for each weekday by itself: the first Monday and the first
             // Wednesday, even when the Wednesday comes first. Days 1 to 7 contain each weekday
             // exactly once, so the rrule text can say the same with BYMONTHDAY.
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
             // Steps of two months from March reach September and November, which have no 31st.
             // Such a month gives no date, and the step goes on from it unchanged.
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
             // 30 January 1995 lies before the start, so steps of three years counted from 1995
             // give 1998 as the first year with a date.
             r.interval = 3;
             r.intervalYears = TRUE;
         },
         "FREQ=YEARLY;INTERVAL=3;BYMONTH=1;BYMONTHDAY=30"},
        {"the 1st, weekend dates dropped (mode 4)",
         [](VLEventRule& r) {
             r.dayOfMonth = 1;
             // Modes 4 and 5 only filter dates, which rrule can say with BYDAY. The case's own
             // `mode` therefore stays 0, and the reference has nothing left to apply.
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
             // Saturday and Sunday are in the set but dropped by the mode, which leaves a plain
             // weekly Monday.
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
             // The deleted dates name both kinds of day: 19980302 is the Monday to which Sunday 1
             // March 1998 moves, while 20040201 is the unmoved Sunday itself.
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
             // The added 19990102 is itself a Saturday, so the case also shows how an added
             // weekend date is treated under a moving mode. Of the deleted dates, 20000108 is a
             // Saturday and 20050114 a Friday.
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
             // The added dates include Sunday 3 January 1999 and the Monday after it. Moving that
             // Sunday to its closest weekday would land on the other added date, so the pair shows
             // whether the engine and the reference treat them alike.
             r.weekendMode = 3;
         },
         "FREQ=WEEKLY;INTERVAL=2;BYDAY=SU;WKST=SU", true, 3, "19990103,19990104,20010911",
         "20000117,20050116"},
        {"every 10 days with added and deleted dates", [](VLEventRule& r) { r.interval = 10; },
         "FREQ=DAILY;INTERVAL=10", false, 0, "19960101,20011231", "19970101,20200101"},
    };
    return cases;
}

// Gets the dates of all cases in one run of the script. Each line has seven fields split by '|':
// rrule, seed word, start, end, mode, added and deleted dates. ReferenceLine below builds the same
// layout, so a change to the fields must be made in both.
std::vector<std::string> Reference() {
    const std::string input = testing::TempDir() + "rrule_cases.txt";
    {
        // The inner block closes the stream, which flushes the file before the script reads it.
        std::ofstream out(input);
        for (const Case& c : Cases())
            out << c.rrule << '|' << (c.weeklySeed ? "weekly" : "start") << '|' << kStart << '|' << kUntil
                << '|' << c.mode << '|' << c.added << '|' << c.deleted << '\n';
    }
    // The input goes in by shell redirection, and the quotes keep a temporary path with spaces in
    // one piece.
    return RunPython("rrule_reference.py", "< '" + input + "'");
}

} // namespace

// For each case the engine's setup, its forward and backward walks and, for cases without
// exceptions, its month masks and first occurrence are held against the same list of reference
// dates.
TEST(OccurrenceReference, EveryStrategyBothWaysAgreesWithRrule) {
    const std::vector<std::string> reference = Reference();
    // This must stop the test, because the loop indexes the reference by case number and a short
    // answer would be read past its end.
    ASSERT_EQ(reference.size(), Cases().size()) << "the rrule reference did not run (python3-dateutil?)";
    for (size_t i = 0; i < Cases().size(); ++i) {
        const Case& c = Cases()[i];
        SCOPED_TRACE(c.name);
        const std::vector<std::string> want = SplitWords(reference[i], ' ');
        // A case has to give at least one date, as front() and back() are used below.
        ASSERT_FALSE(want.empty());

        VLEvent e;
        PrepareEvent(e, kStart, kUntil, c.rule);
        // The setup runs before the exceptions go in. The first day, last day and count therefore
        // describe the bare rule, and they are compared only for cases without added or deleted
        // dates.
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

        // The limit is one more than the dates wanted, so a walk that fails to stop shows as an
        // extra date instead of being cut to the right length.
        const std::vector<std::string> forward = Walk(e, e.firstDay, true, want.size() + 1);
        EXPECT_EQ(Difference(forward, want), "") << "forward";

        if (*c.added == 0 && *c.deleted == 0) {
            // Month masks of the bare rule over two years, and its first occurrence.
            VLEventRule first = CaseRule(c);
            EXPECT_EQ(Ymd(FetchFirstRuleOccurrence(&first)), want.front());
            // 24 month numbers are tried, and those in which the rule has no date must give an
            // empty mask.
            for (WORD month = WORD(1995 * 12 + 2); month < WORD(1997 * 12 + 2); ++month) {
                DWORD mask = 0;
                for (const std::string& d : want) {
                    VLDate v(Day(d));
                    // Day d is bit d, so the 15th is 0x8000, the 31st is the top bit and bit 0
                    // stays clear. The one is unsigned because the shift by 31 does not fit a
                    // signed int.
                    if (DATE2BMMONTH(v) == month) mask |= DWORD(1) << v.GetDay();
                }
                // A new rule for each month, so one month's result cannot rest on anything an
                // earlier call left in the structure.
                VLEventRule rule = CaseRule(c);
                EXPECT_EQ(FetchMonthRuleOccurrences(month, &rule), mask) << "month " << month;
            }
        }
        // Starts at the last wanted date and not at `e.lastDay`, which was worked out before the
        // exceptions were put in. The result is held against the same rising list, so Walk has to
        // return a backward walk in date order too.
        const std::vector<std::string> backward = Walk(e, Day(want.back()), false, want.size() + 1);
        EXPECT_EQ(Difference(backward, want), "") << "backward";
    }
}

namespace {

// The weekend modes on random rules of every stepping kind, through a list as the program keeps them.
class WeekendModes : public EventListEnv {
protected:
    void SetUp() override {
        EventListEnv::SetUp();
        // Set after the base has made the settings. The rules below end earlier than this year:
        // the fixed ones by 2030, the random ones by 2008.
        Settings().m_nLastYear = 2040;
    }
};

// One weekday as a rule's set and as rrule's name.
const char* const kRruleDays[8] = {"", "SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// The prefix goes before each number and the commas only between them: {2, 6} gives "2,6", and an
// empty list gives "".
std::string Joined(const std::vector<int>& v, const char* prefix = "") {
    std::string out;
    for (int x : v)
        out += (out.empty() ? "" : ",") + std::string(prefix) + std::to_string(x);
    return out;
}

// DateSetNext gives the next date after the one passed and 0 at the end, so starting from 0 lists
// the set in rising order. An empty set gives "", the form of an empty field in the reference
// line.
std::string DatesText(LPBITMONTH set) {
    std::string out;
    for (DWORD d = DateSetNext(set, 0); d; d = DateSetNext(set, d))
        out += (out.empty() ? "" : ",") + Ymd(d);
    return out;
}

// The same rule as engine fields and as rrule text. The start, end and weekend mode are only in
// `rule`; ReferenceLine takes the bounds from there and is handed the mode.
struct RandomRule {
    std::string name;
    VLEventRule rule;
    std::string rrule;
    bool weeklySeed = false;
};

// A rule of one of the stepping kinds with random days, weekdays, positions and months.
RandomRule MakeRandomRule(std::mt19937& rng, int kind, DWORD start, DWORD until, int mode) {
    // Numbers come straight from the generator, whose sequence the C++ standard fixes, so one seed
    // gives the same rules with any library. The order of the draws is part of that: one more or
    // one fewer changes the rules made after it.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    // Draws between one and `most` different months, drawing again on a repeat. `most` has to stay
    // at 12 or less, or the loop could not end.
    auto someMonths = [&](int most) {
        std::vector<int> months;
        for (int n = 1 + pick(most); int(months.size()) < n;) {
            const int m = 1 + pick(12);
            if (std::find(months.begin(), months.end(), m) == months.end()) months.push_back(m);
        }
        std::sort(months.begin(), months.end());
        return months;
    };
    auto monthSet = [](const std::vector<int>& months) {
        tagMONTHSET set = 0;
        for (int m : months)
            set |= MakeMonthSet(BYTE(m));
        return set;
    };
    RandomRule out;
    VLEventRule& r = out.rule;
    // The defaults go in first and each kind then sets only the fields it needs. The rest, such as
    // an interval or a month set, keep their default meaning.
    SetDefaultEventRule(&r);
    r.startDate.SetDate(start);
    r.untilDate.SetDate(until);
    r.weekendMode = BYTE(mode);
    // Drawn for all kinds, even those that ignore the weekday, so it takes one number from the
    // generator whatever the kind.
    const int w = 1 + pick(7);
    const std::string day = kRruleDays[w];
    switch (kind) {
    case 0: {
        const int d = 1 + pick(31);
        r.dayOfMonth = char(d);
        out.rrule = "FREQ=MONTHLY;BYMONTHDAY=" + std::to_string(d);
        break;
    }
    case 1: {
        // Also one month every year, as a yearly rule on 31 December.
        const int d = 1 + pick(31);
        const std::vector<int> months = someMonths(3);
        // Day and months may never meet, as with the 31st in April and June only. Such a rule has
        // no dates at all, and the test expects the engine to refuse it.
        r.dayOfMonth = char(d);
        r.months = monthSet(months);
        out.rrule = "FREQ=YEARLY;BYMONTH=" + Joined(months) + ";BYMONTHDAY=" + std::to_string(d);
        break;
    }
    case 2: {
        const int k = 1 + pick(5);
        r.dayOfMonth = char(-k);
        out.rrule = "FREQ=MONTHLY;BYMONTHDAY=-" + std::to_string(k);
        break;
    }
    case 3: {
        const std::vector<int> months = someMonths(2);
        // Months with no day or weekday mean each day of those months, hence the daily frequency
        // in the text.
        r.months = monthSet(months);
        out.rrule = "FREQ=DAILY;BYMONTH=" + Joined(months);
        break;
    }
    case 4: {
        const int n = 1 + pick(5);
        r.weekdays = MakeDayOfWeek(w);
        r.positions = MakePosition(n);
        out.rrule = "FREQ=MONTHLY;BYDAY=+" + std::to_string(n) + day;
        break;
    }
    case 5:
    case 6:
        r.weekdays = MakeDayOfWeek(w);
        r.positions = MakePosition(kind == 5 ? 8 : 7);
        out.rrule = std::string("FREQ=MONTHLY;BYDAY=") + (kind == 5 ? "-1" : "-2") + day;
        break;
    case 7: {
        // Picks a weekday other than `w`. The offset runs from 0 to 5, and only 6 would lead back
        // to `w`: for w = 3, offset 0 gives 4 and offset 5 gives 1 + 8 % 7 = 2.
        const int other = 1 + (w + pick(6)) % 7;
        r.weekdays = Days({w, other});
        out.rrule = "FREQ=WEEKLY;BYDAY=" + day + "," + kRruleDays[other];
        break;
    }
    case 8: {
        const int p1 = 1 + pick(4);
        // The second position is the last weekday or the one after the first, at most 5. With 4
        // and 8, a month that has four such weekdays names one date twice, and it must count once.
        const int p2 = pick(2) ? 8 : p1 + 1;
        r.weekdays = MakeDayOfWeek(w);
        r.positions = Positions({p1, p2});
        out.rrule = "FREQ=MONTHLY;BYDAY=+" + std::to_string(p1) + day + "," +
                    (p2 == 8 ? "-1" : "+" + std::to_string(p2)) + day;
        break;
    }
    case 9: {
        const int n = 2 + pick(14);
        // With none of the week, month or year flags set, the interval counts days, here 2 to 15.
        r.interval = short(n);
        out.rrule = "FREQ=DAILY;INTERVAL=" + std::to_string(n);
        break;
    }
    case 10:
        r.weekdays = MakeDayOfWeek(w);
        out.rrule = "FREQ=WEEKLY;BYDAY=" + day;
        out.weeklySeed = true;
        break;
    case 11: {
        const int n = 2 + pick(3);
        r.weekdays = MakeDayOfWeek(w);
        r.interval = short(n);
        r.intervalWeeks = TRUE;
        out.rrule = "FREQ=WEEKLY;INTERVAL=" + std::to_string(n) + ";BYDAY=" + day + ";WKST=SU";
        out.weeklySeed = true;
        break;
    }
    // Kind 12: a weekday in some months, with no position, so each such weekday of those months
    // counts.
    default: {
        const std::vector<int> months = someMonths(3);
        r.weekdays = MakeDayOfWeek(w);
        r.months = monthSet(months);
        out.rrule = "FREQ=YEARLY;BYMONTH=" + Joined(months) + ";BYDAY=" + day;
        break;
    }
    }
    out.name = out.rrule + " mode " + std::to_string(mode) + " " + Ymd(start) + "-" + Ymd(until);
    return out;
}

// The mode is a field of its own because the rrule text says nothing of it; the script applies it.
// Exceptions left out become empty fields.
std::string ReferenceLine(const RandomRule& c, int mode, const std::string& added = "",
                          const std::string& deleted = "") {
    return c.rrule + "|" + (c.weeklySeed ? "weekly" : "start") + "|" + Ymd(c.rule.startDate.JulianDate()) +
           "|" + Ymd(c.rule.untilDate.JulianDate()) + "|" + std::to_string(mode) + "|" + added + "|" +
           deleted;
}

// Runs the script on all lines at once and returns one list of dates for each line it prints, in
// order. The scratch file is overwritten on each call, so one path serves all runs. A rule without
// dates comes back as an empty list.
std::vector<std::vector<std::string>> References(const std::string& scratch,
                                                 const std::vector<std::string>& in) {
    {
        std::ofstream out(scratch);
        for (const std::string& line : in)
            out << line << '\n';
    }
    std::vector<std::vector<std::string>> out;
    for (const std::string& line : RunPython("rrule_reference.py", "< '" + scratch + "'"))
        out.push_back(SplitWords(line));
    return out;
}

// The count, the first and last day, both walks, the list's count and its last occurrence by number agree
// with the dates.
void ExpectAgrees(CEventList& list, VLEvent& e, const std::vector<std::string>& want) {
    // The counts are checked even when no dates are wanted; the rest needs a first and a last
    // date.
    EXPECT_EQ(e.occurrenceCount, want.size()) << "count";
    EXPECT_EQ(list.GetOccurrenceCount(), want.size()) << "the list's count";
    if (want.empty()) return;
    EXPECT_EQ(Ymd(e.firstDay), want.front());
    EXPECT_EQ(Ymd(e.lastDay), want.back());
    EXPECT_EQ(Difference(Walk(e, e.firstDay, true, want.size() + 1), want), "") << "forward from the first";
    EXPECT_EQ(Difference(Walk(e, e.lastDay, false, want.size() + 1), want), "") << "backward from the last";
    const DWORD n = DWORD(want.size());
    // The occurrence number sits in the high word and counts from 0, while `eventOccurrence`
    // counts from 1. With 24 dates, 23 << 16 finds the last one, its `eventOccurrence` is 24, and
    // 24 << 16 finds nothing.
    const VLOccurrence* last = FetchOccurrence(list.GetListIndex(), (n - 1) << 16, 0);
    // Inside a helper this leaves only the helper, and the calling test goes on with its next
    // step.
    ASSERT_NE(last, nullptr) << "the last occurrence by number";
    EXPECT_EQ(Ymd(last->date.JulianDate()), want.back());
    EXPECT_EQ(last->eventOccurrence, n);
    EXPECT_EQ(FetchOccurrence(list.GetListIndex(), n << 16, 0), nullptr) << "one past the last";
}

} // namespace

// The cases that were counted one too many: a weekend date moved forward was met twice by the count.
TEST_F(WeekendModes, MovedFirstOccurrencesAreCountedOnce) {
    // Both ends of the ranges are weekend dates in most rows. 31 December 2022 is a Saturday and
    // moves to 2 January 2023. 1 January 1995 is a Sunday: modes 2 and 3 take it to the 2nd, and
    // mode 1 back to 30 December 1994, before the rule's start. Moving adds no dates, so two years
    // of months stay 24.
    struct Case {
        const char* name;
        const char* start;
        const char* until;
        int dayOfMonth;
        tagMONTHSET months;
        int mode;
        WORD count;
        const char* first;
        const char* last;
    } cases[] = {
        {"31 December yearly, mode 2", "20220101", "20301231", 31, Months({12}), 2, 9, "20230102",
         "20301231"},
        {"the 1st monthly, mode 2", "19950101", "19961231", 1, kAllMonths, 2, 24, "19950102", "19961202"},
        {"the 1st monthly, mode 3", "19950101", "19961231", 1, kAllMonths, 3, 24, "19950102", "19961202"},
        {"the 1st monthly, mode 1", "19950101", "19961231", 1, kAllMonths, 1, 24, "19941230", "19961129"},
    };
    // One list serves all rows. Each event is deleted at the end of its round, so the list's count
    // and occurrence numbers concern that row alone.
    const WORD l = NewList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VLEventRule r;
        SetDefaultEventRule(&r);
        r.startDate.SetDate(Day(c.start));
        r.untilDate.SetDate(Day(c.until));
        r.dayOfMonth = char(c.dayOfMonth);
        r.months = c.months;
        r.weekendMode = BYTE(c.mode);
        const WORD e = L(l).AddEvent(r, c.name, 1);
        ASSERT_GT(e, 0);
        ASSERT_NE(e, 0xFFFF);
        const VLEvent& ev = *L(l).EventAt(e);
        EXPECT_EQ(ev.occurrenceCount, c.count);
        EXPECT_EQ(Ymd(ev.firstDay), c.first);
        EXPECT_EQ(Ymd(ev.lastDay), c.last);
        EXPECT_EQ(L(l).GetOccurrenceCount(), c.count);
        const VLOccurrence* last = FetchOccurrence(l, DWORD(c.count - 1) << 16, 0);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(Ymd(last->date.JulianDate()), c.last);
        EXPECT_EQ(FetchOccurrence(l, DWORD(c.count) << 16, 0), nullptr);
        ::DeleteEvent(l, e);
    }
}

// Random rules of every stepping kind under all six modes, with added and deleted dates: the count, the
// walks both ways and dateutil's dates with the mode applied agree; with a moving mode the next and the
// previous occurrence from any day are dateutil's too.
TEST_F(WeekendModes, CountsAndWalksAgreeWithDateutilForRandomRules) {
    // A fixed seed, so a failing rule comes back on the next run and can be found by its trace.
    std::mt19937 rng(1995);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<RandomRule> cases;
    const DWORD base = Day("19950101");
    for (int round = 0; round < 4; ++round)
        for (int kind = 0; kind < 13; ++kind)
            for (int mode = 0; mode <= 5; ++mode) {
                // Start days fall within 3000 days of 1 January 1995 and a rule lasts 60 to 2059
                // days. Four rounds of 13 kinds and six modes make 312 rules.
                const DWORD start = base + DWORD(pick(3000));
                cases.push_back(MakeRandomRule(rng, kind, start, start + DWORD(60 + pick(2000)), mode));
            }
    std::vector<std::string> bare;
    for (const RandomRule& c : cases)
        bare.push_back(ReferenceLine(c, c.rule.weekendMode));
    const std::string scratch = Home() + "/weekend.txt";
    // The bare rules need a single run of the script. The exceptions are known only after the
    // engine has made them, so each batch needs a run of its own.
    const auto plain = References(scratch, bare);
    ASSERT_EQ(plain.size(), cases.size()) << "the rrule reference did not run (python3-dateutil?)";

    // Each event in a list of its own, its exceptions made through the engine's own operations; lists are
    // open a batch at a time.
    for (size_t from = 0; from < cases.size(); from += 40) {
        const size_t to = std::min(cases.size(), from + 40);
        // The numbers start at 0, and a refused rule leaves its 0 in place, which marks it to be
        // skipped in the second loop.
        std::vector<WORD> lists(to - from), events(to - from);
        std::vector<std::string> withExceptions;
        for (size_t i = from; i < to; ++i) {
            const RandomRule& c = cases[i];
            SCOPED_TRACE(c.name);
            // Added before the rule can be refused, so the lines stay in step with the batch's
            // indexes. If the event is accepted, the full line replaces this one.
            withExceptions.push_back(ReferenceLine(c, c.rule.weekendMode));
            const WORD l = NewList();
            ASSERT_GT(l, 0);
            VLEventRule r = c.rule;
            const WORD e = L(l).AddEvent(r, "event", 1);
            if (plain[i].empty()) {
                EXPECT_EQ(e, 0) << "a rule without dates is refused";
                DestroyEventList(l);
                continue;
            }
            ASSERT_GT(e, 0);
            ASSERT_NE(e, 0xFFFF);
            // Checked once without exceptions, so that a fault in the bare rule is not mistaken
            // for one in the exception handling.
            ExpectAgrees(L(l), *L(l).EventAt(e), plain[i]);
            const DWORD start = c.rule.startDate.JulianDate(), until = c.rule.untilDate.JulianDate();
            // With 20 days added and the draw starting 10 days early, `any` falls between 10 days
            // before the start and 9 days after the end, so exceptions outside the rule's range
            // occur too.
            const int span = int(until - start) + 20;
            for (int k = 0; k < 4; ++k) {
                VLDate any(start - 10 + DWORD(pick(span)));
                // Drawn from the bare rule's dates, which guarantees a date the rule had at first.
                // The same one may come up again in a later round, after it was already deleted.
                VLDate taken(Day(plain[i][size_t(pick(int(plain[i].size())))]));
                switch (pick(4)) {
                case 0:
                    AddException(Id(l, e), any);
                    break;
                case 1:
                    AddOccurrence(Id(l, e), any);
                    break;
                case 2:
                    DeleteOccurrence(Id(l, e), taken);
                    break;
                default:
                    DeleteOccurrence(Id(l, e), any);
                    break;
                }
            }
            const VLEvent& ev = *L(l).EventAt(e);
            // The sets are read back from the event, so the reference works from the exceptions
            // the engine stored, not from those asked for.
            withExceptions.back() =
                ReferenceLine(c, c.rule.weekendMode, DatesText(ev.addedDates), DatesText(ev.deletedDates));
            lists[i - from] = l;
            events[i - from] = e;
        }
        const auto want = References(scratch, withExceptions);
        ASSERT_EQ(want.size(), to - from);
        for (size_t i = 0; i < to - from; ++i) {
            if (!lists[i]) continue;
            SCOPED_TRACE(cases[from + i].name + " with " + withExceptions[i]);
            CEventList& list = L(lists[i]);
            VLEvent& e = *list.EventAt(events[i]);
            if (want[i].empty())
                EXPECT_EQ(e.occurrenceCount, 0);
            else
                ExpectAgrees(list, e, want[i]);
            if (e.rule.weekendMode >= 1 && e.rule.weekendMode <= 3 && !want[i].empty()) {
                // Five days on either side, so some days lie outside the dates and have nothing
                // before or after them.
                const DWORD lo = Day(want[i].front()) - 5, hi = Day(want[i].back()) + 5;
                for (int k = 0; k < 20; ++k) {
                    const DWORD d = lo + DWORD(pick(int(hi - lo)));
                    const std::string day = Ymd(d);
                    // Dates as year, month and day text sort like the dates themselves, so binary
                    // search works on the strings. upper_bound finds the first date after the day
                    // and the entry before lower_bound the last one before it; an occurrence on
                    // the day itself is neither. "0" stands for no date.
                    auto after = std::upper_bound(want[i].begin(), want[i].end(), day);
                    auto before = std::lower_bound(want[i].begin(), want[i].end(), day);
                    EXPECT_EQ(Ymd(FetchNextEventOccurrence(d, &e)), after == want[i].end() ? "0" : *after)
                        << "next from " << day;
                    EXPECT_EQ(Ymd(FetchPrevEventOccurrence(d, &e)),
                              before == want[i].begin() ? "0" : *(before - 1))
                        << "previous from " << day;
                }
            }
            DestroyEventList(lists[i]);
        }
    }
}
