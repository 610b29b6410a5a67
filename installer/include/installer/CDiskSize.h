#pragma once
// A byte count of disk space.

#include "base/CObject.h"

class CDiskSize : public CObject {
public:
    CDiskSize() = default;
    explicit CDiskSize(DWORD bytes) : m_bytes(bytes) {}
    CDiskSize(const CDiskSize& other) = default;
    CDiskSize& operator=(const CDiskSize& other) = default;

    void Set(DWORD bytes) { m_bytes = bytes; }
    DWORD Get() const { return m_bytes; }

private:
    DWORD m_bytes = 0;
};
