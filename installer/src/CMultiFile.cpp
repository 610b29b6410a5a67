/*
 * Splits reads and writes at volume and block edges so that the hooks can run there. Both loops
 * move bytes through the raw calls, and the running totals set the size of the next chunk. A
 * volume hook may make new room, and the loop then carries on with the rest.
 */
#include "installer/CMultiFile.h"

#include <algorithm>

BOOL CMultiFile::Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    m_readBase = 0;
    m_writeBase = 0;
    return CInstallerFileBase::Open(lpszFileName, nOpenFlags, pError);
}

UINT CMultiFile::Read(void* lpBuf, UINT nCount) {
    BYTE* out = static_cast<BYTE*>(lpBuf);
    UINT delivered = 0;
    while (delivered < nCount) {
        LONGLONG chunk =
            std::min({LONGLONG(nCount - delivered), VolumeRoom(m_bytesRead), BlockRoom(m_bytesRead)});
        UINT got = chunk > 0 ? ReadRaw(out + delivered, UINT(chunk)) : 0;
        m_bytesRead += got;
        delivered += got;
        if (VolumeRoom(m_bytesRead) == 0 && OnVolumeEnd()) break;
        // With 4096-byte blocks this fires at totals of 4096, 8192 and so on; got > 0 keeps an
        // empty pass from reporting one boundary twice.
        if (got > 0 && m_blockSize > 0 && m_bytesRead % m_blockSize == 0) OnBlockBoundary();
        // A short read also counts as the volume's end; a zero result from the hook tries again.
        if (LONGLONG(got) < chunk && OnVolumeEnd()) break;
        // No room, and no hook made any: nothing more can come.
        if (chunk == 0 && VolumeRoom(m_bytesRead) == 0) break;
    }
    m_crc.Update(out, delivered);
    return delivered;
}

void CMultiFile::Write(const void* lpBuf, UINT nCount) {
    const BYTE* in = static_cast<const BYTE*>(lpBuf);
    m_crc.Update(in, nCount);
    UINT done = 0;
    while (done < nCount) {
        LONGLONG chunk =
            std::min({LONGLONG(nCount - done), VolumeRoom(m_bytesWritten), BlockRoom(m_bytesWritten)});
        if (chunk > 0) {
            WriteRaw(in + done, UINT(chunk));
            m_bytesWritten += chunk;
            done += UINT(chunk);
        }
        // Tested even when chunk is 0, so a volume already full on entry reaches its hook.
        if (VolumeRoom(m_bytesWritten) == 0) {
            OnVolumeEnd();
            // A full volume that no hook replaced would spin here for ever.
            if (done < nCount && VolumeRoom(m_bytesWritten) == 0)
                throw CFileException(CFileException::diskFull, ERROR_DISK_FULL, m_path);
        }
        if (chunk > 0 && m_blockSize > 0 && m_bytesWritten % m_blockSize == 0) OnBlockBoundary();
    }
}

void CMultiFile::ReopenForRead() {
    m_readBase = m_bytesRead;
    m_writeBase = m_bytesWritten;
    CString path = m_path;
    OpenForRead(path);
}

// Bypasses totals, checksum and hooks; archive headers are read this way.
UINT CMultiFile::ReadRaw(void* buffer, UINT n) {
    return CInstallerFileBase::Read(buffer, n);
}

void CMultiFile::WriteRaw(const void* buffer, UINT n) {
    CInstallerFileBase::Write(buffer, n);
}
