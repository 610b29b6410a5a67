// The splash on the installer's start-up, made while the script is read and gone once it is read.

#include "InstallerFixture.h"

#include "resources/Resources.h"
#include "ui/TopLevelWindows.h"
#include "ui/WinUser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Splash : public InstallerFixture {};

// Appends the window's class name to the vector passed through lp; returning TRUE keeps the
// enumeration going.
BOOL CALLBACK CollectClass(HWND h, LPARAM lp) {
    char name[64] = {};
    ::GetClassName(h, name, sizeof name);
    reinterpret_cast<std::vector<std::string>*>(lp)->push_back(name);
    return TRUE;
}

std::vector<std::string> TopLevelClasses() {
    std::vector<std::string> classes;
    ::EnumWindows(&CollectClass, LPARAM(reinterpret_cast<intptr_t>(&classes)));
    return classes;
}

TEST_F(Splash, ItIsMadeWhileTheScriptIsReadAndGoneAfterwards) {
    WNDCLASS wc{};
    // Registration outlasts the window. With the class absent here, finding it after Start shows
    // that the splash was made, although its window is gone by then.
    ASSERT_FALSE(::GetClassInfo(AfxGetInstanceHandle(), "VelsetupSplash", &wc));
    ASSERT_TRUE(Start());
    EXPECT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), "VelsetupSplash", &wc));
    EXPECT_EQ(Page(), 102u);
    const std::vector<std::string> classes = TopLevelClasses();
    // With an empty list the loop below would pass without comparing anything.
    EXPECT_FALSE(classes.empty());
    for (const std::string& name : classes)
        EXPECT_NE(name, "VelsetupSplash");
}

} // namespace
