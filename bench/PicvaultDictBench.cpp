// The string dictionary and its queries on 100,000 item texts of 8 words from a 5,000-word list, each
// item with one registered name: registration against SQLite entering the same strings into an indexed
// table, lookups against std::map, queries against a linear scan.

#include "TestHooks.h"
#include "picvault.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <time.h>
#include <vector>

namespace {

constexpr int kWords = 5000;
constexpr int kItems = 100000;

struct Corpus {
    std::vector<std::string> words, texts;
    std::vector<size_t> order; // a fixed random order of the texts
    Corpus() {
        std::mt19937 rng(2024);
        while (words.size() < kWords) {
            std::string w(4 + rng() % 6, ' ');
            for (char& c : w)
                c = char('a' + rng() % 26);
            if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
        }
        for (int i = 0; i < kItems; ++i) {
            std::string t;
            for (int k = 0; k < 8; ++k)
                t += (k ? " " : "") + words[rng() % kWords];
            texts.push_back(t);
        }
        order.resize(kItems);
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), rng);
    }
};

const Corpus& Data() {
    static Corpus c;
    return c;
}

std::vector<uint8_t> R(uint16_t tag, const std::string& s) {
    std::vector<uint8_t> r(4 + s.size());
    stringToRstringInPlace(uint32_t(s.size()), s.data(), tag, r.data());
    return r;
}

void* BufferAlloc(void*) {
    return std::calloc(1, BM_BLOCK_SIZE);
}
void BufferFree(void* p, void*) {
    std::free(p);
}

// buffers 0: room for every block in memory (buffers are made as they are needed).
BMControl* MakePool(int64_t buffers) {
    if (buffers) return BMWinSetup(uint16_t(buffers), 65535);
    auto* c = static_cast<BMControl*>(zqMemAlloc(uint16_t(sizeof(BMControl)), nullptr));
    c->initialBuffers = 20;
    c->maxBuffers = c->savedMaxBuffers = 65000;
    c->diskSlots = 100;
    BMinit(c, zqMemAlloc, zqMemFree, BufferAlloc, nullptr, BMFileSet, BufferFree, 20);
    return c;
}

struct Built {
    BMControl* control = nullptr;
    SDDictionary* dict = nullptr;
    double seconds = 0;
    double cpuSeconds = 0;
};

// This thread's processor time: on a shared machine the figure that other programs' load changes least.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Enters every item text and registers its name with it.
Built Build(int64_t buffers) {
    Built b;
    b.control = MakePool(buffers);
    b.dict = SDWinSetup(b.control);
    auto start = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds();
    for (int i = 0; i < kItems; ++i) {
        std::vector<uint8_t> text = R(1, Data().texts[size_t(i)]), name = R(2, "name " + std::to_string(i));
        SDResult r;
        String2Token(b.dict, text.data(), &r);
        SDregisterString(b.dict, name.data(), r.value.token);
    }
    b.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    b.cpuSeconds = CpuSeconds() - cpu;
    return b;
}

void TearDown(Built& b) {
    int32_t error;
    uninitStrDict(b.dict, &error);
    zqMemFree(b.dict, nullptr);
    BMuninit(b.control, BMFileUnset);
    zqMemFree(b.control, nullptr);
}

std::map<int64_t, Built>& Dictionaries() {
    static std::map<int64_t, Built> built;
    return built;
}

Built& Dictionary(int64_t buffers) {
    auto it = Dictionaries().find(buffers);
    if (it == Dictionaries().end()) it = Dictionaries().emplace(buffers, Build(buffers)).first;
    return it->second;
}

// Each repetition builds afresh; the newest dictionary is the one the lookups and queries use. With
// plain:1 the library takes its plain paths: every probe reads its candidate's entry and record in turn,
// every find descends the token table, every record's block is found by reading the directory up to
// the fit. The same dictionary, built the older way.
void Registration(benchmark::State& state) {
    for (auto _ : state) {
        pvTestPlainProbes(int(state.range(1)));
        Built fresh = Build(state.range(0));
        pvTestPlainProbes(0);
        auto it = Dictionaries().find(state.range(0));
        if (it != Dictionaries().end()) {
            TearDown(it->second);
            it->second = fresh;
        } else {
            it = Dictionaries().emplace(state.range(0), fresh).first;
        }
        Built& b = it->second;
        state.SetIterationTime(b.seconds);
        state.counters["blocks"] = b.dict->store.blockCount;
        state.counters["per_item_us"] = b.seconds * 1e6 / kItems;
        state.counters["per_item_cpu_us"] = b.cpuSeconds * 1e6 / kItems;
    }
}

// The same strings, each text and then its name, entered once into an in-memory SQLite table with a unique
// index on (tag, bytes): what an indexed store of strings costs, in one transaction.
void SqliteRegistration(benchmark::State& state) {
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open(":memory:", &db);
        sqlite3_exec(db,
                     "CREATE TABLE strings(id INTEGER PRIMARY KEY, tag INTEGER, bytes BLOB);"
                     "CREATE UNIQUE INDEX strings_bytes ON strings(tag, bytes)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO strings(tag, bytes) VALUES(?, ?)", -1, &st, nullptr);
        auto start = std::chrono::steady_clock::now();
        const double cpu = CpuSeconds();
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < kItems; ++i) {
            const std::string& text = Data().texts[size_t(i)];
            const std::string name = "name " + std::to_string(i);
            for (int k = 0; k < 2; ++k) {
                const std::string& s = k ? name : text;
                sqlite3_bind_int(st, 1, k + 1);
                sqlite3_bind_blob(st, 2, s.data(), int(s.size()), SQLITE_STATIC);
                if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("insert failed");
                sqlite3_reset(st);
            }
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["per_item_us"] = seconds * 1e6 / kItems;
        state.counters["per_item_cpu_us"] = (CpuSeconds() - cpu) * 1e6 / kItems;
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

void MapFind(benchmark::State& state) {
    std::map<std::string, uint32_t> m;
    for (size_t i = 0; i < Data().texts.size(); ++i)
        m.emplace(Data().texts[i], uint32_t(i));
    for (auto _ : state) {
        size_t hits = 0;
        for (size_t i : Data().order)
            hits += m.find(Data().texts[i]) != m.end();
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kItems);
}

void String2TokenFind(benchmark::State& state) {
    Built& b = Dictionary(state.range(0));
    std::vector<std::vector<uint8_t>> keys;
    for (size_t i : Data().order)
        keys.push_back(R(1, Data().texts[i]));
    uint32_t before[5];
    std::copy(b.dict->probes, b.dict->probes + 5, before);
    for (auto _ : state) {
        size_t hits = 0;
        for (const auto& k : keys) {
            SDResult r;
            String2Token(b.dict, k.data(), &r);
            hits += r.error == 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    double n = double(state.iterations()) * kItems;
    for (int i = 0; i < 5; ++i)
        state.counters["probe" + std::to_string(i + 1)] = double(b.dict->probes[i] - before[i]) / n;
    state.SetItemsProcessed(int64_t(n));
}

// One-word patterns of four or more bytes: words of the list (and pieces of them), upper-cased.
std::vector<std::string> Patterns() {
    std::vector<std::string> p;
    std::mt19937 rng(5);
    for (int i = 0; i < 200; ++i) {
        std::string w = Data().words[rng() % kWords];
        if (i % 2) w = w.substr(0, 4);
        for (char& c : w)
            c = char(std::toupper(c));
        p.push_back(w);
    }
    return p;
}

void Query(benchmark::State& state) {
    Built& b = Dictionary(state.range(0));
    std::vector<std::string> patterns = Patterns();
    size_t k = 0, results = 0;
    for (auto _ : state) {
        std::vector<uint8_t> p = R(1, patterns[k++ % patterns.size()]);
        SCQuery q{};
        q.pattern = p.data();
        SCdoQuery(&b.dict->store, &q, b.dict);
        for (int32_t t; (t = SCgetToken(b.dict, &q)) != -1;)
            ++results;
        SCendQuery(&q, b.dict);
    }
    state.counters["results_per_query"] = double(results) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// The same queries as a scan of every text, case-insensitively.
void LinearScan(benchmark::State& state) {
    std::vector<std::string> patterns = Patterns();
    size_t k = 0, results = 0;
    for (auto _ : state) {
        const std::string& p = patterns[k++ % patterns.size()];
        for (const std::string& t : Data().texts) {
            auto hit = std::search(t.begin(), t.end(), p.begin(), p.end(),
                                   [](char a, char b) { return std::toupper(uint8_t(a)) == uint8_t(b); });
            results += hit != t.end();
        }
    }
    state.counters["results_per_query"] = double(results) / double(state.iterations());
    state.SetItemsProcessed(int64_t(state.iterations()));
}

} // namespace

// The kept-in-memory dictionary first, each way; the one of 64 buffers takes minutes built the plain way.
BENCHMARK(Registration)
    ->ArgNames({"buffers", "plain"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({64, 0})
    ->Args({64, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteRegistration)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(MapFind)->Unit(benchmark::kMillisecond);
BENCHMARK(String2TokenFind)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(String2TokenFind)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(Query)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Query)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(LinearScan)->Unit(benchmark::kMillisecond);
