#pragma once
// The MSVC run-time behaviour that the system relies on where the C library here differs: the MSVC
// random generator, and number parsing with 32-bit results clamped at the 32-bit limits.
//
// The system calls these by their C names. They are function-like macros, active only in code that
// includes this header, so the C library keeps its own rand and strtol for everything else in the
// process (Qt included). Standard headers whose templates name std::rand are included first, so the
// macros cannot reach them; include this header after any other standard header.

#include "base/Types.h"

#include <algorithm>
#include <cstdlib>
#include <stdlib.h>

int VLRand();
void VLSRand(unsigned seed);
int VLAtoi(const char* s);
LONG VLAtol(const char* s);
LONG VLStrtol(const char* s, char** end, int base);
ULONG VLStrtoul(const char* s, char** end, int base);

#define rand() VLRand()
#define srand(seed) VLSRand(seed)
#define atoi(s) VLAtoi(s)
#define atol(s) VLAtol(s)
#define strtol(s, end, base) VLStrtol(s, end, base)
#define strtoul(s, end, base) VLStrtoul(s, end, base)

#undef RAND_MAX
#define RAND_MAX 0x7FFF

// Puts ctype, number formatting and parsing, collation and time formatting back to the C locale; the
// program calls it right after Qt has set the user's locale.
void VLKeepCLocale();
