#pragma once
// A file that counts and checksums what passes through it and cuts transfers at block and volume
// boundaries, so that derived classes can act there.

#include "installer/CMultiFileCrc.h"
#include "installer/CPathStdioFile.h"

#include <cstdint>

class CMultiFile : public CPathStdioFile {
public:
    static constexpr LONGLONG kNoVolumeLimit = INT64_MAX;

    CMultiFile() = default;

    BOOL Open(LPCSTR lpszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    // Counted transfers.
    UINT Read(void* lpBuf, UINT nCount) override;
    void Write(const void* lpBuf, UINT nCount) override;

    virtual void ReopenForRead();
    // Plain transfers: nothing is counted or checksummed.
    virtual UINT ReadRaw(void* buffer, UINT n);
    virtual void WriteRaw(const void* buffer, UINT n);
    virtual void OnBlockBoundary() {}
    // TRUE stops the transfer at the end of the volume.
    virtual BOOL OnVolumeEnd() { return TRUE; }

    LONGLONG GetBytesRead() const { return m_bytesRead; }
    LONGLONG GetBytesWritten() const { return m_bytesWritten; }
    LONGLONG GetReadBase() const { return m_readBase; }
    LONGLONG GetWriteBase() const { return m_writeBase; }
    void SetBytesWritten(LONGLONG n) { m_bytesWritten = n; }
    LONGLONG GetBlockSize() const { return m_blockSize; }
    void SetBlockSize(LONGLONG n) { m_blockSize = n; }
    LONGLONG GetVolumeLimit() const { return m_volumeLimit; }
    void SetVolumeLimit(LONGLONG n) { m_volumeLimit = n; }
    CMultiFileCrc& Crc() { return m_crc; }
    const CMultiFileCrc& Crc() const { return m_crc; }

protected:
    LONGLONG m_blockSize = 0;
    LONGLONG m_volumeLimit = kNoVolumeLimit;
    LONGLONG m_bytesRead = 0;
    LONGLONG m_bytesWritten = 0;
    CMultiFileCrc m_crc;
    LONGLONG m_readBase = 0;
    LONGLONG m_writeBase = 0;

private:
    // Bytes that may pass before the next volume end and the next block boundary.
    LONGLONG VolumeRoom(LONGLONG count) const { return m_volumeLimit > count ? m_volumeLimit - count : 0; }
    LONGLONG BlockRoom(LONGLONG count) const {
        return m_blockSize > 0 ? m_blockSize - count % m_blockSize : INT64_MAX;
    }
};
