// Linked into test programs that draw: every PlatformTestEnv test starts with the deterministic font,
// a 1024 x 768 screen and the display and printer switches at their defaults.

#include "gdi/GdiTestHooks.h"
#include "testing/PlatformTestEnv.h"

namespace {

void SetUpGdi() {
    VLResetGdiForTests();
}

const bool registered = (VLAddTestEnvHook(&SetUpGdi, nullptr), true);

} // namespace
