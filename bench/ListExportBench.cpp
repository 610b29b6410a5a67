// 1,000 events over 2000-2009 saved by occurrence through the comma-separated converter, as an event
// list's Save As writes them, over the whole ten years. Run by hand with VL_BIN_DIR pointing at the
// build's bin folder (velres, the layouts and VLNV_CSV).

#include "VelmainTestEnv.h"

#include "main/CEventListDoc.h"
#include "main/ConverterDialogs.h"

#include "data/CEventList.h"
#include "data/EventSetup.h"

#include "base/CArchive.h"
#include "base/CFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Lets a test fixture run outside the test framework: Begin and End call the set-up and tear-down
// that the framework would call, and the empty TestBody makes the class one that can be
// instantiated.
class BenchEnv : public VelmainTestEnv {
public:
    // The converter is installed before the program starts. A failed start ends the process, since
    // nothing after it could run.
    void Begin() {
        SetUp();
        Install("VLNV_CSV.DLL");
        if (!Start()) {
            std::fprintf(stderr, "the program did not start\n");
            std::abort();
        }
    }
    void End() { TearDown(); }
    void TestBody() override {}
    using VelmainTestEnv::App;
};

// Stands in for the user at the date range dialog: it enters 1 January 2000 to 31 December 2009
// and clicks OK, so the export goes on without waiting.
void WholeRange(HWND dlg, void*) {
    auto* range = dynamic_cast<CDateRangeDlg*>(CWnd::FromHandlePermanent(dlg));
    range->m_EndCtrl.SetDate(VLDate(31, 12, 2009));
    range->m_StartCtrl.SetDate(VLDate(1, 1, 2000));
    SendMessage(GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0);
}

void BM_SaveAs1000EventsByOccurrence(benchmark::State& state) {
    BenchEnv env;
    env.Begin();
    auto* doc = dynamic_cast<CEventListDoc*>(env.App().m_pEventListTemplate->OpenDocumentFile(nullptr, TRUE));
    CEventList* list = doc->EventList();
    for (int i = 0; i < 1000; ++i) {
        VLEventRule r;
        SetDefaultEventRule(&r);
        // Days stop at 28, so the date exists in every month. Event 30 starts on 3 July 2000.
        r.startDate = VLDate(BYTE(1 + i % 28), BYTE(1 + i % 12), WORD(2000 + i % 3));
        r.untilDate = VLDate(31, 12, 2009);
        // Three kinds of rule take turns: a day of the month alone, a weekday with a position, and
        // a day with a month. Event 4 gets weekday 5 at position 1; event 5 gets day 6 of month 6.
        if (i % 3 == 0) {
            r.dayOfMonth = static_cast<signed char>(1 + i % 28);
        } else if (i % 3 == 1) {
            r.weekdays = MakeDayOfWeek(1 + i % 7);
            r.positions = MakePosition(1 + i % 4);
        } else {
            r.dayOfMonth = static_cast<signed char>(1 + i % 28);
            r.months = MakeMonthSet(BYTE(1 + i % 12));
        }
        r.startTime = short(i % 3 ? 540 : -2);
        // Every second text holds a comma and quotation marks, which have a meaning in
        // comma-separated text, so the converter must handle them too.
        list->AddEvent(r, i % 2 ? "Meeting, \"weekly\"" : "Event &count", 1);
    }
    // Registered before the first export, which would otherwise stop at the dialog.
    VLSetModalScript(CDateRangeDlg::IDD, &WholeRange);
    DWORD bytes = 0;
    for (auto _ : state) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        if (!doc->ExportEventList(ar, "vlnv_csv.dll", 1, list)) {
            std::fprintf(stderr, "the export failed\n");
            std::abort();
        }
        // The archive has to be closed before the length is read, or bytes still buffered would
        // not be counted.
        ar.Close();
        bytes = file.GetLength();
    }
    state.counters["occurrences"] = double(list->GetOccurrenceCount());
    state.counters["file_bytes"] = double(bytes);
    env.End();
}
BENCHMARK(BM_SaveAs1000EventsByOccurrence)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
