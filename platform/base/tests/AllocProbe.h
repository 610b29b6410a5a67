#pragma once
// Records the largest single allocation, so a test can show that damaged input allocates nothing large.

#include <cstddef>

void ResetLargestAllocation();
std::size_t LargestAllocation();
