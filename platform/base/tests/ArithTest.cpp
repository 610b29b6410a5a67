/*
 * Checks MulDiv against a table of products, quotients and failures.
 */
#include "base/Arith.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Arith, MulDivRoundsByTheSignAndFailsWithMinusOne) {
    // Halves round away from zero: 5 * -1 / -2 is 2.5 and gives 3. Since -1 also reports failure,
    // the result of -1 * 1 / 2 looks the same as one.
    struct Case {
        int a, b, c, expected;
    } cases[] = {
        {600, 850, 1100, 464},
        {-1, 1, 2, -1},
        {-3, 1, 2, -2},
        {3, 1, -2, -2},
        {7, 1, 3, 2},
        {5, 1, 0, -1},
        {0x7FFFFFFF, 2, 1, -1},
        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, // the product needs 62 bits
        {INT_MIN, 1, 1, -1},                              // beyond -(2^31 - 1)
        {-0x7FFFFFFF, 1, 1, -0x7FFFFFFF},
        {INT_MIN, 1, -1, -1},
        {1, 1, 2, 1},
        {5, -1, -2, 3},
        {96, 72, 96, 72},
        {-10, 10, 3, -33},
    };
    for (auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}
