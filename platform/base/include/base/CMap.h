/*
 * Maps keys to values through an array of bucket chains whose entries come from the map's pool.
 * Find serves both Lookup and operator[], and the latter adds what it does not find; SetAt and
 * loading go through it, so they share its insertion order. The table is allocated on the first
 * insertion or by InitHashTable, and dropped again when the map becomes empty, while the bucket
 * count is kept. Entries do not move in memory, so a value reference or a position lasts until its
 * entry is removed.
 */
#pragma once
// The class library's hash maps: the template and the five named maps.
//
// Their iteration order is part of what the system relies on: 17 buckets unless InitHashTable says
// otherwise, bucket = HashKey(key) % size, a new entry heads its bucket, and iteration runs from bucket 0
// upwards, each bucket in chain order.

#include "base/Collections.h"

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject {
protected:
    // Keeps the full hash beside the key, so rehashing and finding an entry's bucket need no
    // second call of HashKey. The key is a KEY of its own: a string map stores a CString even
    // though it is passed an LPCSTR.
    struct CAssoc {
        CAssoc* pNext;
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

public:
    explicit CMap(int nBlockSize = 10) : m_pool(nBlockSize) {}
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const;
    VALUE& operator[](ARG_KEY key);
    // Setting a key that exists replaces the value and leaves its place in the iteration order
    // unchanged.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    // Gives a marker instead of the first entry; GetNextAssoc looks for that entry when it sees
    // the marker. An empty map gives null, so a loop on the position makes no turn.
    POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

    UINT GetHashTableSize() const { return m_nHashTableSize; }
    // Sets the bucket count; entries already held are rehashed in iteration order.
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE);
    // The hash of a key; its bucket is this modulo GetHashTableSize().
    UINT HashKey(ARG_KEY key) const { return ::HashKey<ARG_KEY>(key); }

    void Serialize(CArchive& ar) override;

protected:
    CAssoc* Find(ARG_KEY key, UINT& nHash) const;
    void AllocTable();

    // Null while no table is allocated, which Find, RemoveKey and Serialize treat as an empty map.
    std::unique_ptr<CAssoc*[]> m_pHashTable;
    UINT m_nHashTableSize = 17;
    int m_nCount = 0;
    VLNodePool<CAssoc> m_pool;
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::AllocTable() {
    // The trailing parentheses set every bucket to null, which the chain walks rely on to end. A
    // failed allocation gives null here and is turned into the library's memory exception.
    CAssoc** p = new (std::nothrow) CAssoc*[m_nHashTableSize]();
    if (!p) AfxThrowMemoryException();
    m_pHashTable.reset(p);
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::InitHashTable(UINT hashSize, BOOL bAllocNow) {
    // Zero is refused because every bucket number is a hash modulo this size.
    if (hashSize == 0) VLThrowBadIndex();
    // The entries are gathered first because relinking overwrites pNext, the link the walk
    // follows.
    std::vector<CAssoc*> held;
    held.reserve(size_t(m_nCount));
    for (UINT b = 0; m_pHashTable && b < m_nHashTableSize; ++b)
        for (CAssoc* p = m_pHashTable[b]; p; p = p->pNext)
            held.push_back(p);
    m_nHashTableSize = hashSize;
    m_pHashTable.reset();
    // With bAllocNow FALSE and no entries, the allocation waits for the first insertion, which
    // uses the new size.
    if (bAllocNow || !held.empty()) AllocTable();
    // Each entry is put at the head of its bucket, so entries that share a new bucket end up in
    // reverse of their former iteration order. Even setting the same size again turns a chain 20,
    // 3 into 3, 20.
    for (CAssoc* p : held) {
        UINT b = p->nHashValue % m_nHashTableSize;
        p->pNext = m_pHashTable[b];
        m_pHashTable[b] = p;
    }
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
typename CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::CAssoc*
CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Find(ARG_KEY key, UINT& nHash) const {
    // Set before the early return, because operator[] needs the hash for the new entry even when
    // no table exists yet.
    nHash = HashKey(key);
    if (!m_pHashTable) return nullptr;
    for (CAssoc* p = m_pHashTable[nHash % m_nHashTableSize]; p; p = p->pNext)
        if (p->nHashValue == nHash && p->key == key) return p;
    return nullptr;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Lookup(ARG_KEY key, VALUE& rValue) const {
    UINT nHash;
    CAssoc* p = Find(key, nHash);
    if (!p) return FALSE;
    rValue = p->value;
    return TRUE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key) {
    UINT nHash;
    // A missing key is inserted with a default value, so merely reading through this operator can
    // grow the map.
    if (CAssoc* p = Find(key, nHash)) return p->value;
    if (!m_pHashTable) AllocTable();
    void* mem = m_pool.Alloc();
    CAssoc* p;
    // The entry is built before it is linked or counted; if copying the key throws, its memory
    // goes back to the pool and the map holds what it held before.
    try {
        p = new (mem) CAssoc{nullptr, nHash, KEY(key), VALUE()};
    } catch (...) {
        m_pool.Free(mem);
        throw;
    }
    // New entries go in front of their chain: with 17 buckets, hashes 3 and 20 both fall in bucket
    // 3, and the one added later is iterated first.
    UINT b = nHash % m_nHashTableSize;
    p->pNext = m_pHashTable[b];
    m_pHashTable[b] = p;
    ++m_nCount;
    return p->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key) {
    if (!m_pHashTable) return FALSE;
    UINT nHash = HashKey(key);
    // pp points at the link that leads to the entry, either the bucket slot or the previous pNext,
    // so removing the first entry of a chain needs no special case.
    for (CAssoc** pp = &m_pHashTable[nHash % m_nHashTableSize]; *pp; pp = &(*pp)->pNext) {
        CAssoc* p = *pp;
        if (p->nHashValue == nHash && p->key == key) {
            *pp = p->pNext;
            p->~CAssoc();
            m_pool.Free(p);
            // Removing the last entry also frees the table and the pool's storage.
            if (--m_nCount == 0) RemoveAll();
            return TRUE;
        }
    }
    return FALSE;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() {
    if (m_pHashTable) {
        for (UINT b = 0; b < m_nHashTableSize; ++b) {
            for (CAssoc* p = m_pHashTable[b]; p;) {
                // Read before the destructor runs, since the entry may not be used after it.
                CAssoc* next = p->pNext;
                p->~CAssoc();
                p = next;
            }
        }
    }
    m_pHashTable.reset();
    m_nCount = 0;
    m_pool.FreeAll();
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey,
                                                        VALUE& rValue) const {
    if (!rNextPosition || !m_pHashTable) VLThrowBadIndex();
    CAssoc* p = reinterpret_cast<CAssoc*>(rNextPosition);
    // The marker is not an entry's address, so it is replaced by the head of the first filled
    // bucket before anything is read through p.
    if (rNextPosition == BEFORE_START_POSITION) {
        p = nullptr;
        for (UINT b = 0; b < m_nHashTableSize && !p; ++b)
            p = m_pHashTable[b];
        if (!p) VLThrowBadIndex();
    }
    // The following entry is found before returning, so the entry just returned may be removed
    // during iteration, but the one rNextPosition now names may not. When a chain ends, the search
    // goes on from the next bucket: after the last entry of bucket 3 it starts at 4. Null means
    // the iteration is over.
    CAssoc* next = p->pNext;
    for (UINT b = p->nHashValue % m_nHashTableSize + 1; !next && b < m_nHashTableSize; ++b)
        next = m_pHashTable[b];
    rNextPosition = reinterpret_cast<POSITION>(next);
    rKey = p->key;
    rValue = p->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_nCount));
        // Without a table the count just written is 0, so no entries follow.
        if (!m_pHashTable) return;
        for (UINT b = 0; b < m_nHashTableSize; ++b) {
            for (CAssoc* p = m_pHashTable[b]; p; p = p->pNext) {
                SerializeElements<KEY>(ar, &p->key, 1);
                SerializeElements<VALUE>(ar, &p->value, 1);
            }
        }
        return;
    }
    DWORD nCount = ar.ReadCount();
    ar.CheckAvailable(ULONGLONG(nCount) * (VLMinArchivedSize<KEY>() + VLMinArchivedSize<VALUE>()));
    // Entries are added to those already held, and an equal key has its value replaced. As each
    // new key heads its bucket, keys sharing a bucket come out in reverse of the stored order when
    // loaded into an empty map of the same size.
    while (nCount--) {
        KEY newKey{};
        VALUE newValue{};
        SerializeElements<KEY>(ar, &newKey, 1);
        SerializeElements<VALUE>(ar, &newValue, 1);
        (*this)[newKey] = newValue;
    }
}

// The named maps keep the class library's run-time classes; only the string-keyed maps of strings and
// objects have an archive form.
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(int nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
    DECLARE_DYNAMIC(CMapWordToPtr)
public:
    explicit CMapWordToPtr(int nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(int nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(int nBlockSize = 10) : CMap(nBlockSize) {}
};

// The values are plain pointers: removing an entry or clearing the map does not delete the
// objects.
class CMapStringToOb : public CMap<CString, LPCSTR, CObject*, CObject*> {
    DECLARE_SERIAL(CMapStringToOb)
public:
    explicit CMapStringToOb(int nBlockSize = 10) : CMap(nBlockSize) {}
};
