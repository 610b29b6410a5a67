/*
 * Checks the helpers that make fonts from point sizes and empty the message queue, and
 * CCtl3dLoader with its library absent and present. The pump test takes its quit message off the
 * queue again and the last test resets the program folder, so that neither reaches a later test.
 */
#include "velsetup/CCtl3dLoader.h"
#include "velsetup/WindowHelpers.h"

#include "base/System.h"
#include "gdi/Gdi.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CWnd.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

namespace {

class Helpers : public PlatformTestEnv {};

TEST_F(Helpers, PointFontsAreConvertedWithTheDevicesPixelsPerInch) {
    // Heights are points * 96 / 72, rounded: 24 gives 32, 10 gives 13.3 and so 13, 11 gives 14.7
    // and so 15. A negative height in a LOGFONT asks for the character height and not the cell
    // height.
    const struct {
        int points, widthPoints;
        BOOL bold;
        LONG height, width, weight;
    } cases[] = {
        {24, 0, TRUE, -32, 0, 700}, {10, 0, FALSE, -13, 0, 0},  {11, 0, FALSE, -15, 0, 0},
        {0, 0, TRUE, 0, 0, 700},    {12, 6, FALSE, -16, -8, 0},
    };
    HDC screen = ::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // The expected heights hold only at 96 pixels per inch.
    ASSERT_EQ(::GetDeviceCaps(screen, LOGPIXELSY), 96);
    for (const auto& c : cases) {
        // Without a DC the helper must come to the same sizes as with the screen's.
        for (CDC* dc : {CDC::FromHandle(screen), static_cast<CDC*>(nullptr)}) {
            SCOPED_TRACE(std::to_string(c.points) + (dc ? " screen" : " no dc"));
            CFont font;
            ASSERT_TRUE(
                CreatePointFont(font, dc, "Arial", c.points, c.bold, TRUE, FALSE, FALSE, c.widthPoints));
            LOGFONT lf{};
            font.GetLogFont(&lf);
            EXPECT_EQ(lf.lfHeight, c.height);
            EXPECT_EQ(lf.lfWidth, c.width);
            EXPECT_EQ(lf.lfWeight, c.weight);
            EXPECT_EQ(lf.lfItalic, 1);
            EXPECT_STREQ(lf.lfFaceName, "Arial");
        }
    }
    ::DeleteDC(screen);
}

class CCounter : public CWnd {
public:
    std::vector<UINT> seen;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Messages that window creation sends are numbered below WM_USER, so the list holds just
        // what the test posted.
        if (message >= WM_USER) seen.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(Helpers, ThePumpDispatchesWhatWaitsAndStopsAtAQuitWhichItPostsAgain) {
    CCounter w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "counter", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    ::PostMessage(w.m_hWnd, WM_USER + 1, 0, 0);
    ::PostMessage(w.m_hWnd, WM_USER + 2, 0, 0);
    PumpMessages();
    EXPECT_EQ(w.seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    ::PostQuitMessage(7);
    PumpMessages();
    MSG msg;
    // Finding the quit message here shows that the pump posted it again with its exit code. It is
    // also removed, since it would end the next message loop.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(7));
    w.DestroyWindow();
}

TEST_F(Helpers, WithoutTheThreeDControlLibraryTheLoaderDoesNothing) {
    // SetErrorMode returns the mode it replaces, so a value set here can be recognised by the call
    // further down.
    SetErrorMode(0x0003);
    CCtl3dLoader loader(TRUE);
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(loader.GetProc("Ctl3dRegister"), nullptr);
    EXPECT_FALSE(loader.Load(FALSE));
    // The error mode of the load is put back.
    EXPECT_EQ(SetErrorMode(0), 0x0003u);
    loader.Free();
}

TEST_F(Helpers, TheThreeDControlLibraryIsRegisteredAndSubclassesWhenPresent) {
    // Must come before the loader is built, because the constructor already loads the library.
    VLSetProgramFolder(VL_CTL3D_DIR);
    {
        CCtl3dLoader loader(TRUE);
        ASSERT_TRUE(loader.IsLoaded());
        // The library's own counters, written through the three pointers. The address is good only
        // until Free unloads the library.
        auto calls = reinterpret_cast<void (*)(int*, int*, HINSTANCE*)>(loader.GetProc("Ctl3dTestCalls"));
        ASSERT_NE(calls, nullptr);
        int registered = 0, subclassed = 0;
        HINSTANCE instance = nullptr;
        calls(&registered, &subclassed, &instance);
        EXPECT_EQ(registered, 1);
        EXPECT_EQ(subclassed, 1);
        EXPECT_EQ(instance, GetModuleHandle(nullptr));
        EXPECT_EQ(loader.GetProc("NoSuchEntry"), nullptr);
        loader.Free();
        EXPECT_FALSE(loader.IsLoaded());
        EXPECT_EQ(loader.GetProc("Ctl3dRegister"), nullptr);
    }
    VLSetProgramFolder(nullptr);
}

} // namespace
