/*
 * Computes a*b/c through a 64-bit product, rounding halves away from zero; a zero divisor or an
 * out-of-range result gives -1.
 */
#include "base/Arith.h"

#include <cstdint>

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    int64_t product = int64_t(a) * int64_t(b);
    int64_t divisor = c;
    if (divisor < 0) divisor = -divisor, product = -product;
    int64_t half = divisor / 2;
    int64_t q = (product >= 0 ? product + half : product - half) / divisor;
    if (q > INT32_MAX || q < -int64_t(INT32_MAX)) return -1;
    return int(q);
}
