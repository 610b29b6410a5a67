#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "testing/PlatformTestEnv.h"
#include "ui/ControlTestHooks.h"
#include "ui/ListControls.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_log;

LRESULT CALLBACK LogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE:
        g_log.push_back("SIZE " + std::to_string(LOWORD(lp)) + "x" + std::to_string(HIWORD(lp)));
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
        std::string s = msg == WM_HSCROLL ? "H " : "V ";
        s += std::to_string(LOWORD(wp));
        if (LOWORD(wp) == SB_THUMBTRACK || LOWORD(wp) == SB_THUMBPOSITION)
            s += " " + std::to_string(HIWORD(wp));
        // A window's own bar has no handle.
        if (lp) s += " ?";
        g_log.push_back(s);
        return 0;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

class WindowScrollBars : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = &LogProc;
        wc.lpszClassName = "VLBarHost";
        RegisterClass(&wc);
        g_log.clear();
    }
    HWND Make(DWORD style) {
        return CreateWindowEx(0, "VLBarHost", "", WS_POPUP | WS_VISIBLE | style, 0, 0, 200, 150, nullptr,
                              nullptr, nullptr, nullptr);
    }
    static SIZE Client(HWND h) {
        RECT rc;
        GetClientRect(h, &rc);
        return SIZE{rc.right, rc.bottom};
    }
};

// A bar takes 16 pixels from the client area while its range is more than its page.
TEST_F(WindowScrollBars, RangeAndPageShowAndHideTheBars) {
    HWND h = Make(WS_VSCROLL);
    EXPECT_EQ(Client(h).cx, 184); // a new window's bar shows the range 0..100
    struct Step {
        const char* name;
        int bar, min, max, page;
        UINT extra;
        SIZE client;
        DWORD styles;
    };
    const Step steps[] = {
        {"empty range hides", SB_VERT, 0, 0, 0, 0, {200, 150}, 0},
        {"horizontal range shows", SB_HORZ, 0, 399, 200, 0, {200, 134}, WS_HSCROLL},
        {"page covering the range hides", SB_HORZ, 0, 199, 200, 0, {200, 150}, 0},
        {"page one short of the range shows", SB_HORZ, 0, 200, 200, 0, {200, 134}, WS_HSCROLL},
        {"both bars", SB_VERT, 0, 500, 134, 0, {184, 134}, WS_HSCROLL | WS_VSCROLL},
        {"disabled but kept", SB_VERT, 0, 10, 134, SIF_DISABLENOSCROLL, {184, 134}, WS_HSCROLL | WS_VSCROLL},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        g_log.clear();
        SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | s.extra, s.min, s.max, UINT(s.page), 0, 0};
        SetScrollInfo(h, s.bar, &si, TRUE);
        EXPECT_EQ(Client(h).cx, s.client.cx);
        EXPECT_EQ(Client(h).cy, s.client.cy);
        EXPECT_EQ(DWORD(GetWindowLong(h, GWL_STYLE)) & (WS_HSCROLL | WS_VSCROLL), s.styles);
    }
    // A change of the client area is told with WM_SIZE, once.
    g_log.clear();
    ShowScrollBar(h, SB_BOTH, FALSE);
    EXPECT_EQ(g_log, (std::vector<std::string>{"SIZE 200x150"}));
    g_log.clear();
    ShowScrollBar(h, SB_BOTH, FALSE);
    EXPECT_TRUE(g_log.empty());
    // The position stays in the range less the last page, and the old one comes back.
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 50, 0};
    EXPECT_EQ(SetScrollInfo(h, SB_HORZ, &si, TRUE), 50);
    EXPECT_EQ(SetScrollPos(h, SB_HORZ, 500, TRUE), 50);
    EXPECT_EQ(GetScrollPos(h, SB_HORZ), 80);
    EXPECT_EQ(SetScrollPos(h, SB_HORZ, -3, TRUE), 80);
    EXPECT_EQ(GetScrollPos(h, SB_HORZ), 0);
    int lo = -1, hi = -1;
    EXPECT_TRUE(SetScrollRange(h, SB_VERT, 5, 50, TRUE));
    EXPECT_TRUE(GetScrollRange(h, SB_VERT, &lo, &hi));
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 50);
    DestroyWindow(h);
}

// Clicks and drags on a window bar come to the window itself; the position moves only when it sets it.
TEST_F(WindowScrollBars, TheUsersClicksComeToTheWindow) {
    HWND h = Make(WS_VSCROLL | WS_HSCROLL);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 21, 0, 0};
    SetScrollInfo(h, SB_VERT, &si, TRUE);
    SetScrollInfo(h, SB_HORZ, &si, TRUE);
    ASSERT_EQ(Client(h).cx, 184);
    ASSERT_EQ(Client(h).cy, 134);
    // The vertical bar is at client x 184..200, y 0..134; the horizontal one at y 134..150, x 0..184.
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        std::vector<std::string> log;
    } cases[] = {
        {"down arrow", 192, 128, 192, 128, {"V 1", "V 8"}},
        {"up arrow", 192, 4, 192, 4, {"V 0", "V 8"}},
        {"track below the thumb", 192, 100, 192, 100, {"V 3", "V 8"}},
        {"right arrow", 178, 142, 178, 142, {"H 1", "H 8"}},
        {"left of nothing: the corner", 192, 142, 192, 142, {}},
        {"client area", 50, 50, 50, 50, {}},
        // A 102-pixel track with a 21-pixel thumb: 81 pixels carry the 80 positions, rounded down.
        {"thumb drag", 192, 20, 192, 60, {"V 5 39", "V 4 39", "V 8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        if (c.x0 == c.x1 && c.y0 == c.y1)
            VLClickForTest(h, c.x0, c.y0);
        else
            VLPressMoveReleaseForTest(h, c.x0, c.y0, c.x1, c.y1);
        VLPumpMessages();
        std::vector<std::string> scrolls;
        for (const std::string& s : g_log)
            if (s[0] == 'H' || s[0] == 'V') scrolls.push_back(s);
        EXPECT_EQ(scrolls, c.log);
        EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
    }
    DestroyWindow(h);
}

} // namespace
