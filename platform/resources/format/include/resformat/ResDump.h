#pragma once
// A stable text listing of a resource blob, one record after another, with each known type decoded.

#include "base/Types.h"

#include <span>
#include <string>

std::string VLDumpResBlob(std::span<const BYTE> blob);
// FNV-1a over the bytes: listings name binary contents by it.
DWORD VLFnv1a(std::span<const BYTE> bytes);
