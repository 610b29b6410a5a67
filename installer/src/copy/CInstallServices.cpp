/*
 * Holds the state that the parts of an installation share: destinations, groups, targets, the
 * archive list, the source directory and the log file. Most methods pass a request on to one of
 * these tables, and an unknown group name is harmless: its size is 0 and selecting it does
 * nothing. RequestDiskette does the real work, finding the folder or diskette with the next
 * volume.
 */
#include "installer/CInstallServices.h"

#include "installer/TextHelpers.h"

#include "base/CRuntime.h"

namespace {
DisketteDialogFn g_diskette = nullptr;

BOOL FileIn(const CFileSpec& directory, LPCSTR fileName) {
    CFileSpec file(directory);
    file.SetNameExt(fileName);
    return file.Exists();
}
} // namespace

DisketteDialogFn SetDisketteDialog(DisketteDialogFn fn) {
    DisketteDialogFn old = g_diskette;
    g_diskette = fn;
    return old;
}

CInstallServices::CInstallServices(const CFileSpec& programDirectory)
    : m_destinations(programDirectory), m_sourceDirectory(programDirectory) {
    m_logFile.SetToWindowsDirectory();
    m_logFile.SetNameExt("a_nrvan1.log");
}

BOOL CInstallServices::IsGroupKnown(LPCSTR name) const {
    return m_groups.Find(name) != nullptr;
}

DWORD CInstallServices::GetGroupSize(LPCSTR name, DWORD clusterSize, BOOL recompute) {
    CInstallGroup* group = m_groups.Find(name);
    return group ? group->GetSize(m_installList, clusterSize, recompute) : 0;
}

void CInstallServices::SetGroupSelected(LPCSTR name, LONG value) {
    if (CInstallGroup* group = m_groups.Find(name)) group->selected = value;
}

void CInstallServices::SetSourceDirectory(LPCSTR path) {
    m_sourceDirectory.SetDriveDir(path);
}

void CInstallServices::SelectGroups(int mode) {
    m_groups.SelectByMode(mode);
}

void CInstallServices::WriteRecordsToLog() const {
    m_destinations.Write(m_logFile);
    m_groups.Write(m_logFile);
    // CInstallFile::Install sets the program paths of targets as files are copied, so a call
    // before that writes the paths they had earlier.
    m_targets.Write(m_logFile);
}

// Tries the current source directory, then the next numbered folder, and only then asks through
// the dialog. Without a dialog the answer is FALSE, which CInstallArchive takes as a cancellation.
BOOL CInstallServices::RequestDiskette(LPCSTR fileName, int diskette) {
    if (FileIn(m_sourceDirectory, fileName)) return TRUE;
    if (!HasDisketteTag(m_sourceDirectory, diskette)) {
        // Numbered folders ("...01", "...02") stand in for diskettes.
        CString drive, dir;
        m_sourceDirectory.Split(&drive, &dir, nullptr, nullptr);
        StripTrailingBackslash(dir);
        if (dir.GetLength() > 2) {
            CString digits = dir.Right(2);
            int n = atoi(digits);
            // atoi alone would also accept "+1" or "1x", so both characters are checked to be
            // digits. "DISK01" leads to "DISK02" and "DISK09" to "DISK10".
            if (n != 0 && digits[0] >= '0' && digits[0] <= '9' && digits[1] >= '0' && digits[1] <= '9') {
                CString next;
                FormatString(next, "%02d", n + 1);
                CFileSpec candidate;
                candidate.SetDriveDir(MakePath(drive, dir.Left(dir.GetLength() - 2) + next, "", ""));
                // The source directory changes only if the file is really in the candidate folder.
                if (FileIn(candidate, fileName)) {
                    SetSourceDirectory(candidate);
                    return TRUE;
                }
            }
        }
    }
    CFileSpec path(m_sourceDirectory);
    path.SetNameExt(fileName);
    return g_diskette && g_diskette(path, diskette) == 1;
}
