/*
 * Feeds synthetic mouse and keyboard input to a bordered pop-up and its child, and checks what
 * their shared window procedure receives and in what order. InputProc writes the messages of
 * interest to g_log as short texts; the tests queue input, pump it and compare the log. The
 * fixture pumps and then clears the log, so messages from creating the windows do not count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Clock.h"
#include "testing/PlatformTestEnv.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

namespace {

std::vector<std::string> g_log;
// On only during the cursor test; elsewhere setcursor lines would upset logs that are compared
// exactly.
bool g_logCursor = false;

LRESULT CALLBACK InputProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        POINT pt;
        // Read while the message is being handled, which shows that the cursor has already moved
        // when the click arrives.
        GetCursorPos(&pt);
        g_log.push_back(std::string(msg == WM_LBUTTONDOWN ? "down " : "up ") +
                        std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp)) + " mk " +
                        std::to_string(wp) + " cursor " + std::to_string(pt.x) + "," + std::to_string(pt.y));
        return 0;
    }
    case WM_SETCURSOR:
        if (!g_logCursor) return DefWindowProc(h, msg, wp, lp);
        // wp holds the window under the pointer; the low word of lp is the hit code and the high
        // word is the mouse message that caused the question.
        g_log.push_back(std::string("setcursor ") + (reinterpret_cast<HWND>(wp) == h ? "self " : "other ") +
                        std::to_string(LOWORD(lp)) + " " + std::to_string(HIWORD(lp)));
        return 0;
    case WM_USER:
        g_log.push_back("posted");
        return 0;
    case WM_PAINT:
        g_log.push_back("paint");
        // The default handling validates the window; without it the paint message would keep
        // coming back.
        return DefWindowProc(h, msg, wp, lp);
    case WM_TIMER:
        g_log.push_back("timer");
        return 0;
    case WM_KEYDOWN:
        g_log.push_back("keydown " + std::to_string(wp));
        return 0;
    case WM_CHAR:
        g_log.push_back("char " + std::to_string(wp));
        return 0;
    case WM_KEYUP:
        g_log.push_back("keyup " + std::to_string(wp));
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

class InputTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &InputProc;
        wc.lpszClassName = "VLInput";
        RegisterClass(&wc);
        top = CreateWindowEx(0, "VLInput", "", WS_POPUP | WS_VISIBLE | WS_BORDER, 100, 200, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
        child = CreateWindowEx(0, "VLInput", "", WS_CHILD | WS_VISIBLE, 20, 10, 100, 50, top, nullptr,
                               nullptr, nullptr);
        VLPumpMessages();
        g_log.clear();
    }
    HWND top = nullptr, child = nullptr;
};

TEST_F(InputTest, EachMoveAsksTheWindowUnderThePointerForItsCursorFirst) {
    g_logCursor = true;
    VLDragMouseForTest(child, 5, 5, 13, 5);
    g_logCursor = false;
    // Two moves of 4 pixels, each asking at once (the client hit code 1, WM_MOUSEMOVE) before its queued move.
    EXPECT_EQ(g_log, (std::vector<std::string>{"setcursor self 1 512", "setcursor self 1 512"}));
    // Delivers the queued moves, so that none stays behind.
    VLPumpMessages();
}

TEST_F(InputTest, AClickArrivesInClientCoordinatesAndMovesTheCursor) {
    VLClickForTest(child, 5, 7);
    EXPECT_EQ(g_log, std::vector<std::string>{}); // queued, not sent
    // The expected cursor is x = 100 + 1 + 20 + 5 = 126 and y = 200 + 1 + 10 + 7 = 218. The key
    // flags are 1 while the left button is down and 0 once it is up.
    VLPumpMessages();
    // Screen: the top window at (100, 200) with a 1-pixel border, the child at (20, 10) in its client area.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"down 5,7 mk 1 cursor 126,218", "up 5,7 mk 0 cursor 126,218"}));
    VLSetCursorPosForTest(3, 4);
    POINT pt;
    GetCursorPos(&pt);
    EXPECT_EQ(pt.x, 3);
    EXPECT_EQ(pt.y, 4);
}

TEST_F(InputTest, AKeyGivesKeyDownThenItsCp1252CharacterThenKeyUp) {
    SetFocus(child);
    VLKeyForTest(child, 0x41, "a");
    // The euro sign is expected to give no key-down or key-up, only its character, which is 0x80
    // or 128 in code page 1252.
    VLKeyForTest(child, 0x20AC, "\u20AC");
    // The character turns into '?', 63, while the key-down and key-up still arrive.
    VLKeyForTest(child, 0x41, "\u0100"); // outside the code page
    VLPumpMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"keydown 65", "char 97", "keyup 65", "char 128", "keydown 65",
                                               "char 63", "keyup 65"}));
}

TEST_F(InputTest, PostedMessagesComeBeforeInputAndPaintAndTimersLast) {
    // Set up in the order timer, click, paint, post, but expected as post, click, paint, timer:
    // the kind of message decides, not its age.
    SetTimer(child, 1, 10, nullptr);
    PumpTimers(0);
    VLClickForTest(child, 1, 1);
    InvalidateRect(child, nullptr, FALSE);
    PostMessage(child, WM_USER, 0, 0);
    PumpTimers(10);
    // Stops on a wrong count, since the lines below index the log.
    ASSERT_EQ(g_log.size(), 5u);
    EXPECT_EQ(g_log[0], "posted");
    EXPECT_EQ(g_log[1].substr(0, 4), "down");
    EXPECT_EQ(g_log[2].substr(0, 2), "up");
    EXPECT_EQ(g_log[3], "paint");
    EXPECT_EQ(g_log[4], "timer");
}

} // namespace
