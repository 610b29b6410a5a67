/*
 * Sets a file's modification time by name, and tells whether an open CFile is still the file found
 * at a path. Both resolve the name to a native path first.
 */
#include "base/FileStamp.h"

#include "DriveTable.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

using vl_files_detail::ResolvePath;

void VLSetFileModTime(LPCSTR lpszFileName, time_t t) {
    std::string native;
    LONG err = 0;
    if (!ResolvePath(lpszFileName, &native, &err)) CFileException::ThrowOsError(err, lpszFileName);
    // The access time stays as it is.
    struct timespec times[2] = {{0, UTIME_OMIT}, {t, 0}};
    if (::utimensat(AT_FDCWD, native.c_str(), times, 0) != 0) CFileException::ThrowErrno(errno, lpszFileName);
}

BOOL VLFileIsAtPath(const CFile& file, LPCSTR lpszFileName) {
    std::string native;
    LONG err = 0;
    if (file.m_hFile == CFile::hFileNull || !ResolvePath(lpszFileName, &native, &err)) return FALSE;
    struct stat atPath {
    }, open{};
    // lstat does not follow a symbolic link, so a link to the open file does not count as the
    // file.
    if (::lstat(native.c_str(), &atPath) != 0 || ::fstat(int(file.m_hFile), &open) != 0) return FALSE;
    // Device and inode identify a file; one replaced under the same name fails the test.
    return S_ISREG(atPath.st_mode) && atPath.st_dev == open.st_dev && atPath.st_ino == open.st_ino;
}
