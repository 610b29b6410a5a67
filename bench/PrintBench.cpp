// A year of Month pages with 500 events printed through the print engine and the print loop to a PDF on the
// virtual printer at 600 dpi, one form per sheet and four per sheet; and the build of the per-form copies.
// Run by hand with VL_BIN_DIR pointing at the build's bin folder (velres and the plug-ins come from there).

#include "BenchCalendarEnv.h"

#include "data/CEventList.h"
#include "data/CPaperStock.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"
#include "data/VLEventRule.h"
#include "drawing/StockFonts.h"
#include "press/VLPrint.h"
#include "press/VLPrintForms.h"

#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "ui/CPrintDialog.h"
#include "ui/CPrintInfo.h"
#include "ui/WinSpool.h"

#include <benchmark/benchmark.h>

#include <clocale>
#include <malloc.h>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The view forwards the print loop to the engine, as the calendar program's view does through its hooks.
class PrintView : public TestCalendar {
public:
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override { return engine.OnPreparePrinting(pInfo, this); }
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override {
        engine.OnBeginPrinting(pDC, pInfo, this, -25, -25, 0);
    }
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
        if (pInfo) engine.OnPrepareDC(pDC, pInfo, this);
    }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override { engine.OnPrint(pDC, pInfo, this); }
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override { engine.OnEndPrinting(pDC, pInfo, this); }
    VLPrint engine;
};

// One list of 500 events over 2026: a fifth timed, a tenth with notes, five 3-day banners.
struct Year {
    BenchCalendarEnv env;
    PrintView view;
    WORD list = 0;
    std::string pdf;

    Year() {
        env.Start("VELMONTH.DLL");
        env.AddPlugin("VELDAYVIEW.DLL");
        VLSetDeterministicFont(FALSE);
        list = CreateEventList("Bench", "C:\\BENCH.VE3", 7);
        for (int i = 0; i < 500; ++i) {
            VLEventRule rule;
            SetDefaultEventRule(&rule);
            const bool banner = i < 5;
            const BYTE month = BYTE(1 + i % 12);
            const BYTE day = BYTE(banner ? 2 + 5 * i : 1 + (i / 12) % 28);
            rule.startDate = VLDate(day, month, 2026);
            rule.untilDate = VLDate(BYTE(banner ? day + 2 : day), month, 2026);
            if (i % 5 == 1) rule.startTime = short(480 + 15 * (i % 40));
            CString text;
            text.Format(i % 4 ? "Call %d" : "Staff meeting %d upstairs", i);
            const WORD index =
                GetEventList(list)->AddEvent(rule, text, CString(i % 10 == 3 ? "Bring the notes" : ""), TRUE);
            VLEvent* e = GetEventList(list)->EventAt(index);
            if (banner) e->bannerData.effect = 2;
            std::strncpy(e->styleOverride.faceName, "Liberation Sans", sizeof e->styleOverride.faceName - 1);
            e->styleOverride.pointSize = -11;
        }
        env.Layout(2).weekStart = MakeDayOfWeek(2);
        env.Doc()->SetCalendar(&view);
        view.SetupLayoutLibraryLinks(2);
        VLDate d(1, 1, 2026);
        view.SetStartDateInLayouts(d);
        view.SetKeyDate(d);
        view.ZapCalendar(1);
        view.BuildCellTable();
        view.BuildOccurrenceTable();
        pdf = env.Root() + "/year.pdf";
    }
    ~Year() {
        env.Doc()->SetCalendar(nullptr);
        ResetStockFontCache();
        view.FreeCalendarDataStructures();
        DestroyEventList(list);
        env.Stop();
    }
    void Setup(int up) {
        const CPaperStock& stock = view.GetLayout()->paperStock;
        const int w = up == 1 ? 800 : 400, h = up == 1 ? 1050 : 525;
        view.engine.Setup(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          up == 1 ? PRINT_TYPE_NORMAL : PRINT_TYPE_MULTIUP,
                          up == 1 ? PRINT_SORT_NONE : PRINT_SORT_FULLSHEET, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0, 850,
                          1100, 25, 25, 25, 25, up, up, 0, 0, w, h, 0, 0, 0, 0, stock.calendarWidth,
                          stock.calendarHeight, 1, 0, 0, 2, 12, VLDate(1, 1, 2026), 0, 0, 1, 0, 0, 0, 0, 0, 0,
                          CString());
    }
    static HDC PrinterDC() {
        char name[] = "Vellora PDF";
        return CreateDC("WINSPOOL", name, nullptr, nullptr);
    }
    // One whole job; returns the pages printed.
    int Print(int up) {
        Setup(up);
        CPrintInfo info;
        info.m_pPD->m_pd.hDC = PrinterDC();
        if (!info.m_pPD->m_pd.hDC || !view.OnPreparePrinting(&info)) return 0;
        const int pages = int(info.GetMaxPage());
        CDC dc;
        dc.Attach(info.m_pPD->m_pd.hDC);
        dc.m_bPrinting = TRUE;
        const CString out = VLNativeToDos(pdf);
        DOCINFO di{sizeof(DOCINFO), "Year", out, nullptr, 0};
        view.OnBeginPrinting(&dc, &info);
        if (dc.StartDoc(&di) > 0) {
            for (int p = 1; p <= pages; ++p) {
                info.m_nCurPage = UINT(p);
                view.OnPrepareDC(&dc, &info);
                dc.StartPage();
                view.OnPrint(&dc, &info);
                dc.EndPage();
            }
            dc.EndDoc();
        }
        view.OnEndPrinting(&dc, &info);
        dc.Detach();
        return pages;
    }
};

Year& TheYear() {
    static Year year;
    return year;
}

// The twelve per-form copies built and measured on the printer's DC, then freed.
void BM_BuildTwelveMonthCopies(benchmark::State& state) {
    Year& y = TheYear();
    HDC printer = Year::PrinterDC();
    int forms = 0, pages = 0;
    for (auto _ : state) {
        y.Setup(1);
        CPrintInfo info;
        info.m_pPD->m_pd.hDC = printer;
        y.view.engine.OnPreparePrinting(&info, &y.view);
        info.m_pPD->m_pd.hDC = nullptr;
        forms = y.view.engine.m_pForms ? y.view.engine.m_pForms->GetFormCount() : 0;
        pages = int(info.GetMaxPage());
        y.view.engine.Reset(0);
    }
    DeleteDC(printer);
    state.counters["forms"] = forms;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_BuildTwelveMonthCopies)->Unit(benchmark::kMillisecond);

// A year of Day calendars (one copy per day, each built through the Day plug-in and measured on the
// printer's DC), with the heap the form list holds once built.
void BM_BuildYearOfDayCopies(benchmark::State& state) {
    Year& y = TheYear();
    TestCalendar day;
    y.env.Doc()->SetCalendar(&day);
    day.SetupLayoutLibraryLinks(6);
    VLDate d(1, 1, 2026);
    day.SetStartDateInLayouts(d);
    day.SetKeyDate(d);
    day.ZapCalendar(1);
    day.BuildCellTable();
    day.BuildOccurrenceTable();
    const CPaperStock& stock = day.GetLayout()->paperStock;
    VLPrint engine;
    // Reset forgets the settings too, so every round sets them again.
    auto setup = [&] {
        engine.Setup(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, PRINT_TYPE_NORMAL,
                     PRINT_SORT_NONE, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0, 850, 1100, 25, 25, 25, 25, 1, 1, 0, 0, 800,
                     1050, 0, 0, 0, 0, stock.calendarWidth, stock.calendarHeight, 1, 0, 0, 6, 365, d, 0, 0, 1, 0,
                     0, 0, 0, 0, 0, CString());
    };
    HDC printer = Year::PrinterDC();
    int forms = 0;
    double held = 0;
    for (auto _ : state) {
        setup();
        const size_t before = mallinfo2().uordblks;
        CPrintInfo info;
        info.m_pPD->m_pd.hDC = printer;
        engine.OnPreparePrinting(&info, &day);
        info.m_pPD->m_pd.hDC = nullptr;
        state.PauseTiming();
        held = double(mallinfo2().uordblks) - double(before);
        forms = engine.m_pForms ? engine.m_pForms->GetFormCount() : 0;
        state.ResumeTiming();
        engine.Reset(0);
    }
    DeleteDC(printer);
    ResetStockFontCache();
    day.FreeCalendarDataStructures();
    y.env.Doc()->SetCalendar(&y.view);
    state.counters["forms"] = forms;
    state.counters["heap_MB"] = held / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildYearOfDayCopies)->Unit(benchmark::kMillisecond);

// All twelve Month pages to a PDF at 600 dpi: one form per sheet (1) and four per sheet (2).
void BM_PrintYearToPdf(benchmark::State& state) {
    Year& y = TheYear();
    int pages = 0;
    for (auto _ : state)
        pages = y.Print(int(state.range(0)));
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintYearToPdf)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
