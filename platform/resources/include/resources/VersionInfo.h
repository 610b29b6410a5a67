#pragma once
// Version information of module files, read from the file's .vlrsrc section without loading it.

#include "base/Types.h"

#include <bit>

static_assert(std::endian::native == std::endian::little, "version blocks are handed out as they are stored");

// Hands out as stored in the file: little-endian DWORDs in this order.
struct VS_FIXEDFILEINFO {
    DWORD dwSignature;
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;
    DWORD dwFileVersionLS;
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};
static_assert(sizeof(VS_FIXEDFILEINFO) == 52);

// The buffer size GetFileVersionInfo needs; 0 for a file without version information or one that does not
// check (every offset and size of the file is checked). *lpdwHandle is set to 0.
DWORD GetFileVersionInfoSize(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
BOOL GetFileVersionInfo(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
// "\\" gives the VS_FIXEDFILEINFO; "\\VarFileInfo\\Translation" the language and code-page pairs;
// "\\StringFileInfo\\<lang><cp>\\<name>" the value in cp1252.
BOOL VerQueryValue(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID* lplpBuffer, UINT* puLen);
