#pragma once
// System queries and the simple beep.

#include "base/Types.h"

struct OSVERSIONINFO {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFO) == 148);
using LPOSVERSIONINFO = OSVERSIONINFO*;

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// The layer answers as Windows 95 (4.0, build 950, platform 1) unless a test sets other values.
DWORD GetVersion();
BOOL GetVersionEx(LPOSVERSIONINFO info);
void VLSetVersion(DWORD major, DWORD minor, DWORD build, DWORD platformId);
void VLResetVersion();

// Every beep is counted, so tests can tell that one sounded; the sound itself is the ui library's.
BOOL MessageBeep(UINT uType);
using VLBeepSound = void (*)(UINT uType);
void VLSetBeepSound(VLBeepSound sound);
int VLBeepCount();
void VLResetBeepCount();

// The process's error mode: kept and handed back, nothing else depends on it here.
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001, SEM_NOOPENFILEERRORBOX = 0x8000;
UINT SetErrorMode(UINT uMode);
