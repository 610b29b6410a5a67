#pragma once
// Fields of the previous generation's fixed-size records.

#include "base/CString.h"
#include "base/Types.h"

#include <cstring>

// The text of a fixed field: up to its first NUL or the field's end.
inline CString FieldText(const BYTE* p, UINT size) {
    if (size == 0) return CString();
    const void* nul = std::memchr(p, 0, size);
    const UINT n = nul ? UINT(static_cast<const BYTE*>(nul) - p) : size;
    return CString(reinterpret_cast<const char*>(p), int(n));
}
