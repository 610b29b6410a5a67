// Day-number conversions, one-day steps and the time parser: the steps of every calendar page.

#include "VLDate.h"
#include "VLTime.h"

#include <benchmark/benchmark.h>

namespace {

// Fields to day number and back, across the years a calendar shows.
void BM_DayNumberRoundTrip(benchmark::State& state) {
    DWORD n = 728600;
    for (auto _ : state) {
        VLDate d(n);
        BYTE day = d.GetDay();
        VLDate f(day, d.GetMonth(), d.GetYear());
        benchmark::DoNotOptimize(f.JulianDate());
        n = n < 1096033 ? n + 97 : 36466;
    }
}
BENCHMARK(BM_DayNumberRoundTrip);

// One step of a cell-filling loop: a year of IncDay(1) per iteration, counted per step.
void BM_IncDayAcrossAYear(benchmark::State& state) {
    for (auto _ : state) {
        VLDate d(1, 1, 1995, 600);
        d.JulianDate();
        for (int i = 0; i < 365; ++i)
            d.IncDay(1);
        benchmark::DoNotOptimize(d.JulianDate());
    }
    state.SetItemsProcessed(state.iterations() * 365);
}
BENCHMARK(BM_IncDayAcrossAYear);

void BM_StringToTime(benchmark::State& state) {
    const CString texts[] = {"9:30 pm", "1230", "3", "12:15 am", "030"};
    VLTime t;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.StringToTime(texts[i]));
        i = (i + 1) % 5;
    }
}
BENCHMARK(BM_StringToTime);

} // namespace

namespace {

// What the occurrence engine does per Hebrew-dated event and year.
void BM_HebrewAnniversaryPair(benchmark::State& state) {
    DWORD n = 728600;
    int years = 1;
    for (auto _ : state) {
        const int kind = VLDate::HebrewAnniversaryType(n, FALSE);
        benchmark::DoNotOptimize(VLDate::HebrewAnniversary(n, years, kind));
        n = n < 740000 ? n + 13 : 728600;
        years = years % 30 + 1;
    }
}
BENCHMARK(BM_HebrewAnniversaryPair);

} // namespace
