/*
 * Copies the files of an installation from their medium to their destinations.
 * CInstallArchiveList::Load builds the archives from the profile in diskette order, and Copy opens
 * one archive or plain file. Its members go through CInstallFile::Install, which extracts to a
 * temporary file beside the target, puts it in place if it wins over an existing file, and logs
 * the result. OnBlockBoundary polls the page for an abort, and OnVolumeEnd moves on to the next
 * diskette. A stop by the user is kept in the host's cancelled flag, which is tested between
 * steps.
 */
#include "installer/CInstallArchive.h"

#include "installer/CFileVersion.h"
#include "installer/CIniKeyEnumerator.h"
#include "installer/CInstallRecords.h"
#include "installer/CXException.h"
#include "installer/ReportError.h"
#include "installer/TextHelpers.h"

#include "base/Clock.h"
#include "base/DosPath.h"
#include "base/Drives.h"
#include "base/Win32File.h"
#include "settings/Profile.h"

#include <cstdlib>
#include <filesystem>

#include "base/CRuntime.h"

namespace {
constexpr UINT kCannotInstall = 17;
constexpr UINT kDisketteLabel = 11;
constexpr UINT kAbortedPage = 116;
constexpr int kTempNameTries = 1000;

OutOfDiskDialogFn g_outOfDisk = nullptr;

CString Field(LPCSTR text, int index) {
    CString out;
    ExtractField(out, text, index, '|');
    return out;
}

LONG NumberField(LPCSTR text, int index) {
    LONG n = 0;
    ExtractLongField(n, text, index, '|');
    return n;
}

CString DirectoryOf(const CString& path) {
    CFileSpec spec(path);
    spec.SetNameExt("");
    return spec.GetPath();
}
} // namespace

OutOfDiskDialogFn SetOutOfDiskDialog(OutOfDiskDialogFn fn) {
    OutOfDiskDialogFn old = g_outOfDisk;
    g_outOfDisk = fn;
    return old;
}

int ShowOutOfDiskDialog(LPCSTR path, ULONGLONG needed, ULONGLONG available) {
    // With no dialog set the answer is 2, which Install treats as a refusal, since only 1 lets it
    // go on.
    return g_outOfDisk ? g_outOfDisk(path, needed, available) : 2;
}

// A single file is rounded up to whole clusters: 10000 bytes with 4096-byte clusters give 3 * 4096
// = 12288. For several files the single sizes are not known, so half a cluster is added for each:
// 3 files of 10000 bytes in all give 10000 + 6144 = 16144.
DWORD CInstallArchive::EstimateSpace(DWORD clusterSize) const {
    DWORD total = DWORD(m_totalSize);
    if (m_fileCount < 2) {
        if (clusterSize == 0) return total;
        return (total + clusterSize - 1) / clusterSize * clusterSize;
    }
    return total + DWORD(m_fileCount) * clusterSize / 2;
}

// The sign of m_diskette only marks an archive that runs on to the next diskette. Such an archive
// sorts last on its diskette, so 2, -1, 1 ends up as 1, -1, 2 and the disks are asked for in
// rising order.
BOOL CInstallArchive::SortsAfter(const CInstallArchive& other) const {
    int mine = std::abs(int(m_diskette)), theirs = std::abs(int(other.m_diskette));
    if (mine != theirs) return mine > theirs;
    return m_spansNext && !other.m_spansNext;
}

void CInstallArchive::Pause() {
    // The host's delay counts tenths of a second, so 5 waits 500 ms; a negative value counts as 0.
    Sleep(DWORD(std::max(0, m_host->GetFileCopyDelay())) * 100);
}

void CInstallArchive::Copy(CCopyHost& host, CCopyPage* page) {
    m_host = &host;
    m_page = page;
    m_currentDiskette = std::abs(int(m_diskette));
    SetBlockSize(4096);
    try {
        const BOOL fromMedium = m_sourceDirectory.GetPath().IsEmpty();
        if (fromMedium && !host.RequestDiskette(m_fileName, m_currentDiskette)) {
            host.SetCancelled();
            return;
        }
        // The host's directory is read only after RequestDiskette, because that call may have
        // switched to another folder.
        CFileSpec path = fromMedium ? host.GetSourceDirectory() : m_sourceDirectory;
        path.SetNameExt(m_fileName);
        if (m_kind == kPlainFile) {
            OpenForRead(path);
            CopyPlainFile(path.GetPath());
        } else if (m_kind == kArchive) {
            OpenArchive(path);
            InstallMembers();
        }
        Close();
    } catch (CUserException&) {
        // CUserException derives from CException, so it has to be caught first; otherwise a
        // cancellation would be reported as an error.
        CInstallerFileBase::Abort();
        host.SetCancelled();
    } catch (CException& e) {
        CString nameExt = CFileSpec(m_path.IsEmpty() ? m_fileName : m_path).GetNameExt();
        CInstallerFileBase::Abort();
        // If the user confirms the report, the cancelled flag stays clear and the caller can go on
        // with the next archive.
        if (!ReportErrorQuery(kCannotInstall, &e, nameExt.c_str())) host.SetCancelled();
    }
    m_host = nullptr;
    m_page = nullptr;
}

void CInstallArchive::InstallMembers() {
    // One CInstallFile serves for all members, which is why Install begins by resetting its result
    // flags and temporary path.
    CInstallFile file(*this);
    while (ReadNextEntry(file, FALSE)) {
        if (m_host->IsCancelled()) break;
        Pause();
        if (m_page) m_page->SetCurrentFile(&file);
        file.Install(*m_host);
        // A member that ended in cancellation is not booked as progress.
        if (m_host->IsCancelled()) break;
        if (m_page) {
            m_page->BookFile(file.GetUnpackedSize());
            m_page->SetCurrentFile(nullptr);
        }
    }
    // A break above leaves the page pointing at file, which goes out of scope here.
    if (m_page) m_page->SetCurrentFile(nullptr);
}

namespace {
// A plain file is copied as it is: a program on the medium stays one the system can start, as the
// uninstaller's menu entry starts the installed copy of velsetup.
void KeepExecutable(const CString& source, const CString& target) {
    namespace fs = std::filesystem;
    constexpr fs::perms kExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    std::error_code ec;
    const fs::perms from = fs::status(VLDosToNative(source), ec).permissions();
    if (!ec && (from & kExec) != fs::perms::none)
        fs::permissions(VLDosToNative(target), from & kExec, fs::perm_options::add, ec);
}
} // namespace

void CInstallArchive::CopyPlainFile(const CString& path) {
    CInstallFile file(*this);
    // The plain file is dressed up as a stored archive member so that Install can treat both
    // alike. The name must be set before FillHeaderFromFile, which finds the file by it and then
    // replaces the unpacked size from the profile with the real one.
    file.SetHeaderName(path);
    file.SetPackedSize(DWORD(m_totalSize));
    file.SetUnpackedSize(DWORD(m_totalSize));
    file.SetChecksum(0);
    file.SetMethod(ArchiveFormat::kMethodStored);
    file.SetDestination(WORD(m_destination));
    file.FillHeaderFromFile();
    Pause();
    if (m_page) m_page->SetCurrentFile(&file);
    file.Install(*m_host);
    // If an existing target was kept, its permissions are left alone.
    if (file.m_installed) KeepExecutable(path, file.m_targetPath);
    if (m_page && !m_host->IsCancelled()) m_page->BookFile(file.GetUnpackedSize());
    if (m_page) m_page->SetCurrentFile(nullptr);
}

void CInstallArchive::OnBlockBoundary() {
    // Outside Copy there is no host to tell, and once cancelled the page is not polled again.
    if (!m_host || m_host->IsCancelled() || !m_page) return;
    if (m_page->OnCopyProgress()) {
        m_page->SetNextPage(kAbortedPage);
        m_host->SetCancelled();
        Abort();
    }
}

// Returns FALSE when the next volume is open with its header read, so that reading can go on, and
// TRUE when there is nothing more to read, be it the real end or a cancellation. Only an entry
// marked as continued leads to another diskette being asked for.
BOOL CInstallArchive::OnVolumeEnd() {
    Close();
    if (!m_host || !m_currentEntry || m_currentEntry->GetContinued() == 0) return TRUE;
    CString next = NextVolumeName(m_path);
    ++m_currentDiskette;
    if (next.IsEmpty() || !m_host->RequestDiskette(next, m_currentDiskette)) {
        m_host->SetCancelled();
        return TRUE;
    }
    CFileSpec path = m_host->GetSourceDirectory();
    path.SetNameExt(next);
    OpenForRead(path);
    ReadArchiveHeader();
    return FALSE;
}

void CInstallArchiveList::Load(const CFileSpec& iniFile, CInstallGroupMap& groups) {
    RemoveAllItems();
    for (POSITION pos = groups.GetStartPosition(); pos;) {
        CString name;
        void* value;
        groups.GetNextAssoc(pos, name, value);
        auto* group = static_cast<CInstallGroup*>(value);
        CIniKeyEnumerator keys(name, iniFile);
        CIniEntry entry;
        for (BOOL more = keys.First(entry); more; more = keys.Next(entry)) {
            entry.SetValue("");
            entry.Read();
            CString v = entry.GetValue();
            auto* item = new CInstallArchive;
            item->m_fileName = entry.GetKey();
            // The value is size|kind|files|diskette|destination|text. For "120000|1|8|-2|0|Tools"
            // the item holds 8 files of 120000 bytes in all, lies on diskette 2 and continues on
            // the next one.
            item->m_totalSize = NumberField(v, 0);
            item->m_kind = NumberField(v, 1);
            item->m_fileCount = NumberField(v, 2);
            item->m_diskette = NumberField(v, 3);
            item->m_spansNext = item->m_diskette < 0;
            item->m_destination = NumberField(v, 4);
            item->m_text = Field(v, 5);
            item->m_group = group;
            Add(item);
        }
    }
}

// Inserts before the first item that sorts after the new one, so items of equal rank keep the
// order in which they were added. The list takes ownership and deletes its items in
// RemoveAllItems.
void CInstallArchiveList::Add(CInstallArchive* item) {
    for (POSITION pos = GetHeadPosition(); pos;) {
        POSITION at = pos;
        if (GetNextItem(pos)->SortsAfter(*item)) {
            InsertBefore(at, item);
            return;
        }
    }
    AddTail(item);
}

ULONGLONG CInstallArchiveList::EstimateTotal(DWORD clusterSize, BOOL all) const {
    ULONGLONG total = 0;
    for (POSITION pos = GetHeadPosition(); pos;) {
        const CInstallArchive* item = GetNextItem(pos);
        if (all || (item->m_group && item->m_group->selected)) total += item->EstimateSpace(clusterSize);
    }
    return total;
}

void CInstallArchiveList::RemoveAllItems() {
    for (POSITION pos = GetHeadPosition(); pos;)
        delete GetNextItem(pos);
    RemoveAll();
}

// The temporary file lies in the target's directory, so putting it in place later is a rename and
// not a second copy. A name already taken leads to another try, up to kTempNameTries; any other
// error is thrown at once.
void CInstallFile::MakeTempFile() {
    CFileSpec temp(m_targetPath);
    for (int i = 0; i < kTempNameTries; ++i) {
        temp.SetName(MakeRandomName(8));
        // Made exclusively: a name taken between a check and the make would be someone else's file.
        HANDLE h = CreateFile(temp, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            m_tempPath = temp.GetPath();
            return;
        }
        LONG err = LONG(GetLastError());
        if (err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) CFileException::ThrowOsError(err, temp);
    }
    throw CFileException(CFileException::directoryFull, -1, m_targetPath);
}

// Decides by version information if at least one side has it, and a file with a version beats one
// without. Equal versions keep the existing file. If neither has one, the header's time stamp must
// be later than the target's modified time. The incoming version is read from the temporary file,
// so extraction must be done by then.
BOOL CInstallFile::NewFileWins() const {
    CFileVersion existing, incoming;
    BOOL hasOld = existing.Load(m_targetPath);
    BOOL hasNew = incoming.Load(m_tempPath);
    if (hasOld && !hasNew) return FALSE;
    if (!hasOld && hasNew) return TRUE;
    if (hasOld && hasNew) return incoming.IsNewerThan(existing);
    return time_t(GetTimeStamp()) > CFileSpec(m_targetPath).GetModifiedTime();
}

void CInstallFile::WriteLogLine(CCopyHost& host, LONG destination) {
    if (!m_archive->m_group) return;
    CString key = CFileSpec(m_targetPath).GetNameExt();
    CString log = host.GetLogFile().GetFullPath();
    LONG installed = m_installed;
    if (!m_installed && !m_replaced) {
        // A second install into the same folder keeps the file as the first one's.
        char old[256] = {};
        GetPrivateProfileString(m_archive->m_group->name, key, "", old, sizeof old, log);
        LONG oldDestination = 0, oldInstalled = 0;
        if (ExtractLongField(oldDestination, old, 0, '|') && ExtractLongField(oldInstalled, old, 1, '|') &&
            oldDestination == destination && oldInstalled == 1)
            installed = 1;
    }
    CString value;
    // The line is destination|installed|replaced. For destination 3, "3|1|0" is a new file,
    // "3|1|1" an older one replaced, "3|0|0" an existing one kept and "3|0|1" a replacement that
    // did not succeed.
    FormatString(value, "%d|%d|%d", int(destination), int(installed), int(m_replaced));
    WritePrivateProfileString(m_archive->m_group->name, key, value, log);
}

void CInstallFile::Install(CCopyHost& host) {
    m_installed = m_replaced = FALSE;
    m_tempPath.Empty();
    // The header's number is the 16-bit key: 0xFFFE is -2.
    LONG destination = LONG(SHORT(GetDestination()));
    const CDestination* d = host.GetDestinations().Find(destination);
    if (!d || d->m_path.GetPath().IsEmpty())
        throw CInstallProfileException(CInstallProfileException::unresolvedDestination);
    CString directory = d->m_path.GetPath();
    EnsureTrailingBackslash(directory);
    CFileSpec(directory).CreateDirectoryOrThrow(TRUE);
    m_targetPath = directory + GetTargetName();
    MakeTempFile();
    SetOutputPath(m_tempPath);

    // Removes the temporary file on every way out, exceptions included. It holds a reference to
    // m_tempPath, so emptying that path after a successful move disarms it.
    struct TempGuard {
        CString& path;
        ~TempGuard() {
            if (!path.IsEmpty()) DeleteFile(path);
        }
    } guard{m_tempPath};

    // Free space: bytes available against the unpacked size in whole clusters; unknown figures skip it.
    ULARGE_INTEGER available{};
    DWORD spc = 0, bps = 0, freeClusters = 0, totalClusters = 0;
    if (GetDiskFreeSpaceEx(DirectoryOf(m_tempPath), &available, nullptr, nullptr) &&
        CFileSpec(m_tempPath).GetDiskFreeSpace(&spc, &bps, &freeClusters, &totalClusters)) {
        // The lower limit of 1 avoids a division by zero when the cluster figures are 0. With
        // 4096-byte clusters, 10000 bytes need 12288.
        ULONGLONG cluster = std::max<ULONGLONG>(ULONGLONG(spc) * bps, 1);
        ULONGLONG needed = (ULONGLONG(GetUnpackedSize()) + cluster - 1) / cluster * cluster;
        if (available.QuadPart < needed && ShowOutOfDiskDialog(m_tempPath, needed, available.QuadPart) != 1)
            host.SetCancelled();
    }
    if (host.IsCancelled()) return;

    m_archive->Extract(*this);
    // DeleteFile refuses a read-only file, so with the bit left on the guard could not remove the
    // temporary file.
    if (GetFileAttributes(m_tempPath) & FILE_ATTRIBUTE_READONLY)
        SetFileAttributes(m_tempPath, FILE_ATTRIBUTE_NORMAL);

    if (GetFileAttributes(m_targetPath) == INVALID_FILE_ATTRIBUTES) {
        if (!MoveFile(m_tempPath, m_targetPath))
            CFileException::ThrowOsError(LONG(GetLastError()), m_targetPath);
        m_tempPath.Empty();
        m_installed = TRUE;
    } else if (NewFileWins()) {
        m_replaced = TRUE;
        if (DeleteFile(m_targetPath) && MoveFile(m_tempPath, m_targetPath)) {
            m_tempPath.Empty();
            m_installed = TRUE;
        }
    }
    WriteLogLine(host, destination);
    // The path is recorded even if the existing file was kept, since the program lies there in
    // either case.
    if (CTarget* target = host.GetTargets().Find(GetTargetName()))
        target->m_programPath = CFileSpec(m_targetPath);
}

CDisketteLabels::CDisketteLabels() {
    // Index 0 stays empty, so that diskette numbers can be used as indexes; 1 to 24 get default
    // labels, which LoadSection may replace.
    SetSize(25);
    for (int i = 1; i <= 24; ++i) {
        CString label;
        FormatResource(label, kDisketteLabel, i);
        SetAt(i, label);
    }
}

void CDisketteLabels::LoadSection(const CFileSpec& iniFile) {
    CIniKeyEnumerator keys("diskettes", iniFile);
    CIniEntry entry;
    for (BOOL more = keys.First(entry); more; more = keys.Next(entry)) {
        entry.SetValue("");
        entry.Read();
        int number = atoi(entry.GetKey());
        // The limit keeps a stray key from growing the array without bound. A key that is no
        // number counts as 0.
        if (number < 0 || number > 9999) continue;
        SetAtGrow(number, entry.GetValue());
    }
}

CString CDisketteLabels::GetLabel(int number) const {
    if (number < 0 || number >= GetSize())
        throw CInstallProfileException(CInstallProfileException::badDisketteLabel);
    return GetAt(number);
}

BOOL HasDisketteTag(const CFileSpec& directory, int number) {
    CString ext;
    // The number is padded with blanks to three characters, so diskette 1 is looked for as
    // "diskette.  1" with two blanks after the dot.
    FormatString(ext, "%3d", number);
    CFileSpec tag(directory);
    tag.SetNameExt("diskette." + ext);
    return tag.Exists();
}
