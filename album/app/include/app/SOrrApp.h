#pragma once
// The album program's application object and the few program-wide values beside it.

#include "model/CRastrelDocument.h"
#include "model/SAppValues.h"

#include "ui/CDialog.h"
#include "ui/COleTemplateServer.h"
#include "ui/CWinApp.h"

#include <memory>
#include <string>
#include <vector>

class CCmdUI;
class CPalette;

class SOrrApp : public CWinApp, public SAppValues {
public:
    SOrrApp();
    ~SOrrApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    // While the view shows the film strip, its tool tips see every message first.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Opens an album only after its file proved to be one; otherwise the open album stays.
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;

    BOOL IsEmbeddedOrAutomated() override { return m_bEmbedded || m_bAutomated; }
    BOOL IsStarting() override { return m_bStarting; }
    // Made on first use, when it is also asked to create the server; whether that worked is not looked
    // at: callers work through the driver, whose calls then fail.
    CRastrelDocument* GetImageServer() override;
    const char* GetCdromDrives() override { return m_szCdromDrives; }
    DWORD GetInstanceStamp() override { return m_dwInstanceStamp; }

    // Start-up's own steps, in the order InitInstance takes them.
    // The 216-colour program palette, only on a display with a palette of at least 216 entries.
    void MakePalette();
    // The letters of the CD-ROM drives, in the system's order.
    void ListCdromDrives();
    // The photo editor and the draw program from the registry and the profiles; empty when not found.
    void FindEditors();
    // The class's HKCR entries: two written only when missing, the rest always, then every factory's own.
    void UpdateClassRegistry();

    COleTemplateServer m_server;
    BOOL m_bEmbedded = FALSE;
    BOOL m_bAutomated = FALSE;
    BOOL m_bStarting = FALSE;
    // Tells this running instance's clipboard blocks from another's.
    DWORD m_dwInstanceStamp = 0;
    HINSTANCE m_hResourceLibrary = nullptr;
    std::unique_ptr<CRastrelDocument> m_pImageServer;
    // NUL-terminated drive letters, at most 26.
    char m_szCdromDrives[255] = "";
    char m_szDrawProgram[260] = "";
    char m_szPhotoEditor[260] = "";
    // The album named on the command line, as a DOS path; empty for a new one.
    CString m_strAlbumPath;

protected:
    void OnAppAbout();
    void OnFileOpen();
    void OnLaunchPhotoEditor();
    void OnLaunchDrawProgram();
    void OnUpdateLaunchPhotoEditor(CCmdUI* pCmdUI);
    void OnUpdateLaunchDrawProgram(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

// The album's about box: a dialog with no behaviour of its own.
class SAboutDialog : public CDialog {
public:
    SAboutDialog() : CDialog(100) {}
};

// The album a command line names: the arguments after the switches ("-x", "/Word"), joined by one blank,
// without one pair of surrounding quotes, made absolute against the start folder and given as a DOS path.
std::string AlbumPathFromArguments(const std::vector<std::string>& args);

// The program palette, null unless the display needs one. It is defined with the album windows, which draw
// through it.
extern CPalette* g_pPalette;
// The album's clipboard formats, 0 until registered.
extern WORD g_cfSingleObject;
extern WORD g_cfMultiObject;
