// The calendar object's state, life cycle, copies and queries.

#include "CalendarTestEnv.h"

#include "drawing/LayoutLibraryEntry.h"
#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace {

// Sets state on a CCalendar, calls it and reads the result back, without giving any calendar here
// a window. The fixture adds nothing to CalendarTestEnv, which supplies the layouts, settings,
// document and counter of view updates. A test that needs a layout links the calendar to one by
// its type and edits that same layout through Layout(type), so the calendar sees the edits. Cells,
// occurrences and banners are made with new and handed to the calendar's lists, and the calendar
// marks the current ones by list position.
class CalendarObject : public CalendarTestEnv {};

void ExpectFresh(CCalendar& c) {
    const VLDate today(VLDate::DATE_ONLY);
    EXPECT_EQ(c.GetLayoutType(), 2);
    EXPECT_EQ(c.GetKeyDate().JulianDate(), today.JulianDate());
    EXPECT_EQ(c.GetStartDate(7).JulianDate(), today.JulianDate());
    EXPECT_EQ(c.GetFormIndex(), 1);
    EXPECT_EQ(c.GetTotalFormsReq(), 1);
    EXPECT_EQ(c.GetLayout(), nullptr);
    EXPECT_EQ(c.GetCurrentCellPos(), nullptr);
    EXPECT_EQ(c.GetCurrentOccur(), nullptr);
    EXPECT_EQ(c.GetKeyDateCell(), nullptr);
    EXPECT_EQ(c.GetCurrentBanner(), nullptr);
    EXPECT_EQ(c.GetOverflowCalendar(), nullptr);
    EXPECT_TRUE(c.GetRedoRects());
    EXPECT_EQ(c.GetColForm(30), 1);
}

TEST_F(CalendarObject, FreshAndInPlaceCalendarsStartReset) {
    CCalendar c;
    ExpectFresh(c);
    // The clock of the test says 1 January 1995.
    EXPECT_EQ(c.GetKeyDate().GetYear(), 1995);

    // The array needs the calendar's size and alignment, since the object is built right in it.
    // std::launder gives a valid pointer to that object, and the destructor is called by hand
    // because the array going out of scope would not run it.
    alignas(CCalendar) unsigned char place[sizeof(CCalendar)];
    CCalendar::Construct(place);
    auto* p = std::launder(reinterpret_cast<CCalendar*>(place));
    ExpectFresh(*p);
    p->~CCalendar();
    CCalendar::Construct(nullptr);
}

// A print copy or an overflow calendar has no window: window calls do nothing.
TEST_F(CalendarObject, WindowlessCalendarDoesNothingForWindowCalls) {
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    auto* cell = new CCalendarCell;
    cell->CellRect().SetRect(0, 0, 10, 10);
    POSITION pos = c.Cells().AddTail(cell);
    c.InvalidateCellRect(cell);
    c.InvalidateCell(cell);
    c.RebuildCalendar(0);
    c.SetupScrollbars();
    EXPECT_FALSE(c.MoveToCell(pos));
    c.SetupDC(nullptr);
    EXPECT_EQ(c.GetViewX(), 850);
}

TEST_F(CalendarObject, ZapKeepsIdentityAndFallsBackToTheFirstCalendarForm) {
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    VLLayout& month = Layout(2);
    month.facingPages = TRUE;
    month.graphicSets[VLLayout::kLargePictures].SetOpt(2);
    // This first call works out the number of forms for the altered layout, so that form 3 exists
    // before the index is set to it: one page for the picture and two facing calendar pages.
    c.ZapCalendar(1);
    ASSERT_EQ(c.NumberOfCalendarForms(), 3);
    VLDate key(15, 6, 1996);
    c.SetKeyDate(key);
    c.SetStartDate(4, VLDate(3, 6, 1996));
    c.SetFormIndex(3);
    c.SetColCnt(5);
    c.Cells().AddTail(new CCalendarCell);
    // The second call has to part two kinds of state. Cells and the column count come from laying
    // out and go; form index, key date, start dates and layout link say what is shown and stay, or
    // a rebuild would jump elsewhere.
    c.ZapCalendar(1);
    EXPECT_EQ(c.GetFormIndex(), 3);
    EXPECT_EQ(c.GetColCnt(), 0);
    EXPECT_TRUE(c.Cells().IsEmpty());
    EXPECT_EQ(c.GetKeyDate().JulianDate(), key.JulianDate());
    EXPECT_EQ(c.GetStartDate(4).GetDay(), 3);
    EXPECT_EQ(c.GetLayout(), &month);
    EXPECT_EQ(c.GetTitleLineSpacing(), LONG(Settings().m_nEventMarginY));

    // One form fewer: the form index falls back to the first calendar form, behind the picture's page.
    month.facingPages = FALSE;
    c.ZapCalendar(1);
    EXPECT_EQ(c.NumberOfCalendarForms(), 2);
    EXPECT_EQ(c.GetFormIndex(), 2);
}

// The copy takes the page state but no position into the source's lists, so rebuilding the source
// leaves nothing dangling in it.
TEST_F(CalendarObject, AssignmentCopiesPageStateWithoutListPositions) {
    auto source = std::make_unique<CCalendar>();
    source->SetupLayoutLibraryLinks(2);
    POSITION pos = source->Cells().AddTail(new CCalendarCell);
    source->SetCurrentCellPos(pos);
    source->SetKeyDateCell(pos);
    source->SetCurrentOccur(source->CellOccurrences().AddTail(new CCellOccurrence));
    source->SetFirstBannerInRow(3, source->Banners().AddTail(new VLBanner));
    source->SetViewX(1100);
    source->SetFormIndex(2);
    source->SetBlackAndWhite(TRUE);
    // Both stock objects get the same rectangle, so the checks on the copy can tell the title,
    // which is taken over, from entry 4, which is not.
    source->StockObj(CCalendar::Title).TextRect().SetRect(1, 2, 3, 4);
    source->StockObj(4).TextRect().SetRect(1, 2, 3, 4);
    source->ColHead(30).TextRect().SetRect(5, 6, 7, 8);
    source->SetStartDate(10, VLDate(2, 2, 2002));
    source->SetFormOverflow(1, TRUE);

    CCalendar copy;
    copy = *source;
    EXPECT_EQ(copy.GetLayout(), source->GetLayout());
    EXPECT_EQ(copy.GetViewX(), 1100);
    EXPECT_EQ(copy.GetFormIndex(), 2);
    EXPECT_TRUE(copy.GetBlackAndWhite());
    EXPECT_EQ(copy.StockObj(CCalendar::Title).TextRect(), CRect(1, 2, 3, 4));
    EXPECT_EQ(copy.ColHead(30).TextRect(), CRect(5, 6, 7, 8));
    EXPECT_EQ(copy.GetStartDate(10).GetYear(), 2002);
    // Not copied.
    EXPECT_TRUE(copy.StockObj(4).TextRect().IsRectEmpty());
    EXPECT_FALSE(copy.IsOverflowOnForm(1));
    EXPECT_TRUE(copy.Cells().IsEmpty());
    // Cleared rather than shared.
    EXPECT_EQ(copy.GetCurrentCellPos(), nullptr);
    EXPECT_EQ(copy.GetKeyDateCell(), nullptr);
    EXPECT_EQ(copy.GetCurrentOccur(), nullptr);
    EXPECT_EQ(copy.GetFirstBannerInRow(3), nullptr);
    EXPECT_EQ(copy.KeyDateCell(), nullptr);
    // The source's lists go with it. Had the copy kept a position into them, the next call would
    // read freed memory.
    source.reset();
    EXPECT_EQ(copy.CurrentOccur(), nullptr);
}

TEST_F(CalendarObject, DayInColumnReadsEntryZeroForBadIndexesAndDropsTheirWrites) {
    CCalendar c;
    c.DayInCol(0, 0) = 7;
    c.DayInCol(12, 30) = 9;
    // Valid indexes run from 0 to 12 and from 0 to 30. The pairs step past the first limit, past
    // the second, below zero and past both.
    const int bad[][2] = {{13, 0}, {0, 31}, {-1, 5}, {40, 40}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b[0] * 100 + b[1]);
        EXPECT_EQ(c.DayInCol(b[0], b[1]), 7);
        // DayInCol returns a reference, so a bad index must yield one to something other than
        // entry zero: the 1 is stored there and lost, and entry zero still reads 7.
        c.DayInCol(b[0], b[1]) = 1;
        EXPECT_EQ(c.GetDayInCol(0, 0), 7);
    }
    EXPECT_EQ(c.GetDayInCol(12, 30), 9);
}

TEST_F(CalendarObject, QueriesFollowTheirRules) {
    CCalendar c;
    c.SetupLayoutLibraryLinks(7);
    Settings().m_nMinColumnWidth = 500;
    struct Columns {
        WORD setting;
        int width, total, expected;
    };
    // A setting of 0 lets the widths decide, with 500 as the least column width. A total of 3000
    // for width 1000 gives 3; 1200 gives 2, since 600 apiece is enough, while 900 would leave 450
    // and gives 1. A width of 424 gives 1 even in 5000. A setting of 4 holds at 4000 but is cut to
    // 1000 / 500 = 2 at a total of 1000.
    const Columns columns[] = {{0, 500, 900, 1},  {0, 1000, 3000, 3}, {0, 1000, 1200, 2},
                               {0, 424, 5000, 1}, {4, 100, 4000, 4},  {4, 100, 1000, 2}};
    for (const Columns& k : columns) {
        SCOPED_TRACE(k.width);
        Layout(7).columns = k.setting;
        EXPECT_EQ(c.GetNumberOfColumns(k.width, k.total), k.expected);
    }

    // Green turns black when the calendar's mode and the caller's flag are both on, while white
    // stays white. With either one off the colour passes unchanged.
    c.SetBlackAndWhite(TRUE);
    EXPECT_EQ(c.ColorOrBW(TRUE, 0x00FF00), COLORREF(0));
    EXPECT_EQ(c.ColorOrBW(TRUE, 0xFFFFFF), COLORREF(0xFFFFFF));
    EXPECT_EQ(c.ColorOrBW(FALSE, 0x00FF00), COLORREF(0x00FF00));
    c.SetBlackAndWhite(FALSE);
    EXPECT_EQ(c.ColorOrBW(TRUE, 0x00FF00), COLORREF(0x00FF00));

    // Unsigned 16-bit: a negative width counts as a large one.
    c.SetColCnt(3);
    c.SetCellX(0, 300);
    // As 16 unsigned bits -5 is 65531, so the smallest of 300, 65531 and 120 is 120.
    c.SetCellX(1, -5);
    c.SetCellX(2, 120);
    EXPECT_EQ(c.GetMinCellWidth(), 120);

    HDC rec = VLCreateRecordingDC(100, 100);
    CDC dc;
    dc.Attach(rec);
    const RECT empty{5, 5, 5, 9}, inside{1, 1, 20, 20}, outside{500, 500, 600, 600};
    EXPECT_FALSE(c.IsVisible(&dc, empty));
    EXPECT_TRUE(c.IsVisible(&dc, inside));
    EXPECT_FALSE(c.IsVisible(&dc, outside));
    // A measuring pass paints nothing, so the clip test is left out and a rectangle off the
    // surface still counts. Emptiness is tested all the same.
    c.SetNoDisplay(TRUE);
    EXPECT_TRUE(c.IsVisible(&dc, outside));
    EXPECT_FALSE(c.IsVisible(&dc, empty));
    dc.Detach();
    DeleteDC(rec);
}

// Top-left, top-right and large pictures are the layout's first, second and third sets; an overflow
// calendar never shows the large picture.
TEST_F(CalendarObject, PictureAccessorsReachTheLayoutsSetsInOrder) {
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    VLLayout& month = Layout(2);
    EXPECT_EQ(&c.TopLeftBorder(), month.graphicSets[0].GetBorder());
    EXPECT_EQ(&c.TopRightBorder(), month.graphicSets[1].GetBorder());
    EXPECT_EQ(&c.LargePictureBorder(), month.graphicSets[2].GetBorder());
    EXPECT_EQ(c.LargePictureDescText(3), month.graphicSets[2].Text(3));
    month.graphicSets[2].SetDescLoc(2);
    month.graphicSets[2].SetOpt(1);
    EXPECT_EQ(c.GetLargePictureDescLoc(), 2);
    EXPECT_EQ(c.GetLargePictureDisplayOptions(), 1);
    EXPECT_FALSE(c.IsLargePictureNotToBeDisplayed());
    CCalendar parent;
    // A parent is what makes this an overflow calendar. It is taken away again before the layout's
    // own flag is set, so that the two reasons for hiding are tested apart.
    c.SetParent(&parent);
    EXPECT_TRUE(c.IsLargePictureNotToBeDisplayed());
    c.SetParent(nullptr);
    month.graphicSets[2].SetNoDisplay(TRUE);
    EXPECT_TRUE(c.IsLargePictureNotToBeDisplayed());
}

TEST_F(CalendarObject, CurrentOccurrenceFallsBackToTheBanner) {
    CCalendar c;
    auto* banner = new VLBanner;
    c.SetCurrentBanner(c.Banners().AddTail(banner));
    EXPECT_EQ(c.CurrentOccur(), banner);
    auto* occurrence = new CCellOccurrence;
    c.SetCurrentOccur(c.CellOccurrences().AddTail(occurrence));
    EXPECT_EQ(c.CurrentOccur(), occurrence);
    // A row without a first banner counts none.
    c.BannersInRow(4) = 3;
    EXPECT_EQ(c.BannersInRow(4), 0);
}

// On a Year or Text page an event is laid out across the page: the whole view is updated. On a Month page
// only the event's occurrences are laid out again.
TEST_F(CalendarObject, EventChangesUpdateTheWholeViewOnlyOnTextTypes) {
    const DWORD key = (2u << 16) | 5u;
    for (WORD type : {WORD(0), WORD(7), WORD(2)}) {
        SCOPED_TRACE(type);
        CCalendar c;
        c.SetupLayoutLibraryLinks(type);
        auto* cell = new CCalendarCell;
        cell->Date().SetDate(3, 1, 1995);
        auto* shown = new CCellOccurrence;
        shown->SetEvent(key);
        shown->TextRect().SetRect(0, 0, 10, 10);
        cell->SetFirstCellOccur(c.CellOccurrences().AddTail(shown));
        cell->SetCellOccurCount(1);
        c.Cells().AddTail(cell);
        m_views.updates = 0;
        VLDate any;
        const BOOL whole = c.InvalidateEventCells(key, FALSE, FALSE, any);
        EXPECT_EQ(whole, type != 2);
        EXPECT_EQ(m_views.updates, type != 2 ? 1 : 0);
        // An emptied rectangle marks the occurrence for a new layout. For types 0 and 7 the 10 x
        // 10 rectangle stays, as the update of the whole view covers it.
        EXPECT_EQ(shown->TextRect().IsRectEmpty(), type == 2);
        m_views.updates = 0;
        c.EventChanged(key);
        EXPECT_EQ(m_views.updates, type != 2 ? 3 : 1);
        EXPECT_TRUE(m_doc->IsModified());
    }
}

// Re-initialising a cell clears its placement: the event's cells and the overflow cell, not the others.
TEST_F(CalendarObject, InvalidatedCellsLoseTheirPlacement) {
    const DWORD key = (2u << 16) | 5u, other = (2u << 16) | 6u;
    CCalendar c;
    c.SetupLayoutLibraryLinks(2);
    // Builds a cell whose single occurrence is first and last at once, with both placement flags
    // on so that clearing them shows. The overflow cell gets no date.
    auto addCell = [&](DWORD event, BOOL overflowCell) {
        auto* cell = new CCalendarCell;
        if (!overflowCell) cell->Date().SetDate(3, 1, 1995);
        cell->SetOverflowCell(overflowCell);
        auto* o = new CCellOccurrence;
        o->SetEvent(event);
        o->SetOverflow(TRUE);
        o->SetInOverflowCell(TRUE);
        cell->SetFirstCellOccur(c.CellOccurrences().AddTail(o));
        cell->SetCellLast(cell->GetFirstCellOccur());
        cell->SetCellOccurCount(1);
        c.Cells().AddTail(cell);
        return o;
    };
    CCellOccurrence* changed = addCell(key, FALSE);
    CCellOccurrence* untouched = addCell(other, FALSE);
    CCellOccurrence* inOverflowCell = addCell(other, TRUE);
    // Switched off first, so finding it on afterwards shows that the call asked for new
    // rectangles.
    c.SetRedoRects(FALSE);
    VLDate any;
    c.InvalidateEventCells(key, FALSE, TRUE, any);
    EXPECT_TRUE(c.GetRedoRects());
    EXPECT_FALSE(changed->IsOverflow());
    EXPECT_FALSE(changed->IsInOverflowCell());
    EXPECT_TRUE(untouched->IsOverflow());
    EXPECT_FALSE(inOverflowCell->IsOverflow());

    // Every cell, and an occurrence whose event is not open any more is dropped.
    c.InvalidateCalendarCells();
    EXPECT_FALSE(untouched->IsOverflow());
    EXPECT_TRUE(untouched->IsEventDeleted());
}

} // namespace
