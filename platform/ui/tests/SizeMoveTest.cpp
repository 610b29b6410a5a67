// A window moved and sized with the mouse: what a press on its caption or an edge brings, the messages of
// the loop that follows the mouse, the window's say over the rectangle, and Esc.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "testing/PlatformTestEnv.h"
#include "ui/ControlTestHooks.h"
#include "ui/SizeMove.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

namespace {

// The press message is spelled as its own constant, and EdgeProc and the expected log lines both
// go by it.
constexpr UINT kNcLButtonDown = 0x00A1;

// Holds one line for each message EdgeProc handles, apart from the hit test, in order of arrival.
// Tests compare whole runs of it or fixed indexes, so a new log line in EdgeProc shifts their
// expectations.
std::vector<std::string> g_log;

std::string Rect(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

std::string Point(LPARAM lp) {
    return std::to_string(GET_X_LPARAM(lp)) + "," + std::to_string(GET_Y_LPARAM(lp));
}

// 200 x 60: a 4-pixel sizing edge all round, a 20-pixel caption band at the top, the client area below.
// Its width is kept to whole 25s by the dragged side, as a window of whole tiles does.
LRESULT CALLBACK EdgeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Cases that return stop the message here. Those that break go on to DefWindowProc, which
    // matters for the caption press and WM_SYSCOMMAND, since the default handling of these two
    // starts the drag.
    switch (msg) {
    case WM_NCHITTEST: {
        // The default answer comes first and rules out points outside the window, so the
        // arithmetic below deals only with points inside it.
        if (DefWindowProc(h, msg, wp, lp) != HTCLIENT) return HTNOWHERE;
        RECT r;
        GetWindowRect(h, &r);
        const int x = GET_X_LPARAM(lp) - r.left, y = GET_Y_LPARAM(lp) - r.top;
        const int cx = r.right - r.left, cy = r.bottom - r.top;
        // Corners must be tested before sides, because a corner point satisfies two of these
        // flags. In the 200 x 60 window, right begins at x 196 and bottom at y 56, so (198, 58) is
        // the bottom-right corner.
        const bool left = x < 4, right = x >= cx - 4, top = y < 4, bottom = y >= cy - 4;
        if (top && left) return HTTOPLEFT;
        if (top && right) return HTTOPRIGHT;
        if (bottom && left) return HTBOTTOMLEFT;
        if (bottom && right) return HTBOTTOMRIGHT;
        if (left) return HTLEFT;
        if (right) return HTRIGHT;
        if (top) return HTTOP;
        if (bottom) return HTBOTTOM;
        return y < 20 ? HTCAPTION : HTCLIENT;
    }
    // Logs the hit code and the screen point, then falls to DefWindowProc, which turns the press
    // into a WM_SYSCOMMAND. Returning 0 here would keep the drag from starting.
    case kNcLButtonDown:
        g_log.push_back("nclbuttondown " + std::to_string(wp) + " " + Point(lp));
        break;
    case WM_NCRBUTTONDOWN:
        g_log.push_back("ncrbuttondown " + std::to_string(wp) + " " + Point(lp));
        return 0;
    case WM_NCMOUSEMOVE:
        g_log.push_back("ncmousemove " + std::to_string(wp) + " " + Point(lp));
        return 0;
    case WM_LBUTTONDOWN:
        g_log.push_back("lbuttondown " + Point(lp));
        return 0;
    case WM_LBUTTONUP:
        g_log.push_back("lbuttonup");
        return 0;
    case WM_RBUTTONDOWN:
        g_log.push_back("rbuttondown");
        return 0;
    case WM_MOUSEMOVE:
        g_log.push_back("mousemove");
        return 0;
    case WM_SYSCOMMAND: {
        char hex[16];
        // Hex keeps the command and its low digit apart: f012 is SC_MOVE (f010) plus HTCAPTION
        // (2), and f002 is SC_SIZE (f000) plus WMSZ_RIGHT (2).
        std::snprintf(hex, sizeof hex, "%04x", unsigned(wp));
        g_log.push_back(std::string("syscommand ") + hex);
        break;
    }
    case WM_ENTERSIZEMOVE:
        g_log.push_back("entersizemove");
        return 0;
    case WM_EXITSIZEMOVE:
        g_log.push_back("exitsizemove");
        return 0;
    case WM_CAPTURECHANGED:
        g_log.push_back("capturechanged");
        return 0;
    case WM_MOVING:
        g_log.push_back("moving " + Rect(*reinterpret_cast<RECT*>(lp)));
        return TRUE;
    case WM_SIZING: {
        auto* r = reinterpret_cast<RECT*>(lp);
        // The proposed rectangle is written down before it is changed, so one log line shows both
        // what was offered and, after the arrow, what the window made of it.
        std::string line = "sizing " + std::to_string(wp) + " " + Rect(*r);
        // Integer division rounds the width down: 242 / 25 * 25 gives 225. The side being dragged
        // takes up the difference and the opposite side stays. A plain top or bottom drag leaves
        // the width alone.
        const int w = (r->right - r->left) / 25 * 25;
        if (wp == WMSZ_LEFT || wp == WMSZ_TOPLEFT || wp == WMSZ_BOTTOMLEFT)
            r->left = r->right - w;
        else if (wp != WMSZ_TOP && wp != WMSZ_BOTTOM)
            r->right = r->left + w;
        g_log.push_back(line + " -> " + Rect(*r));
        return TRUE;
    }
    case WM_MOVE:
        g_log.push_back("move " + Point(lp));
        return 0;
    case WM_SIZE:
        g_log.push_back("size " + Point(lp));
        return 0;
    default:
        break;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class SizeMoveTest : public PlatformTestEnv {
protected:
    // Every test starts with the window at 100,80,300,140. The pump and the clear come last, so
    // that messages from creating and showing the window don't end up in a test's log.
    void SetUp() override {
        PlatformTestEnv::SetUp();
        WNDCLASS wc{};
        wc.lpfnWndProc = &EdgeProc;
        wc.lpszClassName = "VLEdges";
        RegisterClass(&wc);
        m_h = CreateWindowEx(0, "VLEdges", "", WS_POPUP | WS_VISIBLE, 100, 80, 200, 60, nullptr, nullptr,
                             nullptr, nullptr);
        ASSERT_NE(m_h, nullptr);
        VLPumpMessages();
        g_log.clear();
    }
    // The mouse at a screen point, wherever the window is now; a person's hand does not follow the window.
    POINT Local(int sx, int sy) const {
        RECT r;
        // The hooks take window coordinates, so the position is read afresh on each call. Once a
        // drag has brought the window to 120,90, the screen point 190,120 is 70,30 in it.
        GetWindowRect(m_h, &r);
        return POINT{sx - r.left, sy - r.top};
    }
    // Leaves the button down, so a drag goes on until Release, Esc or the end of the window. Like
    // MoveTo and Release, it pumps before returning, so the log is up to date for the caller.
    void Press(int sx, int sy) {
        const POINT p = Local(sx, sy);
        VLMouseButtonForTest(m_h, p.x, p.y, true);
        VLPumpMessages();
    }
    void MoveTo(int sx, int sy) {
        const POINT p = Local(sx, sy);
        VLMouseMoveForTest(m_h, p.x, p.y);
        VLPumpMessages();
    }
    void Release(int sx, int sy) {
        const POINT p = Local(sx, sy);
        VLMouseButtonForTest(m_h, p.x, p.y, false);
        VLPumpMessages();
    }
    RECT Now() const {
        RECT r;
        GetWindowRect(m_h, &r);
        return r;
    }
    HWND m_h = nullptr;
};

TEST_F(SizeMoveTest, ThePressOnTheCaptionMovesTheWindowWithTheMouseUntilTheButtonComesUp) {
    // The point is 50,10 in the window, inside the caption band. The press alone enters the loop
    // and takes the capture; nothing is moved yet.
    Press(150, 90);
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"nclbuttondown 2 150,90", "syscommand f012", "entersizemove"}));
    EXPECT_EQ(VLSizingOrMovingWindow(), m_h);
    EXPECT_EQ(GetCapture(), m_h);
    g_log.clear();
    // The window keeps its offset from the press point: 20,10 from the press gives 120,90, and
    // 40,30 gives 140,110.
    MoveTo(170, 100);
    MoveTo(190, 120);
    Release(190, 120);
    // The button's release ends the loop and is not passed on, so no lbuttonup appears. The
    // capture is given up before WM_EXITSIZEMOVE arrives.
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"moving 120,90,320,150", "move 120,90", "moving 140,110,340,170",
                                        "move 140,110", "capturechanged", "exitsizemove"}));
    EXPECT_EQ(Rect(Now()), "140,110,340,170");
    EXPECT_EQ(VLSizingOrMovingWindow(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // Afterwards the mouse is the window's again.
    g_log.clear();
    // With the window now at 140,110 this point is 40,40, in the client area below the caption,
    // and the press arrives in client coordinates.
    Press(180, 150);
    EXPECT_EQ(g_log, (std::vector<std::string>{"lbuttondown 40,40"}));
}

TEST_F(SizeMoveTest, AMoveGoesWhereTheWindowsWmMovingLeavesTheRectangle) {
    // All caption, kept on a 10-pixel grid.
    struct Grid {
        static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
            if (msg == WM_NCHITTEST) return DefWindowProc(h, msg, wp, lp) == HTCLIENT ? HTCAPTION : HTNOWHERE;
            if (msg == WM_MOVING) {
                auto* r = reinterpret_cast<RECT*>(lp);
                // Adding 5 before the division rounds to the nearest 10: 113 becomes 110 and 127
                // becomes 130. OffsetRect then shifts both corners, so the size stays the same.
                const int x = (r->left + 5) / 10 * 10, y = (r->top + 5) / 10 * 10;
                OffsetRect(r, x - r->left, y - r->top);
                return TRUE;
            }
            return DefWindowProc(h, msg, wp, lp);
        }
    };
    WNDCLASS wc{};
    wc.lpfnWndProc = &Grid::Proc;
    wc.lpszClassName = "VLGrid";
    RegisterClass(&wc);
    // Press, MoveTo and Now all work on m_h, so the grid window takes the place of the fixture's
    // own window there.
    DestroyWindow(m_h);
    m_h = CreateWindowEx(0, "VLGrid", "", WS_POPUP | WS_VISIBLE, 100, 80, 50, 50, nullptr, nullptr, nullptr,
                         nullptr);
    Press(110, 90);
    MoveTo(123, 96);
    EXPECT_EQ(Rect(Now()), "110,90,160,140");
    // The mouse is 27,14 from the press, which proposes 127,94 and lands on 130,90. Counting from
    // the last snapped place, 110,90, would propose 124,98 and land on 120,100 instead.
    MoveTo(137, 104);
    Release(137, 104);
    EXPECT_EQ(Rect(Now()), "130,90,180,140");
}

// One drag of one edge. The hit code is expected in the press message, the edge code in
// WM_SYSCOMMAND and WM_SIZING, and dx, dy is the whole travel of the mouse.
struct EdgeCase {
    const char* name;
    POINT press; // window coordinates
    LRESULT hit;
    int dx, dy;
    WPARAM edge;
    const char* end; // the window's screen rectangle after the drag
};

TEST_F(SizeMoveTest, ADragOnAnEdgeSizesTheWindowThroughItsWmSizing) {
    // For the left edge, -41 proposes left 59 and width 241; that is cut to 225, so left ends at
    // 75. For the bottom-left corner, 10 proposes width 190, cut to 175, so left ends at 125 while
    // the bottom follows the mouse to 144.
    const EdgeCase cases[] = {
        {"right, width kept to 25s", {198, 30}, HTRIGHT, 42, 0, WMSZ_RIGHT, "100,80,325,140"},
        {"left, the right side stays", {1, 30}, HTLEFT, -41, 0, WMSZ_LEFT, "75,80,300,140"},
        {"top", {100, 1}, HTTOP, 0, -30, WMSZ_TOP, "100,50,300,140"},
        {"bottom", {100, 58}, HTBOTTOM, 0, 25, WMSZ_BOTTOM, "100,80,300,165"},
        {"top-left corner", {1, 1}, HTTOPLEFT, -60, -10, WMSZ_TOPLEFT, "50,70,300,140"},
        {"bottom-right corner", {198, 58}, HTBOTTOMRIGHT, 30, 5, WMSZ_BOTTOMRIGHT, "100,80,325,145"},
        {"bottom-left corner", {1, 58}, HTBOTTOMLEFT, 10, 4, WMSZ_BOTTOMLEFT, "125,80,300,144"},
        {"top-right corner", {198, 1}, HTTOPRIGHT, -80, 0, WMSZ_TOPRIGHT, "100,80,200,140"},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same rectangle whatever the one before left behind, and the
        // messages of this move are dropped from the log.
        MoveWindow(m_h, 100, 80, 200, 60, TRUE);
        VLPumpMessages();
        g_log.clear();
        const int sx = 100 + c.press.x, sy = 80 + c.press.y;
        Press(sx, sy);
        // Stops before the indexing below if the press brought too few messages.
        ASSERT_GE(g_log.size(), 3u);
        EXPECT_EQ(g_log[0], "nclbuttondown " + std::to_string(c.hit) + " " + std::to_string(sx) + "," +
                                std::to_string(sy));
        char cmd[32];
        std::snprintf(cmd, sizeof cmd, "syscommand %04x", unsigned(SC_SIZE + c.edge));
        EXPECT_EQ(g_log[1], cmd);
        EXPECT_EQ(g_log[2], "entersizemove");
        // Halfway, then the rest: each step proposes the start rectangle with the dragged edges moved.
        MoveTo(sx + c.dx / 2, sy + c.dy / 2);
        MoveTo(sx + c.dx, sy + c.dy);
        Release(sx + c.dx, sy + c.dy);
        EXPECT_EQ(Rect(Now()), c.end);
        std::vector<std::string> sizings, sizes;
        for (const std::string& line : g_log) {
            // rfind from position 0 tests for a prefix. The space in "size " keeps the sizing
            // lines out of the second list.
            if (line.rfind("sizing ", 0) == 0) sizings.push_back(line);
            if (line.rfind("size ", 0) == 0) sizes.push_back(line);
        }
        // One WM_SIZING for each MoveTo; the release at the same point adds none.
        ASSERT_EQ(sizings.size(), 2u);
        // Nine characters are "sizing ", one digit and a space, which holds because the edge codes
        // run from 1 to 8.
        EXPECT_EQ(sizings[1].substr(0, 9), "sizing " + std::to_string(c.edge) + " ");
        EXPECT_EQ(sizings[1].substr(sizings[1].size() - std::string(c.end).size()), c.end);
        ASSERT_FALSE(sizes.empty());
        const RECT r = Now();
        // Only the last size line is checked, since their number varies: in the first case the
        // halfway width 221 is cut back to 200 and the size doesn't change.
        EXPECT_EQ(sizes.back(),
                  "size " + std::to_string(r.right - r.left) + "," + std::to_string(r.bottom - r.top));
        EXPECT_EQ(g_log.back(), "exitsizemove");
        // Neither the press nor the release of an edge drag may reach the window as a client
        // button message.
        EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(),
                                [](const std::string& l) { return l.rfind("lbutton", 0) == 0; }),
                  0);
    }
}

TEST_F(SizeMoveTest, TheProposedRectangleIsTheStartOneWithTheDraggedEdgeMoved) {
    Press(298, 100);
    MoveTo(310, 100);
    MoveTo(340, 100);
    Release(340, 100);
    // From the start each time (not from the last, rounded rectangle), so no tile is lost on the way.
    EXPECT_EQ(g_log[3], "sizing 2 100,80,312,140 -> 100,80,300,140");
    EXPECT_EQ(g_log[4], "sizing 2 100,80,342,140 -> 100,80,325,140");
    EXPECT_EQ(g_log[5], "size 225,60");
}

TEST_F(SizeMoveTest, EscPutsTheWindowBackWhereItWas) {
    Press(150, 90);
    MoveTo(200, 130);
    EXPECT_EQ(Rect(Now()), "150,120,350,180");
    g_log.clear();
    VLPressKeyForTest(m_h, VK_ESCAPE);
    VLPumpMessages();
    EXPECT_EQ(Rect(Now()), "100,80,300,140");
    // The way back has a move but no moving line, so the window isn't asked about the old
    // rectangle. It is restored before the capture goes and the loop ends.
    EXPECT_EQ(g_log, (std::vector<std::string>{"move 100,80", "capturechanged", "exitsizemove"}));
    // The release that follows is an ordinary one.
    g_log.clear();
    Release(200, 130);
    EXPECT_EQ(VLSizingOrMovingWindow(), nullptr);
    EXPECT_EQ(Rect(Now()), "100,80,300,140");
}

TEST_F(SizeMoveTest, TheClientAreaKeepsItsMouseAndTheCaptionGetsTheNonClientForms) {
    Press(150, 130);
    Release(150, 130);
    // The client messages carry client coordinates, while the caption ones below carry screen
    // coordinates: 60,10 in the window is logged as 160,90.
    EXPECT_EQ(g_log, (std::vector<std::string>{"lbuttondown 50,50", "lbuttonup"}));
    g_log.clear();
    VLMouseMoveForTest(m_h, 60, 10);
    VLRightClickForTest(m_h, 60, 10);
    VLPumpMessages();
    // Only the first two entries are fixed; whatever follows the right press is left open, except
    // that no client rbuttondown may be among it.
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "ncmousemove 2 160,90");
    EXPECT_EQ(g_log[1], "ncrbuttondown 2 160,90");
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "rbuttondown"), 0);
    EXPECT_EQ(VLSizingOrMovingWindow(), nullptr);
}

TEST_F(SizeMoveTest, TheDefaultHitTestNamesTheClientTheFrameAndOutside) {
    HWND framed = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_BORDER | WS_VISIBLE, 10, 10, 50, 40, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(framed, nullptr);
    // Hit-test points are in screen coordinates. The frame begins at x 10, so x 10 is on the
    // border, 30 is inside it and 5 is outside the window.
    EXPECT_EQ(DefWindowProc(framed, WM_NCHITTEST, 0, MAKELPARAM(30, 30)), HTCLIENT);
    EXPECT_EQ(DefWindowProc(framed, WM_NCHITTEST, 0, MAKELPARAM(10, 30)), HTBORDER);
    EXPECT_EQ(DefWindowProc(framed, WM_NCHITTEST, 0, MAKELPARAM(5, 30)), HTNOWHERE);
    // A window that answers nothing of its own keeps every press.
    VLClickForTest(framed, 5, 5);
    EXPECT_EQ(VLSizingOrMovingWindow(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SizeMoveTest, AWindowThatGoesDuringTheDragEndsIt) {
    Press(150, 90);
    ASSERT_EQ(VLSizingOrMovingWindow(), m_h);
    // The button is still down here, so the drag has to let go of the window without a release or
    // Esc.
    DestroyWindow(m_h);
    VLPumpMessages();
    EXPECT_EQ(VLSizingOrMovingWindow(), nullptr);
    m_h = nullptr;
}

} // namespace
