#pragma once
// Small helpers of the album: platform test, files and paths, the registry, dialog placement, the
// search's wildcard match and the masked bitmap copy.

#include "model/SResString.h"

#include "settings/Registry.h"

class CDC;
class CWnd;

BOOL IsWin32s();
// The file can be opened for reading while others may read it too.
BOOL FileExists(const char* path);
// GetLogicalDriveStrings for Win32s: lower-case "x:\" entries while 4 characters fit, then a NUL; the
// number of characters written plus one.
DWORD ListDriveRoots(DWORD size, char* buffer);
CString RootOfPath(const char* path);
CString PathBelowRoot(const char* path);
CString DirectoryOfPath(const char* path);
// SERVER:\DIR -> \\SERVER\DIR; a colon before index 2 leaves the text as it is.
CString VolumePathToUnc(const char* text);
SResString ConcatResString(const char* text, SResString& other);
// Empty when the key or value cannot be read. The key is opened for reading only.
SResString RegistryReadString(HKEY root, const char* keyPath, const char* valueName, DWORD maxSize,
                              DWORD* type);
// A missing file is silent; other file errors are reported; other exceptions pass on.
void DeleteFileQuietly(SResString& path);
void CenterDialog(CWnd* pDialog);

// The match memoises on (pattern position, text position), so no pair is tried twice; the count of
// pairs tried by the last call is kept for tests.
BOOL WildMatch(const char* pattern, const char* text, BOOL caseSensitive, char runWildcard,
               char singleWildcard);
long WildMatchPairsTried();

// The mask is black where the image is opaque and white where it is transparent.
void MaskedBlt(CDC* pDest, int x, int y, int width, int height, CDC* pMask, int xSrc, int ySrc, CDC* pImage);
