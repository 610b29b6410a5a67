// 500 thumbnails of 128 x 128 x 24 bits written into their compressed streams of an album file and read
// back, as an album of 500 objects stores and opens them.

#include "model/SDib.h"

#include "storage/Storage.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A photograph-like picture: smooth gradients with some texture.
void Fill(SDib& dib, int seed) {
    dib.Create(24, 128, 128);
    // The multiplier spreads neighbouring seeds far apart, so each picture gets its own noise.
    // Unsigned arithmetic makes the wrap-around well defined.
    unsigned x = unsigned(seed) * 2654435761u;
    for (int row = 0; row < 128; ++row)
        for (int col = 0; col < 128; ++col) {
            BYTE* p = dib.GetBits() + row * dib.GetStride(24) + 3 * col;
            x = x * 1103515245u + 12345u;
            // The noise is taken from high bits because the low bits of such a generator repeat
            // after short cycles. Masking with 3 adds 0 to 3, and sums over 255 wrap in the cast.
            p[0] = BYTE(col + seed + ((x >> 28) & 3));
            p[1] = BYTE(row * 2 + ((x >> 26) & 3));
            p[2] = BYTE((row + col) / 2 + seed * 3);
        }
}

void BM_WriteAndRead500Thumbnails(benchmark::State& state) {
    std::vector<SDib> pictures(500);
    for (int i = 0; i < 500; ++i)
        Fill(pictures[size_t(i)], i);
    const char* tmp = std::getenv("TMPDIR");
    const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/thumbnail-bench.tav";
    // The pictures are filled before the loop, so filling them isn't timed. All 500 streams stay
    // open until the second pass.
    for (auto _ : state) {
        IStorage* root = nullptr;
        StgCreateDocfile(path.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &root);
        std::vector<IStream*> streams(500);
        for (int i = 0; i < 500; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "Thumb %d", i);
            root->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                               &streams[size_t(i)]);
            pictures[size_t(i)].Write(streams[size_t(i)]);
        }
        for (IStream* s : streams) {
            LARGE_INTEGER zero{};
            s->Seek(zero, STREAM_SEEK_SET, nullptr);
            SDib back;
            back.Read(s);
            benchmark::DoNotOptimize(back.GetBits());
            s->Release();
        }
        // The root holds the file for exclusive use, so it has to be released before the next
        // iteration creates the same path again.
        root->Release();
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteAndRead500Thumbnails)->Unit(benchmark::kMillisecond);

} // namespace
