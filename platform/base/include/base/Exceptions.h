/*
 * Defines a small hierarchy under CException in which the type tells a handler what kind of
 * failure occurred, and the archive and file types add a cause code and a name. Catching by
 * reference keeps the derived object whole, and handlers for derived types must come before one
 * for CException.
 */
#pragma once
// The class library's exceptions: thrown by value, caught by reference.

#include "base/CObject.h"
#include "base/CString.h"

class CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    CException() = default;
    // Exceptions are values here; Delete is kept so that handlers read as designed.
    void Delete() {}
    virtual BOOL GetErrorMessage(LPSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
    virtual int ReportError(UINT nType = 0, UINT nMessageID = 0) const;
};

class CMemoryException : public CException {
    DECLARE_DYNAMIC(CMemoryException)
};

class CNotSupportedException : public CException {
    DECLARE_DYNAMIC(CNotSupportedException)
};

class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
};

class CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};

class CArchiveException : public CException {
    DECLARE_DYNAMIC(CArchiveException)
public:
    // Both cause enums count from 0 separately, so the same name can differ in value: endOfFile is
    // 3 here but 14 in CFileException. Compare a cause only with its own class's names.
    enum {
        none,
        generic,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema,
    };
    // A null name is stored as an empty string by CString's constructor.
    explicit CArchiveException(int cause = none, LPCSTR lpszArchiveName = nullptr)
        : m_cause(cause), m_strFileName(lpszArchiveName) {}
    int m_cause = none;
    CString m_strFileName;
};

class CFileException : public CException {
    DECLARE_DYNAMIC(CFileException)
public:
    enum {
        none,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    explicit CFileException(int cause = none, LONG lOsError = -1, LPCSTR lpszFileName = nullptr)
        : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszFileName) {}

    int m_cause = none;
    LONG m_lOsError = -1;
    CString m_strFileName;

    // Win32 error codes and POSIX errno values to causes.
    static int OsErrorToException(LONG lOsError);
    // Takes errno numbers, which must not be mixed with Win32 codes: 13 is EACCES here but
    // ERROR_INVALID_DATA there.
    static int ErrnoToException(int nErrno);
    [[noreturn]] static void ThrowOsError(LONG lOsError, LPCSTR lpszFileName = nullptr);
    [[noreturn]] static void ThrowErrno(int nErrno, LPCSTR lpszFileName = nullptr);
};

// Maps a POSIX errno to the Win32 error code the layer reports.
LONG VLErrnoToWin32(int nErrno);

// Because these helpers are [[noreturn]], a function that returns a value may end in such a call
// without a return statement.
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowArchiveException(int cause, LPCSTR lpszArchiveName = nullptr);
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCSTR lpszFileName = nullptr);
