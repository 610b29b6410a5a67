/*
 * Drives the BUTTON control from a parent window and checks two things: what the parent is told
 * and what the button answers about itself. ParentProc turns WM_COMMAND and WM_DRAWITEM into lines
 * in the shared g_log, so an expected vector fixes both content and order. The fixture clears that
 * log and makes the parent, and Make puts buttons on it. Input is either sent straight to the
 * button or goes through the click and key hooks, which the tests follow with VLPumpMessages
 * before they look at the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/PlatformTestEnv.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_log;

// The parent logs what its buttons tell it.
LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND:
        // The low word is the control's id and the high word the notification code. BN_CLICKED is
        // 0, so a click on button 300 logs "command 300 code 0".
        g_log.push_back("command " + std::to_string(LOWORD(wp)) + " code " + std::to_string(HIWORD(wp)));
        return 0;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        g_log.push_back("drawitem " + std::to_string(dis->CtlID) + " type " + std::to_string(dis->CtlType) +
                        ((dis->itemState & ODS_SELECTED) ? " selected" : ""));
        return TRUE;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

class ButtonTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        // The base class goes first, so the window layer is at its starting state before the class
        // is registered and the parent made.
        PlatformTestEnv::SetUp();
        g_log.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "VLButtonParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "VLButtonParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    // A child window passes its id in the menu argument, hence the cast. The button is 80 by 20 in
    // the parent, and its mouse messages count from its own corner.
    HWND Make(DWORD kind, int id, int y = 0, DWORD more = 0) {
        return CreateWindowEx(0, "BUTTON", "&Go", WS_CHILD | WS_VISIBLE | kind | more, 10, y, 80, 20, parent,
                              reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    }
    HWND parent = nullptr;
};

// A user's click changes an auto button's state first, then BN_CLICKED reaches the parent.
TEST_F(ButtonTest, ClickByKind) {
    // BM_SETCHECK puts the button in the before state, and after is what one click must leave.
    // Kinds without "auto" keep their state: the plain check box starts checked and stays so,
    // though its parent still hears of the click.
    struct Case {
        const char* name;
        DWORD kind;
        UINT before, after;
    } cases[] = {
        {"push", BS_PUSHBUTTON, BST_UNCHECKED, BST_UNCHECKED},
        {"default push", BS_DEFPUSHBUTTON, BST_UNCHECKED, BST_UNCHECKED},
        {"check box", BS_CHECKBOX, BST_CHECKED, BST_CHECKED},
        {"auto check on", BS_AUTOCHECKBOX, BST_UNCHECKED, BST_CHECKED},
        {"auto check off", BS_AUTOCHECKBOX, BST_CHECKED, BST_UNCHECKED},
        {"auto three-state", BS_AUTO3STATE, BST_INDETERMINATE, BST_UNCHECKED},
        {"radio", BS_RADIOBUTTON, BST_UNCHECKED, BST_UNCHECKED},
        {"auto radio", BS_AUTORADIOBUTTON, BST_UNCHECKED, BST_CHECKED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        HWND b = Make(c.kind, 300);
        ASSERT_NE(b, nullptr);
        SendMessage(b, BM_SETCHECK, c.before, 0);
        EXPECT_TRUE(g_log.empty()) << "BM_SETCHECK notifies nothing";
        VLClickForTest(b, 5, 5);
        VLPumpMessages();
        EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(c.after));
        EXPECT_EQ(g_log, std::vector<std::string>{"command 300 code 0"});
        // The next pass makes another button with id 300 at the same place, so this one has to go
        // first.
        DestroyWindow(b);
    }
}

// Press inside, release outside: no click. Space and BM_CLICK click; a group box never does.
TEST_F(ButtonTest, WhatClicks) {
    HWND b = Make(BS_AUTOCHECKBOX, 301);
    SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED, LRESULT(BST_PUSHED));
    // x = 150 lies beyond the 80 pixel width, so this release is outside the button.
    SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(150, 5));
    EXPECT_TRUE(g_log.empty());
    // The whole state is compared, not one bit: the pushed bit is gone, the box is still
    // unchecked, and only the focus gained by the press remains.
    EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), LRESULT(BST_FOCUS));
    VLKeyForTest(b, 0x20, " "); // Qt::Key_Space
    VLPumpMessages();
    SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"command 301 code 0", "command 301 code 0"}));
    // Two clicks, two toggles: Space checks the box and BM_CLICK clears it again.
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));

    g_log.clear();
    HWND g = Make(BS_GROUPBOX, 302, 40);
    VLClickForTest(g, 5, 5);
    VLPumpMessages();
    SendMessage(g, BM_CLICK, 0, 0);
    SendMessage(g, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(SendMessage(g, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
}

// Auto radio buttons clear each other within a group, and only within it.
TEST_F(ButtonTest, RadioGroups) {
    // WS_GROUP starts a group that runs to the next control with that style, so a and b form one
    // group and c begins another.
    HWND a = Make(BS_AUTORADIOBUTTON, 401, 0, WS_GROUP);
    HWND b = Make(BS_AUTORADIOBUTTON, 402, 20);
    HWND c = Make(BS_AUTORADIOBUTTON, 403, 40, WS_GROUP);
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);
    // Clicking b checks it and clears a; c keeps the check it was given.
    SendMessage(b, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), LRESULT(BST_UNCHECKED));
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
    EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), LRESULT(BST_CHECKED));
}

// An owner-drawn button asks its parent to draw it, selected while the mouse holds it down.
TEST_F(ButtonTest, OwnerDrawSelectedWhilePressed) {
    HWND b = Make(BS_OWNERDRAW, 501);
    // Lets the first drawing happen, then drops its log line, so that only the press and release
    // are left to compare.
    VLPumpMessages();
    g_log.clear();
    SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    VLPumpMessages();
    SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    VLPumpMessages();
    // The 4 is ODT_BUTTON. The command comes before the unselected drawing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"drawitem 501 type 4 selected", "command 501 code 0",
                                               "drawitem 501 type 4"}));
}

} // namespace

namespace {

// A control shows its new state once it is enabled or disabled, without anybody invalidating it.
TEST_F(ButtonTest, AButtonRepaintsWhenItIsEnabledOrDisabled) {
    HWND b = Make(BS_PUSHBUTTON, 7);
    // Composes the parent with its child into pixels. Nothing pumps messages between the state
    // change and this call, so the picture must be current without that.
    auto shown = [&] {
        std::vector<DWORD> pixels;
        int cx = 0, cy = 0;
        EXPECT_TRUE(VLComposeWindowForTest(parent, pixels, cx, cy));
        return pixels;
    };
    const std::vector<DWORD> enabled = shown();
    EnableWindow(b, FALSE);
    const std::vector<DWORD> disabled = shown();
    EXPECT_NE(disabled, enabled);
    EnableWindow(b, TRUE);
    // Enabling again must bring back exactly the first picture, pixel for pixel.
    EXPECT_EQ(shown(), enabled);
}

} // namespace
