/*
 * Puts DOS names, sharing modes and error codes on top of POSIX descriptors. Open resolves a path,
 * translates the mode bits into an OpenSpec and keeps the descriptor with the read and write
 * rights that Read, Write and SetLength check later. m_strFileName holds the full DOS name, which
 * serves the name queries and travels in exceptions. The static functions work on a path and need
 * no open file.
 */
#include "base/CFile.h"

#include "base/DosPath.h"
#include "base/Win32File.h"

#include "DriveTable.h"
#include "FileCore.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vl_files_detail;

IMPLEMENT_DYNAMIC(CFile, CObject)

namespace {

// The full DOS form of a name as the file remembers it; the name itself when it has none.
CString FullName(LPCSTR name) {
    std::string full;
    LONG err = 0;
    if (name && name[0] == '/')
        full = NativeToDosString(name);
    else if (name && !DosFullPath(name, &full, &err))
        full.clear();
    return CString(full.empty() ? (name ? name : "") : full.c_str());
}

void FillStatus(CFileStatus& rStatus, const struct stat& st, const std::string& native, const CString& dos) {
    rStatus.m_ctime = CTime(st.st_ctime);
    rStatus.m_mtime = CTime(st.st_mtime);
    rStatus.m_atime = CTime(st.st_atime);
    rStatus.m_size = LONG(st.st_size);
    rStatus.m_attribute = BYTE(AttributesOf(st, native));
    std::snprintf(rStatus.m_szFullName, sizeof rStatus.m_szFullName, "%s", dos.c_str());
}

} // namespace

CFile::CFile() = default;

CFile::CFile(int hFile) : m_hFile(UINT(hFile)) {}

CFile::CFile(LPCSTR lpszFileName, UINT nOpenFlags) {
    CFileException e;
    if (!Open(lpszFileName, nOpenFlags, &e)) throw e;
}

CFile::~CFile() {
    // Only a handle this object owns is closed, and through Abort, because Close could throw out
    // of the destructor.
    if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

// Reports failure through the return value and, if given, pError. Handle and name are reset first,
// so a failed call leaves the object without a handle.
BOOL CFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    m_bCloseOnDelete = FALSE;
    m_hFile = hFileNull;
    m_strFileName.Empty();
    auto fail = [&](LONG err) {
        if (pError) {
            pError->m_cause = CFileException::OsErrorToException(err);
            pError->m_lOsError = err;
            pError->m_strFileName = lpszFileName;
        }
        return FALSE;
    };
    std::string native;
    LONG err = 0;
    if (!ResolvePath(lpszFileName, &native, &err)) return fail(err);

    OpenSpec spec;
    UINT access = nOpenFlags & 3;
    spec.read = access != modeWrite;
    spec.write = access != modeRead;
    // Sharing says what other opens may do: shareDenyWrite leaves them reading, shareDenyRead
    // writing. A mode without its own case allows neither.
    switch (nOpenFlags & 0x70) {
    case shareDenyWrite:
        spec.shareRead = true, spec.shareWrite = false;
        break;
    case shareDenyRead:
        spec.shareRead = false, spec.shareWrite = true;
        break;
    case shareDenyNone:
        spec.shareRead = spec.shareWrite = true;
        break;
    default:
        spec.shareRead = spec.shareWrite = false;
        break; // shareCompat and shareExclusive
    }
    // modeNoTruncate counts only together with modeCreate: it keeps an existing file's content,
    // where modeCreate alone empties it.
    if (nOpenFlags & modeCreate)
        spec.disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    else
        spec.disposition = OPEN_EXISTING;

    int fd = OpenNative(native, spec, &err);
    if (fd < 0) return fail(err);
    m_hFile = UINT(fd);
    m_bCloseOnDelete = TRUE;
    m_bCanRead = spec.read;
    m_bCanWrite = spec.write;
    m_strFileName = FullName(lpszFileName);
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
    // Without a separator both searches give -1, so Mid starts at 0 and returns the whole name.
    return m_strFileName.Mid((i > j ? i : j) + 1);
}

CString CFile::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // Only the last extension goes: A.B.TXT gives A.B.
    return dot < 0 ? name : name.Left(dot);
}

CString CFile::GetFilePath() const {
    return m_strFileName;
}
void CFile::SetFilePath(LPCSTR lpszNewName) {
    m_strFileName = FullName(lpszNewName);
}

DWORD CFile::SeekToEnd() {
    return DWORD(Seek(0, end));
}
void CFile::SeekToBegin() {
    Seek(0, begin);
}

// The copy has its own descriptor, closed on delete, but shares the open file description, so a
// seek or read through one object moves the position of the other. The caller owns the returned
// object.
CFile* CFile::Duplicate() const {
    int fd = ::fcntl(int(m_hFile), F_DUPFD_CLOEXEC, 0);
    if (fd < 0) CFileException::ThrowErrno(errno, m_strFileName);
    auto* f = new CFile(fd);
    f->m_bCloseOnDelete = TRUE;
    f->m_strFileName = m_strFileName;
    f->m_bCanRead = m_bCanRead;
    f->m_bCanWrite = m_bCanWrite;
    return f;
}

LONG CFile::Seek(LONG lOff, UINT nFrom) {
    // A value of nFrom other than begin or current counts from the end.
    int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(int(m_hFile), lOff, whence);
    if (pos < 0) CFileException::ThrowErrno(errno, m_strFileName);
    return LONG(pos);
}

void CFile::SetLength(DWORD dwNewLen) {
    if (!m_bCanWrite) throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, m_strFileName);
    // The file position stays where it was, even beyond a shortened end; added length reads as
    // zeros.
    if (::ftruncate(int(m_hFile), off_t(dwNewLen)) != 0) CFileException::ThrowErrno(errno, m_strFileName);
}

DWORD CFile::GetLength() const {
    struct stat st {};
    if (::fstat(int(m_hFile), &st) != 0) CFileException::ThrowErrno(errno, m_strFileName);
    return DWORD(st.st_size);
}

// Loops because read may return less than asked before the end, so a short count from here means
// end of file. A call interrupted by a signal is repeated.
UINT CFile::Read(void* lpBuf, UINT nCount) {
    if (!m_bCanRead && m_hFile != hFileNull)
        throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, m_strFileName);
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
    if (!m_bCanWrite && m_hFile != hFileNull)
        throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, m_strFileName);
    if (!WriteAll(int(m_hFile), lpBuf, nCount)) CFileException::ThrowErrno(errno, m_strFileName);
}

// Takes an exclusive lock without waiting. F_OFD_SETLK locks belong to the open file description,
// so two separate opens in one process conflict, while a Duplicate shares the lock. The empty
// initializer matters, as l_pid must be 0 for this kind of lock.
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
    m_bCloseOnDelete = FALSE;
    m_strFileName.Empty();
}

void CFile::Flush() {
    // EINVAL comes from descriptors that cannot be synced, such as pipes, and is not treated as a
    // failure.
    if (m_hFile != hFileNull && ::fsync(int(m_hFile)) != 0 && errno != EINVAL)
        CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Close() {
    int rc = 0;
    if (m_hFile != hFileNull) rc = ::close(int(m_hFile));
    // The handle is cleared before the throw, so a failed close is not repeated on a descriptor
    // number that may already be in use again. The name is emptied only afterwards, because the
    // exception carries it.
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (rc != 0) CFileException::ThrowErrno(errno, m_strFileName);
    m_strFileName.Empty();
}

UINT CFile::GetBufferPtr(UINT, UINT, void**, void**) {
    return 0;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
    struct stat st {};
    if (::fstat(int(m_hFile), &st) != 0) return FALSE;
    FillStatus(rStatus, st, VLDosToNative(m_strFileName), m_strFileName);
    return TRUE;
}

BOOL CFile::GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus) {
    std::string native;
    LONG err = 0;
    struct stat st {};
    if (!ResolvePath(lpszFileName, &native, &err) || ::stat(native.c_str(), &st) != 0) return FALSE;
    FillStatus(rStatus, st, native, FullName(lpszFileName));
    return TRUE;
}

// Applies only the read-only bit and the access and modification times; the rest of status is
// ignored. An m_mtime of 0 leaves both times alone, an m_atime of 0 just the access time.
void CFile::SetStatus(LPCSTR lpszFileName, const CFileStatus& status) {
    std::string native;
    LONG err = 0;
    if (!ResolvePath(lpszFileName, &native, &err)) CFileException::ThrowOsError(err, lpszFileName);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0)
        CFileException::ThrowOsError(PathErrno(errno, native), lpszFileName);
    bool bReadOnly = (status.m_attribute & readOnly) != 0;
    // A file that stays read-only gets its times first; one that becomes writable gets the bit first.
    if (!bReadOnly && !ApplyReadOnly(native, false)) CFileException::ThrowErrno(errno, lpszFileName);
    if (status.m_mtime.GetTime() != 0) {
        struct timespec times[2] = {{0, UTIME_OMIT}, {status.m_mtime.GetTime(), 0}};
        if (status.m_atime.GetTime() != 0) times[0] = {status.m_atime.GetTime(), 0};
        if (::utimensat(AT_FDCWD, native.c_str(), times, 0) != 0)
            CFileException::ThrowErrno(errno, lpszFileName);
    }
    if (bReadOnly && !ApplyReadOnly(native, true)) CFileException::ThrowErrno(errno, lpszFileName);
}

void CFile::Rename(LPCSTR lpszOldName, LPCSTR lpszNewName) {
    if (!MoveFile(lpszOldName, lpszNewName)) CFileException::ThrowOsError(LONG(GetLastError()), lpszOldName);
}

void CFile::Remove(LPCSTR lpszFileName) {
    if (!DeleteFile(lpszFileName)) CFileException::ThrowOsError(LONG(GetLastError()), lpszFileName);
}
