#pragma once
// What the collection classes share: positions, element archiving, key hashing and the node pool.

#include "base/CArchive.h"

#include <memory>
#include <new>
#include <type_traits>
#include <vector>

struct VLPositionTag;
// A list node or map entry; it stays valid while that node lives.
using POSITION = VLPositionTag*;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(intptr_t(-1)))

// An index or position outside the collection: a caller's fault that must not corrupt memory.
[[noreturn]] void VLThrowBadIndex();

// Archives nCount elements in place. Numbers go as their little-endian bytes, strings and objects
// through the archive's operators; a type without an archive form throws CNotSupportedException.
// Specialise it for a type of your own.
template <class TYPE> void SerializeElements(CArchive& ar, TYPE* pElements, int nCount) {
    if constexpr (std::is_same_v<TYPE, bool>) {
        for (int i = 0; i < nCount; ++i) {
            if (ar.IsStoring()) {
                ar << BYTE(pElements[i]);
            } else {
                BYTE b;
                ar >> b;
                pElements[i] = b != 0;
            }
        }
    } else if constexpr (std::is_arithmetic_v<TYPE>) {
        BYTE* p = reinterpret_cast<BYTE*>(pElements);
        size_t nBytes = size_t(nCount > 0 ? nCount : 0) * sizeof(TYPE);
        while (nBytes) {
            UINT n = UINT(nBytes < (size_t(1) << 30) ? nBytes : (size_t(1) << 30));
            if (ar.IsStoring()) {
                ar.Write(p, n);
            } else if (ar.Read(p, n) != n) {
                AfxThrowArchiveException(CArchiveException::endOfFile);
            }
            p += n;
            nBytes -= n;
        }
    } else if constexpr (requires(CArchive & a, TYPE & e) {
                             a << e;
                             a >> e;
                         }) {
        for (int i = 0; i < nCount; ++i) {
            if (ar.IsStoring()) {
                ar << pElements[i];
            } else {
                ar >> pElements[i];
            }
        }
    } else {
        AfxThrowNotSupportedException();
    }
}

// Bytes one element takes in an archive at the least; counts are checked against it before allocating.
template <class TYPE> constexpr ULONGLONG VLMinArchivedSize() {
    if constexpr (std::is_arithmetic_v<TYPE>) return sizeof(TYPE);
    return 1;
}

// Map keys: integers and pointers hash as key >> 4, strings as h * 33 + c over signed chars.
template <class ARG_KEY> inline UINT HashKey(ARG_KEY key) {
    if constexpr (std::is_pointer_v<std::remove_cvref_t<ARG_KEY>>) {
        return UINT(uintptr_t(key) >> 4);
    } else {
        return DWORD(key) >> 4;
    }
}
template <> inline UINT HashKey<LPCSTR>(LPCSTR key) {
    UINT nHash = 0;
    for (const signed char* p = reinterpret_cast<const signed char*>(key); *p; ++p)
        nHash = nHash * 33 + UINT(*p);
    return nHash;
}
template <> inline UINT HashKey<const CString&>(const CString& key) {
    return HashKey<LPCSTR>(key.c_str());
}
template <> inline UINT HashKey<CString>(CString key) {
    return HashKey<LPCSTR>(key.c_str());
}

// Nodes come from blocks of nBlockSize; a freed node is reused, and the blocks go when the owner empties.
// Node addresses never move, which keeps positions valid.
template <class NODE> class VLNodePool {
public:
    explicit VLNodePool(int nBlockSize) : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10) {}
    VLNodePool(const VLNodePool&) = delete;
    VLNodePool& operator=(const VLNodePool&) = delete;

    void* Alloc() {
        if (!m_pFree) {
            Slot* block = new (std::nothrow) Slot[size_t(m_nBlockSize)];
            if (!block) AfxThrowMemoryException();
            try {
                m_blocks.emplace_back(block);
            } catch (const std::bad_alloc&) {
                delete[] block;
                AfxThrowMemoryException();
            }
            for (int i = m_nBlockSize - 1; i >= 0; --i) {
                block[i].pNext = m_pFree;
                m_pFree = &block[i];
            }
        }
        Slot* s = m_pFree;
        m_pFree = s->pNext;
        return s->storage;
    }
    void Free(void* p) {
        Slot* s = reinterpret_cast<Slot*>(p);
        s->pNext = m_pFree;
        m_pFree = s;
    }
    void FreeAll() {
        m_blocks.clear();
        m_pFree = nullptr;
    }

private:
    union Slot {
        Slot* pNext;
        alignas(NODE) unsigned char storage[sizeof(NODE)];
    };
    int m_nBlockSize;
    Slot* m_pFree = nullptr;
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
};
