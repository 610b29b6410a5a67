/*
 * Defines the exception classes' runtime data, the error translation and the throw helpers. Errors
 * pass through up to two tables: VLErrnoToWin32 turns errno into a Win32 code, and
 * OsErrorToException turns that into a CFileException cause. ThrowErrno and ThrowOsError store
 * both the cause and the Win32 code, so a handler can still read the finer one.
 */
#include "base/Exceptions.h"

#include <cerrno>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CMemoryException, CException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CException)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CUserException, CException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

BOOL CException::GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
    // The base class has no text: the buffer is emptied, so a caller that ignores the FALSE result
    // still reads a valid string.
    if (pnHelpContext) *pnHelpContext = 0;
    if (lpszError && nMaxError) *lpszError = 0;
    return FALSE;
}

// The window layer replaces this with its message box; without one there is nobody to tell.
int CException::ReportError(UINT, UINT) const { return 0; }

// Several codes share one cause, so the step cannot be reversed; codes not listed, such as
// ERROR_NOT_SAME_DEVICE, become generic.
int CFileException::OsErrorToException(LONG e) {
    switch (e) {
    case ERROR_SUCCESS: return none;
    case ERROR_FILE_NOT_FOUND: return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_NOT_READY: return badPath;
    case ERROR_TOO_MANY_OPEN_FILES: return tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return accessDenied;
    case ERROR_INVALID_HANDLE: return invalidFile;
    case ERROR_CURRENT_DIRECTORY: return removeCurrentDir;
    case ERROR_SEEK: return badSeek;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT: return hardIO;
    case ERROR_SHARING_VIOLATION: return sharingViolation;
    case ERROR_LOCK_VIOLATION: return lockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return diskFull;
    case ERROR_HANDLE_EOF: return endOfFile;
    default: return generic;
    }
}

LONG VLErrnoToWin32(int n) {
    switch (n) {
    case 0: return ERROR_SUCCESS;
    // Only the number is known here, so a missing folder also reads as a missing file; PathErrno,
    // which has the path, tells them apart.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ESPIPE:
    // EINVAL counts as a failed seek whichever call set it, and so reaches handlers as badSeek.
    case EINVAL: return ERROR_SEEK;
    case EIO: return ERROR_READ_FAULT;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    default: return ERROR_INVALID_PARAMETER;
    }
}

int CFileException::ErrnoToException(int n) {
    // Caught before the tables, since ERROR_DIR_NOT_EMPTY has no case in OsErrorToException and
    // would come out as generic.
    if (n == ENOTEMPTY) return accessDenied;
    return OsErrorToException(VLErrnoToWin32(n));
}

// This throws even for code 0, with cause none, so control does not come back to the caller.
void CFileException::ThrowOsError(LONG lOsError, LPCSTR lpszFileName) {
    if (lOsError != 0) throw CFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
    throw CFileException(none, lOsError, lpszFileName);
}

void CFileException::ThrowErrno(int nErrno, LPCSTR lpszFileName) {
    throw CFileException(ErrnoToException(nErrno), VLErrnoToWin32(nErrno), lpszFileName);
}

// These throw objects, not pointers, so handlers must catch by reference and have nothing to
// delete.
void AfxThrowMemoryException() { throw CMemoryException(); }
void AfxThrowNotSupportedException() { throw CNotSupportedException(); }
void AfxThrowResourceException() { throw CResourceException(); }
void AfxThrowUserException() { throw CUserException(); }
void AfxThrowArchiveException(int cause, LPCSTR name) { throw CArchiveException(cause, name); }
void AfxThrowFileException(int cause, LONG err, LPCSTR name) { throw CFileException(cause, err, name); }
