#pragma once
// The previous generation's 16-bit font as its 50 stored bytes hold it.

#include "base/Types.h"
#include "gdi/GdiTypes.h"

// Little-endian, field by field, the character set as stored.
tagLOGFONT16 LogFont16At(const BYTE* p);
