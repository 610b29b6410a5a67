/*
 * Keeps an array of booleans packed eight to a byte, with entry k in bit k % 8 of byte k / 8,
 * lowest bit first. The count is in bits and the buffer's size follows from it, so the two must
 * change together; an empty array has no buffer. The same bytes are what CopyFrom, CopyTo and
 * Serialize move.
 */
#include "velbase/VLBoolArray.h"

#include "base/Exceptions.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(VLBoolArray, CObject)

void VLBoolArray::SetSize(int nCount) {
    if (nCount < 0) nCount = 0;
    int nBytes = BytesFor(nCount);
    if (nBytes != BytesFor(m_nCount)) {
        std::unique_ptr<BYTE[]> bits(nBytes ? new BYTE[size_t(nBytes)]() : nullptr);
        if (nBytes && m_pBits)
            std::memcpy(bits.get(), m_pBits.get(), size_t(std::min(nBytes, BytesFor(m_nCount))));
        m_pBits = std::move(bits);
    }
    // The bits between the old and the new count were not part of the array: they start clear.
    for (int k = m_nCount; k < nCount; ++k)
        m_pBits[size_t(k / 8)] &= BYTE(~(1u << (k % 8)));
    // Set last: the copy and the clearing loop above still need the old count.
    m_nCount = nCount;
}

BOOL VLBoolArray::GetAt(int nIndex) const {
    // Reading out of range gives FALSE; SetAt ignores such an index.
    if (nIndex < 0 || nIndex >= m_nCount) return FALSE;
    return (m_pBits[size_t(nIndex / 8)] >> (nIndex % 8)) & 1;
}

void VLBoolArray::SetAt(int nIndex, BOOL bValue) {
    if (nIndex < 0 || nIndex >= m_nCount) return;
    BYTE mask = BYTE(1u << (nIndex % 8));
    if (bValue)
        m_pBits[size_t(nIndex / 8)] |= mask;
    else
        m_pBits[size_t(nIndex / 8)] &= BYTE(~mask);
}

void VLBoolArray::CopyFrom(const BYTE* pData, int nBytes) {
    if (!pData || nBytes < 0) nBytes = 0;
    m_pBits.reset(nBytes ? new BYTE[size_t(nBytes)] : nullptr);
    if (nBytes) std::memcpy(m_pBits.get(), pData, size_t(nBytes));
    // Whole bytes come in, so 3 bytes make 24 entries.
    m_nCount = 8 * nBytes;
}

void VLBoolArray::CopyTo(BYTE* pData, int nBytes) const {
    if (!pData || nBytes <= 0) return;
    int nHave = std::min(nBytes, BytesFor(m_nCount));
    if (nHave > 0) std::memcpy(pData, m_pBits.get(), size_t(nHave));
    // What the array cannot supply is filled with zeros.
    std::memset(pData + std::max(nHave, 0), 0, size_t(nBytes - std::max(nHave, 0)));
}

void VLBoolArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The count is a WORD: a longer array cannot be stored.
        if (m_nCount > 0xFFFF) AfxThrowArchiveException(CArchiveException::generic);
        ar << WORD(m_nCount);
        if (m_nCount) ar.Write(m_pBits.get(), UINT(BytesFor(m_nCount)));
    } else {
        WORD nCount = 0;
        ar >> nCount;
        int nBytes = BytesFor(nCount);
        // Checked before allocating, so that a damaged count does not ask for memory the archive
        // cannot fill.
        ar.CheckAvailable(ULONGLONG(nBytes));
        std::unique_ptr<BYTE[]> bits(nBytes ? new BYTE[size_t(nBytes)] : nullptr);
        if (nBytes && ar.Read(bits.get(), UINT(nBytes)) != UINT(nBytes))
            AfxThrowArchiveException(CArchiveException::endOfFile);
        // Replaced only after a full read: if that throws, the old contents remain.
        m_pBits = std::move(bits);
        m_nCount = nCount;
    }
}
