#pragma once
// FILETIME: 100-nanosecond steps since 1 January 1601 UTC.

#include "base/Types.h"

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
using LPFILETIME = FILETIME*;
using PFILETIME = FILETIME*;
static_assert(sizeof(FILETIME) == 8);
