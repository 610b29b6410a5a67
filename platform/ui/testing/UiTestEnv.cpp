// Linked into test programs that make windows: every PlatformTestEnv test starts with an offscreen Qt
// application and the window layer at its starting state, and ends with every window gone.

#include <QApplication>

#include "testing/PlatformTestEnv.h"
#include "ui/UiTestHooks.h"

namespace {

void SetUpUi() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "vltest";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    VLResetWindowsForTests();
}

void TearDownUi() {
    VLResetWindowsForTests();
}

const bool registered = (VLAddTestEnvHook(&SetUpUi, &TearDownUi), true);

} // namespace
