/*
 * Runs the installer from start to exit. InitInstance makes the services, applies the command line
 * switches, opens the main window, installs the dialog hooks and loads the script before it shows
 * the welcome page or the uninstall question. ExitInstance frees the records, clears the hooks and
 * then tells the calling thread or hands over to a batch file. The short methods at the end pass
 * their calls to m_services, which exists only between InitInstance and DeleteRecords.
 */
#include "velsetup/CInstallApp.h"

#include "velsetup/CCommandLineSwitches.h"
#include "velsetup/CCtl3dLoader.h"
#include "velsetup/CDiskDialogs.h"
#include "velsetup/CErrorDialog.h"
#include "velsetup/CInsertDisketteDialog.h"
#include "velsetup/CMainWnd.h"
#include "velsetup/CSplashWnd.h"
#include "velsetup/CWizardDialog.h"

#include "installer/InstallMessageBox.h"
#include "installer/ReportError.h"

#include "base/Clock.h"
#include "base/DosPath.h"
#include "base/Process.h"
#include "shell/ShellLink.h"
#include "ui/MessageBox.h"
#include "ui/WinUser.h"

namespace {
constexpr UINT kReportCannotContinue = 9;
constexpr UINT kSplashUpperText = 57345;
constexpr UINT kSplashLowerText = 57346;
constexpr LONG kWelcomePage = 102;
constexpr LONG kUninstallConfirmPage = 1545;

// The copy engine takes its pause from the script's settings the application holds.
class CAppServices : public CInstallServices {
public:
    CAppServices(const CFileSpec& programDirectory, const CInstallApp& app)
        : CInstallServices(programDirectory), m_app(app) {}
    // The setting is read afresh at each call, because the services are made before the script is
    // loaded. The reference means the application must outlive this object.
    int GetFileCopyDelay() const override { return m_app.Interface().FileCopyDelayInterval; }

private:
    const CInstallApp& m_app;
};

int ShowInstallBox(LPCSTR text, UINT type) {
    return AfxMessageBox(text, type | MB_ICONEXCLAMATION, 0);
}

const CInstallInterface& DefaultInterface() {
    static const CInstallInterface defaults;
    return defaults;
}
} // namespace

CInstallApp* GetInstallApp() {
    // The cast gives null when there is no running application or it is of another class, so
    // callers have to test the result.
    return dynamic_cast<CInstallApp*>(AfxGetApp());
}

CInstallApp::CInstallApp() = default;

CInstallApp::~CInstallApp() {
    // ExitInstance may have done this already. A second pass finds empty pointers and does
    // nothing.
    DeleteRecords();
}

void CInstallApp::SetArguments(int count, const char* const* arguments) {
    m_arguments.assign(arguments, arguments + count);
    // Set even when the count is zero, so that ApplySwitches uses this list and not m_lpCmdLine.
    m_haveArguments = TRUE;
}

BOOL CInstallApp::InitInstance() {
    m_programDirectory = CFileSpec(CFileSpec::kProgramDirectory);
    m_services = std::make_unique<CAppServices>(m_programDirectory, *this);
    m_services->m_installerIni.SetToProgramFile();
    m_services->m_installerIni.SetExtension("ini");
    m_loggingOn = TRUE;
    // Running the installer is the user's request to have its programs in the desktop's menu.
    VLExportLinksToDesktop(true);
    m_ctl3d = std::make_unique<CCtl3dLoader>(TRUE);
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    // This needs the services, since the D switch sets their source directory. It has to come
    // before the main window is created, which asks for batch mode to decide how it is shown.
    ApplySwitches();
    m_programDirectory.ChangeTo();

    // A frame whose window was made and destroyed again has deleted itself.
    auto* frame = new CMainWnd;
    if (!frame->CreateMainWindow()) return FALSE;
    m_pMainWnd = frame;
    // These four hooks are in place before the script is loaded and the first page opens.
    // ExitInstance sets each of them back to null.
    SetInstallMessageBox(&ShowInstallBox);
    SetErrorReportHook(&CErrorDialog::Show);
    SetOutOfDiskDialog(&COutOfDiskDialog::Show);
    SetDisketteDialog(&CInsertDisketteDialog::Show);
    LoadSetupScript();
    if (m_uninstallMode)
        StartUninstall();
    else
        GotoDialog(kWelcomePage);
    return TRUE;
}

void CInstallApp::ApplySwitches() {
    std::vector<const char*> tokens;
    // The tokens are only pointers into the strings of m_arguments, so that list must stay
    // unchanged while the switches are read.
    for (const std::string& a : m_arguments)
        tokens.push_back(a.c_str());
    const CCommandLineSwitches switches = m_haveArguments
                                              ? CCommandLineSwitches(int(tokens.size()), tokens.data())
                                              : CCommandLineSwitches(m_lpCmdLine);
    CString value;
    if (switches.GetSwitch("D", value)) {
        // A folder given in the system's own form is taken to its Windows form first.
        SetSourceDirectory(!value.IsEmpty() && value[0] == '/' ? VLNativeToDos(value.str()) : value);
    }
    if (switches.GetSwitch("T", value)) m_callerThread = SwitchNumber(value);
    m_uninstallMode = switches.HasSwitch("U");
    m_batchMode = switches.HasSwitch("B");
    m_ignoreConditions = switches.HasSwitch("I");
}

void CInstallApp::LoadSetupScript() {
    CSplashWnd splash(kSplashUpperText, kSplashLowerText);
    splash.Create(m_pMainWnd);
    LoadScriptRecords(m_programDirectory, m_services->m_logFile, m_script);
    m_installName = m_script.installName;
    m_groupName = m_script.groupName;
    // The window was created before the script was read, so its caption gets the product's name
    // only now.
    if (m_pMainWnd) m_pMainWnd->SetWindowText(m_installName);
    m_drives = std::make_unique<CDriveList>();
    m_drives->Fill();
    splash.DestroyWindow();
}

void CInstallApp::StartUninstall() {
    // A reference, so the services' own log path is changed. It is moved to the source directory,
    // and the installer ini is then set to the same file.
    CFileSpec& log = m_services->m_logFile;
    CString sourceDir;
    m_services->m_sourceDirectory.GetDriveDir(sourceDir);
    log.SetDriveDir(sourceDir);
    m_services->m_installerIni = log;
    if (m_pMainWnd) {
        m_pMainWnd->SetFocus();
        ::BringWindowToTop(m_pMainWnd->m_hWnd);
    }
    GotoDialog(kUninstallConfirmPage);
}

// After this the methods that forward to m_services must not be called, while Interface still
// works and answers with the defaults. Free is called on m_ctl3d before the object itself goes.
void CInstallApp::DeleteRecords() {
    m_services.reset();
    if (m_ctl3d) m_ctl3d->Free();
    m_ctl3d.reset();
    m_script.script.reset();
    m_script.options.reset();
    m_drives.reset();
    m_script.interfaceSettings.reset();
    m_script.registry.reset();
    m_script.execute.reset();
}

int CInstallApp::ExitInstance() {
    // The source directory is copied out first, because DeleteRecords destroys the services that
    // hold it. Without services the path stays empty, and the deletion further down is skipped.
    CFileSpec installDirectory;
    if (m_services) {
        CString dir;
        m_services->m_sourceDirectory.GetDriveDir(dir);
        installDirectory.SetDriveDir(dir);
    }
    DeleteRecords();
    SetInstallMessageBox(nullptr);
    SetErrorReportHook(nullptr);
    SetOutOfDiskDialog(nullptr);
    SetDisketteDialog(nullptr);
    if (!m_handedOff) {
        // Marked before the work begins, so a second call neither posts the message again nor
        // starts the batch file twice.
        m_handedOff = TRUE;
        if (m_uninstallMode) {
            m_programDirectory.ChangeTo();
            CFileSpec batch(m_programDirectory);
            batch.SetNameExt("remove.bat");
            const CString batchPath = batch.GetFullPath();
            // Posted before the overlay call below, because a successful overlay replaces this
            // process and nothing after it would run.
            if (m_callerThread) ::PostThreadMessage(m_callerThread, WM_SETUP_FINISHED, 0, 0);
            Sleep(1000);
            if (!installDirectory.GetPath().IsEmpty()) {
                CFileSpec unsetup(installDirectory);
                unsetup.SetNameExt("unsetup.exe");
                // The program file is deleted before the folder that holds it.
                unsetup.Delete();
                installDirectory.RemoveDirectory();
            }
            // Returns only when the batch file could not be started; the exit then goes on as usual.
            _spawnl(_P_OVERLAY, batchPath, batchPath, nullptr);
        } else if (m_callerThread) {
            ::PostThreadMessage(m_callerThread, WM_SETUP_FINISHED, 0, 0);
        }
    }
    return CWinApp::ExitInstance();
}

LRESULT CInstallApp::ProcessWndProcException(CException* e, const MSG*) {
    // The error is shown and the message counts as handled, so the exception goes no further.
    ReportError(kReportCannotContinue, e);
    return 0;
}

const CInstallInterface& CInstallApp::Interface() const {
    return m_script.interfaceSettings ? *m_script.interfaceSettings : DefaultInterface();
}

CInstallInterface& CInstallApp::EditInterface() {
    // The application gets settings of its own at the first edit. Until then Interface hands out
    // the shared defaults, which must stay unchanged.
    if (!m_script.interfaceSettings) m_script.interfaceSettings = std::make_unique<CInstallInterface>();
    return *m_script.interfaceSettings;
}

CMainWnd* CInstallApp::GetMainWnd() const {
    return dynamic_cast<CMainWnd*>(m_pMainWnd);
}

BOOL CInstallApp::IsGroupKnown(LPCSTR name) const {
    return m_services->IsGroupKnown(name);
}

DWORD CInstallApp::GetGroupSize(LPCSTR name, DWORD clusterSize, BOOL recompute) {
    return m_services->GetGroupSize(name, clusterSize, recompute);
}

void CInstallApp::SetGroupSelected(LPCSTR name, LONG value) {
    m_services->SetGroupSelected(name, value);
}

void CInstallApp::SetSourceDirectory(LPCSTR path) {
    m_services->SetSourceDirectory(path);
}

void CInstallApp::SetCancelled() {
    m_services->SetCancelled();
}

void CInstallApp::SelectGroups(int mode) {
    m_services->SelectGroups(mode);
}

void CInstallApp::WriteRecordsToLog() {
    m_services->WriteRecordsToLog();
}

BOOL CInstallApp::RequestDiskette(LPCSTR fileName, int diskette) {
    return m_services->RequestDiskette(fileName, diskette);
}
