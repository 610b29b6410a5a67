// Paging through dates: the last day each layout type shows and the week starts (against Python's
// datetime), page and shift steps, start-date alignment, moving to a date and finding the key-date cell.

#include "CalendarTestEnv.h"

#include "data/VLEventRule.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The reference script's answers, one day number per case.
std::vector<long> PythonDayNumbers(const std::vector<std::string>& cases) {
    // The cases travel as separate words of one shell command, so a case string must hold no
    // spaces or shell characters; digits, letters and colons are enough.
    std::string command = "python3 '" + std::string(std::getenv("VL_TEST_DATA")) + "/layout_dates.py'";
    for (const std::string& c : cases)
        command += " " + c;
    std::vector<long> out;
    FILE* p = popen(command.c_str(), "r");
    // A failed start gives an empty vector, which the caller's size comparison then reports.
    if (!p) return out;
    char line[64];
    while (fgets(line, sizeof line, p))
        out.push_back(std::strtol(line, nullptr, 10));
    pclose(p);
    return out;
}

class CalendarDates : public CalendarTestEnv {
protected:
    // Tests take this count beforehand and check the increase, so beeps already recorded do not
    // matter.
    size_t Beeps() const { return VLBeepValues().size(); }
};

// Builds the engine's answers and the matching question strings side by side, then asks the script
// once for the whole batch. The two vectors must grow together, since answers are matched by
// index. Ten types give 5 x 2 x 7 = 70 cases each and type 7 gives three times that, 910 in all,
// followed by 40 week cases.
TEST_F(CalendarDates, LastDaysAndWeekStartsAgreeWithPython) {
    struct Start {
        int y, m, d;
    };
    // A leap February from its middle, a month end, a year end, a Wednesday, a Sunday.
    const Start starts[] = {{2024, 2, 15}, {1995, 1, 31}, {1999, 12, 31}, {1995, 1, 4}, {1995, 1, 1}};
    std::vector<std::string> cases;
    std::vector<DWORD> ours;
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    for (WORD type = 0; type <= 10; ++type) {
        VLLayout& layout = Layout(type);
        for (const Start& s : starts) {
            for (int n : {1, 3}) {
                for (int ws : {1, 2, 4, 6, 7, 0, 9}) {
                    for (WORD period : {WORD(0), WORD(1), WORD(2)}) {
                        // The text period is varied for type 7 alone; the other types run once,
                        // with period 0.
                        if (type != 7 && period != 0) continue;
                        // 0 is the empty set, 9 several days (Monday and Friday).
                        layout.weekStart = ws == 0 ? 0 : ws == 9 ? BYTE(MakeDayOfWeek(2) | MakeDayOfWeek(6))
                                                                 : MakeDayOfWeek(ws);
                        layout.periodsPerLayout = WORD(n);
                        layout.textPeriod = period;
                        c.SetStartDate(type, VLDate(BYTE(s.d), BYTE(s.m), WORD(s.y)));
                        ours.push_back(GetLayoutJulianEndDate(c, &layout, type));
                        std::ostringstream k;
                        // The week start is read back through GetDayOfWeek, so the script receives
                        // the engine's reading of an empty or multiple set rather than the loop's
                        // 0 or 9. The count sent is n and not the layout's field, because the call
                        // above may have rewritten that field.
                        k << "end:" << type << ":" << s.y << ":" << s.m << ":" << s.d << ":" << n << ":"
                          << GetDayOfWeek(layout.weekStart) << ":" << period;
                        cases.push_back(k.str());
                    }
                }
            }
        }
    }
    // The week holding each date, for all seven start days and a set of several.
    VLLayout& month = Layout(2);
    for (const Start& s : starts) {
        for (int ws = 1; ws <= 8; ++ws) {
            month.weekStart = ws == 8 ? BYTE(MakeDayOfWeek(1) | MakeDayOfWeek(4)) : MakeDayOfWeek(ws);
            VLDate d(BYTE(s.d), BYTE(s.m), WORD(s.y));
            // The calendar is bound to type 2, so the week start just put in that layout decides
            // the result.
            ours.push_back(GetJulianStartDate(c, d));
            std::ostringstream k;
            k << "week:" << s.y << ":" << s.m << ":" << s.d << ":" << ws;
            cases.push_back(k.str());
        }
    }
    const std::vector<long> expected = PythonDayNumbers(cases);
    // Must stop the test on a mismatch, because the loop below indexes both vectors by the same
    // number.
    ASSERT_EQ(expected.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(long(ours[i]), expected[i]) << cases[i];

    // No layout: today.
    EXPECT_EQ(GetLayoutJulianEndDate(c, nullptr, 2), VLDate(VLDate::DATE_ONLY).JulianDate());
    // The week types page one week whatever the step count said.
    Layout(4).periodsPerLayout = 5;
    // The result is ignored; the call is made for its side effect of writing 1 back into the
    // layout.
    GetLayoutJulianEndDate(c, &Layout(4), 4);
    EXPECT_EQ(Layout(4).periodsPerLayout, 1);
}

TEST_F(CalendarDates, PageAndShiftStepsByType) {
    struct Case {
        WORD type, steps, period;
        int n;
        int modY, modM, modD; // after ModifyDate from 15 March 1995
        int shY, shM, shD;    // after ShiftDate
    };
    // ModifyDate moves by the layout's step count, ShiftDate by one smaller or equal unit, and the
    // sign of n gives the direction. Type 3 with two steps and n = -1 goes from 15 March to 1
    // March, but shifts only to 8 March. Type 7 takes its unit from the period: two steps are two
    // months, two weeks or two years, and its shift is a day, a week or a month.
    const Case cases[] = {
        {0, 2, 0, 1, 1997, 3, 15, 1995, 4, 15}, {1, 3, 0, 1, 1995, 6, 15, 1995, 4, 15},
        {2, 3, 0, 1, 1995, 4, 15, 1995, 4, 15}, {3, 2, 0, -1, 1995, 3, 1, 1995, 3, 8},
        {4, 3, 0, 1, 1995, 3, 22, 1995, 3, 22}, {6, 3, 0, 1, 1995, 3, 16, 1995, 3, 16},
        {7, 2, 0, 1, 1995, 5, 15, 1995, 3, 16}, {7, 2, 1, 1, 1995, 3, 29, 1995, 3, 22},
        {7, 2, 2, 1, 1997, 3, 15, 1995, 4, 15}, {10, 4, 0, 1, 1995, 3, 16, 1995, 3, 16},
    };
    for (const Case& k : cases) {
        // Puts type and period in one number, so the three type 7 rows read 70, 71 and 72.
        SCOPED_TRACE(k.type * 10 + k.period);
        CCalendar c;
        c.SetupLayoutLibraryLinks(k.type);
        VLLayout& layout = Layout(k.type);
        layout.periodsPerLayout = k.steps;
        layout.textPeriod = k.period;
        VLDate d(15, 3, 1995);
        c.ModifyDate(d, k.n);
        EXPECT_EQ(d.JulianDate(), VLDate(BYTE(k.modD), BYTE(k.modM), WORD(k.modY)).JulianDate());
        // The single-step types reset the step count first.
        const bool single = k.type == 2 || k.type == 4 || k.type == 6 || k.type == 10;
        EXPECT_EQ(layout.periodsPerLayout, single ? 1 : k.steps);
        // A second date is used so that the shift is measured from 15 March and not from the paged
        // date.
        VLDate e(15, 3, 1995);
        c.ShiftDate(e, k.n);
        EXPECT_EQ(e.JulianDate(), VLDate(BYTE(k.shD), BYTE(k.shM), WORD(k.shY)).JulianDate());
    }
}

TEST_F(CalendarDates, StartDatesAlignToTheLayoutsPeriods) {
    struct Case {
        BYTE weekStart;
        int back;
    };
    // Wednesday 4 January 1995: Monday start two days back, Friday five, several days or none Sunday.
    const Case cases[] = {{MakeDayOfWeek(2), 2}, {MakeDayOfWeek(6), 5}, {MakeDayOfWeek(4), 0},
                          {BYTE(MakeDayOfWeek(2) | MakeDayOfWeek(3)), 3}, {0, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.weekStart);
        CCalendar c;
        c.SetupLayoutLibraryLinks(2);
        for (WORD t : {3, 4, 5, 9})
            Layout(t).weekStart = k.weekStart;
        Layout(7).textPeriod = 2;
        VLDate wednesday(4, 1, 1995);
        // The week starts and the text period must be set before this call, which reads them while
        // aligning.
        c.SetStartDateInLayouts(wednesday);
        for (WORD t : {3, 4, 5, 9})
            EXPECT_EQ(c.GetStartDate(t).JulianDate(), wednesday.JulianDate() - DWORD(k.back));
        // Types 0 and 8, and type 7 with period 2, go back to the first of the month, while type 6
        // keeps the day it was given.
        EXPECT_EQ(c.GetStartDate(0).GetDay(), 1);
        EXPECT_EQ(c.GetStartDate(8).GetDay(), 1);
        EXPECT_EQ(c.GetStartDate(7).GetDay(), 1);
        EXPECT_EQ(c.GetStartDate(6).GetDay(), 4);
    }
    // A type whose last day would leave the supported years gets the null date.
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    VLDate late(15, 6, 3000);
    c.SetStartDateInLayouts(late);
    // A type 0 layout starting in June 3000 would run into 3001, whereas type 2 ends within June
    // and keeps its date.
    EXPECT_FALSE(c.GetStartDate(0).IsValidDate());
    EXPECT_TRUE(c.GetStartDate(2).IsValidDate());
}

TEST_F(CalendarDates, PagingPastTheSupportedYearsBeepsAndChangesNothing) {
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    VLDate last(1, 12, 3000);
    c.SetStartDateInLayouts(last);
    c.SetKeyDate(last);
    const size_t beeps = Beeps();
    // One month on would be January 3001, so the call must beep once and leave both the start date
    // and the key date as they were.
    c.ModifyKeyDate(1);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(c.GetStartDate(2).JulianDate(), last.JulianDate());
    EXPECT_EQ(c.GetKeyDate().JulianDate(), last.JulianDate());

    c.ModifyKeyDate(-2);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(c.GetKeyDate().GetMonth(), 10);
    // Paging realigns the other layouts too: the type 4 week that holds 1 October 3000 begins in
    // September.
    EXPECT_EQ(c.GetStartDate(4).GetMonth(), 9);

    VLDate bad(31, 2, 1995);
    EXPECT_FALSE(c.ValidateNewDate(bad));
    VLDate fine(3, 3, 1995);
    EXPECT_TRUE(c.ValidateNewDate(fine));
    // Accepting a date only checks it; the start month is still October, so moving there is left
    // to the caller.
    EXPECT_EQ(c.GetStartDate(2).GetMonth(), 10);
    EXPECT_EQ(Beeps(), beeps + 2);
}

TEST_F(CalendarDates, MovingToAShownDateOnlyMovesTheKeyDateCell) {
    Install("VELMONTH.DLL", m_prog);
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    VLDate first(1, 1, 1995);
    c.SetStartDateInLayouts(first);
    c.RebuildCalendar(0);
    HMODULE plugin = App().m_LayoutLibraries[2].module;
    auto builds = reinterpret_cast<int (*)()>(GetProcAddress(plugin, "LayoutTestCellBuilds"));
    ASSERT_NE(builds, nullptr);
    // The first build has already been counted, so later checks are relative to this value.
    const int before = builds();

    VLDate shown(20, 1, 1995);
    // 20 January lies in the month on show, so the existing cells are kept and just the key-date
    // cell changes.
    c.NewCalendarDate(0, shown);
    EXPECT_EQ(builds(), before);
    ASSERT_NE(c.KeyDateCell(), nullptr);
    EXPECT_EQ(c.KeyDateCell()->Date().GetDay(), 20);
    EXPECT_TRUE(c.KeyDateCell()->IsKeyDateCell());

    VLDate off(5, 2, 1995);
    c.NewCalendarDate(0, off);
    // 5 February is not shown, so the start date moves and the cells are built again, 28 of them
    // for February 1995.
    EXPECT_EQ(builds(), before + 1);
    EXPECT_EQ(c.GetStartDate(2).GetMonth(), 2);
    EXPECT_EQ(c.GetKeyDate().GetDay(), 5);
    EXPECT_EQ(c.Cells().GetCount(), 28);

    // A page step always rebuilds; an invalid date beeps.
    c.NewCalendarDate(1, off);
    EXPECT_EQ(builds(), before + 2);
    const size_t beeps = Beeps();
    VLDate bad(30, 2, 1995);
    c.NewCalendarDate(0, bad);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(builds(), before + 2);
}

TEST_F(CalendarDates, KeyDateCellOfATimedLayoutHoldsTheKeyTime) {
    CCalendar c;
    c.SetupLayoutLibraryLinks(5);
    VLLayout& schedule = Layout(5);
    schedule.timeIncrement = 3;
    schedule.dayStartHour = 8;
    schedule.dayEndHour = 17;
    const VLDate day(10, 1, 1995);
    // Makes 40 cells, from 480 (8:00) to 1065 (17:45), because the end hour of 17 counts in full.
    for (int minute = 8 * 60; minute < 18 * 60; minute += 15) {
        auto* cell = new CCalendarCell;
        cell->Date().SetDate(day.GetDay(), day.GetMonth(), day.GetYear(), short(minute));
        c.Cells().AddTail(cell);
    }
    // Gives a key date without a time a cell to match.
    auto* untimed = new CCalendarCell;
    untimed->Date().SetDate(day.GetDay(), day.GetMonth(), day.GetYear());
    c.Cells().AddTail(untimed);
    struct Case {
        short key, cell, clamped;
    };
    // 10:07 is minute 607; it falls in the cell at 600 and stays 607. 7:00 is raised to the first
    // cell at 480, and 19:00 (1140) is lowered to the last at 1065. 17:59 (1079) is still inside
    // that last cell, so it is not changed.
    const Case cases[] = {{10 * 60 + 7, 600, 607}, {7 * 60, 480, 480}, {19 * 60, 1065, 1065},
                          {17 * 60 + 59, 1065, 1079}, {VLTime::NO_TIME, VLTime::NO_TIME, VLTime::NO_TIME}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        VLDate key = day;
        key.SetTime(k.key);
        c.SetKeyDate(key);
        // The search also writes the clamped time back to the key date, so the key time has to be
        // read after it.
        ASSERT_TRUE(c.FindKeyDateCell());
        EXPECT_EQ(c.KeyDateCell()->Date().GetTime(), k.cell);
        EXPECT_EQ(c.GetKeyDate().GetTime(), k.clamped);
        EXPECT_TRUE(c.IsKeyDateVisible() == (c.KeyDateCell()->GetForm() == c.GetFormIndex()));
    }
    // Another day has no key-date cell.
    c.SetKeyDate(VLDate(11, 1, 1995, 600));
    // A failed search must also drop the cell found by the last round, or it would still point at
    // 10 January.
    EXPECT_FALSE(c.FindKeyDateCell());
    EXPECT_EQ(c.GetKeyDateCell(), nullptr);
}

TEST_F(CalendarDates, StartDateMovesByTheStepUntilTheDateIsShown) {
    CCalendar c;
    c.SetupLayoutLibraryLinks(1);
    Layout(1).periodsPerLayout = 3;
    c.SetStartDate(1, VLDate(1, 1, 1995));
    VLDate may(10, 5, 1995);
    // In steps of three months the start goes from January to April, whose span to June holds 10
    // May. Going back for 10 November 1994 it passes January and stops at October.
    c.SetLayoutStartDate(may, 1);
    EXPECT_EQ(c.GetStartDate(1).GetMonth(), 4);
    VLDate back(10, 11, 1994);
    c.SetLayoutStartDate(back, 1);
    EXPECT_EQ(c.GetStartDate(1).GetMonth(), 10);
    EXPECT_EQ(c.GetStartDate(1).GetYear(), 1994);
    // Kind 2 steps one unit at a time.
    EXPECT_EQ(c.DetermineUnitCount(5, 9, 2), -1);
    EXPECT_EQ(c.DetermineUnitCount(9, 5, 1), 3);
}

} // namespace
