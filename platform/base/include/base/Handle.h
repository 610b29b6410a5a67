#pragma once
// Kernel handles: opaque 32-bit values from per-type tables, starting at 0x10000.

#include "base/Types.h"

// Each handle kind is a distinct pointer type whose value is the table number, so NULL tests read as on
// Win32 and the system's "handle <= 32 means failure" tests hold.
struct VLKernelHandle__;
struct VLGlobalHandle__;
using HANDLE = VLKernelHandle__*;
using LPHANDLE = HANDLE*;
using HGLOBAL = VLGlobalHandle__*;
using HLOCAL = HGLOBAL;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t(-1));

// A handle's 32-bit value and back, for code that keeps handles in 32-bit fields.
template <typename H> inline DWORD VLHandleToDword(H h) {
    return DWORD(reinterpret_cast<uintptr_t>(h));
}
template <typename H> inline H VLHandleFromDword(DWORD v) {
    return reinterpret_cast<H>(uintptr_t(v));
}

// A stale or foreign handle fails its call and is counted here, for tests.
void VLNoteStaleHandle();
DWORD VLStaleHandleCount();
