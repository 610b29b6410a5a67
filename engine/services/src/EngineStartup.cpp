/*
 * Starts and ends the engine. VelmainLib checks the libraries, creates the utility pens, picks the
 * language, fills the settings' brushes and pens, loads the settings and moves to the program
 * folder; any -1 means the start failed. WndProc undoes this on WM_DESTROY, freeing the drawing
 * objects and writing settings and paper stocks. The steps share the CEngineSettings inside the
 * application object, reached through Settings(), which is null when there is no application.
 */
#include "services/EngineStartup.h"

#include "data/PaperStocks.h"
#include "drawing/Shades.h"
#include "services/CVelmainApp.h"
#include "services/EngineGlobals.h"
#include "services/EngineUtil.h"
#include "velbase/CWindowsRegistry.h"

#include "VLDate.h"

#include "base/DosPath.h"
#include "gdi/SystemMetrics.h"

#include <cstdlib>
#include <unistd.h>

namespace {

constexpr UINT kEngineLibraryName = 24820;

CEngineSettings* Settings() {
    CVelmainApp* app = GetVelmainApp();
    return app ? &app->m_Settings : nullptr;
}

} // namespace

extern "C" BOOL LibMain() {
    return TRUE;
}

// A name string that does not load, or a library found neither by the search nor in the program
// folder, counts as success.
BOOL CheckEngineLibraries() {
    CString name;
    if (!name.LoadString(kEngineLibraryName)) return TRUE;
    CString path = name;
    if (!VLPath::FindFile(path)) {
        CEngineSettings* s = Settings();
        path = s ? CString(s->m_ProgramDir) + name : CString();
        if (path.IsEmpty() || !VLPath::FindFile(path)) return TRUE;
    }
    return ValidateDLLVersion(path);
}

// TRUE means the string base changed, not that the lookup worked: FALSE also comes back when the
// language found is the one already in use.
BOOL DetermineLanguage() {
    CEngineSettings* s = Settings();
    if (!s) return FALSE;
    WORD base = s->m_nLanguageStringBase[0];
    LANGUAGE language = LANGUAGE_ENGLISH;
    WORD found = 0;
    // Version 0, meaning Windows before 3.10, takes the country number instead of the language
    // code. There "49" gives German, and an unlisted number gives English.
    if (FetchWindowsVersion() != 0) {
        s->m_strScratch = CWindowsRegistry::ReadSectionIntl("sLanguage", "USA");
        s->m_strScratch.MakeUpper();
        // An unknown code leaves base at its current value, so the function ends with FALSE and
        // the date language is untouched.
        if (LanguageFromCode(s->m_strScratch, language, found)) {
            base = found;
            VLDate::SetLanguage(language);
        }
    } else {
        CString country = CWindowsRegistry::Read(s->m_strIntlSection, "iCountry", "1");
        LanguageFromCountry(std::atoi(country), language, found);
        base = found;
        VLDate::SetLanguage(language);
    }
    if (base == s->m_nLanguageStringBase[0]) return FALSE;
    s->m_nLanguageStringBase[0] = s->m_nLanguageStringBase[1] = base;
    return TRUE;
}

BOOL InitEngineUtilities() {
    InitializeUtilityLib();
    // The result is ignored because FALSE merely reports that nothing changed.
    DetermineLanguage();
    return TRUE;
}

// Old objects are dropped first, so the call can be repeated to pick up new system colours.
void CreateEngineGdiObjects() {
    CEngineSettings* s = Settings();
    if (!s) return;
    for (CBrush& b : s->m_Brushes)
        b.DeleteObject();
    for (CPen& p : s->m_Pens)
        p.DeleteObject();
    s->m_Brushes[0].Attach(GetStockObject(WHITE_BRUSH));
    s->m_Brushes[1].Attach(GetStockObject(LTGRAY_BRUSH));
    s->m_Brushes[2].Attach(GetStockObject(DKGRAY_BRUSH));
    // A COLORREF holds blue in the high byte, so this is full red and green with slightly less
    // blue, a pale yellow.
    s->m_Brushes[3].CreateSolidBrush(0xE0FFFF);
    s->m_Brushes[5].Attach(GetStockObject(BLACK_BRUSH));
    s->m_Brushes[6].Attach(GetStockObject(NULL_BRUSH));
    s->m_Brushes[7].CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    s->m_Pens[0].CreatePen(PS_SOLID, 0, 0x808080);
    s->m_Pens[1].Attach(GetStockObject(BLACK_PEN));
    s->m_Pens[2].Attach(GetStockObject(WHITE_PEN));
    s->m_Pens[3].CreatePen(PS_SOLID, 0, 0x828282);
    s->m_Pens[4].Attach(GetStockObject(NULL_PEN));
    // StandardColorToRgb answers with this entry for every index of 16 or more.
    s->m_Colors[16] = GetSysColor(COLOR_GRAYTEXT);
}

// Only the pens and brushes made with a Create call are deleted here; the others are stock
// objects, which belong to the system.
void DeleteEngineGdiObjects() {
    if (CEngineSettings* s = Settings()) {
        s->m_Pens[3].DeleteObject();
        s->m_Pens[0].DeleteObject();
        s->m_Brushes[3].DeleteObject();
        s->m_Brushes[7].DeleteObject();
    }
    for (HGDIOBJ& h : GetEngineGlobals().m_hCached) {
        if (h) DeleteObject(h);
        // Clearing the handle keeps a second call from deleting it again.
        h = nullptr;
    }
}

int VelmainLib() {
    if (!CheckEngineLibraries()) return -1;
    if (!InitEngineUtilities()) return -1;
    CreateEngineGdiObjects();
    CEngineSettings* s = Settings();
    if (!s) return -1;
    s->LoadEngineSettings();
    const std::string dir = VLDosToNative(s->m_ProgramDir);
    // An empty folder leaves the working directory alone; a folder that cannot be entered fails
    // the start.
    if (!dir.empty() && chdir(dir.c_str()) != 0) return -1;
    return 0;
}

LRESULT WndProc(HWND, UINT message, WPARAM, LPARAM) {
    if (message != WM_DESTROY) return 0;
    DeleteEngineGdiObjects();
    if (CEngineSettings* s = Settings()) {
        s->UpdateUpbeamIni();
        WritePaperStocks(*s);
    }
    DeleteShadeBrushes();
    PostQuitMessage(0);
    return 0;
}
