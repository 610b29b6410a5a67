#pragma once
// File calls beyond CFile's: an exact modification time, a read-only state no user can write past,
// a create that never follows a symbolic link, and positions past 2 GiB.

#include "base/CFile.h"

#include <ctime>

// The modification time becomes t seconds since 1970, with no rounding; the access time is kept.
void VLSetFileModTime(LPCSTR lpszFileName, time_t t);
// Clears the owner, group and other write bits.
void VLSetFileReadOnly(LPCSTR lpszFileName);
// Creates (truncating) for reading and writing; fails with the cause the open gives when the path is a
// symbolic link, so a planted link cannot send the data elsewhere.
BOOL VLCreateFileNoFollow(CFile& file, LPCSTR lpszFileName, CFileException* pError = nullptr);
// 64-bit forms of GetPosition and Seek(begin).
LONGLONG VLGetFilePosition64(const CFile& file);
void VLSeekFile64(CFile& file, LONGLONG pos);
