#pragma once
// Growable tables of records addressed by 16-bit indexes (index 0 is never handed out), with a free chain
// through each record's own link word and registered tracking pointers. Records never move once made:
// they hold strings and tables of their own, so a tracking pointer is a (table, index) handle that stays
// right across growth and is nulled when its table goes.

#include "base/CList.h"
#include "base/Types.h"

#include <algorithm>
#include <deque>

template <class T> class CTrackedArray;

template <class T> class CTrackedPointer {
public:
    CTrackedPointer() = default;
    CTrackedPointer(CTrackedArray<T>* array, WORD index) { Set(array, index); }
    CTrackedPointer(const CTrackedPointer& other) { Set(other.m_array, other.m_index); }
    CTrackedPointer& operator=(const CTrackedPointer& other) {
        if (this != &other) Set(other.m_array, other.m_index);
        return *this;
    }
    ~CTrackedPointer() { Unlink(); }

    // Points at the table's record (null for index 0), registering with the table when it changes.
    void Set(CTrackedArray<T>* array, WORD index);
    void Unlink();

    // The record, or null when there is none or the table has gone.
    T* Get() const { return m_array ? m_array->Find(m_index) : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    CTrackedArray<T>* GetArray() const { return m_array; }
    WORD GetIndex() const { return m_array ? m_index : WORD(0); }

private:
    friend class CTrackedArray<T>;
    CTrackedArray<T>* m_array = nullptr;
    WORD m_index = 0;
    POSITION m_registration = nullptr;
};

// T provides `WORD& VLFreeLink(T&)`, the word that chains free records.
template <class T> class CTrackedArray {
public:
    // growBy 0: the class library's rule for the capacity; otherwise that many records at a time.
    explicit CTrackedArray(int growBy = 0) : m_nGrowBy(growBy) {}
    CTrackedArray(const CTrackedArray&) = delete;
    CTrackedArray& operator=(const CTrackedArray&) = delete;
    ~CTrackedArray() {
        // No tracking pointer may outlive the table.
        while (!m_pointers.IsEmpty()) {
            auto* p = static_cast<CTrackedPointer<T>*>(m_pointers.RemoveHead());
            p->m_array = nullptr;
            p->m_index = 0;
            p->m_registration = nullptr;
        }
        RemoveAll();
    }

    // The highest index a table can hand out; 0xFFFF stays free to mean "too many".
    static constexpr int kMaxIndex = 0xFFFE;

    int GetSize() const { return int(m_records.size()); }
    // The storage the class library's array would hold for this size.
    int GetCapacity() const { return m_nCapacity; }
    WORD GetFreeHead() const { return m_nFreeHead; }

    // The record at a valid index (0 included); callers pass indexes they were given.
    T& At(WORD index) { return m_records[index]; }
    const T& At(WORD index) const { return m_records[index]; }
    // Null for 0 and for indexes past the end.
    T* Find(WORD index) { return index && index < m_records.size() ? &m_records[index] : nullptr; }

    // A slot from the free chain, else a new record at the end (the table first grows to 2 records so that
    // slot 0 exists). 0 when the table is full.
    WORD NewSlot() {
        if (m_nFreeHead) {
            const WORD index = m_nFreeHead;
            WORD& link = VLFreeLink(m_records[index]);
            m_nFreeHead = link;
            link = 0;
            return index;
        }
        if (GetSize() > kMaxIndex) return 0;
        Grow(std::max(GetSize() + 1, 2));
        return WORD(GetSize() - 1);
    }
    // Pushes the slot on the free chain; the record stays for reuse.
    void FreeSlot(WORD index) {
        VLFreeLink(m_records[index]) = m_nFreeHead;
        m_nFreeHead = index;
    }
    void ClearFreeChain() {
        for (T& r : m_records)
            VLFreeLink(r) = 0;
        m_nFreeHead = 0;
    }
    // Every record and the storage go; registered pointers stay registered and find nothing.
    void RemoveAll() {
        while (!m_records.empty())
            m_records.pop_back();
        m_nCapacity = 0;
        m_nFreeHead = 0;
    }
    int TrackingPointerCount() const { return m_pointers.GetCount(); }

private:
    friend class CTrackedPointer<T>;

    void Grow(int size) {
        if (size > m_nCapacity) {
            const int step = m_nGrowBy ? m_nGrowBy : std::clamp(GetSize() / 8, 4, 1024);
            m_nCapacity = m_nCapacity == 0 ? std::max(size, m_nGrowBy) : std::max(m_nCapacity + step, size);
        }
        while (GetSize() < size)
            m_records.emplace_back();
    }

    std::deque<T> m_records;
    int m_nCapacity = 0;
    int m_nGrowBy;
    WORD m_nFreeHead = 0;
    CPtrList m_pointers{10};
};

template <class T> void CTrackedPointer<T>::Set(CTrackedArray<T>* array, WORD index) {
    if (array != m_array) {
        Unlink();
        if (array) m_registration = array->m_pointers.AddTail(this);
        m_array = array;
    }
    m_index = array ? index : WORD(0);
}

template <class T> void CTrackedPointer<T>::Unlink() {
    if (m_array && m_registration) m_array->m_pointers.RemoveAt(m_registration);
    m_array = nullptr;
    m_index = 0;
    m_registration = nullptr;
}
