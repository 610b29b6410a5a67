// Runs a fuzz target's entry point over files, as CI does without libFuzzer. Each argument is a file or a
// folder of files; an input that takes more than five seconds of processor time counts as a hang. The
// processor's time, not the clock's: on a loaded machine the clock says more about the other programs.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Optional, as with libFuzzer: one-time set-up kept out of the first input's time.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        if (fs::is_directory(argv[i])) {
            for (const auto& e : fs::directory_iterator(argv[i]))
                if (e.is_regular_file()) inputs.push_back(e.path());
        } else {
            inputs.emplace_back(argv[i]);
        }
    }
    std::sort(inputs.begin(), inputs.end());
    int slow = 0;
    for (const auto& p : inputs) {
        std::ifstream f(p, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::clock_t t0 = std::clock();
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        double ms = 1000.0 * double(std::clock() - t0) / CLOCKS_PER_SEC;
        std::printf("%-40s %8.1f ms\n", p.filename().c_str(), ms);
        if (ms > 5000) ++slow;
    }
    std::printf("%zu inputs, %d over five seconds\n", inputs.size(), slow);
    return inputs.empty() || slow ? 1 : 0;
}
