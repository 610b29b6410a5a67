/*
 * Drives a date navigator through its child windows: title, weekday row, day grid and four arrow
 * buttons. The helpers click or press through the test hooks and read back captions and cell
 * states, while ParentNotes collects what the control tells its parent. Dates set by code change
 * the display silently; dates picked by the user also send WM_DATE_CHANGE. Cells are numbered 0 to
 * 41 row by row, so the cell of a day depends on the month's first weekday and on the start of the
 * week.
 */
#include "ControlsTestEnv.h"
#include "VLDateNavigatorCtrl.h"
#include "VLDateNavigatorDlg.h"

#include <cstdlib>

#include "gdi/GdiTestHooks.h"
#include "gdi/SystemMetrics.h"
#include "ui/ControlTestHooks.h"

namespace {

// 147 x 160: cells of 21 x 20; the day grid is rows 2-7 less a pixel each side.
class Navigator : public ControlsTestEnv {
protected:
    void Make(VLDate date) {
        ASSERT_TRUE(nav.Create(&host, CRect(10, 10, 157, 170), 777, &date));
        // Drops what creation may have sent, so a test sees only the notes of its own steps. A
        // failing ASSERT_TRUE leaves only this helper, not the test that called it.
        ParentNotes().clear();
    }
    std::string Title() {
        CString s;
        nav.m_title.GetWindowText(s);
        return LPCSTR(s);
    }
    std::string Names() {
        std::string s;
        for (int i = 0; i < 7; ++i) {
            CString t;
            nav.m_dayNames.m_buttons.GetButtonText(i, t);
            s += LPCSTR(t);
        }
        return s;
    }
    // The day numbers of the grid, 0 for a blank cell.
    int DayAt(int i) {
        CString t;
        nav.m_days.m_buttons.GetButtonText(i, t);
        // The state decides, not the text: a blank cell counts as 0 whatever its caption holds.
        return nav.m_days.m_buttons.GetButtonState(i) == VLBTN_STATE_BLANK ? 0 : std::atoi(t);
    }
    int Selected() {
        for (int i = 0; i < 42; ++i)
            if (nav.m_days.m_buttons.GetButtonState(i) == VLBTN_STATE_SELECTED) return i;
        // -1 means that no cell is highlighted, which happens after a click on a blank cell.
        return -1;
    }
    void ClickCell(int i) {
        // The rectangle is relative to the day grid's window, which is why the click goes to
        // m_days and not to the navigator.
        CRect r = nav.m_days.m_buttons.GetAt(i)->m_rect;
        ClickAt(nav.m_days.m_hWnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void Press(CWnd& button) {
        VLClickButtonForTest(button.m_hWnd);
        // Lets queued messages arrive before the test looks at the result.
        VLPumpMessages();
    }
    VLDateNavigatorCtrl nav;
};

} // namespace

TEST_F(Navigator, TitleWeekdaysAndDaysFollowTheMonthAndTheStartOfTheWeek) {
    VLDate::SetStartDayOfWeek(1);
    Make(VLDate(15, 1, 1996));
    EXPECT_EQ(Title(), "Jan 1996");
    EXPECT_EQ(Names(), "MTWTFSS");
    // 1 January 1996 was a Monday: the first cell.
    EXPECT_EQ(DayAt(0), 1);
    // The 1st is in cell 0, so the 15th is in cell 14.
    EXPECT_EQ(Selected(), 14);
    CRect r = nav.m_days.m_buttons.GetAt(0)->m_rect;
    // 145 / 7 is 20 with 5 pixels left over; the first column takes one of the spare ones.
    EXPECT_EQ(r.Width(), 21) << "145 pixels in 7 columns";

    VLDate::SetStartDayOfWeek(0);
    VLDate march(1, 3, 1997); // a Saturday: the last column, and all six rows
    // The new start of the week takes effect here, as the grid is laid out again. With Sunday
    // first, 1 March falls in cell 6 and the 31st in 6 + 30 = 36.
    nav.SetDate(march);
    EXPECT_EQ(DayAt(5), 0);
    EXPECT_EQ(DayAt(6), 1);
    EXPECT_EQ(DayAt(36), 31);
    EXPECT_EQ(DayAt(37), 0);
    EXPECT_EQ(Selected(), 6);
    EXPECT_TRUE(ParentNotes().empty()) << "SetDate tells nobody";
    // A null date is answered with -1, an accepted one with 0.
    EXPECT_EQ(nav.SendMessage(WM_DATE_CHANGE, 0, 0), -1);
    VLDate given(VLDate(20, 9, 1996).JulianDate());
    EXPECT_EQ(nav.SendMessage(WM_DATE_CHANGE, 0, LPARAM(reinterpret_cast<intptr_t>(&given))), 0);
    EXPECT_EQ(Title(), "Sep 1996");
    EXPECT_EQ(DayAt(0), 1);
    EXPECT_EQ(Selected(), 19);
    EXPECT_TRUE(ParentNotes().empty());
}

TEST_F(Navigator, ArrowsStepMonthsAndYearsWithinTheYearLimits) {
    Make(VLDate(31, 1, 1996));
    Press(nav.m_btnMonthInc);
    // February 1996 has 29 days, so a month step from the 31st is cut to the 29th.
    EXPECT_EQ(ParentNotes(), (std::vector<ParentNote>{{WM_DATE_CHANGE, Day(29, 2, 1996), ""}}));
    EXPECT_EQ(Title(), "Feb 1996");
    EXPECT_EQ(DayAt(Selected()), 29);
    Press(nav.m_btnYearInc);
    Press(nav.m_btnMonthDec);
    Press(nav.m_btnYearDec);
    // The list holds all notes since Make. A day once shortened is not restored: 29 February
    // becomes the 28th in 1997, and stays the 28th on the way back through January.
    EXPECT_EQ(ParentNotes(), (std::vector<ParentNote>{{WM_DATE_CHANGE, Day(29, 2, 1996), ""},
                                                      {WM_DATE_CHANGE, Day(28, 2, 1997), ""},
                                                      {WM_DATE_CHANGE, Day(28, 1, 1997), ""},
                                                      {WM_DATE_CHANGE, Day(28, 1, 1996), ""}}));

    struct Case {
        VLDate date;
        bool back;
    } cases[] = {{VLDate(1, 1, 100), true}, {VLDate(31, 12, 100), true}, {VLDate(15, 6, 3000), false}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.date.GetYear());
        nav.SetDate(c.date);
        // Clears the notes of the steps above, so an empty list means that this press sent
        // nothing.
        ParentNotes().clear();
        // Years 100 and 3000 are the ends. The year alone decides, so stepping back is refused
        // from 31 December 100 just as from 1 January.
        Press(c.back ? nav.m_btnYearDec : nav.m_btnYearInc);
        EXPECT_TRUE(ParentNotes().empty());
        EXPECT_EQ(nav.GetDate().JulianDate(), c.date.JulianDate());
    }
}

TEST_F(Navigator, EventFlagsAreBitsOfTheMonthsDaysAndUpdateDateClearsThem) {
    Make(VLDate(10, 4, 1996)); // 30 days, starting on a Monday
    // Bit n stands for day n. Bit 0 is no day and bit 31 lies past April's 30 days, so only bit 1
    // is kept.
    nav.SetEventFlags((1u << 1) | (1u << 31) | 1u);
    EXPECT_EQ(nav.GetEventFlags(), 1u << 1);
    EXPECT_EQ(nav.m_days.GetButtonEventFlag(1), 1);
    EXPECT_EQ(nav.m_days.GetButtonEventFlag(0), 0);
    nav.SetEventFlags(0xFFFFFFFF);
    // Bits 1 to 30, one for each day of April.
    EXPECT_EQ(nav.GetEventFlags(), 0x7FFFFFFEu);
    nav.UpdateDate();
    EXPECT_EQ(nav.GetEventFlags(), 0u);
}

TEST_F(Navigator, DayClicksPickTheDateTogglingMarksAndBlankCellsSendNothing) {
    Make(VLDate(10, 4, 1996));
    // 1 April 1996 was a Monday and the week starts on Sunday here, so in this month cell number
    // and day number are the same.
    ClickCell(5); // 5 April
    EXPECT_EQ(ParentNotes(), (std::vector<ParentNote>{{WM_DATE_CHANGE, Day(5, 4, 1996), ""}}));
    EXPECT_EQ(Selected(), 5);
    EXPECT_EQ(nav.GetEventFlags(), 0u);

    nav.SetToggleEventFlag(TRUE);
    nav.SetEventFlags(1u << 9);
    ParentNotes().clear();
    // With toggling on, a click flips the day's mark and still reports the date: bit 9 goes off
    // here and on again with the next click.
    ClickCell(9);
    EXPECT_EQ(nav.GetEventFlags(), 0u);
    ClickCell(9);
    EXPECT_EQ(nav.GetEventFlags(), 1u << 9);
    EXPECT_EQ(ParentNotes(), (std::vector<ParentNote>{{WM_DATE_CHANGE, Day(9, 4, 1996), ""},
                                                      {WM_DATE_CHANGE, Day(9, 4, 1996), ""}}));

    ParentNotes().clear();
    ClickCell(0); // before 1 April
    ClickCell(41);
    EXPECT_TRUE(ParentNotes().empty());
    // A click on a blank cell takes the highlight away, but the date and the marks stay.
    // UpdateDate below restores the highlight from the kept date.
    EXPECT_EQ(Selected(), -1);
    EXPECT_EQ(nav.GetDate().JulianDate(), VLDate(9, 4, 1996).JulianDate());
    EXPECT_EQ(nav.GetEventFlags(), 1u << 9);
    nav.UpdateDate();
    EXPECT_EQ(Selected(), 9);
    // A month starting later leaves the old cell blank, not selectable.
    VLDate june(1, 6, 1996); // a Saturday
    nav.SetDate(june);
    EXPECT_EQ(nav.m_days.m_buttons.GetButtonState(9), VLBTN_STATE_NORMAL);
    EXPECT_EQ(nav.m_days.m_buttons.GetButtonState(0), VLBTN_STATE_BLANK);
    EXPECT_EQ(Selected(), 6);
    // Rebuilds june in place as the 30th. With the 1st in cell 6, that day is in cell 6 + 29 = 35.
    nav.SetDate(*new (&june) VLDate(30, 6, 1996));
    EXPECT_EQ(Selected(), 35);
    VLDate july(1, 7, 1996); // a Monday
    nav.SetDate(july);
    // July ends in cell 31, so cell 35, selected a moment ago, has to turn blank and must not keep
    // its old state.
    EXPECT_EQ(nav.m_days.m_buttons.GetButtonState(35), VLBTN_STATE_BLANK);
}

TEST_F(Navigator, TheDrawingFramesBothAreasAndIsKeptAsPng) {
    VLSetDeterministicFont(FALSE); // real glyphs, for a person to look at
    VLDate::SetStartDayOfWeek(1);
    Make(VLDate(15, 1, 1996));
    nav.SetEventFlags((1u << 3) | (1u << 22));
    const CRect days = nav.m_rcDays, names = nav.m_rcDayNames;
    EXPECT_EQ(days.top, names.bottom - 1) << "the frames share a line";
    EXPECT_EQ(ScreenPixel(nav.m_hWnd, names.left, names.top + 5), RGB(0, 0, 0));
    // The right and bottom edges of a CRect lie just outside it, so the frame's last column is
    // right - 1.
    EXPECT_EQ(ScreenPixel(nav.m_hWnd, days.right - 1, days.bottom - 5), RGB(0, 0, 0));
    EXPECT_TRUE(SaveWindowPng(nav.m_hWnd, Scratch("navigator.png"), "navigator.png"));
}
