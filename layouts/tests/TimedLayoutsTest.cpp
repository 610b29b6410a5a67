// The week-schedule and day plug-ins as the engine binds them: slot arithmetic, cell tables, column
// geometry and what a paint records (bars, hatching, labels, colours).

#include "CalendarTestEnv.h"
#include "TimedFrame.h"

#include "VLTime.h"
#include "VLTimeFormat.h"
#include "data/CEventList.h"
#include "data/CEventStyle.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"
#include "data/VLEventRule.h"
#include "drawing/LayoutLibraryEntry.h"
#include "drawing/VLBanner.h"
#include "services/CVelmainApp.h"

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

const char* kFiles[] = {"VELWKHOURS.DLL", "VELDAYVIEW.DLL"};

struct Recorder {
    HDC rec = VLCreateRecordingDC(850, 1100);
    CDC dc;
    Recorder() { dc.Attach(rec); }
    ~Recorder() {
        dc.Detach();
        DeleteDC(rec);
    }
    const std::vector<VLRecordedCall>& Calls() const { return VLRecordedCalls(rec); }
    void Clear() { VLClearRecordedCalls(rec); }
};

class TimedLayouts : public CalendarTestEnv {
protected:
    void SetUp() override {
        CalendarTestEnv::SetUp();
        const char* bin = std::getenv("VL_BIN_DIR");
        ASSERT_NE(bin, nullptr);
        for (const char* f : kFiles)
            WriteNativeFile(m_prog + "/" + f, ReadNativeFile(std::string(bin) + "/" + f));
        if (!App().m_Categories.GetNormalStyle()) {
            App().m_Settings.m_bSuppressStyleFileMessage = TRUE;
            InitStyles();
        }
        m_list = CreateEventList("Timed", "C:\\TIMED.VE3", 7);
        for (WORD t : {5, 6, 9, 10}) {
            VLLayout& l = Layout(t);
            l.dayStartHour = 8;
            l.dayEndHour = 17;
            l.timeIncrement = 0;
            l.overflowSize = 1;
            l.facingPages = FALSE;
            l.multiColumn = FALSE;
            l.weekendStyle = 0;
            l.showSmallCalendars = FALSE;
            l.weekStart = MakeDayOfWeek(2); // Monday
        }
    }
    void TearDown() override {
        if (m_list) DestroyEventList(m_list);
        CalendarTestEnv::TearDown();
    }
    // A one-day event on 11 February 2026 (a Wednesday) in its own colour.
    VLEvent& Add(short start, short end, COLORREF color = 0, int day = 11) {
        CEventList& list = *GetEventList(m_list);
        return *list.EventAt(WORD(AddKey(start, end, color, day)));
    }
    // The same, answering the event's key (list << 16 | slot).
    DWORD AddKey(short start, short end, COLORREF color = 0, int day = 11) {
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.startDate = rule.untilDate = VLDate(BYTE(day), 2, 2026);
        rule.startTime = start;
        rule.endTime = end;
        CEventList& list = *GetEventList(m_list);
        const WORD index = list.AddEvent(rule, CString("Event"), CString(""), TRUE);
        VLEvent& e = *list.EventAt(index);
        e.styleOverride.colorSet = TRUE;
        e.styleOverride.textColor = color;
        return DWORD(m_list) << 16 | index;
    }
    // A banner of the event in the grid row, from the first cell to the last, as the occurrence pass keeps
    // them: one run of the banner list per row.
    static void AddBanner(CCalendar& c, WORD row, CCalendarCell& first, CCalendarCell& last, DWORD event) {
        auto* b = new VLBanner;
        b->SetEvent(event);
        b->SetCellFirst(first.GetPosition());
        b->SetCellLast(last.GetPosition());
        b->SetLen(short(last.GetCol() - first.GetCol() + 1));
        const POSITION pos = c.Banners().AddTail(b);
        b->SetPosition(pos);
        if (!c.GetFirstBannerInRow(row)) c.SetFirstBannerInRow(row, pos);
        ++c.BannersInRow(row);
    }
    void Bind(CCalendar& c, WORD type, const VLDate& date = VLDate(11, 2, 2026)) {
        c.SetupLayoutLibraryLinks(type);
        const LayoutLibraryEntry& entry = App().m_LayoutLibraries[type];
        ASSERT_NE(entry.module, nullptr);
        ASSERT_NE(entry.DrawCalendar, &DefaultDrawCalendar);
        VLDate d = date;
        c.SetStartDateInLayouts(d);
        c.SetKeyDate(d);
        c.SetViewX(850);
        c.SetViewY(1100);
        c.ViewRect().SetRect(25, 25, 825, 1075);
        c.BuildCellTable();
        c.BuildOccurrenceTable();
    }
    static void Draw(CCalendar& c, CDC& dc) {
        c.SetRedoRects(TRUE);
        c.DrawCalendar(&dc);
    }
    static std::vector<CCalendarCell*> CellsOf(CCalendar& c) {
        std::vector<CCalendarCell*> cells;
        for (POSITION pos = c.Cells().GetHeadPosition(); pos;)
            cells.push_back(c.Cells().GetNextCell(pos));
        return cells;
    }
    static CCalendarCell* SlotCell(CCalendar& c, int day, int time) {
        for (CCalendarCell* cell : CellsOf(c))
            if (!cell->IsAnOverflowCell() && cell->Date().GetDay() == day && cell->Date().GetTime() == time)
                return cell;
        return nullptr;
    }
    // Rectangles filled with a brush of the colour and style, as logical (left, top, right, bottom).
    static std::vector<CRect> Fills(const Recorder& r, COLORREF color, UINT style, int hatch = -1) {
        std::vector<CRect> out;
        for (const VLRecordedCall& call : r.Calls())
            if (call.name == "Rectangle" && call.brush.lbStyle == style && call.brush.lbColor == color &&
                (hatch < 0 || int(call.brush.lbHatch) == hatch) && call.args.size() == 4)
                out.emplace_back(call.args[0], call.args[1], call.args[2] - 1, call.args[3] - 1);
        return out;
    }
    WORD m_list = 0;
};

TEST(TimedFrame, SlotArithmeticOverEveryIncrement) {
    struct Case {
        WORD increment;
        int slots, minutes, labels;
        const char* texts;
    };
    const Case cases[] = {
        {0, 1, 60, 4, ":00 :15 :30 :45"},
        {1, 2, 30, 4, ":00 :15 :30 :45"},
        {2, 3, 20, 3, ":00 :20 :40"},
        {3, 4, 15, 4, ":00 :15 :30 :45"},
        {4, 6, 10, 6, ":00 :10 :20 :30 :40 :50"},
        {7, 1, 60, 4, ":00 :15 :30 :45"}, // not a value of the sheet: one hour
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.increment);
        EXPECT_EQ(timed::SlotsPerHour(k.increment), k.slots);
        EXPECT_EQ(timed::SlotMinutes(k.increment), k.minutes);
        EXPECT_EQ(timed::MinuteLabelCount(k.increment), k.labels);
        std::string texts;
        for (int i = 0; i < k.labels; ++i)
            texts += (i ? " :" : ":") +
                     std::string(i ? std::to_string(i * timed::MinuteLabelStep(k.increment)) : "00");
        EXPECT_EQ(texts, k.texts);
    }
    EXPECT_EQ(timed::WeekTimeBarWidth(850), 8);
    EXPECT_EQ(timed::DayTimeBarWidth(850), 9);
    EXPECT_EQ(timed::DayRightMargin(850), 24);
    const int untimed[] = {0, 100, 300, 400, 660};
    for (WORD size = 0; size <= 4; ++size)
        EXPECT_EQ(timed::UntimedRowHeight(1200, size), untimed[size]) << size;
    // Hours 8-17 under a small untimed row.
    EXPECT_EQ((1200 - timed::UntimedRowHeight(1200, 1)) / 10, 110);
}

// The minute labels a paint draws, for the slot lengths of the sheet.
TEST_F(TimedLayouts, MinuteLabelsFollowTheSlots) {
    const struct {
        WORD increment;
        std::set<std::string> labels;
    } cases[] = {{0, {":00", ":15", ":30", ":45"}},
                 {2, {":00", ":20", ":40"}},
                 {4, {":00", ":10", ":20", ":30", ":40", ":50"}}};
    for (const auto& k : cases)
        for (WORD type : {5, 6}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " increment " << k.increment);
            Layout(type).timeIncrement = k.increment;
            CCalendar c;
            Bind(c, type);
            Recorder r;
            Draw(c, r.dc);
            std::set<std::string> labels;
            for (const VLRecordedCall& call : r.Calls())
                if (!call.text.empty() && call.text[0] == ':') labels.insert(call.text);
            EXPECT_EQ(labels, k.labels);
            c.FreeCalendarDataStructures();
        }
}

// Two events sharing a 30-minute slot hatch the strip where both run, beside each event's own bar.
TEST_F(TimedLayouts, SharedSlotsAreHatchedInTheFirstTwoColours) {
    Layout(5).timeIncrement = 1;
    Layout(5).dayEndHour = 23;
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200), green = RGB(0, 150, 0),
                   grey = RGB(90, 90, 90);
    Add(540, 560, red);  // 9:00-9:20
    Add(550, 570, blue); // 9:10-9:30
    CCalendar c;
    Bind(c, 5);
    Recorder r;
    Draw(c, r.dc);
    CCalendarCell* slot = SlotCell(c, 11, 540);
    ASSERT_NE(slot, nullptr);
    const CRect cell = slot->CellRect();
    const int bar = timed::WeekTimeBarWidth(850);
    const CRect strip(cell.left - bar, cell.top, cell.left, cell.bottom);
    const LONG top = strip.top + LONG(strip.Height() * 10.0 / 30),
               bottom = strip.top + LONG(strip.Height() * 20.0 / 30);
    const LONG mid = strip.left + strip.Width() / 2;
    const auto left = Fills(r, red, BS_HATCHED, HS_BDIAGONAL),
               right = Fills(r, blue, BS_HATCHED, HS_BDIAGONAL);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(left[0], CRect(strip.left, top, mid, bottom));
    EXPECT_EQ(right[0], CRect(mid, top, strip.right, bottom));
    // Solid bars in the event colours.
    ASSERT_EQ(Fills(r, red, BS_SOLID).size(), 1u);
    EXPECT_EQ(Fills(r, red, BS_SOLID)[0].top, strip.top);

    // A third event in the slot adds no colour; a bar past midnight ends at the bottom of the last row.
    Add(545, 565, green);
    Add(1380, 60, grey); // 23:00-01:00
    c.BuildOccurrenceTable();
    r.Clear();
    Draw(c, r.dc);
    EXPECT_EQ(Fills(r, red, BS_HATCHED).size(), 1u);
    EXPECT_EQ(Fills(r, blue, BS_HATCHED).size(), 1u);
    EXPECT_TRUE(Fills(r, green, BS_HATCHED).empty());
    CCalendarCell* last = SlotCell(c, 11, 23 * 60 + 30);
    ASSERT_NE(last, nullptr);
    const auto night = Fills(r, grey, BS_SOLID);
    ASSERT_EQ(night.size(), 1u);
    EXPECT_EQ(night[0].top, SlotCell(c, 11, 1380)->CellRect().top);
    EXPECT_NEAR(night[0].bottom, last->CellRect().bottom, 1); // two rounded slot heights
    c.FreeCalendarDataStructures();
}

// A start without an end gets a bar one slot long, not one to 23:58; a 30-minute event in one-hour slots
// is half a row tall.
TEST_F(TimedLayouts, BarLengths) {
    const COLORREF open = RGB(10, 120, 10), half = RGB(120, 10, 10);
    Add(600, VLTime::NO_TIME, open); // 10:00, no end
    Add(720, 750, half);             // 12:00-12:30
    for (WORD type : {5, 6}) {
        SCOPED_TRACE(type);
        CCalendar c;
        Bind(c, type);
        Recorder r;
        Draw(c, r.dc);
        const CRect ten = SlotCell(c, 11, 600)->CellRect(), noon = SlotCell(c, 11, 720)->CellRect();
        const auto a = Fills(r, open, BS_SOLID), b = Fills(r, half, BS_SOLID);
        ASSERT_EQ(a.size(), 1u);
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(a[0].top, ten.top);
        EXPECT_EQ(a[0].bottom, ten.bottom);
        EXPECT_EQ(b[0].top, noon.top);
        EXPECT_EQ(b[0].Height(), noon.Height() / 2);
        c.FreeCalendarDataStructures();
    }
}

// The banners of an hour row draw bars in the strips of the columns they span, once each, and count in
// those slots: an event with an end and no start runs from the top of the shown hours to its end.
TEST_F(TimedLayouts, BannersOfARowDrawBarsAndShareSlots) {
    Layout(5).timeIncrement = 1;
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200), green = RGB(0, 150, 0),
                   grey = RGB(90, 90, 90), pink = RGB(230, 120, 160), brown = RGB(120, 70, 20);
    AddKey(480, 500, blue); // Wednesday 8:00-8:20
    // The banners' events lie outside the week, so that only the banners show them.
    const DWORD early = AddKey(VLTime::NO_TIME, 420, green, 20);        // ends before the shown hours
    const DWORD toHalfPastNine = AddKey(VLTime::NO_TIME, 570, red, 20); // no start, ends at 9:30
    const DWORD untimed = AddKey(VLTime::NO_TIME, VLTime::NO_TIME, grey, 20);
    const DWORD hidden = AddKey(VLTime::NO_TIME, 600, pink, 20);
    GetEventList(m_list)->EventAt(WORD(hidden))->bannerData.hidden = TRUE;
    const DWORD tenToEleven = AddKey(600, 660, brown, 20);
    CCalendar c;
    Bind(c, 5);
    // Row 0 (8:00): Tuesday to Thursday; the others over the whole week. Row 2 (10:00): Monday, Tuesday.
    AddBanner(c, 0, *SlotCell(c, 9, 480), *SlotCell(c, 15, 480), early);
    AddBanner(c, 0, *SlotCell(c, 10, 480), *SlotCell(c, 12, 480), toHalfPastNine);
    AddBanner(c, 0, *SlotCell(c, 9, 480), *SlotCell(c, 15, 480), untimed);
    AddBanner(c, 0, *SlotCell(c, 9, 480), *SlotCell(c, 15, 480), hidden);
    AddBanner(c, 2, *SlotCell(c, 9, 600), *SlotCell(c, 10, 600), tenToEleven);
    Recorder r;
    Draw(c, r.dc);
    const int bar = timed::WeekTimeBarWidth(850);
    auto stripOf = [&](int day, int time) {
        const CRect cell = SlotCell(c, day, time)->CellRect();
        return CRect(cell.left - bar, cell.top, cell.left, cell.bottom);
    };
    const auto reds = Fills(r, red, BS_SOLID);
    ASSERT_EQ(reds.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        const CRect s = stripOf(10 + k, 480);
        EXPECT_EQ(reds[size_t(k)], CRect(s.left, s.top, s.right, s.top + LONG(s.Height() * 90.0 / 30)));
    }
    const auto browns = Fills(r, brown, BS_SOLID);
    ASSERT_EQ(browns.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        const CRect s = stripOf(9 + k, 600);
        EXPECT_EQ(browns[size_t(k)], CRect(s.left, s.top, s.right, s.top + LONG(s.Height() * 60.0 / 30)));
    }
    for (COLORREF none : {green, grey, pink})
        EXPECT_TRUE(Fills(r, none, BS_SOLID).empty() && Fills(r, none, BS_HATCHED).empty()) << none;
    // Wednesday 8:00 holds the timed event and the banner; the banner that ends before the hours adds
    // no colour of its own.
    const CRect s = stripOf(11, 480);
    const LONG mid = s.left + s.Width() / 2, bottom = s.top + LONG(s.Height() * 20.0 / 30);
    const auto left = Fills(r, blue, BS_HATCHED, HS_BDIAGONAL),
               right = Fills(r, red, BS_HATCHED, HS_BDIAGONAL);
    ASSERT_EQ(left.size(), 1u);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(left[0], CRect(s.left, s.top, mid, bottom));
    EXPECT_EQ(right[0], CRect(mid, s.top, s.right, bottom));
    if (const char* dir = std::getenv("VL_LOOK_DIR")) {
        // The page on a raster, to be looked at.
        HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        HDC mem = CreateCompatibleDC(screen);
        HBITMAP bm = CreateCompatibleBitmap(screen, 850, 1100);
        DeleteDC(screen);
        HGDIOBJ old = SelectObject(mem, bm);
        CDC page;
        page.Attach(mem);
        page.PatBlt(0, 0, 850, 1100, WHITENESS);
        Draw(c, page);
        VLSaveDCAsPng(mem, (std::string(dir) + "/week_banner_bars.png").c_str());
        page.Detach();
        SelectObject(mem, old);
        DeleteObject(bm);
        DeleteDC(mem);
    }
    c.FreeCalendarDataStructures();
}

// Overlapping bars of one colour in a strip are drawn as one; a bar of another colour drawn between them
// keeps them apart, so that it stays under the later one.
TEST_F(TimedLayouts, OverlappingBarsOfOneColourAreJoined) {
    Layout(5).timeIncrement = 1;
    const COLORREF red = RGB(200, 0, 0), blue = RGB(0, 0, 200), green = RGB(0, 150, 0);
    Add(540, 580, red); // 9:00-9:40, 9:05-9:15, 9:10-10:00
    Add(545, 555, blue);
    Add(550, 600, red);
    Add(660, 700, green); // 11:00-11:40, 11:10-12:00
    Add(670, 720, green);
    CCalendar c;
    Bind(c, 5);
    Recorder r;
    Draw(c, r.dc);
    EXPECT_EQ(Fills(r, red, BS_SOLID).size(), 2u);
    EXPECT_EQ(Fills(r, blue, BS_SOLID).size(), 1u);
    const auto greens = Fills(r, green, BS_SOLID);
    ASSERT_EQ(greens.size(), 1u);
    const CRect cell = SlotCell(c, 11, 660)->CellRect();
    const double h = cell.Height();
    const LONG second = cell.top + LONG(h * 10 / 30);
    EXPECT_EQ(greens[0], CRect(cell.left - timed::WeekTimeBarWidth(850), cell.top, cell.left,
                               std::max(cell.top + LONG(h * 40 / 30), second + LONG(h * 50 / 30))));
    c.FreeCalendarDataStructures();
}

TEST_F(TimedLayouts, TwentyFourHourClockHasNoAmPmText) {
    VLTimeFormat& f = VLTime::GetVLTimeFormat(VLTime::PROGRAM_FORMAT);
    const VLTimeFormat saved = f;
    for (BOOL twentyFour : {FALSE, TRUE}) {
        f.SetTwentyFour(twentyFour);
        CCalendar c;
        Bind(c, 5);
        Recorder r;
        Draw(c, r.dc);
        int designators = 0;
        for (const VLRecordedCall& call : r.Calls())
            designators += call.text == static_cast<LPCSTR>(f.GetBeforeNoon()) ||
                           call.text == static_cast<LPCSTR>(f.GetAfterNoon());
        EXPECT_EQ(designators > 0, !twentyFour);
        EXPECT_EQ(c.AMPMHead(0).Text().IsEmpty(), twentyFour);
        c.FreeCalendarDataStructures();
    }
    f = saved;
}

// Printing in black and white: every colour is black or white, except the day layout's solid grid pen.
TEST_F(TimedLayouts, BlackAndWhitePrintUsesOnlyBlackAndWhite) {
    const COLORREF border = RGB(0, 0, 255);
    Add(540, 600, RGB(200, 0, 0)).bannerData.dayFlags = 4;
    Add(550, 570, RGB(0, 200, 0));
    for (WORD type : {5, 6}) {
        SCOPED_TRACE(type);
        Layout(type).timeIncrement = 1;
        Layout(type).cellBorder.SetBorderColor(border);
        CCalendar c;
        Bind(c, type);
        c.SetBlackAndWhite(TRUE);
        Recorder r;
        r.dc.m_bPrinting = TRUE;
        Draw(c, r.dc);
        int gridPens = 0;
        for (const VLRecordedCall& call : r.Calls()) {
            if (IsRectEmpty(&call.device)) continue;
            const bool bw = [](COLORREF x) { return x == 0 || x == 0xFFFFFF; }(call.pen.lopnColor);
            if (!bw && type == 6 && call.pen.lopnColor == border && call.pen.lopnStyle == PS_SOLID) {
                ++gridPens;
                continue;
            }
            EXPECT_TRUE(call.pen.lopnStyle == PS_NULL || bw) << call.name << " pen " << call.pen.lopnColor;
            if (call.brush.lbStyle != BS_NULL) {
                EXPECT_TRUE(call.brush.lbColor == 0 || call.brush.lbColor == 0xFFFFFF) << call.name;
            }
            if (call.name == "TextOut" || call.name == "ExtTextOut") {
                EXPECT_TRUE(call.textColor == 0 || call.textColor == 0xFFFFFF) << call.text;
            }
        }
        EXPECT_EQ(gridPens > 0, type == 6);
        c.FreeCalendarDataStructures();
    }
}

TEST_F(TimedLayouts, WeekColumnsByWeekendStyle) {
    // "Weekdays only" from Monday: five columns Monday to Friday, no weekend cells.
    Layout(5).weekendStyle = 1;
    {
        CCalendar c;
        Bind(c, 5);
        EXPECT_EQ(c.GetColCnt(), 5);
        std::set<int> columns;
        for (CCalendarCell* cell : CellsOf(c)) {
            const int wd = cell->Date().Weekday();
            EXPECT_TRUE(wd >= 1 && wd <= 5) << wd;
            EXPECT_EQ(cell->GetCol(), wd - 1);
            columns.insert(cell->GetCol());
        }
        EXPECT_EQ(columns.size(), 5u);
        c.FreeCalendarDataStructures();
    }
    // "Small weekends" on a 1200-unit grid part: 100 and 200.
    Layout(5).weekendStyle = 2;
    {
        CCalendar c;
        Bind(c, 5);
        Recorder r;
        Draw(c, r.dc);
        const LONG L =
            SlotCell(c, 9, 480)->CellRect().left - timed::WeekTimeBarWidth(850) - c.ViewRect().left;
        c.ViewRect().right = c.ViewRect().left + L + 1200;
        Draw(c, r.dc);
        for (int col = 0; col < 7; ++col) // Monday to Friday, then the weekend
            EXPECT_EQ(c.GetCellX(col), col >= 5 ? 100 : 200) << col;
        c.FreeCalendarDataStructures();
    }
    // Facing "Standard": four day columns on the first page, three and the to-do column on the second.
    Layout(5).weekendStyle = 0;
    Layout(5).facingPages = TRUE;
    {
        CCalendar c;
        Bind(c, 5);
        EXPECT_EQ(c.GetColCnt(), 8);
        Recorder r;
        Draw(c, r.dc);
        const LONG W = c.ViewRect().Width() - (SlotCell(c, 9, 480)->CellRect().left -
                                               timed::WeekTimeBarWidth(850) - c.ViewRect().left);
        for (int col = 0; col < 8; ++col) {
            EXPECT_EQ(c.GetColForm(col), col < 4 ? 1 : 2) << col;
            if (col != 3 && col != 7) {
                EXPECT_EQ(c.GetCellX(col), 2 * W / 8) << col;
            }
        }
        ASSERT_NE(c.GetToDoCell(), nullptr);
        CCalendarCell* todo = c.Cells().GetCellAt(c.GetToDoCell());
        EXPECT_EQ(todo->GetForm(), 2);
        EXPECT_EQ(todo->CellRect().right, c.ViewRect().right);
        // The second page shows the to-do heading.
        c.SetFormIndex(2);
        r.Clear();
        Draw(c, r.dc);
        bool toDo = false;
        for (const VLRecordedCall& call : r.Calls())
            toDo = toDo || call.text == "To Do";
        EXPECT_TRUE(toDo);
        c.FreeCalendarDataStructures();
    }
}

// The heading's day number follows the date across a month end; a name too wide even as one letter leaves
// only the numbers.
TEST_F(TimedLayouts, WeekHeadingsShowDayNumbersAndShortenNames) {
    CCalendar c;
    Bind(c, 5, VLDate(1, 4, 2026)); // the week from Monday 30 March
    Recorder r;
    Draw(c, r.dc);
    const char* days[] = {"30", "31", "1", "2", "3", "4", "5"};
    for (int col = 0; col < 7; ++col) {
        EXPECT_EQ(std::string(c.DayHead(col).Text()), days[col]);
        EXPECT_FALSE(c.ColHead(col).Text().IsEmpty());
    }
    c.ColumnHeaderTextStyle().GetLogFont()->lfHeight = -400;
    Draw(c, r.dc);
    EXPECT_EQ(c.GetColHeadLen(), 0);
    for (int col = 0; col < 7; ++col) {
        EXPECT_TRUE(c.ColHead(col).Text().IsEmpty()) << col;
        EXPECT_FALSE(c.DayHead(col).Text().IsEmpty()) << col;
    }
    c.FreeCalendarDataStructures();
}

// Every created cell is fetched once: one event at each hour lands in exactly one cell, also with the
// ending hour 24 (no row for it in the week, one in the day).
TEST_F(TimedLayouts, EachCellIsFetchedOnce) {
    for (int h = 0; h < 24; ++h)
        Add(short(h * 60), short(h * 60 + 10));
    Add(VLTime::NO_TIME, VLTime::NO_TIME);
    for (WORD type : {5, 6})
        for (WORD end : {17, 24}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " to " << end);
            Layout(type).dayStartHour = 0;
            Layout(type).dayEndHour = end;
            CCalendar c;
            Bind(c, type);
            int rows = 0;
            std::multiset<DWORD> seen;
            for (CCalendarCell* cell : CellsOf(c)) {
                if (cell->Date().GetDay() != 11) continue;
                POSITION pos = cell->GetFirstCellOccur();
                for (short i = 0; pos && i < cell->GetCellOccurCount(); ++i)
                    seen.insert(c.CellOccurrences().GetNextOccurrence(pos)->GetEvent());
                rows += !cell->IsAnOverflowCell();
            }
            EXPECT_EQ(rows, type == 5 ? std::min(end, WORD(23)) + 1 : end + 1);
            EXPECT_EQ(seen.size(), 25u);
            EXPECT_EQ(std::set<DWORD>(seen.begin(), seen.end()).size(), 25u);
            c.FreeCalendarDataStructures();
        }
}

// A cell allocation that fails anywhere in the table (first, middle, the untimed or to-do cell last)
// leaves no cells and no positions into them; the next pass builds the table whole again.
TEST_F(TimedLayouts, FailedCellAllocationLeavesNoCells) {
    Add(short(9 * 60), short(10 * 60));
    for (WORD type : {5, 6}) {
        Layout(type).facingPages = type == 5;
        CCalendar c;
        Bind(c, type);
        const int all = int(CellsOf(c).size());
        ASSERT_GT(all, 2);
        using FailAt = void (*)(int);
        auto failAt = reinterpret_cast<FailAt>(
            GetProcAddress(App().m_LayoutLibraries[type].module, "VLTimedFailAllocation"));
        ASSERT_NE(failAt, nullptr);
        for (int n : {1, all / 2, all - 1, all}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", allocation " << n << " of " << all);
            failAt(n);
            c.BuildCellTable();
            failAt(0);
            EXPECT_TRUE(CellsOf(c).empty());
            EXPECT_EQ(c.GetFirstOverflowCell(), nullptr);
            EXPECT_EQ(c.GetLastOverflowCell(), nullptr);
            EXPECT_EQ(c.GetToDoCell(), nullptr);
            c.BuildOccurrenceTable();
            Recorder r;
            Draw(c, r.dc);
            c.BuildCellTable();
            EXPECT_EQ(int(CellsOf(c).size()), all);
        }
        c.FreeCalendarDataStructures();
    }
}

TEST_F(TimedLayouts, PrintingAlwaysRecomputes) {
    CCalendar c;
    Bind(c, 9);
    Recorder r;
    Draw(c, r.dc);
    const CRect before = CellsOf(c).front()->CellRect();
    c.ViewRect().OffsetRect(0, 100);
    c.SetRedoRects(FALSE);
    c.DrawCalendar(&r.dc);
    EXPECT_EQ(CellsOf(c).front()->CellRect(), before);
    r.dc.m_bPrinting = TRUE;
    c.DrawCalendar(&r.dc);
    EXPECT_NE(CellsOf(c).front()->CellRect(), before);
    EXPECT_FALSE(c.GetRedoRects());
    c.FreeCalendarDataStructures();
}

TEST_F(TimedLayouts, DayInTwoColumnsPadsAnOddHourCount) {
    Layout(6).multiColumn = TRUE;
    Layout(6).dayEndHour = 18;
    Add(13 * 60 + 30, 14 * 60 + 30, RGB(0, 90, 200));
    CCalendar c;
    Bind(c, 6);
    std::set<int> hours[2];
    for (CCalendarCell* cell : CellsOf(c))
        if (!cell->IsAnOverflowCell()) {
            hours[cell->GetCol()].insert(cell->Date().GetTime() / 60);
            EXPECT_LT(cell->GetRow(), 6);
        }
    EXPECT_EQ(hours[0], (std::set<int>{8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(hours[1], (std::set<int>{14, 15, 16, 17, 18, 19}));
    EXPECT_EQ(Layout(6).dayEndHour, 18); // put back after the occurrence pass
    // A bar crossing the first column's bottom continues at the top of the second.
    Recorder r;
    Draw(c, r.dc);
    const auto bars = Fills(r, RGB(0, 90, 200), BS_SOLID);
    ASSERT_EQ(bars.size(), 2u);
    const CRect thirteen = SlotCell(c, 11, 13 * 60)->CellRect(),
                fourteen = SlotCell(c, 11, 14 * 60)->CellRect();
    for (const CRect& b : bars) {
        if (b.left < thirteen.left) {
            EXPECT_EQ(b.bottom, thirteen.bottom);
            EXPECT_EQ(b.top, thirteen.top + thirteen.Height() / 2);
        } else {
            EXPECT_EQ(b.top, fourteen.top);
            EXPECT_LT(b.right, fourteen.left + 2);
        }
    }
    c.FreeCalendarDataStructures();
}

TEST_F(TimedLayouts, DayOffCalendar) {
    CCalendar c;
    Bind(c, 6);
    const struct {
        VLDate date;
        BOOL off;
    } cases[] = {{VLDate(11, 2, 2026, 479), TRUE},     {VLDate(11, 2, 2026, 480), FALSE},
                 {VLDate(11, 2, 2026), FALSE},         {VLDate(11, 2, 2026, 17 * 60 + 59), FALSE},
                 {VLDate(11, 2, 2026, 18 * 60), TRUE}, {VLDate(12, 2, 2026), TRUE},
                 {VLDate(10, 2, 2026, 600), TRUE}};
    for (const auto& k : cases) {
        VLDate d = k.date;
        EXPECT_EQ(c.OffCalendar(d), k.off) << d.GetDay() << " " << d.GetTime();
    }
    c.FreeCalendarDataStructures();
}

// The facing second page: the two headed writing areas and the small calendars, nothing of the day.
TEST_F(TimedLayouts, DayFacingPageHoldsOnlyTheWritingAreas) {
    Layout(6).facingPages = TRUE;
    Layout(6).showSmallCalendars = TRUE;
    Add(600, 660, RGB(200, 0, 0));
    CCalendar c;
    Bind(c, 6);
    Recorder r;
    Draw(c, r.dc);
    EXPECT_EQ(c.GetTotalFormsReq(), 2);
    c.SetFormIndex(2);
    r.Clear();
    Draw(c, r.dc);
    std::set<std::string> texts;
    for (const VLRecordedCall& call : r.Calls())
        if (!call.text.empty()) texts.insert(call.text);
    EXPECT_TRUE(texts.count("To Do"));
    EXPECT_FALSE(texts.count("Event"));
    EXPECT_FALSE(texts.count(":00"));
    EXPECT_TRUE(Fills(r, RGB(200, 0, 0), BS_SOLID).empty());
    c.FreeCalendarDataStructures();
}

} // namespace
