// Linked into test programs that make windows: every PlatformTestEnv test starts with an offscreen Qt
// application and the window layer at its starting state, and ends with every window gone.

#include <QApplication>
#include <gtest/gtest.h>
#include <string>

#include "ole/Associations.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CPrintDialog.h"
#include "ui/PrinterSettings.h"
#include "ui/UiTestHooks.h"

namespace {

// A modal dialog left unanswered fails the test that opened it.
void Unanswered(UINT id, const char* caption) {
    ADD_FAILURE() << "unanswered modal dialog " << id << " \"" << (caption ? caption : "") << "\"";
}

void SetUpUi() {
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "vltest";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    VLResetWindowsForTests();
    VLClearModalScripts();
    VLSetUnansweredModalHandler(&Unanswered);
    VLSetMessageBoxAnswerer(nullptr);
    VLClearMessageBoxes();
    // No test sees the machine's printers.
    VLSetFakePrintersForTest({});
    VLClearPrintJobsForTest();
    VLSetPrintPromptScript(nullptr);
    // Nor hands files to the desktop's programs.
    VLRecordDesktopOpens(true);
}

void TearDownUi() {
    VLResetWindowsForTests();
    VLClearModalScripts();
}

const bool registered = (VLAddTestEnvHook(&SetUpUi, &TearDownUi), true);

} // namespace
