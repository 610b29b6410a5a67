/*
 * Runs the program around its windows and documents. Run takes messages from the queue, offers
 * them to PreTranslateMessage and dispatches them, and uses the gaps for OnIdle, which refreshes
 * the main frame's controls. Files to open, from a dialog, the recent list or the command line, go
 * through OpenDocumentFile, which lets the document templates bid for the file. Message boxes and
 * file prompts first look for an installed hook, so that tests can answer them without a user.
 */
#include "ui/CWinApp.h"
#include "ui/ActivationMessages.h"

#include <QCoreApplication>

#include "base/CodePage.h"
#include "base/GlobalMemory.h"
#include "settings/CRecentFileList.h"
#include "ui/CCmdUI.h"
#include "ui/CCommandLineInfo.h"
#include "ui/CDocTemplate.h"
#include "ui/CDocument.h"
#include "ui/CFileDialog.h"
#include "ui/CFrameWnd.h"
#include "ui/CView.h"
#include "ui/Dialogs.h"
#include "ui/FrameTestHooks.h"
#include "ui/Menus.h"
#include "ui/MessageBox.h"
#include "ui/StdCommands.h"

namespace {

// The current application object, set by the constructor. It is not owned here.
CWinApp* g_app = nullptr;

// The replacements tests install, each with a context pointer handed back to the hook, and the
// help calls recorded by WinHelp.
struct Hooks {
    VLFrameMessageBoxHook box = nullptr;
    void* boxContext = nullptr;
    VLPromptFileNameHook prompt = nullptr;
    void* promptContext = nullptr;
    std::vector<VLWinHelpCall> help;
};

// A static inside a function is built on first use, so the hooks work even when called during the
// start-up of other statics.
Hooks& H() {
    static Hooks h;
    return h;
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

// The reference is to the live list: later WinHelp calls add to it and VLClearWinHelpCalls empties
// it.
const std::vector<VLWinHelpCall>& VLWinHelpCalls() {
    return H().help;
}

void VLClearWinHelpCalls() {
    H().help.clear();
}

// Calls OnIdle with rising counts until it has no more to do. With CWinApp's own OnIdle, count 0
// gives TRUE and count 1 FALSE, so the result is 2. The limit ends the loop for an OnIdle that
// keeps asking.
int VLRunIdleForTest() {
    CWinApp* app = AfxGetApp();
    if (!app) return 0;
    LONG n = 0;
    while (app->OnIdle(n++)) {
        if (n > 100) break;
    }
    return int(n);
}

// Assigning a fresh Hooks removes both hooks and empties the help list in one go.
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
    VLSetAppCaption(m_pszAppName);
    // The newest application object is the program's: tests make one after another.
    g_app = this;
}

// The application owns its templates and the two printer memory blocks. GetNext moves pos on
// before the template is deleted.
CWinApp::~CWinApp() {
    POSITION pos = m_templateList.GetHeadPosition();
    while (pos)
        delete static_cast<CDocTemplate*>(m_templateList.GetNext(pos));
    m_templateList.RemoveAll();
    if (m_hDevMode) GlobalFree(m_hDevMode);
    if (m_hDevNames) GlobalFree(m_hDevNames);
    // An older object that dies after a newer one was made must not unregister the newer.
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

// Run returns this value as its own. The settings are saved only if there is a recent file list.
int CWinApp::ExitInstance() {
    if (m_pRecentFileList) SaveStdProfileSettings();
    return 0;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    // A control without an object of its own still hands its keys to the window it lies in (a modeless
    // dialog's key handling, a frame's accelerators).
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* w = CWnd::FromHandlePermanent(h);
        // The loop step still runs, so a window without an object passes the message on to its
        // parent.
        if (!w) continue;
        if (w->PreTranslateMessage(pMsg)) return TRUE;
        // The main window is the last one asked.
        if (w == m_pMainWnd) break;
    }
    return FALSE;
}

// Loops until GetMessage reports the quit message. Idle rounds run while the queue is empty and
// OnIdle still wants more; then GetMessage waits.
int CWinApp::Run() {
    LONG idleCount = 0;
    bool idle = true;
    for (;;) {
        MSG msg;
        // PM_NOREMOVE only looks, so the message is still there for GetMessage below.
        while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(idleCount++))
                idle = false;
            else if (QCoreApplication::instance())
                // More idle time asked for: the window system still shows what was painted and takes input.
                QCoreApplication::processEvents();
        }
        if (!::GetMessage(&msg, nullptr, 0, 0)) break;
        // Caught for each message, so an exception from one handler is reported and the loop
        // carries on.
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

// Count 0 updates the controls of a visible main frame and asks for another round; any higher
// count does nothing and ends the idle time. An override with more work can go on from count 1.
BOOL CWinApp::OnIdle(LONG lCount) {
    if (lCount <= 0) {
        auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
        if (frame && ::IsWindow(frame->m_hWnd) && ::IsWindowVisible(frame->m_hWnd))
            frame->OnIdleUpdateCmdUI();
        return TRUE;
    }
    return FALSE;
}

// For WM_CREATE the result -1 makes the window's creation fail. A CUserException stays silent, and
// other exceptions show their message.
LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg) {
    if (pMsg && pMsg->message == WM_CREATE) return -1;
    if (e && !e->IsKindOf(RUNTIME_CLASS(CUserException))) {
        char text[512] = {};
        // The text comes from the exception, then from the string resource, then from the fixed
        // sentence, so the box is never empty.
        if (!e->GetErrorMessage(text, sizeof text) || !*text) {
            CString s;
            s.LoadString(AFX_IDP_INTERNAL_FAILURE);
            lstrcpyn(text, s.IsEmpty() ? "An unexpected error occurred." : LPCSTR(s), int(sizeof text));
        }
        DoMessageBox(text, MB_ICONEXCLAMATION, 0);
    }
    return 0;
}

// A hook, when set, replaces the box altogether and its answer is returned as it is.
int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
    if (H().box) return H().box(lpszPrompt, nType, nIDPrompt, H().boxContext);
    // The layer's own box, so that tests answer it (or see it unanswered) wherever it comes from, a
    // destructor at exit included.
    HWND owner = m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd) ? m_pMainWnd->m_hWnd : nullptr;
    int r = m_pszAppName ? ::MessageBox(owner, lpszPrompt, m_pszAppName, nType)
                         : AfxMessageBox(lpszPrompt, nType, nIDPrompt);
    // A result of 0 means the box gave no answer. A box with only an OK button then counts as
    // confirmed, and one that offers a choice counts as cancelled.
    return r ? r : (nType & MB_TYPEMASK) == 0 ? IDOK : IDCANCEL;
}

// Opens no help window: the call is recorded for VLWinHelpCalls, with an empty path when no help
// file is set.
void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd) {
    H().help.push_back({m_pszHelpFilePath ? m_pszHelpFilePath : "", nCmd, dwData});
}

void CWinApp::OnHelp() {
    // The window the user works in names its own help context; its parents are asked in turn.
    for (HWND h = ::GetFocus(); h; h = ::GetParent(h))
        if (::SendMessage(h, WM_COMMANDHELP, 0, 0)) return;
    // Reached when no window from the focus upwards answered, so the context is 0.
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

// The template belongs to the application from here on and is deleted in its destructor. The order
// of adding matters: it settles ties in OpenDocumentFile and picks the template for OnFileNew.
void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
    if (!pTemplate) return;
    pTemplate->LoadTemplate();
    m_templateList.AddTail(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
    return m_templateList.GetHeadPosition();
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
    // GetNext is not const although it only reads the list here, hence the cast.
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

// Each template rates the file and the highest rating wins. A document that is already open is
// brought forward and returned rather than loaded a second time.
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
        // No rating can beat an open document, so the remaining templates are not asked.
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
    // No template rated the file above noAttempt, which is also the case when there are no
    // templates.
    if (!best) return nullptr;
    return best->OpenDocumentFile(lpszFileName);
}

// Stops at the first template that refuses, so the later ones are not asked.
BOOL CWinApp::SaveAllModified() {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
        GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

// fileName is both the suggestion and the result. With the dialog, cancelling returns FALSE and
// leaves it unchanged.
BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
    if (H().prompt) return H().prompt(fileName, nIDSTitle, bOpenFileDialog, H().promptContext);
    // The filter offers the given template's type, or every template's for an open, then all files.
    std::string filter, defExt;
    // Adds one "name|*.ext|" pair. A template without a filter name or extension adds nothing.
    auto add = [&](CDocTemplate* t) {
        CString name, ext;
        if (!t->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty() ||
            !t->GetDocString(ext, CDocTemplate::filterExt) || ext.IsEmpty())
            return;
        std::string e = std::string(ext);
        // Only a given template supplies the default extension, without its dot: ".abc" becomes
        // "abc".
        if (pTemplate && defExt.empty()) defExt = e[0] == '.' ? e.substr(1) : e;
        filter += std::string(name) + "|*" + e + "|";
    };
    if (pTemplate) {
        add(pTemplate);
    } else {
        for (POSITION pos = GetFirstDocTemplatePosition(); pos;)
            add(GetNextDocTemplate(pos));
    }
    CString all;
    if (!all.LoadString(AFX_IDS_ALLFILTER)) all = "All Files (*.*)";
    // The doubled bar at the end closes the filter list.
    filter += std::string(all) + "|*.*||";
    CString title;
    title.LoadString(nIDSTitle);
    CFileDialog dlg(bOpenFileDialog, defExt.empty() ? nullptr : defExt.c_str(), fileName,
                    OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | lFlags, filter.c_str(), AfxGetMainWnd());
    // The dialog keeps only a pointer to the text, so title has to live until DoModal returns.
    if (!title.IsEmpty()) dlg.m_ofn.lpstrTitle = title;
    if (dlg.DoModal() != IDOK) return FALSE;
    fileName = dlg.GetPathName();
    return TRUE;
}

void CWinApp::OnFileNew() {
    if (m_templateList.IsEmpty()) return;
    // With several templates the first serves; a chooser is the application's to add.
    POSITION pos = GetFirstDocTemplatePosition();
    // A null name asks the template for a new document.
    GetNextDocTemplate(pos)->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
    CString name;
    if (!DoPromptFileName(name, AFX_IDS_OPENFILE, 0x1000 | 0x0004, TRUE, nullptr)) return;
    OpenDocumentFile(name);
}

// Checks the id against the present list, since the menu may offer more ids than there are files.
// A file that fails to open is taken off the list, and the command still counts as handled.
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
    // The first entry decides, as the list is taken to fill from the front.
    BOOL any = m_pRecentFileList && m_pRecentFileList->GetSize() > 0 && !(*m_pRecentFileList)[0].IsEmpty();
    auto menu = static_cast<HMENU>(pCmdUI->m_pMenu);
    if (!menu || !any) {
        pCmdUI->Enable(any);
        return;
    }
    // The placeholder item becomes the list: "&1 C:\A.VL3", "&2 ...", one item per file.
    for (UINT id = ID_FILE_MRU_FIRST; id <= ID_FILE_MRU_LAST; ++id)
        ::DeleteMenu(menu, id, MF_BYCOMMAND);
    // Taken from the placeholder's own place, so the file items appear where it stood; pos then
    // moves on by one for each item.
    UINT pos = pCmdUI->m_nIndex;
    for (int i = 0; i < m_pRecentFileList->GetSize(); ++i) {
        const CString& name = (*m_pRecentFileList)[i];
        if (name.IsEmpty()) break;
        CString text;
        text.Format("&%d %s", i + 1, LPCSTR(name));
        ::InsertMenu(menu, pos++, MF_BYPOSITION | MF_STRING, ID_FILE_MRU_FIRST + UINT(i), text);
    }
    // Marks the item as dealt with, as a call to Enable would have done.
    pCmdUI->m_bEnableChanged = TRUE;
}

void CWinApp::OnAppExit() {
    // WM_CLOSE rather than destroying the window lets the frame's own close handling run first.
    if (m_pMainWnd && ::IsWindow(m_pMainWnd->m_hWnd)) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CWinApp::SetDialogBkColor(COLORREF clrCtlBk, COLORREF clrCtlText) {
    m_clrDialogBk = clrCtlBk;
    m_clrDialogText = clrCtlText;
    m_bDialogBkColorSet = TRUE;
}

// Takes one argument at a time, with the leading slash or dash already removed from flags. Flags
// choose the command; plain arguments are the file and then, for "pt", the printer, driver and
// port in that order. Unknown flags and surplus arguments are ignored.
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
        // Only the default command changes to opening, so in "/p a.txt" the file is still printed.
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

// Cuts the command line into arguments first, because ParseParam has to be told which one is the
// last. The line /p "my file.txt" gives the flag p and the plain argument my file.txt.
void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
    // Arguments are blank-separated; double quotes keep blanks inside one.
    std::vector<std::string> args;
    std::string cur;
    bool quoted = false, have = false;
    for (const char* p = m_lpCmdLine ? m_lpCmdLine : ""; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            // Makes an empty pair of quotes count as an empty argument instead of vanishing.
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
        // A lone slash or dash is a plain argument, since nothing would be left as the flag's
        // name.
        bool flag = a.size() > 1 && (a[0] == '/' || a[0] == '-');
        rCmdInfo.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i + 1 == args.size());
    }
}

// Carries out what ParseParam chose. The print commands return FALSE even after success, because
// they also close the main window.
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
        // SendMessage returns only when the print command has been handled, so the close comes
        // after it.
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
