// The binder's page of 128 bin tiles turned over a category of 1,000 bins (emptied, then the next run),
// and the film strip's run scrolled by one tile.

#include "WindowTestSupport.h"

#include "windows/SSegmentWnd.h"

#include <benchmark/benchmark.h>

namespace {

// Times segment windows showing runs of bins from one large category. BenchEnv opens the window
// test fixture's set-up and teardown to callers outside a test, and Book uses it to hold the
// environment, the host window and the 1,000 bins. Each benchmark makes its own Book before its
// window, so the window is destroyed first.
class BenchEnv : public WindowTest {
public:
    void Start() { SetUp(); }
    void Stop() { TearDown(); }
    void TestBody() override {}
};

struct Book {
    BenchEnv env;
    std::unique_ptr<TestOwnerLink> link;
    CWnd host;
    SCategory* bins = nullptr;

    Book() {
        env.Start();
        link = std::make_unique<TestOwnerLink>();
        host.CreateEx(0, nullptr, "host", WS_POPUP, 0, 0, 1400, 900, nullptr, nullptr);
        bins = NewCategory("Thousand");
        link->Root().AddChild(bins, -1);
        for (int i = 0; i < 1000; ++i) {
            SCategory* bin = NewCategory("bin");
            bins->AddChild(bin, -1);
            bin->AddChild(new TestObject("C:\\P.BMP", "p", RGB(i % 256, 90, 200)), -1);
        }
    }
    // The window and the link go while the environment they were made in is still up.
    ~Book() {
        host.DestroyWindow();
        link.reset();
        env.Stop();
    }
};

// 16 x 8 tiles of 64 pixels: 1336 x 840.
void TurnAPageOf128(benchmark::State& state) {
    Book book;
    SSegmentWnd page;
    page.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1336, 840), &book.host, 16);
    int first = 0;
    for (auto _ : state) {
        page.SetRange(book.bins, -1, -1);
        page.SetRange(book.bins, first, first + 127);
        // Wrapping at 872 keeps the range inside the category: after 768 comes 896 % 872 = 24, and
        // the highest possible start, 871, ends at 998.
        first = (first + 128) % (1000 - 128);
    }
}
BENCHMARK(TurnAPageOf128)->Unit(benchmark::kMillisecond);

void ScrollTheStripByOne(benchmark::State& state) {
    Book book;
    SSegmentWnd strip;
    strip.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 832, 98), &book.host, 16);
    strip.SetRange(book.bins, 0, 9);
    for (auto _ : state) {
        // With ten bins in the run, 990 is the last full start (990 to 999); from there the strip
        // goes back.
        if (strip.ScrollForward(1) >= 990) strip.ScrollBack(1000);
    }
}
BENCHMARK(ScrollTheStripByOne)->Unit(benchmark::kMicrosecond);

} // namespace
