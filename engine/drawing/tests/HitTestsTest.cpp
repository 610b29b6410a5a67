// Hit tests of the calendar: what a logical point lands on, in the order cells, stock texts, headers,
// small calendars, background; and how a click moves the selection and tells the views.

#include "CalendarTestEnv.h"
#include "RectPrinter.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

class HitTests : public CalendarTestEnv {
protected:
    // One cell on form 1 with a date tag, an overflow symbol and one occurrence; one cell on form 2.
    void Build(CCalendar& c) {
        c.SetupLayoutLibraryLinks(2);
        auto* cell = new CCalendarCell;
        cell->SetForm(1);
        cell->CellRect().SetRect(100, 100, 200, 200);
        cell->TagRect().SetRect(180, 100, 200, 115);
        cell->OverflowTagRect().SetRect(185, 185, 200, 200);
        m_cell = cell;
        c.Cells().AddTail(cell);
        auto* o = new CCellOccurrence;
        o->TextRect().SetRect(105, 120, 195, 140);
        m_occurrence = o;
        cell->SetFirstCellOccur(c.CellOccurrences().AddTail(o));
        cell->SetCellOccurCount(1);
        cell->SetRow(0);
        cell->CellHeader().TextRect().SetRect(105, 100, 170, 115);
        auto* banner = new VLBanner;
        banner->TextRect().SetRect(105, 150, 195, 165);
        m_banner = banner;
        c.SetFirstBannerInRow(0, c.Banners().AddTail(banner));
        c.BannersInRow(0) = 1;
        auto* other = new CCalendarCell;
        other->SetForm(2);
        other->CellRect().SetRect(300, 100, 400, 200);
        c.Cells().AddTail(other);
        c.StockObj(CCalendar::Title).TextRect().SetRect(100, 10, 700, 40);
        c.ColHead(7).TextRect().SetRect(100, 60, 200, 80);
        c.SmallCalendarRect(2).SetRect(10, 10, 60, 60);
        c.BackgroundRect().SetRect(0, 0, 850, 1100);
    }
    CCalendarCell* m_cell = nullptr;
    CCellOccurrence* m_occurrence = nullptr;
    VLBanner* m_banner = nullptr;
};

TEST_F(HitTests, EachKindOfThingUnderThePoint) {
    CCalendar c;
    Build(c);
    struct Case {
        CPoint p;
        int cellLocation;
        DWORD kind;
        CTextStyle* style;
        DWORD small, background;
        BOOL occurrence;
    } cases[] = {
        {{190, 105}, 3, 4, &c.DateTimeTextStyle(), 0, 0, FALSE},
        {{150, 130}, 4, 0, nullptr, 0, 0, TRUE},
        {{190, 190}, 6, 0, nullptr, 0, 0, FALSE},
        {{150, 175}, 1, 0, nullptr, 0, 0, FALSE},
        {{300, 20}, 0, 1, &c.TitleTextStyle(), 0, 0, FALSE},
        {{150, 70}, 0, 5, &c.ColumnHeaderTextStyle(), 0, 0, FALSE},
        {{20, 50}, 0, 0, &c.SmallCalTextStyle(), 3, 0, FALSE},
        // A cell of another form is never hit: the point falls through to the background.
        {{350, 150}, 0, 0, nullptr, 0, 1, FALSE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.p.x << "," << k.p.y);
        CCalendarHitTest t;
        CPoint p = k.p;
        EXPECT_TRUE(c.CheckCalendarObjectsForHit(p, t));
        EXPECT_EQ(int(t.GetCellLocation()), k.cellLocation);
        EXPECT_EQ(t.GetObjectKind(), k.kind);
        EXPECT_EQ(t.GetTextStyle(), k.style);
        EXPECT_EQ(t.GetSmallCalendar(), k.small);
        EXPECT_EQ(t.GetBackground(), k.background);
        EXPECT_EQ(t.GetOccurrence(), k.occurrence ? m_occurrence : nullptr);
        // Occurrences, stock texts and headers report where in the object the point lies.
        EXPECT_EQ(t.WithinOccur(), k.occurrence || k.kind == 1 || k.kind == 5);
        if (k.cellLocation) {
            EXPECT_EQ(t.GetCell(), m_cell);
        }
    }
    // The banner of the cell's row and the cell's own header.
    for (const auto& [p, location, occurrence] :
         {std::tuple{CPoint(150, 158), 5, static_cast<CCellOccurrence*>(m_banner)},
          std::tuple{CPoint(120, 108), 7, static_cast<CCellOccurrence*>(nullptr)}}) {
        SCOPED_TRACE(location);
        CCalendarHitTest t;
        CPoint q = p;
        EXPECT_TRUE(c.CheckCalendarObjectsForHit(q, t));
        EXPECT_EQ(int(t.GetCellLocation()), location);
        EXPECT_EQ(t.GetCell(), m_cell);
        EXPECT_EQ(t.GetOccurrence(), occurrence);
        EXPECT_EQ(t.GetObjectKind(), 0u);
        EXPECT_TRUE(t.WithinOccur());
    }
    // An occurrence hit carries its event's category.
    {
        const WORD list = CreateEventList("Hit", "C:\\HIT.VE3", 7);
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.startDate = rule.untilDate = VLDate(3, 1, 1995);
        const WORD e = GetEventList(list)->AddEvent(rule, CString("x"), CString(""), TRUE);
        ASSERT_GT(e, 0);
        GetEventList(list)->EventAt(e)->SetStyleReference(3);
        m_occurrence->SetEvent((DWORD(list) << 16) | e);
        CCalendarHitTest t;
        CPoint q(150, 130);
        EXPECT_TRUE(c.CheckCalendarObjectsForHit(q, t));
        EXPECT_EQ(t.GetCategory(), 3u);
        m_occurrence->SetEvent(0);
        DestroyEventList(list);
    }
    // Outside everything: nothing but the last cell tested.
    c.BackgroundRect().SetRectEmpty();
    CCalendarHitTest t;
    t.SetCategory(7);
    CPoint p(900, 1200);
    EXPECT_FALSE(c.CheckCalendarObjectsForHit(p, t));
    CCalendarHitTest expected;
    expected.SetCategory(7);
    expected.SetCell(t.GetCell());
    EXPECT_NE(t.GetCell(), nullptr);
    EXPECT_TRUE(t == expected);
}

TEST_F(HitTests, SelectingWhatWasHit) {
    CCalendar c;
    Build(c);
    CCalendarHitTest t;
    CPoint p(150, 70);
    t.SetHit(c.CheckCalendarObjectsForHit(p, t));
    EXPECT_TRUE(c.SetHit(t, TRUE));
    // A whole header kind is selected together.
    for (int i = 0; i < CCalendar::kRows; ++i)
        EXPECT_TRUE(c.ColHead(i).IsSelected()) << i;
    EXPECT_TRUE(c.SetHit(t, FALSE));
    EXPECT_FALSE(c.ColHead(30).IsSelected());

    CCalendarHitTest tag;
    p = CPoint(190, 105);
    tag.SetHit(c.CheckCalendarObjectsForHit(p, tag));
    c.SetHit(tag, TRUE);
    EXPECT_TRUE(m_cell->IsTagSelected());
    c.SetHit(tag, FALSE);
    EXPECT_FALSE(m_cell->IsTagSelected());

    CCalendarHitTest none;
    EXPECT_FALSE(c.SetHit(none, TRUE));
}

TEST_F(HitTests, AClickMovesTheSelectionAndTheKeyDateCell) {
    CCalendar c;
    Build(c);
    auto* keyCell = new CCalendarCell;
    keyCell->SetForm(1);
    keyCell->SetKeyDateCell(TRUE);
    keyCell->CellRect().SetRect(500, 500, 600, 600);
    c.Cells().AddTail(keyCell);

    // Empty background twice: both hit, the second unselects and reselects, the views hear each time.
    for (int click = 1; click <= 2; ++click) {
        CCalendarHitTest t;
        CPoint p(700, 900);
        EXPECT_TRUE(c.WithinCalendar(p, t));
        EXPECT_EQ(t.GetBackground(), 1u);
        EXPECT_TRUE(c.GetBackgroundSelected());
        EXPECT_EQ(m_views.updates, click);
    }
    // A click in a cell takes the key-date flag from the old cell and the selection from the background.
    CCalendarHitTest t;
    CPoint p(150, 160);
    EXPECT_TRUE(c.WithinCalendar(p, t));
    EXPECT_TRUE(m_cell->IsKeyDateCell());
    EXPECT_FALSE(keyCell->IsKeyDateCell());
    EXPECT_FALSE(c.GetBackgroundSelected());
    EXPECT_TRUE(*c.LastHitTestResult() == t);
    // Outside the page after a hit: unselected, and the views are told because the last test held a hit.
    c.BackgroundRect().SetRectEmpty();
    CCalendarHitTest out;
    p = CPoint(2000, 2000);
    c.SmallCalendarRect(2).SetRectEmpty();
    CCalendarHitTest small;
    EXPECT_FALSE(c.WithinCalendar(p, out));
    EXPECT_EQ(m_views.updates, 4);
    // Nothing before and nothing now: no update.
    EXPECT_FALSE(c.WithinCalendar(p, out));
    EXPECT_EQ(m_views.updates, 4);

    // UnselectAll undoes the last hit's selection.
    c.SmallCalendarRect(2).SetRect(10, 10, 60, 60);
    p = CPoint(20, 20);
    c.WithinCalendar(p, small);
    EXPECT_TRUE(c.GetSmallCalSelected());
    c.UnselectAll();
    EXPECT_FALSE(c.GetSmallCalSelected());
}

TEST_F(HitTests, ClientPointsBecomeLogicalThroughThePageMapping) {
    TestCalendar c;
    c.SetupLayoutLibraryLinks(2);
    ASSERT_TRUE(c.MakeWindow(464, 600));
    CPoint p(232, 300);
    c.ClientToLogical(p);
    // Fit height: 600 pixels show the 1100-unit page.
    EXPECT_NEAR(p.y, 550, 2);
    EXPECT_NEAR(p.x, 425, 2);
}

} // namespace
