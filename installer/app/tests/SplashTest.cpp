// The splash on the installer's start-up, made while the script is read.

#include "InstallerFixture.h"

#include "resources/Resources.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

namespace {

class Splash : public InstallerFixture {};

TEST_F(Splash, ItIsMadeWhileTheScriptIsRead) {
    WNDCLASS wc{};
    ASSERT_FALSE(::GetClassInfo(AfxGetInstanceHandle(), "VelsetupSplash", &wc));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), "VelsetupSplash", &wc));
    EXPECT_EQ(Page(), 102u);
}

} // namespace
