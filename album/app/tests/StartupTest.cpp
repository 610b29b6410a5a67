// The album program's start: its palette, drive list and editor lookups, the class entries it writes, a
// start for automation, the launch commands and the splash window.

#include "AlbumTestEnv.h"

#include "app/SOrrApp.h"
#include "app/SOrrFrame.h"
#include "app/SSplashWnd.h"

#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "base/CFile.h"
#include "base/DosPath.h"
#include "base/Drives.h"
#include "base/Process.h"
#include "base/System.h"
#include "gdi/CGdiObject.h"
#include "gdi/GdiTestHooks.h"
#include "gdi/SystemMetrics.h"
#include "modules/Modules.h"
#include "ole/ObjectFactory.h"
#include "settings/Profile.h"
#include "settings/Registry.h"
#include "ui/CCmdUI.h"
#include "ui/CDocTemplate.h"
#include "ui/CPreviewView.h"
#include "ui/CPrintInfo.h"
#include "ui/CView.h"
#include "ui/Menus.h"
#include "ui/OleApp.h"
#include "ui/StdCommands.h"
#include "ui/WinUser.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Takes SOrrApp through its start, its launch commands and its close, and shows the splash window
// by itself, with drives, registry, profile entries and message boxes set up or read back by each
// test. The fixture makes a new application for every test. Some tests call one step on it, such
// as FindEditors or ListCdromDrives; others run the whole InitInstance through Start and then look
// at the main frame, its document, the class entries and the recorded boxes. A close is judged by
// whether m_pMainWnd became null and which settings section was written.
const char kClassKey[] = "CLSID\\{3E9B71A6-0C5F-4A2D-B817-64C2F09E5D3A}";

// Reads the unnamed value of a key under HKEY_CLASSES_ROOT. A failed read gives "<missing>", so an
// absent key differs from one with an empty value.
std::string ClassesValue(const std::string& key) {
    char buf[1024] = {};
    LONG cb = sizeof buf;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &cb) != ERROR_SUCCESS) return "<missing>";
    return buf;
}

// An update that only notes what the handler said.
struct NotedCmdUI : CCmdUI {
    // Stays -1 until Enable is called, which tells an update nobody answered from one that
    // disabled the item.
    int enabled = -1;
    void Enable(BOOL bOn) override {
        enabled = bOn ? 1 : 0;
        // In MFC, DoUpdate with TRUE as its second argument sets the state by whether a command
        // handler exists, unless this flag says that the update handler already chose. Without it
        // a disabled command would come back enabled.
        m_bEnableChanged = TRUE;
    }
};

// A packed bitmap file: 24 bits a pixel, bottom-up, the colour of a pixel from its place.
std::string BitmapFile(int width, int height, DWORD headerSize = 40) {
    // Rows are padded to a multiple of four bytes, as the format requires: 33 pixels need 99 bytes
    // and take 100, while 32 pixels need 96 and take 96.
    const DWORD stride = DWORD(width * 3 + 3) & ~3u, bits = stride * DWORD(height);
    // Both helpers append the low byte first, the byte order of the format.
    auto u16 = [](std::string& s, unsigned v) { s += char(v & 0xFF), s += char(v >> 8 & 0xFF); };
    auto u32 = [&](std::string& s, unsigned v) { u16(s, v & 0xFFFF), u16(s, v >> 16); };
    std::string f = "BM";
    // The file header is 14 bytes: signature, file size, a reserved zero and the offset of the
    // pixels. A 32 by 20 picture with a 40-byte header has 14 + 40 + 96 * 20 = 1974 bytes, and its
    // pixels start at 54.
    u32(f, 14 + headerSize + bits);
    u32(f, 0);
    u32(f, 14 + headerSize);
    u32(f, headerSize);
    // A 12-byte header holds width and height in 16 bits, the longer ones in 32. The longer ones
    // have 16 bytes filled after the bit count, so zeros follow from there to headerSize, which
    // also leaves the pixels marked as uncompressed.
    if (headerSize == 12) {
        u16(f, unsigned(width)), u16(f, unsigned(height)), u16(f, 1), u16(f, 24);
    } else {
        u32(f, unsigned(width)), u32(f, unsigned(height)), u16(f, 1), u16(f, 24);
        for (DWORD i = 16; i < headerSize; i += 4)
            u32(f, 0);
    }
    // The first row written is the lowest on the screen, so green, which grows with y, is
    // strongest at the top of the drawn picture.
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += char(0x20), row += char(y * 255 / height),
                row += char(x * 255 / width); // blue, green, red
        row.resize(stride, '\0');
        f += row;
    }
    return f;
}

// Saves a picture for a person to look at when VL_PNG_DIR is set. The outcome is not checked, so
// no test passes or fails by it.
void KeepPicture(HWND window, const char* name) {
    if (const char* dir = std::getenv("VL_PNG_DIR"))
        VLSaveWindowAsPng(window, (std::string(dir) + "/" + name).c_str());
}

class Startup : public AlbumTestEnv {
protected:
    void SetUp() override {
        AlbumTestEnv::SetUp();
        app = std::make_unique<SOrrApp>();
    }
    // The window goes first, while the application still exists; a test may have closed it
    // already, hence both checks. ExitInstance runs only if Start was called, because some tests
    // use an application that was never initialised. The palette is a global the fixture deletes
    // and sets to null, so the next test finds none.
    void TearDown() override {
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
        if (m_started) app->ExitInstance();
        app.reset();
        delete g_pPalette;
        g_pPalette = nullptr;
        AlbumTestEnv::TearDown();
    }
    BOOL Start(const char* commandLine, const char* albumPath = "") {
        app->m_lpCmdLine = commandLine;
        app->m_strAlbumPath = albumPath;
        // Set before InitInstance, so that TearDown also calls ExitInstance after a start that
        // failed.
        m_started = TRUE;
        return app->InitInstance();
    }
    // A file at a DOS path, made with its folders.
    static void MakeDosFile(const std::string& dos) {
        const std::string native = VLDosToNative(dos.c_str());
        std::filesystem::create_directories(std::filesystem::path(native).parent_path());
        // Two bytes are enough for a lookup that wants the file to exist, but not for a program
        // that can run; the launch test relies on both.
        WriteNativeFile(native, "MZ");
    }

    std::unique_ptr<SOrrApp> app;
    BOOL m_started = FALSE;
};

TEST_F(Startup, ThePaletteOnlyOnAPaletteDisplay) {
    app->MakePalette();
    EXPECT_EQ(g_pPalette, nullptr);

    VLSetPaletteDisplay(TRUE);
    app->MakePalette();
    ASSERT_NE(g_pPalette, nullptr);
    // Six levels of each colour, 51 apart from 0 to 255, make 6 * 6 * 6 = 216 entries. Index 129
    // is 3 + 6 * 3 + 36 * 3, so each colour is 3 * 51 = 153. The last case is index 161, with
    // levels 5, 2 and 4, which give 255, 102 and 204.
    ASSERT_EQ(g_pPalette->GetEntryCount(), 216);
    struct Case {
        UINT index;
        BYTE red, green, blue;
    };
    // Entry r + 6g + 36b.
    const Case cases[] = {{0, 0, 0, 0},
                          {1, 51, 0, 0},
                          {6, 0, 51, 0},
                          {36, 0, 0, 51},
                          {129, 153, 153, 153},
                          {215, 255, 255, 255},
                          {5 + 6 * 2 + 36 * 4, 255, 102, 204}};
    for (const Case& c : cases) {
        PALETTEENTRY e{};
        ASSERT_EQ(g_pPalette->GetPaletteEntries(c.index, 1, &e), 1u);
        EXPECT_EQ(e.peRed, c.red) << c.index;
        EXPECT_EQ(e.peGreen, c.green) << c.index;
        EXPECT_EQ(e.peBlue, c.blue) << c.index;
        // This flag asks Windows to give the entry a free place in the system palette instead of
        // matching it to a colour already there.
        EXPECT_EQ(e.peFlags, PC_NOCOLLAPSE) << c.index;
    }
}

TEST_F(Startup, TheCdromDrivesInTheSystemsOrder) {
    app->ListCdromDrives();
    EXPECT_STREQ(app->GetCdromDrives(), "");

    // The drives are set as F, D, E, yet the list has to read "EF": it follows the letters and not
    // the order of these calls, and the removable D is left out.
    VLSetDrive('F', Scratch("f"), DRIVE_CDROM);
    VLSetDrive('D', Scratch("d"), DRIVE_REMOVABLE);
    VLSetDrive('E', Scratch("e"), DRIVE_CDROM);
    app->ListCdromDrives();
    EXPECT_STREQ(app->GetCdromDrives(), "EF");
    EXPECT_EQ(GetDriveType("C:\\"), DRIVE_FIXED);
}

TEST_F(Startup, TheEditorsAreLookedForInTheirOrder) {
    HKEY key = nullptr;
    // The key stays open for the whole test, so that each case only has to set or delete its
    // "Path" value.
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Norvane\\Tintara\\Program", 0, nullptr, 0,
                             KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    auto setRegistry = [&](const char* path) {
        if (path)
            RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                          DWORD(std::strlen(path)));
        else
            RegDeleteValue(key, "Path");
    };
    // All three programs exist throughout; the cases differ only in what the registry and the
    // profile say about them.
    MakeDosFile("C:\\TINTARA\\TINTARA.EXE");
    MakeDosFile("C:\\TESS\\PHOTO.EXE");
    MakeDosFile("C:\\QUILL\\QUILLER.EXE");
    // The first four fields are what the lookup finds, the last two what it must produce. A null
    // means that the entry is absent: setRegistry deletes the value, and WriteProfileString with a
    // null string deletes the key, so nothing is left over from the case before.
    struct Case {
        const char* registry;
        const char* tessPath;
        const char* version;
        const char* quillon;
        const char* photoEditor;
        const char* drawProgram;
    };
    // The folder has 3 + 250 = 253 characters. A backslash and TINTARA.EXE add 12, which makes
    // 265.
    const std::string tooLong = "C:\\" + std::string(250, 'A');
    // In the first case both photo editors can be found and the registry's one wins. The version
    // cases put the limit for the older editor between 2.5, which is refused, and 3.0, which is
    // accepted; a version that is no number or is absent is refused too, and so is a good version
    // without a path.
    const Case cases[] = {
        {"C:\\TINTARA", "C:\\TESS", "3.5", "C:\\QUILL", "C:\\TINTARA\\TINTARA.EXE", "C:\\QUILL\\QUILLER.EXE"},
        // A registry entry without the program empties the path; the older editor is looked for next.
        {"C:\\NOWHERE", "C:\\TESS", "3.5", "C:\\NOWHERE", "C:\\TESS\\PHOTO.EXE", ""},
        {nullptr, "C:\\TESS", "3.0", nullptr, "C:\\TESS\\PHOTO.EXE", ""},
        {nullptr, "C:\\TESS", "2.5", nullptr, "", ""},
        {nullptr, "C:\\TESS", "x", nullptr, "", ""},
        {nullptr, "C:\\TESS", nullptr, nullptr, "", ""},
        {nullptr, nullptr, "3.5", nullptr, "", ""},
        // Too long for its 260 characters with the program's name.
        {tooLong.c_str(), nullptr, nullptr, nullptr, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.photoEditor);
        setRegistry(c.registry);
        WriteProfileString("Tessiron", "Path", c.tessPath);
        WriteProfileString("Tessiron", "Version", c.version);
        WriteProfileString("QUILLON", "QuillonDir", c.quillon);
        // The same application serves every case, so FindEditors also has to empty a path it
        // filled before: the second case expects no drawing program after the first found one.
        app->FindEditors();
        EXPECT_STREQ(app->m_szPhotoEditor, c.photoEditor);
        EXPECT_STREQ(app->m_szDrawProgram, c.drawProgram);
    }
    RegCloseKey(key);
}

TEST_F(Startup, TheLaunchCommandsStartTheEditorAloneOrSayWhyNot) {
    // The space in the folder's name matters below, where the path must not be split into two
    // arguments.
    MakeDosFile("C:\\My Tools\\TINTARA.EXE");
    std::snprintf(app->m_szPhotoEditor, sizeof app->m_szPhotoEditor, "%s", "C:\\My Tools\\TINTARA.EXE");
    std::snprintf(app->m_szDrawProgram, sizeof app->m_szDrawProgram, "%s", "C:\\GONE\\QUILLER.EXE");
    NotedCmdUI photo, draw;
    photo.m_nID = 32834;
    draw.m_nID = 32835;
    photo.DoUpdate(app.get(), TRUE);
    draw.DoUpdate(app.get(), TRUE);
    EXPECT_EQ(photo.enabled, 1);
    // The drawing program has a path, but C:\GONE was never made. A command is enabled only if the
    // path is there and the file exists; the empty path further down tests the other half.
    EXPECT_EQ(draw.enabled, 0);
    app->m_szPhotoEditor[0] = 0;
    photo.DoUpdate(app.get(), TRUE);
    EXPECT_EQ(photo.enabled, 0);

    // The path goes whole, as the program and its only argument.
    std::snprintf(app->m_szPhotoEditor, sizeof app->m_szPhotoEditor, "%s", "C:\\My Tools\\TINTARA.EXE");
    // While spawns are recorded the launch counts as a success, even for this two-byte file, so
    // the arguments can be checked without a real program.
    VLRecordSpawns(true);
    app->OnCmdMsg(32834, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(VLRecordedSpawns().size(), 1u);
    EXPECT_EQ(VLRecordedSpawns()[0].cmdname, "C:\\My Tools\\TINTARA.EXE");
    EXPECT_EQ(VLRecordedSpawns()[0].args, std::vector<std::string>{"C:\\My Tools\\TINTARA.EXE"});
    EXPECT_TRUE(VLMessageBoxes().empty());
    // From here a launch is really attempted, which the next step needs in order to fail.
    VLRecordSpawns(false);

    // A file that is not a program does not start.
    app->OnCmdMsg(32834, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    // The box shows the string without its first three characters, so the comparison drops them as
    // well.
    EXPECT_EQ(VLMessageBoxes()[0].text, Str(1148).substr(3));
    app->OnCmdMsg(32835, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(VLMessageBoxes().size(), 2u);
    EXPECT_EQ(VLMessageBoxes()[1].text, Str(1149).substr(3));
}

TEST_F(Startup, APlainStartWritesTheClassEntriesAndShowsANewAlbum) {
    // A name the user gave the class stays.
    RegSetValue(HKEY_CLASSES_ROOT, kClassKey, REG_SZ, "My albums", 9);
    ASSERT_TRUE(Start(""));
    EXPECT_FALSE(app->IsStarting());
    EXPECT_FALSE(app->IsEmbeddedOrAutomated());

    char module[MAX_PATH] = {};
    // The class entries have to name the running program, so the expected values are built from
    // its own path.
    GetModuleFileName(nullptr, module, MAX_PATH);
    const std::string exe = module, id = "{3E9B71A6-0C5F-4A2D-B817-64C2F09E5D3A}";
    EXPECT_EQ(ClassesValue(kClassKey), "My albums");
    EXPECT_EQ(ClassesValue("Pictavia.Document"), "Pictavia Album");
    EXPECT_EQ(ClassesValue("Pictavia.Document\\CLSID"), id);
    EXPECT_EQ(ClassesValue(std::string(kClassKey) + "\\ProgID"), "Pictavia.Document");
    EXPECT_EQ(ClassesValue(std::string(kClassKey) + "\\InprocHandler32"), "ole32.dll");
    EXPECT_EQ(ClassesValue(std::string(kClassKey) + "\\LocalServer32"), exe);
    // The class and the document type use different icons of the same program, numbers 0 and 1.
    EXPECT_EQ(ClassesValue(std::string(kClassKey) + "\\DefaultIcon"), exe + ",0");
    EXPECT_EQ(ClassesValue("Pictavia.Document\\DefaultIcon"), exe + ",1");
    EXPECT_EQ(ClassesValue(".tav"), "Pictavia.Document");
    // The quotes keep a program path or an album path with spaces in one piece; the shell puts the
    // album's path in place of %1.
    EXPECT_EQ(ClassesValue("Pictavia.Document\\shell\\open\\command"), "\"" + exe + "\" \"%1\"");

    EXPECT_NE(g_cfSingleObject, 0);
    EXPECT_NE(g_cfMultiObject, 0);
    EXPECT_NE(g_cfSingleObject, g_cfMultiObject);
    POSITION pos = app->GetFirstDocTemplatePosition();
    CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
    ASSERT_NE(docTemplate, nullptr);
    // In MFC a document template loads its in-place menu from this resource, so the handle checked
    // next shows that the number led to a real menu.
    EXPECT_EQ(docTemplate->m_nIDOleInPlaceContainer, 6u);
    EXPECT_NE(docTemplate->m_hMenuInPlace, nullptr);

    auto* frame = dynamic_cast<SOrrFrame*>(app->m_pMainWnd);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->IsWindowVisible());
    auto* doc = dynamic_cast<SOrrDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->m_bHasClassFactory);
    CString title;
    frame->GetWindowText(title);
    EXPECT_NE(title.str().find("Untitled"), std::string::npos) << title.str();
}

TEST_F(Startup, AnAutomationStartShowsNothingOpensNothingAndLeavesTheRegistryAlone) {
    const std::string album = VLNativeToDos(Scratch("book.tav")).str();
    // The album is named both on the command line and in m_strAlbumPath, and the start still has
    // to leave it closed: the count of open documents below stays 0.
    ASSERT_TRUE(Start(("/Automation " + album).c_str(), album.c_str()));
    EXPECT_TRUE(app->m_bAutomated);
    EXPECT_FALSE(app->m_bEmbedded);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_EQ(app->GetOpenDocumentCount(), 0);
    // With no window to show, the registered server is what lets a client reach the program.
    EXPECT_TRUE(app->m_server.IsRegistered());
    // A plain start writes these same keys, so their absence shows that the automation switch
    // skipped that step.
    EXPECT_EQ(ClassesValue("Pictavia.Document"), "<missing>");
    EXPECT_EQ(ClassesValue(kClassKey), "<missing>");
    EXPECT_EQ(ClassesValue(".tav"), "<missing>");
    EXPECT_FALSE(app->IsStarting());
}

TEST_F(Startup, AnEmbeddingStartIsNotAnAutomatedOne) {
    // Together with the test above this shows that each switch sets its own flag and leaves the
    // other one off.
    ASSERT_TRUE(Start("/Embedding"));
    EXPECT_TRUE(app->m_bEmbedded);
    EXPECT_FALSE(app->m_bAutomated);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(Startup, AnAlbumThatFailsOnTheCommandLineEndsTheStart) {
    // The file exists, so the start fails on its contents and not on its path.
    WriteNativeFile(Scratch("text.tav"), "not an album\n");
    EXPECT_FALSE(Start("text.tav", VLNativeToDos(Scratch("text.tav")).c_str()));
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_NE(VLMessageBoxes()[0].text.find("text.tav"), std::string::npos);
    // The starting state has to end on the failing way out too, not just after a successful start.
    EXPECT_FALSE(app->IsStarting());
}

// Another program holds the album with nobody else allowed in: the exception report names it in use.
TEST_F(Startup, AnAlbumHeldByAnotherProgramIsReportedInUse) {
    ASSERT_TRUE(Start(""));
    auto* doc = dynamic_cast<SOrrDoc*>(dynamic_cast<CFrameWnd*>(app->m_pMainWnd)->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    const std::string album = VLNativeToDos(Scratch("held.tav")).str();
    ASSERT_TRUE(doc->DoSave(album.c_str()));
    // A new document gives up the path just saved. In MFC, opening a path that an open document
    // already has only brings that document forward, and the file would not be read again.
    ASSERT_TRUE(doc->OnNewDocument());

    // The child sends its answer through the first pipe and then waits on the second, so it holds
    // the file for exactly as long as the parent needs.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        CFile file;
        char c = file.Open(album.c_str(), CFile::modeRead | CFile::shareExclusive) ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        // Leaves without running destructors or the rest of the test program, which belong to the
        // parent. The system closes the file as the process ends.
        _exit(0);
    }
    char answer = 0;
    // Blocks until the child has tried its open, so the attempt below cannot come too early. A 'y'
    // confirms that the exclusive hold is in place.
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    VLClearMessageBoxes();
    EXPECT_EQ(app->OpenDocumentFile(album.c_str()), nullptr);
    (void)!write(release[1], "x", 1);
    int status = 0;
    // Waiting for the child's end makes sure that its hold is gone before the album is opened
    // again at the end of the test.
    waitpid(holder, &status, 0);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, Str(1020).substr(3));
    // The failed open must not leave its path on the document, or a later save could go to the
    // held file.
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);

    // Once let go it opens.
    EXPECT_EQ(app->OpenDocumentFile(album.c_str()), doc);
}

TEST_F(Startup, TheSplashShowsTwoLinesWithoutABitmap) {
    SSplashWnd splash(128, 1079);
    ASSERT_FALSE(splash.HasBitmap());
    ASSERT_TRUE(splash.Show(nullptr));
    EXPECT_EQ(splash.GetFirstLine().str(), "Pictavia");
    EXPECT_EQ(splash.GetSecondLine().str(), "Picture albums");
    RECT rc{};
    splash.GetWindowRect(&rc);
    EXPECT_EQ(rc.right - rc.left, 500);
    EXPECT_EQ(rc.bottom - rc.top, 150);
    // The window is centred on the screen, with half of the remaining width on the left and half
    // of the remaining height above.
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - 500) / 2);
    EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - 150) / 2);
    std::vector<DWORD> pixels;
    int cx = 0, cy = 0;
    ASSERT_TRUE(VLComposeWindowForTest(splash.m_hWnd, pixels, cx, cy));
    // Dark text on the window colour, in two bands above the third and the two thirds of the height.
    auto inkIn = [&](int top, int bottom) {
        // The low byte of a pixel is its blue part; below 0x80 it counts as text.
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < cx; ++x)
                if ((pixels[size_t(y * cx + x)] & 0xFF) < 0x80) ++ink;
        return ink;
    };
    // At a height of 150 the first line lies in rows 36 to 49 and the second in rows 86 to 99.
    // Rows 0 to 29 have to stay clear, which would catch text drawn too high.
    EXPECT_GT(inkIn(cy / 3 - 14, cy / 3), 20);
    EXPECT_GT(inkIn(2 * cy / 3 - 14, 2 * cy / 3), 20);
    EXPECT_EQ(inkIn(0, cy / 3 - 20), 0);
    KeepPicture(splash.m_hWnd, "splash-text.png");
}

TEST_F(Startup, TheSplashTakesTheSizeOfItsBitmap) {
    char windows[MAX_PATH] = {};
    GetWindowsDirectory(windows, MAX_PATH);
    char module[MAX_PATH] = {};
    GetModuleFileName(nullptr, module, MAX_PATH);
    std::string name = module;
    // Keeps what follows the last backslash. Without one, npos + 1 is 0 and the whole name stays.
    name = name.substr(name.rfind('\\') + 1);
    // The program's name without its extension, with ".BMP", in the Windows directory.
    WriteNativeFile(VLDosToNative(windows) + "/" + name + ".bmp", BitmapFile(320, 200));
    // The file is written with a lower-case extension and must still be found as ".BMP".
    EXPECT_NE(SSplashWnd::FindBitmapFile().Find(".BMP"), -1);

    SSplashWnd splash(128, 1079);
    ASSERT_TRUE(splash.HasBitmap());
    ASSERT_TRUE(splash.Show(nullptr));
    // A splash with a bitmap carries no text, so the two forms exclude each other.
    EXPECT_TRUE(splash.GetFirstLine().IsEmpty());
    RECT rc{};
    splash.GetWindowRect(&rc);
    EXPECT_EQ(rc.right - rc.left, 320);
    EXPECT_EQ(rc.bottom - rc.top, 200);
    std::vector<DWORD> pixels;
    int cx = 0, cy = 0;
    ASSERT_TRUE(VLComposeWindowForTest(splash.m_hWnd, pixels, cx, cy));
    // Unstretched from the top-left corner: red grows to the right, green downwards (bottom-up rows).
    const DWORD topLeft = pixels[size_t(2 * cx + 2)], lowRight = pixels[size_t((cy - 3) * cx + cx - 3)];
    // Both samples lie two pixels in from their corner. At the top left, column 2 gives red 2 *
    // 255 / 320 = 1, and file row 197 gives green 197 * 255 / 200 = 251. At the lower right,
    // column 317 gives red 252 and file row 2 gives green 2. A picture drawn upside down would
    // swap the greens; a stretched or shifted one would miss these limits.
    EXPECT_LT(topLeft >> 16 & 0xFF, 0x10u);
    EXPECT_GT(topLeft >> 8 & 0xFF, 0xF0u);
    EXPECT_GT(lowRight >> 16 & 0xFF, 0xE0u);
    EXPECT_LT(lowRight >> 8 & 0xFF, 0x10u);
    EXPECT_EQ(lowRight & 0xFF, 0x20u);
    KeepPicture(splash.m_hWnd, "splash-bitmap.png");
}

TEST_F(Startup, ABitmapFileThatIsNotGoodGivesTheTextForm) {
    std::string wrongSignature = BitmapFile(32, 20);
    wrongSignature[0] = 'X';
    std::string farBits = BitmapFile(32, 20);
    // Bytes 10 and 11 are the low half of the pixel offset. It becomes 0xFFF0, or 65520, far past
    // the end of a 1974-byte file.
    farBits[10] = char(0xF0), farBits[11] = char(0xFF);
    std::string tallHeader = BitmapFile(32, 20);
    tallHeader[22] = char(0xE8), tallHeader[23] = char(0x03); // 1000 scan lines the file does not hold
    std::string bitsInHeader = BitmapFile(32, 20);
    // Offset 30 points into the 54 bytes of headers, so header fields would be drawn as pixels.
    bitsInHeader[10] = 30;
    // The fourth case cuts the file to 200 of its 1974 bytes. The last is complete and consistent,
    // but its 108-byte header is a size the loader has to turn down.
    const std::string cases[] = {"",      "BM",       wrongSignature, BitmapFile(32, 20).substr(0, 200),
                                 farBits, tallHeader, bitsInHeader,   BitmapFile(32, 20, 108)};
    int i = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(i);
        const std::string path = Scratch("bad" + std::to_string(i++) + ".bmp");
        WriteNativeFile(path, bytes);
        // Each case gets its own window, so a refused file is judged without anything left by the
        // one before.
        SSplashWnd splash(128, 1079);
        EXPECT_FALSE(splash.LoadBitmapFile(VLNativeToDos(path).c_str()));
        EXPECT_FALSE(splash.HasBitmap());
        ASSERT_TRUE(splash.Show(nullptr));
        RECT rc{};
        splash.GetWindowRect(&rc);
        EXPECT_EQ(rc.right - rc.left, 500);
        EXPECT_EQ(splash.GetFirstLine().str(), "Pictavia");
    }
    // A core header is a bitmap this window draws.
    WriteNativeFile(Scratch("core.bmp"), BitmapFile(40, 30, 12));
    SSplashWnd core(128, 1079);
    EXPECT_TRUE(core.LoadBitmapFile(VLNativeToDos(Scratch("core.bmp")).c_str()));
}

// Reads m_pMainWnd afresh at each call. A null main window gives a null frame, so the result also
// tells whether the program still has its frame.
SOrrFrame* MainFrameOf(SOrrApp& app) {
    return dynamic_cast<SOrrFrame*>(app.m_pMainWnd);
}

// Looks for a settings section of the current user. The tests use it to see whether a close went
// as far as saving, and under which name.
BOOL HasSection(const char* section) {
    HKEY key = nullptr;
    const std::string path = std::string("Software\\Norvane\\Pictavia\\") + section;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    RegCloseKey(key);
    return TRUE;
}

TEST_F(Startup, ClosingInThePrintPreviewOnlyLeavesThePreview) {
    ASSERT_TRUE(Start(""));
    SOrrFrame* frame = MainFrameOf(*app);
    ASSERT_NE(frame, nullptr);
    CString before, during, after;
    frame->GetWindowText(before);
    // The section must be absent at first, or finding it after the second close would prove
    // nothing.
    ASSERT_FALSE(HasSection("Settings"));
    // The preview as the view's command starts it (the view's own command comes with its printing).
    CView* view = frame->GetActiveView();
    auto* info = new CPrintInfo;
    info->m_bPreview = TRUE;
    ASSERT_TRUE(view->DoPreparePrinting(info));
    auto* preview = new CPreviewView(view, info);
    ASSERT_TRUE(preview->Create(frame));
    ASSERT_TRUE(frame->IsPreviewMode());
    frame->GetWindowText(during);
    EXPECT_EQ(during.str(), before.str() + Str(1133));

    // This close is used up by the preview: the same frame remains, and no settings are written
    // because the program is not ending.
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(MainFrameOf(*app), frame);
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));
    EXPECT_FALSE(frame->IsPreviewMode());
    EXPECT_FALSE(HasSection("Settings"));
    EXPECT_TRUE(VLMessageBoxes().empty());

    // Out of the preview the close saves the settings and ends.
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    EXPECT_TRUE(HasSection("Settings"));
}

TEST_F(Startup, AnAutomatedCloseHidesTheFrameWhileAClientHoldsTheProgram) {
    ASSERT_TRUE(Start("/Automation"));
    ASSERT_EQ(app->m_pMainWnd, nullptr);
    // The client's object: a document in a frame of its own, as the template server makes it.
    POSITION pos = app->GetFirstDocTemplatePosition();
    CDocTemplate* docTemplate = app->GetNextDocTemplate(pos);
    // The null path asks for a new, empty album. Its frame becomes the main window that the
    // automated start did not make.
    auto* doc = dynamic_cast<SOrrDoc*>(docTemplate->OpenDocumentFile(nullptr, TRUE));
    ASSERT_NE(doc, nullptr);
    SOrrFrame* frame = MainFrameOf(*app);
    ASSERT_NE(frame, nullptr);
    // An added category and the modified mark give the close something to lose, so the checks
    // below can tell that the album was emptied without a question.
    doc->GetBookRoot().AddChild(new SCategory, 0);
    doc->SetModifiedFlag(TRUE);
    AfxOleSetUserCtrl(TRUE);
    // Stands for the client's hold on the program. With it the close hides the frame and gives up
    // user control instead of destroying the window.
    AfxOleLockApp();

    frame->SendMessage(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_FALSE(AfxOleGetUserCtrl());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetBookRoot().GetChildCount(), 0);
    EXPECT_TRUE(VLMessageBoxes().empty());
    // The automated run keeps settings of its own.
    EXPECT_TRUE(HasSection("AutomatedSettings"));
    EXPECT_FALSE(HasSection("Settings"));

    // The client lets go: its album closes, and the hidden frame with it.
    AfxOleUnlockApp();
    doc->OnCloseDocument();
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(Startup, TheEndOfTheSessionAsksBeforeAModifiedAlbumCloses) {
    ASSERT_TRUE(Start(""));
    SOrrFrame* frame = MainFrameOf(*app);
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<SOrrDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    doc->SetModifiedFlag(TRUE);

    // Cancel has to stop the close altogether: the window stays and the album keeps its modified
    // mark.
    m_answer = IDCANCEL;
    frame->SendMessage(WM_ENDSESSION, TRUE);
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    // The low four bits of the type choose the buttons; the mask drops the icon and other flags.
    EXPECT_EQ(VLMessageBoxes()[0].type & 0x0F, UINT(MB_YESNOCANCEL));
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));
    EXPECT_TRUE(doc->IsModified());

    m_answer = IDNO;
    frame->SendMessage(WM_ENDSESSION, TRUE);
    // The record was not cleared in between, so 2 means that the second message asked exactly once
    // more.
    EXPECT_EQ(VLMessageBoxes().size(), 2u);
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(Startup, TheEndOfTheSessionClosesAnUnmodifiedAlbumWithoutAsking) {
    ASSERT_TRUE(Start(""));
    SOrrFrame* frame = MainFrameOf(*app);
    ASSERT_NE(frame, nullptr);
    // The same message as in the test above, but with nothing modified there is nothing to ask.
    frame->SendMessage(WM_ENDSESSION, TRUE);
    EXPECT_TRUE(VLMessageBoxes().empty());
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

// Goes down into each submenu and gathers the ids of the plain items. GetMenuItemID gives 0 for a
// separator and -1 for an item that opens a submenu, so neither counts as a command. The set keeps
// an id once, however often it is on the menu.
void CollectCommands(HMENU menu, std::set<UINT>& ids) {
    for (int i = 0; i < GetMenuItemCount(menu); ++i)
        if (HMENU sub = GetSubMenu(menu, i))
            CollectCommands(sub, ids);
        else if (UINT id = GetMenuItemID(menu, i); id != 0 && id != UINT(-1))
            ids.insert(id);
}

// Every command of the view and of the application is on the menu, so each is found where its handler
// comes to live.
TEST_F(Startup, TheMenuCarriesEveryCommandOfTheViewAndTheApplication) {
    HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(128));
    ASSERT_NE(menu, nullptr);
    std::set<UINT> ids;
    CollectCommands(menu, ids);
    ::DestroyMenu(menu);
    const UINT expected[] = {57856,        57634,
                             57635,        57637,
                             32816,        32783,
                             32784,        32791,
                             32790,        32796,
                             32809,        32811,
                             32831,        57636,
                             32778,        32785,
                             32795,        32810,
                             32774,        32782,
                             32812,        32813,
                             32814,        32815,
                             32771,        32772,
                             32792,        32793,
                             32794,        32820,
                             32821,        32822,
                             32817,        32818,
                             32819,        32827,
                             32829,        32830,
                             57607,        57608,
                             32832,        32833,
                             ID_APP_ABOUT, ID_FILE_OPEN,
                             ID_FILE_NEW,  ID_FILE_PRINT_SETUP,
                             32834,        32835};
    // A count of 1 means present; a set cannot show that an id appears twice.
    for (UINT id : expected)
        EXPECT_EQ(ids.count(id), 1u) << id;
}

// Under Win32s the drives come from the program's own lister and the photo editor from TINTARA.INI; the
// registry is not asked.
TEST_F(Startup, UnderWin32sTheDriveListerAndTheEditorsProfile) {
    VLSetVersion(3, 10, 0, VER_PLATFORM_WIN32s);
    // An ordinary start lists this same drive as "E", so the lower-case "e" expected below also
    // shows which of the two ways was taken.
    VLSetDrive('E', Scratch("e"), DRIVE_CDROM);
    app->ListCdromDrives();
    // The lister gives lower-case roots, and the list takes their first letters as they come.
    EXPECT_STREQ(app->GetCdromDrives(), "e");

    MakeDosFile("C:\\TINTARA\\TINTARA.EXE");
    // This second copy is the one the registry names. It exists, so asking the registry would find
    // it and give the wrong path instead of an empty one.
    MakeDosFile("C:\\OTHER\\TINTARA.EXE");
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Norvane\\Tintara\\Program", 0, nullptr, 0,
                             KEY_READ | KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\OTHER"), 8);
    RegCloseKey(key);
    WritePrivateProfileString("Program", "Path", "C:\\TINTARA", "TINTARA.INI");
    app->FindEditors();
    EXPECT_STREQ(app->m_szPhotoEditor, "C:\\TINTARA\\TINTARA.EXE");
}

} // namespace
