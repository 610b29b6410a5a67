#pragma once
// Global and local memory blocks with lock counts, behind table handles.

#include "base/Handle.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_NOT_BANKED = 0x1000;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_NOTIFY = 0x4000;
constexpr UINT GMEM_LOWER = GMEM_NOT_BANKED;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// GlobalFlags results.
constexpr UINT GMEM_DISCARDED = 0x4000;
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_NOCOMPACT = 0x0010;
constexpr UINT LMEM_NODISCARD = 0x0020;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LMEM_MODIFY = 0x0080;
constexpr UINT LMEM_DISCARDABLE = 0x0F00;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
constexpr UINT NONZEROLHND = LMEM_MOVEABLE;
constexpr UINT NONZEROLPTR = LMEM_FIXED;
constexpr UINT LMEM_DISCARDED = 0x4000;
constexpr UINT LMEM_LOCKCOUNT = 0x00FF;
constexpr UINT LMEM_INVALID_HANDLE = 0x8000;

constexpr LONG ERROR_DISCARDED = 157;
constexpr LONG ERROR_NOT_LOCKED = 158;

// Every block, fixed or moveable, has a table handle; GlobalLock gives a fixed block's address without
// counting. A moveable block of 0 bytes is discarded: it has a handle but no memory.
HGLOBAL GlobalAlloc(UINT uFlags, DWORD dwBytes);
HGLOBAL GlobalReAlloc(HGLOBAL hMem, DWORD dwBytes, UINT uFlags);
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
// NULL on success, the handle itself on failure; a locked block is freed too.
HGLOBAL GlobalFree(HGLOBAL hMem);
DWORD GlobalSize(HGLOBAL hMem);
UINT GlobalFlags(HGLOBAL hMem);
// The handle of the block whose memory starts at pMem.
HGLOBAL GlobalHandle(LPCVOID pMem);

HLOCAL LocalAlloc(UINT uFlags, DWORD uBytes);
HLOCAL LocalReAlloc(HLOCAL hMem, DWORD uBytes, UINT uFlags);
LPVOID LocalLock(HLOCAL hMem);
BOOL LocalUnlock(HLOCAL hMem);
HLOCAL LocalFree(HLOCAL hMem);
DWORD LocalSize(HLOCAL hMem);
UINT LocalFlags(HLOCAL hMem);
HLOCAL LocalHandle(LPCVOID pMem);

struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
};
using LPMEMORYSTATUS = MEMORYSTATUS*;

// The figures a 32-bit program sees: each clamps to 2 GB - 1, the address space is 2 GB.
void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);

struct MEMORYSTATUSEX {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORDLONG ullTotalPhys;
    DWORDLONG ullAvailPhys;
    DWORDLONG ullTotalPageFile;
    DWORDLONG ullAvailPageFile;
    DWORDLONG ullTotalVirtual;
    DWORDLONG ullAvailVirtual;
    DWORDLONG ullAvailExtendedVirtual;
};
static_assert(sizeof(MEMORYSTATUSEX) == 64);
using LPMEMORYSTATUSEX = MEMORYSTATUSEX*;

// The machine's real figures, unclamped; FALSE when dwLength is not the structure's size.
BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX lpBuffer);

// Test hook: after nAllocs more successful allocations (or growths), every further one fails as when the
// system is out of memory; -1 turns failures off.
void VLFailGlobalAllocsAfter(int nAllocs);
// Live global blocks, for tests that look for leaks.
DWORD VLGlobalBlockCount();
