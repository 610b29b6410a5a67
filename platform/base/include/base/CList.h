/*
 * Holds each element in a node of its own, taken from the list's pool, and hands out the node's
 * address as a POSITION. A position therefore stays good while other elements are added or
 * removed, until its own node goes. Insertions pass through Link and single removals through
 * Unlink, which keep the head, tail and count in step; RemoveAll destroys the nodes directly and
 * then empties the pool. Serialize writes from head to tail and loads through AddTail, so the
 * order is kept.
 */
#pragma once
// The class library's doubly linked lists: the template and the named object, pointer and string lists.

#include "base/Collections.h"

template <class TYPE, class ARG_TYPE> class CList : public CObject {
protected:
    // Link fills this with a braced list in member order, so reordering the members would swap the
    // links there.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    explicit CList(int nBlockSize = 10) : m_pool(nBlockSize) {}
    // Not copyable: nodes belong to one list's pool, and a member-wise copy would share them.
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // Throws on an empty list, since Node rejects the null head; the non-const form gives a
    // reference into the node, good until that node is removed.
    TYPE& GetHead() { return Node(m_pNodeHead)->data; }
    TYPE GetHead() const { return Node(m_pNodeHead)->data; }
    TYPE& GetTail() { return Node(m_pNodeTail)->data; }
    TYPE GetTail() const { return Node(m_pNodeTail)->data; }
    TYPE RemoveHead();
    TYPE RemoveTail();

    POSITION AddHead(ARG_TYPE newElement) { return Pos(Link(nullptr, m_pNodeHead, newElement)); }
    POSITION AddTail(ARG_TYPE newElement) { return Pos(Link(m_pNodeTail, nullptr, newElement)); }
    // Adds the other list's elements in their order; a list may be added to itself.
    void AddHead(CList* pNewList);
    void AddTail(CList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
    POSITION GetTailPosition() const { return Pos(m_pNodeTail); }
    // Returns the element at rPosition and moves rPosition on, to null after the last one. To
    // remove the element just returned, keep the position from before the call; the advanced one
    // stays valid.
    TYPE& GetNext(POSITION& rPosition) { return Step(rPosition, true)->data; }
    TYPE GetNext(POSITION& rPosition) const { return Step(rPosition, true)->data; }
    TYPE& GetPrev(POSITION& rPosition) { return Step(rPosition, false)->data; }
    TYPE GetPrev(POSITION& rPosition) const { return Step(rPosition, false)->data; }

    TYPE& GetAt(POSITION position) { return Node(position)->data; }
    TYPE GetAt(POSITION position) const { return Node(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
    void RemoveAt(POSITION position);

    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
    POSITION FindIndex(int nIndex) const;

    void Serialize(CArchive& ar) override;

protected:
    static POSITION Pos(CNode* p) { return reinterpret_cast<POSITION>(p); }
    // Turns null into an exception. Null is the only bad position detected, so callers must pass
    // one from this list whose node is still linked.
    static CNode* Node(CNode* p) {
        if (!p) VLThrowBadIndex();
        return p;
    }
    static CNode* Node(POSITION p) { return Node(reinterpret_cast<CNode*>(p)); }
    static CNode* Step(POSITION& rPosition, bool bForward) {
        CNode* p = Node(rPosition);
        rPosition = Pos(bForward ? p->pNext : p->pPrev);
        return p;
    }
    // Makes a node between two neighbours that must be adjacent; a null pPrev makes it the new
    // head and a null pNext the new tail, both at once for an empty list.
    CNode* Link(CNode* pPrev, CNode* pNext, ARG_TYPE newElement);
    void Unlink(CNode* p);

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    int m_nCount = 0;
    VLNodePool<CNode> m_pool;
};

template <class TYPE, class ARG_TYPE>
typename CList<TYPE, ARG_TYPE>::CNode* CList<TYPE, ARG_TYPE>::Link(CNode* pPrev, CNode* pNext,
                                                                   ARG_TYPE newElement) {
    void* mem = m_pool.Alloc();
    CNode* p;
    // The node is built before any neighbour is changed, so if copying the element throws, the
    // memory returns to the pool and the list is as it was.
    try {
        p = new (mem) CNode{pNext, pPrev, TYPE(newElement)};
    } catch (...) {
        m_pool.Free(mem);
        throw;
    }
    if (pPrev) {
        pPrev->pNext = p;
    } else {
        m_pNodeHead = p;
    }
    if (pNext) {
        pNext->pPrev = p;
    } else {
        m_pNodeTail = p;
    }
    ++m_nCount;
    return p;
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::Unlink(CNode* p) {
    if (p->pPrev) {
        p->pPrev->pNext = p->pNext;
    } else {
        m_pNodeHead = p->pNext;
    }
    if (p->pNext) {
        p->pNext->pPrev = p->pPrev;
    } else {
        m_pNodeTail = p->pPrev;
    }
    // The pool hands out raw memory, so the destructor is called by hand before the node goes
    // back.
    p->~CNode();
    m_pool.Free(p);
    // With the last element gone no node is in use, so the pool can drop its storage as a whole.
    if (--m_nCount == 0) m_pool.FreeAll();
}

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveHead() {
    CNode* p = Node(m_pNodeHead);
    // The value must be moved out first, because Unlink destroys the node that holds it.
    TYPE ret(std::move(p->data));
    Unlink(p);
    return ret;
}

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveTail() {
    CNode* p = Node(m_pNodeTail);
    TYPE ret(std::move(p->data));
    Unlink(p);
    return ret;
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddHead(CList* pNewList) {
    if (!pNewList) return;
    int n = pNewList->m_nCount;
    // Walks the other list backwards because each AddHead goes in front: adding 1, 2 to a list
    // holding 3 puts in 2, then 1, giving 1, 2, 3. The count taken beforehand ends the loop when a
    // list is added to itself, as the new nodes would otherwise be walked too.
    for (CNode* p = pNewList->m_pNodeTail; n--; p = p->pPrev)
        AddHead(p->data);
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddTail(CList* pNewList) {
    if (!pNewList) return;
    int n = pNewList->m_nCount;
    // For a list added to itself, each turn appends another node ahead of p, so only the count n
    // stops the walk: 1, 2 becomes 1, 2, 1, 2.
    for (CNode* p = pNewList->m_pNodeHead; n--; p = p->pNext)
        AddTail(p->data);
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAll() {
    for (CNode* p = m_pNodeHead; p;) {
        // The next link is read before the destructor ends the node's life. Nodes are not returned
        // one by one, since FreeAll below takes them all back.
        CNode* next = p->pNext;
        p->~CNode();
        p = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
    m_pool.FreeAll();
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position) {
    Unlink(Node(position));
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddHead(newElement);
    CNode* p = Node(position);
    // The new node goes between the old predecessor and p. If p was the head, its pPrev is null
    // and Link makes the new node the head.
    return Pos(Link(p->pPrev, p, newElement));
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddTail(newElement);
    CNode* p = Node(position);
    return Pos(Link(p, p->pNext, newElement));
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const {
    // The search begins after startAfter, not at it, so passing the last hit back in finds the
    // next match. Comparison uses the element's ==, which for pointer lists compares addresses.
    for (CNode* p = startAfter ? Node(startAfter)->pNext : m_pNodeHead; p; p = p->pNext)
        if (p->data == searchValue) return Pos(p);
    return nullptr;
}

template <class TYPE, class ARG_TYPE> POSITION CList<TYPE, ARG_TYPE>::FindIndex(int nIndex) const {
    // An index out of range gives null here instead of an exception. Valid ones are reached by
    // walking from the head, so the cost grows with nIndex.
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* p = m_pNodeHead;
    while (nIndex--)
        p = p->pNext;
    return Pos(p);
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(DWORD(m_nCount));
        for (CNode* p = m_pNodeHead; p; p = p->pNext)
            SerializeElements<TYPE>(ar, &p->data, 1);
        return;
    }
    DWORD nCount = ar.ReadCount();
    // The count is multiplied in 64 bits, so a large one cannot wrap to a small product before it
    // is checked.
    ar.CheckAvailable(ULONGLONG(nCount) * VLMinArchivedSize<TYPE>());
    // Loaded elements are appended to those the list already holds; unlike the array's Serialize,
    // nothing is cleared first. Each one starts value-initialised, so a pointer is null until it
    // is read.
    while (nCount--) {
        TYPE newData{};
        SerializeElements<TYPE>(ar, &newData, 1);
        AddTail(newData);
    }
}

class CObList : public CList<CObject*, CObject*> {
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(int nBlockSize = 10) : CList(nBlockSize) {}
};

// Has a run-time class but no CreateObject, as it is declared dynamic and not serial.
class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(int nBlockSize = 10) : CList(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

class CStringList : public CList<CString, const CString&> {
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(int nBlockSize = 10) : CList(nBlockSize) {}
};
