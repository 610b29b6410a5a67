#include "ui/CWinApp.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "base/CodePage.h"
#include "settings/CRecentFileList.h"
#include "ui/CCmdUI.h"
#include "ui/CCommandLineInfo.h"
#include "ui/CDocTemplate.h"
#include "ui/CDocument.h"
#include "ui/CFrameWnd.h"
#include "ui/CView.h"
#include "ui/Dialogs.h"
#include "ui/FrameTestHooks.h"
#include "ui/StdCommands.h"

namespace {

CWinApp* g_app = nullptr;

struct Hooks {
    VLFrameMessageBoxHook box = nullptr;
    void* boxContext = nullptr;
    VLPromptFileNameHook prompt = nullptr;
    void* promptContext = nullptr;
    std::vector<VLWinHelpCall> help;
};

Hooks& H() {
    static Hooks h;
    return h;
}

QString Q(LPCSTR s) {
    return QString::fromStdString(VLAnsiToUtf8(s ? s : ""));
}

// A real box for a person at the screen; the button set and answers of MB_* types.
int AskUser(LPCSTR text, UINT type) {
    if (!QApplication::instance()) return IDCANCEL;
    QMessageBox box;
    box.setText(Q(text));
    CWinApp* app = AfxGetApp();
    box.setWindowTitle(Q(app && app->m_pszAppName ? app->m_pszAppName : ""));
    switch (type & 0x0F) {
    case 1:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case 2:
        box.setStandardButtons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore);
        break;
    case 3:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case 4:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case 5:
        box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    switch (type & 0xF0) {
    case 0x10:
        box.setIcon(QMessageBox::Critical);
        break;
    case 0x20:
        box.setIcon(QMessageBox::Question);
        break;
    case 0x30:
        box.setIcon(QMessageBox::Warning);
        break;
    case 0x40:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return (type & 0x0F) == 0 ? IDOK : IDCANCEL;
    }
}

} // namespace

void VLSetFrameMessageBoxHook(VLFrameMessageBoxHook hook, void* context) {
    H().box = hook;
    H().boxContext = context;
}

void VLSetPromptFileNameHook(VLPromptFileNameHook hook, void* context) {
    H().prompt = hook;
    H().promptContext = context;
}

const std::vector<VLWinHelpCall>& VLWinHelpCalls() {
    return H().help;
}

void VLClearWinHelpCalls() {
    H().help.clear();
}

int VLRunIdleForTest() {
    CWinApp* app = AfxGetApp();
    if (!app) return 0;
    LONG n = 0;
    while (app->OnIdle(n++)) {
        if (n > 100) break;
    }
    return int(n);
}

void VLResetFrameHooksForTests() {
    H() = Hooks{};
}

CWinApp* AfxGetApp() {
    return g_app;
}

CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : nullptr;
}

IMPLEMENT_DYNAMIC(CWinApp, CObject)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCSTR lpszAppName) {
    if (lpszAppName) SetAppName(lpszAppName);
    // The newest application object is the program's: tests make one after another.
    g_app = this;
}

CWinApp::~CWinApp() {
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos)
        delete static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
    m_templateList.RemoveAll();
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    if (m_pRecentFileList) SaveStdProfileSettings();
    return 0;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    for (CWnd* w = CWnd::FromHandlePermanent(pMsg->hwnd); w; w = w->GetParent()) {
        if (w->PreTranslateMessage(pMsg)) return TRUE;
        if (w == m_pMainWnd) break;
    }
    return FALSE;
}

int CWinApp::Run() {
    LONG idleCount = 0;
    bool idle = true;
    for (;;) {
        MSG msg;
        while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++)) idle = false;
        }
        if (!::GetMessage(&msg, nullptr, 0, 0)) break;
        try {
            if (!PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        } catch (CException& e) {
            ProcessWndProcException(&e, &msg);
        }
        // Input, commands and paints are worth a new idle round; timers and mouse moves alone are not.
        if (msg.message != WM_TIMER && msg.message != WM_MOUSEMOVE) {
            idle = true;
            idleCount = 0;
        }
        if (m_pMainWnd && !::IsWindow(m_pMainWnd->m_hWnd)) m_pMainWnd = nullptr;
    }
    return ExitInstance();
}

BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
        if (frame && ::IsWindow(frame->m_hWnd) && ::IsWindowVisible(frame->m_hWnd))
            frame->OnIdleUpdateCmdUI();
        return TRUE;
    }
    return FALSE;
}

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg) {
    if (pMsg && pMsg->message == WM_CREATE) return -1;
    if (e && !e->IsKindOf(RUNTIME_CLASS(CUserException))) {
        char text[512] = {};
        if (!e->GetErrorMessage(text, sizeof text) || !*text) {
            CString s;
            s.LoadString(AFX_IDP_INTERNAL_FAILURE);
            lstrcpyn(text, s.IsEmpty() ? "An unexpected error occurred." : LPCSTR(s), int(sizeof text));
        }
        DoMessageBox(text, MB_ICONEXCLAMATION, 0);
    }
    return 0;
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
    if (H().box) return H().box(lpszPrompt, nType, nIDPrompt, H().boxContext);
    return AskUser(lpszPrompt, nType);
}

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    H().help.push_back({m_pszHelpFilePath ? m_pszHelpFilePath : "", nCmd, dwData});
}

void CWinApp::OnHelp() {
    WinHelp(0, HELP_CONTEXT);
}

void CWinApp::OnHelpIndex() {
    WinHelp(0, HELP_INDEX);
}

void CWinApp::OnHelpUsing() {
    WinHelp(0, HELP_HELPONHELP);
}

void CWinApp::OnContextHelp() {
    WinHelp(0, HELP_CONTEXTPOPUP);
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!pTemplate) return;
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_templateList.GetHeadPosition();
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    return static_cast<CDocTemplate*>(const_cast<CPtrList&>(m_templateList).GetNext(pos));
}

int CWinApp::GetDocTemplateCount() const {
    return int(m_templateList.GetCount());
}

int CWinApp::GetOpenDocumentCount() const {
    int n = 0;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        n += GetNextDocTemplate(pos)->GetDocumentCount();
    return n;
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName) {
    CDocTemplate* best = nullptr;
    CDocument* open = nullptr;
    CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* t = GetNextDocTemplate(pos);
        CDocument* match = nullptr;
        CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, match);
        // The first template wins a tie.
        if (c > bestMatch) {
            bestMatch = c;
            best = t;
            open = match;
        }
        if (c == CDocTemplate::yesAlreadyOpen) break;
    }
    if (open) {
        // Already open: bring its first view's frame forward.
        POSITION vp = open->GetFirstViewPosition();
        if (vp) {
            CView* v = open->GetNextView(vp);
            if (CFrameWnd* f = v->GetParentFrame()) f->ActivateFrame();
        }
        return open;
    }
    if (!best) return nullptr;
    return best->OpenDocumentFile(lpszFileName);
}

BOOL CWinApp::SaveAllModified() {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD, BOOL bOpenFileDialog,
                               CDocTemplate*) {
    if (H().prompt) return H().prompt(fileName, nIDSTitle, bOpenFileDialog, H().promptContext);
    return FALSE;
}

void CWinApp::OnFileNew() {
    if (m_templateList.IsEmpty()) return;
    // With several templates the first serves; a chooser is the application's to add.
    POSITION pos = GetFirstDocTemplatePosition();
    GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CString name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, 0x1000 | 0x0004, TRUE, nullptr)) return;
    OpenDocumentFile(name);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID) {
    if (!m_pRecentFileList) return FALSE;
    int index = int(nID - ID_FILE_MRU_FIRST);
    if (index < 0 || index >= m_pRecentFileList->GetSize()) return FALSE;
    CString path = (*m_pRecentFileList)[index];
    if (path.IsEmpty()) return FALSE;
    if (!OpenDocumentFile(path)) m_pRecentFileList->Remove(index);
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
    BOOL any = m_pRecentFileList && m_pRecentFileList->GetSize() > 0 && !(*m_pRecentFileList)[0].IsEmpty();
    pCmdUI->Enable(any);
}

void CWinApp::OnAppExit() {
    if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd)) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) {
    m_clrDialogBk = clrCtlBk;
    m_clrDialogText = clrCtlText;
    m_bDialogBkColorSet = TRUE;
}

void CCommandLineInfo::ParseParam(LPCSTR lpszParam, BOOL bFlag, BOOL) {
    CString p = lpszParam;
    if (bFlag) {
        if (p.CompareNoCase("pt") == 0)
            m_nShellCommand = FilePrintTo;
        else if (p.CompareNoCase("p") == 0)
            m_nShellCommand = FilePrint;
        else if (p.CompareNoCase("Unregister") == 0 || p.CompareNoCase("Unregserver") == 0)
            m_nShellCommand = AppUnregister;
        else if (p.CompareNoCase("dde") == 0)
            m_nShellCommand = FileDDE;
        else if (p.CompareNoCase("Embedding") == 0) {
            m_bRunEmbedded = TRUE;
            m_bShowSplash = FALSE;
        } else if (p.CompareNoCase("Automation") == 0) {
            m_bRunAutomated = TRUE;
            m_bShowSplash = FALSE;
        }
        return;
    }
    if (m_strFileName.IsEmpty()) {
        m_strFileName = p;
        if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
    } else if (m_nShellCommand == FilePrintTo) {
        if (m_strPrinterName.IsEmpty())
            m_strPrinterName = p;
        else if (m_strDriverName.IsEmpty())
            m_strDriverName = p;
        else if (m_strPortName.IsEmpty())
            m_strPortName = p;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    // Arguments are blank-separated; double quotes keep blanks inside one.
    std::vector<std::string> args;
    std::string cur;
    bool quoted = false, have = false;
    for (const char* p = m_lpCmdLine ? m_lpCmdLine : ""; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            have = true;
        } else if ((*p == ' ' || *p == '\t') && !quoted) {
            if (have) args.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += *p;
            have = true;
        }
    }
    if (have) args.push_back(cur);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool flag = a.size() > 1 && (a[0] == '/' || a[0] == '-');
        rCmdInfo.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == args.size());
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        OnFileNew();
        return TRUE;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        CDocument* doc = OpenDocumentFile(rCmdInfo.m_strFileName);
        if (!doc) return FALSE;
        if (m_pMainWnd) m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
        if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
        return FALSE;
    }
    case CCommandLineInfo::AppUnregister:
        return FALSE;
    default:
        return TRUE;
    }
}
