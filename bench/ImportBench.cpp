// Imports of comma-separated text as a user makes them: 10,000 records into a new list with identical
// events combined, and the import dialog over a 50,000-line file, opened and scrolled a screenful at a
// time. Run by hand with VL_BIN_DIR pointing at the build's bin folder (velres, the layouts, VLNV_CSV).

#include "VelmainTestEnv.h"

#include "main/CImportDoc.h"
#include "main/CImportFieldsDlg.h"

#include "data/CEventList.h"
#include "data/EventLists.h"

#include "base/CFile.h"
#include "base/DosPath.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

class BenchEnv : public VelmainTestEnv {
public:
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
    using VelmainTestEnv::WriteNativeFile;
};

// Records with a header line; every text comes back on 20 days, so combining has work to do.
std::string CsvOf(int records) {
    std::string text = "Event Description,mm/dd/yy,Priority\r\n";
    for (int i = 0; i < records; ++i) {
        const int event = i % (records / 20 > 0 ? records / 20 : 1);
        text += "Meeting " + std::to_string(event) + "," + std::to_string(1 + i % 12) + "/" +
                std::to_string(1 + (i / 12) % 28) + "/2024," + char('A' + i % 5) + "\r\n";
    }
    return text;
}

BOOL OpenCsv(CImportDoc& doc, const char* dosPath, CFile& file) {
    if (!doc.BindConverter("vlnv_csv.dll") || !file.Open(dosPath, CFile::modeRead)) return FALSE;
    return doc.OpenThroughConverter(dosPath, file);
}

// One started program for every benchmark of the run: a converter library is found once per process.
BenchEnv& Env() {
    static BenchEnv* env = [] {
        auto* e = new BenchEnv;
        e->Begin();
        e->WriteNativeFile(VLDosToNative("C:\\bench.txt"), CsvOf(10000));
        e->WriteNativeFile(VLDosToNative("C:\\big.txt"), CsvOf(50000));
        return e;
    }();
    return *env;
}

void BM_Import10000RecordsCombined(benchmark::State& state) {
    Env();
    CImportDoc doc;
    CFile file;
    if (!OpenCsv(doc, "C:\\bench.txt", file)) {
        state.SkipWithError("the converter did not open the file");
        return;
    }
    doc.m_RangeStart = VLDate(1, 1, 2024);
    size_t events = 0;
    for (auto _ : state) {
        const WORD list = CreateEventList("bench", "", 99);
        doc.ImportRecords(list, FALSE, TRUE, TRUE, "", FALSE);
        events = size_t(GetEventList(list)->Events().GetSize());
        state.PauseTiming();
        DestroyEventList(list);
        // The loop closes the converter; the next round opens the file again from its start.
        file.SeekToBegin();
        doc.OpenThroughConverter("C:\\bench.txt", file);
        state.ResumeTiming();
    }
    state.counters["event slots"] = double(events);
    state.counters["records/s"] = benchmark::Counter(10000.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Import10000RecordsCombined)->Unit(benchmark::kMillisecond);

// The dialog's grid over 50,000 lines: one screenful of rows drawn after each page down.
void BM_GridScreenfulOf50000Lines(benchmark::State& state) {
    Env();
    CImportDoc doc;
    CFile file;
    if (!OpenCsv(doc, "C:\\big.txt", file)) {
        state.SkipWithError("the converter did not open the file");
        return;
    }
    CImportFieldsDlg dlg;
    dlg.m_pDoc = &doc;
    dlg.m_From = doc.m_RangeStart;
    dlg.m_To = doc.m_RangeEnd;
    if (!dlg.Create(CImportFieldsDlg::IDD, nullptr)) {
        state.SkipWithError("the dialog did not open");
        return;
    }
    ::ShowWindow(dlg.m_hWnd, SW_SHOW);
    HWND grid = dlg.m_Grid.m_hWnd;
    int rows = 0;
    for (auto _ : state) {
        ::SendMessage(grid, WM_VSCROLL, SB_PAGEDOWN, 0);
        ::UpdateWindow(grid);
        rows = dlg.m_Grid.GetCountPerPage();
        if (dlg.m_Grid.GetTopIndex() + rows >= dlg.m_Grid.GetItemCount())
            ::SendMessage(grid, WM_VSCROLL, SB_TOP, 0);
    }
    state.counters["rows a screen"] = rows;
    dlg.DestroyWindow();
}
BENCHMARK(BM_GridScreenfulOf50000Lines)->Unit(benchmark::kMillisecond);

// Opening the dialog over the same file: the grid learns its row count, nothing more.
void BM_OpenDialogOver50000Lines(benchmark::State& state) {
    Env();
    CImportDoc doc;
    CFile file;
    if (!OpenCsv(doc, "C:\\big.txt", file)) {
        state.SkipWithError("the converter did not open the file");
        return;
    }
    for (auto _ : state) {
        CImportFieldsDlg dlg;
        dlg.m_pDoc = &doc;
        dlg.m_From = doc.m_RangeStart;
        dlg.m_To = doc.m_RangeEnd;
        dlg.Create(CImportFieldsDlg::IDD, nullptr);
        ::ShowWindow(dlg.m_hWnd, SW_SHOW);
        ::UpdateWindow(dlg.m_Grid.m_hWnd);
        dlg.DestroyWindow();
    }
}
BENCHMARK(BM_OpenDialogOver50000Lines)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
