#include "base/CFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

CFile::CFile() = default;

CFile::CFile(int hFile) : m_hFile(UINT(hFile)) {}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) throw e;
}

CFile::~CFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete) Close();
}

BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    int flags = 0;
    switch (nOpenFlags & 3) {
    case modeRead: flags = O_RDONLY; break;
    case modeWrite: flags = O_WRONLY; break;
    default: flags = O_RDWR; break;
    }
    if (nOpenFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
    }
    flags |= O_CLOEXEC;
    m_strFileName = lpszFileName;
    int fd = ::open(lpszFileName, flags, 0666);
    if (fd < 0) {
        if (pError) {
            pError->m_cause = CFileException::ErrnoToException(errno);
            pError->m_lOsError = VLErrnoToWin32(errno);
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    }
    m_hFile = UINT(fd);
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

DWORD CFile::GetPosition() const {
    off_t pos = ::lseek(int(m_hFile), 0, SEEK_CUR);
    if (pos < 0) CFileException::ThrowErrno(errno, m_strFileName);
    return DWORD(pos);
}

CString CFile::GetFileName() const {
    int i = m_strFileName.ReverseFind('\\');
    int j = m_strFileName.ReverseFind('/');
    return m_strFileName.Mid((i > j ? i : j) + 1);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFile::GetFilePath() const { return m_strFileName; }
void CFile::SetFilePath(LPCSTR lpszNewName) { m_strFileName = lpszNewName; }

DWORD CFile::SeekToEnd() { return DWORD(Seek(0, end)); }
void CFile::SeekToBegin() { Seek(0, begin); }

CFile* CFile::Duplicate() const {
    int fd = ::dup(int(m_hFile));
    if (fd < 0) CFileException::ThrowErrno(errno, m_strFileName);
    auto* f = new CFile(fd);
    f->m_bCloseOnDelete = TRUE;
    f->m_strFileName = m_strFileName;
    return f;
}

LONG CFile::Seek(LONG lOff, UINT nFrom) {
    int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(int(m_hFile), lOff, whence);
    if (pos < 0) CFileException::ThrowErrno(errno, m_strFileName);
    return LONG(pos);
}

void CFile::SetLength(DWORD dwNewLen) {
    if (::ftruncate(int(m_hFile), off_t(dwNewLen)) != 0) CFileException::ThrowErrno(errno, m_strFileName);
}

DWORD CFile::GetLength() const {
    struct stat st {};
    if (::fstat(int(m_hFile), &st) != 0) CFileException::ThrowErrno(errno, m_strFileName);
    return DWORD(st.st_size);
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    UINT done = 0;
    while (done < nCount) {
        ssize_t n = ::read(int(m_hFile), static_cast<char*>(lpBuf) + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        if (n == 0) break;
        done += UINT(n);
    }
    return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    UINT done = 0;
    while (done < nCount) {
        ssize_t n = ::write(int(m_hFile), static_cast<const char*>(lpBuf) + done, nCount - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            CFileException::ThrowErrno(errno, m_strFileName);
        }
        done += UINT(n);
    }
}

void CFile::LockRange(DWORD dwPos, DWORD dwCount) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(dwPos);
    fl.l_len = off_t(dwCount);
    if (::fcntl(int(m_hFile), F_OFD_SETLK, &fl) != 0)
        throw CFileException(CFileException::lockViolation, ERROR_LOCK_VIOLATION, m_strFileName);
}

void CFile::UnlockRange(DWORD dwPos, DWORD dwCount) {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(dwPos);
    fl.l_len = off_t(dwCount);
    if (::fcntl(int(m_hFile), F_OFD_SETLK, &fl) != 0)
        throw CFileException(CFileException::lockViolation, ERROR_LOCK_VIOLATION, m_strFileName);
}

void CFile::Abort() {
    if (m_hFile != hFileNull) ::close(int(m_hFile));
    m_hFile = hFileNull;
    m_strFileName.Empty();
}

void CFile::Flush() {
    if (m_hFile != hFileNull && ::fsync(int(m_hFile)) != 0 && errno != EINVAL)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Close() {
    int rc = 0;
    if (m_hFile != hFileNull) rc = ::close(int(m_hFile));
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (rc != 0) CFileException::ThrowErrno(errno, m_strFileName);
}

UINT CFile::GetBufferPtr(UINT, UINT, void**, void**) { return 0; }

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    struct stat st {};
    if (::fstat(int(m_hFile), &st) != 0) return FALSE;
    rStatus.m_ctime = CTime(st.st_ctime);
    rStatus.m_mtime = CTime(st.st_mtime);
    rStatus.m_atime = CTime(st.st_atime);
    rStatus.m_size = LONG(st.st_size);
    rStatus.m_attribute = (st.st_mode & S_IWUSR) ? 0 : readOnly;
    std::snprintf(rStatus.m_szFullName, sizeof rStatus.m_szFullName, "%s", m_strFileName.c_str());
    return TRUE;
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus) {
    struct stat st {};
    if (::stat(lpszFileName, &st) != 0) return FALSE;
    rStatus.m_ctime = CTime(st.st_ctime);
    rStatus.m_mtime = CTime(st.st_mtime);
    rStatus.m_atime = CTime(st.st_atime);
    rStatus.m_size = LONG(st.st_size);
    rStatus.m_attribute = BYTE((S_ISDIR(st.st_mode) ? directory : 0) | ((st.st_mode & S_IWUSR) ? 0 : readOnly));
    std::snprintf(rStatus.m_szFullName, sizeof rStatus.m_szFullName, "%s", lpszFileName);
    return TRUE;
}

void CFile::SetStatus(LPCSTR lpszFileName, const CFileStatus& status) {
    struct stat st {};
    if (::stat(lpszFileName, &st) != 0) CFileException::ThrowErrno(errno, lpszFileName);
    mode_t mode = st.st_mode & 07777;
    mode = (status.m_attribute & readOnly) ? (mode & ~mode_t(S_IWUSR)) : (mode | S_IWUSR);
    if (::chmod(lpszFileName, mode) != 0) CFileException::ThrowErrno(errno, lpszFileName);
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
    if (::rename(lpszOldName, lpszNewName) != 0) CFileException::ThrowErrno(errno, lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName) {
    if (::unlink(lpszFileName) != 0) CFileException::ThrowErrno(errno, lpszFileName);
}
