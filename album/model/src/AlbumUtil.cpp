/*
 * Small helpers for paths, drive lists, registry texts and file deletion. The functions that split
 * a path work on its text alone, take both slashes as separators and leave the separator on the
 * root or directory, so RootOfPath and PathBelowRoot join back to the whole path.
 */
#include "model/AlbumUtil.h"

#include "model/ResMessage.h"

#include "base/CFile.h"
#include "base/Drives.h"
#include "base/System.h"
#include "base/Win32File.h"

#include <cstring>
#include <vector>

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// The index after the first separator at or after i; -1 when there is none.
int AfterSeparator(const char* path, int i) {
    for (; path[i]; ++i)
        if (IsSeparator(path[i])) return i + 1;
    return -1;
}

} // namespace

BOOL IsWin32s() {
    OSVERSIONINFO info{};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionEx(&info) && info.dwPlatformId == VER_PLATFORM_WIN32s;
}

// Tests by opening for reading, so a directory, or a file another program holds open for writing,
// answers FALSE.
BOOL FileExists(const char* path) {
    HANDLE h = CreateFile(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    CloseHandle(h);
    return TRUE;
}

DWORD ListDriveRoots(DWORD size, char* buffer) {
    const DWORD mask = GetLogicalDrives();
    DWORD n = 0;
    for (int i = 0; i < 32; ++i) {
        // An entry needs four characters, and the list's closing NUL one more.
        if (!(mask & (1u << i)) || size - n < 5 || n >= size) continue;
        buffer[n++] = char('a' + i);
        buffer[n++] = ':';
        buffer[n++] = '\\';
        buffer[n++] = '\0';
    }
    if (n < size) buffer[n] = '\0';
    // The count includes the closing NUL: drives a and c give 4 + 4 + 1 = 9, while a buffer of 8
    // takes only the first and gives 5.
    return n + 1;
}

CString RootOfPath(const char* path) {
    int end = -1;
    if (IsSeparator(path[0]) && IsSeparator(path[1])) {
        // \\server\share\dir has the root \\server\share\; with no separator after the share, the
        // whole path is the root.
        const int share = AfterSeparator(path, 2);
        end = share < 0 ? -1 : AfterSeparator(path, share);
    } else {
        end = AfterSeparator(path, 0);
    }
    return end < 0 ? CString(path) : CString(path, end);
}

CString PathBelowRoot(const char* path) {
    return CString(path + RootOfPath(path).GetLength());
}

CString DirectoryOfPath(const char* path) {
    const char* back = std::strrchr(path, '\\');
    const char* slash = std::strrchr(path, '/');
    const char* last = back > slash ? back : slash;
    return last ? CString(path, int(last - path) + 1) : CString();
}

CString VolumePathToUnc(const char* text) {
    const char* colon = std::strchr(text, ':');
    // A colon at index 1 follows a drive letter, so c:\dir stays as it is, while server\vol:\dir
    // becomes \\server\vol\dir.
    if (!colon || colon - text < 2) return CString(text);
    return CString("\\\\") + CString(text, int(colon - text)) + CString(colon + 1);
}

SResString ConcatResString(const char* text, SResString& other) {
    return SResString(CString(text) + other.GetText());
}

SResString RegistryReadString(HKEY root, const char* keyPath, const char* valueName, DWORD maxSize,
                              DWORD* type) {
    *type = REG_SZ;
    std::vector<char> buf(size_t(maxSize) + 1, '\0');
    HKEY key = nullptr;
    // Made from a text so that it counts as loaded. It stays empty when the key or value is
    // missing or the value is longer than maxSize.
    SResString result{CString()};
    if (IsWin32s()) {
        // RegQueryValue reads the unnamed value of a subkey, so valueName names a subkey in this
        // branch, and *type stays REG_SZ.
        LONG len = LONG(maxSize);
        if (RegOpenKey(root, keyPath, &key) == ERROR_SUCCESS &&
            RegQueryValue(key, valueName, buf.data(), &len) == ERROR_SUCCESS) {
            buf[size_t(len > 0 && DWORD(len) <= maxSize ? len : 0)] = '\0';
            result = SResString(CString(buf.data()));
        }
    } else {
        // Reading needs no more: a key the user may read but not change still reads.
        DWORD len = maxSize;
        if (RegOpenKeyEx(root, keyPath, 0, KEY_READ, &key) == ERROR_SUCCESS &&
            RegQueryValueEx(key, valueName, nullptr, type, reinterpret_cast<BYTE*>(buf.data()), &len) ==
                ERROR_SUCCESS) {
            // A stored string may lack its NUL; the buffer's extra byte leaves room for one even
            // at len == maxSize.
            buf[len <= maxSize ? len : 0] = '\0';
            result = SResString(CString(buf.data()));
        }
    }
    if (key) RegCloseKey(key);
    return result;
}

void DeleteFileQuietly(SResString& path) {
    try {
        CFile::Remove(path.GetText());
    } catch (CFileException& e) {
        // A file that is already gone counts as deleted; other file errors are reported here and
        // do not reach the caller.
        if (e.m_cause != CFileException::fileNotFound) ReportException(&e);
    }
}
