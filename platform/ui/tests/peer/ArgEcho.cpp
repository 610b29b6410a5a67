// Stands in for a file type's program: writes the arguments it was started with, each ended by a NUL,
// to the file named by VL_ARGECHO_OUT (written aside, then renamed, so a reader never sees half).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* out = std::getenv("VL_ARGECHO_OUT");
    if (!out) return 2;
    const std::string part = std::string(out) + ".part";
    std::FILE* f = std::fopen(part.c_str(), "wb");
    if (!f) return 1;
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, f);
    std::fclose(f);
    return std::rename(part.c_str(), out) == 0 ? 0 : 1;
}
