// 1,000 mixed events over 1996-2005 exported into a DOS calendar file and every record read back with
// all its fields. Run by hand with VL_BIN_DIR pointing at the build's bin folder (velres and VLNV_CAL).

#include "VelmainAppTestEnv.h"
#include "converters/ImportFields.h"

#include "data/EventSetup.h"
#include "data/VLEvent.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Times a round trip through a converter library: events are written to a calendar file in memory
// and read back field by field. Converter starts the test environment, loads the library and
// prepares events with five kinds of recurrence rule. Each iteration passes the bytes from Export
// to Import, and both reach the library through entry points that Bind looks up by name. The
// set-up happens in the constructor, outside the timed loop.
class BenchEnv : public VelmainAppTestEnv {
public:
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    void TestBody() override {}
};

// GetProcAddress returns an untyped address, so nothing checks F against the exported function;
// the two signatures must agree exactly.
template <class F> F Bind(HMODULE m, const char* name) {
    return reinterpret_cast<F>(GetProcAddress(m, name));
}

struct Converter {
    BenchEnv env;
    HMODULE module = nullptr;
    std::vector<std::unique_ptr<VLEvent>> events;

    Converter() {
        env.Start();
        module = LoadLibrary("VLNV_CAL.DLL");
        if (!module) std::abort();
        // The library gets its own module handle before any other of its entry points is called.
        Bind<ImportSetInstanceProc>(module, "ImportSetInstance")(module);
        for (int i = 0; i < 1000; ++i) {
            auto e = std::make_unique<VLEvent>();
            SetDefaultEventRule(&e->rule);
            // Days stop at 28 so that the date exists in every month: i = 30 gives 3 July 1996.
            // The switch below uses the same i % 5 as the year, so each kind of rule has one start
            // year, such as 1998 for case 2.
            e->rule.startDate = VLDate(BYTE(1 + i % 28), BYTE(1 + i % 12), WORD(1996 + i % 5));
            e->rule.untilDate = VLDate(31, 12, 2005);
            switch (i % 5) {
            case 0: e->rule.dayOfMonth = static_cast<signed char>(1 + i % 28); break;
            case 1:
                e->rule.weekdays = MakeDayOfWeek(1 + i % 7);
                e->rule.positions = MakePosition(1 + i % 4);
                break;
            case 2:
                e->rule.interval = WORD(1 + i % 3);
                e->rule.intervalWeeks = TRUE;
                break;
            case 3:
                e->rule.dayOfMonth = static_cast<signed char>(1 + i % 28);
                e->rule.months = MakeMonthSet(BYTE(1 + i % 12));
                e->rule.weekendMode = BYTE(1 + i % 5);
                break;
            default:
                e->rule.dayOfMonth = static_cast<signed char>(1 + i % 28);
                e->rule.months = MakeMonthSet(BYTE(1 + i % 12));
                e->rule.year = short(1996 + i % 10);
                break;
            }
            e->text = "Event &count";
            // Strategy and step are worked out from the finished rule, so they must follow the
            // switch. An event that EventDateSetup turns down is dropped, and events may then hold
            // fewer than 1,000.
            e->strategy = EventStrategy(&e->rule);
            e->stepDays = EventStepDays(&e->rule);
            if (EventDateSetup(e.get(), FALSE)) events.push_back(std::move(e));
        }
    }
    ~Converter() { env.Stop(); }

    std::vector<BYTE> Export() {
        CMemFile file;
        Bind<ExportProc>(module, "Export")(&file, "Bench", nullptr, VLDate(1, 1, 1996).JulianDate(),
                                           VLDate(31, 12, 2005).JulianDate(), 1);
        auto exportEvent = Bind<ExportEventProc>(module, "ExportEvent");
        for (auto& e : events)
            exportEvent(e.get(), "DOS Style 2", "");
        // The export is ended before the file is measured and copied, so that anything written at
        // the end is included.
        Bind<ExportEndProc>(module, "ExportEnd")();
        std::vector<BYTE> bytes(file.GetLength());
        file.SeekToBegin();
        file.Read(bytes.data(), UINT(bytes.size()));
        return bytes;
    }

    int Import(std::vector<BYTE>& bytes) {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        WORD flags = 0;
        const int n = Bind<ImportOpenProc>(module, "ImportOpen")("bench.cal", &file, &flags, 1);
        auto set = Bind<SetImportRecordProc>(module, "SetImportRecord");
        auto text = Bind<GetImportStringProc>(module, "GetImportString");
        int fields = 0;
        // Records are numbered from 1, fields from 0. A record that can't be selected is skipped,
        // and a count of zero goes straight to ImportClose.
        for (int r = 1; r <= n; ++r) {
            if (!set(r)) continue;
            for (int f = 0; f < 18; ++f) {
                CString s;
                fields += text(f, &s, 1024, 0);
            }
        }
        Bind<ImportCloseProc>(module, "ImportClose")();
        return fields;
    }
};

void BM_ExportAndImport1000Events(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count, and
    // each call builds and tears down the whole environment.
    Converter c;
    size_t records = 0;
    for (auto _ : state) {
        std::vector<BYTE> bytes = c.Export();
        benchmark::DoNotOptimize(c.Import(bytes));
        // Despite its name, this holds the size of the exported file in bytes.
        records = bytes.size();
    }
    state.counters["file_bytes"] = double(records);
}
BENCHMARK(BM_ExportAndImport1000Events)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
