#pragma once
// A CFile over a stream, so that an archive can read and write a stream of a compound file.

#include "base/CFile.h"
#include "storage/Interfaces.h"

class COleStreamFile : public CFile {
    DECLARE_DYNAMIC(COleStreamFile)
public:
    // Takes over the caller's reference to the stream.
    explicit COleStreamFile(IStream* lpStream = nullptr);
    ~COleStreamFile() override;

    void Attach(IStream* lpStream);
    IStream* Detach();
    IStream* GetStream() const { return m_lpStream; }

    // The CFile mode and share flags become the stream's STGM flags; a stream is always opened exclusively.
    // FALSE on failure, with the status in pError->m_lOsError.
    BOOL OpenStream(IStorage* lpStorage, LPCSTR lpszStreamName,
                    DWORD nOpenFlags = modeReadWrite | shareExclusive, CFileException* pError = nullptr);
    BOOL CreateStream(IStorage* lpStorage, LPCSTR lpszStreamName,
                      DWORD nOpenFlags = modeReadWrite | shareExclusive | modeCreate,
                      CFileException* pError = nullptr);

    DWORD GetPosition() const override;
    LONG Seek(LONG lOff, UINT nFrom) override;
    void SetLength(DWORD dwNewLen) override;
    DWORD GetLength() const override;
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;
    void LockRange(DWORD, DWORD) override { AfxThrowNotSupportedException(); }
    void UnlockRange(DWORD, DWORD) override { AfxThrowNotSupportedException(); }
    void Abort() override;
    void Flush() override;
    void Close() override;
    CFile* Duplicate() const override;

    // The file-exception cause for a storage status.
    static int ScodeToCause(HRESULT sc);

protected:
    [[noreturn]] void ThrowScode(HRESULT sc) const;
    IStream* m_lpStream = nullptr;
};
