// Sorted table against std::map: 1,000,000 random keys inserted, then found in another order.

#include "picvault.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <vector>

namespace {

// Times inserts and finds in the sorted table and in std::map over the same million keys. Keys()
// and Shuffled() each build their list once from a fixed seed, so every benchmark sees the same
// sequence. Both containers hold the bytes that ValueFor derives from the key. The table
// benchmarks take a buffer count as their argument, get a pool for it from MakePool, set the table
// up on that pool and undo the two in reverse order.
constexpr size_t kKeys = 1000000;
using Value = std::array<uint8_t, ST_VALUE_SIZE>;

const std::vector<uint32_t>& Keys() {
    static std::vector<uint32_t> keys = [] {
        std::mt19937 rng(42);
        std::vector<uint32_t> k(kKeys);
        // The modulus keeps 0xFFFFFFFF out, so keys run from 0 to 0xFFFFFFFE. Draws can repeat,
        // but equal keys also get equal values.
        for (uint32_t& x : k)
            x = rng() % 0xFFFFFFFFu;
        return k;
    }();
    return keys;
}

const std::vector<uint32_t>& Shuffled() {
    static std::vector<uint32_t> keys = [] {
        std::vector<uint32_t> k = Keys();
        std::shuffle(k.begin(), k.end(), std::mt19937(7));
        return k;
    }();
    return keys;
}

Value ValueFor(uint32_t k) {
    Value v{};
    // The key's four bytes repeat, lowest first: 0x11223344 gives 44 33 22 11 44 33 and so on.
    for (int i = 0; i < ST_VALUE_SIZE; ++i)
        v[size_t(i)] = uint8_t(k >> (i % 4 * 8));
    return v;
}

// buffers 0: every block in memory.
BMControl* MakePool(int64_t buffers) {
    return buffers == 0 ? BMWinDebugSetup(30000) : BMWinSetup(uint16_t(buffers), 40000);
}

void DropPool(BMControl* c) {
    BMuninit(c, BMFileUnset);
    zqMemFree(c, nullptr);
}

void FillTable(STTable& t) {
    STResult r;
    for (uint32_t k : Keys()) {
        Value v = ValueFor(k);
        STinsert(&t, k, v.data(), &r);
    }
}

void StdMapInsert(benchmark::State& state) {
    for (auto _ : state) {
        std::map<uint32_t, Value> m;
        for (uint32_t k : Keys())
            m.emplace(k, ValueFor(k));
        benchmark::DoNotOptimize(m.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kKeys));
}

void StdMapFind(benchmark::State& state) {
    std::map<uint32_t, Value> m;
    for (uint32_t k : Keys())
        m.emplace(k, ValueFor(k));
    for (auto _ : state) {
        size_t hits = 0;
        for (uint32_t k : Shuffled())
            hits += m.find(k) != m.end();
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kKeys));
}

void TableInsert(benchmark::State& state) {
    for (auto _ : state) {
        // Setting up the pool and table, and the teardown below, stay off the clock.
        state.PauseTiming();
        BMControl* c = MakePool(state.range(0));
        STTable t{};
        STinit(&t, c);
        state.ResumeTiming();
        FillTable(t);
        state.PauseTiming();
        // Has to be read before STuninit, while the table is still live.
        state.counters["blocks"] = t.blockCount;
        STuninit(&t);
        DropPool(c);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kKeys));
}

void TableFind(benchmark::State& state) {
    BMControl* c = MakePool(state.range(0));
    STTable t{};
    STinit(&t, c);
    // Filled once ahead of the loop, so only the finds are timed.
    FillTable(t);
    for (auto _ : state) {
        size_t hits = 0;
        STResult r;
        for (uint32_t k : Shuffled()) {
            STfind(&t, k, &r);
            hits += r.flag == 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(int64_t(state.iterations() * kKeys));
    STuninit(&t);
    DropPool(c);
}

} // namespace

BENCHMARK(StdMapInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(StdMapFind)->Unit(benchmark::kMillisecond);
BENCHMARK(TableInsert)->Arg(0)->Unit(benchmark::kMillisecond);
// Runs a single pass instead of letting the library choose the count.
BENCHMARK(TableInsert)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(TableFind)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(TableFind)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1);
