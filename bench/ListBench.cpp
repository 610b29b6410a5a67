// Event-list files: loading and saving a list of 65,000 single-day events written in ascending and in
// shuffled date order, beside SQLite loading and storing the same rows in the same run.

#include "data/CEventList.h"
#include "data/EventSetup.h"

#include "base/CArchive.h"
#include "base/CFile.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// With one event a day from 1 January 1900, the last one falls on 17 December 2077.
constexpr int kEvents = 65000;

// One event as both sides of the comparison see it; day is the number VLDate::JulianDate gives.
struct Row {
    DWORD day;
    std::string text;
};

// Gives every row a day of its own. The texts are numbered before the shuffle, so "Event number 0"
// stays on 1 January 1900 wherever it lands, and the fixed seed repeats the same order in each
// run.
std::vector<Row> Rows(bool shuffled) {
    std::vector<Row> rows;
    const DWORD first = VLDate(1, 1, 1900).JulianDate();
    for (int i = 0; i < kEvents; ++i)
        rows.push_back({first + DWORD(i), "Event number " + std::to_string(i)});
    if (shuffled) std::shuffle(rows.begin(), rows.end(), std::mt19937(65000));
    return rows;
}

// Adds the events in row order, so a shuffled input reaches the list shuffled.
std::unique_ptr<CEventList> MakeList(const std::vector<Row>& rows) {
    auto list = std::make_unique<CEventList>();
    for (const Row& r : rows) {
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        const VLDate d(r.day);
        // Day, month and year together pin the rule to a single date: row 0 becomes day 1, a month
        // set holding January, and 1900.
        rule.dayOfMonth = char(d.GetDay());
        rule.months = MakeMonthSet(BYTE(d.GetMonth()));
        rule.year = short(d.GetYear());
        list->AddEvent(rule, r.text.c_str(), 1);
    }
    return list;
}

// Returns the bytes that a save of the list would put in a file.
std::string Store(CEventList& list) {
    // Grown a megabyte at a time, as a file on disk would take the bytes.
    CMemFile f(1 << 20);
    {
        CArchive ar(&f, CArchive::store);
        list.Serialize(ar);
        // Close hands over what the archive still buffers; the length taken below would otherwise
        // miss the tail.
        ar.Close();
    }
    std::string out(f.GetLength(), '\0');
    f.SeekToBegin();
    f.Read(out.data(), UINT(out.size()));
    return out;
}

// The first call builds both versions, whichever is asked for. The benchmarks call it ahead of
// their loops, so that cost stays out of the timing.
const std::string& Archive(bool shuffled) {
    static const std::string ascending = Store(*MakeList(Rows(false)));
    static const std::string random = Store(*MakeList(Rows(true)));
    return shuffled ? random : ascending;
}

void BM_LoadList(benchmark::State& state) {
    // A copy, because CMemFile wants a pointer to writable bytes.
    std::string bytes = Archive(state.range(0) != 0);
    for (auto _ : state) {
        auto list = std::make_unique<CEventList>();
        CMemFile f(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
        CArchive ar(&f, CArchive::load);
        list->Serialize(ar);
        // The count is asked for while the clock runs, so whatever it costs belongs to the load.
        benchmark::DoNotOptimize(list->GetOccurrenceCount());
        // The check and the freeing of 65,000 events are kept out of the figure; without the
        // explicit reset the list would be destroyed at the end of the round, with the clock
        // running.
        state.PauseTiming();
        if (list->GetEventCount() != kEvents) state.SkipWithError("events lost");
        list.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_LoadList)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Saves a list that was itself loaded from the stored bytes, which gives the expected length for
// each round.
void BM_SaveList(benchmark::State& state) {
    std::string bytes = Archive(state.range(0) != 0);
    CEventList list;
    CMemFile in(reinterpret_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    CArchive ar(&in, CArchive::load);
    list.Serialize(ar);
    // Into one buffer, reused: what is measured is the list writing its bytes, not fresh pages.
    std::vector<BYTE> buffer(bytes.size() + (1 << 20));
    for (auto _ : state) {
        // The file writes straight into buffer, which is a megabyte longer than the expected
        // output, so a save of the right size never has to grow it.
        CMemFile out(buffer.data(), UINT(buffer.size()), 1 << 20);
        CArchive store(&out, CArchive::store);
        list.Serialize(store);
        store.Close();
        // Compared after Close, when all bytes are in the file. Only the length is checked, not
        // the content.
        if (out.GetLength() != bytes.size()) state.SkipWithError("different bytes");
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_SaveList)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same rows in an in-memory SQLite table: the day, the text, and the stored event as a blob.
struct Db {
    // Starts null, which sqlite3_close accepts as a no-op, so the destructor also works if no
    // database was opened.
    sqlite3* db = nullptr;
    ~Db() { sqlite3_close(db); }
};

void Exec(sqlite3* db, const char* sql) {
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Creates the table and inserts every row through one prepared statement in one transaction, which
// spares a commit for each row.
void Fill(sqlite3* db, const std::vector<Row>& rows, const std::string& blob) {
    Exec(db, "CREATE TABLE events(day INTEGER, text TEXT, event BLOB)");
    Exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO events VALUES(?, ?, ?)", -1, &st, nullptr);
    for (const Row& r : rows) {
        sqlite3_bind_int64(st, 1, r.day);
        // SQLITE_STATIC makes SQLite use the caller's bytes without copying; they must stay
        // unchanged until the step below has run.
        sqlite3_bind_text(st, 2, r.text.c_str(), int(r.text.size()), SQLITE_STATIC);
        sqlite3_bind_blob(st, 3, blob.data(), int(blob.size()), SQLITE_STATIC);
        sqlite3_step(st);
        // A statement that has been stepped must be reset before new values can be bound to it.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    Exec(db, "COMMIT");
}

// The bytes of one stored event, so the rows carry what the list file carries.
const std::string& EventBlob() {
    static const std::string blob = [] {
        const std::string& all = Archive(false);
        // The size is the average per event, the total divided by 65,000 and rounded down, and the
        // bytes come from the end of the file. A file of 6,500,000 bytes would give 100.
        return all.substr(all.size() - all.size() / kEvents);
    }();
    return blob;
}

// The table is filled once before the loop, so only the query and the copying of its rows are
// timed.
void BM_SqliteLoadRows(benchmark::State& state) {
    const std::vector<Row> rows = Rows(state.range(0) != 0);
    Db d;
    sqlite3_open(":memory:", &d.db);
    Fill(d.db, rows, EventBlob());
    for (auto _ : state) {
        std::vector<Row> out;
        out.reserve(kEvents);
        sqlite3_stmt* st = nullptr;
        // The table has no index, so SQLite sorts the rows for each query, and both variants
        // return them in day order.
        sqlite3_prepare_v2(d.db, "SELECT day, text, event FROM events ORDER BY day", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            out.push_back({DWORD(sqlite3_column_int64(st, 0)),
                           reinterpret_cast<const char*>(sqlite3_column_text(st, 1))});
            // Column pointers last only until the next step. The text has been copied into the
            // row; the blob is fetched but not kept.
            benchmark::DoNotOptimize(sqlite3_column_blob(st, 2));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_SqliteLoadRows)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SqliteStoreRows(benchmark::State& state) {
    const std::vector<Row> rows = Rows(state.range(0) != 0);
    for (auto _ : state) {
        // Each round has its own database, so opening, creating the table and closing all count
        // towards the time.
        Db d;
        sqlite3_open(":memory:", &d.db);
        Fill(d.db, rows, EventBlob());
    }
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(BM_SqliteStoreRows)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
