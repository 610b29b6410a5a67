#pragma once
// File calls beyond CFile's: a modification time of exactly 0 (SetStatus reads 0 as "keep"), and the test
// that an open file is the plain file at a path rather than something a symbolic link led to.

#include "base/CFile.h"

#include <ctime>

// The modification time becomes t seconds since 1970, with no rounding; the access time is kept.
void VLSetFileModTime(LPCSTR lpszFileName, time_t t);
// TRUE when the path names a regular file, not a symbolic link, and it is the one the file has open.
BOOL VLFileIsAtPath(const CFile& file, LPCSTR lpszFileName);
