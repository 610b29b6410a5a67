// The implode/explode codec on a megabyte of mixed data, as the album's thumbnails use it
// (binary mode, 2048-byte dictionary).

#include "suite/Implode.h"

#include <benchmark/benchmark.h>

#ifdef VL_BENCH_STORM
#include <StormLib.h>
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Measures packing and unpacking a generated megabyte with the implode codec. The codec pulls
// input and pushes output through callbacks, and Io is the state behind them: a borrowed input
// string, the read position and the collected output. Sample makes the data once, and Imploded
// packs it for the unpacking benchmarks. Each run needs a new Io, because the position and output
// carry on from where they stopped.
struct Io {
    const std::string* in;
    size_t at = 0;
    std::string out;
    static unsigned int Read(char* buf, unsigned int* size, void* param) {
        auto* io = static_cast<Io*>(param);
        // Hands over what was asked for or what is left, whichever is less: a request for 4096
        // with 100 bytes left gets 100. At the end it returns 0, which tells the codec that the
        // input is finished.
        size_t n = std::min<size_t>(*size, io->in->size() - io->at);
        std::memcpy(buf, io->in->data() + io->at, n);
        io->at += n;
        return unsigned(n);
    }
    static void Write(char* buf, unsigned int* size, void* param) {
        static_cast<Io*>(param)->out.append(buf, *size);
    }
};

// A thumbnail-like megabyte: 24-bit pixels of smooth gradients with noise, some flat areas.
const std::string& Sample() {
    static const std::string s = [] {
        std::string b;
        unsigned x = 1;
        for (int y = 0; y < 350; ++y)
            for (int col = 0; col < 1000 && b.size() < (1u << 20); ++col) {
                // The generator starts from a fixed seed, so every run packs the same bytes. The
                // noise comes from high bits, since the low bits of such a generator repeat
                // quickly.
                x = x * 1103515245u + 12345u;
                // Blocks of 100 by 50 pixels alternate, one in three without noise: column 250,
                // row 60 gives 2 + 1 = 3, so it is flat.
                bool flat = (y / 50 + col / 100) % 3 == 0;
                int noise = flat ? 0 : int((x >> 28) & 3);
                b += char(col / 4 + noise);
                b += char(y / 2 + noise);
                b += char((col + y) / 8);
            }
        // The loop stops after whole pixels, at 349,526 * 3 = 1,048,578 bytes; this cuts the two
        // beyond 1,048,576.
        b.resize(1u << 20);
        return b;
    }();
    return s;
}

std::string Imploded() {
    std::vector<char> work(CMP_BUFFER_SIZE);
    Io io{&Sample(), 0, {}};
    unsigned type = CMP_BINARY, dsize = 2048;
    implode(Io::Read, Io::Write, work.data(), &io, &type, &dsize);
    return io.out;
}

void BM_Explode(benchmark::State& state) {
    const std::string packed = Imploded();
    std::vector<char> work(EXP_BUFFER_SIZE);
    for (auto _ : state) {
        Io io{&packed, 0, {}};
        // Reserving the full size up front keeps repeated growth of the output string out of the
        // measurement.
        io.out.reserve(Sample().size());
        if (explode(Io::Read, Io::Write, work.data(), &io) != CMP_NO_ERROR)
            state.SkipWithError("explode failed");
        benchmark::DoNotOptimize(io.out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Sample().size()));
    state.counters["ratio"] = double(packed.size()) / double(Sample().size());
}
BENCHMARK(BM_Explode)->Unit(benchmark::kMillisecond);

#ifdef VL_BENCH_STORM
// The outside library's explode of the same stream, whole buffer to whole buffer.
void BM_StormExplode(benchmark::State& state) {
    std::string packed = Imploded();
    std::vector<char> out(Sample().size() + 64);
    for (auto _ : state) {
        // Goes in as the buffer's capacity and comes back as the unpacked length, so it is set
        // again for each call.
        int size = int(out.size());
        if (!SCompExplode(out.data(), &size, packed.data(), int(packed.size())) ||
            size_t(size) != Sample().size())
            state.SkipWithError("libstorm's explode failed");
        benchmark::DoNotOptimize(out.data());
    }
    // Compared once after the loop, so the check costs no measured time; it sees the last
    // iteration's output.
    if (std::memcmp(out.data(), Sample().data(), Sample().size()) != 0)
        state.SkipWithError("different bytes");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Sample().size()));
}
BENCHMARK(BM_StormExplode)->Unit(benchmark::kMillisecond);
#endif

void BM_Implode(benchmark::State& state) {
    std::vector<char> work(CMP_BUFFER_SIZE);
    for (auto _ : state) {
        // The output starts empty without a reserve, so its growth is part of the time measured
        // here.
        Io io{&Sample(), 0, {}};
        unsigned type = CMP_BINARY, dsize = 2048;
        implode(Io::Read, Io::Write, work.data(), &io, &type, &dsize);
        benchmark::DoNotOptimize(io.out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Sample().size()));
}
BENCHMARK(BM_Implode)->Unit(benchmark::kMillisecond);

} // namespace
