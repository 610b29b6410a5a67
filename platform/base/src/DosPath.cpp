/*
 * Turns DOS paths into native ones and back. ResolvePath has DosFullPath make the path absolute,
 * finds the drive, then walks down from the mount folder, asking MatchComponent for the spelling
 * on disk of each component. The way back goes through NormalizeNative and MountOf and does not
 * need the path to exist. Both directions share Split and Fold. Failures come back as false with a
 * Win32 code in pErr; the thread's last error is left to the caller.
 */
#include "base/DosPath.h"

#include "base/CodePage.h"
#include "base/Exceptions.h"

#include "DriveTable.h"
#include "PathText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vl_files_detail {

namespace {

// Empty pieces are kept: "\A\" gives "", "A" and "", and an empty string gives one empty piece.
// Fold drops them, so doubled and trailing separators disappear there.
std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= s.size()) {
        size_t j = s.find(sep, i);
        if (j == std::string_view::npos) j = s.size();
        parts.emplace_back(s.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

// Folds "", "." and ".." into a list of components; ".." at the top stays at the top.
void Fold(std::vector<std::string>& out, const std::vector<std::string>& parts) {
    for (const auto& p : parts) {
        if (p.empty() || p == ".") continue;
        if (p == "..") {
            // out may already hold the current directory, so ".." climbs out of that too: A, B
            // followed by "..\C" leaves A, C.
            if (!out.empty()) out.pop_back();
            continue;
        }
        out.push_back(p);
    }
}

bool ValidComponent(const std::string& c, bool wild) {
    for (char ch : c) {
        auto b = BYTE(ch);
        // The test is on the unsigned byte; as a signed char, every accented letter would be
        // negative and fall below 0x20.
        if (b < 0x20 || ch == '<' || ch == '>' || ch == ':' || ch == '"' || ch == '|') return false;
        if (!wild && (ch == '?' || ch == '*')) return false;
    }
    return true;
}

std::string Join(const std::string& dir, const std::string& name) {
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// The native name of one DOS component in dir: the exact name when it exists, else the first in byte order
// that matches without case, else the name as given (a new name keeps its case).
std::string MatchComponent(const std::string& dir, const std::string& ansi, bool* pFound) {
    std::string exact = PathAnsiToUtf8(ansi);
    struct stat st {};
    *pFound = true;
    // lstat does not follow links, so a link whose target is gone still counts as an existing
    // name.
    if (::lstat(Join(dir, exact).c_str(), &st) == 0) return exact;
    std::vector<std::string> hits;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            bool lossy = false;
            std::string a = PathUtf8ToAnsi(name, &lossy);
            if (!lossy && a.size() == ansi.size() && VLCompareNoCase(a, ansi) == 0) hits.push_back(name);
        }
        ::closedir(d);
    }
    // A folder that cannot be opened also ends here, as if it held no match.
    if (hits.empty()) {
        *pFound = false;
        return exact;
    }
    // readdir promises no order, so the smallest name keeps the choice repeatable: "readme" finds
    // "README" before "Readme".
    return *std::min_element(hits.begin(), hits.end());
}

} // namespace

// The folding is by text alone: "/a/link/.." becomes "/a", wherever the link points.
std::string NormalizeNative(std::string_view path) {
    std::string abs(path);
    if (abs.empty() || abs[0] != '/') {
        char buf[PATH_MAX];
        std::string cwd = ::getcwd(buf, sizeof buf) ? buf : "/";
        abs = cwd + "/" + abs;
    }
    std::vector<std::string> comps;
    Fold(comps, Split(abs, '/'));
    std::string out;
    for (const auto& c : comps)
        out += "/" + c;
    return out.empty() ? "/" : out;
}

std::string NativeToDosString(const std::string& native) {
    std::string rest;
    char letter = MountOf(NormalizeNative(native), &rest);
    if (!letter) return {};
    std::string dos = std::string(1, letter) + ":\\";
    for (char& ch : rest) {
        // A backslash inside a native name cannot be shown in DOS form.
        if (ch == '\\')
            ch = '?';
        else if (ch == '/')
            ch = '\\';
    }
    return dos + PathUtf8ToAnsi(rest);
}

std::string CurrentDosDir() {
    char buf[PATH_MAX];
    std::string dos;
    if (::getcwd(buf, sizeof buf)) dos = NativeToDosString(buf);
    return dos.empty() ? std::string("C:\\") : dos;
}

// With C:\A as the current directory, "b\..\c" gives "C:\A\c", "\c" gives "C:\c" and "D:c" gives
// "D:\c".
bool DosFullPath(std::string_view path, std::string* full, LONG* pErr) {
    std::string p(path);
    std::replace(p.begin(), p.end(), '/', '\\');
    if (p.empty()) {
        *pErr = ERROR_PATH_NOT_FOUND;
        return false;
    }
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') {
        // Network names have no drive to map to.
        *pErr = ERROR_PATH_NOT_FOUND;
        return false;
    }
    std::string cwd = CurrentDosDir();
    char drive = cwd[0];
    std::vector<std::string> comps;
    std::string rest = p;
    bool letter =
        p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    if (letter) {
        // Clearing bit 0x20 makes the letter upper case, which the comparison with cwd[0] below
        // relies on.
        drive = char(p[0] & ~0x20);
        rest = p.substr(2);
    }
    bool rooted = !rest.empty() && rest[0] == '\\';
    // A relative path on the current drive starts from the current directory; on another drive, from its
    // root.
    if (!rooted && drive == cwd[0]) Fold(comps, Split(std::string_view(cwd).substr(3), '\\'));
    Fold(comps, Split(rest, '\\'));
    std::string out = std::string(1, drive) + ":\\";
    for (size_t i = 0; i < comps.size(); ++i)
        out += (i ? "\\" : "") + comps[i];
    // With no components, out is "C:\" and already ends in the separator.
    if (!comps.empty() && p.back() == '\\') out += '\\';
    *full = out;
    return true;
}

// The result is stored in native only on success; on failure the caller's string is unchanged and
// pErr holds the reason.
bool ResolvePath(const char* path, std::string* native, LONG* pErr, bool bWildLast) {
    if (!path || !*path) {
        *pErr = ERROR_PATH_NOT_FOUND;
        return false;
    }
    if (path[0] == '/') {
        *native = NormalizeNative(path);
        return true;
    }
    std::string full;
    if (!DosFullPath(path, &full, pErr)) return false;
    // MAX_PATH counts the NUL, so MAX_PATH - 1 characters is the longest path accepted. The folded
    // DOS text is measured, and native paths returned above have no such limit.
    if (full.size() >= size_t(MAX_PATH)) {
        *pErr = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    const Drive* d = FindDrive(full[0]);
    if (!d) {
        *pErr = ERROR_PATH_NOT_FOUND;
        return false;
    }
    std::vector<std::string> comps;
    Fold(comps, Split(std::string_view(full).substr(3), '\\'));
    std::string cur = d->native;
    bool exists = true;
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!ValidComponent(comps[i], bWildLast && i + 1 == comps.size())) {
            *pErr = ERROR_INVALID_NAME;
            return false;
        }
        // Below a name that does not exist nothing can match; the rest keeps its case.
        std::string name = exists ? MatchComponent(cur, comps[i], &exists) : PathAnsiToUtf8(comps[i]);
        cur = Join(cur, name);
    }
    if (!comps.empty() && full.back() == '\\') cur += '/';
    *native = cur;
    return true;
}

// For "/a/b/" the trailing slash goes first, so the folder tested is "/a" and not "/a/b" itself.
LONG PathErrno(int err, const std::string& native) {
    if (err != ENOENT) return VLErrnoToWin32(err);
    std::string dir = native;
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    size_t slash = dir.find_last_of('/');
    dir = slash == 0 || slash == std::string::npos ? "/" : dir.substr(0, slash);
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

} // namespace vl_files_detail

std::string VLDosToNative(LPCSTR dosPath) {
    std::string native;
    LONG err = 0;
    // The error code is dropped here; an empty string is the only sign of failure.
    return vl_files_detail::ResolvePath(dosPath, &native, &err) ? native : std::string();
}

CString VLNativeToDos(const std::string& nativePath) {
    return CString(vl_files_detail::NativeToDosString(nativePath));
}
