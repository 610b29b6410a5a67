#pragma once
// The class library's files over POSIX descriptors, and the memory file. Names are DOS paths (a name that
// begins with '/' is taken as native); GetFilePath gives the full DOS form.

#include "base/CObject.h"
#include "base/CString.h"
#include "base/CTime.h"
#include "base/Exceptions.h"

struct CFileStatus {
    CTime m_ctime;
    CTime m_mtime;
    CTime m_atime;
    LONG m_size = 0;
    BYTE m_attribute = 0;
    BYTE _m_padding = 0;
    char m_szFullName[_MAX_PATH] = {};
};

class CFile : public CObject {
    DECLARE_DYNAMIC(CFile)
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum Attribute : BYTE {
        normal = 0x00,
        readOnly = 0x01,
        hidden = 0x02,
        system = 0x04,
        volume = 0x08,
        directory = 0x10,
        archive = 0x20,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    enum BufferCommand : UINT { bufferRead, bufferWrite, bufferCommit, bufferCheck };
    static constexpr UINT hFileNull = UINT(-1);

    CFile();
    explicit CFile(int hFile);
    CFile(LPCSTR lpszFileName, UINT nOpenFlags);
    ~CFile() override;

    // m_hFile is the POSIX descriptor, hFileNull when closed.
    UINT m_hFile = hFileNull;
    BOOL m_bCloseOnDelete = FALSE;

    virtual DWORD GetPosition() const;
    BOOL GetStatus(CFileStatus& rStatus) const;
    virtual CString GetFileName() const;
    virtual CString GetFileTitle() const;
    virtual CString GetFilePath() const;
    virtual void SetFilePath(LPCSTR lpszNewName);

    // Share modes hold across processes (shareCompat is shareExclusive); a conflict is sharingViolation.
    virtual BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr);

    // Rename fails when the new name exists; Remove refuses a read-only file, as on Win32.
    static void Rename(LPCSTR lpszOldName, LPCSTR lpszNewName);
    static void Remove(LPCSTR lpszFileName);
    // m_attribute: readOnly (no owner write bit), hidden (a name beginning with '.'), archive (every file),
    // directory. SetStatus sets the modification time (and the access time) when not 0, and read-only on
    // or off; the other attribute bits cannot be kept on Linux and are ignored.
    static BOOL GetStatus(LPCSTR lpszFileName, CFileStatus& rStatus);
    static void SetStatus(LPCSTR lpszFileName, const CFileStatus& status);

    DWORD SeekToEnd();
    void SeekToBegin();

    virtual CFile* Duplicate() const;
    virtual LONG Seek(LONG lOff, UINT nFrom);
    virtual void SetLength(DWORD dwNewLen);
    virtual DWORD GetLength() const;
    virtual UINT Read(void* lpBuf, UINT nCount);
    virtual void Write(const void* lpBuf, UINT nCount);
    virtual void LockRange(DWORD dwPos, DWORD dwCount);
    virtual void UnlockRange(DWORD dwPos, DWORD dwCount);
    virtual void Abort();
    virtual void Flush();
    virtual void Close();

    // Direct buffer access for archives; only memory files give it (0 elsewhere).
    virtual UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                              void** ppBufMax = nullptr);

protected:
    CString m_strFileName;
    // A write-only open holds a read-write descriptor (share locks need read access); these keep the
    // access that was asked for.
    BOOL m_bCanRead = TRUE;
    BOOL m_bCanWrite = TRUE;
};

class CMemFile : public CFile {
    DECLARE_DYNAMIC(CMemFile)
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    void Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes = 0);
    BYTE* Detach();

    DWORD GetPosition() const override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    void SetLength(DWORD dwNewLen) override;
    DWORD GetLength() const override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void LockRange(DWORD, DWORD) override { AfxThrowNotSupportedException(); }
    void UnlockRange(DWORD, DWORD) override { AfxThrowNotSupportedException(); }
    void Abort() override;
    void Flush() override {}
    void Close() override;
    CFile* Duplicate() const override { AfxThrowNotSupportedException(); }
    UINT GetBufferPtr(UINT nCommand, UINT nCount = 0, void** ppBufStart = nullptr,
                      void** ppBufMax = nullptr) override;

protected:
    // The storage hooks let CSharedFile keep its bytes in a global memory block.
    virtual BYTE* Alloc(DWORD nBytes);
    virtual BYTE* Realloc(BYTE* lpMem, DWORD nBytes);
    virtual void Free(BYTE* lpMem);
    virtual void GrowFile(DWORD dwNewLen);

    UINT m_nGrowBytes = 1024;
    DWORD m_nPosition = 0;
    DWORD m_nBufferSize = 0;
    DWORD m_nFileSize = 0;
    BYTE* m_lpBuffer = nullptr;
    BOOL m_bAutoDelete = TRUE;
};
