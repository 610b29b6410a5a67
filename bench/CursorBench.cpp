// Occurrence walks and cell occurrences over 50 open lists of 1,000 mixed events each: one year walked
// through every list, and the occurrence records of every cell of a month page and of a year page.

#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/OccurrenceCursors.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Times two ways of reading occurrences from one shared set of seeded random events: stepping a
// cursor through 2024 in each list, and fetching the records for calendar cells. TheWorld() builds
// the data on first use, outside the timed loops, and the benchmarks share it, so cursors left by
// one run are still there for the next. With argument 1 the cursors are freed before each
// iteration while the clock is stopped; with argument 0 they carry over.
constexpr int kLists = 50;
constexpr int kEventsPerList = 1000;

DWORD Day(int y, int m, int d) {
    return VLDate(BYTE(d), BYTE(m), WORD(y)).JulianDate();
}

// The application the lists and pools live in; never destroyed, so that its shutdown writes nothing.
struct World {
    World() {
        app = new CVelmainApp;
        // The fixed seed and the plain modulo give the same events on every run. An extra pick()
        // anywhere below shifts all later draws, and results can then no longer be compared with
        // earlier ones.
        std::mt19937 rng(50);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        const DWORD from = Day(2023, 1, 1);
        for (int l = 0; l < kLists; ++l) {
            const WORD list = CreateEventList("bench", "", 7);
            lists.push_back(list);
            for (int i = 0; i < kEventsPerList; ++i) {
                VLEventRule r;
                SetDefaultEventRule(&r);
                // Offsets 0 to 1094 from 1 January 2023 reach 30 December 2025, so 2024 has events
                // on both sides.
                const DWORD start = from + DWORD(pick(3 * 365));
                DWORD until = start;
                // Kinds 0 to 6 keep until equal to start, which makes about seven events in ten
                // single days.
                const int kind = pick(10);
                if (kind == 7) {
                    until = start + 365;
                    r.weekdays = MakeDayOfWeek(1 + pick(7));
                } else if (kind == 8) {
                    // No weekday or month day is set, so this is a daily run of 21 to 60 days,
                    // both ends included.
                    until = start + 20 + DWORD(pick(40));
                } else if (kind == 9) {
                    until = start + 730;
                    // Stopping at 28 gives a day that exists in each month.
                    r.dayOfMonth = char(1 + pick(28));
                }
                r.startDate.SetDate(start);
                r.untilDate.SetDate(until);
                r.priority = BYTE(pick(3));
                if (pick(2)) r.startTime = short(60 * (7 + pick(12)));
                const std::string text = "Event " + std::to_string(pick(500));
                GetEventList(list)->AddEvent(r, text.c_str(), 1);
            }
        }
    }
    void FreeAllCursors() {
        for (WORD l : lists)
            GetEventList(l)->FreeCursors();
    }
    CVelmainApp* app;
    std::vector<WORD> lists;
};

World& TheWorld() {
    static World* world = new World;
    return *world;
}

// Every occurrence of 2024 in every list, from each list's nearest cursor.
void BM_WalkOneYear(benchmark::State& state) {
    World& w = TheWorld();
    const DWORD first = Day(2024, 1, 1), last = Day(2024, 12, 31);
    size_t total = 0;
    for (auto _ : state) {
        if (state.range(0)) {
            state.PauseTiming();
            w.FreeAllCursors();
            state.ResumeTiming();
        }
        // Reset per iteration, so that the counter reports one pass and not the sum of all.
        total = 0;
        for (WORD l : w.lists) {
            CEventList& list = *GetEventList(l);
            WORD c = VLCursors::NearestCursor(list, 0, first);
            // The nearest cursor may lie on either side of the first day. Stepping back until
            // before it, then forward again, lands on the year's first occurrence even when
            // several share 1 January.
            while (VLCursors::At(c).date >= first && VLCursors::StepBackward(list, c)) {
            }
            while (VLCursors::At(c).date < first && VLCursors::StepForward(list, c)) {
            }
            while (VLCursors::At(c).date >= first && VLCursors::At(c).date <= last) {
                ++total;
                if (!VLCursors::StepForward(list, c)) break;
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["occurrences"] = double(total);
    // Live streams of the cursors the walk left, per list: what one step compares.
    size_t items = 0, cursors = 0;
    for (WORD l : w.lists)
        for (WORD c = GetEventList(l)->GetCursor(); c; c = VLCursors::At(c).next, ++cursors)
            for (WORD i = VLCursors::At(c).firstItem; i; i = w.app->m_CursorItems.At(i).next)
                ++items;
    // A list set without cursors divides by 1 and reports 0.
    state.counters["streams"] = double(items) / double(cursors ? cursors : 1);
}
BENCHMARK(BM_WalkOneYear)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);

// The cells of a page: 42 days from a Sunday for each month shown.
void BuildCells(CCalendar& calendar, int months) {
    for (int m = 0; m < months; ++m) {
        VLDate d(Day(2024, 1 + m, 1));
        // 1 January 2024 is a Monday, so its page runs from 31 December 2023 to 10 February 2024.
        d.SetDateFirstOfWeek();
        for (short i = 0; i < 42; ++i) {
            auto* cell = new CCalendarCell;
            cell->Date() = VLDate(d.JulianDate() + DWORD(i));
            // Each month takes six rows, capped at 30: month 4 ends on row 29, and from month 5 on
            // all cells share row 30.
            cell->SetRow(short(m * 6 + i / 7 < 31 ? m * 6 + i / 7 : 30));
            cell->SetCol(short(i % 7));
            cell->SetPosition(calendar.Cells().AddTail(cell));
        }
    }
}

void Page(benchmark::State& state, int months) {
    World& w = TheWorld();
    VLLayout layout;
    layout.dayStartHour = 8;
    layout.dayEndHour = 18;
    CCalendar calendar;
    calendar.SetLayout(&layout);
    BuildCells(calendar, months);
    size_t placed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous pass's records go while the clock is stopped; otherwise placed would grow
        // with each iteration.
        calendar.RemoveAllOccurrences();
        calendar.RemoveAllBanners();
        if (state.range(0)) w.FreeAllCursors();
        state.ResumeTiming();
        for (POSITION pos = calendar.Cells().GetHeadPosition(); pos;)
            FetchCellOccurrences(*static_cast<CCalendarCell*>(calendar.Cells().GetNext(pos)), calendar, 0);
        placed = size_t(calendar.CellOccurrences().GetCount());
        benchmark::DoNotOptimize(placed);
    }
    state.counters["cells"] = double(calendar.Cells().GetCount());
    state.counters["placed"] = double(placed);
    // Takes the local layout's address out of the calendar before both go out of scope.
    calendar.SetLayout(nullptr);
}

void BM_MonthPage(benchmark::State& state) {
    Page(state, 1);
}
void BM_YearPage(benchmark::State& state) {
    Page(state, 12);
}
BENCHMARK(BM_MonthPage)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearPage)->Arg(0)->Arg(1)->ArgName("cold")->Unit(benchmark::kMillisecond);

} // namespace
