// The bitmap page button: repeating while held, pressed by a drag, its size and its frames.

#include "WindowTestSupport.h"

#include "windows/SWeirdButton.h"

#include "ui/COleDataSource.h"
#include "ui/Dialogs.h"
#include "ui/ControlTestHooks.h"
#include "ui/UiTestHooks.h"
#include "ui/WinClipboard.h"

#include <cstring>
#include <cstdlib>

namespace {

// Drives page buttons through mouse input, drag steps and direct Press and Release calls, then
// reads back what reached the parent and what the window shows. CommandParent logs each WM_COMMAND
// with the clock value of that moment, and the fixture's Run advances that clock alongside the
// timers, so a test can state when a repeat fired. Make has to come first for a button, since it
// creates the child window, loads its bitmaps and sizes it in that order. Looks are judged by
// composing the window into pixels, singly through Pixel or as whole pictures.
class CommandParent : public CWnd {
public:
    struct Command {
        UINT id, code;
        HWND from;
        DWORD at;
    };
    std::vector<Command> commands;
    // Only Run moves it, so a command sent before the first run is stamped 0 and one sent between
    // runs carries the end of the last step.
    DWORD now = 0; // the test's idea of the time

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam), now});
        return TRUE;
    }
};

class PageButtonTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                      nullptr));
        // Three bytes hold "ab" and the terminating zero that CF_TEXT needs. The block is movable,
        // so it has to be locked to get an address to copy to.
        HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 3);
        std::memcpy(GlobalLock(text), "ab", 3);
        GlobalUnlock(text);
        // The data source takes the block over, so nothing here frees it.
        m_source.CacheGlobalData(CF_TEXT, text);
    }
    void TearDown() override {
        m_parent.DestroyWindow();
        WindowTest::TearDown();
    }
    void Make(SWeirdButton& b, BOOL autoRepeat, BOOL drag, BOOL frame, BOOL noCapture = FALSE) {
        // Create takes noCapture before autoRepeat, unlike Make. A failed ASSERT_TRUE leaves only
        // this helper, and the calling test would run on.
        ASSERT_TRUE(b.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 40), &m_parent, 3, noCapture,
                             autoRepeat, drag, frame));
        b.LoadBitmaps(154, 153, 156);
        // The size comes from the bitmaps, so this has to follow LoadBitmaps.
        b.SizeToContent();
    }
    // Runs the timers in steps of 100 ms, keeping the parent's clock.
    void Run(DWORD ms) {
        for (DWORD t = 0; t < ms; t += 100) {
            // The clock moves before the timers run, so a command fired in the first step is
            // stamped 100, not 0. Run(1000) makes ten steps; a length of 250 would be rounded up
            // to three.
            m_parent.now += 100;
            PumpTimers(100);
        }
    }
    static DWORD Pixel(HWND h, int x, int y) {
        std::vector<DWORD> px;
        int cx = 0, cy = 0;
        EXPECT_TRUE(VLComposeWindowForTest(h, px, cx, cy));
        // The rows lie one after another, so (5, 1) in a window 28 wide is entry 33. The mask
        // drops the top byte, leaving plain six-digit colours. The point has to lie inside the
        // window.
        return px[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF;
    }
    CommandParent m_parent;
    COleDataSource m_source;
};

TEST_F(PageButtonTest, HoldingTheButtonRepeatsItsCommandEvery400Milliseconds) {
    SWeirdButton b;
    Make(b, TRUE, FALSE, FALSE);
    VLMouseButtonForTest(b, 5, 5, true);
    VLPumpMessages();
    // Ends at 1000, past the repeats at 400 and 800 but short of the one due at 1200, which gives
    // three commands with the press itself.
    Run(1000);
    EXPECT_TRUE(b.IsPressed());
    VLMouseButtonForTest(b, 5, 5, false);
    VLPumpMessages();
    EXPECT_FALSE(b.IsPressed());
    ASSERT_EQ(m_parent.commands.size(), 3u);
    const DWORD at[] = {0, 400, 800};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_parent.commands[size_t(i)].at, at[i]);
        EXPECT_EQ(m_parent.commands[size_t(i)].id, 3u);
        EXPECT_EQ(m_parent.commands[size_t(i)].code, 0u);
        EXPECT_EQ(m_parent.commands[size_t(i)].from, b.m_hWnd);
    }
    EXPECT_NE(GetCapture(), b.m_hWnd);
    Run(800);
    EXPECT_EQ(m_parent.commands.size(), 3u) << "nothing after the release";
}

TEST_F(PageButtonTest, ADisabledButtonSendsNothingButStillCapturesAndReleases) {
    SWeirdButton b;
    Make(b, TRUE, FALSE, FALSE);
    b.EnableWindow(FALSE);
    // The window layer gives a disabled window no pointer input, so the button's messages come straight.
    b.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(GetCapture(), b.m_hWnd);
    // Time enough for two repeats, had the press started any.
    Run(800);
    EXPECT_FALSE(b.IsPressed());
    b.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_NE(GetCapture(), b.m_hWnd);
    EXPECT_TRUE(m_parent.commands.empty());
}

TEST_F(PageButtonTest, ADragOverTheButtonTurnsPagesWithoutTakingTheDrop) {
    SWeirdButton b, plain;
    Make(b, TRUE, TRUE, FALSE);
    EXPECT_TRUE(b.IsDropTargetRegistered());
    auto step = [&](VLDragStep s) { return VLDragStepForTest(b.m_hWnd, s, &m_source, POINT{4, 4}); };
    EXPECT_EQ(step(VLDragStep::enter), DROPEFFECT_NONE);
    EXPECT_EQ(step(VLDragStep::over), DROPEFFECT_NONE);
    EXPECT_TRUE(b.IsPressed());
    EXPECT_EQ(m_parent.commands.size(), 1u) << "one page at once";
    EXPECT_EQ(step(VLDragStep::over), DROPEFFECT_NONE);
    EXPECT_EQ(m_parent.commands.size(), 1u) << "hovering on does not press again";
    Run(800);
    // One command came from the first step over the button, and 800 ms of hovering add two
    // repeats.
    EXPECT_EQ(m_parent.commands.size(), 3u);
    step(VLDragStep::leave);
    EXPECT_FALSE(b.IsPressed());
    Run(800);
    EXPECT_EQ(m_parent.commands.size(), 3u);

    step(VLDragStep::enter);
    step(VLDragStep::over);
    EXPECT_EQ(step(VLDragStep::drop), DROPEFFECT_NONE) << "the drop is never accepted";

    ASSERT_TRUE(plain.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(60, 10, 90, 40), &m_parent, 4, FALSE, TRUE,
                             FALSE, FALSE));
    EXPECT_FALSE(plain.IsDropTargetRegistered()) << "no drag activation, no drop target";
}

TEST_F(PageButtonTest, TheButtonIsAsLargeAsItsBitmapAndItsFrameShowsThePress) {
    SWeirdButton bare, framed;
    Make(bare, FALSE, FALSE, FALSE);
    Make(framed, FALSE, FALSE, TRUE);
    RECT rc{};
    bare.GetClientRect(&rc);
    EXPECT_EQ(rc.right, 24);
    EXPECT_EQ(rc.bottom, 16);
    framed.GetClientRect(&rc);
    // The 24 x 16 bitmap gains two frame pixels on every side. The pixel positions below are
    // worked out from this size, so a wrong one ends the test.
    ASSERT_EQ(rc.right, 28);
    ASSERT_EQ(rc.bottom, 20);
    RECT wr{};
    framed.GetWindowRect(&wr);
    POINT origin{10, 10};
    m_parent.ClientToScreen(&origin);
    EXPECT_EQ(wr.left, origin.x) << "sizing does not move it";

    const int w = 28, h = 20;
    // The frame is two rings: x or y of 0 and w - 1 or h - 1 touch the outer one, 1 and w - 2 or h
    // - 2 the inner. A press swaps colours across the button: the outer left edge takes the
    // 0x808080 of the inner right edge, which turns white.
    struct Case {
        int x, y;
        DWORD released, pressed;
    } cases[] = {{0, 5, 0xFFFFFF, 0x808080},     {5, 0, 0xFFFFFF, 0x808080}, {1, 5, 0xE0E0E0, 0x000000},
                 {w - 1, 5, 0x000000, 0xE0E0E0}, {5, h - 1, 0x000000, 0xE0E0E0},
                 {w - 2, 5, 0x808080, 0xFFFFFF}, {5, h - 2, 0x808080, 0xFFFFFF}};
    for (const Case& c : cases) EXPECT_EQ(Pixel(framed, c.x, c.y), c.released) << c.x << "," << c.y;
    framed.Press();
    for (const Case& c : cases) EXPECT_EQ(Pixel(framed, c.x, c.y), c.pressed) << c.x << "," << c.y;
    framed.Release();
    EXPECT_EQ(Pixel(framed, 0, 5), 0xFFFFFFu);
}

TEST_F(PageButtonTest, ThePictureFollowsThePressAndTheEnabledState) {
    SWeirdButton b, shifted;
    Make(b, FALSE, FALSE, TRUE);
    auto picture = [](HWND h) {
        std::vector<DWORD> px;
        int cx = 0, cy = 0;
        EXPECT_TRUE(VLComposeWindowForTest(h, px, cx, cy));
        return px;
    };
    const auto normal = picture(b);
    b.Press();
    const auto pressed = picture(b);
    // The button is let go before it is disabled, so the third picture shows the disabled state
    // alone.
    b.Release();
    b.EnableWindow(FALSE);
    const auto disabled = picture(b);
    EXPECT_NE(normal, pressed);
    EXPECT_NE(normal, disabled);
    EXPECT_NE(pressed, disabled);

    // Without a pressed picture the normal one moves a pixel right and down.
    ASSERT_TRUE(shifted.Create(nullptr, WS_CHILD | WS_VISIBLE, CRect(60, 10, 90, 40), &m_parent, 4, FALSE, FALSE,
                               FALSE, FALSE));
    // An id of 0 leaves that picture out and is no failure, unlike an id that cannot be loaded.
    shifted.LoadBitmaps(154, 0, 0);
    shifted.MoveWindow(60, 10, 28, 20);
    const auto up = picture(shifted);
    shifted.Press();
    const auto down = picture(shifted);
    int cx = 28;
    int moved = 0, compared = 0;
    // Compares 14 rows of 22 pixels, each with its neighbour one right and one down in the pressed
    // picture. The furthest one read is (25, 17), still inside 28 x 20.
    for (int y = 3; y < 17; ++y)
        for (int x = 3; x < 25; ++x) {
            ++compared;
            moved += (down[size_t(y + 1) * size_t(cx) + size_t(x + 1)] & 0xFFFFFF) ==
                     (up[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF);
        }
    EXPECT_EQ(moved, compared);
    // A picture of one flat colour would pass the shift comparison without moving, so the two must
    // also differ.
    EXPECT_NE(up, down);

    b.EnableWindow(TRUE);
    if (const char* look = std::getenv("VL_LOOK_DIR")) {
        EXPECT_TRUE(VLSaveWindowAsPng(m_parent, (std::string(look) + "/page_buttons.png").c_str()));
    }
}

TEST_F(PageButtonTest, AFailedBitmapLoadRaisesTheMemoryException) {
    SWeirdButton b;
    EXPECT_THROW(b.LoadBitmaps(9999, 0, 0), CMemoryException);
}

} // namespace
