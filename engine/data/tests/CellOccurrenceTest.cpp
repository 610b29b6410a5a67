// The occurrence records and banners a calendar cell receives from the open lists.

#include "data/EngineLinks.h"
#include "data/EventLists.h"
#include "data/OccurrenceCursors.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"

#include "base/DosPath.h"
#include "modules/Modules.h"

#include "EventListSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <strings.h>

namespace {

class CellOccurrences : public EventListEnv {
protected:
    void SetUp() override {
        EventListEnv::SetUp();
        // No layout plug-in can be found: every type binds to the engine's defaults, so switching is free.
        const std::string empty = Scratch("no-plugins");
        WriteNativeFile(empty + "/.keep", "");
        Settings().m_ProgramDir = CString(VLNativeToDos(empty)) + "\\";
        VLSetProgramFolder(empty.c_str());
        calendar = std::make_unique<CCalendar>();
    }
    void TearDown() override {
        calendar.reset();
        EventListEnv::TearDown();
    }
    void UseLayout(WORD type, WORD startHour = 8, WORD endHour = 17) {
        calendar->SetupLayoutLibraryLinks(type);
        ASSERT_EQ(calendar->GetLayoutType(), type);
        ASSERT_NE(calendar->GetLayout(), nullptr);
        calendar->GetLayout()->dayStartHour = startHour;
        calendar->GetLayout()->dayEndHour = endHour;
    }
    CCalendarCell& Cell(const char* ymd, short row = 0, short col = 0, short time = VLTime::NO_TIME) {
        auto* cell = new CCalendarCell;
        cell->Date() = VLDate(Day(ymd));
        cell->Date().SetTime(time);
        cell->SetRow(row);
        cell->SetCol(col);
        cell->SetPosition(calendar->Cells().AddTail(cell));
        return *cell;
    }
    WORD Add(WORD list, const char* text, const char* from, const char* until, short start = VLTime::NO_TIME,
             short end = VLTime::NO_TIME, BYTE priority = 0, bool banner = false) {
        VLEventRule r = Daily(from, until);
        r.startTime = start;
        r.endTime = end;
        r.priority = priority;
        VLBannerData b;
        if (banner) b.effect = 2;
        const WORD e = L(list).AddEvent(r, text, "", L(list).GetDefaultStyle(), b, 1);
        EXPECT_GT(e, 0);
        return e;
    }
    // The texts of the cell's occurrence records, in list order.
    std::vector<std::string> TextsOf(const CCalendarCell& cell) {
        std::vector<std::string> out;
        POSITION pos = cell.GetFirstCellOccur();
        for (short n = cell.GetCellOccurCount(); pos && n; --n) {
            const CCellOccurrence* o = calendar->CellOccurrences().GetNextOccurrence(pos);
            EXPECT_EQ(o->IsOverflow(), FALSE);
            out.push_back(std::string(GetEventById(o->GetEvent())->text));
        }
        return out;
    }
    std::unique_ptr<CCalendar> calendar;
};

using Texts = std::vector<std::string>;

TEST_F(CellOccurrences, FirstDayOfTheListAndEqualEventsInTheEventOrder) {
    UseLayout(2);
    const WORD l = NewList();
    Add(l, "a", "20240301", "20240301");
    Add(l, "b", "20240301", "20240305");
    Add(l, "c", "20240302", "20240302");
    Add(l, "late", "20240301", "20240301", VLTime::NO_TIME, VLTime::NO_TIME, 3);
    // Equal time and priority: the later text comes first.
    CCalendarCell& first = Cell("20240301");
    FetchCellOccurrences(first, *calendar, 0);
    EXPECT_EQ(TextsOf(first), (Texts{"b", "a", "late"}));
    CCalendarCell& second = Cell("20240302");
    FetchCellOccurrences(second, *calendar, 0);
    EXPECT_EQ(TextsOf(second), (Texts{"c", "b"}));
    EXPECT_EQ(calendar->CellOccurrences().GetCount(), 5);
    // The second occurrence of "b" carries its event occurrence number.
    POSITION pos = second.GetFirstCellOccur();
    calendar->CellOccurrences().GetNextOccurrence(pos);
    EXPECT_EQ(calendar->CellOccurrences().GetNextOccurrence(pos)->GetOccurNum(), 2);
    CCalendarCell& none = Cell("20240229");
    FetchCellOccurrences(none, *calendar, 0);
    EXPECT_EQ(none.GetCellOccurCount(), 0);
    EXPECT_EQ(none.GetFirstCellOccur(), nullptr);
}

TEST_F(CellOccurrences, FiftyPlacedByTheEventOrderWhateverListTheyComeFrom) {
    UseLayout(2);
    // The newest list is walked first; its 50 events must not crowd out the older list's better one.
    const WORD older = NewList();
    Add(older, "urgent", "20240310", "20240310", VLTime::NO_TIME, VLTime::NO_TIME, 0);
    const WORD newer = NewList();
    for (int i = 0; i < 50; ++i) {
        const std::string text = "t" + std::to_string(100 + i);
        Add(newer, text.c_str(), "20240310", "20240310", VLTime::NO_TIME, VLTime::NO_TIME, 1);
    }
    CCalendarCell& cell = Cell("20240310");
    FetchCellOccurrences(cell, *calendar, 0);
    const Texts got = TextsOf(cell);
    ASSERT_EQ(got.size(), 50u);
    EXPECT_EQ(got.front(), "urgent");
    // The 51st in the event order (the smallest text of the lower priority) is not placed.
    EXPECT_EQ(got.back(), "t101");
    EXPECT_EQ(std::count(got.begin(), got.end(), "t100"), 0);
}

TEST_F(CellOccurrences, TimedSlotsAndTheCellOfUntimedAndOutsideEvents) {
    UseLayout(5, 8, 17);
    const WORD l = NewList();
    const char* d = "20240311";
    Add(l, "into the day", d, d, 7 * 60, 8 * 60 + 30);
    Add(l, "before the day", d, d, 6 * 60, 7 * 60);
    Add(l, "at ten past", d, d, 8 * 60 + 10);
    Add(l, "evening", d, d, 19 * 60);
    Add(l, "untimed", d, d);
    Add(l, "half past", d, d, 8 * 60 + 30);
    struct Row {
        short time;
        int minutes;
        Texts want;
    } rows[] = {
        {8 * 60, 30, {"into the day", "at ten past"}},
        {8 * 60 + 30, 30, {"half past"}},
        {9 * 60, 30, {}},
        // Pass 1 (timed, wholly outside the hours) before pass 2 (untimed); the layout shows no times, so
        // within a pass the texts order them.
        {VLTime::NO_TIME, -1, {"evening", "before the day", "untimed"}},
        {VLTime::NO_TIME, 0, {"untimed", "into the day", "half past", "evening", "before the day", "at ten past"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.time << " / " << r.minutes);
        CCalendarCell& cell = Cell(d, 0, 0, r.time);
        FetchCellOccurrences(cell, *calendar, r.minutes);
        EXPECT_EQ(TextsOf(cell), r.want);
    }
}

TEST_F(CellOccurrences, BannersJoinAcrossARowAndStayOffTheDayLayouts) {
    const WORD l = NewList();
    Add(l, "trip", "20240304", "20240306", VLTime::NO_TIME, VLTime::NO_TIME, 0, true);
    Add(l, "timed trip", "20240304", "20240306", 9 * 60, VLTime::NO_TIME, 0, true);
    struct Row {
        WORD type;
        int banners;
        int occurrences;
    } rows[] = {{2, 2, 0}, {5, 1, 3}, {9, 1, 3}, {4, 0, 6}, {6, 0, 6}, {10, 0, 6}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        calendar = std::make_unique<CCalendar>();
        UseLayout(r.type);
        // The middle day first: the banner grows to the right and then to the left.
        for (auto [ymd, col] : {std::pair{"20240305", 3}, {"20240306", 4}, {"20240304", 2}})
            FetchCellOccurrences(Cell(ymd, 1, short(col)), *calendar, 0);
        EXPECT_EQ(calendar->Banners().GetCount(), r.banners);
        EXPECT_EQ(calendar->BannersInRow(1), r.banners);
        EXPECT_EQ(calendar->CellOccurrences().GetCount(), r.occurrences);
        if (r.banners) {
            const VLBanner* b = calendar->Banners().GetBannerAt(calendar->GetFirstBannerInRow(1));
            EXPECT_EQ(b->GetLen(), 3);
            EXPECT_EQ(calendar->Cells().GetCellAt(b->GetCellFirst())->GetCol(), 2);
            EXPECT_EQ(calendar->Cells().GetCellAt(b->GetCellLast())->GetCol(), 4);
            EXPECT_EQ(b->GetOccurNum(), 2);
            EXPECT_TRUE(b->IsOverflow());
        }
    }
}

// A new banner gets its text; a date-sensitive one joins the next day only when its text reads the same
// there.
TEST_F(CellOccurrences, BannerTextsAndDateSensitiveJoins) {
    const struct {
        const char* text;
        std::vector<std::string> banners; // text of each banner, in list order
        bool sensitive;
    } cases[] = {
        {"Trip", {"Trip"}, false},
        // The occurrence number changes from day to day.
        {"Day &count", {"Day 1st", "Day 2nd", "Day 3rd"}, true},
        // Date sensitive, but the same in every cell of the row.
        {"Week &weeknumber", {"Week 1"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        calendar = std::make_unique<CCalendar>();
        UseLayout(2);
        const WORD l = NewList();
        Add(l, c.text, "20240304", "20240306", VLTime::NO_TIME, VLTime::NO_TIME, 0, true);
        for (short col = 0; col < 3; ++col)
            FetchCellOccurrences(Cell(col == 0 ? "20240304" : col == 1 ? "20240305" : "20240306", 0, col),
                                 *calendar, 0);
        std::vector<std::string> texts;
        int days = 0;
        for (POSITION pos = calendar->Banners().GetHeadPosition(); pos;) {
            VLBanner* b = calendar->Banners().GetNextBanner(pos);
            texts.push_back(std::string(b->Text()));
            days += b->GetLen();
            EXPECT_EQ(bool(b->IsDateSensitive()), c.sensitive);
        }
        EXPECT_EQ(texts, c.banners);
        EXPECT_EQ(days, 3);
        calendar.reset();
        DestroyEventList(l);
    }
}

// A page of several months (each one 42 days from a Sunday, so every month's first cell lies before where
// the last one left the cursors) rebuilt, left for other pages and came back to, and rebuilt after a list
// changed: every cell as it is when each cell is fetched from freshly made cursors.
TEST_F(CellOccurrences, RebuiltPagesMatchCellsFetchedFromFreshCursors) {
    UseLayout(2);
    using Records = std::vector<std::pair<DWORD, WORD>>;
    const WORD big = NewList(), small = NewList();
    const auto daily = [&](WORD l, const char* text, const char* from, const char* until, BYTE priority = 0) {
        return Add(l, text, from, until, VLTime::NO_TIME, VLTime::NO_TIME, priority);
    };
    // Over 2,047 occurrences, so the walks pass checkpoints and the list has an end cursor; equal events
    // (same text, time and priority) tie on every day they share.
    const WORD moved = daily(big, "same", "20230101", "20241231");
    daily(big, "same", "20230101", "20241231");
    daily(big, "other", "20230601", "20240630", 1);
    Add(big, "timed", "20231001", "20240501", 9 * 60);
    for (int i = 0; i < 60; ++i) {
        const VLDate d(Day("20231101") + DWORD(i * 3));
        const std::string ymd = std::to_string(d.GetYear() * 10000 + d.GetMonth() * 100 + d.GetDay());
        daily(big, i % 2 ? "single" : "same", ymd.c_str(), ymd.c_str(), BYTE(i % 3));
    }
    ASSERT_GT(L(big).GetOccurrenceCount(), 2047);
    // This list begins on the page's first day: walks to it stop at the list's start.
    VLEventRule weekly = Daily("20231231", "20240630");
    weekly.weekdays = MakeDayOfWeek(1);
    VLBannerData plain;
    ASSERT_GT(L(small).AddEvent(weekly, "weekly", "", L(small).GetDefaultStyle(), plain, 1), 0);
    daily(small, "short", "20240120", "20240215");
    daily(small, "alone", "20240201", "20240201");

    const auto pageDays = [](std::initializer_list<const char*> months) {
        std::vector<DWORD> days;
        for (const char* first : months) {
            VLDate d(Day(first));
            d.SetDateFirstOfWeek();
            for (DWORD i = 0; i < 42; ++i)
                days.push_back(d.JulianDate() + i);
        }
        return days;
    };
    const std::vector<DWORD> page = pageDays({"20240101", "20240201", "20240301", "20240401"});
    const std::vector<DWORD> later = pageDays({"20240801"}), earlier = pageDays({"20230901"});
    const auto fetch = [&](DWORD day) {
        calendar->RemoveAllOccurrences();
        auto* cell = new CCalendarCell;
        cell->Date() = VLDate(day);
        cell->SetPosition(calendar->Cells().AddTail(cell));
        FetchCellOccurrences(*cell, *calendar, 0);
        Records out;
        POSITION pos = cell->GetFirstCellOccur();
        for (short n = cell->GetCellOccurCount(); pos && n; --n) {
            const CCellOccurrence* o = calendar->CellOccurrences().GetNextOccurrence(pos);
            out.emplace_back(o->GetEvent(), o->GetOccurNum());
        }
        return out;
    };
    const auto build = [&](const std::vector<DWORD>& days) {
        std::vector<Records> out;
        for (DWORD d : days)
            out.push_back(fetch(d));
        return out;
    };
    const auto fresh = [&](const std::vector<DWORD>& days) {
        std::vector<Records> out;
        for (DWORD d : days) {
            L(big).FreeCursors();
            L(small).FreeCursors();
            out.push_back(fetch(d));
        }
        return out;
    };
    // Every occurrence by number, as the cursors the pages left answer it.
    const auto numbered = [&] {
        std::vector<std::tuple<DWORD, WORD, WORD>> out;
        for (DWORD n = 0; n < L(big).GetOccurrenceCount(); ++n) {
            const VLOccurrence* o = FetchOccurrence(big, n << 16, 0);
            EXPECT_NE(o, nullptr);
            if (o) out.emplace_back(o->date.JulianDate(), o->event, o->eventOccurrence);
        }
        return out;
    };

    const std::vector<std::vector<Records>> built = {build(page), build(page), build(later), build(page),
                                                     build(earlier), build(page)};
    const auto left = numbered();
    const std::vector<Records> want = fresh(page);
    EXPECT_EQ(built[0], want);
    EXPECT_EQ(built[1], want);
    EXPECT_EQ(built[2], fresh(later));
    EXPECT_EQ(built[3], want);
    EXPECT_EQ(built[4], fresh(earlier));
    EXPECT_EQ(built[5], want);
    L(big).FreeCursors();
    EXPECT_EQ(left, numbered());

    // A change that keeps the number of events: what was kept of the old walks must not be used. The
    // event starts three days later, so on the page only its occurrence numbers change.
    build(page);
    VLEventRule shifted = L(big).EventAt(moved)->rule;
    shifted.startDate.SetDate(Day("20230104"));
    ASSERT_EQ(L(big).ModifyEvent(L(big).EventAt(moved), shifted), 1);
    const std::vector<Records> after = build(page);
    std::vector<Records> renumbered = want;
    for (Records& cell : renumbered)
        for (auto& [event, occurrence] : cell)
            if (event == Id(big, moved)) occurrence = WORD(occurrence - 3);
    EXPECT_EQ(after, renumbered);
    EXPECT_EQ(fresh(page), renumbered);
}

// A page's grids share days, and a page shown after a change asks again for days asked before it: those
// days must read what the lists hold now.
TEST_F(CellOccurrences, DaysAskedAgainAfterAChangeReadTheListsAsTheyAreNow) {
    UseLayout(2);
    using Records = std::vector<std::pair<DWORD, WORD>>;
    const WORD first = NewList();
    WORD second = NewList();
    const WORD moved = Add(first, "moved", "20240110", "20240310");
    Add(first, "timed", "20240101", "20240331", 9 * 60);
    const WORD deleted = Add(first, "deleted", "20240125", "20240205");
    Add(second, "second", "20240115", "20240315");

    const auto grid = [](const char* month) {
        std::vector<DWORD> days;
        VLDate d(Day(month));
        d.SetDateFirstOfWeek();
        for (DWORD i = 0; i < 42; ++i)
            days.push_back(d.JulianDate() + i);
        return days;
    };
    std::vector<DWORD> page = grid("20240101");
    const std::vector<DWORD> february = grid("20240201");
    page.insert(page.end(), february.begin(), february.end());
    ASSERT_LT(february.front(), page[41]);
    const auto build = [&](const std::vector<DWORD>& days, bool fresh) {
        std::vector<Records> out;
        for (DWORD day : days) {
            if (fresh) {
                L(first).FreeCursors();
                L(second).FreeCursors();
            }
            calendar->RemoveAllOccurrences();
            auto* cell = new CCalendarCell;
            cell->Date() = VLDate(day);
            cell->SetPosition(calendar->Cells().AddTail(cell));
            FetchCellOccurrences(*cell, *calendar, 0);
            Records& records = out.emplace_back();
            POSITION pos = cell->GetFirstCellOccur();
            for (short n = cell->GetCellOccurCount(); pos && n; --n) {
                const CCellOccurrence* o = calendar->CellOccurrences().GetNextOccurrence(pos);
                records.emplace_back(o->GetEvent(), o->GetOccurNum());
            }
        }
        return out;
    };

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"an event starts three days later",
         [&] {
             VLEventRule r = L(first).EventAt(moved)->rule;
             r.startDate.SetDate(Day("20240113"));
             r.untilDate.SetDate(Day("20240313"));
             ASSERT_EQ(L(first).ModifyEvent(L(first).EventAt(moved), r), 1);
         }},
        {"an event is deleted", [&] { ASSERT_EQ(L(first).RemoveEvent(L(first).EventAt(deleted)), 1); }},
        {"a list is closed and another of as many occurrences opened in its place",
         [&] {
             const CEventList* old = &L(second);
             DestroyEventList(second);
             const WORD again = NewList();
             ASSERT_EQ(again, second);
             ASSERT_EQ(&L(again), old);
             Add(again, "replacing", "20240120", "20240320");
         }},
        {"the times order the events, timed ones after the untimed",
         [&] {
             EngineLinks().orderFlags = [](BOOL& s, BOOL& e, BOOL& t) { s = t = TRUE, e = FALSE; };
         }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        const std::vector<Records> before = build(page, false);
        change();
        // February's grid first: it begins with days asked in January's.
        const std::vector<Records> now = build(february, false);
        const std::vector<Records> want = build(february, true);
        EXPECT_EQ(now, want);
        EXPECT_NE(now, std::vector<Records>(before.begin() + 42, before.end()));
        EXPECT_EQ(build(page, false), build(page, true));
    }
    EngineLinks().orderFlags = nullptr;
}

// A week's slot cells ask for each day many times, in rows across the days; each must place what a walk of
// the lists as they are now places, also after a change that keeps the number of events.
TEST_F(CellOccurrences, SlotCellsAskedRowByRowMatchFreshWalks) {
    UseLayout(5, 8, 11);
    using Records = std::vector<std::pair<DWORD, WORD>>;
    const WORD first = NewList(), second = NewList();
    const WORD moved = Add(first, "moved", "20240311", "20240315", 9 * 60, 9 * 60 + 40);
    Add(first, "early", "20240311", "20240315", 7 * 60, 8 * 60 + 20);
    Add(first, "evening", "20240312", "20240314", 19 * 60);
    Add(first, "untimed", "20240311", "20240313");
    Add(second, "ten past", "20240311", "20240315", 8 * 60 + 10, 9 * 60, 1);
    Add(second, "half past", "20240313", "20240315", 10 * 60 + 30);
    for (int i = 0; i < 40; ++i) {
        const VLDate d(Day("20240311") + DWORD(i % 5));
        const std::string ymd = std::to_string(d.GetYear() * 10000 + d.GetMonth() * 100 + d.GetDay());
        Add(i % 2 ? first : second, i % 3 ? "call" : "visit", ymd.c_str(), ymd.c_str(), short(8 * 60 + i * 7),
            short(8 * 60 + i * 7 + 25), BYTE(i % 3));
    }
    // Row by row as the week schedule asks: the untimed row, then each 30-minute slot across the days.
    const auto build = [&](bool fresh) {
        calendar->RemoveAllOccurrences();
        std::vector<Records> out;
        for (int row = -1; row < 8; ++row)
            for (DWORD day = Day("20240311"); day < Day("20240316"); ++day) {
                if (fresh) {
                    L(first).FreeCursors();
                    L(second).FreeCursors();
                }
                auto* cell = new CCalendarCell;
                cell->Date() = VLDate(day);
                cell->Date().SetTime(row < 0 ? VLTime::NO_TIME : short(8 * 60 + row * 30));
                cell->SetPosition(calendar->Cells().AddTail(cell));
                FetchCellOccurrences(*cell, *calendar, row < 0 ? -1 : 30);
                Records& records = out.emplace_back();
                POSITION pos = cell->GetFirstCellOccur();
                for (short n = cell->GetCellOccurCount(); pos && n; --n) {
                    const CCellOccurrence* o = calendar->CellOccurrences().GetNextOccurrence(pos);
                    records.emplace_back(o->GetEvent(), o->GetOccurNum());
                }
            }
        return out;
    };
    const std::vector<Records> want = build(true);
    size_t placed = 0;
    for (const Records& r : want)
        placed += r.size();
    ASSERT_GT(placed, 60u);
    EXPECT_EQ(build(false), want);
    EXPECT_EQ(build(false), want);

    VLEventRule r = L(first).EventAt(moved)->rule;
    r.startTime = 10 * 60;
    r.endTime = 10 * 60 + 40;
    ASSERT_EQ(L(first).ModifyEvent(L(first).EventAt(moved), r), 1);
    const std::vector<Records> now = build(false);
    EXPECT_NE(now, want);
    EXPECT_EQ(now, build(true));
}

// Order keys of texts are kept from one ranking of a list to the next: an event whose text changes must
// move to its new place, also when it keeps its place in the list.
TEST_F(CellOccurrences, AnEventWithANewTextTakesItsNewPlace) {
    UseLayout(2);
    const WORD l = NewList();
    const char* d = "20240311";
    const WORD renamed = Add(l, "bravo", d, d);
    Add(l, "charlie", d, d);
    Add(l, "alpha", d, d);
    const auto fetch = [&] {
        calendar->RemoveAllOccurrences();
        CCalendarCell& cell = Cell(d);
        FetchCellOccurrences(cell, *calendar, 0);
        return TextsOf(cell);
    };
    // Equal time and priority: the later text comes first.
    EXPECT_EQ(fetch(), (Texts{"charlie", "bravo", "alpha"}));
    for (const char* text : {"delta", "Bravo", "aardvark"}) {
        VLEventRule r = L(l).EventAt(renamed)->rule;
        ASSERT_EQ(L(l).ModifyEvent(L(l).EventAt(renamed), r, CString(text)), 1);
        ASSERT_STREQ(L(l).EventAt(renamed)->text, text);
        Texts want = {"alpha", "charlie", text};
        std::sort(want.begin(), want.end(), [](const std::string& x, const std::string& y) {
            return strcasecmp(x.c_str(), y.c_str()) > 0;
        });
        EXPECT_EQ(fetch(), want) << text;
    }
}

} // namespace
