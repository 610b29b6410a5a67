// Test program of the command runner: appends its argument vector to the file named by
// VL_ARGV_LOG, then stays a moment before it writes its end, so a runner that does not wait for it
// would let the next command's lines fall in between.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {
void Append(const char* log, const std::string& text) {
    if (FILE* f = std::fopen(log, "ab")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}
} // namespace

int main(int argc, char** argv) {
    const char* log = std::getenv("VL_ARGV_LOG");
    if (!log) return 2;
    std::string text = "begin " + std::to_string(argc) + "\n";
    for (int i = 0; i < argc; ++i)
        text += "[" + std::string(argv[i]) + "]\n";
    Append(log, text);
    usleep(150 * 1000);
    Append(log, "end\n");
    // The runner ignores exit codes.
    return 3;
}
