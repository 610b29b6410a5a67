// The insert-diskette prompt: its text, and OK closing only once the diskette or the file is there.

#include "velsetup/CInsertDisketteDialog.h"

#include "installer/CInstallArchive.h"
#include "installer/CInstallServices.h"

#include "testing/PlatformTestEnv.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class InsertDiskette : public PlatformTestEnv {};

// Where the prompt is drawn, when set.
std::string g_picture;

// OK, then Cancel: the dialog's answer tells which one closed it.
void OkThenCancel(HWND dlg, void* context) {
    char text[256] = {};
    ::GetDlgItemText(dlg, 1026, text, sizeof text);
    *static_cast<std::string*>(context) = text;
    if (!g_picture.empty()) {
        EXPECT_TRUE(VLSaveWindowAsPng(dlg, g_picture.c_str()));
    }
    // If OK is accepted, its answer stands and the Cancel after it changes nothing; if it is
    // refused, Cancel ends the dialog, which would otherwise stay open for ever.
    VLClickButtonForTest(::GetDlgItem(dlg, IDOK));
    VLClickButtonForTest(::GetDlgItem(dlg, IDCANCEL));
}

TEST_F(InsertDiskette, OkClosesOnlyWhenTheDisketteOrTheFileIsThere) {
    const std::string drive = Scratch("drive-a");
    std::filesystem::create_directories(drive);
    MapDrive('A', drive, 2);
    // A diskette beyond the label table has no label.
    CDisketteLabels labels;
    labels.RemoveAll();
    // Either the wanted file itself or a marker file for the diskette is enough. In the marker's
    // name the number 3 is padded with spaces to three characters.
    const struct {
        const char* present; // file written on the diskette before OK
        bool closes;
    } cases[] = {{nullptr, false}, {"DATA.Z", true}, {"diskette.  3", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.present ? c.present : "nothing");
        // Emptied for each case, because DATA.Z from the second would also satisfy the third.
        std::filesystem::remove_all(drive);
        std::filesystem::create_directories(drive);
        if (c.present) WriteNativeFile(drive + "/" + c.present, "x");
        // The list of beeps only grows, so its length is noted and just the part added after it is
        // compared: one beep for a refused OK, none for an accepted one.
        const size_t beeps = VLBeepValues().size();
        std::string prompt;
        VLSetModalScript(113, &OkThenCancel, &prompt);
        CInsertDisketteDialog dialog(labels, CFileSpec("A:\\"), "A:\\DATA.Z", 3);
        EXPECT_EQ(dialog.DoModal(), c.closes ? IDOK : IDCANCEL);
        EXPECT_EQ(prompt, "Please insert diskette 3 in drive A:");
        const std::vector<UINT>& all = VLBeepValues();
        EXPECT_EQ(std::vector<UINT>(all.begin() + long(beeps), all.end()),
                  c.closes ? std::vector<UINT>{} : std::vector<UINT>{MB_ICONASTERISK});
    }
}

TEST_F(InsertDiskette, ALabelledDisketteIsAskedForByItsLabel) {
    CDisketteLabels labels;
    std::string prompt;
    VLSetModalScript(113, &OkThenCancel, &prompt);
    // The script's context already carries the prompt, so the picture's path goes through a
    // global. It is cleared after the dialog, so that other tests draw nothing.
    g_picture = Scratch("insert-diskette.png");
    CInsertDisketteDialog dialog(labels, CFileSpec("B:\\SETUP\\"), "B:\\SETUP\\DATA.Z", 3);
    // The test puts nothing on B:, so OK is refused and Cancel gives the answer.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    g_picture.clear();
    EXPECT_EQ(prompt,
              "Please insert the diskette labelled '" + std::string(labels.GetLabel(3)) + "' in drive B:");
}

// The diskette callback receives only a path and a number, so the run it works for is passed
// through this pointer. It must be set before the callback can be called.
CInstallServices* g_run = nullptr;

int PromptForRun(LPCSTR path, int diskette) {
    CInsertDisketteDialog dialog(g_run->m_disketteLabels, g_run->m_sourceDirectory, path, diskette);
    return int(dialog.DoModal());
}

TEST_F(InsertDiskette, CancelMakesTheCopyEngineGiveUpTheFile) {
    const std::string drive = Scratch("drive-a");
    std::filesystem::create_directories(drive);
    MapDrive('A', drive, 2);
    CInstallServices run{CFileSpec(CFileSpec::kProgramDirectory)};
    run.m_sourceDirectory = CFileSpec("A:\\");
    g_run = &run;
    DisketteDialogFn old = SetDisketteDialog(&PromptForRun);
    std::string prompt;
    VLSetModalScript(113, &OkThenCancel, &prompt);
    // The drive is empty, so OK is refused and Cancel closes the prompt, which the engine must
    // report as false.
    EXPECT_FALSE(run.RequestDiskette("DATA.Z", 2));
    // Shows that the false answer came after the prompt had really opened.
    EXPECT_FALSE(prompt.empty());
    // The former callback goes back in before g_run is cleared, so PromptForRun cannot be called
    // with a null run.
    SetDisketteDialog(old);
    g_run = nullptr;
}

} // namespace
