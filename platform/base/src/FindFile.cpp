/*
 * Implements the Win32 file search as a snapshot. FindFirstFile splits the name into folder and
 * pattern, reads the whole folder, matches and sorts the names, and stores a filled record for
 * each in a FindObject. FindNextFile then steps through those records without touching the disk,
 * so later changes in the folder do not show. FindClose releases the search.
 */
#include "base/FileFind.h"

#include "base/CodePage.h"

#include "DriveTable.h"
#include "FileCore.h"
#include "KernelObjects.h"
#include "PathText.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace vl_files_detail;

namespace {

struct FindObject : KernelObject {
    std::vector<WIN32_FIND_DATA> entries;
    // Index of the record FindNextFile returns next; FindFirstFile hands out record 0 itself.
    size_t next = 0;
    // A search handle is ended by FindClose.
    bool ClosedByCloseHandle() const override { return false; }
};

bool Match(const char* p, const char* s) {
    // '*' backtracks to the last star only, which is enough for globs.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        // The star is tested before the literal comparison because a native name may itself
        // contain '*'. It begins by matching nothing.
        if (*p == '*') {
            star = p++;
            resume = s;
        } else if (*p == '?' || (*p && VLUpperByte(BYTE(*p)) == VLUpperByte(BYTE(*s)))) {
            ++p, ++s;
        } else if (star) {
            // On a mismatch the last star swallows one more character and matching resumes behind
            // it. "*ab" against "aab" fails at the second 'a', restarts there and succeeds.
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    while (*p == '*')
        ++p;
    return *p == 0;
}

// Adds the DOS rules for names without a dot: "*.*" is retried as "*" and so finds "README", and a
// single trailing dot, as in "*.", asks for names without an extension.
bool MatchDos(const std::string& pattern, const std::string& name) {
    if (Match(pattern.c_str(), name.c_str())) return true;
    bool dotless = name.find('.') == std::string::npos;
    size_t n = pattern.size();
    if (dotless && n >= 2 && pattern.compare(n - 2, 2, ".*") == 0)
        return Match(pattern.substr(0, n - 2).c_str(), name.c_str());
    if (dotless && n >= 2 && pattern.back() == '.' && pattern[n - 2] != '.')
        return Match(pattern.substr(0, n - 1).c_str(), name.c_str());
    return false;
}

FILETIME ToFileTime(const struct timespec& t) {
    constexpr long long kEpochDiff = 11644473600LL; // 1601 to 1970, in seconds
    unsigned long long v =
        (unsigned long long)(t.tv_sec + kEpochDiff) * 10000000ULL + (unsigned long long)(t.tv_nsec / 100);
    return FILETIME{DWORD(v & 0xFFFFFFFF), DWORD(v >> 32)};
}

bool Entry(const std::string& dir, const std::string& native, const std::string& shown, WIN32_FIND_DATA* d) {
    struct stat st {};
    std::string path = dir == "/" ? "/" + native : dir + "/" + native;
    // Both dot entries describe the searched folder itself.
    if (native == "." || native == "..") path = dir;
    // stat follows links; the lstat fallback keeps a dangling link in the listing.
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) return false;
    std::memset(d, 0, sizeof *d);
    DWORD a = AttributesOf(st, path);
    // The path is the folder's own here, so a folder named ".x" would otherwise mark its dot
    // entries as hidden.
    if (native == "." || native == "..") a &= ~FILE_ATTRIBUTE_HIDDEN;
    d->dwFileAttributes = a ? a : FILE_ATTRIBUTE_NORMAL;
    // st_ctim is the time of the last status change, the nearest that stat offers.
    d->ftCreationTime = ToFileTime(st.st_ctim);
    d->ftLastAccessTime = ToFileTime(st.st_atim);
    d->ftLastWriteTime = ToFileTime(st.st_mtim);
    unsigned long long size = S_ISDIR(st.st_mode) ? 0 : (unsigned long long)st.st_size;
    d->nFileSizeHigh = DWORD(size >> 32);
    d->nFileSizeLow = DWORD(size & 0xFFFFFFFF);
    // A name too long for the field is cut off and still terminated.
    std::snprintf(d->cFileName, sizeof d->cFileName, "%s", shown.c_str());
    return true;
}

} // namespace

HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATA lpFindFileData) {
    if (!lpFileName || !lpFindFileData) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // The folder and the pattern: native names split at '/', DOS names at '\' of their full form.
    std::string dirName, pattern;
    bool root = false;
    LONG err = 0;
    if (lpFileName[0] == '/') {
        std::string s = lpFileName;
        size_t slash = s.find_last_of('/');
        dirName = slash == 0 ? "/" : s.substr(0, slash);
        pattern = s.substr(slash + 1);
    } else {
        std::string full;
        if (!DosFullPath(lpFileName, &full, &err)) {
            SetLastError(DWORD(err));
            return INVALID_HANDLE_VALUE;
        }
        size_t slash = full.find_last_of('\\');
        // At a drive root the backslash stays: "C:\*.txt" gives "C:\", while "C:\dir\*.txt" gives
        // "C:\dir". A bare "C:" would mean the drive's current folder.
        dirName = full.substr(0, slash == 2 ? 3 : slash);
        pattern = full.substr(slash + 1);
        root = slash == 2;
    }
    std::string dir;
    // A name ending in a separator has no pattern and finds nothing. Wildcards pass this test.
    if (pattern.empty() || pattern.find_first_of("<>:\"|/\\") != std::string::npos) {
        SetLastError(pattern.empty() ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_NAME);
        return INVALID_HANDLE_VALUE;
    }
    if (!ResolvePath(dirName.c_str(), &dir, &err)) {
        SetLastError(DWORD(err));
        return INVALID_HANDLE_VALUE;
    }
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::vector<std::pair<std::string, std::string>> names; // native, shown
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        // The dot entries are added after sorting, so that they come first.
        if (name == "." || name == "..") continue;
        std::string shown = PathUtf8ToAnsi(name);
        // A backslash in a native name would look like a separator to the caller. The pattern is
        // matched against this shown form, while the native name is kept for stat.
        std::replace(shown.begin(), shown.end(), '\\', '?');
        if (MatchDos(pattern, shown)) names.emplace_back(name, shown);
    }
    ::closedir(d);
    // readdir promises no order; sorting by native bytes makes the result repeatable.
    std::sort(names.begin(), names.end());
    // Below a drive's root a folder lists itself and its parent first.
    if (!root) {
        // Each goes in at the front, so ".." before "." here lists "." first.
        for (const char* dots : {"..", "."})
            if (MatchDos(pattern, dots)) names.insert(names.begin(), {dots, dots});
    }
    auto obj = std::make_unique<FindObject>();
    for (const auto& [native, shown] : names) {
        WIN32_FIND_DATA fd;
        // A file deleted since the folder was read is dropped.
        if (Entry(dir, native, shown, &fd)) obj->entries.push_back(fd);
    }
    if (obj->entries.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *lpFindFileData = obj->entries[0];
    obj->next = 1;
    return AddKernel(std::move(obj));
}

BOOL FindNextFile(HANDLE hFindFile, LPWIN32_FIND_DATA lpFindFileData) {
    FindObject* f = FindKernel<FindObject>(hFindFile);
    if (!f) return FALSE;
    if (f->next >= f->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    // A null buffer skips the record but still advances.
    if (lpFindFileData) *lpFindFileData = f->entries[f->next];
    ++f->next;
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile) {
    // The lookup precedes Remove, so a handle that is not a search stays in the table.
    if (!FindKernel<FindObject>(hFindFile)) return FALSE;
    KernelTable().Remove(reinterpret_cast<uintptr_t>(hFindFile));
    return TRUE;
}
