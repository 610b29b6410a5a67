/*
 * Runs the album program from start to exit. InitInstance installs resources, OLE, settings and
 * the document template in that order, then either waits as a server or opens an album and shows
 * the main window. What it finds on the way, such as the palette, CD-ROM drives and editor paths,
 * stays for later use, the editor paths serving the launch commands. Albums named at start or
 * chosen in the open dialog pass through OpenDocumentFile, which checks the file before the
 * framework loads it. ExitInstance releases the palette, image server and resource library.
 */
#include "app/SOrrApp.h"

#include "app/ResourceLibrary.h"
#include "app/SOrrFrame.h"
#include "app/SOrrView.h"
#include "app/SSplashWnd.h"
#include "windows/SFilmstripWnd.h"

#include "model/AlbumUtil.h"
#include "model/FileKinds.h"
#include "model/ResMessage.h"
#include "model/SFileDialog.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "picserver/RastrelServer.h"

#include "base/DosPath.h"
#include "base/Drives.h"
#include "base/Process.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "modules/Modules.h"
#include "ole/Automation.h"
#include "ole/ObjectFactory.h"
#include "settings/Profile.h"
#include "storage/Storage.h"
#include "ui/CCmdUI.h"
#include "ui/CCommandLineInfo.h"
#include "ui/CSingleDocTemplate.h"
#include "ui/CommCtrl.h"
#include "ui/MessageBox.h"
#include "ui/OleApp.h"
#include "ui/ShellDrop.h"
#include "ui/StdCommands.h"
#include "ui/WinClipboard.h"
#include "ui/WindowShowState.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

#include <sys/random.h>

// Both ids are zero until InitInstance registers the formats.
WORD g_cfSingleObject = 0;
WORD g_cfMultiObject = 0;

SOrrApp::SOrrApp() : CWinApp("Pictavia") {
    // The image server runs in this process; its class is known before anyone asks for it.
    VLRegisterPictureServer();
}

SOrrApp::~SOrrApp() = default;

namespace {

constexpr UINT IDR_ALBUM = 128;
constexpr UINT IDS_NOT_AN_ALBUM = 1139, IDS_OPEN_TITLE = 1119, IDS_OLE_FAILED = 1122, IDS_SPLASH_FIRST = 128,
               IDS_SPLASH_SECOND = 1079, IDS_PHOTO_EDITOR_FAILED = 1148, IDS_DRAW_PROGRAM_FAILED = 1149;
constexpr UINT kInPlaceContainer = 6;
constexpr UINT kLaunchPhotoEditor = 32834, kLaunchDrawProgram = 32835;
constexpr int kPaletteColours = 216;
constexpr HRESULT kNotAStorage = HRESULT(0x80030050), kFileNotFound = HRESULT(0x80030002);
constexpr DWORD kCheckStorage = 0x10010, kCheckStream = 0x10;
// {3E9B71A6-0C5F-4A2D-B817-64C2F09E5D3A}
constexpr CLSID kAlbumClass = {0x3E9B71A6, 0x0C5F, 0x4A2D, {0xB8, 0x17, 0x64, 0xC2, 0xF0, 0x9E, 0x5D, 0x3A}};

// Only equality is ever tested: two instances started together must still differ.
DWORD RandomStamp() {
    DWORD stamp = 0;
    // A failed or short read puts the stamp back to zero and the loop tries again, so zero is
    // never returned.
    while (stamp == 0)
        if (getrandom(&stamp, sizeof stamp, 0) != ssize_t(sizeof stamp)) stamp = 0;
    return stamp;
}

// The album's template: once connected to its class factory, every album it makes writes the class id.
class AlbumTemplate : public CSingleDocTemplate {
public:
    using CSingleDocTemplate::CSingleDocTemplate;
    // The flag is set before the framework gets the document, so it is in place before any load or
    // save.
    CDocument* CreateNewDocument() override {
        CDocument* doc = CSingleDocTemplate::CreateNewDocument();
        if (auto* album = dynamic_cast<SOrrDoc*>(doc)) album->m_bHasClassFactory = m_bHasFactory;
        return doc;
    }
    BOOL m_bHasFactory = FALSE;
};

// The profile readers' and the editor paths' size.
constexpr DWORD kPathChars = 260;

// dir + program, or empty when the result does not fit or cannot be opened for reading.
void ProgramInFolder(const char* dir, const char* program, char* out) {
    out[0] = 0;
    const size_t dirLength = std::strlen(dir), programLength = std::strlen(program);
    // The sum must stay below 260 to leave room for the terminating NUL, which the second copy
    // brings along.
    if (dirLength == 0 || dirLength + programLength >= kPathChars) return;
    std::memcpy(out, dir, dirLength);
    std::memcpy(out + dirLength, program, programLength + 1);
    if (!FileExists(out)) out[0] = 0;
}

// The decimal number the text begins with, 0 when it begins with none; the locale plays no part.
double DecimalValue(const char* text) {
    while (*text == ' ' || *text == '\t')
        ++text;
    double value = 0, scale = 1;
    bool fraction = false;
    // For "3.25" the value goes 3, 3.2, 3.25 as scale shrinks to 0.1 and 0.01. A second point or
    // any other character ends the number, so "3.1.2" gives 3.1.
    for (; *text; ++text) {
        if (*text == '.' && !fraction) {
            fraction = true;
        } else if (*text >= '0' && *text <= '9') {
            if (fraction)
                value += (scale /= 10) * (*text - '0');
            else
                value = value * 10 + (*text - '0');
        } else {
            break;
        }
    }
    return value;
}

BOOL CanStart(const char* path) {
    // The file is looked up at each menu update, so an editor removed while the program runs
    // disables its command.
    return *path && FileExists(path);
}

void Launch(const char* path, UINT failure) {
    // The path is one argument and no shell reads it, so blanks in it cannot start another program.
    if (_spawnl(_P_DETACH, path, path, nullptr) == -1) ResMessageBox(failure);
}

} // namespace

BEGIN_MESSAGE_MAP(SOrrApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
ON_COMMAND(kLaunchPhotoEditor, OnLaunchPhotoEditor)
ON_COMMAND(kLaunchDrawProgram, OnLaunchDrawProgram)
ON_UPDATE_COMMAND_UI(kLaunchPhotoEditor, OnUpdateLaunchPhotoEditor)
ON_UPDATE_COMMAND_UI(kLaunchDrawProgram, OnUpdateLaunchDrawProgram)
END_MESSAGE_MAP()

std::string AlbumPathFromArguments(const std::vector<std::string>& args) {
    // A switch is "-x" or "/Word"; a native path starts with a slash too but has another one in it.
    auto isSwitch = [](const std::string& a) {
        // "/Automation" is a switch, while "/home/book" is a path because of its second slash.
        return a.size() > 1 && (a[0] == '-' || (a[0] == '/' && a.find('/', 1) == std::string::npos));
    };
    std::string line;
    size_t i = 0;
    while (i < args.size() && isSwitch(args[i]))
        ++i;
    // An unquoted path with blanks arrives in pieces and is joined again: "My" and "Book" become
    // "My Book". Switches are skipped only before the first piece, so a later piece starting with
    // a dash stays part of the name.
    for (; i < args.size(); ++i) {
        if (!line.empty()) line += ' ';
        line += args[i];
    }
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
    if (line.empty()) return line;
    std::error_code error;
    // A relative name is resolved against the current directory; if that fails, the name is
    // converted as it stands.
    const std::filesystem::path absolute = std::filesystem::absolute(line, error);
    return std::string(VLNativeToDos(error ? line : absolute.string()));
}

BOOL SOrrApp::InitInstance() {
    m_bStarting = TRUE;
    // The destructor clears m_bStarting on every way out, including the early failures.
    struct Started {
        BOOL& flag;
        ~Started() { flag = FALSE; }
    } started{m_bStarting};
    m_dwInstanceStamp = RandomStamp();
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    m_bEmbedded = cmdInfo.m_bRunEmbedded;
    // An embedded start takes precedence, so the two flags are never both set.
    m_bAutomated = m_bEmbedded ? FALSE : cmdInfo.m_bRunAutomated;

    // The splash's texts are in the resource library, so it is installed first.
    m_hResourceLibrary = LoadResourceLibrary();
    SSplashWnd splash(IDS_SPLASH_FIRST, IDS_SPLASH_SECOND);
    // LoadResourceLibrary has already told the user, so the start just ends.
    if (!m_hResourceLibrary) return FALSE;
    if (!m_bEmbedded && !m_bAutomated) splash.Show(nullptr);
    if (!AfxOleInit()) {
        AfxMessageBox(IDS_OLE_FAILED);
        return FALSE;
    }
    MakePalette();
    ListCdromDrives();
    InitCommonControls();
    SetRegistryKey("Norvane");
    LoadStdProfileSettings(4);
    g_settings.Load(this, m_bEmbedded || m_bAutomated);
    // Windows expects a WINDOWPLACEMENT to carry its own size in this field.
    g_settings.m_windowPlacement.length = 44;
    m_nCmdShow = int(g_settings.m_windowPlacement.showCmd);
    // A maximized start in view mode 1 is recorded as -1, which is not a show command; it is
    // turned into SW_SHOWNORMAL when the window is shown.
    if (m_nCmdShow == SW_SHOWMAXIMIZED && g_settings.m_nViewMode == 1) m_nCmdShow = -1;
    BuildKindLists();
    FindEditors();

    auto* docTemplate = new AlbumTemplate(IDR_ALBUM, RUNTIME_CLASS(SOrrDoc), RUNTIME_CLASS(SOrrFrame),
                                          RUNTIME_CLASS(SOrrView));
    docTemplate->SetContainerInfo(kInPlaceContainer);
    AddDocTemplate(docTemplate);
    // The template must be connected before RegisterAll makes the class available to clients, and
    // the flag below reaches only documents created after it is set.
    m_server.ConnectTemplate(kAlbumClass, docTemplate, TRUE);
    docTemplate->m_bHasFactory = TRUE;
    EnableShellOpen();

    // Registering the same name gives the same id in every process, which lets two running
    // instances exchange these formats. It comes before the server branch, so both kinds of start
    // have them.
    if (!g_cfSingleObject) g_cfSingleObject = WORD(RegisterClipboardFormat("Orrery Pictavia Single-Object"));
    if (!g_cfMultiObject) g_cfMultiObject = WORD(RegisterClipboardFormat("Orrery Pictavia Multi-Object"));

    if (m_bEmbedded || m_bAutomated) {
        // A server start shows nothing, opens nothing, leaves the registry alone and waits for its client.
        COleObjectFactory::RegisterAll();
        return TRUE;
    }
    RegisterShellFileTypes();
    UpdateClassRegistry();

    if (!m_strAlbumPath.IsEmpty()) {
        if (!OpenDocumentFile(m_strAlbumPath)) return FALSE;
    } else {
        OnFileNew();
    }
    // Opening or creating the album makes the main window, so it can be shown and accept dropped
    // files only from here on.
    if (!m_pMainWnd) return FALSE;
    m_pMainWnd->ShowWindow(m_nCmdShow == -1 ? SW_SHOWNORMAL : m_nCmdShow);
    m_pMainWnd->UpdateWindow();
    DragAcceptFiles(m_pMainWnd->GetSafeHwnd(), TRUE);
    return TRUE;
}

// Builds a colour cube of 6 x 6 x 6 = 216 entries, and only on a palette display with room for
// them all. Otherwise g_pPalette is left as it was.
void SOrrApp::MakePalette() {
    CDC display;
    if (!display.CreateDC("DISPLAY", nullptr, nullptr, nullptr)) return;
    if (!(display.GetDeviceCaps(RASTERCAPS) & RC_PALETTE) ||
        display.GetDeviceCaps(SIZEPALETTE) < kPaletteColours)
        return;
    try {
        // LOGPALETTE already contains one entry, so only 215 more are added to its size.
        std::vector<BYTE> block(sizeof(LOGPALETTE) + (kPaletteColours - 1) * sizeof(PALETTEENTRY));
        auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
        log->palVersion = 0x300;
        log->palNumEntries = kPaletteColours;
        for (int b = 0; b < 6; ++b)
            for (int g = 0; g < 6; ++g)
                for (int r = 0; r < 6; ++r) {
                    // Red varies fastest. With r = 5, g = 0 and b = 1 the index is 41 and the
                    // colour is (255, 0, 51); steps of 51 take each channel from 0 to exactly 255.
                    PALETTEENTRY& e = log->palPalEntry[r + 6 * g + 36 * b];
                    e.peRed = BYTE(51 * r);
                    e.peGreen = BYTE(51 * g);
                    e.peBlue = BYTE(51 * b);
                    e.peFlags = PC_NOCOLLAPSE;
                }
        auto palette = std::make_unique<CPalette>();
        // On success the global owns the palette until ExitInstance deletes it; on failure the
        // unique_ptr frees it.
        if (palette->CreatePalette(log)) g_pPalette = palette.release();
    } catch (CException&) {
        // Start-up goes on without a palette.
    } catch (std::bad_alloc&) {
    }
}

void SOrrApp::ListCdromDrives() {
    char roots[255] = {};
    const DWORD n =
        IsWin32s() ? ListDriveRoots(sizeof roots, roots) : GetLogicalDriveStrings(sizeof roots, roots);
    int count = 0;
    // A result above the buffer size means that the list did not fit. The roots follow one
    // another, each ended by a NUL, and an empty one ends the list.
    if (n > 0 && n <= sizeof roots)
        for (const char* root = roots; root < roots + sizeof roots && *root && count < 26;
             root += std::strlen(root) + 1)
            if (GetDriveType(root) == DRIVE_CDROM) m_szCdromDrives[count++] = root[0];
    // The drive letters form a NUL-terminated string, empty when no CD-ROM drive was found.
    m_szCdromDrives[count] = 0;
}

// Fills the two editor paths. An empty path means that no usable program was found and keeps its
// menu command disabled.
void SOrrApp::FindEditors() {
    char text[kPathChars + 1] = {};
    if (IsWin32s()) {
        GetPrivateProfileString("Program", "Path", "", text, kPathChars, "TINTARA.INI");
    } else {
        DWORD type = 0;
        SResString value = RegistryReadString(HKEY_CURRENT_USER, "Software\\Norvane\\Tintara\\Program",
                                              "Path", kPathChars, &type);
        std::snprintf(text, sizeof text, "%s", LPCSTR(value.GetText()));
    }
    ProgramInFolder(text, "\\TINTARA.EXE", m_szPhotoEditor);
    // The second photo editor is tried only when the first is missing, and only from version 3.0
    // on: "2.5" is refused, "3.0a" is accepted.
    if (!*m_szPhotoEditor) {
        char version[11] = {};
        ::GetProfileString("Tessiron", "Path", "", text, kPathChars);
        ::GetProfileString("Tessiron", "Version", "0", version, 10);
        if (*text && DecimalValue(version) >= 3.0) ProgramInFolder(text, "\\PHOTO.EXE", m_szPhotoEditor);
    }
    ::GetProfileString("QUILLON", "QuillonDir", "", text, kPathChars);
    ProgramInFolder(text, "\\QUILLER.EXE", m_szDrawProgram);
}

void SOrrApp::UpdateClassRegistry() {
    // The server keeps the tables for its later updates, so they live as long as the program.
    static const LPCSTR kWhenMissing[] = {"%2\0%5", "CLSID\\%1\0%5", nullptr};
    static std::string icons[2];
    // Each entry is a registry key, a NUL and its value, with %1 and the like filled in by the
    // registry update. Slots 4 and 5 receive the icon entries below, and the last nullptr ends the
    // list.
    static LPCSTR always[] = {"%2\\CLSID\0%1",
                              "CLSID\\%1\\ProgID\0%2",
                              "CLSID\\%1\\InprocHandler32\0ole32.dll",
                              "CLSID\\%1\\LocalServer32\0%3",
                              nullptr,
                              nullptr,
                              nullptr};
    char module[MAX_PATH] = {};
    GetModuleFileName(nullptr, module, MAX_PATH);
    // The doubled percent signs leave %1 and %2 in the text for the registry update. The bar
    // stands in for the NUL between key and value, which snprintf could not carry past; a Windows
    // path cannot contain a bar itself.
    const char* formats[2] = {"CLSID\\%%1\\DefaultIcon|%s,0", "%%2\\DefaultIcon|%s,1"};
    for (int i = 0; i < 2; ++i) {
        char entry[MAX_PATH + 64] = {};
        std::snprintf(entry, sizeof entry, formats[i], module);
        // The length includes the terminating NUL, so the value after the inner NUL is still
        // properly ended.
        icons[i].assign(entry, std::strlen(entry) + 1);
        for (char& c : icons[i])
            if (c == '|') c = 0;
        always[4 + i] = icons[i].c_str();
    }
    m_server.UpdateRegistry(OAT_INPLACE_SERVER, always, kWhenMissing);
    COleObjectFactory::UpdateRegistryAll();
}

int SOrrApp::ExitInstance() {
    delete g_pPalette;
    g_pPalette = nullptr;
    // The image server is hidden and released before the framework's own shutdown runs.
    if (m_pImageServer) {
        m_pImageServer->SetVisible(FALSE);
        m_pImageServer.reset();
    }
    FreeResourceLibrary(m_hResourceLibrary);
    m_hResourceLibrary = nullptr;
    return CWinApp::ExitInstance();
}

BOOL SOrrApp::PreTranslateMessage(MSG* pMsg) {
    auto* frame = dynamic_cast<CFrameWnd*>(m_pMainWnd);
    auto* view = frame ? dynamic_cast<SOrrView*>(frame->GetActiveView()) : nullptr;
    // The filmstrip's tooltip only gets to see the message; normal translation still follows.
    if (SFilmstripWnd* strip = view ? view->GetFilmstrip() : nullptr) strip->RelayToolTipEvent(pMsg);
    return CWinApp::PreTranslateMessage(pMsg);
}

// Opens the file briefly to see whether it is an album, and leaves the real loading to the base
// class. Both interfaces are released first, so the check no longer holds the file when it is
// opened again.
CDocument* SOrrApp::OpenDocumentFile(LPCSTR lpszFileName) {
    IStorage* storage = nullptr;
    HRESULT hr = StgOpenStorage(lpszFileName, nullptr, kCheckStorage, nullptr, 0, &storage);
    if (SUCCEEDED(hr)) {
        IStream* header = nullptr;
        // hr now tells about the header stream: a valid storage without it gives the
        // file-not-found code and is reported as not being an album, just like a missing file.
        hr = storage->OpenStream("\005ORR Hdr", nullptr, kCheckStream, 0, &header);
        if (header) header->Release();
        storage->Release();
    }
    if (hr == kNotAStorage || hr == kFileNotFound) {
        ResMessageBoxFormat(IDS_NOT_AN_ALBUM, lpszFileName);
        return nullptr;
    }
    if (FAILED(hr)) {
        COleException e(hr);
        ReportException(&e);
        return nullptr;
    }
    return CWinApp::OpenDocumentFile(lpszFileName);
}

void SOrrApp::OnAppAbout() {
    SAboutDialog about;
    about.DoModal();
}

void SOrrApp::OnFileOpen() {
    const CString title = SResString(IDS_OPEN_TITLE).GetText();
    SKindFileDialog dialog(title, LPCSTR(g_settings.m_strFileOpenDir), nullptr, OFN_FILEMUSTEXIST, 0);
    if (dialog.DoModal() != IDOK) return;
    // The folder is remembered even if opening the chosen file then fails.
    g_settings.SetOpenDirectory(dialog.GetDirectory());
    OpenDocumentFile(dialog.GetPathName());
}

void SOrrApp::OnLaunchPhotoEditor() {
    Launch(m_szPhotoEditor, IDS_PHOTO_EDITOR_FAILED);
}

void SOrrApp::OnLaunchDrawProgram() {
    Launch(m_szDrawProgram, IDS_DRAW_PROGRAM_FAILED);
}

void SOrrApp::OnUpdateLaunchPhotoEditor(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CanStart(m_szPhotoEditor));
}

void SOrrApp::OnUpdateLaunchDrawProgram(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CanStart(m_szDrawProgram));
}

// The server is created at the first request and the same one is returned afterwards. The
// application keeps ownership, so callers must not delete it or use it after ExitInstance.
CRastrelDocument* SOrrApp::GetImageServer() {
    if (!m_pImageServer) {
        m_pImageServer = std::make_unique<CRastrelDocument>();
        m_pImageServer->CreateDispatch("Rastrel.Document");
    }
    return m_pImageServer.get();
}
