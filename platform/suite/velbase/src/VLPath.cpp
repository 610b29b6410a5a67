/*
 * Takes path texts apart, joins them and checks them against the disk. The Extract functions share
 * one step: Split finds the offsets where the parts end, and Slice cuts the wanted range out of
 * the original text, so drive, directory, stem and extension put together give the path back. Both
 * kinds of slash count as separators. The IsValid checks build on the same offsets and ask the
 * system only about the drive or folder, not about the file itself.
 */
#include "velbase/VLPath.h"

#include "base/Drives.h"
#include "base/FileFind.h"
#include "base/Win32File.h"

#include <string_view>

namespace {

bool IsSep(char c) {
    return c == '\\' || c == '/';
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Where the parts of a path text end: [0, drive) [drive, dir) [dir, ext) [ext, size).
struct PathParts {
    size_t drive = 0;
    size_t dir = 0;
    size_t ext = 0;
    size_t size = 0;
};

// Answers the text's size when no separator follows, so the result can serve as an end offset.
size_t NextSep(std::string_view p, size_t from) {
    while (from < p.size() && !IsSep(p[from]))
        ++from;
    return from;
}

PathParts Split(LPCSTR path) {
    std::string_view p = path ? path : "";
    PathParts parts;
    parts.size = p.size();
    if (p.size() >= 2 && IsAsciiLetter(p[0]) && p[1] == ':') {
        parts.drive = 2;
    } else if (p.size() >= 2 && IsSep(p[0]) && IsSep(p[1])) {
        // \\server\share: the server, then the share.
        size_t server = NextSep(p, 2);
        // For \\srv\share\x the server ends at 5 and the drive part at 11, before the separator
        // that opens the directory.
        parts.drive = server < p.size() ? NextSep(p, server + 1) : server;
    }
    parts.dir = parts.drive;
    // The last separator wins: C:\a\b.txt gives drive 2, dir 5, ext 6 and size 10.
    for (size_t i = parts.drive; i < p.size(); ++i)
        if (IsSep(p[i])) parts.dir = i + 1;
    parts.ext = p.size();
    std::string_view name = p.substr(parts.dir);
    // "." and ".." are names, not extensions.
    if (name.find_first_not_of('.') != std::string_view::npos) {
        // The last dot counts, so a.tar.gz has the extension .gz, dot included.
        size_t dot = name.rfind('.');
        if (dot != std::string_view::npos) parts.ext = parts.dir + dot;
    }
    return parts;
}

CString Slice(LPCSTR path, size_t from, size_t to) {
    // A null path has all offsets 0 and leaves here as an empty string, before the pointer is
    // used.
    return to > from ? CString(path + from, int(to - from)) : CString();
}

bool IsDirectory(LPCSTR path) {
    DWORD attr = GetFileAttributes(path);
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

CString VLPath::ExtractDrive(LPCSTR path) {
    return Slice(path, 0, Split(path).drive);
}

CString VLPath::ExtractDirectory(LPCSTR path) {
    PathParts parts = Split(path);
    return Slice(path, parts.drive, parts.dir);
}

CString VLPath::ExtractDirectoryWithDrive(LPCSTR path) {
    return Slice(path, 0, Split(path).dir);
}

CString VLPath::ExtractFileName(LPCSTR path) {
    PathParts parts = Split(path);
    return Slice(path, parts.dir, parts.size);
}

CString VLPath::ExtractFileStem(LPCSTR path) {
    PathParts parts = Split(path);
    return Slice(path, parts.dir, parts.ext);
}

CString VLPath::ExtractFileExt(LPCSTR path) {
    PathParts parts = Split(path);
    return Slice(path, parts.ext, parts.size);
}

CString VLPath::ExtractPathNoExtention(LPCSTR path) {
    return Slice(path, 0, Split(path).ext);
}

CString VLPath::MakePath(LPCSTR dir, LPCSTR name, LPCSTR ext) {
    CString path(dir);
    // A bare drive keeps its meaning: "C:" + "x" is C:x, on that drive's current directory.
    bool bareDrive = path.GetLength() == 2 && IsAsciiLetter(path[0]) && path[1] == ':';
    if (!bareDrive) AddSlash(path);
    std::string_view n = name ? name : "";
    // Leading separators of the name go only when the folder already ends in one, so "C:\a" and
    // "\b" make C:\a\b. With an empty folder the name keeps them.
    if (!path.IsEmpty() && IsSep(path[path.GetLength() - 1]))
        while (!n.empty() && IsSep(n.front()))
            n.remove_prefix(1);
    path += CString(n);
    std::string_view e = ext ? ext : "";
    // "txt" and ".txt" give the same result; an empty extension adds no dot.
    if (!e.empty()) {
        while (!e.empty() && e.front() == '.')
            e.remove_prefix(1);
        path += '.';
        path += CString(e);
    }
    return path;
}

CString& VLPath::AddSlash(CString& path) {
    if (!path.IsEmpty() && !IsSep(path[path.GetLength() - 1])) path += '\\';
    return path;
}

BOOL VLPath::FindFile(LPCSTR path) {
    if (!path || !*path) return FALSE;
    WIN32_FIND_DATA data;
    HANDLE h = FindFirstFile(path, &data);
    if (h == INVALID_HANDLE_VALUE) return FALSE;
    FindClose(h);
    return TRUE;
}

BOOL VLPath::IsValidDrive(LPCSTR path) {
    CString drive = ExtractDrive(path);
    if (drive.IsEmpty()) return TRUE;
    // Network shares are not in the drive table.
    if (drive.GetLength() != 2) return FALSE;
    // The backslash makes it the root; a bare "C:" would mean the current directory on that drive.
    UINT type = GetDriveType(drive + "\\");
    return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR;
}

BOOL VLPath::IsValidPath(LPCSTR path) {
    if (!IsValidDrive(path)) return FALSE;
    PathParts parts = Split(path);
    CString drive = ExtractDrive(path);
    CString dir = ExtractDirectory(path);
    // Without a directory part a plain name passes, while C:x.txt needs the root of C: to exist.
    if (dir.IsEmpty()) return drive.IsEmpty() || IsDirectory(drive + "\\") ? TRUE : FALSE;
    // The folder itself, without the separator that ends it (the root keeps its one).
    CString folder = Slice(path, 0, parts.dir);
    if (folder.GetLength() > int(parts.drive) + 1) folder = folder.Left(folder.GetLength() - 1);
    return IsDirectory(folder) ? TRUE : FALSE;
}

BOOL VLPath::IsValidFilename(LPCSTR name) {
    if (!name || !*name) return FALSE;
    for (const char* p = name; *p; ++p) {
        // Where char is signed, bytes from 128 up are negative and would be refused as control
        // characters without the cast.
        if (static_cast<unsigned char>(*p) < 32) return FALSE;
        if (std::string_view("\\/:*?\"<>|").find(*p) != std::string_view::npos) return FALSE;
    }
    return TRUE;
}
