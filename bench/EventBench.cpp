// Occurrence stepping: a year of occurrences of many events of mixed rules, and a daily rule's month masks.

#include "data/EventSetup.h"
#include "data/OccurrenceEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kEvents = 50000;

tagDAYOFWEEKSET Day(int d) {
    return MakeDayOfWeek(d);
}

// The rule shapes of the engine's reference table, one after another.
void MixedRule(int i, VLEventRule& r) {
    switch (i % 20) {
    case 0:
        r.dayOfMonth = 31;
        break;
    case 1:
        r.dayOfMonth = 29, r.months = MakeMonthSet(2);
        break;
    case 2:
        r.weekdays = Day(6), r.positions = MakePosition(8);
        break;
    case 3:
        r.weekdays = Day(6), r.positions = MakePosition(7);
        break;
    case 4:
        r.weekdays = Day(2), r.positions = MakePosition(5);
        break;
    case 5:
        r.dayOfMonth = -1;
        break;
    case 6:
        r.dayOfMonth = -3, r.months = MakeMonthSet(2) | MakeMonthSet(6) | MakeMonthSet(11);
        break;
    case 7:
        r.dayOfMonth = 13, r.weekdays = Day(6);
        break;
    case 8:
        r.interval = 10;
        break;
    case 9:
        r.weekdays = Day(3);
        break;
    case 10:
        r.weekdays = Day(3), r.interval = 3, r.intervalWeeks = TRUE;
        break;
    case 11:
        r.weekdays = Day(2), r.months = MakeMonthSet(3);
        break;
    case 12:
        r.weekdays = Day(2), r.positions = MakePosition(1) | MakePosition(3);
        break;
    case 13:
        r.weekdays = Day(5), r.positions = MakePosition(2) | MakePosition(8);
        break;
    case 14:
        r.weekdays = Day(3) | Day(5);
        break;
    case 15:
        r.weekdays = Day(2) | Day(4), r.positions = MakePosition(1);
        break;
    case 16:
        r.weekdays = Day(2) | Day(4), r.interval = 2, r.intervalWeeks = TRUE;
        break;
    case 17:
        r.dayOfMonth = 15, r.interval = 3, r.intervalMonths = TRUE;
        break;
    case 18:
        r.months = MakeMonthSet(12);
        break;
    default:
        break; // daily
    }
    r.weekendMode = BYTE(i % 7 == 0 ? (i / 7) % 6 : 0);
}

std::vector<std::unique_ptr<VLEvent>> MakeEvents() {
    std::vector<std::unique_ptr<VLEvent>> events;
    for (int i = 0; i < kEvents; ++i) {
        auto e = std::make_unique<VLEvent>();
        SetDefaultEventRule(&e->rule);
        e->rule.startDate.SetDate(1, 1, 2024);
        e->rule.untilDate.SetDate(31, 12, 2024);
        MixedRule(i, e->rule);
        e->strategy = EventStrategy(&e->rule);
        e->stepDays = EventStepDays(&e->rule);
        if (EventDateSetup(e.get(), FALSE)) events.push_back(std::move(e));
    }
    return events;
}

void BM_YearOfOccurrences(benchmark::State& state) {
    auto events = MakeEvents();
    int64_t n = 0;
    for (auto _ : state) {
        for (auto& e : events) {
            e->searchPosition = e->rule.startDate.JulianDate();
            for (DWORD d = e->firstDay; d; d = FetchNextEventOccurrence(d, e.get()))
                ++n;
        }
    }
    state.SetItemsProcessed(n);
    state.counters["occurrences/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_YearOfOccurrences)->Unit(benchmark::kMillisecond);

void BM_DailyRuleTwelveMonthMasks(benchmark::State& state) {
    VLEventRule r;
    SetDefaultEventRule(&r);
    r.startDate.SetDate(1, 1, 2024);
    const WORD first = WORD(2024 * 12);
    for (auto _ : state) {
        DWORD all = 0;
        for (WORD m = first; m < first + 12; ++m)
            all ^= FetchMonthRuleOccurrences(m, &r);
        benchmark::DoNotOptimize(all);
    }
}
BENCHMARK(BM_DailyRuleTwelveMonthMasks)->Unit(benchmark::kMillisecond);

} // namespace
