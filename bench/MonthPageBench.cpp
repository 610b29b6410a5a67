// A Month page of 500 events composed and drawn by the Month plug-in on a 96-dpi raster DC at actual size.
// Run by hand with VL_BIN_DIR pointing at the build's bin folder (velres and the plug-ins come from there).

#include "BenchCalendarEnv.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"
#include "data/VLEventRule.h"
#include "drawing/CellDrawing.h"
#include "drawing/StockFonts.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// One list of 500 events over February 2026: a fifth timed, a tenth with notes, five 3-day banners.
struct MonthPage {
    BenchCalendarEnv env;
    TestCalendar cal;
    WORD list = 0;
    BenchPageSurface surface;
    CDC& dc = surface.dc;

    MonthPage() {
        env.Start("VELMONTH.DLL");
        VLSetDeterministicFont(FALSE);
        list = CreateEventList("Bench", "C:\\BENCH.VE3", 7);
        for (int i = 0; i < 500; ++i) {
            VLEventRule rule;
            SetDefaultEventRule(&rule);
            const bool banner = i < 5;
            const BYTE day = BYTE(banner ? 2 + 5 * i : 1 + i % 28);
            rule.startDate = VLDate(day, 2, 2026);
            rule.untilDate = VLDate(BYTE(banner ? day + 2 : day), 2, 2026);
            if (i % 5 == 1) rule.startTime = short(480 + 15 * (i % 40));
            CString text;
            text.Format(i % 4 ? "Call %d" : "Staff meeting %d upstairs", i);
            const WORD index = GetEventList(list)->AddEvent(rule, text, CString(i % 10 == 3 ? "Bring the notes" : ""),
                                                            TRUE);
            VLEvent* e = GetEventList(list)->EventAt(index);
            if (banner) e->bannerData.effect = 2;
            std::strncpy(e->styleOverride.faceName, "Liberation Sans", sizeof e->styleOverride.faceName - 1);
            e->styleOverride.pointSize = -11;
        }
        env.Layout(2).weekStart = MakeDayOfWeek(2);
        cal.SetupLayoutLibraryLinks(2);
        VLDate d(14, 2, 2026);
        cal.SetStartDateInLayouts(d);
        cal.SetKeyDate(d);
        surface.Open(816, 1056);
        Rebuild();
    }
    ~MonthPage() {
        surface.Close();
        ResetStockFontCache();
        cal.FreeCalendarDataStructures();
        DestroyEventList(list);
        env.Stop();
    }
    // Zapping resets the view, which the page set-up gives again: US Letter at 96 dpi, quarter-inch margins.
    void Zap() {
        cal.ZapCalendar(1);
        cal.SetViewX(816);
        cal.SetViewY(1056);
        cal.ViewRect().SetRect(24, 24, 792, 1032);
    }
    void Rebuild() {
        Zap();
        cal.BuildCellTable();
        cal.BuildOccurrenceTable();
    }
    void Draw(BOOL noDisplay) {
        if (!noDisplay) dc.PatBlt(0, 0, 816, 1056, WHITENESS);
        cal.SetNoDisplay(noDisplay);
        cal.SetRedoRects(TRUE);
        cal.DrawCalendar(&dc);
        cal.SetNoDisplay(FALSE);
    }
};

MonthPage& Page() {
    static MonthPage page;
    return page;
}

void BM_MonthBuildCellTable(benchmark::State& state) {
    MonthPage& p = Page();
    for (auto _ : state) {
        state.PauseTiming();
        p.Zap();
        state.ResumeTiming();
        p.cal.BuildCellTable();
    }
    state.counters["cells"] = double(p.cal.Cells().GetCount());
    p.Rebuild();
}
BENCHMARK(BM_MonthBuildCellTable)->Unit(benchmark::kMillisecond);

void BM_MonthBuildOccurrenceTable(benchmark::State& state) {
    MonthPage& p = Page();
    for (auto _ : state) {
        state.PauseTiming();
        p.Zap();
        p.cal.BuildCellTable();
        state.ResumeTiming();
        p.cal.BuildOccurrenceTable();
    }
    state.counters["occurrences"] = double(p.cal.CellOccurrences().GetCount());
    state.counters["banners"] = double(p.cal.Banners().GetCount());
}
BENCHMARK(BM_MonthBuildOccurrenceTable)->Unit(benchmark::kMillisecond);

void BM_MonthDrawCalendar(benchmark::State& state) {
    MonthPage& p = Page();
    p.Rebuild();
    p.cal.Measurement(kMeasureOccurrencesDrawn) = 0;
    for (auto _ : state)
        p.Draw(FALSE);
    // What one pass draws, to tell a real page from an empty one.
    state.counters["drawn"] = double(p.cal.Measurement(kMeasureOccurrencesDrawn)) / double(state.iterations());
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        VLSaveDCAsPng(p.surface.mem, (std::string(dir) + "/month_bench.png").c_str());
}
BENCHMARK(BM_MonthDrawCalendar)->Unit(benchmark::kMillisecond);

// The measuring pass the print engine runs to look for overflow: placement only, nothing painted.
void BM_MonthMeasureCalendar(benchmark::State& state) {
    MonthPage& p = Page();
    p.Rebuild();
    for (auto _ : state)
        p.Draw(TRUE);
    int overflowed = 0;
    VLCells& cells = p.cal.Cells();
    for (POSITION pos = cells.GetHeadPosition(); pos;)
        overflowed += cells.GetNextCell(pos)->IsOverflow() ? 1 : 0;
    state.counters["overflowed cells"] = overflowed;
}
BENCHMARK(BM_MonthMeasureCalendar)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
