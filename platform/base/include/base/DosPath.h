#pragma once
// DOS paths above the line, native paths below: the drive table maps one to the other.

#include "base/CString.h"

#include <string>

// "C:\A\b.VL3" to a native path, each component matched without case when nothing matches exactly.
// An empty result means the path cannot be mapped (no such drive, a name outside cp1252).
std::string VLDosToNative(LPCSTR dosPath);
// A native path to its DOS form through the longest matching mount; '?' for characters outside cp1252.
CString VLNativeToDos(const std::string& nativePath);
