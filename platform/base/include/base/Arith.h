#pragma once
// Arithmetic helpers of the Win32 API.

#include "base/Types.h"

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is 0 or the result overflows.
int MulDiv(int a, int b, int c);
