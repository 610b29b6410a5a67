#pragma once
// The archive's running checksum: the reflected CRC-32 table with a shift of 6 instead of 8, start 0,
// no final inversion. Not the standard CRC-32.

#include "base/Types.h"

#include <cstddef>

class CMultiFileCrc {
public:
    CMultiFileCrc();
    void Reset() { m_value = 0; }
    void Update(const void* data, size_t n);
    DWORD Value() const { return m_value; }
    void SetValue(DWORD value) { m_value = value; }

private:
    DWORD m_value = 0;
};
