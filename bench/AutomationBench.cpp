// Automation round trips per second: a method call with a text argument answered by a server program
// over the socket transport, beside the same call through the loopback (wire format, no second process).
// The server is the test server program beside this one (or in $VL_BIN_DIR).

#include "base/DosPath.h"
#include "ole/Automation.h"
#include "ole/Ipc.h"
#include "ole/ObjectFactory.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr CLSID kClsid = {0x4E6F7276, 0x0001, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};

// A private root for the registry and the run-time folder, made once.
void Isolate() {
    static bool done = false;
    if (done) return;
    done = true;
    char tmpl[] = "/tmp/vlbench-XXXXXX";
    std::string root = mkdtemp(tmpl);
    setenv("NORVANE_ROOT", root.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::string bin;
    if (const char* b = std::getenv("VL_BIN_DIR")) {
        bin = b;
    } else {
        char self[PATH_MAX];
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        bin = std::string(self, size_t(n > 0 ? n : 0));
        bin = bin.substr(0, bin.rfind('/'));
    }
    AfxOleRegisterServerClass(kClsid, "Test.Automation", nullptr, nullptr, OAT_DISPATCH_OBJECT, nullptr,
                              (bin + "/ole_testserver").c_str());
}

void Calls(benchmark::State& state, COleDispatchDriver& d) {
    static const BYTE params[] = VTS_BSTR;
    BOOL ok = FALSE;
    for (auto _ : state) {
        d.InvokeHelper(2, DISPATCH_METHOD, VT_BOOL, &ok, params, "abc");
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_CallAcrossProcesses(benchmark::State& state) {
    Isolate();
    COleDispatchDriver d;
    if (!d.CreateDispatch("Test.Automation")) {
        state.SkipWithError("the test server did not start");
        return;
    }
    Calls(state, d);
}
BENCHMARK(BM_CallAcrossProcesses)->UseRealTime();

class Checker : public VLDispatchMap {
public:
    Checker() {
        static const BYTE bstr[] = VTS_BSTR;
        AddMethod(2, bstr, [](VARIANT* a, VARIANT* r) {
            r->vt = VT_BOOL;
            r->boolVal = a[0].bstrVal == "abc" ? -1 : 0;
        });
    }
};

VLDispatchServer* MakeChecker() {
    return new Checker;
}

void BM_CallThroughLoopback(benchmark::State& state) {
    Isolate();
    static COleObjectFactory factory(kClsid, "Bench.Loopback", MakeChecker, FALSE);
    factory.Register();
    COleDispatchDriver d;
    if (!VLCreateDispatchLoopback(d, "Bench.Loopback")) {
        state.SkipWithError("no loopback object");
        return;
    }
    Calls(state, d);
}
BENCHMARK(BM_CallThroughLoopback);

} // namespace
