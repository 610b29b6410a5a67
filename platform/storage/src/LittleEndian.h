/*
 * Converts GUIDs and file times to and from their byte layout one field at a time, so neither host
 * byte order nor struct padding matters.
 */
#pragma once
// Little-endian GUIDs and file times of compound files, on the layer's byte access.

#include "base/FileTime.h"
#include "base/LittleEndian.h"
#include "storage/Guid.h"

inline GUID GetGuid(const BYTE* p) {
    GUID g;
    g.Data1 = GetLE32(p);
    g.Data2 = GetLE16(p + 4);
    g.Data3 = GetLE16(p + 6);
    // Data4 is a plain byte array, so it is copied without swapping.
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = p[8 + i];
    return g;
}
inline void PutGuid(BYTE* p, const GUID& g) {
    PutLE32(p, g.Data1);
    PutLE16(p + 4, g.Data2);
    PutLE16(p + 6, g.Data3);
    for (int i = 0; i < 8; ++i)
        p[8 + i] = g.Data4[i];
}

inline FILETIME GetFileTime(const BYTE* p) {
    return FILETIME{GetLE32(p), GetLE32(p + 4)};
}
inline void PutFileTime(BYTE* p, const FILETIME& t) {
    PutLE32(p, t.dwLowDateTime);
    PutLE32(p + 4, t.dwHighDateTime);
}
