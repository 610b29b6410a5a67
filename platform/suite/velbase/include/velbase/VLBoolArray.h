#pragma once
// An array of Booleans kept as bits: element k is bit k % 8 of byte k / 8.

#include "base/CArchive.h"
#include "base/CObject.h"

#include <memory>

class VLBoolArray : public CObject {
    DECLARE_DYNAMIC(VLBoolArray)
public:
    VLBoolArray() = default;
    explicit VLBoolArray(WORD nCount) { SetSize(nCount); }
    VLBoolArray(const BYTE* pData, int nBytes) { CopyFrom(pData, nBytes); }
    VLBoolArray(const VLBoolArray&) = delete;
    VLBoolArray& operator=(const VLBoolArray&) = delete;
    ~VLBoolArray() override = default;

    // The count in bits. Growing keeps the old bits and clears the new ones.
    void SetSize(int nCount);
    int GetSize() const { return m_nCount; }
    int GetUpperBound() const { return m_nCount - 1; }

    // FALSE outside the array; SetAt outside it changes nothing.
    BOOL GetAt(int nIndex) const;
    void SetAt(int nIndex, BOOL bValue);
    BOOL operator[](int nIndex) const { return GetAt(nIndex); }

    // Takes nBytes bytes: the count becomes 8 * nBytes.
    void CopyFrom(const BYTE* pData, int nBytes);
    // Gives nBytes bytes of the bits, zeros past the array's end.
    void CopyTo(BYTE* pData, int nBytes) const;

    // A WORD count, then the bytes that hold that many bits.
    void Serialize(CArchive& ar) override;

private:
    static int BytesFor(int nCount) { return (nCount + 7) / 8; }

    int m_nCount = 0;
    std::unique_ptr<BYTE[]> m_pBits;
};
