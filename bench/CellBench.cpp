// Laying out and drawing a page of 42 cells holding 500 occurrences on a 96-dpi raster DC in real fonts.
// Run by hand with VL_BIN_DIR pointing at the build's bin folder (velres is loaded from there).

#include "BenchCalendarEnv.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"
#include "drawing/CBorder.h"
#include "drawing/CellDrawing.h"
#include "drawing/StockFonts.h"
#include "drawing/VLBanner.h"

#include "gdi/CDC.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The calendar program's start-up, outside a test.
class BenchEnv : public CalendarTestEnv {
public:
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    void TestBody() override {}
};

void BM_LayOutAndDrawMonthOfCells(benchmark::State& state) {
    BenchEnv env;
    env.Start();
    TestCalendar cal;
    cal.SetupLayoutLibraryLinks(2);
    const WORD list = CreateEventList("Bench", "C:\\BENCH.VE3", 7);
    std::vector<DWORD> events;
    for (int i = 0; i < 40; ++i) {
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        rule.dayOfMonth = 3;
        rule.months = MakeMonthSet(2);
        rule.year = 2000;
        rule.startTime = short(i % 3 ? -2 : 480 + 15 * i);
        const std::string text = i % 4 ? "Call the office" : "Staff meeting in the large room upstairs";
        const WORD index = GetEventList(list)->AddEvent(rule, CString(text.c_str()), TRUE);
        VLStyleOvride& o = GetEventList(list)->EventAt(index)->styleOverride;
        o.pointSize = -11;
        std::strncpy(o.faceName, "Arial", sizeof o.faceName - 1);
        events.push_back((DWORD(list) << 16) | index);
    }
    std::vector<CCalendarCell*> cells;
    for (short i = 0; i < 42; ++i) {
        auto* c = new CCalendarCell;
        const int x = 10 + (i % 7) * 115, y = 10 + (i / 7) * 170;
        c->SetRow(short(i / 7));
        c->SetCol(short(i % 7));
        c->SetForm(cal.GetFormIndex());
        c->CellRect() = CRect(x, y, x + 115, y + 170);
        c->SetColWidth(115);
        c->SetNumberOfCellCols(1);
        c->SetOccurTop(y + 16);
        c->Date() = VLDate(BYTE(1 + i % 28), 2, 2000);
        c->SetPosition(cal.Cells().AddTail(c));
        cells.push_back(c);
    }
    cal.SetRowCnt(6);
    cells.back()->SetOverflowCell(TRUE);
    // 500 occurrences in consecutive runs over the 41 day cells; the last cell is the overflow cell.
    int k = 0;
    for (size_t i = 0; i < 41; ++i) {
        CCalendarCell& c = *cells[i];
        const int count = 500 / 41 + (i < 500 % 41 ? 1 : 0);
        for (int n = 0; n < count; ++n, ++k) {
            auto* o = new CCellOccurrence;
            o->SetEvent(events[size_t(k % 40)]);
            const POSITION pos = cal.CellOccurrences().AddTail(o);
            o->SetPosition(pos);
            if (!c.GetFirstCellOccur()) c.SetFirstCellOccur(pos);
            c.SetCellLast(pos);
            c.IncrementCellOccurCount();
        }
    }

    BenchPageSurface surface;
    surface.Open(830, 1040);
    CDC& dc = surface.dc;
    CBorder border;
    cal.Measurement(kMeasureOccurrencesDrawn) = 0;
    for (auto _ : state) {
        dc.PatBlt(0, 0, 830, 1040, WHITENESS);
        for (CCalendarCell* c : cells)
            c->InitializeCellOccurrences(cal, TRUE);
        for (CCalendarCell* c : cells) {
            c->DrawCell(&dc, border, cal);
            c->DisplayCellOccurrences(cal, &dc, cells.back());
        }
        cal.SetRedoRects(FALSE);
        benchmark::DoNotOptimize(cal.Measurement(kMeasureOccurrencesDrawn));
    }
    // What one pass draws, to tell a real page from an empty one.
    state.counters["drawn"] = double(cal.Measurement(kMeasureOccurrencesDrawn)) / double(state.iterations());
    int moved = 0;
    CCellOccurrences& occ = cal.CellOccurrences();
    for (POSITION p = occ.GetHeadPosition(); p;)
        moved += occ.GetNextOccurrence(p)->IsInOverflowCell() ? 1 : 0;
    state.counters["in overflow cell"] = moved;
    surface.Close();
    ResetStockFontCache();
    cal.FreeCalendarDataStructures();
    DestroyEventList(list);
    env.Stop();
}
BENCHMARK(BM_LayOutAndDrawMonthOfCells)->Unit(benchmark::kMillisecond);

} // namespace

// The tests' main would run gtest; this one runs the benchmark.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
