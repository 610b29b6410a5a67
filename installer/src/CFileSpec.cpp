/*
 * Edits a DOS-style path held as plain text and runs file system calls on it. Most setters cut the
 * path with Split, replace one part and join the parts again with MakePath. Whatever follows the
 * last separator counts as the file name, so a path meant as a directory has to end in a
 * backslash. FindFirst writes the entry it found back into the path and leaves its search handle
 * open until CloseSearch runs.
 */
#include "installer/CFileSpec.h"

#include "base/CFile.h"
#include "base/DosPath.h"
#include "base/Drives.h"
#include "base/FileFind.h"
#include "base/Win32File.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "base/CRuntime.h"

namespace {
int LastSeparator(const CString& s) {
    return std::max(s.ReverseFind('\\'), s.ReverseFind('/'));
}

bool EndsInSeparator(const CString& s) {
    return !s.IsEmpty() && (s[s.GetLength() - 1] == '\\' || s[s.GetLength() - 1] == '/');
}

CString FromBuffer(DWORD (*call)(DWORD, LPSTR)) {
    char buf[MAX_PATH + 1] = {};
    DWORD n = call(DWORD(sizeof buf), buf);
    // These calls return the needed size when the buffer is too small, so a result of sizeof buf
    // or more means that buf holds no usable text.
    return n > 0 && n < sizeof buf ? CString(buf) : CString();
}

CString FromUintBuffer(UINT (*call)(LPSTR, UINT)) {
    char buf[MAX_PATH + 1] = {};
    UINT n = call(buf, UINT(sizeof buf));
    return n > 0 && n < sizeof buf ? CString(buf) : CString();
}

CString AsDirectory(CString s) {
    EnsureTrailingBackslash(s);
    return s;
}

// A directory counts as present when one may enter it; nothing is made current on the way.
bool IsEnterableDirectory(const CString& dosPath) {
    std::string native = VLDosToNative(dosPath);
    struct stat st {};
    return !native.empty() && ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           ::access(native.c_str(), X_OK) == 0;
}

BOOL MakeDirectory(CString text, BOOL recursive, int* lastErrno) {
    // With the backslash left on, the search for the parent below would cut off nothing but that
    // backslash and arrive at the same directory.
    StripTrailingBackslash(text);
    errno = 0;
    if (::CreateDirectory(text, nullptr)) return TRUE;
    // Saved at once, because the directory test that follows makes system calls that can change
    // errno.
    int err = errno ? errno : ENOENT;
    if (IsEnterableDirectory(text)) return TRUE;
    *lastErrno = err;
    // The directory itself is tried first and its parents only after a failure. For "C:\a\b" with
    // "C:\a" missing, the inner call makes "C:\a" and the last line then tries "C:\a\b" once more.
    // lastErrno has a meaning only when the result is FALSE, since a failed first try leaves its
    // code there.
    if (!recursive) return FALSE;
    int sep = text.ReverseFind('\\');
    if (sep < 0) return FALSE;
    if (!MakeDirectory(text.Left(sep), TRUE, lastErrno)) return FALSE;
    return MakeDirectory(text, FALSE, lastErrno);
}
} // namespace

CFileSpec::~CFileSpec() {
    CloseSearch();
}

void CFileSpec::CloseSearch() {
    if (m_search && m_search != INVALID_HANDLE_VALUE) FindClose(m_search);
    m_search = nullptr;
    m_searchMask = 0;
}

void CFileSpec::GetFullPath(CString& out) const {
    char buf[MAX_PATH + 1] = {};
    DWORD n = GetFullPathName(m_path, DWORD(sizeof buf), buf, nullptr);
    // When the path cannot be resolved or does not fit, the text is handed out as it stands.
    out = n > 0 && n < sizeof buf ? CString(buf) : m_path;
}

CString CFileSpec::GetFullPath() const {
    CString out;
    GetFullPath(out);
    return out;
}

// "C:\a\b.txt" gives "C", "\a", "b" and "txt": the drive comes without its colon and the extension
// without its dot. The directory loses its closing backslash unless it is the root "\". Only the
// last dot separates, so "x.tar.gz" has the name "x.tar". Null pointers skip the parts that are
// not wanted.
void CFileSpec::Split(CString* drive, CString* dir, CString* name, CString* ext) const {
    CString rest = m_path;
    CString d;
    if (rest.GetLength() >= 2 && rest[1] == ':') {
        d = rest.Left(1);
        rest = rest.Mid(2);
    }
    int sep = LastSeparator(rest);
    CString directory = sep >= 0 ? rest.Left(sep + 1) : CString();
    CString last = rest.Mid(sep + 1);
    if (directory.GetLength() > 1 && directory[directory.GetLength() - 1] == '\\')
        directory = directory.Left(directory.GetLength() - 1);
    int dot = last.ReverseFind('.');
    if (drive) *drive = d;
    if (dir) *dir = directory;
    if (name) *name = dot >= 0 ? last.Left(dot) : last;
    if (ext) *ext = dot >= 0 ? last.Mid(dot + 1) : CString();
}

void CFileSpec::GetDrive(CString& out) const {
    Split(&out, nullptr, nullptr, nullptr);
}

void CFileSpec::GetDirectory(CString& out) const {
    Split(nullptr, &out, nullptr, nullptr);
}

void CFileSpec::GetDriveDir(CString& out) const {
    CString drive, dir;
    Split(&drive, &dir, nullptr, nullptr);
    // Empty for a path without a drive, where DirectoryText still gives the directory.
    out = drive.IsEmpty() ? CString() : drive + ":" + dir;
}

void CFileSpec::GetNameExt(CString& out) const {
    CString name, ext;
    Split(nullptr, nullptr, &name, &ext);
    out = name;
    if (!ext.IsEmpty()) out += "." + ext;
}

CString CFileSpec::GetNameExt() const {
    CString out;
    GetNameExt(out);
    return out;
}

CString CFileSpec::DirectoryText() const {
    CString drive, dir;
    Split(&drive, &dir, nullptr, nullptr);
    return drive.IsEmpty() ? dir : drive + ":" + dir;
}

void CFileSpec::SetDrive(char letter) {
    CString dir, name, ext;
    Split(nullptr, &dir, &name, &ext);
    m_path = MakePath(CString(letter), dir, name, ext);
}

void CFileSpec::SetDirectory(LPCSTR dir) {
    CString drive, name, ext;
    Split(&drive, nullptr, &name, &ext);
    CString d = dir ? dir : "";
    // The new directory is always counted from the root: "a" becomes "\a\", and null or an empty
    // text becomes "\".
    EnsureLeadingBackslash(d);
    EnsureTrailingBackslash(d);
    m_path = MakePath(drive, d, name, ext);
}

void CFileSpec::SetDriveDir(LPCSTR path) {
    CString nameExt = GetNameExt();
    m_path = AsDirectory(path ? path : "") + nameExt;
}

void CFileSpec::SetName(LPCSTR name) {
    CString drive, dir, ext;
    Split(&drive, &dir, nullptr, &ext);
    m_path = MakePath(drive, dir, name, ext);
}

// The extension may come with or without its dot, as MakePath adds a missing one; null or an empty
// text removes the extension.
void CFileSpec::SetExtension(LPCSTR ext) {
    CString drive, dir, name;
    Split(&drive, &dir, &name, nullptr);
    m_path = MakePath(drive, dir, name, ext);
}

void CFileSpec::SetNameExt(LPCSTR nameExt) {
    int start = m_path.GetLength() >= 2 && m_path[1] == ':' ? 2 : 0;
    // In "C:b.txt" there is no separator, so start - 1 points at the colon and the drive survives
    // the cut.
    int sep = std::max(LastSeparator(m_path), start - 1);
    m_path = m_path.Left(sep + 1) + nameExt;
}

// Puts sub between the directory and the file name: "C:\a\x.txt" with "b" becomes "C:\a\b\x.txt".
// One leading backslash of sub is dropped to avoid a doubled separator.
void CFileSpec::AppendDirectory(LPCSTR sub) {
    if (!sub || !*sub) return;
    CString drive, dir, name, ext;
    Split(&drive, &dir, &name, &ext);
    CString s = sub;
    StripLeadingChar(s, '\\');
    EnsureTrailingBackslash(s);
    EnsureTrailingBackslash(dir);
    m_path = MakePath(drive, dir + s, name, ext);
}

// Takes the last directory level out and keeps the file name: "C:\a\b\x.txt" becomes "C:\a\x.txt"
// and removed receives "b". At the root nothing changes and removed is empty.
void CFileSpec::UpDirectory(CString* removed) {
    CString drive, dir, name, ext;
    Split(&drive, &dir, &name, &ext);
    CString last;
    StripTrailingBackslash(dir);
    int sep = dir.ReverseFind('\\');
    if (sep >= 0 && sep + 1 < dir.GetLength()) {
        last = dir.Mid(sep + 1);
        dir = dir.Left(sep + 1);
    } else if (sep < 0 && !dir.IsEmpty()) {
        last = dir;
        dir.Empty();
    }
    if (removed) *removed = last;
    m_path = MakePath(drive, dir, name, ext);
}

void CFileSpec::SetToRoot() {
    CString drive;
    GetDrive(drive);
    m_path = MakePath(drive, "\\", "", "");
}

void CFileSpec::SetToCurrentDirectory() {
    m_path = AsDirectory(FromBuffer(GetCurrentDirectory));
}

void CFileSpec::SetToWindowsDirectory() {
    m_path = AsDirectory(FromUintBuffer(GetWindowsDirectory));
}

void CFileSpec::SetToSystemDirectory() {
    m_path = AsDirectory(FromUintBuffer(GetSystemDirectory));
}

void CFileSpec::SetToTempDirectory() {
    m_path = AsDirectory(FromBuffer(GetTempPath));
}

BOOL CFileSpec::Exists() const {
    return !m_path.IsEmpty() && GetFileAttributes(m_path) != INVALID_FILE_ATTRIBUTES;
}

// Lists the directory part of the path and stops at the first entry that is itself a directory;
// the file name plays no part. The handle is local, so a search begun by FindFirst is not
// disturbed.
BOOL CFileSpec::DirectoryPresent() const {
    CString drive, dir;
    Split(&drive, &dir, nullptr, nullptr);
    WIN32_FIND_DATA data{};
    HANDLE h = FindFirstFile(MakePath(drive, dir, "*", "*"), &data);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    BOOL found = FALSE;
    do {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) found = TRUE;
    } while (!found && FindNextFile(h, &data));
    FindClose(h);
    return found;
}

BOOL CFileSpec::FindFirst(DWORD attributeMask) {
    CloseSearch();
    WIN32_FIND_DATA data{};
    HANDLE h = FindFirstFile(m_path, &data);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    m_search = h;
    m_searchMask = attributeMask;
    do {
        // One shared bit is enough for a match, and a mask of 0 matches nothing.
        if (data.dwFileAttributes & attributeMask) {
            SetNameExt(data.cFileName);
            // Without the backslash, Split would take the directory that was found for a file
            // name.
            if (attributeMask & FILE_ATTRIBUTE_DIRECTORY) EnsureTrailingBackslash(m_path);
            return TRUE;
        }
    } while (FindNextFile(h, &data));
    return FALSE;
}

DWORD CFileSpec::GetSize() const {
    CFileStatus status;
    // 0 stands both for an empty file and for one whose status cannot be read.
    return CFile::GetStatus(m_path, status) ? DWORD(status.m_size) : 0;
}

time_t CFileSpec::GetModifiedTime() const {
    CFileStatus status;
    return CFile::GetStatus(m_path, status) ? status.m_mtime.GetTime() : 0;
}

BOOL CFileSpec::Delete() const {
    return DeleteFile(m_path);
}

BOOL CFileSpec::Rename(LPCSTR newPath) const {
    return MoveFile(m_path, newPath);
}

BOOL CFileSpec::ChangeTo() const {
    // Works on the directory part only: "C:\a\" means "C:\a", while "C:\a" means "C:\".
    // RemoveDirectory follows the same rule, but CreateDirectory takes the whole path.
    return SetCurrentDirectory(DirectoryText());
}

BOOL CFileSpec::RemoveDirectory() const {
    return ::RemoveDirectory(DirectoryText());
}

BOOL CFileSpec::CreateDirectory(BOOL recursive) const {
    int err = 0;
    return MakeDirectory(m_path, recursive, &err);
}

void CFileSpec::CreateDirectoryOrThrow(BOOL recursive) const {
    int err = 0;
    if (!MakeDirectory(m_path, recursive, &err)) CFileException::ThrowErrno(err, m_path);
}

BOOL CFileSpec::GetDiskFreeSpace(DWORD* sectorsPerCluster, DWORD* bytesPerSector, DWORD* freeClusters,
                                 DWORD* totalClusters) const {
    CString drive;
    GetDrive(drive);
    CString root = drive.IsEmpty() ? CString() : drive + ":\\";
    // A null root asks about the current drive.
    return ::GetDiskFreeSpace(root.IsEmpty() ? nullptr : root.c_str(), sectorsPerCluster, bytesPerSector,
                              freeClusters, totalClusters);
}

// Replaces the name and keeps directory and extension. Nothing is created, and after a FALSE the
// path holds the last name tried.
BOOL CFileSpec::MakeUniqueName(BOOL checkExists, int attempts) {
    for (int i = 0; i < attempts; ++i) {
        SetName(MakeRandomName(8));
        if (!checkExists || !Exists()) return TRUE;
    }
    return FALSE;
}

bool CFileSpec::operator==(const CFileSpec& other) const {
    // Both sides are made absolute first, so a relative path can equal a full one; case does not
    // count.
    return GetFullPath().CompareNoCase(other.GetFullPath()) == 0;
}

// Joins what Split cut apart. Only the first character of drive is used, so "C" and "C:" do the
// same; null or empty parts are left out together with their punctuation.
CString MakePath(LPCSTR drive, LPCSTR dir, LPCSTR name, LPCSTR ext) {
    CString path;
    if (drive && *drive) {
        path += drive[0];
        path += ':';
    }
    if (dir && *dir) {
        path += dir;
        if (!EndsInSeparator(path)) path += '\\';
    }
    if (name) path += name;
    if (ext && *ext) {
        if (*ext != '.') path += '.';
        path += ext;
    }
    return path;
}

CString MakeRandomName(int length) {
    // Five draws in order, printed last one first.
    int v[5];
    for (int& x : v)
        x = rand();
    char buf[24];
    wsprintf(buf, "%.4x%.4x%.4x%.4x%.4x", v[4], v[3], v[2], v[1], v[0]);
    CString name(buf);
    return length >= 0 && length < name.GetLength() ? name.Left(length) : name;
}

void StripLeadingChar(CString& s, char c) {
    if (!s.IsEmpty() && s[0] == c) s = s.Mid(1);
}

void StripLeadingBackslash(CString& s) {
    // A lone backslash is the root and stays. The trailing form below keeps it too.
    if (s.GetLength() > 1) StripLeadingChar(s, '\\');
}

void StripTrailingChar(CString& s, char c) {
    if (!s.IsEmpty() && s[s.GetLength() - 1] == c) s = s.Left(s.GetLength() - 1);
}

void StripTrailingBackslash(CString& s) {
    if (s.GetLength() >= 2) StripTrailingChar(s, '\\');
}

void EnsureLeadingBackslash(CString& s) {
    if (s.IsEmpty() || s[0] != '\\') s = "\\" + s;
}

void EnsureTrailingBackslash(CString& s) {
    if (s.IsEmpty() || s[s.GetLength() - 1] != '\\') s += '\\';
}

void TruncateString(CString& s, int n) {
    // A negative n leaves the text alone.
    if (n >= 0 && s.GetLength() > n) s = s.Left(n);
}
