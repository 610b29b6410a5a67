#pragma once
// The album's preferences, window position, last-used folders and the extension lists that decide an
// object's kind, kept in the application's profile. A run started for embedding or automation (a calendar
// program choosing a picture) uses the "Automated" twin of every section but Extensions, so the user's own
// runs keep their values.

#include "base/CString.h"
#include "base/WindowPlacement.h"

class CWinApp;

class SSettings {
public:
    SSettings();

    // Reads everything, from the twin sections when automated; missing keys give their defaults.
    void Load(CWinApp* pApp, BOOL bAutomated);
    // Writes all but the extension lists; nothing before a load has filled the Program directory.
    void Save(CWinApp* pApp);
    // The main window's placement, except while the program is starting.
    void CaptureWindowPlacement();
    void SetOpenDirectory(const char* dir) { m_strFileOpenDir = dir; }
    void SetLastDirectory(const char* dir) { m_strFileSaveDir = dir; }

    // Kept by the slide-show command for the rest of the run; never stored.
    LONG m_slideChoices[5] = {0, -1, 0, 0, 0};
    WINDOWPLACEMENT m_windowPlacement;

    CString m_strProgramDir;
    CString m_strFileOpenDir;
    CString m_strFileSaveDir;
    CString m_strObjectExportDir;
    CString m_strFileImportDir;
    CString m_strObjectAddDir;
    CString m_strVideoAddDir;
    CString m_strSoundAddDir;
    CString m_strTextAddDir;
    CString m_strPictureAddDir;

    // Extensions without dots, each followed by a bar, the whole ended by one more bar.
    CString m_strPictures;
    CString m_strText;
    CString m_strVideo;
    CString m_strAudio;

    int m_nViewMode = 0; // 0 binder, 1 film strip
    int m_nAlwaysOnTop = 0;
    int m_nShowIndicatorsBook = 1;
    int m_nTileBookCX = 0;
    int m_nTileBookCY = 0;
    int m_nShowIndicatorsFilmStrip = 1;
    int m_nTileFilmStripCX = 0;
    int m_nTileFilmStripCY = 0;
    int m_nShowSprocket = 1;
    int m_nHorizontal = 0;
    int m_nHFilmStripX = 0;
    int m_nHFilmStripY = 0;
    int m_nVFilmStripX = 0;
    int m_nVFilmStripY = 0;
    int m_nHFilmStripTiles = 3;
    int m_nVFilmStripTiles = 3;
    BOOL m_bAutomated = FALSE;
    int m_nPrintDescription = 1;
    int m_nPrintFilename = 1;
    int m_nPrintKeywords = 1;
    int m_nPrintThumbNail = 1;
    int m_nPrintName = 1;

private:
    // The section, or its "Automated" twin.
    CString Section(const char* name) const;
};

// The program's one settings object.
extern SSettings g_settings;
