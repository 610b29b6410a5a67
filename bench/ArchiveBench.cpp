// Loading archived records and looking keys up in the class library's maps, at 100,000 of each.

#include "base/CArchive.h"
#include "base/CMap.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// Measures reading strings and DWORDs back from an archive, and finding keys in two hash maps with
// few and with many buckets. StoreRecords prepares the archive bytes once, before timing; each
// iteration then reads them through a new memory file and archive. The maps are likewise filled
// beforehand, so their loops time lookups alone. Results go to DoNotOptimize so that the compiler
// can't drop the work.
constexpr int kRecords = 100000;

std::vector<BYTE> StoreRecords(void (*write)(CArchive&, int)) {
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        for (int i = 0; i < kRecords; ++i)
            write(ar, i);
        // Closing flushes what the archive still buffers into the file; without it GetLength below
        // could miss the last records.
        ar.Close();
    }
    std::vector<BYTE> bytes(f.GetLength());
    // Writing left the position at the end, where a read would return nothing.
    f.SeekToBegin();
    f.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

CString RecordText(int i) {
    return VLFormat("Event %d: Staff meeting, room %d", i, i % 40);
}

void BM_LoadStringRecords(benchmark::State& state) {
    std::vector<BYTE> bytes = StoreRecords([](CArchive& ar, int i) { ar << RecordText(i); });
    for (auto _ : state) {
        CMemFile f(bytes.data(), UINT(bytes.size()));
        CArchive ar(&f, CArchive::load);
        CString s;
        for (int i = 0; i < kRecords; ++i) {
            ar >> s;
            benchmark::DoNotOptimize(s.GetLength());
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_LoadStringRecords)->Unit(benchmark::kMillisecond);

void BM_LoadDWordRecords(benchmark::State& state) {
    // The product is unsigned and wraps at 2^32, which spreads the values over the whole range:
    // record 1 holds 2654435761, record 2 holds 1013904226.
    std::vector<BYTE> bytes = StoreRecords([](CArchive& ar, int i) { ar << DWORD(i * 2654435761u); });
    for (auto _ : state) {
        CMemFile f(bytes.data(), UINT(bytes.size()));
        CArchive ar(&f, CArchive::load);
        DWORD sum = 0, dw;
        for (int i = 0; i < kRecords; ++i) {
            ar >> dw;
            sum += dw;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_LoadDWordRecords)->Unit(benchmark::kMillisecond);

// Argument: the hash-table size (17 is the class library's default).
void BM_MapStringToPtrLookup(benchmark::State& state) {
    CMapStringToPtr m;
    // The table size has to be set while the map is empty. With 17 buckets a chain averages about
    // 5,900 of the 100,000 keys; with 100003 it averages just under one.
    m.InitHashTable(UINT(state.range(0)));
    std::vector<CString> keys;
    keys.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        // Five digits are enough for 0 to 99999, so all keys are distinct and equally long, and
        // differ only near their end.
        keys.push_back(VLFormat("C:\\VELLORA\\FILE%05d.VL3", i));
        m.SetAt(keys.back(), reinterpret_cast<void*>(intptr_t(i)));
    }
    for (auto _ : state) {
        void* v = nullptr;
        intptr_t sum = 0;
        for (const CString& k : keys) {
            m.Lookup(k, v);
            sum += reinterpret_cast<intptr_t>(v);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MapStringToPtrLookup)->Arg(17)->Arg(100003)->Unit(benchmark::kMillisecond);

// WORD keys: every one of the 65,536 is held; 100,000 lookups cycle through them.
void BM_MapWordToPtrLookup(benchmark::State& state) {
    CMapWordToPtr m;
    m.InitHashTable(UINT(state.range(0)));
    // The counter is an int because a WORD would wrap from 0xFFFF to 0 and the loop would never
    // end.
    for (int k = 0; k <= 0xFFFF; ++k)
        m.SetAt(WORD(k), reinterpret_cast<void*>(intptr_t(k)));
    for (auto _ : state) {
        void* v = nullptr;
        intptr_t sum = 0;
        for (int i = 0; i < kRecords; ++i) {
            m.Lookup(WORD(i * 40503), v);
            sum += reinterpret_cast<intptr_t>(v);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MapWordToPtrLookup)->Arg(17)->Arg(4099)->Unit(benchmark::kMillisecond);

} // namespace
