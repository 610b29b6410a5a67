// velmain, the calendar program.

#include "main/CCalendarApp.h"

#include "base/DosPath.h"

#include <filesystem>
#include <string>

namespace {

CCalendarApp theApp;

// The arguments joined by blanks are one path; the engine moves the working folder, so it is made
// absolute against the folder the program was started in.
std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    if (line.empty()) return line;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(line, error);
    return std::string(VLNativeToDos(error ? line : absolute.string()));
}

} // namespace

int main(int argc, char** argv) {
    static const std::string line = CommandLine(argc, argv);
    theApp.m_lpCmdLine = line.c_str();
    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        return 1;
    }
    return theApp.Run();
}
