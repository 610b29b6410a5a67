// Events exported and imported again give the same days: the engine's occurrences of what the import
// makes of the records equal dateutil's expansion of the original rule.

#include "CalTestSupport.h"
#include "EventTestSupport.h"
#include "RunPython.h"

#include <functional>
#include <set>

namespace {

// Checks a table of event rules three ways: the engine lists a rule's days, a Python reference
// lists them from the matching RRULE, and the converter writes the event out and reads it back for
// a third list. The engine's list stands in the middle, so the first comparison tests the engine
// and the second the trip through the file. Reading back follows the converter's order of calls:
// open, choose a record, ask for its fields, close.
const char* const kFrom = "19960101";
// Ends both the rules and the exported range. Both bounds are yyyymmdd text, whose alphabetical
// order is also date order, so days can be compared as plain strings.
const char* const kUntil = "20001231";

// One row of the table. rule changes a prepared rule in place and rrule says the same for the
// reference, empty where there is no recurrence to compare. mode gives the reference a weekend
// shift that the RRULE text leaves out, while weekend modes 4 and 5 are written as BYDAY lists
// with mode 0.
struct Case {
    const char* what;
    std::function<void(VLEventRule&)> rule;
    const char* rrule;
    int mode = 0;
    const char* deleted = "";
    const char* start = "19960101";
};

std::string Join(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v)
        out += (out.empty() ? "" : " ") + s;
    return out;
}

} // namespace

// Turns converter records back into engine events. DaysAfterImport selects a record, Imported
// fills one event from it and Occurrences lists that event's days; Imported takes no record
// number, so the selection has to come first.
class CalRoundTripTest : public CalTest {
protected:
    // What the calendar program's import makes of the current record: the rule from the field answers,
    // its repeat flags qualified, the exclusions deleted; false when the record gives no event.
    bool Imported(VLEvent& e) {
        VLEventRule& r = e.rule;
        SetDefaultEventRule(&r);
        const LONG year = Int(F_START_DATE, 4), month = Int(F_START_DATE, 5), day = Int(F_START_DATE, 6);
        // 65534 and 13 stand for every year and every month in the field answers; the rule uses -2
        // and kAllMonths instead.
        r.year = year == 65534 ? short(-2) : short(year);
        r.months = month == 13 ? kAllMonths : MakeMonthSet(BYTE(month));
        // The signed cast keeps days counted from the end of the month: -2, the last day but one,
        // stays negative.
        r.dayOfMonth = static_cast<signed char>(day);
        if (LONG w = Int(F_DAY_OF_WEEK); w >= 1 && w <= 7) r.weekdays = MakeDayOfWeek(int(w));
        if (LONG p = Int(F_POSITION); p >= 1 && p <= 8) r.positions = MakePosition(int(p));
        r.interval = WORD(Int(F_FREQUENCY));
        r.weekendMode = BYTE(Int(F_WEEKEND));
        r.priority = BYTE(Int(F_PRIORITY));
        VLDate from, to;
        m_cal.GetImportDate(F_FROM, &from, 0);
        m_cal.GetImportDate(F_TO, &to, 0);
        // A rule for one year has its bounds pulled inside it: for 1997, a range of 1 Jan 1996 to
        // 31 Dec 2000 becomes 1 Jan to 31 Dec 1997. A zero month marks a missing bound, which
        // stays missing.
        if (r.year != -2) {
            if (from.GetMonth() && from.GetYear() < WORD(r.year)) from = VLDate(1, 1, WORD(r.year));
            if (to.GetMonth() && to.GetYear() > WORD(r.year)) to = VLDate(31, 12, WORD(r.year));
        }
        // A fixed day, month and year already name the date, so the range is dropped and startDate
        // and untilDate keep their defaults.
        if (r.dayOfMonth != 0 && r.year != -2 && r.months != kAllMonths) {
            from.SetDateNull();
            to.SetDateNull();
        }
        if (from.GetMonth()) r.startDate.SetDate(from.JulianDate());
        if (to.GetMonth()) r.untilDate.SetDate(to.JulianDate());
        // The record holds a bare number whose unit follows from the other fields: weeks for
        // weekdays alone, months or years for a day of the month or a position, days when neither
        // is given. So 3 with day 2 in all months means every third month, and 3 alone every third
        // day.
        if (r.interval > 0) {
            if (r.weekdays && !r.positions) {
                if (r.months == kAllMonths)
                    r.intervalWeeks = TRUE;
                else
                    r.interval = 0;
            } else if (r.weekdays) {
                if (r.interval == 1)
                    r.interval = 0;
                else if (r.months == kAllMonths)
                    r.intervalMonths = TRUE;
                else
                    r.intervalYears = TRUE;
            } else if (r.dayOfMonth) {
                if (r.months == kAllMonths)
                    r.intervalMonths = TRUE;
                else
                    r.intervalYears = TRUE;
            } else if (r.interval == 1 && r.months != kAllMonths) {
                r.interval = 0;
            }
        }
        // Both are worked out from the finished rule, so they must come after the interval flags
        // are settled.
        e.strategy = EventStrategy(&r);
        e.stepDays = EventStepDays(&r);
        if (!EventDateSetup(&e, FALSE)) return false;
        HGLOBAL block = nullptr;
        m_cal.GetImportExclusions(F_EXCLUSIONS, &block);
        if (block) {
            const auto* days = static_cast<const DWORD*>(GlobalLock(block));
            // The list ends at a zero entry, and the mask takes off the top bit so that only the
            // day number goes into the set.
            for (int i = 0; days[i]; ++i)
                DateSetInsert(e.deletedDates, days[i] & 0x7FFFFFFF);
            GlobalUnlock(block);
        }
        return true;
    }

    // The event's days in 1996-2000; deleted dates added after the set-up leave the first day to check.
    static std::vector<std::string> Occurrences(VLEvent& e) {
        std::vector<std::string> out;
        // The walk begins at firstDay, which may lie before 1996 when a case starts on 19951227,
        // so earlier days are dropped here.
        for (const std::string& d : Walk(e, e.firstDay, true))
            if (d >= kFrom && d <= kUntil && !DateSetTest(e.deletedDates, Day(d))) out.push_back(d);
        return out;
    }

    // Every day of 1996-2000 that the events imported from the bytes occur on.
    std::vector<std::string> DaysAfterImport(const std::string& bytes, std::string& problems) {
        // A multiset sorts the days of several records together yet keeps repeats, so a day that
        // two records both produce shows up twice and fails the comparison.
        std::multiset<std::string> days;
        const int n = Open(bytes);
        for (int i = 1; i <= n; ++i) {
            if (!m_cal.SetImportRecord(i)) {
                problems += "record " + std::to_string(i) + " refused; ";
                continue;
            }
            VLEvent e;
            if (!Imported(e)) {
                problems += "record " + std::to_string(i) + " gives no event; ";
                continue;
            }
            for (const std::string& d : Occurrences(e))
                days.insert(d);
        }
        m_cal.ImportClose();
        return {days.begin(), days.end()};
    }
};

TEST_F(CalRoundTripTest, EveryStrategyAndWeekendRule) {
    const std::vector<Case> cases = {
        {"one date", [](VLEventRule& r) { r.dayOfMonth = 5; r.months = MakeMonthSet(6); r.year = 1997; }, ""},
        {"monthly on the 12th", [](VLEventRule& r) { r.dayOfMonth = 12; }, "FREQ=MONTHLY;BYMONTHDAY=12"},
        {"every 3rd month on the 2nd", [](VLEventRule& r) { r.dayOfMonth = 2; r.interval = 3; r.intervalMonths = TRUE; },
         "FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=2"},
        {"5 Mar, Jun, Sep", [](VLEventRule& r) { r.dayOfMonth = 5; r.months = Months({3, 6, 9}); },
         "FREQ=YEARLY;BYMONTH=3,6,9;BYMONTHDAY=5"},
        {"last-but-one day", [](VLEventRule& r) { r.dayOfMonth = -2; }, "FREQ=MONTHLY;BYMONTHDAY=-2"},
        {"second Tuesday", [](VLEventRule& r) { r.weekdays = Days({TUE}); r.positions = Positions({2}); },
         "FREQ=MONTHLY;BYDAY=+2TU"},
        {"fifth Friday", [](VLEventRule& r) { r.weekdays = Days({FRI}); r.positions = Positions({5}); },
         "FREQ=MONTHLY;BYDAY=+5FR"},
        {"last Sunday", [](VLEventRule& r) { r.weekdays = Days({SUN}); r.positions = Positions({8}); },
         "FREQ=MONTHLY;BYDAY=-1SU"},
        {"next-to-last Monday", [](VLEventRule& r) { r.weekdays = Days({MON}); r.positions = Positions({7}); },
         "FREQ=MONTHLY;BYDAY=-2MO"},
        {"Mondays and Thursdays", [](VLEventRule& r) { r.weekdays = Days({MON, THU}); },
         "FREQ=WEEKLY;BYDAY=MO,TH"},
        {"first and third Wednesday", [](VLEventRule& r) { r.weekdays = Days({WED}); r.positions = Positions({1, 3}); },
         "FREQ=MONTHLY;BYDAY=+1WE,+3WE"},
        {"every Monday in June", [](VLEventRule& r) { r.weekdays = Days({MON}); r.months = MakeMonthSet(6); },
         "FREQ=YEARLY;BYMONTH=6;BYDAY=MO"},
        {"every 2 weeks", [](VLEventRule& r) { r.interval = 2; r.intervalWeeks = TRUE; }, "FREQ=WEEKLY;INTERVAL=2",
         0, "", "19960103"},
        {"every 3 days", [](VLEventRule& r) { r.interval = 3; }, "FREQ=DAILY;INTERVAL=3"},
        {"every 9 days", [](VLEventRule& r) { r.interval = 9; }, "FREQ=DAILY;INTERVAL=9"},
        {"1st, to Friday", [](VLEventRule& r) { r.dayOfMonth = 1; r.weekendMode = 1; }, "FREQ=MONTHLY;BYMONTHDAY=1", 1},
        {"1st, to Monday", [](VLEventRule& r) { r.dayOfMonth = 1; r.weekendMode = 2; }, "FREQ=MONTHLY;BYMONTHDAY=1", 2},
        {"1st, to the nearest weekday", [](VLEventRule& r) { r.dayOfMonth = 1; r.weekendMode = 3; },
         "FREQ=MONTHLY;BYMONTHDAY=1", 3},
        {"1st, not on weekends", [](VLEventRule& r) { r.dayOfMonth = 1; r.weekendMode = 4; },
         "FREQ=MONTHLY;BYMONTHDAY=1;BYDAY=MO,TU,WE,TH,FR"},
        {"15th, weekends only", [](VLEventRule& r) { r.dayOfMonth = 15; r.weekendMode = 5; },
         "FREQ=MONTHLY;BYMONTHDAY=15;BYDAY=SA,SU"},
        {"every 2nd month, to Monday", [](VLEventRule& r) { r.dayOfMonth = 1; r.interval = 2; r.intervalMonths = TRUE; r.weekendMode = 2; },
         "FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=1", 2},
        {"every 2 weeks from before the range", [](VLEventRule& r) { r.interval = 2; r.intervalWeeks = TRUE; },
         "FREQ=WEEKLY;INTERVAL=2", 0, "", "19951227"},
        {"every 3rd month from before the range",
         [](VLEventRule& r) { r.dayOfMonth = 2; r.interval = 3; r.intervalMonths = TRUE; },
         "FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=2", 0, "", "19950202"},
        {"monthly on the 20th without two", [](VLEventRule& r) { r.dayOfMonth = 20; }, "FREQ=MONTHLY;BYMONTHDAY=20",
         0, "19970120,19990920"},
    };
    for (const Case& c : cases) {
        VLEvent e;
        PrepareEvent(e, c.start, kUntil, c.rule);
        e.text = c.what;
        ASSERT_TRUE(EventDateSetup(&e, FALSE)) << c.what;
        for (const std::string& d : SplitWords(c.deleted, ','))
            DateSetInsert(e.deletedDates, Day(d));
        const std::vector<std::string> want = Occurrences(e);
        if (*c.rrule) {
            const std::string line = std::string(c.rrule) + " | start | " + c.start + " | " + kUntil + " | " +
                                     std::to_string(c.mode) + " |  | " + c.deleted;
            const std::string out = RunCommand(Python() + " '" + std::string(std::getenv("VL_SOURCE_DIR")) +
                                                   "/engine/data/tests/data/rrule_reference.py'",
                                               line + "\n");
            std::vector<std::string> ref;
            // The rule starts at c.start, hence the cut at kFrom. The ERROR text of a failed
            // command sorts after digits, so it stays in the list and fails the comparison.
            for (const std::string& d : SplitWords(out.substr(0, out.find('\n'))))
                if (d >= kFrom) ref.push_back(d);
            EXPECT_EQ(Join(want), Join(ref)) << c.what << ": the engine and dateutil part";
        }
        const std::string bytes = ExportAll(Day(kFrom), Day(kUntil), [&](CFile&) { m_cal.ExportEvent(&e, "", ""); });
        ASSERT_FALSE(bytes.empty()) << c.what;
        std::string problems;
        EXPECT_EQ(Join(DaysAfterImport(bytes, problems)), Join(want)) << c.what;
        // A record that gives no event need not change the list of days, so skipped records are
        // checked separately.
        EXPECT_EQ(problems, "") << c.what;
    }
}
