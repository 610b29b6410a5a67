// Rules of day steps (and daily rules) walk in day numbers; each walk must give what the walk through
// the fields gives, from every kind of start, to every kind of end.

#include "../src/OccurrenceSteps.h"
#include "EventTestSupport.h"

#include "VelmainAppTestEnv.h"
#include "data/DateSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DayWalk : public VelmainAppTestEnv {
protected:
    void TearDown() override {
        occ::SetDayNumberWalks(true);
        VelmainAppTestEnv::TearDown();
    }
};

struct Shape {
    int interval;
    bool weeks;
    tagDAYOFWEEKSET weekdays;
    bool months = false, years = false;
    tagMONTHSET monthSet = kAllMonths;
};

// Each answer of the next-occurrence call from each start, then the whole walk from the first day.
std::vector<DWORD> Answers(VLEvent& e, const std::vector<DWORD>& starts) {
    std::vector<DWORD> out;
    for (DWORD a : starts) {
        e.searchPosition = 0;
        out.push_back(FetchNextEventOccurrence(a, &e));
    }
    e.searchPosition = 0;
    for (DWORD d = e.firstDay; d && out.size() < 400000; d = FetchNextEventOccurrence(d, &e))
        out.push_back(d);
    return out;
}

} // namespace

TEST_F(DayWalk, GivesWhatTheWalkThroughTheFieldsGives) {
    const Shape shapes[] = {{0, false, 0},
                            {1, false, 0},
                            {10, false, 0},
                            {0, false, Days({TUE})},
                            {3, true, Days({TUE})},
                            {1, false, Days({SAT})},
                            {400, false, 0},
                            {1, true, Days({SUN})},
                            {1, false, 0, true},
                            {3, false, 0, true},
                            {1, false, 0, false, true},
                            {2, false, 0, false, true},
                            {0, false, 0, false, false, Months({1, 2, 12})}};
    struct Span {
        const char* start;
        const char* until; // "": open
    } spans[] = {{"20231225", "20240310"}, {"01000101", "01000301"}, {"29991101", ""},
                 {"29990101", "30001231"}, {"29981201", ""},         {"19991230", "20000105"}};
    const WORD lastYears[] = {0, 2024, 99, 2999, 3000, 3001};
    const std::vector<DWORD> starts = {
        36465,           36466,           Day("01000301"),         Day("19991231"), Day("20231231"),
        Day("20240229"), Day("20240305"), Day("29991231"),         1096032,         1096033,
        1096034,         1100000,         VLDate::NULL_DATE_NUMBER};
    int walks = 0, days = 0;
    for (const WORD lastYear : lastYears) {
        Settings().m_nLastYear = lastYear;
        for (const Shape& s : shapes)
            for (const Span& span : spans) {
                // The last year bounds open rules only.
                if (*span.until && lastYear != lastYears[0]) continue;
                for (BYTE mode : {0, 4, 5, 1, 2, 3})
                    for (int variant = 0; variant < 4; ++variant) {
                        VLEvent e;
                        PrepareEvent(e, span.start, span.until, [&](VLEventRule& r) {
                            r.interval = WORD(s.interval), r.intervalWeeks = s.weeks, r.weekdays = s.weekdays;
                            r.weekendMode = mode, r.intervalMonths = s.months, r.intervalYears = s.years;
                            r.months = s.monthSet;
                        });
                        if (e.strategy != 9 && e.strategy != 4) continue;
                        if (!EventDateSetup(&e, FALSE)) continue;
                        // Deleted dates: the first day and a day later on, then with an added day besides;
                        // last, an until changed after the set-up to one that names no day.
                        if (variant == 1 || variant == 2) {
                            DateSetInsert(e.deletedDates, e.firstDay);
                            DateSetInsert(e.deletedDates, e.firstDay + 14);
                        }
                        if (variant == 2) DateSetInsert(e.addedDates, e.firstDay + 3);
                        if (variant == 3) e.rule.untilDate.SetDate(30, 2, VLDate(e.firstDay + 60).GetYear());
                        occ::SetDayNumberWalks(false);
                        const std::vector<DWORD> fields = Answers(e, starts);
                        occ::SetDayNumberWalks(true);
                        const std::vector<DWORD> numbers = Answers(e, starts);
                        ASSERT_EQ(numbers, fields)
                            << span.start << "-" << span.until << " interval " << s.interval << " mode "
                            << int(mode) << " variant " << variant << " last year " << lastYear;
                        ++walks;
                        days += int(fields.size());
                    }
            }
    }
    // The table must reach the walks it means to check.
    EXPECT_GT(walks, 1000);
    EXPECT_GT(days, 100000);
}
