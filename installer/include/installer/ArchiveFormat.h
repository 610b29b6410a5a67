#pragma once
// The archive's on-disk layout: the volume header and the entry header with its field offsets.

#include "base/CString.h"

namespace ArchiveFormat {
constexpr int kArchiveHeaderSize = 8;
constexpr char kArchiveMagic[4] = {'m', 'f', 'l', 'h'};
constexpr int kEntryHeaderSize = 346;
constexpr char kEntryMagic[4] = {'m', 'f', 'e', 'n'};
constexpr int kNameFieldSize = 260;

// Offsets in the entry header; every field is little-endian.
constexpr int kOffMagic = 0;
constexpr int kOffVersion = 4;       // unsigned 16, 1
constexpr int kOffLength = 6;        // unsigned 16, 346
constexpr int kOffTimeStamp = 8;     // signed 32, seconds since 1970 UTC
constexpr int kOffName = 16;         // 260 bytes, NUL-terminated, Windows-1252
constexpr int kOffUnpacked = 276;    // unsigned 32
constexpr int kOffPacked = 280;      // unsigned 32
constexpr int kOffChecksum = 284;    // unsigned 32, 0 = not checked
constexpr int kOffMethod = 292;      // unsigned 32
constexpr int kOffParameter = 296;   // unsigned 32
constexpr int kOffDestination = 300; // unsigned 16
constexpr int kOffAttributes = 302;  // unsigned 16, attribute byte in the low half
constexpr int kOffContinued = 304;   // unsigned 16
static_assert(kOffContinued + 2 + 40 == kEntryHeaderSize);

constexpr DWORD kMethodStored = 2;
constexpr DWORD kMethodLzh = 3;
} // namespace ArchiveFormat

// The volume that follows: the name and extension of volumePath, lower-cased, with one added to the code
// of its last character ("SET.AR1" gives "set.ar2"). Empty when the path has no name.
CString NextVolumeName(LPCSTR volumePath);
