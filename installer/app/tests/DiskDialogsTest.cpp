// The out-of-disk notice and the Stacker delay question, answered as a user would.

#include "velsetup/CDiskDialogs.h"

#include "installer/CInstallInterface.h"
#include "installer/CInstallServices.h"

#include "testing/PlatformTestEnv.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class DiskDialogs : public PlatformTestEnv {};

// The test fills in typed, button and png; Answer fills in caption and shown while the dialog is
// open.
struct Script {
    const char* typed = nullptr;
    int button = IDOK;
    std::string caption, shown, png;
};

void Answer(HWND dlg, void* context) {
    auto* s = static_cast<Script*>(context);
    char text[512] = {};
    ::GetWindowText(dlg, text, sizeof text);
    s->caption = text;
    // Serves both dialogs: whichever of the two controls exists supplies the text, and 1035 wins
    // if both do.
    for (int id : {1034, 1035})
        if (::GetDlgItem(dlg, id)) {
            ::GetDlgItemText(dlg, id, text, sizeof text);
            s->shown = text;
        }
    if (!s->png.empty()) VLSaveWindowAsPng(dlg, s->png.c_str());
    if (s->typed) {
        // The whole text is selected first, so that typing replaces it; otherwise "12" would be
        // added to the 7 already there.
        HWND edit = ::GetDlgItem(dlg, 1035);
        ::SetFocus(edit);
        ::SendMessage(edit, EM_SETSEL, 0, -1);
        VLTypeTextForTest(edit, s->typed);
    }
    VLClickButtonForTest(::GetDlgItem(dlg, s->button));
}

TEST_F(DiskDialogs, TheStackerDelayIsKeptBetweenFiveAndTwentyAndNoTurnsItOff) {
    // 3 is raised to 5 and 25 lowered to 20, while text that is no number ends at 5 as well.
    // Cancel gives 0 although a valid 12 was typed.
    const struct {
        const char* typed;
        int button, delay;
    } cases[] = {{"3", IDOK, 5}, {"25", IDOK, 20}, {"abc", IDOK, 5}, {"12", IDOK, 12}, {"12", IDCANCEL, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CInstallInterface settings;
        // 7 is none of the expected results, so a dialog that leaves the setting alone fails every
        // case.
        settings.FileCopyDelayInterval = 7;
        Script s;
        s.typed = c.typed;
        s.button = c.button;
        s.png = Scratch("stacker.png");
        VLSetModalScript(129, &Answer, &s);
        CStackerDialog dialog(settings);
        EXPECT_EQ(dialog.DoModal(), c.button);
        EXPECT_EQ(s.caption, "Stacker Settings");
        EXPECT_EQ(s.shown, "7");
        EXPECT_EQ(settings.FileCopyDelayInterval, c.delay);
    }
}

TEST_F(DiskDialogs, OutOfDiskShowsTheScriptsTextsAndCancelCancelsTheRun) {
    for (int button : {IDOK, IDCANCEL}) {
        CInstallInterface settings;
        // Made anew for each button, so that a cancelled state cannot carry over.
        CInstallServices run{CFileSpec(CFileSpec::kProgramDirectory)};
        Script s;
        s.button = button;
        s.png = Scratch("out-of-disk.png");
        VLSetModalScript(128, &Answer, &s);
        COutOfDiskDialog dialog(settings, run);
        EXPECT_EQ(dialog.DoModal(), button);
        EXPECT_EQ(s.caption, settings.GetOutOfDiskTitle().str());
        EXPECT_EQ(s.shown, settings.GetOutOfDiskText().str());
        // Two empty strings would also have passed the comparison above.
        EXPECT_FALSE(s.shown.empty());
        EXPECT_EQ(run.IsCancelled(), button == IDCANCEL);
    }
}

} // namespace
