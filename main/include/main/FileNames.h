#pragma once
// File-name tests shared by the program's documents.

#include "base/CString.h"

// Two spellings of one file: the same native path, or the same device and inode.
bool SameFile(const CString& a, const CString& b);
bool FileExists(const CString& dosPath);
