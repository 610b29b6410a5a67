#pragma once
// A node of a sorted table inside its block: 16-byte head (size class, leaf flag, capacity, count,
// next), then records (leaves, 16 bytes) or entries of key and child reference (internal, 8 bytes).

#include "Bytes.h"

#include <cstdint>
#include <cstring>

namespace pv {

constexpr int kNodeHead = 16;
constexpr int kRecordSize = 16;
constexpr int kEntrySize = 8;
constexpr uint16_t kSmallCapacity = 127;
constexpr uint16_t kLargeCapacity = 255;
constexpr int kSmallLeafBytes = kNodeHead + kSmallCapacity * kRecordSize;
constexpr int kLargeLeafBytes = kNodeHead + kLargeCapacity * kRecordSize;
constexpr int kSmallInternalBytes = kNodeHead + kSmallCapacity * kEntrySize;
constexpr int kLargeInternalBytes = kNodeHead + kLargeCapacity * kEntrySize;
static_assert(kSmallLeafBytes == 2048 && kLargeLeafBytes == 4096, "leaf sizes");
static_assert(kSmallInternalBytes == 1032 && 3 * kSmallInternalBytes <= 4096, "internal sizes");

// References: a leaf is block * 65536 + offset; an internal node (block - 32768) * 65536 + offset.
inline int32_t MakeRef(uint16_t block, uint16_t offset, bool leaf) {
    uint32_t b = leaf ? block : uint32_t(block) + 32768u;
    return int32_t((b << 16) | offset);
}
inline bool RefIsLeaf(int32_t ref) {
    return ref >= 0;
}
inline uint16_t RefBlock(int32_t ref) {
    return uint16_t((uint32_t(ref) >> 16) & 0x7FFF);
}
inline uint16_t RefOffset(int32_t ref) {
    return uint16_t(uint32_t(ref) & 0xFFFF);
}

class Node {
public:
    Node(uint8_t* p, bool leaf) : m_p(p), m_stride(leaf ? kRecordSize : kEntrySize) {}

    int32_t SizeClass() const { return LoadI32(m_p); }
    bool IsLeaf() const { return LoadI32(m_p + 4) == 1; }
    uint16_t Capacity() const { return Load16(m_p + 8); }
    uint16_t Count() const { return Load16(m_p + 10); }
    int32_t Next() const { return LoadI32(m_p + 12); }
    void SetCount(uint16_t n) { Store16(m_p + 10, n); }
    void SetNext(int32_t next) { Store32(m_p + 12, uint32_t(next)); }

    uint8_t* Entry(int i) const { return m_p + kNodeHead + i * m_stride; }
    uint32_t Key(int i) const { return Load32(Entry(i)); }
    int32_t Child(int i) const { return LoadI32(Entry(i) + 4); }
    int Stride() const { return m_stride; }

    // First place whose key is not below the key (the count when there is none).
    int LowerBound(uint32_t key) const {
        int lo = 0, hi = Count();
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (Key(mid) < key)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    // An empty node: every place holds key -1 and zeros.
    void Format(bool large, int32_t next) {
        uint16_t cap = large ? kLargeCapacity : kSmallCapacity;
        std::memset(m_p, 0, size_t(kNodeHead + cap * m_stride));
        Store32(m_p, large ? 1u : 0u);
        Store32(m_p + 4, m_stride == kRecordSize ? 1u : 0u);
        Store16(m_p + 8, cap);
        Store16(m_p + 10, 0);
        SetNext(next);
        for (int i = 0; i < cap; ++i)
            Store32(Entry(i), 0xFFFFFFFFu);
    }

    // Opens a place at i by moving the later entries up one.
    void OpenAt(int i) {
        int n = Count();
        std::memmove(Entry(i + 1), Entry(i), size_t((n - i) * m_stride));
        SetCount(uint16_t(n + 1));
    }

private:
    uint8_t* m_p;
    int m_stride;
};

} // namespace pv
