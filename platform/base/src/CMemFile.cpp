/*
 * Offers the CFile interface over one block of memory, its own or the caller's. m_nPosition and
 * m_nFileSize describe the content, m_nBufferSize the block behind it. Writes that pass the end of
 * the block go through GrowFile, which enlarges it in steps of m_nGrowBytes; a step of 0 fixes the
 * size.
 */
#include "base/CFile.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) { Attach(lpBuffer, nBufferSize, nGrowBytes); }

CMemFile::~CMemFile() {
    if (m_lpBuffer) Close();
}

// The buffer is not freed by Close. With a non-zero grow-by it may later be passed to Realloc, so
// it must come from the matching allocator.
void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
    m_nGrowBytes = nGrowBytes;
    m_nPosition = 0;
    m_nBufferSize = nBufferSize;
    // A fixed buffer (grow-by 0) holds its whole size as content; a growable one starts empty.
    m_nFileSize = nGrowBytes == 0 ? nBufferSize : 0;
    m_lpBuffer = lpBuffer;
    m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
    BYTE* p = m_lpBuffer;
    m_lpBuffer = nullptr;
    m_nFileSize = m_nBufferSize = m_nPosition = 0;
    return p;
}

// At least one byte is requested, so that null means failure and not an empty block.
BYTE* CMemFile::Alloc(DWORD nBytes) { return static_cast<BYTE*>(std::malloc(nBytes ? nBytes : 1)); }
BYTE* CMemFile::Realloc(BYTE* p, DWORD nBytes) { return static_cast<BYTE*>(std::realloc(p, nBytes ? nBytes : 1)); }
void CMemFile::Free(BYTE* p) { std::free(p); }

// Grows in whole steps: from 0 with a step of 1024, a need of 1500 gives 2048. A size that wraps
// past 32 bits throws, and the fields change only once the new block exists.
void CMemFile::GrowFile(DWORD dwNewLen) {
    if (dwNewLen <= m_nBufferSize) return;
    if (m_nGrowBytes == 0) AfxThrowMemoryException();
    DWORD newSize = m_nBufferSize;
    while (newSize < dwNewLen) {
        DWORD next = newSize + m_nGrowBytes;
        if (next < newSize) AfxThrowMemoryException();
        newSize = next;
    }
    BYTE* p = m_lpBuffer ? Realloc(m_lpBuffer, newSize) : Alloc(newSize);
    if (!p) AfxThrowMemoryException();
    m_lpBuffer = p;
    m_nBufferSize = newSize;
}

DWORD CMemFile::GetPosition() const { return m_nPosition; }
DWORD CMemFile::GetLength() const { return m_nFileSize; }

LONG CMemFile::Seek(LONG lOff, UINT nFrom) {
    int64_t base = nFrom == begin ? 0 : nFrom == current ? int64_t(m_nPosition) : int64_t(m_nFileSize);
    // The 64-bit sum shows a seek before the start as negative. A position past the end is
    // allowed, and reads there return 0.
    int64_t pos = base + lOff;
    if (pos < 0) AfxThrowFileException(CFileException::badSeek);
    m_nPosition = DWORD(pos);
    return LONG(m_nPosition);
}

void CMemFile::SetLength(DWORD dwNewLen) {
    if (dwNewLen > m_nBufferSize) GrowFile(dwNewLen);
    if (dwNewLen < m_nPosition) m_nPosition = dwNewLen;
    m_nFileSize = dwNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
    if (m_nPosition >= m_nFileSize || nCount == 0) return 0;
    UINT n = m_nPosition + nCount > m_nFileSize ? UINT(m_nFileSize - m_nPosition) : nCount;
    std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
    m_nPosition += n;
    return n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return;
    DWORD end = m_nPosition + nCount;
    if (end < m_nPosition) AfxThrowFileException(CFileException::diskFull);
    if (end > m_nBufferSize) GrowFile(end);
    std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
    m_nPosition = end;
    if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
}

void CMemFile::Abort() { Close(); }

void CMemFile::Close() {
    m_nGrowBytes = m_nPosition = m_nBufferSize = m_nFileSize = 0;
    if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
    m_lpBuffer = nullptr;
}

// Lends the block itself instead of copying. bufferWrite leaves the position alone until
// bufferCommit reports how much was used; bufferRead advances at once and stops at the end: at
// position 10 of 50, asking for 100 gives 40. Growing may move the block, so lent pointers do not
// outlast it.
UINT CMemFile::GetBufferPtr(UINT nCommand, UINT nCount, void** ppBufStart, void** ppBufMax) {
    if (nCommand == bufferCheck) return 1; // direct buffering is supported
    if (nCommand == bufferCommit) {
        m_nPosition += nCount;
        if (m_nPosition > m_nFileSize) m_nFileSize = m_nPosition;
        return 0;
    }
    if (nCommand == bufferWrite && m_nPosition + nCount > m_nBufferSize) GrowFile(m_nPosition + nCount);
    *ppBufStart = m_lpBuffer + m_nPosition;
    if (nCommand == bufferRead) {
        UINT n = m_nPosition + nCount > m_nFileSize ? UINT(m_nFileSize - m_nPosition) : nCount;
        if (m_nPosition > m_nFileSize) n = 0;
        *ppBufMax = m_lpBuffer + m_nPosition + n;
        m_nPosition += n;
        return n;
    }
    *ppBufMax = m_lpBuffer + m_nPosition + nCount;
    return nCount;
}
