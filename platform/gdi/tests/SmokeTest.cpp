/*
 * Checks that the test environment starts with the deterministic font in force.
 */
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "testing/PlatformTestEnv.h"

class GdiSmoke : public PlatformTestEnv {};

TEST_F(GdiSmoke, DeterministicFontIsDefault) { EXPECT_TRUE(VLIsDeterministicFont()); }
