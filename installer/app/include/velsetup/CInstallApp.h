#pragma once
// The installer's application object: it owns every record of the run, reads the command line and the
// script, puts up the background and starts the page road.

#include "installer/CDriveList.h"
#include "installer/CInstallServices.h"
#include "installer/ScriptLoader.h"
#include "ui/CWinApp.h"

#include <memory>
#include <string>
#include <vector>

class CCtl3dLoader;
class CMainWnd;

class CInstallApp : public CWinApp {
public:
    CInstallApp();
    ~CInstallApp() override;

    BOOL InitInstance() override;
    int ExitInstance() override;
    LRESULT ProcessWndProcException(CException* e, const MSG* pMsg) override;

    // The program's arguments, one switch or word each; without them the command-line text is read.
    void SetArguments(int count, const char* const* arguments);

    BOOL IsGroupKnown(LPCSTR name) const;
    DWORD GetGroupSize(LPCSTR name, DWORD clusterSize, BOOL recompute);
    void SetGroupSelected(LPCSTR name, LONG value);
    void SetSourceDirectory(LPCSTR path);
    void SetCancelled();
    void SelectGroups(int mode);
    void WriteRecordsToLog();
    BOOL RequestDiskette(LPCSTR fileName, int diskette);
    void LoadSetupScript();
    void StartUninstall();

    BOOL IsUninstallMode() const { return m_uninstallMode; }
    BOOL IsBatchMode() const { return m_batchMode; }
    BOOL IgnoreConditions() const { return m_ignoreConditions; }
    BOOL IsCancelled() const { return m_services && m_services->IsCancelled(); }
    DWORD GetCallerThread() const { return m_callerThread; }
    BOOL IsLoggingOn() const { return m_loggingOn; }

    CInstallServices& Services() { return *m_services; }
    // The settings of the script; the defaults until it is read.
    const CInstallInterface& Interface() const;
    // The settings the run may change (the copy delay), made empty when no script was read.
    CInstallInterface& EditInterface();
    COptionList& Options() { return *m_script.options; }
    CRegistryList& Registry() { return *m_script.registry; }
    CExecuteList& Execute() { return *m_script.execute; }
    CDriveList* Drives() { return m_drives.get(); }
    CMainWnd* GetMainWnd() const;
    const CFileSpec& GetProgramDirectory() const { return m_programDirectory; }

    CString m_installName;
    CString m_groupName;

private:
    void ApplySwitches();
    void DeleteRecords();
    // Tells the caller of the end and, after an uninstall, hands over to "remove.bat"; only once.
    void HandOff();

    CFileSpec m_programDirectory;
    std::unique_ptr<CCtl3dLoader> m_ctl3d;
    BOOL m_uninstallMode = FALSE;
    std::unique_ptr<CInstallServices> m_services;
    BOOL m_loggingOn = FALSE;
    DWORD m_callerThread = 0;
    BOOL m_batchMode = FALSE;
    BOOL m_ignoreConditions = FALSE;
    CLoadedScript m_script;
    std::unique_ptr<CDriveList> m_drives;
    std::vector<std::string> m_arguments;
    BOOL m_haveArguments = FALSE;
    BOOL m_handedOff = FALSE;
};

// The message a caller that gave its thread with /T gets at the end.
constexpr UINT WM_SETUP_FINISHED = WM_USER + 314;

CInstallApp* GetInstallApp();
