/*
 * Moves the program's settings between one global object and the profile store that CWinApp reads
 * and writes. Load fills the object, using a built-in default for a missing value, and records
 * whether the run is automated. Save writes to the sections this flag selects, so Load has to come
 * first. CaptureWindowPlacement refreshes the window position from the live main window, and only
 * a Save after it makes that position last. The key names are spelled out in both Load and Save
 * and must stay the same in both, or a value no longer comes back.
 */
#include "model/SSettings.h"

#include "model/SAppValues.h"
#include "model/TileSize.h"

#include "gdi/SystemMetrics.h"
#include "modules/Modules.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"
#include "ui/MessageBox.h"
#include "ui/Placement.h"

#include <algorithm>
#include <iterator>

SSettings g_settings;

CSize g_tileSizes[kTileSizeCount] = {{32, 32}, {48, 48}, {64, 64}, {96, 96}, {128, 128}};

namespace {

const char kWindowPlacement[] = "WindowPlacement";
const char kDirectories[] = "Directories";
const char kSettings[] = "Settings";
const char kPreferences[] = "Preferences";
const char kPrintOptions[] = "PrintOptions";
const char kExtensions[] = "Extensions";

// The program's folder with its trailing backslash.
CString ProgramFolder() {
    char path[260] = "";
    GetModuleFileName(nullptr, path, sizeof path);
    CString folder(path);
    // For C:\Album\album.exe the last backslash is at index 8, so Left(9) keeps C:\Album\. If the
    // path is empty, ReverseFind returns -1 and the folder is empty too.
    return folder.Left(folder.ReverseFind('\\') + 1);
}

void DropTrailingBackslash(CString& dir) {
    if (dir.GetLength() > 1 && dir[dir.GetLength() - 1] == '\\') dir = dir.Left(dir.GetLength() - 1);
}

} // namespace

SSettings::SSettings() {
    m_windowPlacement.length = sizeof(WINDOWPLACEMENT);
}

// An automated run has its own sections, such as AutomatedSettings instead of Settings, so it
// leaves the values of a normal run alone.
CString SSettings::Section(const char* name) const {
    return m_bAutomated ? CString("Automated") + name : CString(name);
}

void SSettings::Load(CWinApp* pApp, BOOL bAutomated) {
    // Must be set before the first call of Section below, which reads it.
    m_bAutomated = bAutomated;
    auto readInt = [&](const CString& section, const char* key, int def) {
        return int(pApp->GetProfileInt(section, key, def));
    };

    const CString place = Section(kWindowPlacement);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    // The saved state counts only after a plain start; any other show command, such as that of a
    // shortcut set to run minimized, overrides it. If both flags are stored, minimized wins.
    if (pApp->m_nCmdShow == SW_SHOWNORMAL) {
        const int minimized = readInt(place, "Minimized", 0);
        const int maximized = readInt(place, "Maximized", 0);
        m_windowPlacement.showCmd = minimized   ? SW_SHOWMINIMIZED
                                    : maximized ? SW_SHOWMAXIMIZED
                                                : SW_SHOWNORMAL;
    } else {
        m_windowPlacement.showCmd = UINT(pApp->m_nCmdShow);
    }
    RECT& rc = m_windowPlacement.rcNormalPosition;
    // Without stored values the window takes the middle two thirds of the screen each way: at 1920
    // by 1080 that is left 320, right 1600, top 180 and bottom 900.
    rc.left = readInt(place, "Left", screenW / 6);
    rc.right = readInt(place, "Right", screenW - screenW / 6);
    rc.top = readInt(place, "Top", screenH / 6);
    rc.bottom = readInt(place, "Bottom", screenH - screenH / 6);
    m_windowPlacement.flags = 0;
    m_windowPlacement.ptMaxPosition = POINT{-GetSystemMetrics(SM_CXFRAME), -GetSystemMetrics(SM_CYFRAME)};

    const CString dirs = Section(kDirectories);
    const CString folder = ProgramFolder();
    // This array and otherKeys are paired by index, so a new directory goes to the same place in
    // both, and into the table in Save as well.
    CString* const others[] = {&m_strFileOpenDir,   &m_strFileSaveDir,  &m_strObjectExportDir,
                               &m_strFileImportDir, &m_strObjectAddDir, &m_strVideoAddDir,
                               &m_strSoundAddDir,   &m_strTextAddDir,   &m_strPictureAddDir};
    const char* const otherKeys[] = {"File Open", "File Save", "Object Export", "File Import", "Object Add",
                                     "Video Add", "Sound Add", "Text Add",      "Picture Add"};
    // Read apart from the others because its trailing backslash is not stripped below.
    m_strProgramDir = pApp->GetProfileString(dirs, "Program", folder);
    for (size_t i = 0; i < std::size(others); ++i)
        *others[i] = pApp->GetProfileString(dirs, otherKeys[i], folder);
    for (CString* dir : others)
        DropTrailingBackslash(*dir);

    const CString settings = Section(kSettings);
    m_nViewMode = readInt(settings, "UI", 0);
    m_nHorizontal = readInt(settings, "Horizontal", 0);
    m_nHFilmStripX = readInt(settings, "HFilmStripX", 0);
    m_nHFilmStripY = readInt(settings, "HFilmStripY", 0);
    m_nVFilmStripX = readInt(settings, "VFilmStripX", 0);
    m_nVFilmStripY = readInt(settings, "VFilmStripY", 0);
    m_nHFilmStripTiles = readInt(settings, "HFilmStripTiles", 3);
    m_nVFilmStripTiles = readInt(settings, "VFilmStripTiles", 3);

    const CString prefs = Section(kPreferences);
    m_nShowIndicatorsBook = readInt(prefs, "ShowIndicatorsBook", 1);
    m_nTileBookCX = readInt(prefs, "SizeTilesBookCX", DefaultTileSize().cx);
    m_nTileBookCY = readInt(prefs, "SizeTilesBookCY", DefaultTileSize().cy);
    m_nShowIndicatorsFilmStrip = readInt(prefs, "ShowIndicatorsFilmStrip", 1);
    m_nTileFilmStripCX = readInt(prefs, "SizeTilesFilmStripCX", DefaultTileSize().cx);
    m_nTileFilmStripCY = readInt(prefs, "SizeTilesFilmStripCY", DefaultTileSize().cy);
    m_nShowSprocket = readInt(prefs, "ShowSprocket", 1);
    m_nAlwaysOnTop = readInt(prefs, "AlwaysOnTop", 0);

    const CString print = Section(kPrintOptions);
    m_nPrintDescription = readInt(print, "PrintDescription", 1);
    m_nPrintFilename = readInt(print, "PrintFilename", 1);
    m_nPrintKeywords = readInt(print, "PrintKeywords", 1);
    m_nPrintThumbNail = readInt(print, "PrintThumbNail", 1);
    m_nPrintName = readInt(print, "PrintName", 1);

    // These choices are not kept in the profile: each Load sets them back to this pattern, and
    // Save leaves them out.
    const LONG slide[5] = {0, -1, 0, 0, 0};
    std::copy(std::begin(slide), std::end(slide), m_slideChoices);

    // The extension lists come from the plain section even in an automated run. Save does not
    // write them, so a different list has to be put into the profile by other means.
    m_strPictures =
        pApp->GetProfileString(kExtensions, "Pictures", "BMP|GIF|PCX|TIF|JPG|WMF|CGM|WPG|DRW|PCD||");
    m_strText = pApp->GetProfileString(kExtensions, "Text", "TXT|DOC||");
    m_strVideo = pApp->GetProfileString(kExtensions, "Video", "AVI||");
    m_strAudio = pApp->GetProfileString(kExtensions, "Audio", "WAV|MID|RMI||");
}

void SSettings::Save(CWinApp* pApp) {
    // Load fills the program folder, so an empty one is taken to mean that nothing was loaded.
    // Writing then would replace the stored values with unset ones.
    if (m_strProgramDir.IsEmpty()) return;
    auto writeInt = [&](const CString& section, const char* key, int value) {
        pApp->WriteProfileInt(section, key, value);
    };

    const CString place = Section(kWindowPlacement);
    // This is the rectangle of the restored window, so a maximized window also keeps the size it
    // will go back to.
    const RECT& rc = m_windowPlacement.rcNormalPosition;
    // Any state other than these two is stored as two zeros, which a plain start reads as
    // SW_SHOWNORMAL.
    writeInt(place, "Maximized", m_windowPlacement.showCmd == SW_SHOWMAXIMIZED ? 1 : 0);
    writeInt(place, "Minimized", m_windowPlacement.showCmd == SW_SHOWMINIMIZED ? 1 : 0);
    writeInt(place, "Left", rc.left);
    writeInt(place, "Right", rc.right);
    writeInt(place, "Top", rc.top);
    writeInt(place, "Bottom", rc.bottom);

    const CString dirs = Section(kDirectories);
    const struct {
        const char* key;
        const CString& value;
    } dirValues[] = {{"Program", m_strProgramDir},        {"File Open", m_strFileOpenDir},
                     {"File Save", m_strFileSaveDir},     {"Object Export", m_strObjectExportDir},
                     {"File Import", m_strFileImportDir}, {"Object Add", m_strObjectAddDir},
                     {"Video Add", m_strVideoAddDir},     {"Sound Add", m_strSoundAddDir},
                     {"Text Add", m_strTextAddDir},       {"Picture Add", m_strPictureAddDir}};
    for (const auto& d : dirValues)
        pApp->WriteProfileString(dirs, d.key, d.value);

    const CString settings = Section(kSettings);
    writeInt(settings, "UI", m_nViewMode);
    writeInt(settings, "Horizontal", m_nHorizontal);
    writeInt(settings, "HFilmStripX", m_nHFilmStripX);
    writeInt(settings, "HFilmStripY", m_nHFilmStripY);
    writeInt(settings, "VFilmStripX", m_nVFilmStripX);
    writeInt(settings, "VFilmStripY", m_nVFilmStripY);
    writeInt(settings, "HFilmStripTiles", m_nHFilmStripTiles);
    writeInt(settings, "VFilmStripTiles", m_nVFilmStripTiles);

    const CString prefs = Section(kPreferences);
    writeInt(prefs, "ShowIndicatorsBook", m_nShowIndicatorsBook);
    writeInt(prefs, "SizeTilesBookCX", m_nTileBookCX);
    writeInt(prefs, "SizeTilesBookCY", m_nTileBookCY);
    writeInt(prefs, "ShowIndicatorsFilmStrip", m_nShowIndicatorsFilmStrip);
    writeInt(prefs, "SizeTilesFilmStripCX", m_nTileFilmStripCX);
    writeInt(prefs, "SizeTilesFilmStripCY", m_nTileFilmStripCY);
    writeInt(prefs, "ShowSprocket", m_nShowSprocket);
    writeInt(prefs, "AlwaysOnTop", m_nAlwaysOnTop);

    const CString print = Section(kPrintOptions);
    writeInt(print, "PrintDescription", m_nPrintDescription);
    writeInt(print, "PrintFilename", m_nPrintFilename);
    writeInt(print, "PrintKeywords", m_nPrintKeywords);
    writeInt(print, "PrintThumbNail", m_nPrintThumbNail);
    writeInt(print, "PrintName", m_nPrintName);
}

// Keeps the loaded placement while the application is still starting or has no main window, so
// that an interim position cannot replace it. If Windows refuses the call, the message shows just
// the error number.
void SSettings::CaptureWindowPlacement() {
    SAppValues* app = GetAppValues();
    if (app && app->IsStarting()) return;
    CWnd* main = AfxGetMainWnd();
    if (!main) return;
    // GetWindowPlacement fails unless the length is filled in beforehand.
    m_windowPlacement.length = sizeof(WINDOWPLACEMENT);
    if (!GetWindowPlacement(main->GetSafeHwnd(), &m_windowPlacement))
        AfxMessageBox(VLFormat("%d", int(GetLastError())));
}
