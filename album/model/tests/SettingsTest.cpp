// The album's settings: defaults, the window placement rules, the automated twins and what is never
// written, read back through the registry itself.

#include "model/SAppValues.h"
#include "model/SSettings.h"
#include "model/TileSize.h"

#include "gdi/SystemMetrics.h"
#include "modules/Modules.h"
#include "settings/Registry.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CWinApp.h"
#include "ui/MessageBox.h"
#include "ui/Placement.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Has to match what TestApp sets up: SetRegistryKey supplies the middle part, the CWinApp name the
// last one, and the profile calls add the section below. If they differ, Section and KeyExists
// look at a key that the settings never use.
const std::string kAppKey = "Software\\Norvane\\Pictavia";

class TestApp : public CWinApp, public SAppValues {
public:
    // SetRegistryKey sends the profile calls to the registry; without it they would go to an INI
    // file and Section would find nothing.
    TestApp() : CWinApp("Pictavia") { SetRegistryKey("Norvane"); }
    BOOL IsStarting() override { return m_bStarting; }
    BOOL IsEmbeddedOrAutomated() override { return FALSE; }
    CRastrelDocument* GetImageServer() override { return nullptr; }
    const char* GetCdromDrives() override { return ""; }
    BOOL m_bStarting = FALSE;
};

// Every value of a section, as text.
std::map<std::string, std::string> Section(const std::string& name) {
    // A key that can't be opened gives an empty map, just like a key without values, so the tests
    // that need to tell the two apart ask KeyExists.
    std::map<std::string, std::string> out;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, (kAppKey + "\\" + name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return out;
    for (DWORD i = 0;; ++i) {
        char valueName[256];
        BYTE data[1024];
        // RegEnumValue takes both lengths as buffer sizes and overwrites them with what it found,
        // so they are set again on each round.
        DWORD nameLen = sizeof valueName, dataLen = sizeof data, type = 0;
        if (RegEnumValue(key, i, valueName, &nameLen, nullptr, &type, data, &dataLen) != ERROR_SUCCESS) break;
        // Numbers become unsigned decimal text: a stored 1 reads "1", while -1 would read
        // "4294967295". Text is taken up to its terminating null.
        out[valueName] = type == REG_DWORD ? std::to_string(*reinterpret_cast<const DWORD*>(data))
                                           : std::string(reinterpret_cast<const char*>(data));
    }
    RegCloseKey(key);
    return out;
}

BOOL KeyExists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
    RegCloseKey(key);
    return TRUE;
}

class Settings : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLSetProgramFolder(Scratch("prog").c_str(), true);
        // This is a global that the tile test changes and doesn't put back, so the size is set
        // again before each test. The 64s expected on a first run come from here.
        g_tileSizes[kDefaultTileSize] = CSize(64, 64);
    }
    void TearDown() override {
        VLSetProgramFolder(nullptr);
        PlatformTestEnv::TearDown();
    }
    // Keeps the path up to and including its last backslash: in "C:\prog\a.exe" that is index 7,
    // so Left(8) gives "C:\prog\". Without a backslash ReverseFind gives -1, and Left(0) is empty.
    CString ProgramFolder() {
        char path[260] = "";
        GetModuleFileName(nullptr, path, sizeof path);
        CString p(path);
        return p.Left(p.ReverseFind('\\') + 1);
    }
    TestApp app;
};

} // namespace

TEST_F(Settings, AFirstRunTakesTheDefaults) {
    // Set before Load, which works the default window out from it: a sixth of the screen stays
    // free on every side. 640 / 6 = 106 and 480 / 6 = 80 give left and top, 640 - 106 = 534 and
    // 480 - 80 = 400 right and bottom. Five sixths of 640 would round to 533 instead.
    VLSetScreenSize(640, 480);
    SSettings s;
    s.Load(&app, FALSE);
    const WINDOWPLACEMENT& wp = s.m_windowPlacement;
    EXPECT_EQ(wp.length, 44u);
    EXPECT_EQ(wp.flags, 0u);
    EXPECT_EQ(wp.showCmd, 1u);
    EXPECT_EQ(wp.rcNormalPosition.left, 106);
    EXPECT_EQ(wp.rcNormalPosition.top, 80);
    EXPECT_EQ(wp.rcNormalPosition.right, 534);
    EXPECT_EQ(wp.rcNormalPosition.bottom, 400);
    EXPECT_EQ(wp.ptMaxPosition.x, -4);
    EXPECT_EQ(wp.ptMaxPosition.y, -4);
    EXPECT_EQ(wp.ptMinPosition.x, 0);
    EXPECT_EQ(wp.ptMinPosition.y, 0);

    const CString folder = ProgramFolder();
    ASSERT_EQ(folder.Right(1), "\\");
    EXPECT_EQ(s.m_strProgramDir, folder);
    for (const CString* dir : {&s.m_strFileOpenDir, &s.m_strFileSaveDir, &s.m_strObjectExportDir,
                               &s.m_strFileImportDir, &s.m_strObjectAddDir, &s.m_strVideoAddDir,
                               &s.m_strSoundAddDir, &s.m_strTextAddDir, &s.m_strPictureAddDir})
        EXPECT_EQ(*dir, folder.Left(folder.GetLength() - 1));
    EXPECT_EQ(s.m_strPictures, "BMP|GIF|PCX|TIF|JPG|WMF|CGM|WPG|DRW|PCD||");
    EXPECT_EQ(s.m_strText, "TXT|DOC||");
    EXPECT_EQ(s.m_strVideo, "AVI||");
    EXPECT_EQ(s.m_strAudio, "WAV|MID|RMI||");
    const int values[] = {s.m_nViewMode,        s.m_nAlwaysOnTop,      s.m_nShowIndicatorsBook,
                          s.m_nTileBookCX,      s.m_nTileBookCY,       s.m_nShowIndicatorsFilmStrip,
                          s.m_nTileFilmStripCX, s.m_nTileFilmStripCY,  s.m_nShowSprocket,
                          s.m_nHorizontal,      s.m_nHFilmStripX,      s.m_nHFilmStripY,
                          s.m_nVFilmStripX,     s.m_nVFilmStripY,      s.m_nHFilmStripTiles,
                          s.m_nVFilmStripTiles, s.m_nPrintDescription, s.m_nPrintFilename,
                          s.m_nPrintKeywords,   s.m_nPrintThumbNail,   s.m_nPrintName};
    const int expected[] = {0, 0, 1, 64, 64, 1, 64, 64, 1, 0, 0, 0, 0, 0, 3, 3, 1, 1, 1, 1, 1};
    EXPECT_EQ(std::vector<int>(std::begin(values), std::end(values)),
              std::vector<int>(std::begin(expected), std::end(expected)));
    EXPECT_FALSE(s.m_bAutomated);
}

// The stored flags count only while m_nCmdShow is 1: minimized then gives 2 and maximized 3, and
// minimized wins if both are set. The other commands tried here, 7, 3 and 2, come through
// unchanged whatever is stored.
TEST_F(Settings, TheSystemsShowCommandWinsOverTheStoredFlags) {
    const struct {
        int cmdShow, minimized, maximized;
        UINT showCmd;
    } rows[] = {{1, 0, 0, 1}, {1, 1, 0, 2}, {1, 0, 1, 3}, {1, 1, 1, 2},
                {7, 1, 1, 7}, {3, 1, 0, 3}, {2, 0, 1, 2}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cmdShow * 100 + r.minimized * 10 + r.maximized);
        app.WriteProfileInt("WindowPlacement", "Minimized", r.minimized);
        app.WriteProfileInt("WindowPlacement", "Maximized", r.maximized);
        app.m_nCmdShow = r.cmdShow;
        SSettings s;
        s.Load(&app, FALSE);
        EXPECT_EQ(s.m_windowPlacement.showCmd, r.showCmd);
    }
}

// Just one backslash is cut, so a path ending in two still ends in one, and a lone backslash stays
// because it is the whole path. A stored empty string stays empty and doesn't bring the default
// folder back.
TEST_F(Settings, DirectoriesLoseOneTrailingBackslashButProgramKeepsIt) {
    const struct {
        const char* stored;
        const char* read;
    } rows[] = {
        {"C:\\", "C:"},           {"\\", "\\"}, {"C:\\PICS\\", "C:\\PICS"}, {"C:\\PICS\\\\", "C:\\PICS\\"},
        {"C:\\PICS", "C:\\PICS"}, {"", ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.stored);
        for (const char* key : {"Program", "File Open", "Picture Add"})
            app.WriteProfileString("Directories", key, r.stored);
        SSettings s;
        s.Load(&app, FALSE);
        EXPECT_EQ(s.m_strProgramDir, r.stored);
        EXPECT_EQ(s.m_strFileOpenDir, r.read);
        EXPECT_EQ(s.m_strPictureAddDir, r.read);
    }
}

TEST_F(Settings, AnAutomatedRunTouchesOnlyTheTwins) {
    // The user's own run stores its values first.
    app.WriteProfileString("Extensions", "Pictures", "PNG||");
    SSettings user;
    user.Load(&app, FALSE);
    user.m_windowPlacement.rcNormalPosition = RECT{10, 20, 300, 400};
    user.m_windowPlacement.showCmd = 3;
    user.m_strFileOpenDir = "C:\\MINE";
    user.m_nViewMode = 1;
    user.m_nShowSprocket = 0;
    user.m_nPrintName = 0;
    user.Save(&app);
    const char* sections[] = {"WindowPlacement", "Directories",  "Settings",
                              "Preferences",     "PrintOptions", "Extensions"};
    std::map<std::string, std::map<std::string, std::string>> before;
    // Taken after the user's save and before the automated one, so the comparison further down
    // shows anything that the automated run changed in the user's sections.
    for (const char* name : sections)
        before[name] = Section(name);
    EXPECT_EQ(before["WindowPlacement"]["Maximized"], "1");
    EXPECT_EQ(before["Directories"]["File Open"], "C:\\MINE");

    SSettings automated;
    automated.Load(&app, TRUE);
    EXPECT_TRUE(automated.m_bAutomated);
    EXPECT_EQ(automated.m_windowPlacement.showCmd, 1u) << "the twins are empty, so defaults";
    EXPECT_EQ(automated.m_nViewMode, 0);
    EXPECT_EQ(automated.m_strPictures, "PNG||") << "Extensions has no twin";
    automated.m_windowPlacement.rcNormalPosition = RECT{1, 2, 3, 4};
    automated.m_nViewMode = 1;
    automated.m_strFileSaveDir = "C:\\CHOSEN";
    automated.Save(&app);

    for (const char* name : sections)
        EXPECT_EQ(Section(name), before[name]) << name;
    auto place = Section("AutomatedWindowPlacement");
    EXPECT_EQ(place["Left"], "1");
    EXPECT_EQ(place["Bottom"], "4");
    EXPECT_EQ(place["Maximized"], "0");
    EXPECT_EQ(Section("AutomatedSettings")["UI"], "1");
    EXPECT_EQ(Section("AutomatedDirectories")["File Save"], "C:\\CHOSEN");
    // No preference or print option was edited in the automated run, so these counts show that
    // Save writes a section whole and not just the changed values.
    EXPECT_EQ(Section("AutomatedPreferences").size(), 8u);
    EXPECT_EQ(Section("AutomatedPrintOptions").size(), 5u);
    EXPECT_FALSE(KeyExists(kAppKey + "\\AutomatedExtensions"));

    SSettings again;
    again.Load(&app, TRUE);
    EXPECT_EQ(again.m_windowPlacement.rcNormalPosition.right, 3);
    EXPECT_EQ(again.m_strFileSaveDir, "C:\\CHOSEN");
}

TEST_F(Settings, ExtensionListsAndSlideChoicesAreNeverWritten) {
    SSettings s;
    s.Load(&app, FALSE);
    s.m_strPictures = "XYZ||";
    s.m_strAudio = "";
    s.m_slideChoices[0] = 9;
    s.Save(&app);
    EXPECT_FALSE(KeyExists(kAppKey + "\\Extensions"));
    // Loading into the same object has to replace the edited values as well: the lists go back to
    // their defaults and the first slide choice from 9 to 0.
    s.Load(&app, FALSE);
    EXPECT_EQ(s.m_strPictures, "BMP|GIF|PCX|TIF|JPG|WMF|CGM|WPG|DRW|PCD||");
    const LONG reset[5] = {0, -1, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(reset), std::end(reset), s.m_slideChoices));
    auto written = Section("WindowPlacement");
    EXPECT_EQ(written.size(), 6u);
}

// Until Load has run, Save must not even create the key, or fields that were never read would
// replace what the user has stored. The same holds for g_settings, which isn't loaded here.
TEST_F(Settings, SaveBeforeLoadWritesNothing) {
    SSettings s;
    s.m_nViewMode = 1;
    s.Save(&app);
    EXPECT_FALSE(KeyExists(kAppKey));
    g_settings.Save(&app);
    EXPECT_FALSE(KeyExists(kAppKey));
}

// The object exists before the size changes and still gets 96 x 48, so the default is fetched in
// Load and not in the constructor. A stored value replaces only its own default: the film strip's
// height is 128, its width stays 96.
TEST_F(Settings, TileDefaultsFollowTheProgramWideSizeAtLoadTime) {
    SSettings s;
    g_tileSizes[kDefaultTileSize] = CSize(96, 48);
    app.WriteProfileInt("Preferences", "SizeTilesFilmStripCY", 128);
    s.Load(&app, FALSE);
    EXPECT_EQ(s.m_nTileBookCX, 96);
    EXPECT_EQ(s.m_nTileBookCY, 48);
    EXPECT_EQ(s.m_nTileFilmStripCX, 96);
    EXPECT_EQ(s.m_nTileFilmStripCY, 128);
    g_tileSizes[kDefaultTileSize].cx = 32;
    EXPECT_EQ(s.m_nTileBookCX, 96) << "read once, at the load";
}

TEST_F(Settings, ThePlacementIsCapturedExceptWhileStarting) {
    // CaptureWindowPlacement isn't handed an application, so the test first makes sure that the
    // global one is app, whose m_bStarting is switched below.
    ASSERT_EQ(GetAppValues(), static_cast<SAppValues*>(&app));
    CWnd frame;
    ASSERT_TRUE(
        frame.CreateEx(0, "STATIC", "Album", WS_OVERLAPPEDWINDOW, 30, 40, 200, 100, nullptr, nullptr));
    app.m_pMainWnd = &frame;
    SSettings s;
    s.Load(&app, FALSE);
    app.m_bStarting = TRUE;
    s.CaptureWindowPlacement();
    EXPECT_EQ(s.m_windowPlacement.rcNormalPosition.left, 1024 / 6);
    app.m_bStarting = FALSE;
    s.CaptureWindowPlacement();
    EXPECT_EQ(s.m_windowPlacement.length, 44u);
    EXPECT_EQ(s.m_windowPlacement.showCmd, 1u);
    EXPECT_EQ(s.m_windowPlacement.rcNormalPosition.left, 30);
    EXPECT_EQ(s.m_windowPlacement.rcNormalPosition.bottom, 140);
    // A window that has gone: the system's error number is shown, and the placement stays as it was.
    const HWND gone = frame.m_hWnd;
    frame.DestroyWindow();
    // DestroyWindow clears frame.m_hWnd, so the handle was copied beforehand and now goes into a
    // second CWnd that refers to no window. The 1400 expected below is
    // ERROR_INVALID_WINDOW_HANDLE.
    CWnd stale;
    stale.m_hWnd = gone;
    app.m_pMainWnd = &stale;
    VLClearMessageBoxes();
    VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return IDOK; });
    s.CaptureWindowPlacement();
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text, "1400");
    EXPECT_EQ(s.m_windowPlacement.rcNormalPosition.left, 30);
    VLSetMessageBoxAnswerer(nullptr);
    // With the handle still set, the CWnd destructor would try to destroy that window. m_pMainWnd
    // is cleared because app outlives both local windows.
    stale.m_hWnd = nullptr;
    app.m_pMainWnd = nullptr;
}
