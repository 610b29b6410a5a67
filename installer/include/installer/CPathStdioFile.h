#pragma once
// A binary file that remembers the path it was opened with.

#include "base/CStdioFile.h"

// Always opened in binary mode; the archive classes never use text mode.
using CInstallerFileBase = CStdioFile;

class CPathStdioFile : public CInstallerFileBase {
public:
    CPathStdioFile() = default;

    // Both throw the CFileException the open filled in.
    void OpenForRead(LPCSTR path);
    // Never follows a symbolic link at the path.
    void CreateForWrite(LPCSTR path);

    virtual BOOL IsOpen() const { return m_hFile != hFileNull; }
    CString GetFilePath() const override { return m_path; }
    // Uncounted; fewer than n bytes throw CFileException end of file.
    virtual void ReadExact(void* buffer, UINT n);

    LONGLONG GetPosition64() const { return LONGLONG(GetPosition()); }
    // Seeks from the start in steps that fit the class library's 32-bit offsets.
    void SeekTo(LONGLONG pos);

protected:
    CString m_path;
};
