/*
 * Keeps a window placement in the registry as 44 bytes: eleven 32-bit fields, low byte first.
 * Going field by field makes the stored form independent of how the struct lies in memory. Read
 * and Write must list the fields in the same order.
 */
#include "velbase/VLWindowPlacement.h"

#include "velbase/VLRegistry.h"

#include "RegistryValues.h"

#include <vector>

namespace {

constexpr DWORD kPlacementSize = 44;

CString SectionPath(LPCSTR section) {
    return section && *section ? VLRegistry::GetRoot() + "\\" + section : CString();
}

// Moves the caller's pointer on by 4, so successive calls fill the buffer; 0x12345678 goes out as
// 78 56 34 12.
void Put(BYTE*& p, UINT v) {
    for (int i = 0; i < 4; ++i)
        *p++ = BYTE(v >> (8 * i));
}

UINT Get(const BYTE*& p) {
    UINT v = UINT(p[0]) | UINT(p[1]) << 8 | UINT(p[2]) << 16 | UINT(p[3]) << 24;
    p += 4;
    return v;
}

} // namespace

BOOL VLWindowPlacement::Read(LPCSTR section, LPCSTR key, WINDOWPLACEMENT& wp) {
    std::vector<BYTE> bytes;
    // The exact size is checked first because the eleven Get calls do no bounds checks of their
    // own.
    if (!VLReadRegistryBinary(SectionPath(section), key, bytes) || bytes.size() != kPlacementSize)
        return FALSE;
    const BYTE* p = bytes.data();
    WINDOWPLACEMENT read;
    read.length = Get(p);
    if (read.length != kPlacementSize) return FALSE;
    read.flags = Get(p);
    read.showCmd = Get(p);
    // The cast brings back negative coordinates: 0xFFFFFFF8 becomes -8.
    read.ptMinPosition.x = LONG(Get(p));
    read.ptMinPosition.y = LONG(Get(p));
    read.ptMaxPosition.x = LONG(Get(p));
    read.ptMaxPosition.y = LONG(Get(p));
    read.rcNormalPosition.left = LONG(Get(p));
    read.rcNormalPosition.top = LONG(Get(p));
    read.rcNormalPosition.right = LONG(Get(p));
    read.rcNormalPosition.bottom = LONG(Get(p));
    // Copied only after both size checks, so a failed read leaves the caller's placement
    // untouched.
    wp = read;
    return TRUE;
}

BOOL VLWindowPlacement::Write(LPCSTR section, LPCSTR key, const WINDOWPLACEMENT& wp) {
    BYTE bytes[kPlacementSize];
    BYTE* p = bytes;
    // The length field says what the value holds, whatever the caller left in it.
    Put(p, kPlacementSize);
    Put(p, wp.flags);
    Put(p, wp.showCmd);
    Put(p, UINT(wp.ptMinPosition.x));
    Put(p, UINT(wp.ptMinPosition.y));
    Put(p, UINT(wp.ptMaxPosition.x));
    Put(p, UINT(wp.ptMaxPosition.y));
    Put(p, UINT(wp.rcNormalPosition.left));
    Put(p, UINT(wp.rcNormalPosition.top));
    Put(p, UINT(wp.rcNormalPosition.right));
    Put(p, UINT(wp.rcNormalPosition.bottom));
    return VLWriteRegistryBinary(SectionPath(section), key, bytes, kPlacementSize);
}
