#pragma once
// Hooks the library's own tests use to reach states an ordinary run cannot choose.

#include "picvault.h"

#ifdef __cplusplus
extern "C" {
#endif

// While set, zqMemAlloc acts as if the heap refused every request.
PV_EXPORT void pvTestRefuseHeap(int refuse);
// While set, lookups read every probed candidate's entry and record, one by one, remembering nothing;
// records are placed by reading every directory entry up to the fit; the token table is searched from
// its root on every call.
PV_EXPORT void pvTestPlainProbes(int plain);
// The four hash candidates of an rstring (values without their kind).
PV_EXPORT void pvTestCandidates(const rstring* string, uint32_t out[4]);
// The case table of the word index and its substring search (the pattern taken as it stands).
PV_EXPORT uint8_t pvTestUpperByte(uint8_t b);
PV_EXPORT int pvTestFindSubstring(const uint8_t* pattern, uint32_t m, const uint8_t* text, uint32_t n,
                                  int fold);

#ifdef __cplusplus
}
#endif
