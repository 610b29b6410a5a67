/*
 * Brings the calendar program up, runs its splash window and takes it down again. InitInstance
 * works in a fixed order: the resource library first, because later strings and templates load
 * from it, then settings, engine, OLE, templates, main frame and a first document. The start tick,
 * s_bStartupFinished and m_bAbout are shared by InitInstance, OnIdle, PreTranslateMessage and
 * OnAppAbout to decide how long the splash stays. ScanConverters adds templates for import
 * plug-ins, and ExitInstance puts the program's own resources back before the library is freed.
 */
#include "main/CCalendarApp.h"

#include "main/CCalFileDoc.h"
#include "main/CCalendarDocTemplate.h"
#include "main/CCalendarView.h"
#include "main/CEventListDoc.h"
#include "main/CEventView.h"
#include "main/CMainFrame.h"
#include "main/MailDocument.h"
#include "main/MainIds.h"
#include "main/OutsideLibraries.h"
#include "main/CImportDoc.h"
#include "main/VLMultiDocTemplate.h"

#include "data/CategoryFile.h"
#include "drawing/CCalendar.h"
#include "services/EngineMessage.h"
#include "services/EngineStartup.h"
#include "ui/WinClipboard.h"

#include "VLDate.h"
#include "base/Clock.h"
#include "base/FileFind.h"
#include "base/Win32File.h"
#include "modules/Modules.h"
#include "resources/Resources.h"
#include "settings/Registry.h"
#include "ui/MessageBox.h"
#include "ui/OleApp.h"
#include "ui/ShellDrop.h"
#include "ui/StdCommands.h"
#include "velbase/VLRegistry.h"

#include <cstring>

using namespace velmain;

// Becomes 1 as the last step of InitInstance. Until then neither OnIdle nor PreTranslateMessage
// may close the splash.
int CCalendarApp::s_bStartupFinished = 0;

namespace {
// Presses on a window's frame; the layer delivers none yet, but they close the splash when it does.
constexpr UINT kNcLButtonDown = 0x00A1, kNcRButtonDown = 0x00A4, kNcMButtonDown = 0x00A7;
} // namespace

BEGIN_MESSAGE_MAP(CCalendarApp, CVelmainApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

CCalendarApp::CCalendarApp() {
    // Taken in the constructor, so that both the minimum time in InitInstance and the timeout in
    // OnIdle count from the start of the program, not from the splash's first paint.
    m_dwSplashStart = GetTickCount();
    // The engine leaves the default drawing entry and its pooled tables to the program.
    FillDefaultLayoutEntry();
}

CCalendarApp::~CCalendarApp() = default;

BOOL CCalendarApp::InitInstance() {
    if (CCalendarView::s_cfEvents == 0) CCalendarView::s_cfEvents = WORD(RegisterClipboardFormat("VLEvents"));
    // 1. velres, which holds the program's and the engine's resources.
    m_hProgramResources = AfxGetResourceHandle();
    char name[MAX_PATH] = {};
    LoadString(m_hProgramResources, IDS_RESOURCE_LIBRARY, name, sizeof name);
    m_strResourceLibrary = name;
    m_hResourceLibrary = m_strResourceLibrary.IsEmpty() ? nullptr : LoadLibrary(m_strResourceLibrary);
    if (m_hResourceLibrary) {
        // From here on, resources are looked up in the library. The former handle stays in
        // m_hProgramResources for ExitInstance to restore.
        AfxSetResourceHandle(m_hResourceLibrary);
    } else {
        // This text has to come from the program's own module, as the library is what failed to
        // load. Start-up then goes on with the program's resources.
        char text[256] = {};
        LoadString(m_hProgramResources, IDS_RESOURCE_LOAD_FAILED, text, sizeof text);
        AfxMessageBox(text);
    }
    m_Settings.m_hResourceModule = m_hResourceLibrary;

    // 2. The splash window, until the main window is up.
    if (m_Splash.Create(m_pMainWnd)) ShowSplash();

    // 3. The application's name and its settings key.
    static char appName[256];
    // The buffer is static because m_pszAppName keeps a pointer into it, not a copy.
    if (AfxLoadString(IDS_APP_NAME, appName, sizeof appName)) m_pszAppName = appName;
    // Must come before LoadStdProfileSettings, which reads the recent files from under this key.
    SetRegistryKey(IDS_REGISTRY_KEY);

    // 4-6. The settings store, velchron and the engine.
    VLRegistry::Init();
    VLDate::Init();
    CVelmainApp::InitInstance();
    // The engine has told the user why it could not start.
    if (StartEngine() != 0) return FALSE;
    VLDate::Init();

    // 7.
    if (!AfxOleInit()) {
        AfxMessageBox(IDS_OLE_INIT_FAILED);
        return FALSE;
    }

    // 8.
    LoadStdProfileSettings(6);
    LoadOutsideLibraries();

    // 9-11. The templates, in the order that decides which one a file matches first.
    m_pCalendarTemplate =
        new CCalendarDocTemplate(IDR_CALENDAR, RUNTIME_CLASS(CCalFileDoc), RUNTIME_CLASS(CCalendarFrame),
                                 RUNTIME_CLASS(CCalendarView));
    AddDocTemplate(m_pCalendarTemplate);
    m_pCalendar2Template =
        new CCalendarDocTemplate(IDR_CALENDAR2, RUNTIME_CLASS(CCalFileDoc), RUNTIME_CLASS(CCalendarFrame),
                                 RUNTIME_CLASS(CCalendarView));
    AddDocTemplate(m_pCalendar2Template);
    m_pEventListTemplate =
        new CMultiDocTemplate(IDR_EVENTLIST, RUNTIME_CLASS(CEventListDoc), RUNTIME_CLASS(CEventListFrame),
                              RUNTIME_CLASS(CEventView));
    AddDocTemplate(m_pEventListTemplate);
    m_pEventList2Template =
        new CMultiDocTemplate(IDR_EVENTLIST2, RUNTIME_CLASS(CEventListDoc), RUNTIME_CLASS(CEventListFrame),
                              RUNTIME_CLASS(CEventView));
    AddDocTemplate(m_pEventList2Template);
    AddDocTemplate(new CMultiDocTemplate(IDR_MAIL, RUNTIME_CLASS(VLMapiDoc), RUNTIME_CLASS(CMDIChildWnd),
                                         RUNTIME_CLASS(VLMapiView)));
    // Needs the resource library's handle still current, since the plug-ins are sought in that
    // module's folder. The call's place here also sets where their templates stand in the matching
    // order.
    ScanConverters();
    AddDocTemplate(new CMultiDocTemplate(IDR_IMPORT_SPEC, RUNTIME_CLASS(CImportVliDoc),
                                         RUNTIME_CLASS(CEventListFrame), RUNTIME_CLASS(CEventView)));
    AddDocTemplate(new VLMultiDocTemplate(IDR_IMPORT_TEXT, RUNTIME_CLASS(CImportAsciiDoc),
                                          RUNTIME_CLASS(CEventListFrame), RUNTIME_CLASS(CEventView)));

    // 12-13.
    InitStyles();
    RegisterFileIcons();

    // 14.
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME, kMainFrameStyle)) {
        delete frame;
        return FALSE;
    }

    // 15. The splash stays up a while, however quick the start was. No message is handled meanwhile; the
    // window system is only let show what was painted.
    while (GetTickCount() - m_dwSplashStart < kSplashMinimum) {
        VLFlushWindowSystem();
        Sleep(20);
    }

    // 16.
    frame->ShowWindow(m_nCmdShow);
    frame->UpdateWindow();
    m_pMainWnd = frame;
    // Showing the frame can cover the splash, so it is painted and raised again. There is no
    // handle if its creation failed.
    if (m_Splash.GetSafeHwnd()) {
        ShowSplash();
        BringWindowToTop(m_Splash.GetSafeHwnd());
    }

    // 17. Without the album program the driver simply holds no object.
    m_Album.CreateDispatch("Pictavia.Document");

    // 18. The album bridge's hand-over file, made empty and private now.
    char tempDir[MAX_PATH] = {}, handOver[MAX_PATH] = {};
    GetTempPath(MAX_PATH, tempDir);
    if (GetTempFileName(tempDir, "VL3", 0, handOver)) m_strHandOverFile = handOver;

    // 19-20.
    NewCalendar();
    if (m_lpCmdLine && *m_lpCmdLine) OpenDocumentFile(m_lpCmdLine);

    // 21.
    DragAcceptFiles(frame->GetSafeHwnd(), TRUE);
    s_bStartupFinished = 1;
    return TRUE;
}

int CCalendarApp::StartEngine() {
    return VelmainLib();
}

// Loads the VLNV_*.DLL files beside the current resource module and gives each accepted one a
// document template. A plug-in is accepted if it exports ImportType and an ImportVersion that
// returns 1. It stays loaded, and m_Libraries maps its template to the ConverterInfo holding the
// module handle.
void CCalendarApp::ScanConverters() {
    char module[MAX_PATH] = {};
    GetModuleFileName(AfxGetResourceHandle(), module, MAX_PATH);
    CString dir = module;
    const int slash = dir.ReverseFind('\\');
    // Keeps the trailing backslash, so a file pattern can be appended directly: "C:\App\res.dll"
    // has its last one at index 6, and Left(7) gives "C:\App\".
    dir = slash >= 0 ? dir.Left(slash + 1) : CString();

    const HINSTANCE saved = AfxGetResourceHandle();
    WIN32_FIND_DATA found{};
    HANDLE find = FindFirstFile(dir + "VLNV_*.DLL", &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        const CString bare = found.cFileName;
        const CString path = dir + bare;
        HMODULE plugin = LoadLibrary(path);
        // In a do-while loop, continue jumps to the condition, so FindNextFile still moves on to
        // the next file.
        if (!plugin) continue;
        using Entry = int (*)();
        auto version = reinterpret_cast<Entry>(GetProcAddress(plugin, "ImportVersion"));
        auto type = reinterpret_cast<Entry>(GetProcAddress(plugin, "ImportType"));
        // A plug-in without its type would be called through a null pointer: rejected like a bad version.
        if (!version || version() != 1 || !type) {
            // An earlier plug-in's handle may still be current, and the message text must not be
            // looked up there.
            AfxSetResourceHandle(saved);
            MsgBox(IDS_BAD_CONVERTER, path);
            continue;
        }
        auto* info = new ConverterInfo;
        info->kind = type();
        info->module = plugin;
        info->reserved = 0;
        info->name = bare;
        // The template takes its strings, menu and accelerators from the plug-in.
        AfxSetResourceHandle(plugin);
        // Every plug-in uses the same id, so only the current resource handle tells their
        // templates apart.
        auto* tmpl = new CMultiDocTemplate(IDR_CONVERTER, RUNTIME_CLASS(CImportDoc),
                                           RUNTIME_CLASS(CEventListFrame), RUNTIME_CLASS(CEventView));
        AddDocTemplate(tmpl);
        m_Libraries.SetAt(tmpl, info);
    } while (FindNextFile(find, &found));
    FindClose(find);
    // The last accepted plug-in is still the resource module here. Without this, the templates and
    // the frame created next would load from it.
    AfxSetResourceHandle(saved);
}

// Writes the program's path as the default value of the icon key under each template's file type.
// It runs after all templates are added, because it walks their list, and RegisterShellFileTypes
// goes first because the loop opens type keys but creates none.
void CCalendarApp::RegisterFileIcons() {
    RegisterShellFileTypes();
    char exe[MAX_PATH] = {};
    GetModuleFileName(nullptr, exe, MAX_PATH);
    CString iconKey;
    iconKey.LoadString(IDS_DEFAULT_ICON);
    for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
        CDocTemplate* tmpl = GetNextDocTemplate(pos);
        CString typeId;
        if (!tmpl->GetDocString(typeId, CDocTemplate::regFileTypeId) || typeId.IsEmpty()) continue;
        HKEY type = nullptr, icon = nullptr;
        if (RegOpenKeyEx(HKEY_CLASSES_ROOT, typeId, 0, KEY_READ | KEY_WRITE, &type) != ERROR_SUCCESS)
            continue;
        if (RegCreateKeyEx(type, iconKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &icon, nullptr) ==
            ERROR_SUCCESS) {
            RegSetValueEx(icon, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(exe),
                          DWORD(std::strlen(exe)));
            RegCloseKey(icon);
        }
        RegCloseKey(type);
    }
}

// With no calendar open, the calendar template is used directly, so the program starts with a
// calendar without asking for a type. Otherwise the request takes the usual OnFileNew route.
void CCalendarApp::NewCalendar() {
    if (!m_pCurrentCalDoc && m_pCalendarTemplate)
        m_pCalendarTemplate->OpenDocumentFile(nullptr, TRUE);
    else
        OnFileNew();
}

// Returns FALSE as soon as one document's SaveModified refuses, for instance when the user
// cancels. Lists handled before that one are already closed by then.
BOOL CCalendarApp::SaveAndCloseEventLists() {
    CEventListPointer list(&m_EventLists, m_Settings.m_nFirstEventList);
    while (list) {
        CDocument* doc = list->GetDocument();
        // Read before the document closes, so that the walk does not depend on the entry
        // afterwards.
        const WORD next = list->GetNext();
        if (doc) {
            if (!doc->SaveModified()) return FALSE;
            doc->OnCloseDocument();
        }
        list.Set(&m_EventLists, next);
    }
    return TRUE;
}

CDocument* CCalendarApp::OpenDocumentFile(LPCSTR lpszFileName) {
    // Borrowed from the caller and set only while the base class opens the file, then cleared so
    // that no stale pointer remains.
    m_pszOpeningFile = lpszFileName;
    CDocument* doc = CVelmainApp::OpenDocumentFile(lpszFileName);
    m_pszOpeningFile = nullptr;
    return doc;
}

void CCalendarApp::ShowSplash() {
    // UpdateWindow paints at once without a message loop, which is what makes the splash visible
    // during InitInstance.
    m_Splash.ShowWindow(SW_SHOW);
    m_Splash.UpdateWindow();
    // The picture is a child of its own: painted now too, before any message is handled.
    m_Splash.m_Picture.UpdateWindow();
}

// Destroying the window clears its handle. The other methods test that handle, and OnAppAbout can
// then create the window anew. The main window is repainted at once where the splash covered it.
void CCalendarApp::CloseSplash() {
    m_Splash.DestroyWindow();
    if (m_pMainWnd) m_pMainWnd->UpdateWindow();
}

BOOL CCalendarApp::OnIdle(LONG lCount) {
    const BOOL more = CVelmainApp::OnIdle(lCount);
    // m_bAbout exempts a splash opened through About. The start tick is not renewed for it, so the
    // timeout would otherwise close it almost at once.
    if (m_Splash.GetSafeHwnd() && !m_bAbout && s_bStartupFinished &&
        GetTickCount() - m_dwSplashStart > kSplashTimeout)
        CloseSplash();
    return more;
}

// A key or mouse press closes the splash but is not swallowed: the base class's answer is returned
// unchanged, so the press still has its normal effect.
BOOL CCalendarApp::PreTranslateMessage(MSG* pMsg) {
    const BOOL handled = CVelmainApp::PreTranslateMessage(pMsg);
    if (m_Splash.GetSafeHwnd() && s_bStartupFinished) {
        switch (pMsg->message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case kNcLButtonDown:
        case kNcRButtonDown:
        case kNcMButtonDown:
            CloseSplash();
            m_bAbout = 0;
            break;
        default:
            break;
        }
    }
    return handled;
}

// The About box is the splash window itself. The flag is set before the handle is tested, so
// choosing About while the start-up splash is still open keeps that one open past its timeout.
void CCalendarApp::OnAppAbout() {
    m_bAbout = 1;
    if (m_Splash.GetSafeHwnd()) return;
    if (m_Splash.Create(m_pMainWnd)) ShowSplash();
}

// The resource handle is switched back before the library is freed, or later lookups would go to
// an unloaded module.
int CCalendarApp::ExitInstance() {
    if (m_hResourceLibrary) {
        AfxSetResourceHandle(m_hProgramResources);
        FreeLibrary(m_hResourceLibrary);
        m_hResourceLibrary = nullptr;
    }
    m_Album.ReleaseDispatch();
    return CVelmainApp::ExitInstance();
}
