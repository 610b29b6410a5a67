/*
 * Builds and splits integers one byte at a time, so neither the host's byte order nor the
 * pointer's alignment matters. The caller provides the 2, 4 or 8 bytes.
 */
#pragma once
// Field-by-field little-endian access to the bytes of files, resources and memory blocks.

#include "base/Types.h"

#include <cstdint>

inline uint16_t GetLE16(const BYTE* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t GetLE32(const BYTE* p) {
    // Widening before the shift keeps a top byte of 0x80 or more out of the sign bit of an int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline uint64_t GetLE64(const BYTE* p) {
    return uint64_t(GetLE32(p)) | (uint64_t(GetLE32(p + 4)) << 32);
}

inline void PutLE16(BYTE* p, uint16_t v) {
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
}
inline void PutLE32(BYTE* p, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(v >> (8 * i));
}
inline void PutLE64(BYTE* p, uint64_t v) {
    PutLE32(p, uint32_t(v));
    PutLE32(p + 4, uint32_t(v >> 32));
}
