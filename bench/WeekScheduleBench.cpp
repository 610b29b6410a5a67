// A week schedule at 10-minute slots (7 x 24 x 6 = 1,008 slot cells) with 2,000 events, built and drawn by
// the week-schedule plug-in on a 96-dpi raster DC at actual size. Run by hand with VL_BIN_DIR pointing at
// the build's bin folder (velres and the plug-ins come from there).

#include "BenchCalendarEnv.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"
#include "data/VLEventRule.h"
#include "drawing/StockFonts.h"

#include "gdi/CDC.h"
#include "gdi/GdiTestHooks.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdlib>
#include <string>

namespace {

// 2,000 events over the week of 9 February 2026: most timed, 10 to 90 minutes long, some untimed.
struct WeekPage {
    BenchCalendarEnv env;
    TestCalendar cal;
    WORD list = 0;
    BenchPageSurface surface;
    CDC& dc = surface.dc;

    WeekPage() {
        env.Start("VELWKHOURS.DLL");
        VLSetDeterministicFont(FALSE);
        list = CreateEventList("Bench", "C:\\BENCH.VE3", 7);
        for (int i = 0; i < 2000; ++i) {
            VLEventRule rule;
            SetDefaultEventRule(&rule);
            rule.startDate = rule.untilDate = VLDate(BYTE(9 + i % 7), 2, 2026);
            if (i % 10) {
                rule.startTime = short((i * 37) % 1430);
                rule.endTime = short(rule.startTime + 10 + (i % 9) * 10);
            }
            CString text;
            text.Format("Call %d", i);
            GetEventList(list)->AddEvent(rule, text, CString(""), TRUE);
        }
        VLLayout& l = env.Layout(5);
        l.weekStart = MakeDayOfWeek(2);
        l.dayStartHour = 0;
        l.dayEndHour = 23;
        l.timeIncrement = 4;
        l.overflowSize = 1;
        cal.SetupLayoutLibraryLinks(5);
        VLDate d(11, 2, 2026);
        cal.SetStartDateInLayouts(d);
        cal.SetKeyDate(d);
        surface.Open(816, 1056);
        Rebuild();
    }
    ~WeekPage() {
        surface.Close();
        ResetStockFontCache();
        cal.FreeCalendarDataStructures();
        DestroyEventList(list);
        env.Stop();
    }
    void Rebuild() {
        cal.ZapCalendar(1);
        cal.SetViewX(816);
        cal.SetViewY(1056);
        cal.ViewRect().SetRect(24, 24, 792, 1032);
        cal.BuildCellTable();
        cal.BuildOccurrenceTable();
    }
    void Draw(BOOL redo) {
        dc.PatBlt(0, 0, 816, 1056, WHITENESS);
        cal.SetRedoRects(redo);
        cal.DrawCalendar(&dc);
    }
};

WeekPage& Page() {
    static WeekPage page;
    return page;
}

// The cell and occurrence tables and the first (recomputing) paint, as a change of week does.
void BM_WeekScheduleRebuild(benchmark::State& state) {
    WeekPage& p = Page();
    for (auto _ : state) {
        p.Rebuild();
        p.Draw(TRUE);
    }
    state.counters["cells"] = double(p.cal.Cells().GetCount());
    state.counters["occurrences"] = double(p.cal.CellOccurrences().GetCount());
}
BENCHMARK(BM_WeekScheduleRebuild)->Unit(benchmark::kMillisecond);

// A repaint: the tables and rectangles stay.
void BM_WeekSchedulePaint(benchmark::State& state) {
    WeekPage& p = Page();
    p.Rebuild();
    p.Draw(TRUE);
    for (auto _ : state)
        p.Draw(FALSE);
    if (const char* dir = std::getenv("VL_LOOK_DIR"))
        VLSaveDCAsPng(p.surface.mem, (std::string(dir) + "/week_schedule_bench.png").c_str());
}
BENCHMARK(BM_WeekSchedulePaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
