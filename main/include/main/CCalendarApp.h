#pragma once
// The calendar program's application object: it loads velres, shows the splash window, starts the date
// library, the settings store and the engine, makes the document templates (one per converter plug-in
// found beside velres), the main frame and the first calendar, and decides when the splash goes.

#include "main/CSplashWnd.h"
#include "services/CVelmainApp.h"

#include "ole/Automation.h"

class CCalendarApp : public CVelmainApp {
public:
    CCalendarApp();
    ~CCalendarApp() override;

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;

    COleDispatchDriver* GetAlbumDriver() override { return &m_Album; }
    CString GetHandOverFileName() const override { return m_strHandOverFile; }
    void SetHandOverFileName(const CString& name) override { m_strHandOverFile = name; }
    CDialog* GetSplashWindow() override { return m_Splash.GetSafeHwnd() ? &m_Splash : nullptr; }

    void RegisterFileIcons();
    // A new untitled calendar, or File New when a calendar is already current.
    void NewCalendar();
    // Saves (asking) and closes every open event list's document; FALSE when one refused.
    virtual BOOL SaveAndCloseEventLists();
    void OnAppAbout();

    // Templates 10000 of the converter plug-ins beside the resource library, in the order the folder
    // search returns them.
    void ScanConverters();

    COleDispatchDriver m_Album;
    CString m_strHandOverFile;
    DWORD m_dwSplashStart = 0;
    int m_bAbout = 0;
    CSplashWnd m_Splash;
    HINSTANCE m_hProgramResources = nullptr;
    HMODULE m_hResourceLibrary = nullptr;
    CString m_strResourceLibrary;

    // 1 once InitInstance has ended successfully; the splash logic waits for it.
    static int s_bStartupFinished;

    // How long the splash stays at least before the main window shows, and when idle time closes it.
    static constexpr DWORD kSplashMinimum = 4000, kSplashTimeout = 15000;

protected:
    // The engine's start (VelmainLib): 0 on success.
    virtual int StartEngine();
    void ShowSplash();
    void CloseSplash();
    DECLARE_MESSAGE_MAP()
};
