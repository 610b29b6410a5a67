#pragma once
// Modules loaded by their Windows file names, their entry points by name and by ordinal, attach and detach.

#include "resources/Handles.h"

#include <string>

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr LONG ERROR_BAD_EXE_FORMAT = 193;
constexpr LONG ERROR_DLL_INIT_FAILED = 1114;

// A name without an extension gets ".DLL"; names are matched without case. A name with a directory is looked
// for only there; a bare name only in the program folder, never in the current or a system directory.
// A second load returns the same handle and counts it. Failure gives NULL.
HMODULE LoadLibrary(LPCSTR lpLibFileName);
HMODULE AfxLoadLibrary(LPCSTR lpszModuleName);
// Whether LoadLibrary would find a file for the name: the same extension rule, folders and case matching.
BOOL VLModuleFileExists(LPCSTR lpLibFileName);
// At a count of 0 the module detaches: DllMain is told, its classes and resources are unregistered and its
// handle goes stale. Its code stays mapped, so pointers taken from it stay valid.
BOOL FreeLibrary(HMODULE hLibModule);
// NULL is the program; else a loaded module (or a link-time library with resources) by file name.
HMODULE GetModuleHandle(LPCSTR lpModuleName);
// The module's file as a DOS path; NULL is the program. Returns the length copied; a short buffer gets
// nSize - 1 characters, a NUL and ERROR_INSUFFICIENT_BUFFER, and the result is nSize.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
// MAKEINTRESOURCE(n) looks in the module's export table only; a name tries the module's own symbols, then
// the table. NULL when the module has no such entry.
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);

// Test hooks: the folder bare names are looked for in (a native path; NULL restores the program's own).
// With programFileToo, GetModuleFileName(NULL) answers the program's name in that folder as well, as if
// the program had been started from there.
void VLSetProgramFolder(const char* nativeDir, bool programFileToo = false);
std::string VLProgramFolder();
