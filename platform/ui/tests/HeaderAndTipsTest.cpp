/*
 * Drives a header control and a tooltip control under a host window that turns each WM_NOTIFY into
 * one line of g_log, which the tests compare as a whole, so a missing, extra or misplaced
 * notification fails. g_refuse picks a code the host answers with 1, which lets the header test
 * veto a step. The header gets simulated mouse input and a pumped queue; the tooltip gets its
 * mouse messages through RelayEvent and its delays through PumpTimers. Table cases share one
 * control, so each starts from the state the previous one left and their order matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlPng.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CHeaderCtrl.h"
#include "ui/CToolTipCtrl.h"
#include "ui/ControlTestHooks.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_log;
UINT g_refuse = 0; // the notification answered with 1

std::string Name(UINT code) {
    switch (code) {
    case HDN_BEGINTRACK:
        return "BEGINTRACK";
    case HDN_TRACK:
        return "TRACK";
    case HDN_ENDTRACK:
        return "ENDTRACK";
    case HDN_ITEMCHANGING:
        return "ITEMCHANGING";
    case HDN_ITEMCHANGED:
        return "ITEMCHANGED";
    case HDN_ITEMCLICK:
        return "ITEMCLICK";
    case HDN_DIVIDERDBLCLICK:
        return "DIVIDERDBLCLICK";
    case TTN_SHOW:
        return "TTN_SHOW";
    case TTN_POP:
        return "TTN_POP";
    case TTN_NEEDTEXT:
        return "TTN_NEEDTEXT";
    default:
        // The cast to int prints a notification code, an unsigned value wrapped from a negative
        // one, as that negative number.
        return std::to_string(int(code));
    }
}

LRESULT CALLBACK HostProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_NOTIFY) return DefWindowProc(h, msg, wp, lp);
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    std::string s = Name(nm->code);
    // Header codes count down from HDN_FIRST, so HDN_TRACK is the low end of this range and
    // HDN_ITEMCHANGING the high end. Tooltip codes fall outside it, and only header codes may be
    // read as NMHEADER.
    if (nm->code >= HDN_TRACK && nm->code <= HDN_ITEMCHANGING) {
        auto* hd = reinterpret_cast<NMHEADER*>(lp);
        s += " " + std::to_string(hd->iItem);
        // pitem can be null or carry no width; a heading click therefore logs just "ITEMCLICK 1".
        if (hd->pitem && (hd->pitem->mask & HDI_WIDTH)) s += " " + std::to_string(hd->pitem->cxy);
    } else {
        // For a tool that is a whole window this is the window handle as a number; for a rectangle
        // tool it is the id given to AddTool.
        s += " " + std::to_string(nm->idFrom);
    }
    g_log.push_back(s);
    // A tool added with LPSTR_TEXTCALLBACK has no text of its own; the host supplies it here,
    // "Tool 3" for id 3.
    if (nm->code == TTN_NEEDTEXT) {
        auto* di = reinterpret_cast<NMTTDISPINFO*>(lp);
        std::snprintf(di->szText, sizeof di->szText, "Tool %d", int(nm->idFrom));
    }
    // With g_refuse at 0 none of the named notifications is refused.
    return nm->code == g_refuse ? 1 : 0;
}

class HeaderAndTipsTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        // The log and the refused code are globals, so what an earlier test left must go before
        // the host exists.
        g_log.clear();
        g_refuse = 0;
        WNDCLASS wc{};
        wc.lpfnWndProc = &HostProc;
        wc.lpszClassName = "VLTipHost";
        RegisterClass(&wc);
        ASSERT_TRUE(
            host.CreateEx(0, "VLTipHost", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr));
    }
    CWnd host;
};

TEST_F(HeaderAndTipsTest, HeaderDragsAndClicksAreToldInOrder) {
    CHeaderCtrl header;
    ASSERT_TRUE(header.Create(WS_VISIBLE | HDS_BUTTONS, CRect(0, 0, 300, 20), &host, 7));
    // Inserting at the current count appends, which puts the dividers at 60, 140 and 190.
    for (auto [text, width] : {std::pair{"Date", 60}, {"Event", 80}, {"Place", 50}}) {
        HDITEM it{HDI_TEXT | HDI_WIDTH, width, const_cast<LPSTR>(text), nullptr, 0, 0, 0, 0, 0};
        header.InsertItem(header.GetItemCount(), &it);
    }
    struct Case {
        const char* name;
        UINT refuse;
        std::function<void()> act;
        std::vector<std::string> log;
        // Width of the first column after the case. A drag changes it by the distance moved, not
        // to the pointer's position: pressing at 89 and releasing at 70 takes 90 to 71, and the
        // refused change then leaves it at 90.
        int width0;
    } cases[] = {
        {"drag the first divider",
         0,
         [&] { VLPressMoveReleaseForTest(header.m_hWnd, 60, 10, 90, 10); },
         {"BEGINTRACK 0 60", "TRACK 0 90", "ENDTRACK 0 90", "ITEMCHANGING 0 90", "ITEMCHANGED 0 90"},
         90},
        {"refused at the start",
         HDN_BEGINTRACK,
         [&] { VLPressMoveReleaseForTest(header.m_hWnd, 90, 10, 40, 10); },
         {"BEGINTRACK 0 90"},
         90},
        {"refused change",
         HDN_ITEMCHANGING,
         [&] { VLPressMoveReleaseForTest(header.m_hWnd, 89, 10, 70, 10); },
         {"BEGINTRACK 0 90", "TRACK 0 71", "ENDTRACK 0 71", "ITEMCHANGING 0 71"},
         90},
        {"click a heading", 0, [&] { VLClickForTest(header.m_hWnd, 120, 10); }, {"ITEMCLICK 1"}, 90},
        {"code's change",
         0,
         [&] {
             // A change made by code goes through the same ITEMCHANGING and ITEMCHANGED pair as a
             // drag, but without the tracking notifications.
             HDITEM it{HDI_WIDTH, 75, nullptr, nullptr, 0, 0, 0, 0, 0};
             header.SetItem(0, &it);
         },
         {"ITEMCHANGING 0 75", "ITEMCHANGED 0 75"},
         75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        // Set before the action, since the host's answer decides whether the tracking or the
        // change goes on.
        g_refuse = c.refuse;
        c.act();
        VLPumpMessages();
        EXPECT_EQ(g_log, c.log);
        HDITEM it{HDI_WIDTH, 0, nullptr, nullptr, 0, 0, 0, 0, 0};
        ASSERT_TRUE(header.GetItem(0, &it));
        EXPECT_EQ(it.cxy, c.width0);
    }
    RECT r;
    ASSERT_TRUE(header.GetItemRect(2, &r));
    // The third heading starts after the first, now 75 wide, and the second, still 80.
    EXPECT_EQ(r.left, 75 + 80);
    RECT area{0, 0, 300, 200};
    WINDOWPOS wp{};
    HDLAYOUT layout{&area, &wp};
    ASSERT_TRUE(header.Layout(&layout));
    // Layout moves the top of the area down by the header's height, so the two must agree.
    EXPECT_EQ(wp.cy, area.top);
    EXPECT_EQ(wp.cx, 300);
    // x = 75 is the boundary between the first two headings, and the divider there belongs to the
    // left one, index 0.
    HDHITTESTINFO hit{{75, 5}, 0, -1};
    EXPECT_EQ(header.HitTest(&hit), 0);
    EXPECT_EQ(hit.flags, HHT_ONDIVIDER);
    EXPECT_TRUE(SaveControlPng(header.m_hWnd, Scratch("header.png"), "header.png"));
}

// Builds a move in client coordinates to hand straight to RelayEvent, without going through the
// queue.
MSG Move(HWND h, int x, int y) {
    return MSG{h, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, POINT{}};
}

// A tool for the button window (id 0) and one for a rectangle of the host (id 3), as the film strip has.
TEST_F(HeaderAndTipsTest, TipsShowAfterTheDelayOnTheManualClockAndGoAway) {
    CWnd button;
    ASSERT_TRUE(button.CreateEx(0, "BUTTON", "Go", WS_CHILD | WS_VISIBLE, 10, 10, 40, 20, host.m_hWnd,
                                reinterpret_cast<HMENU>(intptr_t(5))));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&host));
    CRect cell(100, 100, 120, 120);
    ASSERT_TRUE(tips.AddTool(&button, 1094));
    ASSERT_TRUE(tips.AddTool(&host, LPSTR_TEXTCALLBACK, &cell, 3));
    tips.Activate(TRUE);
    EXPECT_EQ(tips.GetToolCount(), 2);
    CString text;
    tips.GetText(text, &button);
    EXPECT_STREQ(text, "Return to the picture");
    // The button's tool was added without an id, so its notifications carry the window handle
    // rather than the control id 5.
    std::string buttonId = std::to_string(uintptr_t(button.m_hWnd));
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> log;
        bool shown;
    } cases[] = {
        {"over the button, not yet",
         [&] {
             MSG m = Move(button, 5, 5);
             tips.RelayEvent(&m);
             // One millisecond short of the 500 delay; the next case supplies the last one.
             PumpTimers(499);
         },
         {},
         false},
        {"after the delay", [&] { PumpTimers(1); }, {"TTN_SHOW " + buttonId}, true},
        {"moving inside the same tool",
         [&] {
             MSG m = Move(button, 20, 8);
             tips.RelayEvent(&m);
             PumpTimers(50);
         },
         {},
         true},
        {"a click",
         [&] {
             MSG m{button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 8), 0, {}};
             tips.RelayEvent(&m);
         },
         {"TTN_POP " + buttonId},
         false},
        {"no tip again until another tool",
         [&] {
             MSG m = Move(button, 21, 8);
             tips.RelayEvent(&m);
             // Longer than the delay, so the silence comes from the click and not from too short a
             // wait.
             PumpTimers(800);
         },
         {},
         false},
        {"the rectangle tool asks for its text",
         [&] {
             // (110, 110) lies inside the cell, which runs from 100 to 120 both ways. Reaching
             // another tool also ends the silence after the click.
             MSG m = Move(host, 110, 110);
             tips.RelayEvent(&m);
             PumpTimers(500);
         },
         {"TTN_NEEDTEXT 3", "TTN_SHOW 3"},
         true},
        {"it pops after five seconds", [&] { PumpTimers(5000); }, {"TTN_POP 3"}, false},
        {"off every tool",
         [&] {
             MSG m = Move(host, 200, 10);
             tips.RelayEvent(&m);
             PumpTimers(1000);
         },
         {},
         false},
        {"inactive",
         [&] {
             // The same point showed a tip earlier, so only the deactivation can keep it away now.
             tips.Activate(FALSE);
             MSG m = Move(host, 110, 110);
             tips.RelayEvent(&m);
             PumpTimers(1000);
         },
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case lists just its own notifications, while the tip's state and the clock carry
        // over.
        g_log.clear();
        c.act();
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(bool(tips.IsWindowVisible()), c.shown);
    }
}

// Real pointer moves come through the queue; a loop that relays them, as PreTranslateMessage does, shows
// the tip below the pointer.
TEST_F(HeaderAndTipsTest, RelayedQueueMessagesShowTheTipBelowThePointer) {
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&host));
    CRect cell(0, 0, 50, 50);
    ASSERT_TRUE(tips.AddTool(&host, "Zoom in", &cell, 1));
    VLMouseMoveForTest(host.m_hWnd, 20, 30);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        // Relaying comes before dispatching, so the tooltip sees the move that starts its delay.
        tips.RelayEvent(&m);
        DispatchMessage(&m);
    }
    PumpTimers(500);
    ASSERT_TRUE(tips.IsWindowVisible());
    RECT rc;
    tips.GetWindowRect(&rc);
    // The host's client origin is at (100, 100) on the screen, so the pointer is at (120, 130);
    // the tip's left edge lines up with it and its top is 20 pixels lower.
    EXPECT_EQ(rc.left, 100 + 20);
    EXPECT_EQ(rc.top, 100 + 30 + 20);
    EXPECT_TRUE(SaveControlPng(tips.m_hWnd, Scratch("tip.png"), "tip.png"));
    // The host window and id 1 together name the tool whose text is replaced.
    tips.UpdateTipText("Zoom out", &host, 1);
    CString text;
    tips.GetText(text, &host, 1);
    EXPECT_STREQ(text, "Zoom out");
}

} // namespace
