/*
 * Drives file-type registration, FindExecutable, program starting and the wallpaper setting
 * through their Win32-style calls, then checks what they left in the classes root, win.ini, the
 * desktop sandbox and the recorded commands. CTypesApp supplies the document templates that
 * registration works from, and the small string helpers turn buffer-filling calls into values a
 * test can compare. Opt-ins and EnableShellOpen have to come before RegisterShellFileTypes, since
 * registration acts on the state it finds. Failure codes are compared exactly, while most
 * successes only have to be above 32.
 */
#include "ShellTestSupport.h"

#include "base/Process.h"
#include "modules/Modules.h"
#include "settings/Profile.h"
#include "settings/Registry.h"
#include "shell/ShellApi.h"
#include "ui/CDocument.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/CWinApp.h"

#include <gtest/gtest.h>

namespace {

// The using-declaration makes EnableShellOpen callable from a test, so one app object can register
// both without and with the DDE keys.
class CTypesApp : public CWinApp {
public:
    CTypesApp() : CWinApp("Test") {
        // The tests expect icon indexes 0, 1 and 3 for the registered types, so changing the
        // number or order of these ids can shift them.
        for (UINT id : {1u, 2u, 3u, 4u})
            AddDocTemplate(new CMultiDocTemplate(id, RUNTIME_CLASS(CDocument), nullptr, nullptr));
    }
    using CWinApp::EnableShellOpen;
};

std::string Value(const std::string& key) {
    char buf[512] = {};
    LONG cb = sizeof buf;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &cb) != ERROR_SUCCESS) return "<none>";
    return buf;
}

// Expected commands and icon paths are built from the running program's own path, so they hold
// wherever the test binary lives.
std::string Exe() {
    char exe[MAX_PATH] = {};
    GetModuleFileName(nullptr, exe, MAX_PATH);
    return exe;
}

// Passes the return code out beside the path, because FindExecutable reports success as a value
// above 32 and failure as a small error code.
std::string Found(const char* file, const char* dir, intptr_t* rc) {
    // The filler shows whether the buffer was written: a test that expects "" fails if a failed
    // lookup leaves it untouched.
    char result[MAX_PATH] = "junk";
    *rc = reinterpret_cast<intptr_t>(FindExecutable(file, dir, result));
    return result;
}

class FileTypes : public ShellTest {};

} // namespace

// Registers twice with the same app: the first pass must leave out the ddeexec keys, and the
// second, after EnableShellOpen, must add them.
TEST_F(FileTypes, TheTypedTemplatesGoToTheClassesRootAndNowhereElse) {
    // An extension another registered program owns stays its own.
    RegSetValue(HKEY_CLASSES_ROOT, ".vlw", REG_SZ, "Other.Type", 10);
    // The owner needs a key of its own, since the case here is an extension whose program is
    // really registered. The lengths 10 and 5 leave out the terminating null.
    RegSetValue(HKEY_CLASSES_ROOT, "Other.Type", REG_SZ, "Other", 5);
    CTypesApp app;
    app.RegisterShellFileTypes();
    const std::string exe = Exe();
    struct Case {
        const char* key;
        std::string value;
    };
    // Test.OldCalendar still gets its own keys although .vlw stays with Other.Type; losing the
    // extension does not cancel the type. The wildcard ".*" must not be registered as an
    // extension.
    for (const Case& c :
         {Case{"Test.Calendar", "Test Calendar"}, Case{"Test.Calendar\\DefaultIcon", exe + ",0"},
          Case{"Test.Calendar\\shell\\open\\command", "\"" + exe + "\" \"%1\""},
          Case{".vl3", "Test.Calendar"}, Case{".txt", "Test.Note"},
          Case{"Test.Note\\DefaultIcon", exe + ",1"}, Case{".vlw", "Other.Type"},
          Case{"Test.OldCalendar\\DefaultIcon", exe + ",3"}, Case{".*", "<none>"},
          Case{"Test.Calendar\\shell\\open\\ddeexec", "<none>"}})
        EXPECT_EQ(Value(c.key), c.value) << c.key;
    EXPECT_TRUE(FilesUnder(Sandbox()).empty());
    EXPECT_TRUE(VLXdgSandboxCommands().empty());

    app.EnableShellOpen();
    app.RegisterShellFileTypes();
    EXPECT_EQ(Value("Test.Calendar\\shell\\open\\ddeexec"), "[open(\"%1\")]");
    EXPECT_EQ(Value("Test.Calendar\\shell\\open\\ddeexec\\Topic"), "system");
    EXPECT_EQ(Value("Test.Calendar\\shell\\open\\ddeexec\\Application"), "pf_shell_tests");
}

// The files are written under Home(), which the DOS side sees as C:\. They must exist first,
// because a missing file is refused whatever its extension.
TEST_F(FileTypes, FindExecutableFollowsTheAssociation) {
    CTypesApp app;
    app.RegisterShellFileTypes();
    for (const char* f : {"a.vl3", "a.xyz", "noext", "TOOL.EXE"})
        WriteNativeFile(Home() + "/" + f, "");
    intptr_t rc = 0;
    EXPECT_EQ(Found("C:\\a.vl3", nullptr, &rc), Exe());
    EXPECT_GT(rc, 32);
    // A bare name is looked up in the directory argument.
    EXPECT_EQ(Found("a.vl3", "C:\\", &rc), Exe());
    EXPECT_GT(rc, 32);
    // A program is its own answer and needs no association.
    EXPECT_EQ(Found("C:\\TOOL.EXE", nullptr, &rc), "C:\\TOOL.EXE");
    EXPECT_GT(rc, 32);
    // The files exist, but one has an unregistered extension and the other has none; both give 31,
    // no association.
    for (const char* none : {"C:\\a.xyz", "C:\\noext"}) {
        EXPECT_EQ(Found(none, nullptr, &rc), "") << none;
        EXPECT_EQ(rc, 31) << none;
    }
    // The extension is registered, yet the result is 2, file not found, so existence counts before
    // the type does.
    EXPECT_EQ(Found("C:\\missing.vl3", nullptr, &rc), "");
    EXPECT_EQ(rc, 2);
}

TEST_F(FileTypes, WithExportOnTheTypesBecomeMimeTypesButNeverTheDesktopsTextFiles) {
    OptIn("Desktop");
    CTypesApp app;
    app.RegisterShellFileTypes();
    EXPECT_EQ(FilesUnder(Sandbox()), (std::vector<std::string>{"data/applications/norvane-test.desktop",
                                                               "data/mime/packages/norvane-test.xml"}));
    // The sandbox only notes the commands, which is why the test runs the real
    // update-mime-database itself further down.
    ASSERT_EQ(VLXdgSandboxCommands().size(), 2u);
    EXPECT_EQ(VLXdgSandboxCommands()[0][0], "update-mime-database");
    // The desktop's own tool reads the package: our types and globs, never *.txt.
    int rc = 0;
    RunCommand("update-mime-database '" + Sandbox() + "/data/mime' 2>&1", &rc);
    ASSERT_EQ(rc, 0);
    const std::string globs = ReadNativeFile(Sandbox() + "/data/mime/globs2");
    EXPECT_NE(globs.find("application/x-norvane-test-calendar:*.vl3"), std::string::npos) << globs;
    EXPECT_NE(globs.find("application/x-norvane-test-oldcalendar:*.vlw"), std::string::npos) << globs;
    EXPECT_EQ(globs.find("*.txt"), std::string::npos) << globs;
    // Matching from "MimeType=" to the line end pins the whole list, so an extra entry for the
    // note type would fail here.
    EXPECT_NE(
        ReadNativeFile(Sandbox() + "/data/applications/norvane-test.desktop")
            .find("MimeType=application/x-norvane-test-calendar;application/x-norvane-test-oldcalendar;\n"),
        std::string::npos);
}

// The type is written to the registry by hand, so this test depends on no app or template.
TEST_F(FileTypes, ProgramsAndDocumentsStartThroughTheirTypesWithoutWaiting) {
    RegSetValue(HKEY_CLASSES_ROOT, ".vl3", REG_SZ, "T", 1);
    const std::string open = "\"C:\\VEL\\VELMAIN.EXE\" \"%1\"";
    RegSetValue(HKEY_CLASSES_ROOT, "T\\shell\\open\\command", REG_SZ, open.c_str(), DWORD(open.size()));
    WriteNativeFile(Home() + "/My Cal.vl3", "");
    WriteNativeFile(Home() + "/photo.xyz", "");
    // While recording is on, a start is noted and reported as successful; the programs named below
    // do not exist.
    VLRecordSpawns(true);
    // The quotes keep the blank inside the program's path, and the two blanks before "two" must
    // not produce an empty argument.
    EXPECT_EQ(WinExec("\"C:\\My Apps\\VIEW.EXE\" /x  two", SW_SHOW), 33u);
    EXPECT_GT(
        reinterpret_cast<intptr_t>(ShellExecute(nullptr, "open", "My Cal.vl3", nullptr, "C:\\", SW_SHOW)),
        32);
    EXPECT_GT(
        reinterpret_cast<intptr_t>(ShellExecute(nullptr, nullptr, "C:\\TOOLS\\RUN.EXE", "-q", nullptr, 1)),
        32);
    // The list is copied while recording is still on; the calls after it go through the ordinary
    // path, where a missing program gives 2.
    const auto spawns = VLRecordedSpawns();
    VLRecordSpawns(false);
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_EQ(spawns[0].mode, _P_DETACH);
    EXPECT_EQ(spawns[0].args, (std::vector<std::string>{"C:\\My Apps\\VIEW.EXE", "/x", "two"}));
    EXPECT_EQ(spawns[1].args, (std::vector<std::string>{"C:\\VEL\\VELMAIN.EXE", "C:\\My Cal.vl3"}));
    EXPECT_EQ(spawns[2].args, (std::vector<std::string>{"C:\\TOOLS\\RUN.EXE", "-q"}));

    // A document of no registered type goes to the desktop; other verbs need a registration.
    EXPECT_GT(
        reinterpret_cast<intptr_t>(ShellExecute(nullptr, nullptr, "C:\\photo.xyz", nullptr, nullptr, 1)), 32);
    EXPECT_EQ(VLXdgSandboxCommands(),
              (std::vector<std::vector<std::string>>{{"xdg-open", Home() + "/photo.xyz"}}));
    // The same file that opened through the desktop gives 31 for "print", as only opening has that
    // fallback.
    EXPECT_EQ(
        reinterpret_cast<intptr_t>(ShellExecute(nullptr, "print", "C:\\photo.xyz", nullptr, nullptr, 1)), 31);
    EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecute(nullptr, nullptr, "C:\\gone.xyz", nullptr, nullptr, 1)),
              2);
    EXPECT_EQ(WinExec("C:\\NO\\SUCH.EXE", SW_SHOW), 2u);
    EXPECT_EQ(WinExec("", SW_SHOW), 2u);
}

TEST_F(FileTypes, TheWallpaperIsRecordedAndKeptInWinIniWhenAsked) {
    char path[] = "C:\\PICS\\A.BMP";
    EXPECT_TRUE(
        SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, path, SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE));
    char other[] = "C:\\PICS\\B.BMP";
    // Flags of 0 record the call but leave win.ini alone, so the profile must still hold A.BMP at
    // the end.
    EXPECT_TRUE(SystemParametersInfo(SPI_SETDESKWALLPAPER, 0, other, 0));
    // An unknown action fails and is not recorded, which the count of two below confirms.
    EXPECT_FALSE(SystemParametersInfo(0x1234, 0, nullptr, 0));
    ASSERT_EQ(VLWallpaperCalls().size(), 2u);
    EXPECT_EQ(VLWallpaperCalls()[0].path, "C:\\PICS\\A.BMP");
    // SPIF_UPDATEINIFILE is 1 and SPIF_SENDWININICHANGE is 2, together 3.
    EXPECT_EQ(VLWallpaperCalls()[0].flags, 3u);
    char kept[MAX_PATH] = {};
    GetProfileString("Desktop", "Wallpaper", "", kept, MAX_PATH);
    EXPECT_STREQ(kept, "C:\\PICS\\A.BMP");
}

// An extension alone is answered without a file: the classes root first, then the desktop's own
// associations read from their files (globs, mimeapps.list, desktop entries).
TEST_F(FileTypes, AnExtensionAloneIsAnsweredFromTheClassesRootAndTheDesktop) {
    CTypesApp app;
    app.RegisterShellFileTypes();
    // These folders replace the system-wide ones through the environment, which the whole process
    // shares, so both variables are removed at the end.
    const std::string system = Root() + "/share", config = Root() + "/etc";
    setenv("XDG_DATA_DIRS", system.c_str(), 1);
    setenv("XDG_CONFIG_DIRS", config.c_str(), 1);
    // The "cs" flag makes a glob case-sensitive: .C matches *.C but .c does not, while .PNG still
    // matches *.png.
    WriteNativeFile(system + "/mime/globs2", "# comment\n50:image/png:*.png\n50:image/jpeg:*.jpg\n"
                                             "50:image/gif:*.gif\n50:image/tiff:*.tif\n50:text/x-c:*.C:cs\n");
    // An absolute Exec comes back in DOS form on drive Z:, without its %f; the bare "editor" below
    // stays as it is.
    WriteNativeFile(
        system + "/applications/viewer.desktop",
        "[Desktop Entry]\nName=Viewer\nExec=/usr/bin/viewer %f\nMimeType=image/png;image/tiff;\n");
    WriteNativeFile(Sandbox() + "/data/applications/editor.desktop",
                    "[Desktop Entry]\nName=Editor\nExec=editor %U\nMimeType=text/plain;\n");
    // The first default for JPEG has no desktop entry, so the lookup moves on to editor. The
    // removed association takes TIFF from viewer even though viewer's own entry lists it.
    WriteNativeFile(Sandbox() + "/config/mimeapps.list",
                    "[Default Applications]\nimage/jpeg=missing.desktop;editor.desktop;\n"
                    "[Removed Associations]\nimage/tiff=viewer.desktop;\n");
    WriteNativeFile(config + "/mimeapps.list", "[Added Associations]\ntext/x-c=editor.desktop\n");
    // A code of 42 stands for any success. A .gif has a MIME type but no program and .xyz has no
    // type, so both give 31; ".png.exe" is not an extension alone, so it is looked up as a file
    // and gives 2.
    const struct {
        const char* ext;
        intptr_t rc;
        std::string program;
    } rows[] = {{".vl3", 42, Exe()},
                {".png", 42, "Z:\\usr\\bin\\viewer"},
                {".PNG", 42, "Z:\\usr\\bin\\viewer"},
                {".jpg", 42, "editor"},
                {".C", 42, "editor"},
                {".c", 31, ""},
                {".tif", 31, ""},
                {".gif", 31, ""},
                {".xyz", 31, ""},
                {".png.exe", 2, ""}};
    for (const auto& r : rows) {
        intptr_t rc = 0;
        EXPECT_EQ(Found(r.ext, nullptr, &rc), r.program) << r.ext;
        EXPECT_EQ(rc > 32 ? 42 : rc, r.rc) << r.ext;
    }
    unsetenv("XDG_DATA_DIRS");
    unsetenv("XDG_CONFIG_DIRS");
}
