// Occurrences on the page: their text with time and day prefixes, their note, their cell, their box and
// their drawing.

#include "PageFixture.h"

#include "drawing/CellDrawing.h"

#include "VLTime.h"

#include <gtest/gtest.h>

namespace {

class Occurrences : public PageFixture {};

// The program's time text followed by a blank, as a prefix shows it.
std::string T(short minutes) {
    // The expected prefix comes from the program's own formatter, so the table below checks which
    // times appear and in what order, not how a time is spelled.
    CString s;
    VLTime(minutes).TimeToString(s, VLTime::WINDOWS_FORMAT, VLTime::FULL_DESIGNATOR);
    return std::string(static_cast<const char*>(s)) + " ";
}

// Times are minutes after midnight: 540 is 9:00, 630 is 10:30, and -2 stands for no time. Outside
// an overflow cell the layout's two switches decide what is shown. In an overflow cell, layouts 4
// and 2 show the start time even with both switches off, and layouts 7 and 0 show no time even
// with both on.
TEST_F(Occurrences, PrefixFollowsTheTimeSwitchesAndTheOverflowDay) {
    struct Case {
        const char* name;
        WORD type;
        BOOL showStart, showEnd;
        short start, end;
        BOOL inOverflowCell;
        BYTE day;
        std::string expected;
    };
    // T ends in a blank, so joining it with "- " gives start, blank, hyphen, blank, end. In the
    // layout 4 rows the day number comes before the time.
    const Case cases[] = {
        {"both times", 2, TRUE, TRUE, 540, 630, FALSE, 3, T(540) + "- " + T(630) + "Meeting"},
        {"end time only", 2, FALSE, TRUE, 540, 630, FALSE, 3, T(630) + "Meeting"},
        {"no start time", 2, TRUE, TRUE, -2, 630, FALSE, 3, T(630) + "Meeting"},
        {"switches off", 2, FALSE, FALSE, 540, 630, FALSE, 3, "Meeting"},
        {"week overflow on the 14th", 4, FALSE, FALSE, 540, -2, TRUE, 14, "14 " + T(540) + "Meeting"},
        {"week overflow without times", 4, FALSE, FALSE, -2, -2, TRUE, 14, "14 Meeting"},
        // A one-digit day still tells which day the overflow cell's entry belongs to.
        {"week overflow on the 9th", 4, FALSE, FALSE, -2, -2, TRUE, 9, "9 Meeting"},
        {"month overflow times", 2, FALSE, FALSE, 540, -2, TRUE, 14, T(540) + "Meeting"},
        {"text overflow", 7, TRUE, TRUE, 540, 630, TRUE, 14, "Meeting"},
        {"year overflow", 0, TRUE, TRUE, 540, 630, TRUE, 14, "Meeting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous round's cells and occurrences, so the references are taken anew
        // below.
        m_cal.FreeCalendarDataStructures();
        UseLayout(c.type);
        // The two switches have to be set after UseLayout, which turns both off.
        Layout(c.type).showStartTime = c.showStart;
        Layout(c.type).showEndTime = c.showEnd;
        const DWORD id = AddEvent("Meeting", "", c.start, c.end);
        CCalendarCell& cell = AddCell(0, 0, CRect(0, 0, 100, 100), c.day);
        CCellOccurrence& o = AddOccurrence(cell, id);
        o.SetInOverflowCell(c.inOverflowCell);
        ASSERT_TRUE(o.ConstructOccurrenceText(m_cal, &Event(id), &cell, 0, 1, FALSE, FALSE));
        EXPECT_EQ(std::string(o.Text()), c.expected);
    }
}

// A note can be dropped by the layout, by the event's own flag or by the occurrence. With marking
// on it leaves "*" after the text; with marking off it leaves no trace. Without a text there is
// nothing to mark, so both strings end up empty and the call returns FALSE.
TEST_F(Occurrences, DroppedNotesLeaveAnAsteriskOnlyWhenMarkedAndThereIsText) {
    struct Case {
        const char* name;
        const char* text;
        BOOL showNotes, noteHidden, noNotes, withCell, mark;
        const char* text_;
        const char* note;
        BOOL result;
    };
    const Case cases[] = {
        {"shown", "Lunch", TRUE, FALSE, FALSE, TRUE, TRUE, "Lunch", "Bring cake", TRUE},
        {"notes off, marked", "Lunch", FALSE, FALSE, FALSE, TRUE, TRUE, "Lunch*", "", TRUE},
        {"notes off, unmarked", "Lunch", FALSE, FALSE, FALSE, TRUE, FALSE, "Lunch", "", TRUE},
        {"note hidden", "Lunch", TRUE, TRUE, FALSE, TRUE, TRUE, "Lunch*", "", TRUE},
        {"cell removes notes", "Lunch", TRUE, FALSE, TRUE, TRUE, TRUE, "Lunch*", "", TRUE},
        {"removal needs a cell", "Lunch", TRUE, FALSE, TRUE, FALSE, TRUE, "Lunch", "Bring cake", TRUE},
        {"no text, no asterisk", "", FALSE, FALSE, FALSE, TRUE, TRUE, "", "", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_cal.FreeCalendarDataStructures();
        Layout(2).showNotes = c.showNotes;
        Settings().m_bMarkListsWithNotes = WORD(c.mark);
        const DWORD id = AddEvent(c.text, "Bring cake");
        Event(id).bannerData.noteHidden = c.noteHidden;
        CCalendarCell& cell = AddCell(0, 0, CRect(0, 0, 100, 100));
        CCellOccurrence& o = AddOccurrence(cell, id);
        // The flag sits on the occurrence but takes effect when a cell is passed: in the "removal
        // needs a cell" row the pointer is null and the note stays.
        o.SetNoNotes(c.noNotes);
        EXPECT_EQ(
            o.ConstructOccurrenceText(m_cal, &Event(id), c.withCell ? &cell : nullptr, 0, 1, FALSE, FALSE),
            c.result);
        EXPECT_EQ(std::string(o.Text()), c.text_);
        EXPECT_EQ(std::string(o.Note()), c.note);
    }
}

// With an empty text the time prefix is put before the note. The last argument, TRUE in the first
// call and FALSE in the second, is what brings the note back in capitals.
TEST_F(Occurrences, PrefixGoesBeforeTheNoteWhenThereIsNoTextAndAnOverflowCalendarReadsItsParent) {
    Layout(2).showStartTime = TRUE;
    const DWORD id = AddEvent("", "Bring cake", 540);
    CCalendarCell& cell = AddCell(0, 0, CRect(0, 0, 100, 100));
    CCellOccurrence& o = AddOccurrence(cell, id);
    ASSERT_TRUE(o.ConstructOccurrenceText(m_cal, &Event(id), &cell, 0, 1, FALSE, TRUE));
    EXPECT_EQ(std::string(o.Note()), T(540) + "BRING CAKE");

    // The overflow listing shows notes as the page it lists for does.
    CCalendar overflow;
    overflow.SetupLayoutLibraryLinks(7);
    // Notes are off in the overflow calendar's own layout but on in layout 2, so a note in the
    // result has to come from the parent's setting.
    Layout(7).showNotes = FALSE;
    overflow.SetParent(&m_cal);
    CCellOccurrence listed;
    ASSERT_TRUE(listed.ConstructOccurrenceText(overflow, &Event(id), nullptr, 0, 1, FALSE, FALSE));
    EXPECT_EQ(std::string(listed.Note()), "Bring cake");
    overflow.SetParent(nullptr);
}

// The plain event stands in both cells and the boxed one comes last in the second cell's run, so
// CellFromOccurrence has to find the right run within one shared occurrence list.
TEST_F(Occurrences, EventCellAndBoxedAreFoundThroughTheOpenList) {
    const DWORD boxed = AddEvent("Boxed");
    Event(boxed).bannerData.effect = 1;
    const DWORD plain = AddEvent("Plain");
    CCalendarCell& first = AddCell(0, 0, CRect(0, 0, 100, 100));
    AddOccurrence(first, plain);
    CCalendarCell& second = AddCell(0, 1, CRect(100, 0, 200, 100));
    AddOccurrence(second, plain);
    CCellOccurrence& inSecond = AddOccurrence(second, boxed);
    EXPECT_EQ(inSecond.GetEventPtr(), &Event(boxed));
    EXPECT_TRUE(inSecond.IsBoxed());
    EXPECT_EQ(inSecond.CellFromOccurrence(m_cal), second.GetPosition());

    CCellOccurrence stray;
    // The high word names a list one above the fixture's, which this test has not opened, so the
    // lookup gives nullptr and the two checks after it must cope with that.
    stray.SetEvent((DWORD(m_list + 1) << 16) | 1);
    EXPECT_EQ(stray.GetEventPtr(), nullptr);
    EXPECT_FALSE(stray.IsBoxed());
    EXPECT_EQ(stray.CellFromOccurrence(m_cal), nullptr);
}

// The text rectangle grows by half of each margin, 4 across and 3 down, but stays one unit inside
// the cell. In the second case 92 - 4 = 88 and 298 + 4 = 302 are pulled in to 91 and 299, because
// the cell runs from 90 to 300. The effect colour gives way to black when printing in black and
// white; on the screen it stays red.
TEST_F(Occurrences, BoxGrowsByHalfMarginsWithinTheCellAndRestoresTheDC) {
    Settings().m_nEventMarginX = 8;
    Settings().m_nEventMarginY = 6;
    const DWORD id = AddEvent("Boxed");
    Event(id).bannerData.effect = 1;
    Event(id).bannerData.effectColor = RGB(255, 0, 0);
    CCalendarCell& cell = AddCell(0, 0, CRect(90, 90, 300, 300));
    CCellOccurrence& o = AddOccurrence(cell, id);

    struct Case {
        CRect text;
        BOOL printing, bw;
        CRect drawn;
        COLORREF color;
    };
    const Case cases[] = {
        {CRect(100, 100, 200, 150), FALSE, TRUE, CRect(96, 97, 204, 153), RGB(255, 0, 0)},
        {CRect(92, 92, 298, 150), FALSE, FALSE, CRect(91, 91, 299, 153), RGB(255, 0, 0)},
        {CRect(100, 100, 200, 150), TRUE, TRUE, CRect(96, 97, 204, 153), RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        m_dc.m_bPrinting = c.printing;
        m_cal.SetBlackAndWhite(c.bw);
        o.TextRect() = c.text;
        // Colour, mode and pen get values that Box does not use itself, so a setting it fails to
        // put back shows up at the end of the round.
        m_dc.SetTextColor(RGB(1, 2, 3));
        m_dc.SetBkMode(TRANSPARENT);
        m_dc.SelectStockObject(WHITE_PEN);
        const HGDIOBJ pen = m_dc.GetCurrentPen()->GetSafeHandle();
        Clear();
        o.Box(m_cal, cell, &m_dc);
        const auto rects = Named("Rectangle");
        ASSERT_EQ(rects.size(), 1u);
        // The rectangle call is one unit wider to reach the right and bottom edges.
        EXPECT_EQ(rects[0].args,
                  (std::vector<int>{c.drawn.left, c.drawn.top, c.drawn.right + 1, c.drawn.bottom + 1}));
        EXPECT_EQ(rects[0].textColor, c.color);
        EXPECT_EQ(rects[0].bkMode, OPAQUE);
        EXPECT_EQ(rects[0].pen.lopnColor, RGB(0, 0, 0));
        EXPECT_EQ(m_dc.GetTextColor(), RGB(1, 2, 3));
        EXPECT_EQ(m_dc.GetBkMode(), TRANSPARENT);
        EXPECT_EQ(m_dc.GetCurrentPen()->GetSafeHandle(), pen);
    }
    m_dc.m_bPrinting = FALSE;

    // Nothing for an unboxed event or nothing laid out.
    Event(id).bannerData.effect = 0;
    // One clearing serves both calls below, so neither may draw a rectangle. The effect is set
    // back to 1 in between, which leaves the empty text rectangle as the reason for the second.
    Clear();
    o.Box(m_cal, cell, &m_dc);
    Event(id).bannerData.effect = 1;
    o.TextRect().SetRectEmpty();
    o.Box(m_cal, cell, &m_dc);
    EXPECT_TRUE(Named("Rectangle").empty());
}

// The skip argument matters for an occurrence marked as being in an overflow cell: the "shown" row
// passes TRUE and is still drawn. A deleted occurrence is neither counted nor drawn, while that of
// a hidden event is counted without being drawn.
TEST_F(Occurrences, DisplayDrawsShownOccurrencesAndCountsThoseNotSkipped) {
    const DWORD id = AddEvent("Tea");
    CCalendarCell& cell = AddCell(0, 0, CRect(0, 0, 200, 200));
    CCellOccurrence& o = AddOccurrence(cell, id);
    CTextStyle style;
    style.GetLogFont()->lfHeight = -20;
    o.Text() = "Tea";
    o.TextRect() = CRect(10, 10, 190, 100);
    // Lays the text out once for all rounds. Three letters 10 wide fit in the 180-wide rectangle,
    // so a drawn round makes one ExtTextOut call.
    o.PositionText(m_cal, &m_dc, style);

    struct Case {
        const char* name;
        BOOL inOverflowCell, skip, deleted, hidden;
        int counted, drawn;
    };
    const Case cases[] = {
        {"shown", FALSE, TRUE, FALSE, FALSE, 1, 1},
        {"overflow cell drawn elsewhere", TRUE, TRUE, FALSE, FALSE, 0, 0},
        {"overflow cell drawn here", TRUE, FALSE, FALSE, FALSE, 1, 1},
        {"deleted", FALSE, FALSE, TRUE, FALSE, 0, 0},
        {"hidden event", FALSE, FALSE, FALSE, TRUE, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        o.SetInOverflowCell(c.inOverflowCell);
        o.SetEventDeleted(c.deleted);
        Event(id).bannerData.hidden = c.hidden;
        m_cal.Measurement(kMeasureOccurrencesDrawn) = 0;
        Clear();
        o.DisplayOccurrence(m_cal, &m_dc, &cell, c.skip);
        EXPECT_EQ(int(m_cal.Measurement(kMeasureOccurrencesDrawn)), c.counted);
        const auto texts = Named("ExtTextOut");
        ASSERT_EQ(int(texts.size()), c.drawn);
        if (c.drawn) {
            EXPECT_EQ(texts[0].text, "Tea");
        }
    }
}

} // namespace
