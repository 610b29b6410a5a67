/*
 * Checks the CWnd object layer over window handles: message maps, reflection, subclassing,
 * attaching and the lifetime of window objects, with wait cursors, shared window classes and
 * placement at the end. The logging classes and RawProc append to one g_log as messages reach
 * them, so an expected vector shows which handler ran and in what order. CLogWnd's map chains to
 * CLogBase's, and its WindowProc sits in front of both. The fixture clears the log and registers a
 * plain class for windows that begin life without an object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/PlatformTestEnv.h"
#include "ui/CWnd.h"
#include "ui/Icons.h"
#include "ui/Placement.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_log;
// The id comes from a call at run time, so the map refers to this variable through
// ON_REGISTERED_MESSAGE, while WM_USER + 9 can use ON_MESSAGE.
const UINT g_changed = RegisterWindowMessage("VLTestChanged");

class CLogChild : public CWnd {
public:
    void OnClicked() { g_log.push_back("child reflect"); }
    DECLARE_MESSAGE_MAP()
};

// Answers notification code 7 that this control sends to its parent. Other codes are not taken
// here and go on to the parent's own map.
BEGIN_MESSAGE_MAP(CLogChild, CWnd)
ON_CONTROL_REFLECT(7, OnClicked)
END_MESSAGE_MAP()

class CLogBase : public CWnd {
public:
    int OnCreate(LPCREATESTRUCT) {
        g_log.push_back("create");
        // Zero lets creation go on; -1 from WM_CREATE would make it fail.
        return 0;
    }
    void OnTimer(UINT_PTR id) { g_log.push_back("base timer " + std::to_string(id)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CLogBase, CWnd)
ON_WM_CREATE()
ON_WM_TIMER()
END_MESSAGE_MAP()

class CLogWnd : public CLogBase {
public:
    // Set this only on an object made with new, since PostNcDestroy then deletes it. An object on
    // the stack must leave it false.
    bool deleteSelf = false;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_USER + 9) g_log.push_back("windowproc first");
        // The maps are searched inside the base call, which is why "windowproc first" is logged
        // before "map".
        return CLogBase::WindowProc(msg, wp, lp);
    }
    void OnCommand5() { g_log.push_back("command 5"); }
    void OnRange(UINT id) { g_log.push_back("range " + std::to_string(id)); }
    // The value stored through r becomes the result of the WM_NOTIFY message, so the sender gets
    // 42.
    void OnNotify3(NMHDR* nm, LRESULT* r) {
        g_log.push_back("notify " + std::to_string(nm->idFrom));
        *r = 42;
    }
    LRESULT OnChanged(WPARAM wp, LPARAM) {
        g_log.push_back("registered " + std::to_string(wp));
        return 11;
    }
    LRESULT OnUser9(WPARAM, LPARAM) {
        g_log.push_back("map");
        return 9;
    }
    void OnClose() {
        g_log.push_back("close");
        // Copied to a local before DestroyWindow, which runs PostNcDestroy and may delete this
        // object together with the member.
        bool selfDeleting = deleteSelf;
        DestroyWindow();
        // A self-deleting object is gone by now; touch nothing of it.
        if (!selfDeleting) g_log.push_back(m_hWnd ? "attached" : "detached");
    }
    void PostNcDestroy() override {
        g_log.push_back("postncdestroy");
        // This has to stay the last statement, because no member may be used after it.
        if (deleteSelf) delete this;
    }
    DECLARE_MESSAGE_MAP()
};

// The second argument names the map searched next, which is how WM_TIMER gets to CLogBase. The
// command range includes both 100 and 110. ON_NOTIFY takes the code before the id, so (3, 20)
// means code 3 from control 20.
BEGIN_MESSAGE_MAP(CLogWnd, CLogBase)
ON_COMMAND(5, OnCommand5)
ON_COMMAND_RANGE(100, 110, OnRange)
ON_NOTIFY(3, 20, OnNotify3)
ON_REGISTERED_MESSAGE(g_changed, OnChanged)
ON_MESSAGE(WM_USER + 9, OnUser9)
ON_WM_CLOSE()
END_MESSAGE_MAP()

LRESULT CALLBACK RawProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_USER + 1) {
        g_log.push_back("raw");
        return 1;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class CWndTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &RawProc;
        wc.lpszClassName = "VLRaw";
        RegisterClass(&wc);
    }
};

TEST_F(CWndTest, MessageMapsRouteCommandsNotificationsAndRegisteredMessages) {
    CLogWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    EXPECT_EQ(CWnd::FromHandle(w.m_hWnd), &w);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(5, 0), 0);
    w.SendMessage(WM_COMMAND, MAKEWPARAM(105, 0), 0);
    // 111 is one past the range, so it adds nothing to the log.
    w.SendMessage(WM_COMMAND, MAKEWPARAM(111, 0), 0);
    NMHDR nm{nullptr, 20, 3};
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 20, LPARAM(&nm)), 42);
    // The same control with another code finds no entry, so the result is 0 and not 42.
    nm.code = 4;
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 20, LPARAM(&nm)), 0);
    EXPECT_EQ(w.SendMessage(g_changed, 6, 0), 11);
    EXPECT_EQ(w.SendMessage(WM_USER + 9), 9);
    // The base class's map answers what the derived one leaves.
    ASSERT_EQ(w.SetTimer(4, 100), 4u);
    PumpTimers(100);
    EXPECT_EQ(g_log, (std::vector<std::string>{"create", "command 5", "range 105", "notify 20",
                                               "registered 6", "windowproc first", "map", "base timer 4"}));
}

TEST_F(CWndTest, ChildNotificationsAreReflectedToTheChildFirst) {
    CLogWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    CLogChild c;
    // The child's id 5 is also the command that CLogWnd handles, so a notification the child
    // leaves alone shows up as "command 5".
    ASSERT_TRUE(c.Create(nullptr, "", WS_VISIBLE, RECT{0, 0, 10, 10}, &w, 5));
    g_log.clear();
    // Code 7 is in the child's reflecting map and stops there. Code 0 in the next call is not, so
    // it goes on to the parent.
    w.SendMessage(WM_COMMAND, MAKEWPARAM(5, 7), LPARAM(c.m_hWnd));
    w.SendMessage(WM_COMMAND, MAKEWPARAM(5, 0), LPARAM(c.m_hWnd));
    EXPECT_EQ(g_log, (std::vector<std::string>{"child reflect", "command 5"}));
}

TEST_F(CWndTest, TheThreadsTopLevelWindowsAreEnumeratedInTheOrderMade) {
    CWnd a, b, child;
    ASSERT_TRUE(a.CreateEx(0, nullptr, "a", WS_POPUP, 0, 0, 20, 10, nullptr, nullptr));
    // Made between a and b, so its absence from the list shows that child windows are skipped.
    ASSERT_TRUE(child.CreateEx(0, nullptr, "child", WS_CHILD, 0, 0, 5, 5, a.m_hWnd, nullptr));
    ASSERT_TRUE(b.CreateEx(0, nullptr, "b", WS_OVERLAPPEDWINDOW, 0, 0, 20, 10, nullptr, nullptr));
    struct Walk {
        std::vector<HWND> seen;
        // More than the windows made here, so by default the walk runs to its end.
        size_t stopAfter = 99;
        static BOOL CALLBACK One(HWND h, LPARAM lp) {
            auto* w = reinterpret_cast<Walk*>(lp);
            w->seen.push_back(h);
            // FALSE ends the walk. With stopAfter at 1 the first call compares 1 < 1 and stops,
            // and EnumThreadWindows then returns FALSE too.
            return w->seen.size() < w->stopAfter;
        }
    } all, first;
    EXPECT_TRUE(EnumThreadWindows(GetCurrentThreadId(), &Walk::One, LPARAM(&all)));
    EXPECT_EQ(all.seen, (std::vector<HWND>{a.m_hWnd, b.m_hWnd}));
    first.stopAfter = 1;
    EXPECT_FALSE(EnumThreadWindows(GetCurrentThreadId(), &Walk::One, LPARAM(&first)));
    EXPECT_EQ(first.seen, (std::vector<HWND>{a.m_hWnd}));
    EXPECT_FALSE(EnumThreadWindows(GetCurrentThreadId() + 1, &Walk::One, LPARAM(&first)));
    b.DestroyWindow();
    a.DestroyWindow();
}

TEST_F(CWndTest, SubclassingChainsToTheOldProcedureAndUnsubclassRestoresIt) {
    HWND raw = CreateWindowEx(0, "VLRaw", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    CLogWnd w;
    ASSERT_TRUE(w.SubclassWindow(raw));
    CLogWnd second;
    // A window can belong to one permanent object at a time, and w already has this one.
    EXPECT_FALSE(second.SubclassWindow(raw));
    // No map entry takes WM_USER + 1, so it is passed to the old procedure, whose 1 comes back.
    EXPECT_EQ(w.SendMessage(WM_USER + 1), 1);
    EXPECT_EQ(w.SendMessage(WM_USER + 9), 9);
    EXPECT_EQ(w.UnsubclassWindow(), raw);
    // With the object out of the way, RawProc leaves this message to DefWindowProc: the result is
    // 0 and nothing is logged.
    EXPECT_EQ(SendMessage(raw, WM_USER + 9, 0, 0), 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"raw", "windowproc first", "map"}));
    EXPECT_EQ(GetWindowLongPtr(raw, GWLP_WNDPROC), LONG_PTR(&RawProc));
}

TEST_F(CWndTest, AttachDetachAndTemporaryObjects) {
    HWND raw = CreateWindowEx(0, "VLRaw", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // No object owns the handle yet, so FromHandle supplies a temporary one, while
    // FromHandlePermanent finds only attached objects.
    CWnd* temp = CWnd::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr);
    CWnd w;
    ASSERT_TRUE(w.Attach(raw));
    EXPECT_EQ(CWnd::FromHandle(raw), &w);
    CWnd other;
    EXPECT_FALSE(other.Attach(raw));
    // Detach gives the handle back and leaves the window alive, so the test destroys it itself.
    EXPECT_EQ(w.Detach(), raw);
    EXPECT_TRUE(IsWindow(raw));
    DestroyWindow(raw);
    EXPECT_EQ(CWnd::FromHandle(raw), nullptr);
}

TEST_F(CWndTest, AWindowObjectDestroyedInsideItsHandlerDeletesItselfAfterwards) {
    auto* w = new CLogWnd;
    w->deleteSelf = true;
    ASSERT_TRUE(w->CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr));
    HWND h = w->m_hWnd;
    PostMessage(h, WM_CLOSE, 0, 0);
    // Queued behind WM_CLOSE, so its window is gone when its turn comes. The log therefore has no
    // "windowproc first".
    PostMessage(h, WM_USER + 9, 0, 0);
    VLPumpMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"create", "close", "postncdestroy"}));
    EXPECT_FALSE(IsWindow(h));
    CLogWnd kept;
    ASSERT_TRUE(kept.CreateEx(0, nullptr, "kept", WS_POPUP, 0, 0, 20, 10, nullptr, nullptr));
    g_log.clear();
    kept.SendMessage(WM_CLOSE);
    // DestroyWindow has cleared m_hWnd by the time it returns, so the object that outlives its
    // window logs "detached".
    EXPECT_EQ(g_log, (std::vector<std::string>{"close", "postncdestroy", "detached"}));
}

} // namespace

// Nested wait cursors end together; an extra end does nothing.
TEST_F(CWndTest, WaitCursorsNestAndEndOnce) {
    CCmdTarget a, b;
    EXPECT_EQ(VLWaitCursorDepth(), 0);
    a.BeginWaitCursor();
    b.BeginWaitCursor();
    // Two different objects add to one shared depth, so the cursor stays until both have ended
    // theirs.
    EXPECT_EQ(VLWaitCursorDepth(), 2);
    EXPECT_TRUE(VLWaitCursorShown());
    b.EndWaitCursor();
    EXPECT_TRUE(VLWaitCursorShown());
    a.EndWaitCursor();
    EXPECT_FALSE(VLWaitCursorShown());
    a.EndWaitCursor();
    // The extra end leaves the depth at 0 and does not take it to -1, which would swallow the next
    // begin.
    EXPECT_EQ(VLWaitCursorDepth(), 0);
}

// The placement a program keeps in its settings: the show command follows the window's state.
TEST_F(CWndTest, RegisteredWindowClassesAreSharedByTheirStyle) {
    const HICON icon = LoadIcon(nullptr, IDI_APPLICATION);
    LPCSTR a = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr, icon);
    LPCSTR b = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr, icon);
    LPCSTR c = AfxRegisterWndClass(0);
    // Equal arguments give the same class name, compared as text and not as pointers.
    EXPECT_STREQ(a, b);
    EXPECT_STRNE(a, c);
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(nullptr, a, &wc));
    EXPECT_EQ(wc.style, CS_DBLCLKS);
    EXPECT_EQ(wc.hIcon, icon);
    EXPECT_EQ(wc.hCursor, nullptr);
    EXPECT_EQ(wc.hbrBackground, nullptr);
    // A window object of the class gets its messages like any other, and is a pop-up at its own place.
    struct Counting : CWnd {
        int moves = 0;
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
            if (m == WM_MOVE) ++moves;
            return CWnd::WindowProc(m, w, l);
        }
    } wnd;
    ASSERT_TRUE(wnd.CreateEx(0, a, "", WS_POPUP, 30, 40, 100, 50, nullptr, nullptr));
    wnd.MoveWindow(60, 70, 100, 50);
    // A lower bound, so a WM_MOVE sent during creation does no harm.
    EXPECT_GE(wnd.moves, 1);
    RECT r{};
    wnd.GetWindowRect(&r);
    // A pop-up is placed in screen coordinates, so GetWindowRect gives back the numbers passed to
    // MoveWindow.
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 70);
    wnd.DestroyWindow();
}

TEST_F(CWndTest, ThePlacementFollowsTheWindowsState) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "STATIC", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 40, 200, 100,
                               nullptr, nullptr));
    WINDOWPLACEMENT wp;
    EXPECT_FALSE(GetWindowPlacement(frame.m_hWnd, &wp)) << "length not set";
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    wp.length = sizeof wp;
    ASSERT_TRUE(GetWindowPlacement(frame.m_hWnd, &wp));
    EXPECT_EQ(wp.showCmd, UINT(SW_SHOWNORMAL));
    EXPECT_EQ(wp.rcNormalPosition.left, 30);
    // Left edge 30 plus width 200.
    EXPECT_EQ(wp.rcNormalPosition.right, 230);
    ShowWindow(frame.m_hWnd, SW_SHOWMINIMIZED);
    ASSERT_TRUE(GetWindowPlacement(frame.m_hWnd, &wp));
    EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMINIMIZED));
    ShowWindow(frame.m_hWnd, SW_SHOWNORMAL);
    ASSERT_TRUE(GetWindowPlacement(frame.m_hWnd, &wp));
    EXPECT_EQ(wp.showCmd, UINT(SW_SHOWNORMAL));
    // Kept aside because DestroyWindow clears m_hWnd.
    const HWND gone = frame.m_hWnd;
    frame.DestroyWindow();
    EXPECT_FALSE(GetWindowPlacement(gone, &wp));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
}
