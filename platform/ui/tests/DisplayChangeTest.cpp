// A change of the display as the test hook makes it: the screen's size and depth follow, and the top-level
// windows are told.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

namespace {

std::vector<std::string> g_heard;

// The depth arrives in wp, and lp packs the width in its low word and the height in its high word,
// so an 800 by 600 screen at 8 bits logs "shown 8 800x600". The window's text leads the entry and
// tells apart windows that share this procedure.
LRESULT CALLBACK Listener(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DISPLAYCHANGE) {
        char name[16] = "";
        GetWindowText(h, name, sizeof name);
        g_heard.push_back(std::string(name) + " " + std::to_string(wp) + " " + std::to_string(LOWORD(lp)) + "x" +
                          std::to_string(HIWORD(lp)));
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

// Opens a fresh information context on each call, so the answer reflects the display as it is now.
// One plane at 8 bits gives 1 << 8 = 256; the 32-bit case expects 1 << 24, which one plane gives
// when BITSPIXEL reads 24.
int Colours() {
    HDC dc = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    const int colours = GetDeviceCaps(dc, PLANES) << GetDeviceCaps(dc, BITSPIXEL);
    DeleteDC(dc);
    return colours;
}

class DisplayChangeTest : public PlatformTestEnv {};

TEST_F(DisplayChangeTest, TheScreenChangesAndEveryTopLevelWindowHearsOfIt) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &Listener;
    wc.lpszClassName = "VLDisplayListener";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND shown = CreateWindowEx(0, "VLDisplayListener", "shown", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                                nullptr, nullptr, nullptr);
    // For a WS_POPUP window the parent argument names an owner, so this one stays top-level.
    HWND hidden = CreateWindowEx(0, "VLDisplayListener", "hidden", WS_POPUP, 0, 0, 50, 50, shown, nullptr,
                                 nullptr, nullptr);
    // It has the same class as the others, so a message sent to it by mistake would show up in
    // g_heard.
    HWND child = CreateWindowEx(0, "VLDisplayListener", "child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, shown,
                                nullptr, nullptr, nullptr);
    ASSERT_TRUE(shown && hidden && child);

    struct Case {
        int cx, cy, bits;
        int colours;
    };
    for (const Case& c : {Case{800, 600, 8, 256}, Case{640, 480, 4, 16}, Case{1280, 1024, 32, 1 << 24}}) {
        SCOPED_TRACE(c.bits);
        // The whole list is compared below, so entries left from the previous size would fail the
        // case.
        g_heard.clear();
        VLChangeDisplayForTest(c.cx, c.cy, c.bits);
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), c.cx);
        EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), c.cy);
        EXPECT_EQ(Colours(), c.colours);
        const std::string size = std::to_string(c.cx) + "x" + std::to_string(c.cy);
        // Owned and hidden windows are top-level too; children are not told.
        EXPECT_EQ(g_heard, (std::vector<std::string>{"shown " + std::to_string(c.bits) + " " + size,
                                                     "hidden " + std::to_string(c.bits) + " " + size}));
    }
    // Its child and the popup it owns are destroyed with it.
    DestroyWindow(shown);
    VLResetGdiForTests();
}

} // namespace
