#pragma once
// Hooks the library's own tests use to reach states an ordinary run cannot choose.

#include "picvault.h"

#ifdef __cplusplus
extern "C" {
#endif

// While set, zqMemAlloc acts as if the heap refused every request.
PV_EXPORT void pvTestRefuseHeap(int refuse);

#ifdef __cplusplus
}
#endif
