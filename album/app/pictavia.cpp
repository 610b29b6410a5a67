// pictavia, the album program.

#include "app/SOrrApp.h"

#include <string>
#include <vector>

namespace {
SOrrApp theApp;
} // namespace

int main(int argc, char** argv) {
    std::string line;
    // Joining loses the argument boundaries: "a" and "b c" become "a b c". The album path is
    // therefore taken from the separate arguments instead.
    for (int i = 1; i < argc; ++i)
        line += std::string(i > 1 ? " " : "") + argv[i];
    theApp.m_lpCmdLine = line.c_str();
    theApp.m_strAlbumPath = AlbumPathFromArguments(std::vector<std::string>(argv + 1, argv + argc)).c_str();
    // A failed start still passes through ExitInstance and ends with 1; Run is not entered.
    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        return 1;
    }
    return theApp.Run();
}
