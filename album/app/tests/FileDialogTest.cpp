// The album's open and save dialogs, answered as a user would through the layer's scripted modals.

#include "app/SOrrApp.h"

#include "AlbumTestEnv.h"

#include "model/FileKinds.h"
#include "model/SFileDialog.h"
#include "model/SSettings.h"

#include "settings/Registry.h"
#include "ui/CommonDialogs.h"
#include "ui/FrameTestHooks.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// What the scripts saw, in order.
std::vector<std::string> g_seen;

// Reads at most 511 characters, since the 512 bytes include the terminator, and cuts a longer text
// there. The buffer starts empty, so a failed read gives "" instead of stray bytes.
std::string Text(HWND h) {
    char buf[512] = "";
    GetWindowText(h, buf, sizeof buf);
    return buf;
}

std::string Box(HWND dlg) {
    return Text(GetDlgItem(dlg, VL_FD_NAME));
}

// Writes a picture only when VL_LOOK_DIR is set, so an ordinary run leaves no files behind. The
// dialog has to be up, which is why the scripts call this and not the tests.
void Shoot(HWND dlg, const char* name) {
    if (const char* look = std::getenv("VL_LOOK_DIR"))
        VLSaveWindowAsPng(dlg, (std::string(look) + "/" + name).c_str());
}

// An export type whose server offers three types, the last without a dot.
VLDispatchServer* MakeExportServer() {
    // Answers only id 10 with an effect. The last pattern is a bare "*", so choosing that type
    // offers no extension to put on the name.
    struct Server : VLDispatchServer {
        SCODE Invoke(DISPID id, WORD, VARIANT* args, UINT, VARIANT* result) override {
            const char* filter = "Windows Bitmap (*.bmp)|*.bmp|JPEG Picture (*.jpg)|*.jpg|Any Name|*||";
            // The filter does not come back as a result: args[1] names a key under
            // HKEY_CURRENT_USER, and the text is left there for the caller to read.
            if (id == 10)
                RegSetValue(HKEY_CURRENT_USER, args[1].bstrVal, REG_SZ, filter, DWORD(std::strlen(filter)));
            // A caller that wants no return value passes null here.
            if (result) result->vt = VT_ERROR;
            return 0;
        }
    };
    return new Server;
}

class FileDialogs : public AlbumTestEnv {
protected:
    void SetUp() override {
        AlbumTestEnv::SetUp();
        // The scripts append to a global that outlives the test, so each test has to start from an
        // empty list.
        g_seen.clear();
        app = std::make_unique<SOrrApp>();
        app->SetRegistryKey("Norvane");
        // This must follow the application's construction, which registers a server of its own
        // under the same name; the later registration wins.
        VLRegisterInProcServer("Rastrel.Document", MakeExportServer);
        // A.BMP is in both the root and PICS because the open test picks it from each of the two
        // folders. There is no SUNSET.jpg, so the export ends on a name not yet in use.
        for (const char* f : {"PICS/A.BMP", "PICS/SUNSET.BMP", "PICS/NOTES.TXT", "A.BMP"})
            WriteNativeFile(Home() + "/" + f, "x");
        const char* command = "C:\\VIEWER.EXE %1";
        // The 8 is the length of "Test.Bmp". The extension leads to that class, and the class
        // leads to its open command.
        RegSetValue(HKEY_CLASSES_ROOT, ".bmp", REG_SZ, "Test.Bmp", 8);
        RegSetValue(HKEY_CLASSES_ROOT, "Test.Bmp\\shell\\open\\command", REG_SZ, command,
                    DWORD(strlen(command)));
        // Each list separates its extensions with a bar and ends with two. The lists have to be
        // set before BuildKindLists, which works from them.
        g_settings.m_strPictures = "BMP|GIF||";
        g_settings.m_strVideo = "AVI||";
        g_settings.m_strAudio = "WAV||";
        BuildKindLists();
    }
    void TearDown() override {
        app.reset();
        AlbumTestEnv::TearDown();
    }
    std::unique_ptr<SOrrApp> app;
};

// Records the form as it opens, then the name after each change of type, so the order of the
// pushes is the order the test expects. Item numbers start at 0: 1 is JPEG and 2 is the type
// without a dot. SUNSET.BMP becomes SUNSET.jpg at the first change and stays so at the second.
void ChangeTypes(HWND dlg, void*) {
    g_seen.push_back("title " + Text(dlg));
    g_seen.push_back("ok " + Text(GetDlgItem(dlg, IDOK)));
    g_seen.push_back("folder " + Text(GetDlgItem(dlg, VL_FD_FOLDER)));
    g_seen.push_back("name " + Box(dlg));
    Shoot(dlg, "album-save-dialog.png");
    VLPickComboItemForTest(GetDlgItem(dlg, VL_FD_TYPE), 1);
    g_seen.push_back("jpeg " + Box(dlg));
    VLPickComboItemForTest(GetDlgItem(dlg, VL_FD_TYPE), 2);
    g_seen.push_back("no dot " + Box(dlg));
    // The last type brings no extension, so the one from JPEG still holds when OK is clicked:
    // "SUNSET." loses its dot and becomes SUNSET.jpg.
    SetDlgItemText(dlg, VL_FD_NAME, "SUNSET.");
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

// The name arrives through the script's untyped argument and must be a C string that lives until
// DoModal returns.
void TypeName(HWND dlg, void* name) {
    SetDlgItemText(dlg, VL_FD_NAME, static_cast<const char*>(name));
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

void LookAndPick(HWND dlg, void* name) {
    RECT rc{};
    GetWindowRect(dlg, &rc);
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    g_seen.push_back("title " + Text(dlg));
    // Recorded as 1 or 0. The screen is taken to be 1024 by 768, so a dialog 400 wide and 300 high
    // has to stand at left 312 and top 234.
    g_seen.push_back("centred " + std::to_string(rc.left == (1024 - w) / 2 && rc.top == (768 - h) / 2));
    g_seen.push_back("type " + Text(GetDlgItem(dlg, VL_FD_TYPE)));
    g_seen.push_back("folder " + Text(GetDlgItem(dlg, VL_FD_FOLDER)));
    Shoot(dlg, "album-open-dialog.png");
    VLPickFileForTest(dlg, static_cast<const char*>(name), TRUE);
}

// Pumping between the two clicks lets a queued help request be handled while the dialog is still
// up.
void AskForHelpThenCancel(HWND dlg, void*) {
    VLClickButtonForTest(GetDlgItem(dlg, VL_FD_HELP));
    VLPumpMessages();
    VLClickButtonForTest(GetDlgItem(dlg, IDCANCEL));
}

} // namespace

TEST_F(FileDialogs, TheSaveFormFollowsTheChosenTypeAndDropsATrailingDot) {
    // The folder is a named CString because the constructor works on the caller's own object and
    // takes the closing backslash off it.
    CString folder = "C:\\PICS\\";
    SKindFileDialog dlg("Export Picture", folder, "SUNSET.BMP", 0, 9, "Windows BMP");
    EXPECT_EQ(folder, "C:\\PICS") << "the caller's own text loses its backslash";
    EXPECT_EQ(dlg.m_ofn.Flags & (OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT),
              OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_EQ(dlg.m_ofn.nFilterIndex, 0u);
    // The caption is read when the dialog is shown, so it can be set any time between construction
    // and DoModal.
    dlg.m_strOkText = "&Export";
    // The script must be in place first, because DoModal returns only after the script has clicked
    // a button.
    VLSetModalScript(VL_IDD_FILEDIALOG, &ChangeTypes);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nResult, IDOK);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"title Export Picture", "ok &Export", "folder C:\\PICS",
                                                "name SUNSET.BMP", "jpeg SUNSET.jpg", "no dot SUNSET.jpg"}));
    EXPECT_EQ(std::string(dlg.GetPathName()), "C:\\PICS\\SUNSET.jpg") << "the JPEG type's extension";
    EXPECT_EQ(std::string(dlg.GetDirectory()), "C:\\PICS");
}

TEST_F(FileDialogs, ANameEndingInItsOnlyDotTakesTheDefaultExtension) {
    // Only a first dot that is also the last goes.
    const struct {
        const char* typed;
        const char* path;
    } rows[] = {{"MYBOOK.", "C:\\PICS\\MYBOOK.tav"},
                {"MYBOOK", "C:\\PICS\\MYBOOK.tav"},
                {"MY.BOOK.", "C:\\PICS\\MY.BOOK."},
                {"OLD.ALB", "C:\\PICS\\OLD.ALB"}};
    // In "MYBOOK." the dot at index 6 is both first and last, so it goes and ".tav" is added. In
    // "MY.BOOK." the first dot is at 2 and the last at 7, so the name stays as typed. "OLD.ALB"
    // already has an extension and gets no second one.
    for (const auto& r : rows) {
        CString folder = "C:\\PICS";
        SKindFileDialog dlg("Save Album", folder, nullptr, 0, 1, "tav");
        // The hook takes a plain void pointer, hence the cast; TypeName turns it back into a const
        // string and does not write to it.
        VLSetModalScript(VL_IDD_FILEDIALOG, &TypeName, const_cast<char*>(r.typed));
        EXPECT_EQ(dlg.DoModal(), IDOK) << r.typed;
        EXPECT_EQ(std::string(dlg.GetPathName()), r.path) << r.typed;
    }
}

TEST_F(FileDialogs, TheOpenFormStartsInItsFolderWithTheFirstFilter) {
    const struct {
        const char* folder;
        const char* pick;
        const char* path;
        const char* dir;
    } rows[] = {{"C:\\PICS", "A.BMP", "C:\\PICS\\A.BMP", "C:\\PICS"}, {"C:\\", "A.BMP", "C:\\A.BMP", "C:"}};
    // The root is the special row: the folder box shows "C:\" with its backslash, while
    // GetDirectory gives "C:", the part of "C:\A.BMP" before the last backslash.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.folder);
        // Without this the second row would be compared with the entries of both rows.
        g_seen.clear();
        SKindFileDialog dlg("Add Picture", r.folder, nullptr, OFN_FILEMUSTEXIST, 4);
        EXPECT_TRUE(dlg.m_ofn.Flags & OFN_HIDEREADONLY);
        VLSetModalScript(VL_IDD_FILEDIALOG, &LookAndPick, const_cast<char*>(r.pick));
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // The type shown is the string 1056 with the pattern of the first extension in
        // m_strPictures, "BMP|GIF||", put after it.
        EXPECT_EQ(g_seen,
                  (std::vector<std::string>{"title Add Picture", "centred 1", "type " + Str(1056) + "(*.BMP)",
                                            std::string("folder ") + r.folder}));
        EXPECT_EQ(std::string(dlg.GetPathName()), r.path);
        EXPECT_EQ(std::string(dlg.GetDirectory()), r.dir);
    }
}

TEST_F(FileDialogs, HelpOpensTheDialogsTopic) {
    SKindFileDialog dlg("Open Album", "C:\\PICS", nullptr, OFN_SHOWHELP, 0);
    dlg.m_nIDHelp = 0x7004;
    // The call list is shared, so it is emptied to make the count below cover this dialog alone.
    VLClearWinHelpCalls();
    VLSetModalScript(VL_IDD_FILEDIALOG, &AskForHelpThenCancel);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nResult, IDCANCEL);
    ASSERT_EQ(VLWinHelpCalls().size(), 1u);
    // The topic is the dialog's help id on top of the base for resources: 0x20000 + 0x7004 =
    // 0x27004.
    EXPECT_EQ(VLWinHelpCalls()[0].data, 0x27004u);
    EXPECT_EQ(VLWinHelpCalls()[0].command, unsigned(HELP_CONTEXT));
}
