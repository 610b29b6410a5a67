/*
 * Runs the application from start to exit. InitInstance brings up OLE, the document template, the
 * main frame and the stored settings, then opens the named file or a new note, and ExitInstance
 * writes the settings back. While the splash window is up, OnIdle ends it by age and
 * PreTranslateMessage ends it at the first key or mouse press. The screen DC taken in the
 * constructor is shared with the format bar through NoteScreenDC.
 */
#include "notes/CNoteApp.h"

#include "base/Clock.h"
#include "notes/CNoteAboutDlg.h"
#include "notes/CNoteDoc.h"
#include "notes/CNoteView.h"
#include "notes/CPageSetupDlg.h"
#include "notes/NoteFrames.h"
#include "notes/NoteSettings.h"
#include "notes/NotesIds.h"
#include "ole/ObjectFactory.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/MessageBox.h"
#include "ui/OleApp.h"
#include "ui/ShellDrop.h"
#include "ui/StdCommands.h"

UINT g_uPrinterChangedMsg = 0;

BEGIN_MESSAGE_MAP(CNoteApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_PAGE_SETUP, OnPageSetup)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

namespace {

constexpr UINT kSplashTimer = 1, kSplashTimerMs = 500;
constexpr DWORD kSplashMs = 2500;
constexpr DWORD kMainFrameStyle = 0x00CF8000;
constexpr UINT kNcLButtonDown = 0x00A1, kNcRButtonDown = 0x00A4, kNcMButtonDown = 0x00A7;

} // namespace

CNoteApp::CNoteApp() : CWinApp("NWnotes") {
    SetExeName("NWNOTES");
    // This can leave m_dcScreen without a handle; NoteScreenDC then falls back to an information
    // context.
    m_dcScreen.Attach(::GetDC(nullptr));
    g_uPrinterChangedMsg = ::RegisterWindowMessage("VLNotesPrinterChanged");
    ThePageSetupDlg();
}

BOOL CNoteApp::InitInstance() {
    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED, MB_OK);
        return FALSE;
    }
    ReadShowCmd();

    auto* pTemplate = new CMultiDocTemplate(IDR_NOTETYPE, RUNTIME_CLASS(CNoteDoc), RUNTIME_CLASS(CNoteFrame),
                                            RUNTIME_CLASS(CNoteView));
    pTemplate->SetServerInfo(IDR_NOTETYPE_SRVR_EMB, IDR_NOTETYPE_SRVR_IP, RUNTIME_CLASS(CInPlaceFrame));
    AddDocTemplate(pTemplate);
    m_server.ConnectTemplate(CLSID_NoteDocument, pTemplate, FALSE);

    auto* pMainFrame = new CMainFrame;
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME, kMainFrameStyle)) {
        delete pMainFrame;
        return FALSE;
    }
    m_pMainWnd = pMainFrame;

    // Kept from before RunEmbedded and put back once the first document is open, so changes made
    // to m_nCmdShow in between do not last.
    const int nCmdShow = m_nCmdShow;
    const BOOL bEmbedded = RunEmbedded();
    if (bEmbedded)
        pMainFrame->ShowWindow(SW_HIDE);
    else
        ShowWithPlacement(pMainFrame, nCmdShow);

    if (!bEmbedded) {
        pMainFrame->UpdateWindow();
        if (!::IsIconic(pMainFrame->m_hWnd) && !*m_lpCmdLine && m_splash.Create(pMainFrame)) {
            m_splash.ShowWindow(SW_SHOW);
            m_splash.UpdateWindow();
            m_splash.SetTimer(kSplashTimer, kSplashTimerMs, nullptr);
        }
        m_dwSplashTime = GetTickCount();
        m_server.UpdateRegistry(OAT_INPLACE_SERVER);
        RegisterShellFileTypes();
    }

    EnableShellOpen();
    ::DragAcceptFiles(pMainFrame->m_hWnd, TRUE);
    LoadStdProfileSettings(4);

    // The settings must be in place before a document opens, because CNoteDoc and CNoteView copy
    // colours, font and tab stops from g_noteSettings when they are constructed.
    ReadNoteSettings();
    ThePageSetupDlg().ReadPageSetup();

    COleObjectFactory::RegisterAll();
    // An embedded run opens nothing itself; the container asks for its document through the
    // factories just registered.
    if (bEmbedded) return TRUE;

    if (*m_lpCmdLine)
        OpenDocumentFile(m_lpCmdLine);
    else
        OnFileNew();
    m_nCmdShow = nCmdShow;
    pMainFrame->UpdateWindow();
    return TRUE;
}

void CNoteApp::EndSplash() {
    m_splash.DestroyWindow();
    if (m_pMainWnd) m_pMainWnd->UpdateWindow();
}

BOOL CNoteApp::OnIdle(LONG lCount) {
    const BOOL bMore = CWinApp::OnIdle(lCount);
    if (!m_splash.m_hWnd) return bMore;
    // The unsigned difference survives the tick counter's wrap: a start of 0xFFFFFF00 and a
    // present count of 0x00000A00 give 2816, which is over the limit.
    if (GetTickCount() - m_dwSplashTime > kSplashMs) {
        EndSplash();
        return bMore;
    }
    // TRUE asks for another idle call, so the age is tested again without waiting for a message.
    return TRUE;
}

BOOL CNoteApp::PreTranslateMessage(MSG* pMsg) {
    // The base sees the message first and its answer is returned unchanged, so the key or click
    // that ends the splash still does its normal work.
    const BOOL bDone = CWinApp::PreTranslateMessage(pMsg);
    if (m_splash.m_hWnd) {
        switch (pMsg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case kNcLButtonDown:
        case kNcRButtonDown:
        case kNcMButtonDown:
            EndSplash();
            break;
        default:
            break;
        }
    }
    return bDone;
}

int CNoteApp::ExitInstance() {
    ThePageSetupDlg().WritePageSetup();
    WriteNoteSettings();
    WriteShowCmd();
    return CWinApp::ExitInstance();
}

void CNoteApp::OnAppAbout() {
    CNoteAboutDlg(m_pMainWnd).DoModal();
}

void CNoteApp::OnPageSetup() {
    ThePageSetupDlg().DoModal();
}
