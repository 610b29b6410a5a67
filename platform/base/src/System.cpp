#include "base/System.h"

#include <cstring>

namespace {

struct Version {
    DWORD major = 4, minor = 0, build = 950, platformId = VER_PLATFORM_WIN32_WINDOWS;
};
Version g_version;

int g_beeps = 0;
VLBeepSound g_beepSound = nullptr;

} // namespace

DWORD GetVersion() {
    // Low word: major then minor version. High word: the top bit off NT; below it the build on NT and
    // Win32s, while the Windows 95 family keeps those bits reserved.
    DWORD high = g_version.platformId == VER_PLATFORM_WIN32_WINDOWS ? 0 : g_version.build & 0x7FFF;
    if (g_version.platformId != VER_PLATFORM_WIN32_NT) high |= 0x8000;
    return (g_version.major & 0xFF) | ((g_version.minor & 0xFF) << 8) | (high << 16);
}

BOOL GetVersionEx(LPOSVERSIONINFO info) {
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFO)) {
        SetLastError(DWORD(ERROR_INSUFFICIENT_BUFFER));
        return FALSE;
    }
    info->dwMajorVersion = g_version.major;
    info->dwMinorVersion = g_version.minor;
    // The Windows 95 family puts the version in the build number's high word.
    info->dwBuildNumber =
        g_version.platformId == VER_PLATFORM_WIN32_NT
            ? g_version.build
            : (g_version.build & 0xFFFF) | (g_version.major & 0xFF) << 24 | (g_version.minor & 0xFF) << 16;
    info->dwPlatformId = g_version.platformId;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

void VLSetVersion(DWORD major, DWORD minor, DWORD build, DWORD platformId) {
    g_version = Version{major, minor, build, platformId};
}

void VLResetVersion() {
    g_version = Version{};
}

BOOL MessageBeep(UINT uType) {
    ++g_beeps;
    if (g_beepSound) g_beepSound(uType);
    return TRUE;
}

void VLSetBeepSound(VLBeepSound sound) {
    g_beepSound = sound;
}
int VLBeepCount() {
    return g_beeps;
}
void VLResetBeepCount() {
    g_beeps = 0;
}

namespace {
UINT g_errorMode = 0;
} // namespace

UINT SetErrorMode(UINT uMode) {
    UINT old = g_errorMode;
    g_errorMode = uMode;
    return old;
}
