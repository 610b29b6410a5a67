/*
 * Keeps the elements in one contiguous block, live objects below m_nSize and raw slots from there
 * up to m_nMaxSize. Growth goes through SetSize, which allocates and constructs; SetAtGrow, Add
 * and both InsertAt build on it, while RemoveAt shortens the array and keeps the block. Growing
 * may move the block, so a pointer from GetData or a reference from ElementAt must not be kept
 * across a call that can grow or shrink the array. Serialize stores a count and then the elements,
 * and loading replaces the contents.
 */
#pragma once
// The class library's arrays: the template and the named object, pointer, number and string arrays.

#include "base/Collections.h"

#include <algorithm>
#include <climits>

template <class TYPE, class ARG_TYPE> class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    // Destroys the elements and frees the block. Elements that are pointers are dropped without
    // deleting what they point to.
    ~CArray() override { SetSize(0); }

    int GetSize() const { return m_nSize; }
    // Gives -1 for an empty array, so a loop that runs up to and including it makes no turn.
    int GetUpperBound() const { return m_nSize - 1; }
    // Growing beyond the capacity takes max(capacity + grow-by, nNewSize); grow-by 0 (the default)
    // stands for clamp(size / 8, 4, 1024), and -1 keeps the grow-by as it is.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0); }

    TYPE GetAt(int nIndex) const { return m_pData[Check(nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_pData[Check(nIndex)] = newElement; }
    TYPE& ElementAt(int nIndex) { return m_pData[Check(nIndex)]; }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }
    TYPE operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }

    void SetAtGrow(int nIndex, ARG_TYPE newElement);
    int Add(ARG_TYPE newElement) {
        int nIndex = m_nSize;
        SetAtGrow(nIndex, newElement);
        return nIndex;
    }
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    void InsertAt(int nStartIndex, CArray* pNewArray);
    void RemoveAt(int nIndex, int nCount = 1);

    void Serialize(CArchive& ar) override;

protected:
    int Check(int nIndex) const {
        // The casts fold both bounds into one test: index -1 becomes 4294967295, larger than any
        // size, and throws just as an index past the end does.
        if (unsigned(nIndex) >= unsigned(m_nSize)) VLThrowBadIndex();
        return nIndex;
    }
    static TYPE* Allocate(int n) {
        try {
            return std::allocator<TYPE>().allocate(size_t(n));
        } catch (const std::bad_alloc&) {
            AfxThrowMemoryException();
        } catch (const std::length_error&) {
            AfxThrowMemoryException();
        }
    }
    // n must be the count that was given to Allocate, which is why callers pass m_nMaxSize and not
    // m_nSize.
    static void Deallocate(TYPE* p, int n) {
        if (p) std::allocator<TYPE>().deallocate(p, size_t(n));
    }
    // Moves the elements into new storage of nNewMax.
    void Reallocate(int nNewMax);

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Reallocate(int nNewMax) {
    TYPE* p = Allocate(nNewMax);
    // The new block holds no objects yet, so the elements are move-constructed, not assigned. The
    // moved-from ones still need destroying, and m_nMaxSize must keep its old value until the old
    // block is freed.
    std::uninitialized_move(m_pData, m_pData + m_nSize, p);
    std::destroy(m_pData, m_pData + m_nSize);
    Deallocate(m_pData, m_nMaxSize);
    m_pData = p;
    m_nMaxSize = nNewMax;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy) {
    if (nNewSize < 0 || nGrowBy < -1) VLThrowBadIndex();
    if (nGrowBy != -1) m_nGrowBy = nGrowBy;
    // Size 0 gives back the whole block, not only the elements. m_nGrowBy survives, so an array
    // that is filled again grows as before.
    if (nNewSize == 0) {
        std::destroy(m_pData, m_pData + m_nSize);
        Deallocate(m_pData, m_nMaxSize);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
        return;
    }
    if (!m_pData) {
        // The grow-by is also the least first allocation: with grow-by 50, SetSize(3) allocates 50
        // slots; with grow-by 0 it allocates exactly 3.
        int nMax = std::max(nNewSize, m_nGrowBy);
        m_pData = Allocate(nMax);
        m_nMaxSize = nMax;
    } else if (nNewSize > m_nMaxSize) {
        // With grow-by 0 and 100 elements in 100 slots, nGrow is clamp(12, 4, 1024) = 12:
        // SetSize(101) then makes 112 slots, while SetSize(500) makes exactly 500. The sum is
        // taken in 64 bits so that a capacity near INT_MAX is capped and does not overflow.
        int nGrow = m_nGrowBy ? m_nGrowBy : std::clamp(m_nSize / 8, 4, 1024);
        long long nWant = (long long)m_nMaxSize + nGrow;
        Reallocate(nNewSize < nWant ? int(std::min<long long>(nWant, INT_MAX)) : nNewSize);
    }
    if (nNewSize > m_nSize) {
        // These slots are raw memory, so objects are constructed in place; the empty parentheses
        // make new numbers zero and new pointers null.
        for (TYPE* p = m_pData + m_nSize; p != m_pData + nNewSize; ++p)
            ::new (static_cast<void*>(p)) TYPE();
    } else {
        std::destroy(m_pData + nNewSize, m_pData + m_nSize);
    }
    // Set last, because Reallocate and both branches above still need the old size.
    m_nSize = nNewSize;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::FreeExtra() {
    if (m_nSize == m_nMaxSize) return;
    // Reached when RemoveAt has emptied the array but left its block; SetSize(0) frees it instead
    // of reallocating to zero slots.
    if (m_nSize == 0) {
        SetSize(0);
        return;
    }
    Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement) {
    // INT_MAX is refused because nIndex + 1 would overflow. Any other index past the end is
    // allowed: index 7 on 5 elements gives size 8, with elements 5 and 6 default-valued.
    if (nIndex < 0 || nIndex == INT_MAX) VLThrowBadIndex();
    if (nIndex < m_nSize) {
        m_pData[nIndex] = newElement;
        return;
    }
    // The argument may live in this array's storage, which growing moves.
    TYPE copy(newElement);
    SetSize(nIndex + 1);
    m_pData[nIndex] = std::move(copy);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount) {
    if (nIndex < 0 || nCount < 0 || (long long)std::max(nIndex, m_nSize) + nCount > INT_MAX)
        VLThrowBadIndex();
    if (nCount == 0) return;
    // Copied first because newElement may refer to an element of this array, which the growth and
    // the shift below would move or overwrite.
    TYPE copy(newElement);
    if (nIndex >= m_nSize) {
        SetSize(nIndex + nCount);
    } else {
        int nOldSize = m_nSize;
        SetSize(m_nSize + nCount);
        // The ranges can overlap, so the tail is moved from its last element down. Inserting 2 at
        // index 1 of a, b, c, d grows the size to 6, moves b, c, d to 3..5 and leaves 1..2 for the
        // fill.
        std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
    }
    std::fill(m_pData + nIndex, m_pData + nIndex + nCount, copy);
}

template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(int nStartIndex, CArray* pNewArray) {
    if (!pNewArray || pNewArray->GetSize() == 0) return;
    // A separate copy of the source lets an array be inserted into itself.
    std::vector<TYPE> src(pNewArray->m_pData, pNewArray->m_pData + pNewArray->m_nSize);
    // Checks the index and opens the gap, filled with src[0] only as a placeholder that the copy
    // below overwrites.
    InsertAt(nStartIndex, src[0], int(src.size()));
    std::copy(src.begin(), src.end(), m_pData + nStartIndex);
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount) {
    if (nIndex < 0 || nCount < 0 || (long long)nIndex + nCount > m_nSize) VLThrowBadIndex();
    // Closes the gap downwards, then destroys the leftover tail: removing 2 at index 1 of 5 moves
    // 3 and 4 to 1 and 2, and slots 3 and 4 become raw. Capacity is unchanged; FreeExtra gives it
    // back.
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    std::destroy(m_pData + m_nSize - nCount, m_pData + m_nSize);
    m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_nSize));
        SerializeElements<TYPE>(ar, m_pData, m_nSize);
        return;
    }
    DWORD nCount = ar.ReadCount();
    ar.CheckAvailable(ULONGLONG(nCount) * VLMinArchivedSize<TYPE>());
    // Sizes are ints, so a larger count cannot be held. Throwing before SetSize(0) leaves the old
    // elements in place.
    if (nCount > DWORD(INT_MAX)) AfxThrowMemoryException();
    // Storage grows with what the file really holds, never ahead of it by more than the part read.
    SetSize(0);
    int nDone = 0;
    while (DWORD(nDone) < nCount) {
        // The step is 1024 at first and then equals what has been read, so the size doubles: a
        // count of 5000 is read as 1024, 1024, 2048 and 904.
        int nStep = int(std::min<DWORD>(nCount - DWORD(nDone), DWORD(std::max(nDone, 1024))));
        SetSize(nDone + nStep);
        SerializeElements<TYPE>(ar, m_pData + nDone, nStep);
        nDone += nStep;
    }
}

// The named arrays keep the class library's run-time classes; the pointer and UINT arrays have no
// archive form.
class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_SERIAL(CObArray)
public:
    CObArray() = default;
};

// Declared dynamic, not serial, so it has a run-time class but no CreateObject.
class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
public:
    CPtrArray() = default;
    void Serialize(CArchive& ar) override;
};

class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_SERIAL(CDWordArray)
public:
    CDWordArray() = default;
};

class CWordArray : public CArray<WORD, WORD> {
    DECLARE_SERIAL(CWordArray)
public:
    CWordArray() = default;
};

class CByteArray : public CArray<BYTE, BYTE> {
    DECLARE_SERIAL(CByteArray)
public:
    CByteArray() = default;
};

class CUIntArray : public CArray<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
public:
    CUIntArray() = default;
    void Serialize(CArchive& ar) override;
};

// Elements are passed by reference here, so an argument can be one of the array's own strings; the
// copies made in SetAtGrow and InsertAt keep that case correct.
class CStringArray : public CArray<CString, const CString&> {
    DECLARE_SERIAL(CStringArray)
public:
    CStringArray() = default;
};
