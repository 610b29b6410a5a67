#include "installer/CPathStdioFile.h"

#include "base/FileStamp.h"

#include <algorithm>

void CPathStdioFile::OpenForRead(LPCSTR path) {
    CString p(path);
    if (IsOpen()) CInstallerFileBase::Abort();
    CFileException e;
    if (!CInstallerFileBase::Open(p, modeRead | shareDenyWrite | typeBinary, &e)) throw e;
    m_path = p;
}

void CPathStdioFile::CreateForWrite(LPCSTR path) {
    CString p(path);
    if (IsOpen()) CInstallerFileBase::Abort();
    CFileException e;
    // Opened without truncating, and kept only when no symbolic link led to it: a planted link must not
    // let the data land, or anything be cut short, elsewhere.
    if (!CInstallerFileBase::Open(
            p, modeCreate | modeNoTruncate | modeReadWrite | shareExclusive | typeBinary, &e))
        throw e;
    if (!VLFileIsAtPath(*this, p)) {
        CInstallerFileBase::Abort();
        throw CFileException(CFileException::accessDenied, ERROR_ACCESS_DENIED, p);
    }
    SetLength(0);
    m_path = p;
}

void CPathStdioFile::ReadExact(void* buffer, UINT n) {
    if (CInstallerFileBase::Read(buffer, n) != n) throw CFileException(CFileException::endOfFile, -1, m_path);
}

void CPathStdioFile::SeekTo(LONGLONG pos) {
    if (pos < 0) throw CFileException(CFileException::badSeek, ERROR_SEEK, m_path);
    Seek(0, begin);
    while (pos > 0) {
        LONG step = LONG(std::min<LONGLONG>(pos, 0x7FFFFFFF));
        Seek(step, current);
        pos -= step;
    }
}
