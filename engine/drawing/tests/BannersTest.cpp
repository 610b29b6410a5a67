// Banners: their order in a row, their layout above the cells' bottoms, shortening, overflow and drawing.

#include "PageFixture.h"

#include "drawing/VLBanner.h"

#include <gtest/gtest.h>

namespace {

// Row must run before Calculate, which takes its range from the first and last cells that Row
// stores; until then the pointers are null.
class Banners : public PageFixture {
protected:
    // Three cells of row 0, 100 x 100, occurrences stacked from 20 down.
    void Row() {
        for (short col = 0; col < 3; ++col) {
            CCalendarCell& c = AddCell(0, col, CRect(100 * col, 0, 100 * col + 100, 100));
            c.SetOccurTop(20);
            m_cells[col] = &c;
        }
    }
    void Calculate() {
        VLBanner::CalculateHorzBanners(m_cal, &m_dc, m_cells[0]->GetPosition(), m_cells[2]->GetPosition());
    }
    CCalendarCell* m_cells[3] = {};
};

TEST_F(Banners, RowIsSortedLongestFirstThenByPriority) {
    Row();
    struct Entry {
        short len;
        BYTE priority;
        const char* text;
    };
    // Added in the reverse of the expected order. The two banners of length 5 are told apart by
    // priority, where 1 comes before 7.
    const Entry entries[] = {{2, 3, "short"}, {5, 7, "long late"}, {5, 1, "long early"}};
    for (const Entry& s : entries) {
        const DWORD id = AddEvent(s.text);
        Event(id).rule.priority = s.priority;
        AddBanner(0, *m_cells[0], *m_cells[1], id, s.len);
    }
    VLBanner::SortBannerOccurrences(m_cal);
    std::vector<std::string> order;
    POSITION pos = m_cal.GetFirstBannerInRow(0);
    while (pos) {
        // GetNextBanner moves pos on to the following entry, so the position of the banner it
        // returns has to be saved first.
        const POSITION here = pos;
        VLBanner* b = m_cal.Banners().GetNextBanner(pos);
        order.push_back(std::string(b->GetEventPtr()->text));
        // Each banner still names its own list entry.
        EXPECT_EQ(b->GetPosition(), here);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"long early", "long late", "short"}));
}

TEST_F(Banners, TruncationKeepsTheLongestFittingPrefixAndNeverWritesPastAShortText) {
    SelectFont();
    // The length is the expected return value: that of the shortened text with its dots, or 0 when
    // the text is left as it was.
    struct Case {
        const char* text;
        int width;
        const char* expected;
        int length;
    };
    // Letters are 10 wide: "E" 10, "..." 30.
    const Case cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", 150, "ABCDEFGHIJKL...", 15},
        {"ABCDEFGHIJKLMNOPQRST", 300, "ABCDEFGHIJKLMNOPQ...", 20},
        {"ABCDEFGHIJKLMNOPQRST", 29, "ABCDEFGHIJKLMNOPQRST", 0},
        {"AB", 35, "...", 3},
        {"A", 30, "...", 3},
        {"AB", 25, "AB", 0},
    };
    // At 150 the dots take 30 and leave 120 for twelve letters, 15 characters in all. At 300 there
    // is room for more, but the result stays at the original 20 characters, 17 letters and the
    // dots. At 35 the 5 left over hold no letter, so only the dots remain, and below 30 not even
    // those fit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" in ") + std::to_string(c.width));
        CString text(c.text);
        EXPECT_EQ(VLBanner::TruncateHorzBannerText(&m_dc, WORD(c.width), text, text.GetLength()), c.length);
        EXPECT_EQ(std::string(text), c.expected);
    }
}

TEST_F(Banners, BannersStackAtTheBottomOfTheirCellsAndRaiseOnlyThoseCellsLimits) {
    Row();
    VLBanner& trip = AddBanner(0, *m_cells[0], *m_cells[1], AddEvent("Trip"));
    VLBanner& fair = AddBanner(0, *m_cells[1], *m_cells[1], AddEvent("Fair"));
    Calculate();
    // Bar = 22 + 6; inset 6 at the sides; bottom at the cells' lower limit 99.
    EXPECT_EQ(trip.TextRect(), CRect(6, 71, 194, 99));
    // Fair shares cell 1 with Trip, so its bottom is Trip's top, and its own top is 71 - 28 = 43.
    EXPECT_EQ(fair.TextRect(), CRect(106, 43, 194, 71));
    // Cell 0 holds only Trip and stays at 71; cell 2 holds neither banner and keeps 99.
    EXPECT_EQ(m_cells[0]->GetLowerLimit(), 71);
    EXPECT_EQ(m_cells[1]->GetLowerLimit(), 43);
    EXPECT_EQ(m_cells[2]->GetLowerLimit(), 99);

    // The cells' own limits see the laid-out banners that span their column.
    for (CCalendarCell* c : m_cells)
        c->SetCellLimits(m_cal, 1);
    EXPECT_EQ(m_cells[0]->GetLowerLimit(), 71);
    EXPECT_EQ(m_cells[1]->GetLowerLimit(), 43);
    EXPECT_EQ(m_cells[2]->GetLowerLimit(), 99);
    // The upper limit is the occurrence top that Row set.
    EXPECT_EQ(m_cells[2]->GetUpperLimit(), 20);
    EXPECT_EQ(m_cells[2]->GetLeftLimit(), 200);
    EXPECT_EQ(m_cells[2]->GetRightLimit(), 300);
    EXPECT_FALSE(m_cal.GetOverflow());
}

// Each redo pass lays the banners out afresh: last pass's bars must not push this pass's ones up.
TEST_F(Banners, ASecondRedoPassPutsTheBannersWhereTheFirstDid) {
    Row();
    VLBanner& trip = AddBanner(0, *m_cells[0], *m_cells[1], AddEvent("Trip"));
    VLBanner& fair = AddBanner(0, *m_cells[1], *m_cells[1], AddEvent("Fair"));
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        // Set again before each calculation. If limits from an earlier pass still counted, Trip
        // could not end at 99 again.
        m_cal.SetRedoRects(TRUE);
        Calculate();
        EXPECT_EQ(trip.TextRect(), CRect(6, 71, 194, 99));
        EXPECT_EQ(fair.TextRect(), CRect(106, 43, 194, 71));
        EXPECT_EQ(m_cells[0]->GetLowerLimit(), 71);
        EXPECT_EQ(m_cells[1]->GetLowerLimit(), 43);
    }
}

TEST_F(Banners, ABannerTooTallForItsCellsOverflowsWithTheCellsOfItsSpan) {
    Row();
    // From 80 down to the lower limit of 99 there are 19 units, too few for a bar of 28.
    for (CCalendarCell* c : m_cells)
        c->SetOccurTop(80);
    VLBanner& trip = AddBanner(0, *m_cells[0], *m_cells[1], AddEvent("Trip"));
    Calculate();
    EXPECT_TRUE(trip.IsOverflow());
    EXPECT_TRUE(trip.TextRect().IsRectEmpty());
    EXPECT_TRUE(m_cells[0]->IsOverflow());
    EXPECT_TRUE(m_cells[1]->IsOverflow());
    EXPECT_FALSE(m_cells[2]->IsOverflow());
    EXPECT_TRUE(m_cal.GetOverflow());
    EXPECT_TRUE(m_cal.IsOverflowOnForm(m_cal.GetFormIndex()));
    // A banner that overflows takes no room, so the limit of its cell is not raised.
    EXPECT_EQ(m_cells[0]->GetLowerLimit(), 99);
}

TEST_F(Banners, LongTextIsShortenedAndAHiddenEventIsNeitherLaidOutNorDrawn) {
    Row();
    VLBanner& longOne = AddBanner(0, *m_cells[0], *m_cells[0], AddEvent("ABCDEFGHIJKLMNOPQRST"));
    const DWORD hiddenId = AddEvent("Hidden");
    // The hidden banner spans cells 1 and 2, yet its rectangle stays empty and cell 1 keeps its
    // limit of 99.
    Event(hiddenId).bannerData.hidden = TRUE;
    VLBanner& hidden = AddBanner(0, *m_cells[1], *m_cells[2], hiddenId);
    Calculate();
    // 88 wide: room 58 for letters.
    EXPECT_EQ(std::string(longOne.Text()), "ABCDE...");
    EXPECT_TRUE(hidden.TextRect().IsRectEmpty());
    EXPECT_EQ(m_cells[1]->GetLowerLimit(), 99);

    // Empties the log so that only the calls made by OutputHorzBanners are counted; a second text
    // would be the hidden banner's.
    Clear();
    VLBanner::OutputHorzBanners(m_cal, &m_dc, m_cells[0]->GetPosition(), m_cells[2]->GetPosition());
    const auto texts = Named("ExtTextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "ABCDE...");
}

TEST_F(Banners, DisplayDrawsTheBoxItsShadowsAndCentredText) {
    Row();
    const DWORD id = AddEvent("Trip");
    Event(id).bannerData.effectColor = RGB(0, 0, 255);
    VLBanner& trip = AddBanner(0, *m_cells[0], *m_cells[1], id);
    Calculate();
    struct Case {
        BOOL printing, bw;
        COLORREF frame;
    };
    for (const Case& c : {Case{FALSE, TRUE, RGB(0, 0, 0)}, Case{TRUE, TRUE, RGB(0, 0, 0)}}) {
        m_dc.m_bPrinting = c.printing;
        m_cal.SetBlackAndWhite(c.bw);
        Clear();
        ASSERT_TRUE(trip.Display(m_cal, &m_dc, 0));
        const auto rects = Named("Rectangle");
        ASSERT_EQ(rects.size(), 1u);
        // The box ends at 93, six units above the bottom of the text rectangle at 99. The two
        // shadow strips checked below lie in that space and along the right side, each 3 thick and
        // starting 3 units in from the box's corner.
        EXPECT_EQ(rects[0].args, (std::vector<int>{6, 71, 194, 93}));
        EXPECT_EQ(rects[0].pen.lopnColor, c.frame);
        EXPECT_EQ(rects[0].bkMode, OPAQUE);
        const auto texts = Named("ExtTextOut");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "Trip");
        // The box is 194 - 6 = 188 wide and four letters take 40, so the text starts at 6 + 74 =
        // 80.
        EXPECT_EQ(texts[0].args[0], 6 + (188 - 40) / 2);
        EXPECT_EQ(texts[0].args[1], 71);
        EXPECT_EQ(texts[0].bkMode, TRANSPARENT);
        const auto fills = Named("FillRect");
        ASSERT_EQ(fills.size(), 2u);
        EXPECT_EQ(fills[0].args, (std::vector<int>{9, 93, 197, 96}));
        EXPECT_EQ(fills[1].args, (std::vector<int>{194, 74, 197, 96}));
    }
    m_dc.m_bPrinting = FALSE;
}

// A patterned fill paints its set bits in the DC's text colour: that must be the banner's effect colour
// while the box is filled, not the text colour left from earlier drawing.
TEST_F(Banners, APatternedBoxIsFilledInTheEffectColour) {
    Row();
    const DWORD id = AddEvent("Trip");
    Event(id).bannerData.effectColor = RGB(0, 0, 255);
    Event(id).bannerData.effectPattern = 3;
    VLBanner& trip = AddBanner(0, *m_cells[0], *m_cells[1], id);
    Calculate();
    for (BOOL bw : {FALSE, TRUE}) {
        // Black and white changes the colour on paper, so the DC has to count as printing for the
        // second case to expect black.
        m_dc.m_bPrinting = TRUE;
        m_cal.SetBlackAndWhite(bw);
        // Green differs from both expected fill colours, so a text colour left in place during the
        // fill would show up, as would one not put back afterwards.
        m_dc.SetTextColor(RGB(0, 200, 0));
        Clear();
        ASSERT_TRUE(trip.Display(m_cal, &m_dc, 0));
        const auto rects = Named("Rectangle");
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(rects[0].textColor, bw ? RGB(0, 0, 0) : RGB(0, 0, 255)) << bw;
        EXPECT_EQ(m_dc.GetTextColor(), RGB(0, 200, 0)); // given back
    }
    m_dc.m_bPrinting = FALSE;
    m_cal.SetBlackAndWhite(FALSE);
}

TEST_F(Banners, CalendarHasABannerOnlyInItsRows) {
    CCalendarCell& a = AddCell(0, 0, CRect(0, 0, 100, 100));
    CCalendarCell& b = AddCell(1, 0, CRect(0, 100, 100, 200));
    EXPECT_FALSE(VLBanner::DoesCalendarHaveBanner(m_cal));
    AddBanner(1, b, b, AddEvent("Second row"));
    EXPECT_TRUE(VLBanner::DoesCalendarHaveBanner(m_cal));
    // The banner lies in row 1. With a row count of 1 only row 0 is left to search, so the banner
    // no longer counts although it was not removed.
    m_cal.SetRowCnt(1);
    EXPECT_FALSE(VLBanner::DoesCalendarHaveBanner(m_cal));
    // Rows past the last one the calendar keeps hold nothing.
    m_cal.SetFirstBannerInRow(CCalendar::kRows, a.GetFirstCellOccur());
    EXPECT_EQ(m_cal.GetFirstBannerInRow(CCalendar::kRows), nullptr);
}

} // namespace
