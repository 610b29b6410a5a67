// vl_storm_explode IN OUT SIZE: explodes IN with the outside library's SCompExplode into at most SIZE bytes.

#include <StormLib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: vl_storm_explode IN OUT SIZE\n");
        return 2;
    }
    std::ifstream f(argv[1], std::ios::binary);
    std::vector<char> in((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The library refuses an output buffer smaller than its input, which tiny inputs need.
    std::vector<char> out(std::max<size_t>(std::strtoul(argv[3], nullptr, 10), in.size()) + 64);
    int size = int(out.size());
    if (!SCompExplode(out.data(), &size, in.data(), int(in.size()))) return 1;
    std::ofstream(argv[2], std::ios::binary).write(out.data(), size);
    return 0;
}
