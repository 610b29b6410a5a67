#pragma once
// Byte helpers for archive tests: build inputs from hex, run a store or a load over a memory file.

#include "base/CArchive.h"

#include <functional>
#include <string>

// "03 00 | FF FF" -> bytes; spaces and bars only separate.
std::string H(const char* hex);
std::string Hex(const std::string& bytes);
// Bytes a storing archive writes.
std::string Stored(const std::function<void(CArchive&)>& fn, int nBufSize = 4096);
// Runs fn over a loading archive on these bytes.
void Loaded(const std::string& bytes, const std::function<void(CArchive&)>& fn, int nBufSize = 4096);
// The archive cause fn throws, or -1 when it throws none.
int ArchiveCause(const std::function<void()>& fn);
