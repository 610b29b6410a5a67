// Delete Events Before as a user feels it: one OK on a list of 2,000 mixed events, and on a daily
// anniversary that started 30 years before the date (its early occurrences go one by one, so that its
// count stays right).

#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "services/CVelmainApp.h"
#include "velentry/CEvDeleteBeforeDlg.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

DWORD Day(int y, int m, int d) {
    return VLDate(BYTE(d), BYTE(m), WORD(y)).JulianDate();
}

// The application the lists live in; never destroyed, so that its shutdown writes nothing.
CVelmainApp& App() {
    static CVelmainApp* app = new CVelmainApp;
    return *app;
}

const DWORD kCut = Day(2027, 3, 10);

// Singles on both sides of the date, and daily, weekly and monthly events, most of them across it.
WORD MixedList(int events) {
    const WORD list = CreateEventList("bench", "", 7);
    std::mt19937 rng(2000);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    for (int i = 0; i < events; ++i) {
        VLEventRule r;
        SetDefaultEventRule(&r);
        const DWORD start = kCut - 400 + DWORD(pick(600));
        DWORD until = start;
        switch (pick(4)) {
        case 1:
            until = start + 10 + DWORD(pick(60));
            break;
        case 2:
            until = start + 365;
            r.weekdays = MakeDayOfWeek(1 + pick(7));
            break;
        case 3:
            until = start + 730;
            r.dayOfMonth = char(1 + pick(28));
            break;
        default:
            break;
        }
        r.startDate.SetDate(start);
        r.untilDate.SetDate(until);
        const std::string text = "Event " + std::to_string(i);
        GetEventList(list)->AddEvent(r, text.c_str(), 1);
    }
    return list;
}

void BM_DeleteBeforeOnAMixedList(benchmark::State& state) {
    App();
    for (auto _ : state) {
        state.PauseTiming();
        const WORD list = MixedList(int(state.range(0)));
        state.ResumeTiming();
        const DeleteBeforeOutcome done = DeleteEventsBefore(*GetEventList(list), kCut);
        benchmark::DoNotOptimize(done);
        state.PauseTiming();
        state.counters["left"] = GetEventList(list)->GetEventCount();
        DestroyEventList(list);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteBeforeOnAMixedList)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_DeleteBeforeOnAThirtyYearAnniversary(benchmark::State& state) {
    App();
    for (auto _ : state) {
        state.PauseTiming();
        const WORD list = CreateEventList("bench", "", 7);
        VLEventRule r;
        SetDefaultEventRule(&r);
        r.startDate.SetDate(Day(1997, 3, 10));
        r.untilDate.SetDate(Day(2028, 3, 10));
        GetEventList(list)->AddEvent(r, "Married &anniv years", 1);
        state.ResumeTiming();
        const DeleteBeforeOutcome done = DeleteEventsBefore(*GetEventList(list), kCut);
        benchmark::DoNotOptimize(done);
        state.PauseTiming();
        DestroyEventList(list);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteBeforeOnAThirtyYearAnniversary)->Unit(benchmark::kMillisecond);

} // namespace
