#pragma once
// Test seam of velpress: its allocations can be made to fail.

// The n-th allocation of the engine from now on fails (1 = the next); 0 lets every one succeed.
void VLPressFailAllocation(int n);
