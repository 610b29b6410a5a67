#include "installer/CPathStdioFile.h"

#include "base/FileStamp.h"

void CPathStdioFile::OpenForRead(LPCSTR path) {
    CString p(path);
    if (IsOpen()) CInstallerFileBase::Abort();
    CFileException e;
    if (!CInstallerFileBase::Open(p, modeRead | typeBinary, &e)) throw e;
    m_path = p;
}

void CPathStdioFile::CreateForWrite(LPCSTR path) {
    CString p(path);
    if (IsOpen()) CInstallerFileBase::Abort();
    CFileException e;
    if (!VLCreateFileNoFollow(*this, p, &e)) throw e;
    m_path = p;
}

void CPathStdioFile::ReadExact(void* buffer, UINT n) {
    if (CInstallerFileBase::Read(buffer, n) != n) throw CFileException(CFileException::endOfFile, -1, m_path);
}

LONGLONG CPathStdioFile::GetPosition64() const { return VLGetFilePosition64(*this); }

void CPathStdioFile::SeekTo(LONGLONG pos) { VLSeekFile64(*this, pos); }
