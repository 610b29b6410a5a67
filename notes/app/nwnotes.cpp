// nwnotes, the notes applet.

#include <filesystem>
#include <string>

#include "base/DosPath.h"
#include "notes/CNoteApp.h"

namespace {

CNoteApp theApp;

// The arguments joined by blanks: a file to open (made absolute, as a DOS path) or the start flags.
std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    if (line.empty() || line[0] == '/' || line[0] == '-') return line;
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
