#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/Gdi.h"
#include "testing/PlatformTestEnv.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_log;
HBRUSH g_editBrush = nullptr; // what the parent answers WM_CTLCOLOREDIT with, when set

std::string CodeName(UINT code) {
    switch (code) {
    case EN_UPDATE:
        return "EN_UPDATE";
    case EN_CHANGE:
        return "EN_CHANGE";
    case EN_MAXTEXT:
        return "EN_MAXTEXT";
    case EN_SETFOCUS:
        return "EN_SETFOCUS";
    case EN_KILLFOCUS:
        return "EN_KILLFOCUS";
    default:
        return std::to_string(code);
    }
}

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CTLCOLOREDIT && g_editBrush) {
        SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 0, 255));
        return LRESULT(reinterpret_cast<uintptr_t>(g_editBrush));
    }
    if (msg == WM_COMMAND) {
        g_log.push_back(std::to_string(LOWORD(wp)) + " " + CodeName(HIWORD(wp)));
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class EditTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "VLEditParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "VLEditParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    HWND Make(DWORD style, int id) {
        return CreateWindowEx(0, "edit", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 100, 20, parent,
                              reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    }
    HWND parent = nullptr;
};

// Code's SetWindowText: a single-line edit reports EN_UPDATE then EN_CHANGE, a multi-line edit nothing.
TEST_F(EditTest, SetWindowTextNotifications) {
    struct Case {
        const char* name;
        DWORD style;
        std::vector<std::string> log;
    } cases[] = {
        {"single-line", ES_LEFT | ES_AUTOHSCROLL, {"658 EN_UPDATE", "658 EN_CHANGE"}},
        {"multi-line", ES_MULTILINE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND e = Make(c.style, 658);
        ASSERT_NE(e, nullptr);
        g_log.clear();
        EXPECT_TRUE(SetWindowText(e, "17"));
        EXPECT_EQ(g_log, c.log);
        char buf[8];
        EXPECT_EQ(GetWindowText(e, buf, sizeof buf), 2);
        EXPECT_STREQ(buf, "17");
        DestroyWindow(e);
    }
}

// Typing goes through Qt input; the limit stops it with EN_MAXTEXT and leaves the text alone.
TEST_F(EditTest, TypingAndLimit) {
    HWND e = Make(ES_AUTOHSCROLL, 700);
    SendMessage(e, EM_LIMITTEXT, 2, 0);
    EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 2);
    SetFocus(e);
    g_log.clear();
    VLKeyForTest(e, 0x41, "a");
    VLKeyForTest(e, 0x42, "b");
    VLKeyForTest(e, 0x43, "c");
    VLPumpMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"700 EN_UPDATE", "700 EN_CHANGE", "700 EN_UPDATE",
                                               "700 EN_CHANGE", "700 EN_MAXTEXT"}));
    char buf[8];
    GetWindowText(e, buf, sizeof buf);
    EXPECT_STREQ(buf, "ab");
}

// EM_SETSEL clamps to the text, orders the ends, -1 ends at the text's end; typing replaces the selection.
TEST_F(EditTest, Selection) {
    HWND e = Make(ES_AUTOHSCROLL, 701);
    SetWindowText(e, "hello");
    struct Case {
        int start, end;
        DWORD a, b;
    } cases[] = {{1, 3, 1, 3}, {4, 2, 2, 4}, {0, -1, 0, 5}, {2, 99, 2, 5}};
    for (const Case& c : cases) {
        SendMessage(e, EM_SETSEL, WPARAM(c.start), LPARAM(c.end));
        DWORD a = 0, b = 0;
        LRESULT r = SendMessage(e, EM_GETSEL, WPARAM(reinterpret_cast<uintptr_t>(&a)),
                                LPARAM(reinterpret_cast<intptr_t>(&b)));
        EXPECT_EQ(a, c.a) << c.start << "," << c.end;
        EXPECT_EQ(b, c.b) << c.start << "," << c.end;
        EXPECT_EQ(r, LRESULT(MAKELONG(c.a, c.b)));
    }
    SendMessage(e, EM_SETSEL, 1, 4);
    SetFocus(e);
    VLKeyForTest(e, 0x58, "X");
    VLPumpMessages();
    char buf[8];
    GetWindowText(e, buf, sizeof buf);
    EXPECT_STREQ(buf, "hXo");
}

} // namespace

namespace {

WNDPROC g_editProc = nullptr;

// A subclass that reports another text than the edit holds, as a spin edit reports its number.
LRESULT CALLBACK ReportsOtherText(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_GETTEXTLENGTH) return 6;
    if (msg == WM_GETTEXT && lp && wp > 6) {
        std::strcpy(reinterpret_cast<LPSTR>(lp), "number");
        return 6;
    }
    return CallWindowProc(g_editProc, h, msg, wp, lp);
}

} // namespace

// The edit paints and edits its own text, whatever a subclass answers for WM_GETTEXT.
TEST_F(EditTest, ASubclassReportingOtherTextLeavesTheEditsOwnText) {
    HWND plain = Make(ES_AUTOHSCROLL, 702), sub = Make(ES_AUTOHSCROLL, 703);
    g_editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(sub, GWLP_WNDPROC, LONG_PTR(reinterpret_cast<intptr_t>(&ReportsOtherText))));
    for (HWND e : {plain, sub}) {
        SetWindowText(e, "12");
        SendMessage(e, EM_SETSEL, 2, 2);
        SetFocus(e);
        VLKeyForTest(e, 0x33, "3");
        VLPumpMessages();
    }
    char buf[16] = "";
    DefWindowProc(sub, WM_GETTEXT, sizeof buf, LPARAM(reinterpret_cast<intptr_t>(buf)));
    EXPECT_STREQ(buf, "123");
    SendMessage(sub, EM_SETSEL, 0, -1);
    DWORD a = 0, b = 0;
    SendMessage(sub, EM_GETSEL, WPARAM(reinterpret_cast<uintptr_t>(&a)),
                LPARAM(reinterpret_cast<intptr_t>(&b)));
    EXPECT_EQ(b, 3u) << "the selection runs to the end of its own text";
    // Both show "123": equal pictures.
    SetFocus(parent);
    std::string p1 = Scratch("plain.png"), p2 = Scratch("sub.png");
    ASSERT_TRUE(VLSaveWindowAsPng(plain, p1.c_str()));
    ASSERT_TRUE(VLSaveWindowAsPng(sub, p2.c_str()));
    auto bytes = [](const std::string& p) {
        std::FILE* f = std::fopen(p.c_str(), "rb");
        std::string s;
        for (int c; f && (c = std::fgetc(f)) != EOF;)
            s.push_back(char(c));
        if (f) std::fclose(f);
        return s;
    };
    EXPECT_EQ(bytes(p1), bytes(p2));
}

namespace {

// Runs of columns with ink in a window's picture: one per glyph of the test font.
int InkRuns(HWND h) {
    std::vector<DWORD> px;
    int cx = 0, cy = 0;
    if (!VLComposeWindowForTest(h, px, cx, cy)) return -1;
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < cx; ++x) {
        bool ink = false;
        for (int y = 0; y < cy && !ink; ++y)
            ink = (px[size_t(y * cx + x)] & 0xFFFFFF) == 0;
        if (ink && !inRun) ++runs;
        inRun = ink;
    }
    return runs;
}

TEST_F(EditTest, AnAmpersandShowsAsItStands) {
    HWND e = Make(ES_AUTOHSCROLL, 704);
    SetWindowText(e, "a&b");
    // Three characters, no mnemonic underline.
    EXPECT_EQ(InkRuns(e), 3);
    SetWindowText(e, "&&");
    EXPECT_EQ(InkRuns(e), 2);
}

} // namespace

namespace {

// On X the Delete key comes with the text "\x7f": it deletes and types nothing.
TEST_F(EditTest, DeleteWithItsKeyTextTypesNoCharacter) {
    HWND e = Make(ES_AUTOHSCROLL, 5);
    SetWindowText(e, "Normal");
    SetFocus(e);
    SendMessage(e, EM_SETSEL, 0, 0);
    VLPressKeyForTest(e, VK_DELETE, 0, "\x7f");
    VLPressKeyForTest(e, VK_DELETE, 0, "\x7f");
    VLPumpMessages();
    char text[32] = {};
    GetWindowText(e, text, sizeof text);
    EXPECT_STREQ(text, "rmal");
}

} // namespace

namespace {

// A multi-line edit draws in the font it is given, stops tabs at the distance set in dialog units of that
// font, lays its text out in the rectangle EM_GETRECT gives, and takes its colours from its parent.
TEST_F(EditTest, FontTabStopsRectAndTheParentsColours) {
    HWND e = CreateWindowEx(0, "edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 200, 60, parent, nullptr,
                            nullptr, nullptr);
    SetWindowText(e, "a\tb");
    RECT r{};
    SendMessage(e, EM_GETRECT, 0, LPARAM(reinterpret_cast<intptr_t>(&r)));
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 198);
    EXPECT_EQ(r.bottom, 59);
    // The deterministic font of height -20 is 10 pixels to an average character.
    HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SendMessage(e, WM_SETFONT, WPARAM(reinterpret_cast<uintptr_t>(font)), TRUE);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(e, WM_GETFONT, 0, 0)), font);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    g_editBrush = red;
    // Where "b" begins: after "a" (columns 2-11) the first blue column past the tab.
    auto bAt = [&] {
        InvalidateRect(e, nullptr, TRUE);
        std::vector<DWORD> px;
        int cx = 0, cy = 0;
        EXPECT_TRUE(VLComposeWindowForTest(e, px, cx, cy));
        EXPECT_EQ(px[size_t(40) * cx + 150] & 0xFFFFFF, 0xFF0000u); // the parent's brush
        for (int x = 14; x < cx; ++x)
            for (int y = 0; y < 24; ++y)
                if ((px[size_t(y) * cx + x] & 0xFFFFFF) == 0x0000FFu) return x;
        return -1;
    };
    struct Case {
        WPARAM count;
        int stop;
        int b;
    } cases[] = {{0, 0, 2 + 80}, {1, 16, 2 + 40}, {1, 4, 2 + 20}, {1, 32, 2 + 80}};
    for (const Case& c : cases) {
        int stop = c.stop;
        EXPECT_TRUE(SendMessage(e, EM_SETTABSTOPS, c.count, LPARAM(reinterpret_cast<intptr_t>(&stop))));
        EXPECT_EQ(bAt(), c.b) << c.count << " " << c.stop;
    }
    g_editBrush = nullptr;
    DestroyWindow(e);
    DeleteObject(red);
    DeleteObject(font);
}

} // namespace
