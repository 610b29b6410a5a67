// The working operations of a cell: limits, initialisation, the overflow symbol, the key-date highlight,
// the cell's border, the hit test, the overflow walks and the to-do grid.

#include "PageFixture.h"

#include "drawing/CBorder.h"
#include "drawing/CCellHitTest.h"
#include "drawing/CellDrawing.h"
#include "drawing/VLBanner.h"

#include <gtest/gtest.h>

namespace {

// Adds nothing to PageFixture and just gives these tests a suite name. Most of them follow one
// pattern: build cells on m_cal, call Clear, draw on m_dc, then read the recorded calls through
// Calls or Named.
class Cells : public PageFixture {};

// Initialisation wipes what an earlier layout left on a cell and its occurrences, and it asks for
// the rectangles to be worked out again. The second argument decides whether an occurrence of a
// hidden event gets marked as deleted.
TEST_F(Cells, InitializationClearsPlacementAndTakesTheHiddenFlagOnlyWhenAsked) {
    const DWORD shown = AddEvent("Shown");
    const DWORD hidden = AddEvent("Hidden");
    Event(hidden).bannerData.hidden = TRUE;
    CCalendarCell& cell = AddCell(0, 0, CRect(0, 0, 100, 100));
    CCellOccurrence& a = AddOccurrence(cell, shown);
    CCellOccurrence& b = AddOccurrence(cell, hidden);
    for (CCellOccurrence* o : {&a, &b}) {
        o->Text() = "x";
        o->TextRect() = CRect(1, 1, 50, 20);
        o->GraphicRect() = CRect(1, 1, 5, 5);
        o->SetNoNotes(TRUE);
        o->SetInOverflowCell(TRUE);
        o->SetFontPercentReduction(30);
        // Cleared on purpose: initialisation has to write each occurrence's own list position
        // back, and for the first one that equals the cell's first position.
        o->SetPosition(nullptr);
    }
    cell.SetOverflow(TRUE);
    cell.SetNoNotes(TRUE);
    cell.SetFontPercentReduction(15);
    cell.SetBannerGrayGraphic(TRUE);
    cell.OverflowTagRect() = CRect(80, 80, 97, 97);
    m_cal.SetRedoRects(FALSE);

    cell.InitializeCellOccurrences(m_cal, FALSE);
    EXPECT_TRUE(m_cal.GetRedoRects());
    EXPECT_FALSE(b.IsEventDeleted());
    EXPECT_EQ(a.GetPosition(), cell.GetFirstCellOccur());
    EXPECT_TRUE(a.Text().IsEmpty());
    EXPECT_FALSE(a.HasText() || a.HasGraphic() || a.IsNoteRemoved() || a.IsInOverflowCell());
    EXPECT_EQ(a.GetFontPercentReduction(), 0);
    EXPECT_FALSE(cell.IsOverflow() || cell.IsNoteRemoved() || cell.GetBannerGrayGraphic());
    EXPECT_EQ(cell.GetFontPercentReduction(), 0);
    EXPECT_TRUE(cell.OverflowTagRect().IsRectEmpty());

    // The same cell again with the flag on. Only the hidden event's occurrence changes, which
    // shows that the mark comes from the event and not from the earlier stale state.
    cell.InitializeCellOccurrences(m_cal, TRUE);
    EXPECT_FALSE(a.IsEventDeleted());
    EXPECT_TRUE(b.IsEventDeleted());
}

// The symbol is a square whose right and bottom edges stay at 297 and 97. Its side is 17, giving
// left 280, or 15 for display type 2, giving left 282. On paper the frame is plain, with one fill
// instead of five, and the highlighted state has no effect.
TEST_F(Cells, OverflowSymbolSitsAboveTheLowerLimitRaisedPressedOrPrinted) {
    CCalendarCell& cell = AddCell(0, 0, CRect(200, 0, 300, 100));
    cell.SetLowerLimit(99);
    struct Case {
        const char* name;
        WORD displayType;
        BOOL printing, printSymbol, highlighted;
        CRect tag;
        // Offset of the triangle to the right and down while the symbol is pressed; the square
        // itself does not move.
        int shift;
        size_t fills;
    };
    const Case cases[] = {
        {"raised", 0, FALSE, FALSE, FALSE, CRect(280, 80, 297, 97), 0, 5},
        {"pressed", 0, FALSE, FALSE, TRUE, CRect(280, 80, 297, 97), 1, 5},
        {"smaller display", 2, FALSE, FALSE, FALSE, CRect(282, 82, 297, 97), 0, 5},
        {"printed", 0, TRUE, TRUE, TRUE, CRect(280, 80, 297, 97), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings().m_nDisplayType = c.displayType;
        m_dc.m_bPrinting = c.printing;
        m_cal.SetPrintOverflowSymbol(c.printSymbol);
        Clear();
        cell.DisplayOverflowSymbol(m_cal, &m_dc, c.highlighted);
        EXPECT_EQ(cell.OverflowTagRect(), c.tag);
        EXPECT_EQ(Named("FillRect").size(), c.fills);
        const auto rects = Named("Rectangle");
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].pen.lopnColor, RGB(0, 0, 0));
        const auto polys = Named("Polygon");
        ASSERT_EQ(polys.size(), 1u);
        const CRect& t = c.tag;
        const int s = c.shift;
        // A triangle pointing down, inset by 4. For the raised symbol the corners are (284,84),
        // (293,84) and (288,93), where 288 is 280 + 17 / 2 rounded down. Pressed, each coordinate
        // is one larger.
        EXPECT_EQ(polys[0].args,
                  (std::vector<int>{t.left + 4 + s, t.top + 4 + s, t.right - 4 + s, t.top + 4 + s,
                                    t.left + t.Width() / 2 + s, t.bottom - 4 + s}));
        EXPECT_EQ(polys[0].brush.lbColor, RGB(0, 0, 0));
    }
    // Not printed unless asked for, and nothing while measuring.
    m_cal.SetPrintOverflowSymbol(FALSE);
    // One Clear covers both calls below, so the empty record at the end proves that neither of
    // them drew anything.
    Clear();
    cell.DisplayOverflowSymbol(m_cal, &m_dc, FALSE);
    m_dc.m_bPrinting = FALSE;
    m_cal.SetNoDisplay(TRUE);
    cell.DisplayOverflowSymbol(m_cal, &m_dc, FALSE);
    EXPECT_TRUE(Calls().empty());
}

// A key-date cell gets eight handles of 7 pixels, or 6 pixels in a cell of 30 by 18. An ordinary
// cell gets none, so the size in its row is never compared.
TEST_F(Cells, KeyDateHandlesShrinkInSmallCells) {
    struct Case {
        CRect rect;
        BOOL key;
        size_t handles;
        int size;
    };
    const Case cases[] = {
        {CRect(0, 0, 30, 18), TRUE, 8, 6},
        {CRect(0, 0, 100, 100), TRUE, 8, 7},
        {CRect(0, 0, 100, 100), FALSE, 0, 0},
    };
    for (const Case& c : cases) {
        CCalendarCell cell;
        cell.CellRect() = c.rect;
        cell.SetKeyDateCell(c.key);
        Clear();
        cell.HighlightKeyDateCell(&m_dc);
        std::vector<VLRecordedCall> handles;
        for (const VLRecordedCall& call : Calls())
            if (call.name == "PatBlt" || call.name == "FillRect") handles.push_back(call);
        ASSERT_EQ(handles.size(), c.handles);
        for (const VLRecordedCall& h : handles) {
            // PatBlt records a width as its third argument, while FillRect records a right edge.
            // Subtracting the left edge for FillRect alone gives the handle width in both cases.
            EXPECT_EQ(h.args[2] - (h.name == "FillRect" ? h.args[0] : 0), c.size);
        }
    }
}

// The shade comes from the first occurrence whose event has bit 4 in dayFlags, here green, past
// the plain one. The box effect, bit 2, may come from a different event: green lacks it, yet the
// cell ends up with effect 2 because red has it.
TEST_F(Cells, DrawCellShadesFromTheFirstShadingEventAndBoxesTheDay) {
    const DWORD plain = AddEvent("Plain");
    const DWORD green = AddEvent("Green");
    Event(green).bannerData.dayFlags = 4;
    Event(green).bannerData.dayColor = RGB(0, 128, 0);
    Event(green).bannerData.dayPattern = 1;
    const DWORD red = AddEvent("Red");
    Event(red).bannerData.dayFlags = 4 | 2;
    Event(red).bannerData.dayColor = RGB(255, 0, 0);
    Event(red).bannerData.dayPattern = 3;
    CCalendarCell& cell = AddCell(0, 0, CRect(0, 0, 100, 100));
    AddOccurrence(cell, plain);
    AddOccurrence(cell, green);
    AddOccurrence(cell, red);
    CBorder border;
    border.SetShadeColor(RGB(255, 255, 255));

    cell.DrawCell(&m_dc, border, m_cal);
    EXPECT_EQ(cell.GetEffects(), 2);
    EXPECT_EQ(cell.GetCellShadeColor(), RGB(0, 128, 0));
    EXPECT_EQ(cell.GetCellShade(), 1);
    // The layout's border is left as it was.
    EXPECT_EQ(border.GetShadeColor(), RGB(255, 255, 255));
    EXPECT_EQ(border.GetShadeType(), 0);
    // Kept as the measure for the second drawing, which has a shade but no box and so must record
    // fewer calls.
    const size_t boxed = Calls().size();

    // Printed in black and white the shade goes black; a hidden shading event gives way to the next.
    Event(green).bannerData.hidden = TRUE;
    // Red is now the shading event. Its pattern 3 is kept, while its colour RGB(255, 0, 0) is
    // replaced by black for the black and white print.
    Event(red).bannerData.dayFlags = 4;
    m_dc.m_bPrinting = TRUE;
    m_cal.SetBlackAndWhite(TRUE);
    Clear();
    cell.DrawCell(&m_dc, border, m_cal);
    EXPECT_EQ(cell.GetCellShadeColor(), RGB(0, 0, 0));
    EXPECT_EQ(cell.GetCellShade(), 3);
    EXPECT_LT(Calls().size(), boxed); // no box effect without the box flag
    m_dc.m_bPrinting = FALSE;
}

// The areas overlap on purpose. The point (75,15) lies in both the date tag and the occurrence,
// and (10,12) in both the header and the occurrence, so these two fix the order. The remaining
// points each lie in at most one area inside the cell.
TEST_F(Cells, HitTestPrefersTagOverflowSymbolHeaderOccurrenceThenBanner) {
    const DWORD id = AddEvent("Lunch");
    CCalendarCell& cell = AddCell(0, 0, CRect(0, 0, 100, 100));
    cell.TagRect() = CRect(70, 0, 100, 20);
    cell.OverflowTagRect() = CRect(80, 80, 97, 97);
    cell.CellHeader().TextRect() = CRect(0, 0, 40, 15);
    CCellOccurrence& o = AddOccurrence(cell, id);
    o.TextRect() = CRect(5, 10, 95, 40);
    // First and last cell are the same, which makes a banner one cell long.
    VLBanner& b = AddBanner(0, cell, cell, AddEvent("Trip"));
    b.TextRect() = CRect(6, 60, 94, 78);

    struct Case {
        CPoint p;
        CCalendarCell::CELL_LOCATION where;
        const CCellOccurrence* hit;
    };
    const Case cases[] = {
        {CPoint(150, 50), CCalendarCell::CL_OUTSIDE, nullptr},
        {CPoint(75, 15), CCalendarCell::CL_DATE_TAG, nullptr}, // also on the occurrence
        {CPoint(85, 85), CCalendarCell::CL_OVERFLOW_SYMBOL, nullptr},
        {CPoint(10, 12), CCalendarCell::CL_HEADER, nullptr}, // also on the occurrence
        {CPoint(50, 30), CCalendarCell::CL_OCCURRENCE, &o},
        {CPoint(50, 70), CCalendarCell::CL_BANNER, &b},
        {CPoint(50, 50), CCalendarCell::CL_INSIDE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CCellHitTest hit;
        EXPECT_EQ(cell.WithinCell(c.p, m_cal, hit), c.where);
        EXPECT_EQ(hit.GetOccurrence(), c.hit);
        // IsHit is about occurrences and banners. A point on the date tag, header or overflow
        // symbol has a location but leaves IsHit FALSE and the occurrence null.
        EXPECT_EQ(hit.IsHit(), c.hit != nullptr);
        if (c.where == CCalendarCell::CL_DATE_TAG) {
            EXPECT_EQ(hit.GetTextStyle(), &Layout(2).textStyles[VLLayout::kDateStyle]);
        }
    }
}

// The run is one positioned occurrence, two overflowing ones and a deleted overflowing one. The
// walk forward returns the second and third events and then null, so the deleted one is skipped.
// The walk back from the last passes over the overflowing ones and lands on the first.
TEST_F(Cells, OverflowWalksFollowTheRun) {
    const DWORD e1 = AddEvent("One"), e2 = AddEvent("Two"), e3 = AddEvent("Three");
    CCalendarCell& cell = AddCell(0, 0, CRect(0, 0, 100, 100));
    CCellOccurrence& a = AddOccurrence(cell, e1);
    CCellOccurrence& b = AddOccurrence(cell, e2);
    CCellOccurrence& c = AddOccurrence(cell, e3);
    CCellOccurrence& d = AddOccurrence(cell, e1);
    a.TextRect() = CRect(0, 0, 100, 20);
    b.SetOverflow(TRUE);
    c.SetOverflow(TRUE);
    d.SetOverflow(TRUE);
    d.SetEventDeleted(TRUE);

    EXPECT_EQ(cell.GetNextOverflowedEvent(m_cal, nullptr), &Event(e2));
    EXPECT_EQ(cell.GetNextOverflowedEvent(m_cal, &Event(e2)), &Event(e3));
    EXPECT_EQ(cell.GetNextOverflowedEvent(m_cal, &Event(e3)), nullptr);

    EXPECT_EQ(cell.PreviousPositionedOccurrence(m_cal, a.GetPosition()), nullptr);
    EXPECT_EQ(cell.PreviousPositionedOccurrence(m_cal, d.GetPosition()), a.GetPosition());
    // Without its text rectangle the first occurrence no longer counts as positioned, so the walk
    // back finds nothing.
    a.TextRect().SetRectEmpty();
    EXPECT_EQ(cell.PreviousPositionedOccurrence(m_cal, d.GetPosition()), nullptr);

    EXPECT_EQ(cell.GetLastOccurPositionedInOverflowCell(m_cal), nullptr);
    a.TextRect() = CRect(0, 90, 100, 110); // reaches out of the cell
    EXPECT_EQ(cell.GetLastOccurPositionedInOverflowCell(m_cal), nullptr);
    // The bottom edge may equal the cell's bottom, 100. The earlier rectangle ended at 110 and was
    // refused.
    a.TextRect() = CRect(0, 80, 100, 100);
    EXPECT_EQ(cell.GetLastOccurPositionedInOverflowCell(m_cal), &a);
}

TEST_F(Cells, ToDoGridDrawsTheLinesThatKeepTheirMinimumSpacing) {
    struct Case {
        int height;
        WORD lines, minHeight;
        std::vector<int> ys;
    };
    const Case cases[] = {
        {100, 22, 20, {20, 40, 60, 80, 100}},
        {100, 4, 10, {25, 50, 75, 100}},
        // Never fewer than one line, at the last spacing tried.
        {30, 5, 40, {15}},
    };
    for (const Case& c : cases) {
        Settings().m_nNoteLines = c.lines;
        Settings().m_nMinNoteHeight = c.minHeight;
        // The area starts at y = 0, so the expected line positions are plain multiples of the
        // spacing.
        CRect r(10, 0, 110, c.height);
        Clear();
        GridToDoArea(m_cal, &m_dc, RGB(255, 0, 0), &r);
        std::vector<int> ys;
        for (const VLRecordedCall& l : Named("LineTo")) {
            // The second LineTo argument is the y coordinate, so the collected list holds one
            // entry per grid line in drawing order.
            ys.push_back(l.args[1]);
            EXPECT_EQ(l.pen.lopnStyle, UINT(PS_DOT));
            EXPECT_EQ(l.pen.lopnColor, RGB(255, 0, 0));
        }
        EXPECT_EQ(ys, c.ys);
    }
    EXPECT_FALSE(PrintingCanceled(m_cal));
}

} // namespace
