// The layout plug-ins as the engine binds them: cell tables against Python's calendar module, the period
// test, and drawing passes on a recording DC.

#include "CalendarTestEnv.h"
#include "RasterPage.h"
#include "Render.h"

#include "data/CEmbeddedObjList.h"
#include "data/CEventList.h"
#include "data/CategoryFile.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEventRule.h"
#include "drawing/LayoutLibraryEntry.h"
#include "drawing/StockFonts.h"

#include "base/DosPath.h"

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "ui/WinSpool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

const char* kFiles[] = {"VELYEAR.DLL",      "VELMULTIMONTH.DLL", "VELMONTH.DLL",
                        "VELMULTIWEEK.DLL", "VELWEEK.DLL",       "VELTEXT.DLL",
                        "VELWKHOURS.DLL",   "VELDAYVIEW.DLL"};

// Weekday numbers from Sunday = 0 to Python's (Monday = 0).
int PythonWeekday(int sunday0) {
    return (sunday0 + 6) % 7;
}

// (day, row, col) of each day of a month, rows from 0, from Python's calendar module.
std::vector<std::tuple<int, int, int>> PythonMonthGrid(int year, int month, int weekStartSunday0) {
    std::ostringstream cmd;
    cmd << (std::getenv("VL_PYTHON") ? std::getenv("VL_PYTHON") : "python3") << " -c \"import calendar\n"
        << "for r, week in enumerate(calendar.Calendar(" << PythonWeekday(weekStartSunday0)
        << ").monthdayscalendar(" << year << ", " << month << ")):\n"
        << "  for c, d in enumerate(week):\n"
        << "    d and print(d, r, c)\"";
    std::vector<std::tuple<int, int, int>> out;
    FILE* p = popen(cmd.str().c_str(), "r");
    if (!p) return out;
    int d, r, c;
    while (fscanf(p, "%d %d %d", &d, &r, &c) == 3)
        out.emplace_back(d, r, c);
    pclose(p);
    return out;
}

class LayoutPlugins : public CalendarTestEnv {
protected:
    void SetUp() override {
        CalendarTestEnv::SetUp();
        const char* bin = std::getenv("VL_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        for (const char* f : kFiles)
            WriteNativeFile(m_prog + "/" + f, ReadNativeFile(std::string(bin) + "/" + f));
    }
    // A calendar of a type showing the period that holds date, weeks starting on weekStart (Sunday = 0).
    void Bind(CCalendar& c, WORD type, const VLDate& date, int weekStart = 0) {
        Layout(type).weekStart = MakeDayOfWeek(weekStart + 1);
        c.SetupLayoutLibraryLinks(type);
        ASSERT_EQ(c.GetLayoutType(), type);
        // Bound from the plug-in's four ordinals, none from the defaults.
        const LayoutLibraryEntry& entry = App().m_LayoutLibraries[type];
        ASSERT_NE(entry.module, nullptr);
        ASSERT_NE(entry.DrawCalendar, &DefaultDrawCalendar);
        ASSERT_NE(entry.BuildCalendarOccurrenceTable, &DefaultBuildOccurTable);
        ASSERT_NE(entry.BuildCalendarCellTable, &DefaultBuildCellTable);
        ASSERT_NE(entry.OffCalendar, &DefaultOffCalendar);
        VLDate d = date;
        c.SetStartDateInLayouts(d);
        c.SetKeyDate(d);
        c.SetViewX(850);
        c.SetViewY(1100);
        c.ViewRect().SetRect(25, 25, 825, 1075);
        c.BuildCellTable();
        c.BuildOccurrenceTable();
    }
    static std::vector<CCalendarCell*> CellsOf(CCalendar& c) {
        std::vector<CCalendarCell*> cells;
        POSITION pos = c.Cells().GetHeadPosition();
        while (pos)
            cells.push_back(c.Cells().GetNextCell(pos));
        return cells;
    }
    static CCalendarCell* OverflowCell(CCalendar& c) {
        for (CCalendarCell* cell : CellsOf(c))
            if (cell->IsAnOverflowCell()) return cell;
        return nullptr;
    }
};

TEST_F(LayoutPlugins, MonthGridMatchesPythonsCalendarWithOneOverflowCellInTheFreePlaces) {
    struct Case {
        int year, month, weekStart, rows;
        bool overflow;
    };
    const Case cases[] = {
        {2026, 2, 0, 4, false}, // 28 days from a Sunday: no free place
        {2026, 2, 1, 5, true},  // day 1 in the last column
        {2015, 2, 0, 4, false}, {2024, 2, 4, 5, true},  {2026, 8, 0, 6, true},
        {2026, 3, 0, 5, true},  {2027, 2, 1, 4, false}, // 28 days from a Monday
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.year << "-" << k.month << " week from " << k.weekStart);
        CCalendar c;
        Bind(c, 2, VLDate(10, BYTE(k.month), WORD(k.year)), k.weekStart);
        std::map<int, std::pair<int, int>> place;
        int maxRow = 0;
        for (CCalendarCell* cell : CellsOf(c)) {
            EXPECT_EQ(cell->GetForm(), 1);
            EXPECT_LT(cell->GetRow(), 31);
            if (cell->IsAnOverflowCell()) continue;
            EXPECT_EQ(cell->Date().GetMonth(), k.month);
            place[cell->Date().GetDay()] = {cell->GetRow(), cell->GetCol()};
            maxRow = std::max<int>(maxRow, cell->GetRow());
        }
        const auto expected = PythonMonthGrid(k.year, k.month, k.weekStart);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(place.size(), expected.size());
        for (auto [d, r, col] : expected)
            EXPECT_EQ(place[d], std::make_pair(r, col)) << "day " << d;
        EXPECT_EQ(maxRow + 1, k.rows);
        CCalendarCell* over = OverflowCell(c);
        EXPECT_EQ(over != nullptr, k.overflow);
        if (over) {
            // In the last row when it has free places, else in the first.
            const int lastDayCol = place[int(expected.size())].second;
            if (place[int(expected.size())].first == k.rows - 1 && lastDayCol < 6) {
                EXPECT_EQ(over->GetRow(), k.rows - 1);
                EXPECT_EQ(over->GetCol(), lastDayCol + 1);
            } else {
                EXPECT_EQ(over->GetRow(), 0);
                EXPECT_EQ(over->GetCol(), 0);
            }
            EXPECT_FALSE(over->Date().IsValidDate());
        }
    }
}

TEST_F(LayoutPlugins, MonthAnswersOffCalendarOutsideItsMonth) {
    CCalendar c;
    Bind(c, 2, VLDate(14, 2, 2026), 1);
    const std::pair<VLDate, BOOL> cases[] = {{VLDate(31, 1, 2026), TRUE},
                                             {VLDate(1, 3, 2026), TRUE},
                                             {VLDate(1, 2, 2026), FALSE},
                                             {VLDate(28, 2, 2026), FALSE}};
    for (auto [date, off] : cases) {
        VLDate d = date;
        EXPECT_EQ(c.OffCalendar(d), off) << int(d.GetDay()) << "/" << int(d.GetMonth());
    }
}

TEST_F(LayoutPlugins, TwoFormsSplitTheRowsAndTheViewerStaysOnOne) {
    Layout(2).facingPages = TRUE;
    CCalendar c;
    Bind(c, 2, VLDate(1, 3, 2026)); // five week rows from Sunday: three on the first form
    ASSERT_EQ(c.GetTotalFormsReq(), 2);
    for (CCalendarCell* cell : CellsOf(c))
        EXPECT_EQ(cell->GetForm(), cell->GetRow() < 3 ? 1 : 2) << cell->GetRow();

    CCalendar v;
    Bind(v, 8, VLDate(1, 8, 2026));
    for (CCalendarCell* cell : CellsOf(v))
        EXPECT_EQ(cell->GetForm(), 1);
    EXPECT_EQ(CellsOf(v).size(), 32u); // 31 days and the overflow cell
}

TEST_F(LayoutPlugins, WeekIsTwoColumnsByFourRowsInWeekOrder) {
    for (BOOL two : {FALSE, TRUE}) {
        SCOPED_TRACE(two);
        Layout(4).facingPages = two;
        CCalendar c;
        Bind(c, 4, VLDate(19, 2, 2026), 1); // a Thursday: the week from Monday 16 February
        const auto cells = CellsOf(c);
        ASSERT_EQ(cells.size(), 8u);
        for (int p = 0; p < 8; ++p) {
            EXPECT_EQ(cells[size_t(p)]->GetRow(), p / 2);
            EXPECT_EQ(cells[size_t(p)]->GetCol(), p % 2);
            EXPECT_EQ(cells[size_t(p)]->GetForm(), two && p >= 4 ? 2 : 1);
            EXPECT_EQ(cells[size_t(p)]->IsAnOverflowCell(), p == 7);
            if (p < 7) {
                EXPECT_EQ(cells[size_t(p)]->Date().JulianDate(), VLDate(16, 2, 2026).JulianDate() + p);
            }
        }
        VLDate sunday(22, 2, 2026), monday(23, 2, 2026);
        EXPECT_FALSE(c.OffCalendar(sunday));
        EXPECT_TRUE(c.OffCalendar(monday));
    }
}

TEST_F(LayoutPlugins, MultiWeekHasOneRowPerWeekAndNoOverflowCell) {
    Layout(3).periodsPerLayout = 3;
    CCalendar c;
    Bind(c, 3, VLDate(4, 3, 2026), 0);
    const auto cells = CellsOf(c);
    ASSERT_EQ(cells.size(), 21u);
    EXPECT_EQ(cells.front()->Date().JulianDate(), VLDate(1, 3, 2026).JulianDate());
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i]->GetRow(), int(i / 7));
        EXPECT_EQ(cells[i]->GetCol(), int(i % 7));
        EXPECT_FALSE(cells[i]->IsAnOverflowCell());
    }
}

TEST_F(LayoutPlugins, MultiMonthSpreadsItsMonthsOverThreeFormsWithOffsetColumns) {
    struct Case {
        int months;
        std::vector<std::vector<int>> monthsOnForm;
    };
    const Case cases[] = {{1, {{1}, {}, {}}},
                          {3, {{1}, {2}, {3}}},
                          {4, {{1, 2}, {3}, {4}}},
                          {13, {{1, 2, 3, 4, 5}, {6, 7, 8, 9}, {10, 11, 12, 1}}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.months);
        Layout(1).periodsPerLayout = WORD(k.months);
        CCalendar c;
        Bind(c, 1, VLDate(15, 1, 2026), 0);
        for (int f = 1; f <= 3; ++f) {
            std::vector<int> months;
            int lastRow = -1;
            for (CCalendarCell* cell : CellsOf(c)) {
                if (cell->GetForm() != f) continue;
                EXPECT_GE(cell->GetCol(), 8 * (f - 1));
                EXPECT_LT(cell->GetCol(), 8 * (f - 1) + 7);
                EXPECT_GE(cell->GetRow(), lastRow); // rows run on through a form's months
                lastRow = cell->GetRow();
                if (months.empty() || months.back() != cell->Date().GetMonth())
                    months.push_back(cell->Date().GetMonth());
            }
            EXPECT_EQ(months, k.monthsOnForm[size_t(f - 1)]) << "form " << f;
            EXPECT_LT(lastRow, 31);
        }
    }
}

TEST_F(LayoutPlugins, YearAndTextHaveOneUnplacedCellPerDayInARunningColumn) {
    struct Case {
        WORD type;
        VLDate date;
        size_t days;
    };
    Layout(7).textPeriod = 2; // a month
    // A year runs twelve months from the start month: March 2023 to February 2024 holds 29 February.
    const Case cases[] = {{0, VLDate(5, 3, 2023), 366},
                          {0, VLDate(5, 3, 2024), 365},
                          {0, VLDate(1, 1, 2026), 365},
                          {7, VLDate(9, 2, 2026), 28}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        CCalendar c;
        Bind(c, k.type, k.date);
        const auto cells = CellsOf(c);
        ASSERT_EQ(cells.size(), k.days);
        const DWORD first = GetLayoutJulianStartDate(c);
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(cells[i]->GetForm(), 0);
            EXPECT_EQ(cells[i]->GetRow(), 1);
            EXPECT_EQ(cells[i]->GetCol(), int(i));
            EXPECT_EQ(cells[i]->Date().JulianDate(), first + i);
        }
    }
}

TEST_F(LayoutPlugins, YearCountsOneFormOnOnePageAndMeasuresOtherwise) {
    Layout(0).yearOnOnePage = TRUE;
    CCalendar one;
    Bind(one, 0, VLDate(1, 1, 2026));
    EXPECT_EQ(one.GetTotalFormsReq(), 1);
    HDC rec = VLCreateRecordingDC(850, 1100);
    CDC dc;
    dc.Attach(rec);
    EXPECT_EQ(one.MaximumForm(&dc), 1);
    EXPECT_TRUE(VLRecordedCalls(rec).empty()); // no measuring draw

    Layout(0).yearOnOnePage = FALSE;
    CCalendar many;
    Bind(many, 0, VLDate(1, 1, 2026));
    EXPECT_EQ(many.GetTotalFormsReq(), CCalendar::kMeasureForms);
    EXPECT_GE(many.MaximumForm(&dc), 1);
    dc.Detach();
    DeleteDC(rec);
}

// A new calendar is a Month: it now draws a page, not the missing-layout message; a measuring pass of any
// type paints nothing.
TEST_F(LayoutPlugins, NewCalendarDrawsAMonthAndMeasuringPassesPaintNothing) {
    CCalendar c;
    Bind(c, 2, VLDate(14, 2, 2026));
    HDC rec = VLCreateRecordingDC(850, 1100);
    CDC dc;
    dc.Attach(rec);
    c.SetRedoRects(TRUE);
    c.DrawCalendar(&dc);
    bool message = false, painted = false;
    for (const VLRecordedCall& call : VLRecordedCalls(rec)) {
        message = message || call.text == "Unimplemented or missing calendar layout.";
        painted = painted || !IsRectEmpty(&call.device);
    }
    EXPECT_FALSE(message);
    EXPECT_TRUE(painted);
    EXPECT_FALSE(c.GetRedoRects());
    // The grid fills the body: seven columns, rows of one height, day tags at the top right.
    const auto cells = CellsOf(c);
    CCalendarCell* day1 = cells.front();
    EXPECT_EQ(day1->CellRect().left, 25);
    EXPECT_GE(day1->CellRect().top, c.GetUpperBound());
    EXPECT_EQ(day1->TagRect().right, day1->CellRect().right - c.GetDateMarginX());
    EXPECT_EQ(day1->GetOccurTop(), day1->TagRect().bottom);
    EXPECT_LE(cells[27]->CellRect().bottom, c.GetLowerBound());
    EXPECT_FALSE(c.DayHead(0).Text().IsEmpty());
    EXPECT_TRUE(c.DayHead(0).TextRect().bottom <= day1->CellRect().top);

    for (WORD type : {0, 1, 2, 3, 4, 7, 8}) {
        SCOPED_TRACE(type);
        CCalendar m;
        Bind(m, type, VLDate(14, 2, 2026));
        m.SetNoDisplay(TRUE);
        m.SetRedoRects(TRUE);
        VLClearRecordedCalls(rec);
        m.DrawCalendar(&dc);
        for (const VLRecordedCall& call : VLRecordedCalls(rec))
            EXPECT_TRUE(IsRectEmpty(&call.device)) << call.name;
        EXPECT_FALSE(m.GetRedoRects());
    }
    dc.Detach();
    DeleteDC(rec);
}

// The overflow listing keeps only what did not fit in the parent's cells.
TEST_F(LayoutPlugins, OverflowListingHoldsOnlyWhatOverflowedInTheParent) {
    const WORD list = CreateEventList("Listing", "C:\\LISTING.VE3", 7);
    auto addEvent = [&](const char* text, BYTE day) {
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.dayOfMonth = day;
        rule.months = MakeMonthSet(2);
        rule.year = 2026;
        const WORD index = GetEventList(list)->AddEvent(rule, CString(text), CString(""), TRUE);
        return (DWORD(list) << 16) | index;
    };
    const DWORD a = addEvent("A", 3), b = addEvent("B", 3), c = addEvent("C", 5), d = addEvent("D", 10),
                e = addEvent("E", 10);
    CCalendar parent;
    Bind(parent, 2, VLDate(14, 2, 2026));
    const auto cells = CellsOf(parent);
    // As placement would leave them: A and E overflowed, C overflowed but deleted.
    POSITION pos = parent.CellOccurrences().GetHeadPosition();
    while (pos) {
        CCellOccurrence* o = parent.CellOccurrences().GetNextOccurrence(pos);
        const DWORD ev = o->GetEvent();
        o->SetOverflow(ev == a || ev == c || ev == e);
        if (ev == c) o->SetEventDeleted(TRUE);
    }
    auto* banner = new VLBanner;
    banner->SetEvent(0x7F0006);
    banner->SetOverflow(TRUE);
    banner->SetCellFirst(cells[20]->GetPosition());
    parent.Banners().AddTail(banner);

    CCalendar text;
    text.SetParent(&parent);
    text.SetupLayoutLibraryLinks(7);
    text.BuildCellTable();
    auto listed = CellsOf(text);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0]->Date().GetDay(), 3);
    EXPECT_EQ(listed[1]->Date().GetDay(), 10);
    EXPECT_EQ(listed[2]->Date().GetDay(), 21);
    for (size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(listed[i]->GetCol(), int(i));

    // Fetching brings everything of those days; what did not overflow in the parent is marked deleted.
    text.BuildOccurrenceTable();
    std::map<DWORD, BOOL> seen;
    pos = text.CellOccurrences().GetHeadPosition();
    while (pos) {
        CCellOccurrence* o = text.CellOccurrences().GetNextOccurrence(pos);
        seen[o->GetEvent()] = o->IsEventDeleted();
    }
    EXPECT_EQ(seen, (std::map<DWORD, BOOL>{{a, FALSE}, {b, TRUE}, {d, TRUE}, {e, FALSE}}));
    text.SetParent(nullptr);
    text.FreeCalendarDataStructures();
    parent.FreeCalendarDataStructures();
    DestroyEventList(list);
}

} // namespace

namespace {

// Dark enough to be ink on white.
bool Ink(COLORREF c) {
    return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160;
}

TEST_F(LayoutPlugins, MonthPageShowsGridTagsHeadsAndSmallCalendarsOnARasterPage) {
    VLSetDeterministicFont(FALSE);
    VLLayout& l = Layout(2);
    *l.title.GetTextStringPtr() = "Monthly";
    l.cellBorder.SetBorderType(1);
    l.calendarBorder.SetBorderType(1);
    CCalendar c;
    Bind(c, 2, VLDate(14, 2, 2026), 1);
    RasterPage page;
    CDC& dc = page.dc;
    c.SetRedoRects(TRUE);
    c.DrawCalendar(&dc);
    page.Save("month_page.png");

    const auto cells = CellsOf(c);
    // 14 February 2026 with weeks from Monday: a Saturday in the third row.
    CCalendarCell* day14 = cells[13];
    ASSERT_EQ(day14->GetRow(), 2);
    ASSERT_EQ(day14->GetCol(), 5);
    const CRect& r = day14->CellRect();
    // The cell's border runs along its edges; its middle stays blank.
    bool edge = false;
    for (int x = r.left; x < r.left + 3; ++x)
        edge = edge || Ink(dc.GetPixel(x, r.CenterPoint().y));
    EXPECT_TRUE(edge);
    EXPECT_FALSE(Ink(dc.GetPixel(r.CenterPoint().x, r.CenterPoint().y)));
    // The day number inks its tag at the top right.
    const CRect& t = day14->TagRect();
    int inked = 0;
    for (int y = t.top; y < t.bottom; ++y)
        for (int x = t.left; x < t.right; ++x)
            inked += Ink(dc.GetPixel(x, y));
    EXPECT_GT(inked, 5);
    // Small calendars of January and March at both ends of the band, above the weekday heads.
    for (int i : {0, 1}) {
        const CRect& s = c.SmallCalendarRect(i);
        ASSERT_FALSE(s.IsRectEmpty());
        EXPECT_LE(s.bottom, c.DayHead(0).TextRect().top);
    }
    EXPECT_EQ(c.SmallCalendarRect(0).left, c.ViewRect().left);
    EXPECT_EQ(c.SmallCalendarRect(1).right, c.ViewRect().right);
    // The title keeps clear of the right small calendar.
    const CRect& title = c.StockObj(CCalendar::Title).TextRect();
    ASSERT_FALSE(title.IsRectEmpty());
    EXPECT_LE(title.right, c.SmallCalendarRect(1).left);
}

} // namespace

namespace {

// Every grid type's cells of the shown form lie in the body and do not overlap.
TEST_F(LayoutPlugins, GridCellsOfEachFormTileTheBody) {
    VLSetDeterministicFont(FALSE);
    Layout(1).periodsPerLayout = 5;
    Layout(3).periodsPerLayout = 4;
    for (WORD type : {1, 2, 3, 4, 8}) {
        SCOPED_TRACE(type);
        CCalendar c;
        Bind(c, type, VLDate(14, 2, 2026), 1);
        Layout(type).cellBorder.SetBorderType(1);
        for (short form = 1; form <= short(c.NumberOfCalendarForms()); ++form) {
            SCOPED_TRACE(form);
            RasterPage page;
            CDC& dc = page.dc;
            c.SetFormIndex(form);
            c.SetRedoRects(TRUE);
            c.DrawCalendar(&dc);
            if (const char* dir = std::getenv("VL_LOOK_DIR"))
                VLSaveDCAsPng(dc.GetSafeHdc(), (std::string(dir) + "/grid_" + std::to_string(type) + "_" +
                                                std::to_string(form) + ".png")
                                                   .c_str());
            std::vector<CRect> shown;
            for (CCalendarCell* cell : CellsOf(c)) {
                if (cell->GetForm() != form) continue;
                const CRect& r = cell->CellRect();
                ASSERT_FALSE(r.IsRectEmpty());
                EXPECT_GE(r.top, c.GetUpperBound());
                EXPECT_LE(r.bottom, c.GetLowerBound());
                EXPECT_GE(r.left, c.ViewRect().left);
                EXPECT_LE(r.right, c.ViewRect().right);
                for (const CRect& other : shown) {
                    CRect both;
                    EXPECT_FALSE(both.IntersectRect(&r, &other)) << int(cell->Date().GetDay());
                }
                shown.push_back(r);
            }
            EXPECT_FALSE(shown.empty());
        }
    }
}

} // namespace

namespace {

// Year shows its twelve small calendars in two columns of six at the left; the listing takes the rest.
TEST_F(LayoutPlugins, YearPutsTwelveSmallCalendarsBesideTheListing) {
    VLSetDeterministicFont(FALSE);
    Layout(0).yearOnOnePage = TRUE;
    CCalendar c;
    Bind(c, 0, VLDate(1, 1, 2026));
    RasterPage page;
    CDC& dc = page.dc;
    c.SetRedoRects(TRUE);
    c.DrawCalendar(&dc);
    page.Save("year_page.png");
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const CRect& s = c.SmallCalendarRect(i);
        ASSERT_FALSE(s.IsRectEmpty());
        EXPECT_EQ(s.left, c.SmallCalendarRect(i / 6 * 6).left); // one column per six months
        EXPECT_EQ(s.top, c.SmallCalendarRect(i % 6).top);       // months side by side across the columns
        if (i % 6) {
            EXPECT_GT(s.top, c.SmallCalendarRect(i - 1).bottom - 1);
        }
        EXPECT_GE(s.top, c.GetUpperBound());
        EXPECT_LE(s.bottom, c.GetLowerBound());
    }
    EXPECT_GT(c.SmallCalendarRect(6).left, c.SmallCalendarRect(0).right);
    EXPECT_EQ(c.GetSmallCalLeft(), c.SmallCalendarRect(11).right + 10);
    EXPECT_EQ(c.GetSmallCalRight(), c.ViewRect().right);
}

// A Month page with events: a crowded day overflows already in the measuring pass, and the page shows
// occurrences, a banner and the overflow symbol.
TEST_F(LayoutPlugins, CrowdedMonthPageMarksOverflowWhileMeasuringAndDrawsItsEvents) {
    VLSetDeterministicFont(FALSE);
    const WORD list = CreateEventList("Crowd", "C:\\CROWD.VE3", 7);
    auto addEvent = [&](const CString& text, VLDate from, VLDate until) {
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.startDate = from;
        rule.untilDate = until;
        return GetEventList(list)->AddEvent(rule, text, CString(""), TRUE);
    };
    for (int i = 0; i < 20; ++i) {
        CString t;
        t.Format("Meeting %d", i + 1);
        addEvent(t, VLDate(11, 2, 2026), VLDate(11, 2, 2026));
    }
    addEvent("Dentist", VLDate(3, 2, 2026), VLDate(3, 2, 2026));
    addEvent("Lunch", VLDate(3, 2, 2026), VLDate(3, 2, 2026));
    const WORD trip = addEvent("Trip", VLDate(16, 2, 2026), VLDate(19, 2, 2026));
    GetEventList(list)->EventAt(trip)->bannerData.effect = 2;

    Layout(2).cellBorder.SetBorderType(1);
    CCalendar c;
    Bind(c, 2, VLDate(14, 2, 2026), 1); // builds the cell and occurrence tables
    ASSERT_EQ(c.Banners().GetCount(), 1);
    EXPECT_EQ(c.Banners().GetBannerAt(c.Banners().GetHeadPosition())->GetLen(), 4);
    const auto cells = CellsOf(c);
    CCalendarCell* day11 = cells[10];
    ASSERT_EQ(day11->Date().GetDay(), 11);

    HDC rec = VLCreateRecordingDC(850, 1100);
    CDC measure;
    measure.Attach(rec);
    c.SetNoDisplay(TRUE);
    c.SetRedoRects(TRUE);
    c.DrawCalendar(&measure);
    for (const VLRecordedCall& call : VLRecordedCalls(rec))
        EXPECT_TRUE(IsRectEmpty(&call.device)) << call.name;
    EXPECT_TRUE(day11->IsOverflow());
    EXPECT_FALSE(cells[2]->IsOverflow()); // 3 February: two events fit
    measure.Detach();
    DeleteDC(rec);

    RasterPage page;
    CDC& dc = page.dc;
    c.SetNoDisplay(FALSE);
    c.SetRedoRects(TRUE);
    c.DrawCalendar(&dc);
    page.Save("month_events.png");
    EXPECT_TRUE(day11->IsOverflow());
    EXPECT_FALSE(day11->OverflowTagRect().IsRectEmpty());
    c.FreeCalendarDataStructures();
    DestroyEventList(list);
}

} // namespace

namespace {

class PrintedMonth : public LayoutPlugins {
protected:
    // A document as the program makes a new one: the built-in layouts' fonts and the category table.
    void NewDocument() {
        Settings().m_bSuppressStyleFileMessage = TRUE;
        InitStyles();
        ASSERT_TRUE(m_doc->OnNewDocument());
    }
};

// Events left overflowing on a page: not placed in their day, not moved into the overflow cell, not deleted.
std::multiset<DWORD> LeftOverflowing(CCalendar& c) {
    std::multiset<DWORD> out;
    POSITION pos = c.CellOccurrences().GetHeadPosition();
    while (pos) {
        CCellOccurrence* o = c.CellOccurrences().GetNextOccurrence(pos);
        if (o->IsOverflow() && !o->IsInOverflowCell() && !o->IsEventDeleted()) out.insert(o->GetEvent());
    }
    return out;
}

std::multiset<DWORD> Listed(CCalendar& c) {
    std::multiset<DWORD> out;
    POSITION pos = c.CellOccurrences().GetHeadPosition();
    while (pos) {
        CCellOccurrence* o = c.CellOccurrences().GetNextOccurrence(pos);
        if (!o->IsEventDeleted()) out.insert(o->GetEvent());
    }
    return out;
}

// The print engine's order on a crowded Month: a copy of the view built in place, zapped, built through the
// table, measured for overflow, and what did not fit listed by an overflow calendar.
TEST_F(PrintedMonth, CrowdedPageListsExactlyWhatWasLeftOverflowing) {
    VLSetDeterministicFont(FALSE);
    NewDocument();
    const WORD list = CreateEventList("Crowd", "C:\\CROWD.VE3", 7);
    auto addEvent = [&](const CString& text, BYTE day) {
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.startDate = VLDate(day, 2, 2026);
        rule.untilDate = rule.startDate;
        return (DWORD(list) << 16) | GetEventList(list)->AddEvent(rule, text, CString(""), TRUE);
    };
    std::set<DWORD> crowded;
    for (int i = 0; i < 40; ++i) {
        CString t;
        t.Format("Meeting %d", i + 1);
        crowded.insert(addEvent(t, 11));
    }
    addEvent("Dentist", 3);
    addEvent("Lunch", 3);

    TestCalendar view;
    ASSERT_TRUE(view.MakeWindow(800, 600));
    Bind(view, 2, VLDate(14, 2, 2026), 1);
    const LayoutLibraryEntry& month = App().m_LayoutLibraries[2];

    // A raster page stands in for the printer, so that the pictures below show what was measured.
    RasterPage page;
    CDC& dc = page.dc;
    alignas(CCalendar) unsigned char place[sizeof(CCalendar)];
    CCalendar::Construct(place);
    CCalendar& copy = *std::launder(reinterpret_cast<CCalendar*>(place));
    copy = view;
    VLDate key = view.GetKeyDate();
    copy.SetKeyDate(key);
    copy.SetStartDateInLayouts(key);
    copy.ModifyDate(copy.GetStartDate(2), 0);
    copy.ZapCalendar(1);
    // The page set-up gives the zapped copy its paper again.
    copy.SetViewX(850);
    copy.SetViewY(1100);
    copy.ViewRect().SetRect(25, 25, 825, 1075);
    month.BuildCalendarCellTable(copy);
    month.BuildCalendarOccurrenceTable(copy);
    ASSERT_TRUE(copy.LookForOverflow(&dc));
    EXPECT_GE(copy.CreateOverflowCalendar(&dc), 1);
    CCalendar* overflow = copy.GetOverflowCalendar();
    ASSERT_NE(overflow, nullptr);

    const std::multiset<DWORD> left = LeftOverflowing(copy);
    ASSERT_FALSE(left.empty());
    EXPECT_LT(left.size(), crowded.size()); // some of the 11th did fit
    for (DWORD e : left)
        EXPECT_TRUE(crowded.count(e)) << std::hex << e;

    // Measuring its forms built its tables.
    EXPECT_EQ(Listed(*overflow), left);
    for (CCalendarCell* cell : CellsOf(*overflow))
        EXPECT_EQ(cell->Date().GetDay(), 11);

    if (const char* dir = std::getenv("VL_LOOK_DIR")) {
        CDC& raster = dc;
        for (auto [cal, name] : {std::pair{&copy, "printed_month.png"}, {overflow, "printed_overflow.png"}}) {
            raster.FillSolidRect(0, 0, 850, 1100, RGB(255, 255, 255));
            cal->SetFormIndex(1);
            cal->SetRedoRects(TRUE);
            cal->DrawCalendar(&raster);
            VLSaveDCAsPng(raster.GetSafeHdc(), (std::string(dir) + "/" + name).c_str());
        }
    }
    copy.~CCalendar();
    view.FreeCalendarDataStructures();

    // The same page printed to PDF through the test renderer: the listing pages hold what the printed
    // page left overflowing.
    const char* look = std::getenv("VL_LOOK_DIR");
    const std::string pdf = look ? std::string(look) + "/printed_month.pdf" : Scratch("printed_month.pdf");
    vlrender::Options o;
    vlrender::OverflowCheck check;
    const auto pages = vlrender::RenderPdf(*m_doc, o, pdf, &check);
    ASSERT_GE(pages.size(), 2u);
    EXPECT_TRUE(pages.back().overflow);
    EXPECT_FALSE(check.leftOnParent.empty());
    EXPECT_EQ(check.listed, check.leftOnParent);
    DestroyEventList(list);
}

std::multiset<DWORD> InOverflowCell(CCalendar& c) {
    std::multiset<DWORD> out;
    POSITION pos = c.CellOccurrences().GetHeadPosition();
    while (pos) {
        CCellOccurrence* o = c.CellOccurrences().GetNextOccurrence(pos);
        if (o->IsInOverflowCell() && !o->IsEventDeleted()) out.insert(o->GetEvent());
    }
    return out;
}

// A second redo pass on the same page must place the same events where the first one did.
TEST_F(PrintedMonth, RedrawingACrowdedPageOverflowsTheSameEvents) {
    VLSetDeterministicFont(FALSE);
    NewDocument();
    const WORD list = CreateEventList("Crowd", "C:\\CROWD.VE3", 7);
    for (int i = 0; i < 40; ++i) {
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.startDate = rule.untilDate = VLDate(11, 2, 2026);
        CString t;
        t.Format("Meeting %d", i + 1);
        GetEventList(list)->AddEvent(rule, t, CString(""), TRUE);
    }
    CCalendar c;
    Bind(c, 2, VLDate(14, 2, 2026), 1);
    RasterPage page;
    CDC& dc = page.dc;
    std::multiset<DWORD> moved[2], left[2];
    for (int pass = 0; pass < 2; ++pass) {
        c.SetRedoRects(TRUE);
        c.DrawCalendar(&dc);
        moved[pass] = InOverflowCell(c);
        left[pass] = LeftOverflowing(c);
    }
    EXPECT_FALSE(moved[0].empty());
    EXPECT_FALSE(left[0].empty());
    EXPECT_EQ(moved[1], moved[0]);
    EXPECT_EQ(left[1], left[0]);
    c.FreeCalendarDataStructures();
    DestroyEventList(list);
}

// Heights in points of the words of a PDF page that start with a prefix, read back by pdftotext.
std::vector<double> WordHeights(const std::string& pdf, const std::string& prefix) {
    int rc = 0;
    const std::string xml = RunCommand("pdftotext -bbox " + pdf + " -", &rc);
    std::vector<double> out;
    if (rc != 0) return out;
    std::istringstream in(xml);
    std::string line;
    while (std::getline(in, line)) {
        double x0, y0, x1, y1;
        char word[64] = {};
        if (std::sscanf(line.c_str(), " <word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%63[^<]",
                        &x0, &y0, &x1, &y1, word) == 5 &&
            std::string(word).rfind(prefix, 0) == 0)
            out.push_back(y1 - y0);
    }
    return out;
}

// The print engine measures a copy on the printer before the document starts and prints it afterwards: both
// passes must lay the crowded day out alike, or the listing made from the measure misses what the page
// leaves. Empty fonts share one cache key, so a font another drawing selected in between would stay in use.
TEST_F(PrintedMonth, MeasuringOnThePrinterPlacesTheCrowdedDayAsPrintingDoes) {
    VLSetDeterministicFont(FALSE);
    for (const bool fonts : {false, true}) {
        SCOPED_TRACE(fonts ? "a new document's fonts" : "empty fonts");
        if (fonts) NewDocument();
        const WORD list = CreateEventList("Crowd", "C:\\CROWD.VE3", 7);
        for (int i = 0; i < 40; ++i) {
            VLEventRule rule;
            SetDefaultEventRule(&rule);
            rule.startDate = rule.untilDate = VLDate(11, 2, 2026);
            CString t;
            t.Format("Meeting %d", i + 1);
            GetEventList(list)->AddEvent(rule, t, CString(""), TRUE);
        }
        CCalendar c;
        Bind(c, 2, VLDate(14, 2, 2026), 1);
        HDC h = CreateDC("WINSPOOL", "Vellora PDF", nullptr, nullptr);
        ASSERT_NE(h, nullptr);
        CDC dc;
        dc.Attach(h);
        dc.m_bPrinting = TRUE;
        auto pass = [&](BOOL measure, std::multiset<DWORD>& moved, std::multiset<DWORD>& left) {
            c.SetupDC(&dc);
            vlrender::MapPaper(&dc);
            c.SetNoDisplay(measure);
            c.SetRedoRects(TRUE);
            c.DrawCalendar(&dc);
            moved = InOverflowCell(c);
            left = LeftOverflowing(c);
        };
        std::multiset<DWORD> moved[2], left[2];
        pass(TRUE, moved[0], left[0]);
        const char* look = std::getenv("VL_LOOK_DIR");
        const std::string file = fonts ? "measured_month.pdf" : "measured_month_empty_fonts.pdf";
        const std::string pdf = look ? std::string(look) + "/" + file : Scratch(file);
        const CString output = VLNativeToDos(pdf);
        DOCINFO di{sizeof(DOCINFO), "Calendar", output, nullptr, 0};
        ASSERT_GT(dc.StartDoc(&di), 0);
        ASSERT_GT(dc.StartPage(), 0);
        pass(FALSE, moved[1], left[1]);
        dc.EndPage();
        dc.EndDoc();
        dc.Detach();
        DeleteDC(h);
        ResetStockFontCache();
        EXPECT_FALSE(moved[0].empty());
        EXPECT_EQ(moved[1], moved[0]);
        EXPECT_EQ(left[1], left[0]);
        c.FreeCalendarDataStructures();
        DestroyEventList(list);
        // An empty font is the device's default height, a couple of points on a printer: only real fonts
        // read.
        if (!fonts) continue;

        // Readable on paper: every event drawn in its day or the overflow cell, in letters of a few points.
        EXPECT_FALSE(left[1].empty());
        const std::vector<double> meetings = WordHeights(pdf, "Meeting");
        EXPECT_EQ(meetings.size(), 40 - left[1].size());
        for (double points : meetings)
            EXPECT_GE(points, 5.0);
        const std::vector<double> headings = WordHeights(pdf, "Wed");
        ASSERT_EQ(headings.size(), 1u);
        EXPECT_GE(headings[0], 5.0);
    }
}

} // namespace

namespace {

// A greyed picture of an event's category is drawn behind the event's cell, across its middle.
TEST_F(LayoutPlugins, GridPageDrawsAGreyedPictureBehindItsCell) {
    const WORD list = CreateEventList("Pictures", "C:\\PICTURES.VE3", 7);
    // A 30 x 20 24-bit BMP.
    std::string bmp = "BM";
    auto put = [&bmp](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bmp += char((v >> (8 * i)) & 0xFF);
    };
    put(54 + 92 * 20, 4), put(0, 4), put(54, 4), put(40, 4), put(30, 4), put(20, 4), put(1, 2), put(24, 2);
    put(0, 4), put(92 * 20, 4), put(3938, 4), put(3938, 4), put(0, 4), put(0, 4);
    bmp += std::string(92 * 20, char(40));
    WriteNativeFile(Home() + "/ball.bmp", bmp);
    VLEventRule rule;
    SetDefaultEventRule(&rule);
    rule.startDate = rule.untilDate = VLDate(11, 2, 2026);
    VLEvent* e = GetEventList(list)->EventAt(GetEventList(list)->AddEvent(rule, CString("Match"), CString(""), TRUE));
    e->styleOverride.pictureSet = TRUE;
    e->styleOverride.picture = App().m_EmbeddedPictures.AddGraphicFromFilename(VLPath("C:\\ball.bmp"));
    e->styleOverride.graphicStyle.SetFormat(3);

    CCalendar c;
    Bind(c, 2, VLDate(14, 2, 2026), 1);
    HDC rec = VLCreateRecordingDC(850, 1100);
    CDC dc;
    dc.Attach(rec);
    c.SetRedoRects(TRUE);
    c.DrawCalendar(&dc);
    CCalendarCell* day11 = CellsOf(c)[10];
    ASSERT_EQ(day11->Date().GetDay(), 11);
    CRect cell = day11->CellRect();
    dc.LPtoDP(&cell);
    int pictures = 0;
    for (const VLRecordedCall& call : VLRecordedCalls(rec)) {
        if (call.name != "StretchDIBits" && call.name != "SetDIBitsToDevice") continue;
        CRect both;
        if (both.IntersectRect(&cell, &call.device) && both.PtInRect(cell.CenterPoint())) ++pictures;
    }
    EXPECT_EQ(pictures, 1);
    dc.Detach();
    DeleteDC(rec);
    c.FreeCalendarDataStructures();
    DestroyEventList(list);
}

} // namespace

namespace {

// An overflow listing is dated by its key date, the parent's, so its titles name the parent's period.
TEST_F(LayoutPlugins, OverflowListingTakesThePeriodOfItsKeyDate) {
    Layout(7).textPeriod = 2;
    CCalendar parent;
    Bind(parent, 2, VLDate(14, 2, 2026));
    CCalendar text;
    text.SetParent(&parent);
    VLDate key = parent.GetKeyDate();
    text.SetKeyDate(key);
    text.SetupLayoutLibraryLinks(7);
    text.BuildCellTable();
    EXPECT_EQ(text.GetLayoutStartDate().JulianDate(), VLDate(1, 2, 2026).JulianDate());
    text.SetParent(nullptr);
    text.FreeCalendarDataStructures();
    parent.FreeCalendarDataStructures();
}

} // namespace
