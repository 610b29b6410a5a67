// velsetup, the installer.

#include "velsetup/CInstallApp.h"

namespace {
CInstallApp theApp;
} // namespace

int main(int argc, char** argv) {
    // One switch or word per argument: a folder with blanks stays one argument.
    theApp.SetArguments(argc - 1, argv + 1);
    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        return 1;
    }
    return theApp.Run();
}
