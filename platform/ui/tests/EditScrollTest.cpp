#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "testing/PlatformTestEnv.h"
#include "ui/Controls.h"
#include "ui/ListControls.h"
#include "ui/UiTestHooks.h"

namespace {

constexpr DWORD kScrolling = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL;

// "line 0" ... "line n-1", CRLF between them.
std::string Lines(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "\r\n" : "") + std::string("line ") + std::to_string(i);
    return s;
}

class EditScrollTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        parent = CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    HWND Make(DWORD style, int cx = 160, int cy = 90) {
        return CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, cx, cy, parent,
                              nullptr, nullptr, nullptr);
    }
    static int First(HWND e) { return int(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0)); }
    static SCROLLINFO Bar(HWND e, int nBar) {
        SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(e, nBar, &si);
        return si;
    }
    HWND parent = nullptr;
};

// The vertical bar spans the lines with a page of the lines in view; moving the caret, typing, the bar, the
// wheel and EM_LINESCROLL move the top line, never past either end, and EM_SCROLLCARET brings the caret back.
TEST_F(EditScrollTest, TheViewFollowsTheCaretAndTheBars) {
    HWND e = Make(kScrolling);
    SetWindowText(e, Lines(30).c_str());
    SCROLLINFO v = Bar(e, SB_VERT);
    EXPECT_EQ(v.nMin, 0);
    EXPECT_EQ(v.nMax, 29);
    const int page = int(v.nPage);
    ASSERT_GT(page, 1);
    ASSERT_LT(page, 30);
    EXPECT_EQ(First(e), 0);

    // Ctrl+End goes to the last line, which comes into view at the bottom.
    SetFocus(e);
    VLPressKeyForTest(e, VK_END, VLKEY_CONTROL);
    VLPumpMessages();
    EXPECT_EQ(First(e), 30 - page);
    EXPECT_EQ(Bar(e, SB_VERT).nPos, 30 - page);

    // Typing a new line at the end scrolls one more line.
    VLPressKeyForTest(e, VK_RETURN, 0, "\r");
    VLTypeTextForTest(e, "x");
    VLPumpMessages();
    EXPECT_EQ(First(e), 31 - page);

    struct Step {
        const char* what;
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        int first;
    } steps[] = {
        {"line scroll up 5", EM_LINESCROLL, 0, -5, 26 - page},
        {"line scroll far up stops at 0", EM_LINESCROLL, 0, -1000, 0},
        {"bar line down", WM_VSCROLL, SB_LINEDOWN, 0, 1},
        {"bar page down", WM_VSCROLL, SB_PAGEDOWN, 0, page},
        {"wheel one notch back", WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(short(-WHEEL_DELTA))), 0, page + 3},
        {"wheel one notch forward", WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, page},
        {"bar to the bottom", WM_VSCROLL, SB_BOTTOM, 0, 31 - page},
        {"line scroll past the end stops", EM_LINESCROLL, 0, 50, 31 - page},
        {"bar to the top", WM_VSCROLL, SB_TOP, 0, 0},
        {"scroll caret", EM_SCROLLCARET, 0, 0, 31 - page},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        SendMessage(e, s.msg, s.wp, s.lp);
        EXPECT_EQ(First(e), s.first);
        EXPECT_EQ(Bar(e, SB_VERT).nPos, s.first);
    }

    // Up arrows take the caret above the top line, and the view goes with it.
    for (int i = 0; i < page + 2; ++i)
        VLPressKeyForTest(e, VK_UP);
    VLPumpMessages();
    EXPECT_EQ(First(e), 28 - page);
    DWORD a = 0, b = 0;
    SendMessage(e, EM_GETSEL, WPARAM(reinterpret_cast<uintptr_t>(&a)), LPARAM(reinterpret_cast<intptr_t>(&b)));
    EXPECT_EQ(a, b);
}

// A click on the bar's lower arrow is a line down; a click in the text puts the caret on the line shown there.
TEST_F(EditScrollTest, ClicksOnTheBarAndInTheText) {
    HWND e = Make(kScrolling);
    SetWindowText(e, Lines(30).c_str());
    RECT rc;
    GetClientRect(e, &rc);
    // The bar sits beside the client area; the client area is narrower than the window's inside by its width.
    RECT wr;
    GetWindowRect(e, &wr);
    EXPECT_LE(rc.right, (wr.right - wr.left) - GetSystemMetrics(SM_CXVSCROLL));

    SendMessage(e, EM_LINESCROLL, 0, 4);
    ASSERT_EQ(First(e), 4);
    HDC dc = GetDC(e);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    ReleaseDC(e, dc);
    // The third line shown is "line 6"; a click at its left end puts the caret before it.
    VLClickForTest(e, 3, 1 + 2 * int(tm.tmHeight) + int(tm.tmHeight) / 2);
    VLPumpMessages();
    DWORD a = 0, b = 0;
    SendMessage(e, EM_GETSEL, WPARAM(reinterpret_cast<uintptr_t>(&a)), LPARAM(reinterpret_cast<intptr_t>(&b)));
    const std::string text = Lines(30);
    EXPECT_EQ(a, DWORD(text.find("line 6")));
    EXPECT_EQ(b, a);
}

// A long line scrolls sideways with the caret; without horizontal scrolling the line wraps instead and only
// the vertical bar moves.
TEST_F(EditScrollTest, LongLinesScrollSidewaysOrWrap) {
    const std::string longLine =
        "the quick brown fox jumps over the lazy dog and keeps on running well past the edge of the box";
    HWND e = Make(kScrolling);
    SetWindowText(e, longLine.c_str());
    SCROLLINFO hz = Bar(e, SB_HORZ);
    RECT rc;
    GetClientRect(e, &rc);
    EXPECT_GT(hz.nMax, rc.right) << "the range holds the whole line";
    EXPECT_EQ(hz.nPos, 0);
    SetFocus(e);
    VLPressKeyForTest(e, VK_END);
    VLPumpMessages();
    const int right = Bar(e, SB_HORZ).nPos;
    EXPECT_GT(right, 0);
    EXPECT_EQ(right, int(hz.nMax) - int(hz.nPage) + 1) << "at the end, the line's end shows at the right";
    VLPressKeyForTest(e, VK_HOME);
    VLPumpMessages();
    EXPECT_EQ(Bar(e, SB_HORZ).nPos, 0);
    EXPECT_EQ(First(e), 0);

    HWND w = Make(ES_MULTILINE | WS_VSCROLL, 120, 90);
    SetWindowText(w, (longLine + " " + longLine).c_str());
    SCROLLINFO v = Bar(w, SB_VERT);
    EXPECT_GT(v.nMax, 2) << "the text broke into lines at the width";
    SendMessage(w, EM_SETSEL, 0, -1);
    EXPECT_EQ(First(w), std::max(0, v.nMax + 1 - int(v.nPage)));
}

// What a person sees: a scrolled edit with its bars, the caret on the last line at the bottom.
TEST_F(EditScrollTest, Picture) {
    HWND e = Make(kScrolling, 200, 120);
    SetWindowText(e, (Lines(20) + "\r\nand a last line that is much longer than the edit is wide").c_str());
    SetFocus(e);
    VLPressKeyForTest(e, VK_END, VLKEY_CONTROL);
    VLPressKeyForTest(e, VK_HOME);
    VLPumpMessages();
    const char* dir = std::getenv("VL_PNG_DIR");
    std::string path = dir ? std::string(dir) + "/edit-scrolled.png" : Scratch("edit-scrolled.png");
    EXPECT_TRUE(VLSaveWindowAsPng(parent, path.c_str()));
    std::vector<DWORD> px;
    int cx = 0, cy = 0;
    ASSERT_TRUE(VLComposeWindowForTest(parent, px, cx, cy));
    auto at = [&](int x, int y) {
        DWORD p = px[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF;
        return RGB(GetBValue(p), GetGValue(p), GetRValue(p));
    };
    // The edit is at (10, 10), 200 x 120: its bars run down the right and along the bottom in the face colour.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    int faceRight = 0, faceBottom = 0;
    for (int y = 10; y < 130; ++y)
        faceRight += at(10 + 200 - 9, y) == face;
    for (int x = 10; x < 210; ++x)
        faceBottom += at(x, 10 + 120 - 9) == face;
    EXPECT_GT(faceRight, 120 / 4);
    EXPECT_GT(faceBottom, 200 / 4);
    // Text shows on the top line too (the view's top, not the text's first line), dark on white.
    int dark = 0;
    for (int x = 12; x < 150; ++x)
        for (int y = 12; y < 24; ++y)
            dark += at(x, y) == RGB(0, 0, 0);
    EXPECT_GT(dark, 10);
    EXPECT_GT(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

} // namespace
