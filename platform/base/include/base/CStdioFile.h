#pragma once
// A buffered file in Windows text mode unless opened with typeBinary: reading turns CR LF into LF, keeps a
// lone CR and stops at Ctrl-Z (a seek past it reads on); writing turns LF into CR LF. Positions are byte
// offsets in the file.

#include "base/CFile.h"

#include <memory>

class CStdioFile : public CFile {
    DECLARE_DYNAMIC(CStdioFile)
public:
    CStdioFile();
    CStdioFile(LPCSTR lpszFileName, UINT nOpenFlags);
    ~CStdioFile() override;

    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;

    // Writes the text without a terminator.
    virtual void WriteString(LPCSTR lpsz);
    // Up to nMax - 1 bytes, through the first LF (kept); NULL when the file ended before any byte.
    virtual LPSTR ReadString(LPSTR lpsz, UINT nMax);
    // One line without its LF; FALSE when the file ended before any byte.
    virtual BOOL ReadString(CString& rString);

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
    CFile* Duplicate() const override { AfxThrowNotSupportedException(); }

private:
    // Hands the read-ahead back to the descriptor so that its offset is the logical position again.
    void DropReadAhead();
    // Keeps the unread bytes and reads more behind them; FALSE at the end of the file.
    bool ReadMore();
    // The next byte as text mode delivers it, -1 at the end (or at Ctrl-Z).
    int GetByte();

    static constexpr size_t kBufferSize = 4096;
    bool m_bText = true;
    std::unique_ptr<char[]> m_buf;
    size_t m_pos = 0;
    size_t m_end = 0;
};
