// The missing-picture question, answered the way a user would.

#include "services/CNoGraphicDlg.h"

#include "modules/Modules.h"
#include "testing/PlatformTestEnv.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The test sets press and, if it wants a picture, png; Answer fills in the directory and name
// shown.
struct Seen {
    int press = 0;
    std::string directory, name, png;
};

// Reads both texts and saves the picture before pressing, since the press closes the dialog.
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
        // Set before the load, because VELRES.DLL is given by bare name without a folder.
        VLSetProgramFolder(std::getenv("VL_BIN_DIR"));
        m_velres = LoadLibrary("VELRES.DLL");
        ASSERT_NE(m_velres, nullptr);
    }
    void TearDown() override {
        VLClearModalScripts();
        // The null check serves the test that frees the module itself and clears the handle.
        if (m_velres) FreeLibrary(m_velres);
        VLSetProgramFolder(nullptr);
        PlatformTestEnv::TearDown();
    }
    HMODULE m_velres = nullptr;
};

} // namespace

TEST_F(NoGraphicDlg, IgnoreAndCancelLeaveThePath) {
    // The path is split after its last backslash, which stays with the directory. "sun.pcx" has
    // none and gives an empty directory; "C:\PICS\" ends in one and gives an empty name. Button
    // 289 yields 1 and button 2 yields -1.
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
        // Only the first row asks for a picture: it alone presses 289 with a folder.
        if (c.press == 289 && c.directory[0]) seen.png = Scratch("nographic.png");
        VLSetModalScript(1475, Answer, &seen);
        VLPath path(c.path);
        EXPECT_EQ(DoNoGraphicDlg(path), c.result) << c.path << " " << c.press;
        // Whichever button is pressed, the caller's path must come back unchanged.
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
    // Cleared so that TearDown does not free the module a second time.
    m_velres = nullptr;
    VLPath path("C:\\a.bmp");
    EXPECT_EQ(DoNoGraphicDlg(path), -1);
    EXPECT_STREQ(path, "C:\\a.bmp");
}
