// The event-list view over 5,000 events: filling it again from the list, and sorting it by Description.
// Run by hand with VL_BIN_DIR pointing at the build's bin folder (velres comes from there).

#include "VelmainAppTestEnv.h"

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLEvent.h"
#include "services/CEventListView.h"

#include "VLDate.h"
#include "ui/CDocument.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

class BenchAppEnv : public VelmainAppTestEnv {
public:
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    void TestBody() override {}
};

class ListDoc : public CDocument {
public:
    ListDoc() { m_bAutoDelete = FALSE; }
};

struct FiveThousand {
    BenchAppEnv env;
    CWnd host;
    ListDoc doc;
    CEventListView* view = nullptr;
    WORD list = 0;

    FiveThousand() {
        env.Start();
        host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 900, 600, nullptr, nullptr);
        list = CreateEventList("Bench", "", 7);
        for (int i = 0; i < 5000; ++i) {
            VLEventRule rule;
            SetDefaultEventRule(&rule);
            rule.startDate = rule.untilDate = VLDate(BYTE(1 + i % 28), BYTE(1 + i % 12), 2026);
            rule.priority = BYTE(i % 27);
            CString text;
            // Descriptions out of order, so that sorting has work to do.
            text.Format("Call %05d", (i * 7919) % 5000);
            GetEventList(list)->AddEvent(rule, text, CString(""), TRUE);
        }
        GetEventList(list)->SetDocument(&doc);
        view = new CEventListView;
        view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 900, 600), &host, 1, nullptr);
        doc.AddView(view);
        view->SetEventList(list);
    }
    ~FiveThousand() {
        doc.RemoveView(view);
        view->DestroyWindow();
        DestroyEventList(list);
        host.DestroyWindow();
        env.Stop();
    }
};

void BM_RefillFiveThousand(benchmark::State& state) {
    FiveThousand f;
    for (auto _ : state) {
        f.view->EventListChanged();
        benchmark::DoNotOptimize(f.view->m_ListCtrl.GetItemCount());
    }
    if (f.view->m_ListCtrl.GetItemCount() != 5000) state.SkipWithError("rows missing");
}
BENCHMARK(BM_RefillFiveThousand)->Unit(benchmark::kMillisecond);

void BM_SortFiveThousandByDescription(benchmark::State& state) {
    FiveThousand f;
    f.view->EventListChanged();
    for (auto _ : state) {
        // Each click turns the order round, so every pass sorts.
        f.view->SortByColumn(0);
        benchmark::DoNotOptimize(f.view->m_ListCtrl.GetItemData(0));
    }
}
BENCHMARK(BM_SortFiveThousandByDescription)->Unit(benchmark::kMillisecond);

} // namespace

// The tests' main would run gtest; this one runs the benchmark.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
