/*
 * Takes an installation away again, guided by the log kept in an ini file. After the confirming
 * page, CUninstallDialog::DoWork goes through the logged groups and deletes files and their
 * program items, then the registry entries, the log and the folders. ShowRemovedFile runs before
 * each file is handled and is the point where a cancel takes hold.
 */
#include "velsetup/UninstallPages.h"

#include "velsetup/CInstallApp.h"
#include "velsetup/CProgman.h"
#include "velsetup/WindowHelpers.h"

#include "installer/CIniKeyEnumerator.h"
#include "installer/TextHelpers.h"

#include "base/Win32File.h"

#include <string>
#include <vector>

namespace {
constexpr LONG kAbortedPage = 116;
constexpr int kRemovedFile = 1031;

// One file name as the log may hold it: anything that could reach beyond its folder is not one.
BOOL IsPlainName(const CString& name) {
    const std::string n = name.c_str();
    return !n.empty() && n != "." && n != ".." && n.find_first_of("\\/:") == std::string::npos;
}

struct LoggedFile {
    CString path;
    CString name;
    BOOL written = FALSE;
};

// The logged files of one group, each inside its destination's folder.
std::vector<LoggedFile> LoggedFiles(const CInstallServices& services, LPCSTR group) {
    std::vector<LoggedFile> files;
    CIniKeyEnumerator keys(group, services.m_installerIni);
    CIniEntry entry;
    for (BOOL more = keys.First(entry); more; more = keys.Next(entry)) {
        entry.Read();
        LONG destination = 0, written = 0;
        // The key is the file name, the value holds fields split by '|': in 3|1 the destination is
        // 3 and the file was written. Entries without a plain name or a destination number are
        // passed over.
        if (!IsPlainName(entry.GetKey()) || !ExtractLongField(destination, entry.GetValue(), 0, '|'))
            continue;
        ExtractLongField(written, entry.GetValue(), 1, '|');
        const CDestination* d = services.m_destinations.Find(destination);
        // Without a folder the bare name would be looked up in the current directory.
        if (!d || d->m_path.GetPath().IsEmpty()) continue;
        CFileSpec file(d->m_path);
        file.SetNameExt(entry.GetKey());
        files.push_back({file.GetPath(), entry.GetKey(), written == 1});
    }
    return files;
}
} // namespace

BOOL CUninstallConfirmDialog::OnInitDialog() {
    // Calls CDialog's version and not CWizardDialog's, so no start message is posted here and the
    // page waits for its buttons.
    CDialog::OnInitDialog();
    CenterWindow();
    const CInstallInterface& settings = GetInstallApp()->Interface();
    SetWindowText(settings.GetText(CInstallInterface::kUnWelcomeTitle));
    ::SetDlgItemText(m_hWnd, 1032, settings.GetText(CInstallInterface::kUnWelcomeText));
    return TRUE;
}

BOOL CUninstallDialog::OnInitDialog() {
    CWizardDialog::OnInitDialog();
    SetWindowText(GetInstallApp()->Interface().GetText(CInstallInterface::kUninstallProgressTitle));
    return TRUE;
}

BOOL CUninstallDialog::ShowRemovedFile(LPCSTR path) {
    // Pumping lets a cancel request come in while DoWork holds the thread.
    PumpMessages();
    ::SetDlgItemText(m_hWnd, kRemovedFile, path);
    if (!m_cancelRequested) return TRUE;
    // Reset before asking, so a declined request is not asked about again at the next file.
    m_cancelRequested = FALSE;
    if (!ConfirmCancel()) return TRUE;
    GetInstallApp()->SetCancelled();
    // DoWork returns m_next, so this sends the wizard to the aborted page.
    m_next = kAbortedPage;
    return FALSE;
}

UINT CUninstallDialog::DoWork() {
    CInstallApp* app = GetInstallApp();
    CInstallServices& services = app->Services();
    for (POSITION pos = services.m_groups.GetStartPosition(); pos;) {
        CString group;
        void* value = nullptr;
        services.m_groups.GetNextAssoc(pos, group, value);
        for (const LoggedFile& file : LoggedFiles(services, group)) {
            // A confirmed cancel stops here: the rest stays, and so does the log for another run.
            if (!ShowRemovedFile(file.path)) return UINT(m_next);
            const CFileSpec spec(file.path);
            // A file another program's copy kept was not put there by this installation.
            if (file.written) {
                // Windows refuses to delete a read-only file, so the attribute goes first.
                const DWORD attributes = GetFileAttributes(file.path);
                if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
                    SetFileAttributes(file.path, FILE_ATTRIBUTE_NORMAL);
                spec.Delete();
            }
            // The paths are compared too, because a file of the same name in another folder must
            // not cost the target its item.
            if (const CTarget* target = services.m_targets.Find(file.name);
                target && target->m_programPath == spec)
                RemoveProgramItem(*target, app->m_groupName);
        }
    }
    // The log is deleted only after RemoveLoggedKeys, which is given it to work from.
    const CFileSpec log(services.m_installerIni.GetFullPath());
    CRegistryEntry().RemoveLoggedKeys(log);
    app->Registry().DeleteRemovable();
    log.Delete();
    // A folder can go only once its subfolders are gone, and the map is not ordered by depth. With
    // A, A\B and A\B\C visited in that order, pass one removes C, pass two B and pass three A, so
    // as many passes as destinations are enough.
    const int passes = services.m_destinations.GetCount();
    for (int pass = 0; pass < passes; ++pass) {
        for (POSITION pos = services.m_destinations.GetStartPosition(); pos;) {
            WORD key = 0;
            void* value = nullptr;
            services.m_destinations.GetNextAssoc(pos, key, value);
            const auto* d = static_cast<const CDestination*>(value);
            if (d->m_id >= 0 && !d->m_path.GetPath().IsEmpty()) d->m_path.RemoveDirectory();
        }
    }
    return UINT(m_next);
}

BOOL CUninstallDoneDialog::OnInitDialog() {
    // Unlike the confirming page, this one goes through CWizardDialog, so it shrinks to nothing in
    // batch mode and gets its start message.
    CWizardDialog::OnInitDialog();
    const CInstallInterface& settings = GetInstallApp()->Interface();
    SetWindowText(settings.GetText(CInstallInterface::kUnDoneTitle));
    ::SetDlgItemText(m_hWnd, 1033, settings.GetText(CInstallInterface::kUnDoneText));
    return TRUE;
}
