// Runs the fuzz target over every seed named on the command line (files or folders) and, with
// --variants=N, over N variants of each made by a seeded generator (bytes changed, cut, doubled and
// spliced), so every run feeds the same inputs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Collects all inputs first and runs them afterwards, calling the target in this process with each
// seed unchanged and then with its variants. One generator serves the whole run, so a variant
// depends on every draw before it: adding, dropping or reordering seeds, or changing the variant
// count, shifts the variants that follow.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr size_t kMaxInput = 16384;

// A file that cannot be opened gives an empty string, which still counts as an input.
std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Applies 1 to 8 random edits to a copy of seed; all must not be empty, since the splice takes a
// remainder by its size.
std::string Mutate(const std::string& seed, const std::vector<std::string>& all, std::mt19937& rng) {
    static const char kInteresting[] = "[]=;#\"\r\n\t \0\x1a@\\'";
    std::string s = seed;
    int steps = 1 + int(rng() % 8);
    for (int i = 0; i < steps; ++i) {
        size_t at = s.empty() ? 0 : rng() % s.size();
        switch (rng() % 6) {
        case 0:
            if (!s.empty()) s[at] = char(rng());
            break;
        case 1:
            // The sizeof less one drops only the closing NUL; the NUL inside the literal stays a
            // candidate.
            s.insert(at, 1, kInteresting[rng() % (sizeof kInteresting - 1)]);
            break;
        case 2:
            if (!s.empty()) s.erase(at, 1 + rng() % 16);
            break;
        case 3:
            s.resize(at);
            break;
        case 4: {
            // With at 4 in a 10-byte text, len is 0 to 6, so the doubled piece never runs past the
            // end.
            size_t len = s.empty() ? 0 : rng() % (s.size() - at + 1);
            s.insert(at, s.substr(at, len));
            break;
        }
        default: {
            const std::string& other = all[rng() % all.size()];
            size_t from = other.empty() ? 0 : rng() % other.size();
            s.insert(at, other.substr(from, rng() % 64));
            break;
        }
        }
    }
    // Inputs stay the size of real scripts.
    if (s.size() > kMaxInput) s.resize(kMaxInput);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    int variants = 0;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--variants=", 11) == 0) {
            // Text that is not a number gives 0, which runs the seeds alone.
            variants = std::atoi(argv[i] + 11);
            continue;
        }
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
            // directory_iterator promises no order; unsorted, the same folder could give other
            // variants on another machine.
            std::sort(files.begin(), files.end());
            for (const auto& f : files)
                inputs.push_back(ReadAll(f));
        } else {
            inputs.push_back(ReadAll(p));
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 2;
    }
    std::mt19937 rng(20260101);
    size_t runs = 0;
    for (const std::string& seed : inputs) {
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
        ++runs;
        for (int m = 0; m < variants; ++m) {
            std::string input = Mutate(seed, inputs, rng);
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
            ++runs;
        }
    }
    std::printf("%zu inputs\n", runs);
    return 0;
}
