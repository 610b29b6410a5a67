// Dialog placement over a window or at the screen centre.

#include "services/EngineUtil.h"

#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

class CenterDialog : public PlatformTestEnv {};

TEST_F(CenterDialog, OverTheWindowElseAtTheScreenCentre) {
    ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    ASSERT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    HWND dlg = CreateWindowEx(0, "STATIC", "", WS_POPUP, 7, 9, 100, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dlg, nullptr);
    const RECT centre{-1, -1, -1, -1};
    const struct {
        RECT over; // left -1: none
        int x, y;
    } cases[] = {
        {{100, 100, 500, 400}, 248, 225}, // 250 rounds to 248
        {{3, 0, 110, 200}, 8, 75},        // 6 rounds up to 8
        {{0, 0, 104, 50}, 0, 0},          // exactly the dialog's height; 2 rounds down
        {centre, 464, 359},
        {{0, 0, 50, 50}, 464, 359},      // too small for the dialog
        {{900, 0, 1200, 300}, 464, 359}, // would reach past the screen's right edge
        {{0, 700, 400, 900}, 464, 359},  // and past its bottom
    };
    for (const auto& c : cases) {
        CenterDialogOver(dlg, c.over.left == -1 ? nullptr : &c.over);
        RECT r{};
        GetWindowRect(dlg, &r);
        EXPECT_EQ(r.left, c.x) << c.over.left << "," << c.over.top;
        EXPECT_EQ(r.top, c.y) << c.over.left << "," << c.over.top;
        EXPECT_EQ(r.right - r.left, 100);
        EXPECT_EQ(r.bottom - r.top, 50);
    }
    DestroyWindow(dlg);
}
