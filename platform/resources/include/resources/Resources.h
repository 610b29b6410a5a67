#pragma once
// Resources of the loaded modules: lookup along the chain, loaders and the class library's resource handle.

#include "resources/Handles.h"

#include <vector>

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)

constexpr LONG ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr LONG ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr LONG ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

constexpr WORD LANG_NEUTRAL = 0x00;
constexpr WORD SUBLANG_NEUTRAL = 0x00;
constexpr WORD MAKELANGID(WORD primary, WORD sub) {
    return WORD((sub << 10) | primary);
}

// A name is MAKEINTRESOURCE(n), "#n" or a name matched without case. A NULL module is the program.
HRSRC FindResource(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
// The given language first, then any language of that type and name.
HRSRC FindResourceEx(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD wLanguage);
HGLOBAL LoadResource(HMODULE hModule, HRSRC hResInfo);
// The resource's bytes as they are in the module: read-only.
LPVOID LockResource(HGLOBAL hResData);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// Resources live as long as their module; freeing one does nothing and answers FALSE.
BOOL FreeResource(HGLOBAL hResData);

// Copies at most nBufferMax - 1 bytes of string uID in cp1252 and a NUL; returns the bytes copied.
// A missing string gives 0 and "".
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax);

// The class library's resource handle; the program until it is set.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
HINSTANCE AfxGetInstanceHandle();
// The first module along the chain that has the resource; the resource handle when none has.
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
// Loads string nID from the first module along the chain that has it.
int AfxLoadString(UINT nID, LPSTR lpszBuf, UINT nMaxBuf = 256);

// Test hooks.
// The search order: the resource handle, the program, extension modules newest first, the class library.
std::vector<HINSTANCE> VLResourceChain();
// Makes a resource, or string id, look missing in every module.
void VLInjectMissingResource(LPCSTR lpType, LPCSTR lpName);
void VLInjectMissingString(UINT nID);
void VLClearMissingResources();
