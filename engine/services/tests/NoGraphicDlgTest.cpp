// The missing-picture question, answered the way a user would.

#include "services/CNoGraphicDlg.h"

#include "modules/Modules.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CommonDialogs.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Seen {
    int press = 0;
    std::string directory, name, png;
};

void Answer(HWND hDlg, void* context) {
    auto* seen = static_cast<Seen*>(context);
    char text[300] = {};
    GetDlgItemText(hDlg, 217, text, sizeof text);
    seen->directory = text;
    GetDlgItemText(hDlg, 4032, text, sizeof text);
    seen->name = text;
    if (!seen->png.empty()) VLSaveWindowAsPng(hDlg, seen->png.c_str());
    SendMessage(GetDlgItem(hDlg, seen->press), BM_CLICK, 0, 0);
}

class NoGraphicDlg : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLSetProgramFolder(std::getenv("VL_BIN_DIR"));
        m_velres = LoadLibrary("VELRES.DLL");
        ASSERT_NE(m_velres, nullptr);
    }
    void TearDown() override {
        VLClearModalScripts();
        if (m_velres) FreeLibrary(m_velres);
        VLSetProgramFolder(nullptr);
        PlatformTestEnv::TearDown();
    }
    HMODULE m_velres = nullptr;
};

} // namespace

TEST_F(NoGraphicDlg, IgnoreAndCancelLeaveThePath) {
    const struct {
        const char* path;
        int press, result;
        const char *directory, *name;
    } cases[] = {
        {"C:\\PICS\\old\\sun.pcx", 289, 1, "C:\\PICS\\old\\", "sun.pcx"},
        {"C:\\PICS\\old\\sun.pcx", 2, -1, "C:\\PICS\\old\\", "sun.pcx"},
        {"sun.pcx", 289, 1, "", "sun.pcx"}, // no folder: the dialog still asks
        {"C:\\PICS\\", 2, -1, "C:\\PICS\\", ""},
    };
    for (const auto& c : cases) {
        Seen seen;
        seen.press = c.press;
        if (c.press == 289 && c.directory[0]) seen.png = Scratch("nographic.png");
        VLSetModalScript(1475, Answer, &seen);
        VLPath path(c.path);
        EXPECT_EQ(DoNoGraphicDlg(path), c.result) << c.path << " " << c.press;
        EXPECT_STREQ(path, c.path);
        EXPECT_EQ(seen.directory, c.directory);
        EXPECT_EQ(seen.name, c.name);
        if (!seen.png.empty())
            if (const char* dir = std::getenv("VL_LOOK_DIR"))
                WriteNativeFile(std::string(dir) + "/nographic.png", ReadNativeFile(seen.png));
    }
}

TEST_F(NoGraphicDlg, MissingTemplateIsACancel) {
    FreeLibrary(m_velres);
    m_velres = nullptr;
    VLPath path("C:\\a.bmp");
    EXPECT_EQ(DoNoGraphicDlg(path), -1);
    EXPECT_STREQ(path, "C:\\a.bmp");
}

namespace {

// The user's way through the file-open dialog: into another folder first when asked, then the file
// picked and Open, or Cancel for none.
struct Pick {
    const char* folder;
    const char* file;
    std::string shownName, shownFolder;
    // Control 4032 once the file dialog has closed.
    std::string nameAfter;
};

void PickInFileDialog(HWND hDlg, void* context) {
    auto* pick = static_cast<Pick*>(context);
    char text[300] = {};
    GetDlgItemText(hDlg, VL_FD_NAME, text, sizeof text);
    pick->shownName = text;
    GetDlgItemText(hDlg, VL_FD_FOLDER, text, sizeof text);
    pick->shownFolder = text;
    if (pick->folder) VLPickFileForTest(hDlg, pick->folder, TRUE);
    if (pick->file) VLPickFileForTest(hDlg, pick->file, FALSE);
    VLClickButtonForTest(GetDlgItem(hDlg, pick->file ? IDOK : IDCANCEL));
}

// After a cancelled file dialog the question is still there to answer: Cancel it.
void SelectNew(HWND hDlg, void* context) {
    auto* pick = static_cast<Pick*>(context);
    SendMessage(GetDlgItem(hDlg, 297), BM_CLICK, 0, 0);
    char text[300] = {};
    GetDlgItemText(hDlg, 4032, text, sizeof text);
    pick->nameAfter = text;
    if (!pick->file) SendMessage(GetDlgItem(hDlg, IDCANCEL), BM_CLICK, 0, 0);
}

} // namespace

TEST_F(NoGraphicDlg, SelectNewTakesTheFullNameTheFileDialogChose) {
    WriteNativeFile(Home() + "/PICS/old/moon.bmp", "m");
    WriteNativeFile(Home() + "/PICS/old/other/star", "s");
    const struct {
        const char *folder, *file;
        int result;
        const char* path;
    } cases[] = {
        {nullptr, "moon.bmp", 0, "C:\\PICS\\old\\moon.bmp"},
        // Another folder keeps its own; no extension, no trailing dot.
        {"other", "star", 0, "C:\\PICS\\old\\other\\star"},
        // A cancelled file dialog leaves the question open.
        {nullptr, nullptr, -1, "C:\\PICS\\old\\sun.pcx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Pick pick{c.folder, c.file, {}, {}, {}};
        VLSetModalScript(1475, SelectNew, &pick);
        VLSetModalScript(VL_IDD_FILEDIALOG, PickInFileDialog, &pick);
        VLPath path("C:\\PICS\\old\\sun.pcx");
        EXPECT_EQ(DoNoGraphicDlg(path), c.result);
        EXPECT_STREQ(path, c.path);
        EXPECT_EQ(pick.shownName, "sun.pcx");
        EXPECT_NE(pick.shownFolder.find("old"), std::string::npos) << pick.shownFolder;
        EXPECT_EQ(pick.nameAfter, c.file ? c.file : "sun.pcx");
    }
}
