/*
 * Drives a date control through its button windows and checks what it shows, draws and reports.
 * The fixture creates it on a host window; a test then sends it a date or presses buttons, and
 * compares the parent's notes, the date and the button states. WM_TM_DATE_CHANGE runs both ways:
 * to the control it carries a pointer to a date, to the parent a value that is compared with
 * Day(). Two tests need no control: one records button faces, the other creates a dialog template
 * from the resources.
 */
#include "CTimeMachineCtrl.h"
#include "ControlsTestEnv.h"

#include "gdi/GdiTestHooks.h"
#include "gdi/SystemMetrics.h"
#include "ui/CDialog.h"

namespace {

// 210 x 240: a grid of 12 rows and 7 columns of 30 x 20.
class TimeMachine : public ControlsTestEnv {
protected:
    void Make(VLDate date) {
        ASSERT_TRUE(tm.Create(&host, CRect(10, 10, 220, 250), date, 500));
        // Tests compare the whole list, so a note left from creation would fail them.
        ParentNotes().clear();
    }
    std::vector<std::string> YearTexts() {
        std::vector<std::string> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(LPCSTR(tm.m_years.GetAt(i)->m_text));
        return v;
    }
    std::vector<int> States(CTMButtonArray& set) {
        std::vector<int> v;
        for (int i = 0; i < set.GetSize(); ++i)
            v.push_back(set.GetButtonState(i));
        return v;
    }
    // Clicks the button's own window, then pumps messages so that posted ones are handled before
    // the caller looks at states and notes.
    void Press(CWnd& button) {
        VLClickButtonForTest(button.m_hWnd);
        VLPumpMessages();
    }
    CTimeMachineCtrl tm;
};

// Turns one drawing into a string, in drawing order. A solid fill is an ExtTextOut with empty text
// that paints its rectangle in the background colour, hence the look at bkColor. "YKKHHSSFFMKT" is
// a yellow face, four pairs of edge fills, a black mark and the text.
std::string Faces(BTN_STYLE style, BTN_STATE state, int mark) {
    HDC h = VLCreateRecordingDC(40, 30);
    CDC* dc = CDC::FromHandle(h);
    CTMButton::DrawTMButton(dc, CRect(0, 0, 40, 30), "7", style, state, mark);
    // F = face, H = highlight (white), S = shadow, K = black, Y = yellow, M a mark; T = the text.
    std::string s;
    for (const VLRecordedCall& c : VLRecordedCalls(h)) {
        if (c.name != "ExtTextOut") continue;
        if (!c.text.empty()) {
            s += "T";
            continue;
        }
        const COLORREF k = c.bkColor;
        // The mark is the one 2 x 2 fill.
        if (c.args.size() == 7 && c.args[5] - c.args[3] == 2 && c.args[6] - c.args[4] == 2) s += "M";
        // The mark puts M before its colour letter, so MH is a white mark and MK a black one. The
        // first match wins; a colour outside the list gives ? and fails the comparison.
        s += k == ::GetSysColor(COLOR_BTNFACE)        ? "F"
             : k == ::GetSysColor(COLOR_BTNHIGHLIGHT) ? "H"
             : k == ::GetSysColor(COLOR_BTNSHADOW)    ? "S"
             : k == RGB(0, 0, 0)                      ? "K"
             : k == RGB(255, 255, 0)                  ? "Y"
                                                      : "?";
    }
    ::DeleteDC(h);
    return s;
}

} // namespace

TEST_F(TimeMachine, FacesFollowTheStyleAndStateTable) {
    // Style 1 stays flat in both states tried. Styles 0 and 2 change their edge colours between
    // states 0 and 1, but only style 2 turns yellow and shows a mark. In the last two rows, states
    // 3 and 2 leave a bare face without text.
    struct Case {
        BTN_STYLE style;
        BTN_STATE state;
        int mark;
        const char* faces;
    } cases[] = {
        {1, 0, 1, "FT"},           {1, 3, 0, "FT"},         {0, 0, 0, "FHHKKFFSST"},
        {2, 0, 1, "FHHKKFFSSMHT"}, {0, 1, 1, "FKKHHSSFFT"}, {2, 1, 1, "YKKHHSSFFMKT"},
        {2, 1, 0, "YKKHHSSFFT"},   {2, 3, 1, "F"},          {0, 2, 0, "F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.style) + " " + std::to_string(c.state) + " " + std::to_string(c.mark));
        EXPECT_EQ(Faces(c.style, c.state, c.mark), c.faces);
    }
    EXPECT_EQ(::GetSysColor(COLOR_BTNHIGHLIGHT), RGB(255, 255, 255)) << "a state-0 mark is white";
    // The mark: the square from (right - 5, bottom - 5) to (right - 3, bottom - 3).
    HDC h = VLCreateRecordingDC(40, 30);
    CTMButton::DrawTMButton(CDC::FromHandle(h), CRect(0, 0, 40, 30), "", 2, 1, 1);
    int marks = 0;
    for (const VLRecordedCall& c : VLRecordedCalls(h))
        if (c.name == "ExtTextOut" && c.args.size() == 7 && c.args[5] - c.args[3] == 2) {
            ++marks;
            EXPECT_EQ(std::vector<int>(c.args.begin() + 3, c.args.end()), (std::vector<int>{35, 25, 37, 27}));
        }
    EXPECT_EQ(marks, 1);
    ::DeleteDC(h);
}

TEST_F(TimeMachine, YearButtonsCentreOnTheYearAndAClickMovesOnlyTheSelection) {
    Make(VLDate(15, 3, 1996));
    EXPECT_EQ(YearTexts(), (std::vector<std::string>{"94", "95", "96", "97", "98"}));
    EXPECT_EQ(States(tm.m_years), (std::vector<int>{0, 0, 1, 0, 0}));
    Press(*tm.m_years.GetAt(4));
    // Index 4 is 1998, with day and month kept. The row of years is not centred again after a
    // click.
    EXPECT_EQ(ParentNotes(), (std::vector<ParentNote>{{WM_TM_DATE_CHANGE, Day(15, 3, 1998), ""}}));
    EXPECT_EQ(YearTexts(), (std::vector<std::string>{"94", "95", "96", "97", "98"}));
    EXPECT_EQ(States(tm.m_years), (std::vector<int>{0, 0, 0, 0, 1}));
    Press(*tm.m_years.GetAt(0)); // 1998 - 4 + 0
    EXPECT_EQ(tm.GetDate().GetYear(), 1994);

    VLDate leap(29, 2, 2000);
    // A date sent from outside does centre the row again, on 1998 to 2002. The texts are the year
    // modulo 100 without padding, so 2000 reads "0".
    tm.SendMessage(WM_TM_DATE_CHANGE, 0, LPARAM(reinterpret_cast<intptr_t>(&leap)));
    EXPECT_EQ(YearTexts(), (std::vector<std::string>{"98", "99", "0", "1", "2"}));
    ParentNotes().clear();
    Press(*tm.m_years.GetAt(3));
    EXPECT_EQ(ParentNotes(), (std::vector<ParentNote>{{WM_TM_DATE_CHANGE, Day(28, 2, 2001), ""}}));
    // A null date pointer is answered with -1.
    EXPECT_EQ(tm.SendMessage(WM_TM_DATE_CHANGE, 0, 0), -1);
}

TEST_F(TimeMachine, MonthsAndStepsKeepTheDayInTheMonthAndTheYearInRange) {
    Make(VLDate(31, 1, 1996));
    Press(*tm.m_months.GetAt(1));
    EXPECT_EQ(ParentNotes(), (std::vector<ParentNote>{{WM_TM_DATE_CHANGE, Day(29, 2, 1996), ""}}));
    EXPECT_EQ(tm.m_title.m_text, "February");
    EXPECT_EQ(tm.m_months.GetButtonState(1), 1);
    EXPECT_EQ(tm.m_months.GetButtonState(0), 0);
    // 1 February 1996 was a Thursday.
    EXPECT_EQ(tm.m_days.GetButtonState(4 + 28), 1);
    EXPECT_EQ(tm.m_days.GetAt(4 + 28)->m_bMark, 1);

    // Years run from 100 to 3000 inclusive, and a step past either end is refused, not shortened:
    // 104 - 5 = 99 does nothing, 105 - 5 = 100 goes through, 2996 + 5 = 3001 is refused. A month
    // step may cross into another year, but not from January 100. The Today row needs the
    // environment's clock to stand on 1 January 1995.
    struct Case {
        VLDate from;
        CTMButton* button;
        LPARAM to; // 0: nothing happens
    } cases[] = {
        {VLDate(10, 6, 104), &tm.m_btn5YearDec, 0},
        {VLDate(10, 6, 105), &tm.m_btn5YearDec, Day(10, 6, 100)},
        {VLDate(10, 6, 2996), &tm.m_btn5YearInc, 0},
        {VLDate(10, 6, 100), &tm.m_btnYearDec, 0},
        {VLDate(10, 6, 3000), &tm.m_btnYearInc, 0},
        {VLDate(29, 2, 1996), &tm.m_btnYearInc, Day(28, 2, 1997)},
        {VLDate(31, 3, 1996), &tm.m_btnMonthDec, Day(29, 2, 1996)},
        {VLDate(15, 1, 100), &tm.m_btnMonthDec, 0},
        {VLDate(31, 12, 1999), &tm.m_btnMonthInc, Day(31, 1, 2000)},
        {VLDate(5, 5, 1990), &tm.m_btnToday, Day(1, 1, 1995)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.from.JulianDate());
        tm.SendMessage(WM_TM_DATE_CHANGE, 0, LPARAM(reinterpret_cast<intptr_t>(&c.from)));
        // Cleared after the start date is set, so that only the press can account for the notes
        // compared below.
        ParentNotes().clear();
        Press(*c.button);
        if (c.to) {
            EXPECT_EQ(ParentNotes(), (std::vector<ParentNote>{{WM_TM_DATE_CHANGE, c.to, ""}}));
        } else {
            EXPECT_TRUE(ParentNotes().empty());
            EXPECT_EQ(tm.GetDate().JulianDate(), c.from.JulianDate());
        }
    }
}

TEST_F(TimeMachine, DayCellsHoldTheMonthFromItsWeekdayAndToggle) {
    Make(VLDate(15, 3, 1996)); // 1 March 1996 was a Friday
    EXPECT_EQ(tm.m_nFirstColumn, 5);
    // A month can start in column 6 and have 31 days, hence 6 + 31 = 37 cells. Here the 1st is at
    // index 5 and the 31st at 35, so 0 to 4 and 36 are blank, state 3, and the 15th is lit at 19.
    std::vector<int> expected(37, 0);
    for (int i : {0, 1, 2, 3, 4, 36})
        expected[size_t(i)] = 3;
    expected[5 + 14] = 1;
    EXPECT_EQ(States(tm.m_days), expected);
    EXPECT_EQ(tm.m_days.GetAt(5)->m_text, "1");
    EXPECT_EQ(tm.m_days.GetAt(35)->m_text, "31");
    EXPECT_EQ(tm.m_title.m_text, "March");
    EXPECT_EQ(tm.m_dayNames[0].m_text, "S");
    EXPECT_EQ(tm.m_dayNames[1].m_text, "M");
    EXPECT_EQ(tm.m_btnToday.m_text, "Today");

    // The selected day again: its highlight goes, the date stays, the parent still hears.
    Press(*tm.m_days.GetAt(19));
    EXPECT_EQ(tm.m_days.GetButtonState(19), 0);
    EXPECT_EQ(tm.GetDate().JulianDate(), VLDate(15, 3, 1996).JulianDate());
    Press(*tm.m_days.GetAt(9));
    Press(*tm.m_days.GetAt(12));
    EXPECT_EQ(tm.m_days.GetButtonState(9), 1);
    EXPECT_EQ(tm.m_days.GetButtonState(12), 1) << "several days can be lit";
    Press(*tm.m_days.GetAt(2)); // blank
    Press(*tm.m_days.GetAt(36));
    // Five presses give three notes, since the two blank cells send none. Index 9 is day 9 - 5 + 1
    // = 5.
    EXPECT_EQ(ParentNotes(), (std::vector<ParentNote>{{WM_TM_DATE_CHANGE, Day(15, 3, 1996), ""},
                                                      {WM_TM_DATE_CHANGE, Day(5, 3, 1996), ""},
                                                      {WM_TM_DATE_CHANGE, Day(8, 3, 1996), ""}}));
}

TEST_F(TimeMachine, ButtonsCopyTheirPartOfTheImageAndTakeThePressedStateUnlessCells) {
    VLSetDeterministicFont(FALSE); // real glyphs in the picture
    Make(VLDate(15, 3, 1996));
    LOGFONT lf{};
    tm.m_font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, 8);
    EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
    const CRect r = tm.m_btnToday.m_rect;
    // Three columns of 30 by one row of 20, in the coordinates of the control's memory image.
    EXPECT_EQ(r, CRect(60, 60, 150, 80));

    HDC screen = ::GetDC(host.m_hWnd);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bm = ::CreateCompatibleBitmap(screen, r.Width(), r.Height());
    ::ReleaseDC(host.m_hWnd, screen);
    HGDIOBJ old = ::SelectObject(dc, bm);
    DRAWITEMSTRUCT dis{ODT_BUTTON,
                       1999,
                       0,
                       ODA_DRAWENTIRE,
                       ODS_SELECTED,
                       tm.m_btnToday.m_hWnd,
                       dc,
                       {0, 0, r.Width(), r.Height()},
                       0};
    // Called directly, so the test chooses the item state and the target. ODS_SELECTED becomes
    // state 1, and the pixels must match the control's memory image at the button's offset.
    tm.m_btnToday.DrawItem(&dis);
    EXPECT_EQ(tm.m_btnToday.m_state, 1);
    HDC mem = tm.GetMemDC()->m_hDC;
    for (POINT p : {POINT{0, 0}, POINT{1, 1}, POINT{r.Width() - 1, r.Height() - 1}})
        EXPECT_EQ(::GetPixel(dc, p.x, p.y), ::GetPixel(mem, r.left + p.x, r.top + p.y));
    dis.itemState = ODS_DISABLED;
    tm.m_btnToday.DrawItem(&dis);
    EXPECT_EQ(tm.m_btnToday.m_state, 3);
    CTMButton& day = *tm.m_days.GetAt(19);
    dis.itemState = 0;
    day.DrawItem(&dis);
    EXPECT_EQ(day.m_state, 1) << "a cell keeps its own state";
    ::SelectObject(dc, old);
    ::DeleteObject(bm);
    ::DeleteDC(dc);

    // The direct calls left this button in state 3; state 0 and a repaint restore it for the
    // picture.
    tm.m_btnToday.m_state = 0;
    tm.m_btnToday.InvalidateRect(nullptr, FALSE);
    EXPECT_EQ(ScreenPixel(tm.m_days.GetAt(19)->m_hWnd, 3, 3), RGB(255, 255, 0));
    EXPECT_EQ(ScreenPixel(tm.m_days.GetAt(18)->m_hWnd, 3, 3), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_TRUE(SaveWindowPng(tm.m_hWnd, Scratch("timemachine.png"), "timemachine.png"));
}

TEST_F(TimeMachine, TheLibraryCarriesTheDateNavigationTemplate) {
    CDialog dlg(26000);
    ASSERT_TRUE(dlg.Create(26000));
    int n = 0;
    for (HWND c = ::GetWindow(dlg.m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        ++n;
    // The six step buttons and Today, 5 years, 12 months, the title, 7 day names, 37 days, OK and
    // Cancel: 71.
    EXPECT_EQ(n, 7 + 5 + 12 + 1 + 7 + 37 + 2);
    // Ids are consecutive within a group: 1902 to 1906 are the years, 1907 to 1918 the months and
    // 1932 to 1968 the days. The rows sampled from these three groups are the owner-drawn ones.
    struct Case {
        int id;
        const char* text;
        bool ownerDraw;
    } cases[] = {{1900, "<", false},     {1902, "92", true},         {1906, "96", true},
                 {1907, "Jan", true},    {1918, "Dec", true},        {1919, "<<", false},
                 {1999, "Today", false}, {1923, ">>", false},        {1924, "Month", false},
                 {1931, "S", false},     {1932, "1", true},          {1968, "37", true},
                 {IDOK, "OK", false},    {IDCANCEL, "Cancel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND h = ::GetDlgItem(dlg.m_hWnd, c.id);
        ASSERT_NE(h, nullptr);
        char text[32] = "";
        ::GetWindowText(h, text, sizeof text);
        EXPECT_STREQ(text, c.text);
        // The button type is a number in the low four bits, not a set of flags, so it is masked
        // and compared whole.
        EXPECT_EQ((::GetWindowLong(h, GWL_STYLE) & 0xF) == BS_OWNERDRAW, c.ownerDraw);
    }
    char caption[32] = "";
    ::GetWindowText(dlg.m_hWnd, caption, sizeof caption);
    EXPECT_STREQ(caption, "Date navigation");
    dlg.DestroyWindow();
}
