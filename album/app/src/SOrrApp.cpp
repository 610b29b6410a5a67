#include "app/SOrrApp.h"

#include "app/ResourceLibrary.h"
#include "app/SOrrFrame.h"
#include "app/SOrrView.h"
#include "model/ResMessage.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "picserver/RastrelServer.h"

#include "base/DosPath.h"
#include "ole/Automation.h"
#include "ole/ObjectFactory.h"
#include "storage/Storage.h"
#include "ui/CCommandLineInfo.h"
#include "ui/CSingleDocTemplate.h"
#include "ui/OleApp.h"
#include "ui/StdCommands.h"

#include <filesystem>

#include <sys/random.h>

CPalette* g_pPalette = nullptr;
WORD g_cfSingleObject = 0;
WORD g_cfMultiObject = 0;

SOrrApp::SOrrApp() : CWinApp("Pictavia") {
    // The image server runs in this process; its class is known before anyone asks for it.
    VLRegisterPictureServer();
}

SOrrApp::~SOrrApp() = default;

BEGIN_MESSAGE_MAP(SOrrApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
END_MESSAGE_MAP()

namespace {

constexpr UINT IDR_ALBUM = 128;
constexpr UINT IDS_NOT_AN_ALBUM = 1139;
constexpr HRESULT kNotAStorage = HRESULT(0x80030050), kFileNotFound = HRESULT(0x80030002);
constexpr DWORD kCheckStorage = 0x10010, kCheckStream = 0x10;
// {3E9B71A6-0C5F-4A2D-B817-64C2F09E5D3A}
constexpr CLSID kAlbumClass = {0x3E9B71A6, 0x0C5F, 0x4A2D, {0xB8, 0x17, 0x64, 0xC2, 0xF0, 0x9E, 0x5D, 0x3A}};

// Only equality is ever tested: two instances started together must still differ.
DWORD RandomStamp() {
    DWORD stamp = 0;
    while (stamp == 0)
        if (getrandom(&stamp, sizeof stamp, 0) != ssize_t(sizeof stamp)) stamp = 0;
    return stamp;
}

} // namespace

std::string AlbumPathFromArguments(const std::vector<std::string>& args) {
    // A switch is "-x" or "/Word"; a native path starts with a slash too but has another one in it.
    auto isSwitch = [](const std::string& a) {
        return a.size() > 1 && (a[0] == '-' || (a[0] == '/' && a.find('/', 1) == std::string::npos));
    };
    std::string line;
    size_t i = 0;
    while (i < args.size() && isSwitch(args[i]))
        ++i;
    for (; i < args.size(); ++i) {
        if (!line.empty()) line += ' ';
        line += args[i];
    }
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
    if (line.empty()) return line;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(line, error);
    return std::string(VLNativeToDos(error ? line : absolute.string()));
}

BOOL SOrrApp::InitInstance() {
    m_dwInstanceStamp = RandomStamp();
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    m_bEmbedded = cmdInfo.m_bRunEmbedded;
    m_bAutomated = m_bEmbedded ? FALSE : cmdInfo.m_bRunAutomated;
    m_bStarting = TRUE;
    struct Started {
        BOOL& flag;
        ~Started() { flag = FALSE; }
    } started{m_bStarting};

    m_hResourceLibrary = LoadResourceLibrary();
    if (!m_hResourceLibrary) return FALSE;
    if (!AfxOleInit()) return FALSE;
    SetRegistryKey("Norvane");
    g_settings.Load(this, m_bAutomated);

    auto* docTemplate = new CSingleDocTemplate(IDR_ALBUM, RUNTIME_CLASS(SOrrDoc), RUNTIME_CLASS(SOrrFrame),
                                               RUNTIME_CLASS(SOrrView));
    AddDocTemplate(docTemplate);
    m_server.ConnectTemplate(kAlbumClass, docTemplate, TRUE);
    if (m_bEmbedded || m_bAutomated) {
        // A server start shows nothing and waits for its client.
        COleObjectFactory::RegisterAll();
        return TRUE;
    }
    if (!m_strAlbumPath.IsEmpty()) {
        if (!OpenDocumentFile(m_strAlbumPath)) return FALSE;
    } else {
        OnFileNew();
    }
    if (!m_pMainWnd) return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

int SOrrApp::ExitInstance() {
    if (m_pImageServer) {
        m_pImageServer->SetVisible(FALSE);
        m_pImageServer.reset();
    }
    FreeResourceLibrary(m_hResourceLibrary);
    m_hResourceLibrary = nullptr;
    return CWinApp::ExitInstance();
}

CDocument* SOrrApp::OpenDocumentFile(LPCSTR lpszFileName) {
    IStorage* storage = nullptr;
    HRESULT hr = StgOpenStorage(lpszFileName, nullptr, kCheckStorage, nullptr, 0, &storage);
    if (SUCCEEDED(hr)) {
        IStream* header = nullptr;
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

CRastrelDocument* SOrrApp::GetImageServer() {
    if (!m_pImageServer) {
        m_pImageServer = std::make_unique<CRastrelDocument>();
        m_pImageServer->CreateDispatch("Rastrel.Document");
    }
    return m_pImageServer.get();
}
