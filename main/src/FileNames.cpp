/*
 * Answers questions about DOS-style paths by converting them to native ones and asking stat.
 */
#include "main/FileNames.h"

#include "base/DosPath.h"

#include <sys/stat.h>

bool SameFile(const CString& a, const CString& b) {
    if (a.IsEmpty() || b.IsEmpty()) return false;
    const std::string na = VLDosToNative(a), nb = VLDosToNative(b);
    if (na == nb) return true;
    struct stat sa {
    }, sb{};
    // Different spellings or links still match when device and inode agree; both files must exist.
    return ::stat(na.c_str(), &sa) == 0 && ::stat(nb.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool FileExists(const CString& dosPath) {
    struct stat st {};
    return ::stat(VLDosToNative(dosPath).c_str(), &st) == 0;
}
