/*
 * Checks windows, messages, timers and input state through what a window procedure hears. Most
 * tests create windows of a logging class, then send, post, click or pump, and compare the lines
 * that the procedure added to a shared log. The fixture empties the log and registers the class
 * before each test; a test that cares only about later events clears the log again once its
 * windows exist. Posted messages and timers reach the log only when the test pumps, while sent
 * messages are handled before the call returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/System.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"
#include "ui/ActivationMessages.h"
#include "ui/TopLevelWindows.h"
#include "ui/UiTestHooks.h"
#include "ui/WinUser.h"

namespace {

std::vector<std::string> g_log;

// The WM_USER messages act as commands that make the window do something from inside its own
// handler, while the system messages are mostly just written down. What isn't handled, such as
// erasing the background, goes to DefWindowProc.
LRESULT CALLBACK LogProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_USER + 1:
        g_log.push_back("A");
        return 0;
    case WM_USER + 2:
        g_log.push_back("B");
        return 0;
    case WM_USER + 3:
        // Posts from inside a handler arrive after it returns.
        g_log.push_back("handler");
        PostMessage(h, WM_USER + 1, 0, 0);
        PostMessage(h, WM_USER + 2, 0, 0);
        InvalidateRect(h, nullptr, FALSE);
        g_log.push_back("handler end");
        return 0;
    // Each level sends the next lower number to the same window and adds its own, and 0 answers 1.
    // Starting from 3 this gives 3 + 2 + 1 + 1 = 7, which comes out only if nested sends return
    // their results properly.
    case WM_USER + 4:
        // Re-entrant send.
        return wp == 0 ? 1 : wp + SendMessage(h, WM_USER + 4, wp - 1, 0);
    case WM_USER + 6: {
        // The cursor position is taken from the message itself, not asked for again.
        const MSG* m = VLGetCurrentMessage();
        g_log.push_back("current " + std::to_string(m->message - WM_USER) + " at " + std::to_string(m->pt.x) + "," +
                        std::to_string(m->pt.y));
        return 0;
    }
    case WM_ACTIVATE:
        g_log.push_back(LOWORD(wp) == WA_INACTIVE ? "inactive" : "active");
        return 0;
    // The window is destroyed while its procedure is still running; the code after that must still
    // work, and the 7 must still reach the sender.
    case WM_USER + 5:
        DestroyWindow(h);
        g_log.push_back(IsWindow(h) ? "alive" : "gone");
        return 7;
    case WM_PAINT: {
        // BeginPaint also marks the area as valid. Without it WM_PAINT would keep coming and a
        // loop that empties the queue would not end.
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        g_log.push_back("paint " + std::to_string(ps.rcPaint.left) + "," + std::to_string(ps.rcPaint.right));
        EndPaint(h, &ps);
        return 0;
    }
    case WM_TIMER:
        // Logs the tick count as well, so tests can check when a timer fired and not only how
        // often.
        g_log.push_back("timer " + std::to_string(wp) + " at " + std::to_string(GetTickCount()));
        return 0;
    case WM_CREATE:
        // Any non-null creation parameter makes the window refuse its own creation; what it points
        // to is not read.
        return reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams ? -1 : 0;
    case WM_DESTROY:
        g_log.push_back("destroy");
        return 0;
    case WM_NCDESTROY:
        g_log.push_back("ncdestroy");
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

class MessageTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &LogProc;
        // Registered in mixed case, while Make and other tests spell it differently, so creation
        // also relies on class names being compared without case.
        wc.lpszClassName = "VLLog";
        RegisterClass(&wc);
    }
    // Makes a window with no parent or owner. Passing WS_CHILD therefore gives null, which one
    // test relies on.
    HWND Make(DWORD style = WS_VISIBLE | WS_POPUP) {
        return CreateWindowEx(0, "vllog", "t", style, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    }
};

TEST_F(MessageTest, HandlesCarryTheSlotAndNeverRepeatAStaleOneFailsAndIsCounted) {
    HWND a = Make();
    DWORD va = VLHandleToDword(a);
    // The slot sits above the low 20 bits of the handle, and the first window of the test gets
    // slot 1.
    EXPECT_EQ(va >> 20, 1u);
    ASSERT_TRUE(DestroyWindow(a));
    HWND b = Make();
    // Even after the first window is gone its value is not given out again, so an old handle can't
    // reach the new window.
    EXPECT_NE(VLHandleToDword(b), va);
    DWORD before = VLStaleHandleCount();
    EXPECT_EQ(SendMessage(a, WM_USER + 4, 3, 0), 0);
    EXPECT_FALSE(PostMessage(a, WM_USER + 1, 0, 0));
    EXPECT_FALSE(SetWindowText(a, "x"));
    RECT rc;
    EXPECT_FALSE(GetClientRect(a, &rc));
    // The send, the post, the text change and the rectangle query above each used the stale handle
    // once, hence four.
    EXPECT_EQ(VLStaleHandleCount(), before + 4);
    EXPECT_EQ(SendMessage(b, WM_USER + 4, 3, 0), 3 + 2 + 1 + 1);
}

TEST_F(MessageTest, CreateReturningMinusOneFailsCreation) {
    int dummy = 0;
    EXPECT_EQ(CreateWindowEx(0, "VLLOG", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, &dummy),
              nullptr);
    // The refused window must not linger as a half-made one.
    EXPECT_EQ(VLWindowCount(), 0);
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
}

// The state that an enumeration carries through its LPARAM. A stopAt of 0 means no limit, because
// the count is at least 1 whenever it is compared.
struct Collected {
    std::vector<HWND> seen;
    size_t stopAt = 0;
};

BOOL CALLBACK CollectTopLevel(HWND h, LPARAM lp) {
    auto* c = reinterpret_cast<Collected*>(lp);
    c->seen.push_back(h);
    // Returning FALSE ends the enumeration; with stopAt 2 that happens right after the second
    // window is stored.
    return c->seen.size() != c->stopAt;
}

TEST_F(MessageTest, EnumWindowsListsTheLiveTopLevelWindowsUntilTheFunctionSaysStop) {
    HWND a = Make(), gone = Make(), b = Make();
    HWND child = CreateWindowEx(0, "VLLog", "c", WS_CHILD, 0, 0, 5, 5, a, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    // For a pop-up the parent argument names an owner, so this window is still top-level and is
    // listed, unlike the WS_CHILD window above.
    HWND owned = CreateWindowEx(0, "VLLog", "o", WS_POPUP, 0, 0, 5, 5, b, nullptr, nullptr, nullptr);
    DestroyWindow(gone);
    Collected all;
    EXPECT_TRUE(EnumWindows(&CollectTopLevel, LPARAM(reinterpret_cast<intptr_t>(&all))));
    EXPECT_EQ(all.seen, (std::vector<HWND>{a, b, owned}));
    Collected two{{}, 2};
    // Stopping early also makes EnumWindows itself return FALSE.
    EXPECT_FALSE(EnumWindows(&CollectTopLevel, LPARAM(reinterpret_cast<intptr_t>(&two))));
    EXPECT_EQ(two.seen, (std::vector<HWND>{a, b}));
}

TEST_F(MessageTest, ATopLevelWindowGoesIntoTheTopMostBandAndOutAgainStayingShown) {
    HWND h = Make();
    auto topMost = [h] { return (DWORD(GetWindowLong(h, GWL_EXSTYLE)) & WS_EX_TOPMOST) != 0; };
    EXPECT_FALSE(topMost());
    // SWP_NOMOVE and SWP_NOSIZE make the call ignore the zeros; without them the window would
    // shrink to nothing. The width check below confirms that it keeps its 100 pixels.
    ASSERT_TRUE(SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
    EXPECT_TRUE(topMost());
    EXPECT_TRUE(IsWindowVisible(h));
    RECT rc{};
    GetWindowRect(h, &rc);
    EXPECT_EQ(rc.right - rc.left, 100);
    // Without a change of order the band stays as it is.
    SetWindowPos(h, HWND_NOTOPMOST, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    EXPECT_TRUE(topMost());
    SetWindowPos(h, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_FALSE(topMost());
    EXPECT_TRUE(IsWindowVisible(h));
}

// A class may give a system colour in place of a brush, written as the colour index plus one so
// that index 0 doesn't look like a null brush. The expected pixels are 0xRRGGBB, whereas RGB()
// puts red in the low byte, so RGB(255, 0, 0) is expected as 0xFF0000.
TEST_F(MessageTest, AWindowIsErasedWithItsClassBrushOrTheSystemColourItNames) {
    const struct {
        const char* name;
        HBRUSH brush;
        DWORD pixel;
    } cases[] = {{"VLWhite", reinterpret_cast<HBRUSH>(intptr_t(COLOR_WINDOW + 1)), 0xFFFFFF},
                 {"VLFace", reinterpret_cast<HBRUSH>(intptr_t(COLOR_BTNFACE + 1)), 0xC0C0C0},
                 {"VLBlack", static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 0x000000},
                 {"VLRed", CreateSolidBrush(RGB(255, 0, 0)), 0xFF0000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WNDCLASS wc{};
        wc.lpfnWndProc = &LogProc;
        wc.lpszClassName = c.name;
        wc.hbrBackground = c.brush;
        ASSERT_NE(RegisterClass(&wc), 0);
        HWND h = CreateWindowEx(0, c.name, "", WS_VISIBLE | WS_POPUP, 0, 0, 40, 30, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(h, nullptr);
        // Paints at once. LogProc calls BeginPaint, which has the background erased through
        // DefWindowProc before the picture is composed.
        UpdateWindow(h);
        std::vector<DWORD> pixels;
        int cx = 0, cy = 0;
        ASSERT_TRUE(VLComposeWindowForTest(h, pixels, cx, cy));
        ASSERT_EQ(pixels.size(), size_t(cx) * size_t(cy));
        // The top byte is masked off because only the colour matters. The first and last pixels
        // are opposite corners, so the fill has to reach across the whole window.
        EXPECT_EQ(pixels.front() & 0xFFFFFF, c.pixel);
        EXPECT_EQ(pixels.back() & 0xFFFFFF, c.pixel);
        DestroyWindow(h);
    }
}

TEST_F(MessageTest, PostedMessagesComeInOrderAfterTheHandlerAndBeforeOneMergedPaint) {
    HWND h = Make();
    VLPumpMessages();
    g_log.clear();
    // The whole window is invalidated first, then a small part, then the whole again from the
    // handler. All three merge into one paint spanning 0 to 100.
    InvalidateRect(h, nullptr, FALSE);
    RECT r{10, 0, 20, 10};
    InvalidateRect(h, &r, FALSE);
    PostMessage(h, WM_USER + 3, 0, 0);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&m);
    EXPECT_EQ(g_log, (std::vector<std::string>{"handler", "handler end", "A", "B", "paint 0,100"}));
}

TEST_F(MessageTest, QuitComesAfterPostedMessages) {
    HWND h = Make();
    // Quit is requested before the message is posted, yet it must come out second. GetMessage then
    // returns FALSE, with the exit code 3 in wParam.
    PostQuitMessage(3);
    PostMessage(h, WM_USER + 1, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 1u);
    EXPECT_FALSE(GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessageTest, APostToADestroyedWindowIsDropped) {
    HWND h = Make();
    PostMessage(h, WM_USER + 1, 0, 0);
    DestroyWindow(h);
    VLPumpMessages();
    // No "A" appears: the message was still queued when its window went, and pumping must not
    // deliver it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"destroy", "ncdestroy"}));
}

TEST_F(MessageTest, AWindowDestroyedInItsOwnHandlerFinishesTheHandler) {
    HWND h = Make();
    HWND child = Make(WS_CHILD | WS_VISIBLE);
    EXPECT_EQ(child, nullptr); // a child needs a parent
    child = CreateWindowEx(0, "VLLog", "", WS_CHILD, 0, 0, 5, 5, h, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    g_log.clear();
    EXPECT_EQ(SendMessage(h, WM_USER + 5, 0, 0), 7);
    // Parent and child both hear WM_DESTROY before either hears WM_NCDESTROY, and "gone" comes
    // last because the handler goes on after DestroyWindow returns.
    EXPECT_EQ(g_log, (std::vector<std::string>{"destroy", "destroy", "ncdestroy", "ncdestroy", "gone"}));
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(SendMessage(h, WM_USER + 5, 0, 0), 0);
    EXPECT_EQ(VLWindowCount(), 0);
}

// A child that destroys itself when told its parent goes (as a property page may) is gone with its own
// children, and the parent's destruction goes on past it without reading its freed record.
LRESULT CALLBACK SelfDestroyingProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Destroying the window from within WM_DESTROY sends that message here again. The flag lets
    // the inner one fall through to DefWindowProc, where it would otherwise recurse without end.
    // It is static, so it is shared by all windows of this class.
    static bool inside = false;
    if (msg == WM_DESTROY && !inside) {
        inside = true;
        DestroyWindow(h);
        inside = false;
        g_log.push_back(IsWindow(h) ? "alive" : "gone");
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

TEST_F(MessageTest, AChildThatDestroysItselfAsItsParentGoesLeavesNothing) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &SelfDestroyingProc;
    wc.lpszClassName = "VLSelfDestroying";
    RegisterClass(&wc);
    HWND parent = Make();
    HWND page = CreateWindowEx(0, "VLSelfDestroying", "", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    HWND inner = CreateWindowEx(0, "VLLog", "", WS_CHILD, 0, 0, 5, 5, page, nullptr, nullptr, nullptr);
    HWND sibling = CreateWindowEx(0, "VLLog", "", WS_CHILD, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr);
    ASSERT_TRUE(inner && sibling);
    g_log.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    for (HWND h : {parent, page, inner, sibling})
        EXPECT_FALSE(IsWindow(h));
    // The page logs "gone" once, from the outer call only. The three "ncdestroy" lines come from
    // the parent, the inner child and the sibling, as the page's own procedure doesn't log that
    // message.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "gone"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "ncdestroy"), 3);
    EXPECT_EQ(VLWindowCount(), 0);
}

TEST_F(MessageTest, RegisteredMessagesOneValuePerNameWithoutCase) {
    UINT a = RegisterWindowMessage("VLCalChanged");
    // Registered messages take values from 0xC000 to 0xFFFF, which keeps them clear of the WM_USER
    // range. An empty name gets 0, meaning failure.
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessage("vlcalchanged"), a);
    EXPECT_NE(RegisterWindowMessage("Other"), a);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST_F(MessageTest, SetTimerFiresTwiceIn800AndInjectedFailureReturnsZero) {
    HWND h = Make();
    VLPumpMessages();
    g_log.clear();
    DWORD start = GetTickCount();
    ASSERT_EQ(SetTimer(h, 1, 400, nullptr), 1u);
    PumpTimers(800);
    // The test clock moves only as far as it is pumped, so exact times can be compared: 400 and
    // 800 after the start.
    EXPECT_EQ(g_log, (std::vector<std::string>{"timer 1 at " + std::to_string(start + 400),
                                               "timer 1 at " + std::to_string(start + 800)}));
    EXPECT_EQ(GetTickCount(), start + 800);
    // Setting an id again restarts it.
    g_log.clear();
    // After 300 ms the timer is set again, so it is next due 700 ms after the start of this step.
    // Pumping stops at 600, and nothing fires; without the restart it would have fired at 400.
    PumpTimers(300);
    SetTimer(h, 1, 400, nullptr);
    PumpTimers(300);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(KillTimer(h, 1));
    EXPECT_FALSE(KillTimer(h, 1));
    // Makes just the next SetTimer fail; the same call repeated right after succeeds.
    VLFailSetTimer(1);
    EXPECT_EQ(SetTimer(h, 2, 100, nullptr), 0u);
    EXPECT_EQ(SetTimer(h, 2, 100, nullptr), 2u);
}

// Spans are held between 10 and 0x7FFFFFFF milliseconds. 35791 minutes is 2147460000 ms and still
// fits, while 36000 minutes is 2160000000 ms and is cut to the maximum.
TEST_F(MessageTest, TimerSpansStayInsideWin32Limits) {
    HWND h = Make();
    struct Case {
        UINT asked;
        int given;
    } cases[] = {{0, 10},
                 {5, 10},
                 {10, 10},
                 {400, 400},
                 {35791u * 60000u, 2147460000},
                 {36000u * 60000u, 0x7FFFFFFF},
                 {0x80000000u, 0x7FFFFFFF},
                 {0xFFFFFFFFu, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        SetTimer(h, 9, c.asked, nullptr);
        EXPECT_EQ(VLTimerInterval(h, 9), c.given) << c.asked;
        // The interval is a signed number, so a large span passed through without the limit, such
        // as 0x80000000, would show up as negative.
        EXPECT_GT(VLTimerInterval(h, 9), 0);
    }
}

void CALLBACK CountTick(HWND, UINT, UINT_PTR id, DWORD) {
    // Logs only whether the id is above 0, since the system picks its value and the test can't
    // know it beforehand.
    g_log.push_back("proc " + std::to_string(id > 0));
}

TEST_F(MessageTest, ATimerWithoutAWindowCallsItsProcedure) {
    // Without a window the id passed in is not used, and the returned one is needed to stop the
    // timer. Pumping 120 ms at a span of 50 gives two ticks, at 50 and 100.
    UINT_PTR id = SetTimer(nullptr, 0, 50, &CountTick);
    ASSERT_NE(id, 0u);
    PumpTimers(120);
    EXPECT_EQ(g_log, (std::vector<std::string>{"proc 1", "proc 1"}));
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(MessageTest, BeepsAreCountedWithTheirValues) {
    MessageBeep(0);
    MessageBeep(0xFFFFFFFF);
    EXPECT_EQ(VLBeepCount(), 2);
    EXPECT_EQ(VLBeepValues(), (std::vector<UINT>{0, 0xFFFFFFFF}));
}

TEST_F(MessageTest, CursorAndKeyStateFollowTheTestSetters) {
    VLSetCursorPosForTest(12, 34);
    POINT pt;
    ASSERT_TRUE(GetCursorPos(&pt));
    EXPECT_EQ(pt.x, 12);
    EXPECT_EQ(pt.y, 34);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    VLSetKeyStateForTest(VK_SHIFT, true);
    // The pressed state is the top bit of a 16-bit signed value, so a held key reads as negative.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    VLSetKeyStateForTest(VK_SHIFT, false);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0); // the toggle bit may stay
}

// The frame takes 3 pixels on each side and the caption 18 more at the top, so the parent's client
// area starts at 103, 71. The child's window is then at 113, 76, and its one-pixel border moves
// its client origin to 114, 77.
TEST_F(MessageTest, ClientRectanglesUseTheFixedNonClientMetrics) {
    HWND h = CreateWindowEx(0, "VLLog", "", WS_POPUP | WS_CAPTION | WS_DLGFRAME, 100, 50, 200, 120, nullptr,
                            nullptr, nullptr, nullptr);
    HWND c = CreateWindowEx(0, "VLLog", "", WS_CHILD | WS_BORDER, 10, 5, 30, 20, h, HMENU(nullptr), nullptr,
                            nullptr);
    RECT rc;
    GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, 200 - 6);
    EXPECT_EQ(rc.bottom, 120 - 6 - 18);
    GetWindowRect(c, &rc);
    EXPECT_EQ(rc.left, 100 + 3 + 10);
    EXPECT_EQ(rc.top, 50 + 3 + 18 + 5);
    POINT pt{0, 0};
    ClientToScreen(c, &pt);
    EXPECT_EQ(pt.x, 114);
    EXPECT_EQ(pt.y, 77);
}

} // namespace

TEST_F(MessageTest, TheChildUnderAPointAndTheMessageBeingHandledAreFound) {
    HWND parent = Make();
    // Moved away from the screen's corner so that screen and client coordinates differ; the points
    // below are relative to the parent's client area.
    MoveWindow(parent, 40, 30, 200, 100, FALSE);
    HWND a = CreateWindowEx(0, "VLLog", "a", WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, parent, HMENU(1), nullptr, nullptr);
    // Hidden and disabled children count too.
    HWND b = CreateWindowEx(0, "VLLog", "b", WS_CHILD | WS_DISABLED, 60, 10, 30, 20, parent, HMENU(2), nullptr,
                            nullptr);
    struct Case {
        POINT at;
        HWND expected;
    };
    // Right and bottom edges lie outside: the first child covers 10 to 39 across, so 39 hits it
    // and 40 falls to the parent. Points beyond the parent's own 200 by 100 area give null.
    const Case cases[] = {{{10, 10}, a}, {{39, 29}, a}, {{40, 10}, parent}, {{75, 20}, b}, {{0, 0}, parent},
                          {{-1, 5}, nullptr}, {{200, 5}, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
        EXPECT_EQ(ChildWindowFromPoint(parent, c.at), c.expected);
    }
    EXPECT_EQ(ChildWindowFromPoint(nullptr, POINT{1, 1}), nullptr);

    // Set before posting, so that the message carries this position when the handler reads it.
    VLSetCursorPosForTest(123, 45);
    PostMessage(parent, WM_USER + 6, 0, 0);
    VLPumpMessages();
    // Searches the log instead of comparing all of it, because it was not cleared after the
    // windows were made.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "current 6 at 123,45"), g_log.end());
}

// A top-most pop-up (a drop-down list) hears that it lost activation when the user presses elsewhere.
TEST_F(MessageTest, APressElsewhereDeactivatesTheTopMostPopUp) {
    HWND other = Make();
    HWND popup = CreateWindowEx(WS_EX_TOPMOST, "VLLog", "", WS_POPUP | WS_VISIBLE, 300, 300, 40, 40, other, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    HWND child = CreateWindowEx(0, "VLLog", "c", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, popup, nullptr, nullptr, nullptr);
    // Drops whatever activation the creation of the windows may have logged, so that only the
    // presses count.
    g_log.clear();
    // A press on a child of the pop-up counts as inside it, just like one on the pop-up itself.
    VLClickForTest(child, 5, 5);
    VLClickForTest(popup, 30, 30);
    VLPumpMessages();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "inactive"), 0) << "presses inside the pop-up";
    VLClickForTest(other, 5, 5);
    VLPumpMessages();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "inactive"), 1);
    // The pop-up is still there but has already been told, so a second press elsewhere must not
    // tell it again.
    VLClickForTest(other, 6, 6);
    VLPumpMessages();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "inactive"), 1) << "once";
}
