#pragma once
// A byte count of disk space, shown in tenths of a megabyte. 64-bit, so disks beyond 4 GiB show right.

#include "base/CObject.h"
#include "base/CString.h"

class CDiskSize : public CObject {
public:
    CDiskSize() = default;
    explicit CDiskSize(ULONGLONG bytes) : m_bytes(bytes) {}
    CDiskSize(const CDiskSize& other) = default;
    CDiskSize& operator=(const CDiskSize& other) = default;

    void Set(ULONGLONG bytes) { m_bytes = bytes; }
    ULONGLONG Get() const { return m_bytes; }

    // Whole megabytes with comma groups and one decimal of truncated tenths (104,858 bytes each);
    // with roundTinyUp a count below one tenth but above 0 shows as 0.1.
    LPCSTR Format(CString& out, BOOL roundTinyUp) const;

private:
    ULONGLONG m_bytes = 0;
};
