#pragma once
// The drive table and DOS path resolution, shared by the file, find and drive calls.

#include "base/Types.h"

#include <string>
#include <string_view>

namespace vl_files_detail {

struct Drive {
    std::string native; // lexically normal absolute path
    std::string real;   // the same folder with links resolved, when it exists
    UINT type = 3;
    std::string label;        // cp1252
    long long freeBytes = -1; // test cap on the free space reported, -1 for none
};

// Letter 'A'..'Z' (either case); NULL when the letter is not mapped.
const Drive* FindDrive(char letter);
// The letter of the longest mount holding an absolute normal native path, and the rest below it
// ("" or "a/b"); 0 when no mount holds it.
char MountOf(const std::string& native, std::string* rest);

// Absolute, lexically normal form of a native path (relative ones against the working directory).
std::string NormalizeNative(std::string_view path);
// The DOS form of the working directory, "C:\" or "C:\A\B".
std::string CurrentDosDir();
// The full DOS form of a path: drive and root supplied from the current directory, '/' as '\', "." and
// ".." folded (".." stops at the root); a trailing '\' is kept.
bool DosFullPath(std::string_view path, std::string* full, LONG* pErr);
// A path from above the line to a native one. DOS paths go through the drive table, each component matched
// without case when nothing matches exactly (the first of several in byte order); a path that begins with
// '/' is taken as native. The last component may hold '*' and '?' when bWildLast.
bool ResolvePath(const char* path, std::string* native, LONG* pErr, bool bWildLast = false);
// DOS form of a native path; empty when no mount holds it.
std::string NativeToDosString(const std::string& native);
// A Win32 error for an errno met on a native path: ENOENT becomes file-not-found when the folder exists,
// path-not-found otherwise.
LONG PathErrno(int err, const std::string& native);

} // namespace vl_files_detail
