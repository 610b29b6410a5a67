#include "base/FileStamp.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void VLSetFileModTime(LPCSTR lpszFileName, time_t t) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = t;
    times[1].tv_nsec = 0;
    if (::utimensat(AT_FDCWD, lpszFileName, times, 0) != 0) CFileException::ThrowErrno(errno, lpszFileName);
}

void VLSetFileReadOnly(LPCSTR lpszFileName) {
    struct stat st {};
    if (::stat(lpszFileName, &st) != 0) CFileException::ThrowErrno(errno, lpszFileName);
    mode_t mode = st.st_mode & 07777 & ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    if (::chmod(lpszFileName, mode) != 0) CFileException::ThrowErrno(errno, lpszFileName);
}

BOOL VLCreateFileNoFollow(CFile& file, LPCSTR lpszFileName, CFileException* pError) {
    int fd = ::open(lpszFileName, O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        int err = errno;
        if (pError) {
            // ELOOP is what a link at the final component gives; it is refused access, not a bad path.
            pError->m_cause = err == ELOOP ? CFileException::accessDenied : CFileException::ErrnoToException(err);
            pError->m_lOsError = err == ELOOP ? ERROR_ACCESS_DENIED : VLErrnoToWin32(err);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    file.m_hFile = UINT(fd);
    file.m_bCloseOnDelete = TRUE;
    file.SetFilePath(lpszFileName);
    return TRUE;
}

LONGLONG VLGetFilePosition64(const CFile& file) {
    off_t pos = ::lseek(int(file.m_hFile), 0, SEEK_CUR);
    if (pos < 0) CFileException::ThrowErrno(errno, file.GetFilePath());
    return LONGLONG(pos);
}

void VLSeekFile64(CFile& file, LONGLONG pos) {
    if (pos < 0 || ::lseek(int(file.m_hFile), off_t(pos), SEEK_SET) < 0)
        throw CFileException(CFileException::badSeek, ERROR_SEEK, file.GetFilePath());
}
