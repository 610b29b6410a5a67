/*
 * Replaces the global operator new and delete with malloc and free, noting the largest size asked
 * for since the last reset; a zero-byte request takes one byte.
 */
#include "AllocProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> g_largest{0};
}

void ResetLargestAllocation() {
    g_largest = 0;
}
std::size_t LargestAllocation() {
    return g_largest;
}

void* operator new(std::size_t n) {
    if (n > g_largest) g_largest = n;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
