#pragma once
// The notes applet's application: start-up (OLE, the note template and its server, the main frame in its
// remembered placement, the splash, registration, settings), the splash's timing and the exit that writes
// back what changed. One running program serves every note that containers create.

#include "gdi/CDC.h"
#include "notes/CNoteSplashWnd.h"
#include "ui/COleTemplateServer.h"
#include "ui/CWinApp.h"

class CNoteApp : public CWinApp {
public:
    CNoteApp();

    // The screen, for measuring and listing fonts.
    CDC m_dcScreen;
    // The stock font of bars and boxes.
    int m_nBarFont = 17;
    DWORD m_dwSplashTime = 0;
    CNoteSplashWnd m_splash;
    COleTemplateServer m_server;

    BOOL InitInstance() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnIdle(LONG lCount) override;
    int ExitInstance() override;

protected:
    void OnAppAbout();
    void OnPageSetup();
    // The splash goes and the main frame is painted at once.
    void EndSplash();
    DECLARE_MESSAGE_MAP()
};

// The message other programs of the suite send when the printer changed.
extern UINT g_uPrinterChangedMsg;

constexpr CLSID CLSID_NoteDocument = {
    0x7C04D2E8, 0x95AB, 0x4F61, {0xA3, 0xD0, 0x1B, 0x8E, 0x6F, 0x27, 0xC9, 0x45}};
constexpr UINT IDR_NOTETYPE = 2, IDR_NOTETYPE_SRVR_IP = 3, IDR_NOTETYPE_SRVR_EMB = 4;
constexpr UINT ID_PAGE_SETUP = 32769;
