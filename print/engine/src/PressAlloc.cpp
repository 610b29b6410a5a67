/*
 * Counts allocations down so that a chosen one fails once.
 */
#include "PressAlloc.h"

#include "press/PressTestHooks.h"

namespace {
int g_failAt = 0;
}

void VLPressFailAllocation(int n) {
    g_failAt = n;
}

bool VLPressAllocationFails() {
    if (g_failAt <= 0) return false;
    return --g_failAt == 0;
}
