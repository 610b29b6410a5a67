// Small month calendars: the month grid against Python's calendar module, the month and title each
// layout type shows, the drawing on a recording DC and through the cached bits, and a picture of a year.

#include "CalendarTestEnv.h"
#include "RasterPage.h"
#include "RectPrinter.h"

#include "drawing/SmallCalendars.h"

#include "base/GlobalMemory.h"
#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"
#include "data/VLEventRule.h"
#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sets up calendars whose drawn output can be predicted: fixed font measurements and no border.
// Tests choose a layout type and key date through Use, then either read the shared small-calendar
// state or count the calls on a recording DC.
class SmallCalendars : public CalendarTestEnv {
protected:
    void SetUp() override {
        CalendarTestEnv::SetUp();
        // Text sizes become fixed numbers, which the worked column widths and font heights below
        // rest on. Tests that make a picture switch this off again.
        VLSetDeterministicFont(TRUE);
        // No border: the calendars' insides are their rectangles.
        for (WORD t = 0; t <= 10; ++t)
            Layout(t).textStyles[VLLayout::kSmallCalStyle].GetBorder()->SetBorderType(0);
    }
    void TearDown() override {
        // The drawing state is reset before the base class takes down the environment, in the
        // reverse order of SetUp.
        VLResetGdiForTests();
        CalendarTestEnv::TearDown();
    }
    // A calendar of a layout type at a key date, its start date the same.
    void Use(CCalendar& c, WORD type, int d, int m, int y) {
        // The calendar is linked to its layout type first; key date and start date are then the
        // same day, so month indexes count from a known month.
        c.SetupLayoutLibraryLinks(type);
        VLDate k{BYTE(d), BYTE(m), WORD(y)};
        c.SetKeyDate(k);
        c.SetStartDate(type, k);
    }
    // Returns the texts of the calls with this name in drawing order. For calls without text, such
    // as LineTo or BitBlt, only the size of the result is of use.
    static std::vector<std::string> Calls(HDC h, const char* name) {
        std::vector<std::string> out;
        for (const VLRecordedCall& call : VLRecordedCalls(h))
            if (call.name == name) out.push_back(call.text);
        return out;
    }
};

// Needs python3 and the VL_TEST_DATA variable. Each line of the script's output holds year, month,
// week start and row count, followed by seven day numbers per row, with 0 for an empty place.
TEST_F(SmallCalendars, GridAgreesWithPythonForEveryMonthAndWeekStart) {
    std::string command = "python3 '" + std::string(std::getenv("VL_TEST_DATA")) + "/small_calendar_grid.py'";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    CCalendar c;
    Use(c, 2, 1, 1, 1995);
    // A reference to the one shared state: each build overwrites the grid seen through it, so it
    // has to be compared before the next build.
    const SmallCalendarState& s = GetSmallCalendarState();
    int cases = 0, wrong = 0;
    char line[512];
    while (fgets(line, sizeof line, p)) {
        std::istringstream in(line);
        int year, month, start, rows;
        in >> year >> month >> start >> rows;
        // The script counts week starts from 0, MakeDayOfWeek from 1 for Sunday.
        Layout(2).weekStart = MakeDayOfWeek(start + 1);
        int ours = BuildSmallCalendarGrid(c, WORD(year), WORD(month));
        bool same = ours == rows;
        for (int r = 0; r < rows && same; ++r)
            for (int col = 0; col < 7; ++col) {
                int d;
                in >> d;
                if (s.grid[r][col] != d) same = false;
            }
        // Rows past the month's last must be zero, otherwise days of a longer month built earlier
        // would remain in the shared grid.
        for (int r = rows; r < 6 && same; ++r)
            for (int col = 0; col < 7; ++col)
                if (s.grid[r][col] != 0) same = false;
        // Only the first four mismatches are reported one by one; the rest are just counted, so a
        // general error does not flood the output.
        if (!same && ++wrong < 5) ADD_FAILURE() << year << "-" << month << " start " << start;
        ++cases;
    }
    pclose(p);
    // 201 years by 12 months by 7 week starts is 16884 lines. Without this check a script that
    // fails to start would pass with nothing compared.
    EXPECT_EQ(cases, 201 * 12 * 7);
    EXPECT_EQ(wrong, 0);
}

TEST_F(SmallCalendars, GridEdgeCases) {
    CCalendar c;
    Use(c, 2, 1, 1, 1995);
    const SmallCalendarState& s = GetSmallCalendarState();
    struct Case {
        BYTE weekStart;
        // Rows follow from the column of day 1 plus the month's length. February 1998 starts on
        // Sunday: 0 + 28 fills exactly 4 rows. February 1995 starts on Wednesday: 3 + 28 = 31
        // needs 5. July 1995 starts on Saturday: 6 + 31 = 37 needs 6.
        int year, month, rows, columnOfDay1;
    } cases[] = {
        {MakeDayOfWeek(1), 1998, 2, 4, 0},
        {MakeDayOfWeek(1), 1995, 2, 5, 3},
        {MakeDayOfWeek(1), 1995, 7, 6, 6},
        {MakeDayOfWeek(2), 1995, 2, 5, 2},
        // Several start days, or none, start the week on Sunday.
        {BYTE(MakeDayOfWeek(2) | MakeDayOfWeek(6)), 1995, 2, 5, 3},
        {0, 1995, 2, 5, 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.year << "-" << k.month << " set " << int(k.weekStart));
        Layout(2).weekStart = k.weekStart;
        EXPECT_EQ(BuildSmallCalendarGrid(c, WORD(k.year), WORD(k.month)), k.rows);
        EXPECT_EQ(s.grid[0][k.columnOfDay1], 1);
    }
    // A year of 99 is refused even with a valid month, and month 13 even with a valid year; both
    // give -1 instead of a row count.
    EXPECT_EQ(BuildSmallCalendarGrid(c, 99, 12), -1);
    EXPECT_EQ(BuildSmallCalendarGrid(c, 1995, 13), -1);
}

// In type 2 index 0 is the month before the key date and index 1 the month after; type 3 counts on
// from the month before, and type 4 does so only with facing pages. Type 0 counts from the start
// month, so March 1995 plus 11 is February 96. With a January key date type 2 shows the year on
// both neighbours, even on February of the same year.
TEST_F(SmallCalendars, MonthAndTitlePerLayoutType) {
    struct Case {
        WORD type;
        BOOL facing;
        int d, m, y;
        WORD index;
        const char* title;
    } cases[] = {
        {2, FALSE, 15, 1, 1995, 0, "December 94"}, {2, FALSE, 15, 1, 1995, 1, "February 95"},
        {2, FALSE, 15, 6, 1995, 0, "May"},         {2, FALSE, 15, 6, 1995, 1, "July"},
        {4, FALSE, 15, 6, 1995, 0, "June"},        {4, TRUE, 15, 6, 1995, 0, "May"},
        {4, TRUE, 15, 6, 1995, 1, "June"},         {4, TRUE, 15, 6, 1995, 2, "July"},
        {3, FALSE, 15, 6, 1995, 0, "May"},         {3, FALSE, 15, 6, 1995, 1, "June"},
        {3, FALSE, 15, 6, 1995, 3, "August"},      {0, FALSE, 1, 1, 1995, 11, "December"},
        {0, FALSE, 1, 3, 1995, 11, "February 96"}, {6, FALSE, 31, 12, 2005, 0, "December"},
        {7, FALSE, 31, 12, 2005, 5, "December"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "type " << k.type << " " << k.m << "/" << k.y << " #" << k.index);
        CCalendar c;
        Use(c, k.type, k.d, k.m, k.y);
        Layout(k.type).facingPages = k.facing;
        // The month is written into the shared state, where SmallCalendarTitle reads it, so the
        // two calls have to come in this order.
        SmallCalendarMonth(c, k.index, GetSmallCalendarState().month);
        // The day is brought back to 1, so a key date on the 31st cannot spill over into the next
        // month.
        EXPECT_EQ(GetSmallCalendarState().month.GetDay(), 1);
        int n = SmallCalendarTitle(c);
        EXPECT_STREQ(GetSmallCalendarState().title, k.title);
        EXPECT_EQ(n, int(std::strlen(k.title)));
    }
    CCalendar c;
    Use(c, 2, 1, 1, 2005);
    Layout(2).textStyles[VLLayout::kSmallCalStyle].SetAllCaps(TRUE);
    SmallCalendarMonth(c, 1, GetSmallCalendarState().month);
    SmallCalendarTitle(c);
    // Capitals come from the text style, and the two-digit year keeps its leading zero.
    EXPECT_STREQ(GetSmallCalendarState().title, "FEBRUARY 05");
}

TEST_F(SmallCalendars, GridSizesSpreadTheFreeWidth) {
    // Sizes of the widest row and the initials decide the column width and inset.
    CCalendar c;
    Use(c, 2, 15, 6, 1995);
    HDC h = VLCreateRecordingDC(400, 400);
    CDC dc;
    dc.Attach(h);
    CRect r(0, 0, 140, 140);
    CFont title, digits;
    // The title font comes first because the initials are measured with it, and the grid has to be
    // built before sizing because the widest row of digits is looked up in it.
    CreateSmallCalendarTitleFont(c, &dc, title, r);
    BuildSmallCalendarGrid(c, 1995, 6);
    ASSERT_TRUE(SizeSmallCalendarGrid(c, &dc, title, digits, 140, 140, 5));
    const SmallCalendarState& s = GetSmallCalendarState();
    // Title font 20 high: initials 7 x 10 = 70 wide; digits -(98 / 6) = 16 high: the widest row
    // (18..24: 7 x 16) is 112 wide. m = 112: (140 - 112) / 8 + 112 / 7 = 3 + 16 = 19; 7 x 19 = 133, inset 1.
    EXPECT_EQ(s.columnWidth, 19);
    EXPECT_EQ(s.inset, 1);
    // 98 / 5 rows gives 19 pixels per row for June 1995.
    EXPECT_EQ(s.rowHeight, (140 - 2 * 21) / 5);
    // The digit height divides by six rows although this month has five: 98 / 6 = 16. Digits
    // therefore keep one size whatever the number of weeks.
    EXPECT_EQ(c.SmallCalTextStyle().GetLogFont()->lfHeight, -((140 - 2 * 21) / 6));
    // Rows too low: no digit font.
    CFont none;
    // A height of 44 leaves 44 - 42 = 2 pixels for six rows, which is 0 per row, so sizing fails
    // before a font is created.
    EXPECT_FALSE(SizeSmallCalendarGrid(c, &dc, title, none, 140, 44, 6));
    EXPECT_EQ(none.GetSafeHandle(), nullptr);
    dc.Detach();
    DeleteDC(h);
}

TEST_F(SmallCalendars, DrawingLeavesOutTheDaysOfANarrowCalendar) {
    CCalendar c;
    Use(c, 2, 15, 6, 1995);
    HDC h = VLCreateRecordingDC(400, 400);
    CDC dc;
    dc.Attach(h);
    // Index 0 of a type 2 layout in June is May, hence the 31 days below.
    c.SmallCalendarRect(0).SetRect(10, 10, 150, 150);
    PrintSmallCalendar(c, &dc, 0);
    std::vector<std::string> texts = Calls(h, "ExtTextOut");
    // Title, seven initials, 31 days of May.
    ASSERT_EQ(texts.size(), 1u + 7u + 31u);
    EXPECT_EQ(texts[0], "May");
    EXPECT_EQ(texts[8], "1");
    EXPECT_EQ(texts.back(), "31");
    EXPECT_EQ(Calls(h, "LineTo").size(), 1u);
    // The font height left in the layout is the digit height of the last calendar drawn.
    EXPECT_EQ(c.SmallCalTextStyle().GetLogFont()->lfHeight, -((140 - 2 * 21) / 6));

    VLClearRecordedCalls(h);
    // Eleven pixels for seven columns leave no room for day numbers, but the title and the
    // initials are still written.
    c.SmallCalendarRect(1).SetRect(10, 10, 21, 150);
    PrintSmallCalendar(c, &dc, 1);
    EXPECT_EQ(Calls(h, "ExtTextOut").size(), 1u + 7u);
    dc.Detach();
    DeleteDC(h);
}

TEST_F(SmallCalendars, CachedBitsAreCopiedUnscaledOnlyAtTheirOwnSize) {
    CCalendar c;
    Use(c, 2, 15, 6, 1995);
    BITMAP& b = c.GetSmallCalendarBitmap();
    // One bit per pixel: 64 pixels take 8 bytes a row, so 48 rows need 384 bytes, the size
    // allocated next.
    b = BITMAP{0, 64, 48, 8, 1, 1, nullptr};
    HGLOBAL bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8 * 48);
    c.SetSmallCalendarBitmapBits(0, bits);
    HDC h = VLCreateRecordingDC(400, 400);
    CDC dc;
    dc.Attach(h);
    struct Case {
        CRect r;
        const char* call;
    } cases[] = {{CRect(5, 5, 69, 53), "BitBlt"},
                 {CRect(5, 5, 70, 53), "StretchBlt"},
                 {CRect(5, 5, 69, 60), "StretchBlt"}};
    for (const Case& k : cases) {
        VLClearRecordedCalls(h);
        c.SmallCalendarRect(0) = k.r;
        DisplaySmallCalendar(c, &dc, 0);
        // One blit in total and one of the expected kind together rule out that both were called.
        EXPECT_EQ(Calls(h, "BitBlt").size() + Calls(h, "StretchBlt").size(), 1u);
        EXPECT_EQ(Calls(h, k.call).size(), 1u) << k.call;
        EXPECT_TRUE(Calls(h, "ExtTextOut").empty());
    }
    // A block smaller than the header says is drawn directly instead of being over-read.
    HGLOBAL small = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8 * 47);
    c.SetSmallCalendarBitmapBits(0, small);
    VLClearRecordedCalls(h);
    DisplaySmallCalendar(c, &dc, 0);
    EXPECT_TRUE(Calls(h, "BitBlt").empty());
    EXPECT_TRUE(Calls(h, "StretchBlt").empty());
    EXPECT_FALSE(Calls(h, "ExtTextOut").empty());
    // The calendar lets go of the handle before the test frees both blocks, so it is not left with
    // a freed one.
    c.SetSmallCalendarBitmapBits(0, nullptr);
    GlobalFree(bits);
    GlobalFree(small);
    // No-display draws nothing at all.
    c.SetNoDisplay(TRUE);
    VLClearRecordedCalls(h);
    DisplaySmallCalendar(c, &dc, 0);
    EXPECT_TRUE(VLRecordedCalls(h).empty());
    dc.Detach();
    DeleteDC(h);
}

} // namespace

namespace {

// The drawing mostly has to be judged by eye; the one thing checked in code is that the rule under
// the initials is there.
TEST_F(SmallCalendars, TwelveMonthsOfAYearLookRight) {
    // Real letters, to be read when looked at.
    VLSetDeterministicFont(FALSE);
    CCalendar c;
    Use(c, 0, 1, 1, 1995);
    VLLayout& l = Layout(0);
    l.weekStart = MakeDayOfWeek(2);
    l.textStyles[VLLayout::kSmallCalStyle].SetTextColor(RGB(0, 0, 128));
    l.textStyles[VLLayout::kSmallCalStyle].GetBorder()->SetBorderType(2);
    RasterPage page;
    CDC& dc = page.dc;
    for (int i = 0; i < 12; ++i) {
        // Three columns 270 apart and four rows 265 apart, ending at 815 and 1065 on the 850 x
        // 1100 page.
        c.SmallCalendarRect(i).SetRect(25 + (i % 3) * 270, 25 + (i / 3) * 265, 25 + (i % 3) * 270 + 250,
                                       25 + (i / 3) * 265 + 245);
        DisplaySmallCalendar(c, &dc, i);
    }
    // The rule under the initials of January, in the text colour.
    const CRect& jan = c.SmallCalendarRect(0);
    // A row counts as the rule only if it has the text colour at three places spread over the
    // middle, 100, 125 and 150 from the left, which a single letter stroke would not fill. If none
    // is found, ruleY stays -1 and the check fails.
    int ruleY = -1;
    for (int y = jan.top; y < jan.top + 120 && ruleY < 0; ++y)
        if (dc.GetPixel(jan.left + 125, y) == RGB(0, 0, 128) &&
            dc.GetPixel(jan.left + 100, y) == RGB(0, 0, 128) &&
            dc.GetPixel(jan.left + 150, y) == RGB(0, 0, 128))
            ruleY = y;
    EXPECT_GT(ruleY, jan.top);
    page.Save("small_calendars_year.png");
}

// Days with a visible event are circled around their number, on the screen and in the picture.
TEST_F(SmallCalendars, BusyDaysOfAYearAreCircled) {
    const WORD list = CreateEventList("Busy", "C:\\BUSY.VE3", 7);
    // Adds an event over a range of dates. AddEvent returns the index by which the entry is then
    // found to set its hidden flag.
    auto add = [&](VLDate from, VLDate until, BOOL hidden = FALSE) {
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.startDate = from;
        rule.untilDate = until;
        const WORD e = GetEventList(list)->AddEvent(rule, CString("x"), CString(""), TRUE);
        GetEventList(list)->EventAt(e)->bannerData.hidden = hidden;
    };
    add(VLDate(14, 2, 1995), VLDate(14, 2, 1995));
    add(VLDate(10, 5, 1995), VLDate(12, 5, 1995));
    add(VLDate(25, 12, 1995), VLDate(25, 12, 1995));
    add(VLDate(4, 7, 1995), VLDate(4, 7, 1995), TRUE); // hidden: not busy
    CCalendar c;
    Use(c, 0, 1, 1, 1995);
    VLLayout& l = Layout(0);
    for (int i = 0; i < 12; ++i)
        c.SmallCalendarRect(i).SetRect(25 + (i % 3) * 270, 25 + (i / 3) * 265, 25 + (i % 3) * 270 + 250,
                                       25 + (i / 3) * 265 + 245);
    HDC rec = VLCreateRecordingDC(850, 1100);
    CDC dc;
    dc.Attach(rec);
    // The pass without circles comes first and shows that the events alone draw none. The last
    // pass leaves the switch on, which the picture at the end relies on.
    for (BOOL circle : {FALSE, TRUE}) {
        l.circleBusyDays = circle;
        VLClearRecordedCalls(rec);
        for (int i = 0; i < 12; ++i)
            PrintSmallCalendar(c, &dc, i);
        std::vector<RECT> ellipses;
        for (const VLRecordedCall& call : VLRecordedCalls(rec))
            if (call.name == "Ellipse") ellipses.push_back(call.device);
        // One day in February, three in May and one in December make 5; the hidden event in July
        // adds none. In drawing order that puts May at 1 to 3 and December at 4.
        ASSERT_EQ(ellipses.size(), circle ? 5u : 0u);
        if (!circle) continue;
        // Each circle lies in its month's calendar, February's first.
        EXPECT_TRUE(c.SmallCalendarRect(1).PtInRect(CPoint(ellipses[0].left, ellipses[0].top)));
        EXPECT_TRUE(c.SmallCalendarRect(4).PtInRect(CPoint(ellipses[1].left, ellipses[1].top)));
        EXPECT_TRUE(c.SmallCalendarRect(11).PtInRect(CPoint(ellipses[4].right, ellipses[4].bottom)));
        // 10 and 11 May side by side in one week row.
        EXPECT_EQ(ellipses[1].top, ellipses[2].top);
        EXPECT_LT(ellipses[1].right, ellipses[2].right);
    }
    dc.Detach();
    DeleteDC(rec);

    // The recording above used fixed measurements; the picture needs real letters.
    VLSetDeterministicFont(FALSE);
    RasterPage page;
    CDC& raster = page.dc;
    for (int i = 0; i < 12; ++i)
        PrintSmallCalendar(c, &raster, i);
    page.Save("small_calendars_busy.png");
    // The list is reached by its number and does not belong to the calendar, so it is removed here
    // explicitly.
    DestroyEventList(list);
}

} // namespace
