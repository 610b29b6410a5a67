#pragma once
// FILETIME: 100-nanosecond intervals since 1601-01-01 UTC, split into two DWORDs.

#include "base/Types.h"

#ifndef VL_FILETIME_DEFINED
#define VL_FILETIME_DEFINED
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
#endif
