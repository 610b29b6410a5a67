#pragma once
// The class library's application object: one per program, made before anything else.

#include "base/CList.h"
#include "base/Exceptions.h"
#include "base/Handle.h"
#include "settings/VLAppProfile.h"
#include "ui/CWnd.h"

class CCmdUI;
class CDocTemplate;
class CDocument;
class CCommandLineInfo;
class CPrintDialog;
struct PRINTDLG;

constexpr UINT HELP_CONTEXT = 0x0001, HELP_QUIT = 0x0002, HELP_INDEX = 0x0003, HELP_CONTENTS = 0x0003,
               HELP_HELPONHELP = 0x0004, HELP_CONTEXTPOPUP = 0x0008, HELP_FINDER = 0x000B;

class CWinApp : public CCmdTarget, public VLAppProfile {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    CWnd* m_pMainWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    LPCSTR m_lpCmdLine = "";
    int m_nCmdShow = 1;
    // The help file WinHelp opens.
    LPCSTR m_pszHelpFilePath = nullptr;

    virtual BOOL InitInstance();
    // The program's exit code.
    virtual int ExitInstance();
    // The message loop: idles while nothing waits, until WM_QUIT or the main window goes; then ExitInstance.
    virtual int Run();
    // Called with counts 0, 1, ... while the queue is empty; TRUE asks for more idle time. Count 0 updates
    // the main window's bars and menus.
    virtual BOOL OnIdle(LONG lCount);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // An exception that left a window procedure: reported, then the program goes on.
    virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
    // Every message box of the framework comes here; the answer (IDYES, IDNO, IDCANCEL, ...).
    virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);
    virtual void WinHelp(DWORD_PTR dwData, UINT nCmd = HELP_CONTEXT);

    // Templates, owned by the application from here on.
    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    int GetDocTemplateCount() const;
    // Opens the file with the best-matching template, or activates the document that has it open.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount() const;
    // The open/save file prompt over the templates' filters; FALSE when the user cancels.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);

    // The command line: flags and the file to open or print.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);
    BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
    // Whether the command line has "/Embedding" (or "-Embedding"), "/Automation": the program was started for
    // its objects, so it ends with their last release.
    BOOL RunEmbedded();
    BOOL RunAutomated();

    // Dialog and message-box background and text colours (grey by default).
    void SetDialogBkColor(COLORREF clrCtlBk = 0x00C0C0C0, COLORREF clrCtlText = 0x00000000);
    COLORREF m_clrDialogBk = 0x00C0C0C0;
    COLORREF m_clrDialogText = 0;
    BOOL m_bDialogBkColorSet = FALSE;

    // The printer the application prints on: the default printer's blocks until the user picks another
    // (the device mode back at one copy each time); FALSE without printers.
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg);
    // A print dialog on the application's printer blocks; what the user picks stays the application's.
    virtual INT_PTR DoPrintDialog(CPrintDialog* pPD);
    void SelectPrinter(HGLOBAL hDevNames, HGLOBAL hDevMode, BOOL bFreeOld = TRUE);
    void OnFilePrintSetup();
    HGLOBAL m_hDevMode = nullptr;
    HGLOBAL m_hDevNames = nullptr;
    // Pages print preview shows at first (1 or 2).
    UINT m_nNumPreviewPages = 1;

    // The standard commands, for an application's map to bind.
    void OnFileNew();
    void OnFileOpen();
    BOOL OnOpenRecentFile(UINT nID);
    void OnAppExit();
    void OnHelp();
    void OnHelpIndex();
    void OnHelpUsing();
    void OnContextHelp();
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    // Registers each template that has a type id in HKEY_CLASSES_ROOT: the type's name, icon and open
    // command, and its extension. Defined by the shell library, which a program calling it links.
    void RegisterShellFileTypes();

protected:
    // The shell then opens documents through the program's DDE topic "system" (also in the shell library).
    void EnableShellOpen();
    CString m_strShellOpenApp;
    DECLARE_MESSAGE_MAP()

private:
    CPtrList m_templateList;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
