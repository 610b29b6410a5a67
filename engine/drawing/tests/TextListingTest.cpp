// The text listing: column geometry, labels, the flow of dates through columns and forms, splitting,
// centring, drawing and a looked-at page.

#include "PageFixture.h"
#include "RasterPage.h"

#include "drawing/TextListing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Puts layout 7 and the calendar into a known state. A test adds dates with Day, stores the column
// geometry with Columns, runs Text_ComputeCellRects and reads the result back through CellList.
// Columns has to come before the layout pass, and has to be called again after a layout flag or
// style that affects the geometry changes.
class Listing : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        ResetTextListingState();
        UseLayout(7);
        Settings().m_nEventMarginX = 2;
        Settings().m_nEventMarginY = 2;
        Settings().m_nMinColumnWidth = 100;
        Settings().m_nSecondLineIndentPercent = 0;
        Settings().m_wPrintOptions = 0;
        VLLayout& l = Layout(7);
        l.textPeriod = 0;
        l.textShowDayOfWeek = FALSE;
        l.columns = 0;
        l.separateTimeColumn = FALSE;
        l.columnSeparator = FALSE;
        l.showNotes = FALSE;
        // The expected numbers of the tests rest on this height: a text line takes 22 units, a
        // date tag 10 + 22. Another height shifts the tops, the dates per column and the split
        // positions.
        for (int s : {int(VLLayout::kDateStyle), int(VLLayout::kColumnHeaderStyle)}) {
            l.textStyles[s].GetLogFont()->lfHeight = -20;
            l.textStyles[s].SetAllCaps(FALSE);
        }
        // With the bounds set below, the listing runs from y = 100 down to y = 1000, so a column
        // is 900 units high.
        m_cal.ViewRect().SetRect(0, 0, 800, 1000);
        m_cal.SetUpperBound(100);
        m_cal.SetLowerBound(1000);
        // kMeasureForms as the form index lays out all forms instead of stopping at the one shown;
        // as the total it asks for the number of forms to be counted anew.
        m_cal.SetFormIndex(CCalendar::kMeasureForms);
        m_cal.SetTotalFormsReq(CCalendar::kMeasureForms);
    }
    // An unplaced listing cell of that day of February 2000 with events of the given texts.
    CCalendarCell& Day(BYTE day, std::initializer_list<const char*> texts) {
        CCalendarCell& cell = AddCell(0, 0, CRect(), day);
        // Form 0 means not placed yet. A layout pass gives the dates it places a form from 1 up.
        cell.SetForm(0);
        for (const char* t : texts)
            AddOccurrence(cell, AddEvent(t));
        return cell;
    }
    // Afterwards the calendar holds the gap, the inset and the column widths, while the count is
    // only returned and must be stored here for the layout to use.
    WORD Columns(int width) {
        const WORD n = Text_GetNumberOfColumns(m_cal, &m_dc, width);
        m_cal.SetColCnt(n);
        return n;
    }
    // Gives the cells in list order. A layout pass removes dates without entries and inserts cells
    // for the rest of split events, so fetch the list again after a pass that may do either.
    std::vector<CCalendarCell*> CellList() {
        std::vector<CCalendarCell*> out;
        for (POSITION p = m_cal.Cells().GetHeadPosition(); p;)
            out.push_back(m_cal.Cells().GetNextCell(p));
        return out;
    }
};

// The column width is (width - 2 * inset - (columns - 1) * gap) / columns, rounded down. For 800
// units and two columns that is (800 - 66 - 50) / 2 = 342, for 950 and three (950 - 66 - 100) / 3
// = 261. A single column has no gap.
TEST_F(Listing, ColumnGeometryFollowsTheWidth) {
    struct Case {
        int width;
        // 0 lets the width choose the count; 3 gives three columns at 800 units, where the width
        // alone gives two.
        WORD setting;
        int minimum;
        WORD columns;
        short inset, gap, columnWidth;
    } cases[] = {
        {350, 0, 100, 1, 5, 0, 340},
        {800, 0, 100, 2, 33, 50, 342},
        {950, 0, 100, 3, 33, 50, 261},
        {500, 0, 100, 2, 10, 20, 230},
        // Columns go while the column width stays below the minimum.
        {950, 0, 320, 2, 33, 50, 417},
        {800, 0, 401, 1, 33, 0, 734},
        {800, 3, 100, 3, 33, 50, 211},
        // No room at all: gap and inset halve away and the loop still ends.
        {0, 0, 100, 1, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.width);
        Layout(7).columns = k.setting;
        Settings().m_nMinColumnWidth = WORD(k.minimum);
        EXPECT_EQ(Columns(k.width), k.columns);
        // The GetColForm slots: 0 is the gap, 1 the inset, 2 the width of the time column and 3
        // the width of the day number column. The last two stay 0 here because neither column is
        // switched on.
        EXPECT_EQ(m_cal.GetColForm(1), k.inset);
        EXPECT_EQ(m_cal.GetColForm(0), k.gap);
        EXPECT_EQ(m_cal.GetColForm(2), 0);
        EXPECT_EQ(m_cal.GetColForm(3), 0);
        EXPECT_EQ(m_cal.GetColWidth(), k.columnWidth);
    }
}

TEST_F(Listing, MonthPeriodHasADayNumberColumnUnlessWeekdaysAreShown) {
    Layout(7).textPeriod = 2;
    Columns(800);
    EXPECT_EQ(m_cal.GetColForm(3), 2 * 10 + 10); // "31" in the 10-unit letters, plus 10
    // Each of the two columns gives up 30 units for its own day numbers: 800 - 50 - 66 - 60 = 624,
    // halved to 312 instead of 342.
    EXPECT_EQ(m_cal.GetColWidth(), (800 - 50 - 66 - 2 * 30) / 2);
    CCalendarCell& cell = Day(3, {"x"});
    EXPECT_STREQ(Text_DateLabel(m_cal, cell), "3");
    Layout(7).textShowDayOfWeek = TRUE;
    // The flag alone does not touch the stored geometry; only this second call takes the number
    // column away.
    Columns(800);
    EXPECT_EQ(m_cal.GetColForm(3), 0);
    EXPECT_STREQ(Text_DateLabel(m_cal, cell), "3 Thursday");
}

TEST_F(Listing, ATimeColumnGivesOneColumnWithAGapOf15) {
    VLLayout& l = Layout(7);
    l.separateTimeColumn = l.showStartTime = l.showEndTime = TRUE;
    CCalendarCell& cell = Day(3, {});
    // Times are minutes after midnight, so this event runs from 9:00 to 10:30.
    const DWORD timed = AddEvent("Meeting", "", 9 * 60, 10 * 60 + 30);
    AddOccurrence(cell, timed);
    const CString time = Text_TimeText(m_cal, Event(timed));
    // The font must be selected before measuring, or the extent would not match the width the
    // listing computes. The trailing blank of the time text counts as part of that width.
    SelectFont();
    const int timeWidth = m_dc.GetTextExtent(time, time.GetLength()).cx;
    EXPECT_NE(time.Find("- "), -1);
    EXPECT_EQ(time[time.GetLength() - 1], ' ');
    // The time column forces a single column, although even 950 units are enough for three
    // ordinary ones.
    EXPECT_EQ(Columns(1200), 1);
    EXPECT_EQ(m_cal.GetColForm(0), 15);
    EXPECT_EQ(m_cal.GetColForm(1), 0);
    EXPECT_EQ(m_cal.GetColForm(2), timeWidth);
    EXPECT_EQ(m_cal.GetColWidth(), 1200 - timeWidth - 15);
    // Without the start time only the end part is written, without a dash.
    l.showStartTime = FALSE;
    EXPECT_EQ(Text_TimeText(m_cal, Event(timed)).Find("- "), -1);
    // No room for it beside a column of the minimum width: the ordinary geometry.
    l.showStartTime = TRUE;
    // This leaves 99 units for the text, one less than the minimum of 100, so the time column is
    // given up and its width goes back to 0.
    EXPECT_EQ(Columns(timeWidth + 15 + 99), 1);
    EXPECT_EQ(m_cal.GetColForm(2), 0);
}

TEST_F(Listing, DateRangePrefixOfBanners) {
    struct Case {
        VLDate first, last, cell;
        // The prefix ends in a blank, so that the event text can follow it directly, as in "Feb 3
        // - Feb 5 Trip".
        const char* want;
    } cases[] = {
        {VLDate(3, 2, 2000), VLDate(3, 2, 2000), VLDate(3, 2, 2000), ""},
        {VLDate(3, 2, 2000), VLDate(5, 2, 2000), VLDate(3, 2, 2000), "Feb 3 - Feb 5 "},
        // Years other than the cell's are written with two digits.
        {VLDate(30, 12, 2004), VLDate(2, 1, 2005), VLDate(2, 1, 2005), "Dec 30 04 - Jan 2 "},
        {VLDate(30, 12, 2005), VLDate(2, 1, 2006), VLDate(30, 12, 2005), "Dec 30 - Jan 2 06 "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.want);
        // Each case needs a calendar without the cells and the banner of the case before.
        m_cal.FreeCalendarDataStructures();
        CCalendarCell& a = AddCell(0, 0, CRect());
        CCalendarCell& b = AddCell(0, 1, CRect());
        a.Date() = k.first;
        b.Date() = k.last;
        VLBanner& banner = AddBanner(1, a, b, AddEvent("Trip"));
        // Picks the cell the prefix is written for: the first one if it shares month and year with
        // k.cell, else the last. The day is not compared, so a case with both ends in one month
        // gets the first cell.
        EXPECT_STREQ(Text_DateRange(m_cal, banner, k.cell.GetYear() == k.first.GetYear() &&
                                                              k.cell.GetMonth() == k.first.GetMonth()
                                                          ? a
                                                          : b),
                     k.want);
    }
}

TEST_F(Listing, BannerEntriesComeFirstWithTheirRangeEvenWhenItsLastDateIsDropped) {
    CCalendarCell& first = Day(3, {"Dinner"});
    Day(4, {});
    CCalendarCell& last = Day(5, {});
    VLBanner& banner = AddBanner(1, first, last, AddEvent("Trip"));
    Columns(800);
    Text_ComputeCellRects(m_cal, &m_dc);
    // The 4th and the 5th have no entries of their own and are dropped, although the banner runs
    // across both. Only the 3rd stays, with the banner on top and the dinner directly below it.
    ASSERT_EQ(m_cal.Cells().GetCount(), 1);
    EXPECT_GT(banner.GetLineCnt(), 0);
    CCellOccurrence& dinner = *m_cal.CellOccurrences().GetOccurrenceAt(first.GetFirstCellOccur());
    EXPECT_EQ(dinner.TextRect().top, banner.TextRect().bottom);
    // Drawing needs the number of a real form, so the index moves from measuring to form 1. Clear
    // then forgets the calls recorded so far, which leaves only those of the drawing.
    m_cal.SetFormIndex(1);
    Clear();
    Text_DrawCells(m_cal, &m_dc);
    std::vector<std::string> texts;
    for (const auto& c : Named("ExtTextOut")) texts.push_back(c.text);
    // The range still names February 5, whose cell is no longer in the list.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Feb 3 - Feb 5 Trip"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Dinner"), texts.end());
}

TEST_F(Listing, ALaterPassReachesNoDroppedDayThroughABanner) {
    CCalendarCell& first = Day(3, {"Dinner"});
    CCalendarCell& last = Day(5, {});
    VLBanner& banner = AddBanner(1, first, last, AddEvent("Trip"));
    Columns(800);
    Text_ComputeCellRects(m_cal, &m_dc);
    ASSERT_EQ(m_cal.Cells().GetCount(), 1);
    EXPECT_EQ(banner.GetCellFirst(), first.GetPosition());
    // The banner's last position pointed at the dropped cell. It has to be null after the pass, or
    // the next pass would follow a position that is no longer in the list.
    EXPECT_EQ(banner.GetCellLast(), nullptr);
    // Drawing a page again lays the listing out again over the cells that are left.
    Text_ComputeCellRects(m_cal, &m_dc);
    EXPECT_EQ(m_cal.Cells().GetCount(), 1);
    EXPECT_GT(banner.GetLineCnt(), 0);
}

TEST_F(Listing, AnOverflowCalendarListsByMonthWithDayNumbersOnly) {
    TestCalendar parent;
    parent.SetupLayoutLibraryLinks(2);
    // Having a parent is what makes this an overflow calendar. It then lists by month with a
    // number column of 2 * 10 + 10 units, although the layout has period 0 and asks for weekdays.
    m_cal.SetParent(&parent);
    Layout(7).textShowDayOfWeek = TRUE;
    CCalendarCell& cell = Day(3, {"x"});
    Columns(800);
    EXPECT_EQ(m_cal.GetColForm(3), 30);
    EXPECT_STREQ(Text_DateLabel(m_cal, cell), "3");
    // Laid out even beyond the form shown: it is always measured whole.
    m_cal.SetFormIndex(1);
    Text_ComputeCellRects(m_cal, &m_dc);
    EXPECT_EQ(cell.GetForm(), 1);
    EXPECT_FALSE(cell.CellHeader().Text().IsEmpty());
    // The parent is a local of this test and goes away before the fixture's calendar does, so the
    // pointer must not outlive it.
    m_cal.SetParent(nullptr);
}

TEST_F(Listing, DatesFlowThroughColumnsAndFormsAndEmptyDatesGo) {
    // Each date: tag (10 + 22) and one 22-unit line: 54 units; 900 units hold 16 of them.
    for (BYTE d = 1; d <= 29; ++d) Day(d, {"Event"});
    Day(1, {}); // a date without entries
    // A date whose only entry is deleted counts as empty and is dropped like the one above, which
    // leaves 29 of the 31 cells.
    CCellOccurrence* deleted = &AddOccurrence(Day(2, {}), AddEvent("gone"));
    deleted->SetEventDeleted(TRUE);
    // Room for 16 dates of 54 units, that is 864, plus 15 units, too few for a 17th.
    m_cal.SetLowerBound(100 + 16 * 54 + 10 + 5);
    Columns(800);
    Text_ComputeCellRects(m_cal, &m_dc);
    const auto cells = CellList();
    ASSERT_EQ(cells.size(), 29u);
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        const CCalendarCell& c = *cells[i];
        // A form holds two columns of 16 dates. Cell 15 is the last of column 0, cell 16 starts
        // column 1, and cell 32 would start form 2.
        const int column = int(i / 16 % 2), form = int(i / 32) + 1;
        EXPECT_EQ(c.GetForm(), form);
        EXPECT_EQ(c.GetRow(), column);
        EXPECT_EQ(c.CellRect().top, 100 + int(i % 16) * 54);
        EXPECT_EQ(c.CellRect().left, column * (50 + 342) + m_cal.ViewRect().left);
        EXPECT_EQ(c.CellRect().bottom, c.CellRect().top + 54);
    }
    EXPECT_EQ(m_cal.GetTotalFormsReq(), 1);
    EXPECT_FALSE(m_cal.GetOverflow());

    // 40 dates: 16 + 16 on form 1, 8 on form 2, whose lone column is centred.
    m_cal.FreeCalendarDataStructures();
    // Only the number of cells matters here, so the days of the second loop may repeat those of
    // the first.
    for (BYTE d = 1; d <= 28; ++d) Day(d, {"Event"});
    for (BYTE d = 1; d <= 12; ++d) Day(d, {"Event"});
    // Without this the count of the pass above would stand and the second form would not be
    // counted.
    m_cal.SetTotalFormsReq(CCalendar::kMeasureForms);
    Text_ComputeCellRects(m_cal, &m_dc);
    const auto more = CellList();
    EXPECT_EQ(m_cal.GetTotalFormsReq(), 2);
    EXPECT_EQ(more[31]->GetRow(), 1);
    EXPECT_EQ(more[32]->GetForm(), 2);
    // The lone column starts at (800 - 342) / 2 = 229. Form 1 uses both columns, so its first one
    // stays at the left edge.
    EXPECT_EQ(more[32]->CellRect().left, (800 - 342) / 2);
    EXPECT_EQ(more[0]->CellRect().left, 0);
    EXPECT_EQ(more[32]->TagRect().left, more[32]->CellRect().left);

    // On screen only the forms up to the one shown are laid out; the count stays as measured.
    for (CCalendarCell* c : more) c->SetForm(0);
    m_cal.SetFormIndex(1);
    Text_ComputeCellRects(m_cal, &m_dc);
    EXPECT_EQ(more[31]->GetForm(), 1);
    EXPECT_EQ(more[32]->GetForm(), 0);
    EXPECT_TRUE(more[32]->CellRect().IsRectEmpty());
    // The two totals differ on purpose: GetTotalFormsCal tells how many forms this pass laid out,
    // GetTotalFormsReq how many the whole listing needs.
    EXPECT_EQ(m_cal.GetTotalFormsCal(), 1);
    EXPECT_EQ(m_cal.GetTotalFormsReq(), 2);
    // Moving to form 2 places the rest there.
    m_cal.SetFormIndex(2);
    Text_ComputeCellRects(m_cal, &m_dc);
    EXPECT_EQ(more[32]->GetForm(), 2);
    EXPECT_EQ(more[32]->CellRect().top, 100);
}

TEST_F(Listing, YearListingStartsRightOfItsRightmostSmallCalendar) {
    // The fixture prepared layout 7, so the same fields are set again for layout 0.
    UseLayout(0);
    VLLayout& l = Layout(0);
    l.textPeriod = 0;
    l.textShowDayOfWeek = FALSE;
    l.columns = 2;
    l.separateTimeColumn = FALSE;
    for (int s : {int(VLLayout::kDateStyle), int(VLLayout::kColumnHeaderStyle)})
        l.textStyles[s].GetLogFont()->lfHeight = -20;
    m_cal.ViewRect().SetRect(0, 0, 800, 1000);
    struct Case { int columns; LONG right; };
    for (const Case k : {Case{1, 100}, Case{2, 204}}) {
        SCOPED_TRACE(k.columns);
        for (int i = 0; i < CCalendar::kSmallCalendars; ++i) {
            // With one column the calendars from the seventh on land on the rectangles of the
            // first six. That does no harm, as the case only needs none of them to reach beyond x
            // = 100.
            const int col = k.columns == 1 ? 0 : i / 6;
            m_cal.SmallCalendarRect(i).SetRect(col * 104, 100 + (i % 6) * 50, col * 104 + 100, 146 + (i % 6) * 50);
        }
        // The listing area starts 10 units right of the calendars. The width passed to Columns
        // below leaves out the same 10: 690 units in the first case, 586 in the second.
        m_cal.SetSmallCalLeft(k.right + 10);
        m_cal.SetSmallCalRight(800);
        m_cal.FreeCalendarDataStructures();
        // Three dates to a column, two columns: the first form is full, so it is not centred.
        for (BYTE d = 1; d <= 8; ++d) Day(d, {"Event"});
        // Three dates of 54 units fit into a column, so six of the eight fill form 1 and two go on
        // to form 2. A lone column on form 1 would be centred and hide what is tested.
        m_cal.SetLowerBound(100 + 3 * 54 + 15);
        m_cal.SetTotalFormsReq(CCalendar::kMeasureForms);
        ASSERT_EQ(Columns(800 - int(k.right) - 10), 2);
        Text_ComputeCellRects(m_cal, &m_dc);
        const auto cells = CellList();
        ASSERT_EQ(cells[0]->GetForm(), 1);
        EXPECT_GE(cells[0]->CellRect().left, k.right);
    }
}

TEST_F(Listing, LongEventsSplitBelowAfter18LinesAndAcrossColumns) {
    // 30 lines of one word each (the column is too narrow for two).
    std::string longText;
    for (int i = 0; i < 30; ++i) longText += "Wordwordwordwordwordwordwordwordword ";
    Day(3, {longText.c_str()});
    Columns(800);
    Text_ComputeCellRects(m_cal, &m_dc);
    auto cells = CellList();
    // The column has room for all 30 lines, 32 + 30 * 22 = 692 of 900 units. The split comes from
    // the limit of 18 lines alone, so the rest follows right below in the same column.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0]->GetForm(), 1);
    EXPECT_EQ(cells[1]->GetForm(), 1);
    EXPECT_EQ(cells[1]->GetRow(), 0);
    // The continuation keeps the date but not its tag, so the date label is not written twice.
    EXPECT_TRUE(cells[1]->TagRect().IsRectEmpty());
    EXPECT_FALSE(cells[0]->TagRect().IsRectEmpty());
    EXPECT_EQ(cells[1]->CellRect().top, cells[0]->CellRect().bottom);
    EXPECT_EQ(cells[1]->Date().GetDay(), 3);
    ASSERT_EQ(m_cal.CellOccurrences().GetCount(), 2);
    CCellOccurrence* first = m_cal.CellOccurrences().GetOccurrenceAt(cells[0]->GetFirstCellOccur());
    CCellOccurrence* rest = m_cal.CellOccurrences().GetOccurrenceAt(cells[1]->GetFirstCellOccur());
    // Each piece has an occurrence of its own, because the line count and the rectangle differ
    // between them.
    EXPECT_NE(first, rest);
    EXPECT_EQ(first->GetLineCnt(), 18);
    EXPECT_GT(rest->GetLineCnt(), 0);
    EXPECT_FALSE(rest->IsIncomplete());
    // The rest starts at a word: nothing is lost or repeated at the split.
    const WORD offset = cells[1]->GetOccurOffset();
    ASSERT_GT(offset, 0);
    ASSERT_LT(offset, longText.size());
    EXPECT_TRUE(longText[offset - 1] == ' ' || longText[offset] == ' ');
    EXPECT_EQ(cells[0]->GetCellOccurCount(), 1);
    EXPECT_EQ(cells[1]->GetCellOccurCount(), 1);

    // In a short column the rest goes to the top of the next column, then to the next form.
    m_cal.FreeCalendarDataStructures();
    Day(3, {longText.c_str()});
    // The bound is 364: a tag and ten lines fit with 12 units left over. An untagged column of 264
    // units holds at most 264 / 22 = 12 lines, so 30 lines need at least three cells and therefore
    // a second form.
    m_cal.SetLowerBound(100 + 32 + 10 * 22 + 10 + 2);
    m_cal.SetTotalFormsReq(CCalendar::kMeasureForms);
    Text_ComputeCellRects(m_cal, &m_dc);
    cells = CellList();
    ASSERT_GE(cells.size(), 3u);
    const int wantForm[] = {1, 1, 2, 2}, wantColumn[] = {0, 1, 0, 1};
    // The expected values cover four cells, so the loop stops there even if there are more.
    for (size_t i = 0; i < std::min<size_t>(cells.size(), 4); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i]->GetForm(), wantForm[i]);
        EXPECT_EQ(cells[i]->GetRow(), wantColumn[i]);
        EXPECT_EQ(cells[i]->TagRect().IsRectEmpty(), i > 0);
        if (i > 0) {
            EXPECT_EQ(cells[i]->CellRect().top, 100);
        }
    }
    EXPECT_EQ(m_cal.GetTotalFormsReq(), 2);
}

TEST_F(Listing, ADateThatFitsNoEmptyColumnEndsTheListingVisibly) {
    Day(3, {"Fits"});
    CCalendarCell& tall = Day(4, {"Fits"});
    Day(5, {"Fits"});
    Columns(800);
    // All dates share this style, so none of the three fits into 900 units. The first one already
    // ends the listing: no date gets a form, the first is marked as overflowing and so is the
    // calendar.
    Layout(7).textStyles[VLLayout::kDateStyle].GetLogFont()->lfHeight = -2000;
    // The date's tag needs more than a whole column: it fits nowhere.
    Text_ComputeCellRects(m_cal, &m_dc);
    const auto cells = CellList();
    for (CCalendarCell* c : cells) EXPECT_EQ(c->GetForm(), 0);
    EXPECT_TRUE(cells[0]->IsOverflow());
    EXPECT_TRUE(m_cal.GetOverflow());
    (void)tall;
}

TEST_F(Listing, DrawingSkipsPrintersWhenTheOptionIsSetAndRulesColumns) {
    Day(3, {"Alpha"});
    Day(4, {"Beta"});
    Layout(7).columnSeparator = TRUE;
    // The bound of 169 leaves room for one date per column, so the second date moves to column 1
    // and both columns are drawn.
    m_cal.SetLowerBound(100 + 54 + 10 + 5);
    Columns(800);
    Text_ComputeCellRects(m_cal, &m_dc);
    m_cal.SetFormIndex(1);
    Clear();
    Text_DrawCells(m_cal, &m_dc);
    // Each of the two dates writes at least its label and its event.
    EXPECT_EQ(Named("ExtTextOut").size() >= 4, true);
    // One line per drawn column, half a gap right of it.
    const auto lines = Named("LineTo");
    ASSERT_EQ(lines.size(), 2u);

    // The option takes effect together with a printing device context; the drawing above ran with
    // neither and did write its texts.
    Settings().m_wPrintOptions = 1;
    m_dc.m_bPrinting = TRUE;
    Clear();
    Text_DrawCells(m_cal, &m_dc);
    EXPECT_TRUE(Calls().empty());
    m_dc.m_bPrinting = FALSE;
}

TEST_F(Listing, TwoColumnsOverTwoFormsLookRight) {
    const char* dir = std::getenv("VL_LOOK_DIR");
    if (!dir) GTEST_SKIP() << "looked at by hand";
    // The other tests need fixed letter widths to calculate with; a picture meant for the eye
    // needs the real fonts.
    VLSetDeterministicFont(FALSE);
    VLLayout& l = Layout(7);
    l.textPeriod = 2;
    l.columnSeparator = TRUE;
    l.textStyles[VLLayout::kColumnHeaderStyle].GetLogFont()->lfHeight = -28;
    l.textStyles[VLLayout::kColumnHeaderStyle].GetLogFont()->lfWeight = 700;
    for (BYTE d = 10; d <= 31; ++d) {
        // Day can only make dates of February 2000, so the January date is put in afterwards.
        CCalendarCell& c = Day(1, {"Team meeting &line", "Dentist at the corner of the square &linedash"});
        c.Date() = VLDate(d, 1, 2000);
    }
    for (BYTE d = 1; d <= 20; ++d) Day(d, {"Report due &linedot", "Call home &linebold"});
    for (short form : {1, 2}) {
        RasterPage page;
        CDC& dc = page.dc;
        dc.SetBkMode(TRANSPARENT);
        m_cal.ViewRect().SetRect(25, 0, 825, 1100);
        m_cal.SetLowerBound(1050);
        Columns(800);
        m_cal.SetFormIndex(CCalendar::kMeasureForms);
        // One measuring pass places the dates of both forms. The second round only draws form 2
        // from that result.
        if (form == 1) Text_ComputeCellRects(m_cal, &dc);
        EXPECT_EQ(m_cal.GetTotalFormsReq(), 2);
        m_cal.SetFormIndex(form);
        Text_DrawCells(m_cal, &dc);
        VLSaveDCAsPng(dc.GetSafeHdc(), (std::string(dir) + "/listing_form" + std::to_string(form) + ".png").c_str());
    }
    // One column with a time column.
    m_cal.FreeCalendarDataStructures();
    l.separateTimeColumn = l.showStartTime = l.showEndTime = TRUE;
    CCalendarCell& c = Day(3, {"Breakfast"});
    AddOccurrence(c, AddEvent("Board meeting on the budget for the next year &line", "", 9 * 60, 11 * 60));
    AddOccurrence(Day(4, {}), AddEvent("Lunch", "", 12 * 60, -2));
    RasterPage page(850, 500);
    CDC& dc = page.dc;
    dc.SetBkMode(TRANSPARENT);
    m_cal.SetLowerBound(450);
    EXPECT_EQ(Columns(800), 1);
    m_cal.SetFormIndex(CCalendar::kMeasureForms);
    Text_ComputeCellRects(m_cal, &dc);
    m_cal.SetFormIndex(1);
    Text_DrawCells(m_cal, &dc);
    VLSaveDCAsPng(dc.GetSafeHdc(), (std::string(dir) + "/listing_times.png").c_str());
}

} // namespace
