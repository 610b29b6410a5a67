/*
 * Checks a combo box's selection, item data and edit text, and the order in which a user's pick is
 * reported to the parent. The window procedure writes the control id and the notification into
 * g_log, which SetUp clears before it builds the parent and a three-item drop-down list. The
 * picking test compares that log; the others ask the control for its state by message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/PlatformTestEnv.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_log;

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND) {
        // Indexed by notification code. The question marks are codes the expected logs do not
        // contain, so one that turns up makes the comparison fail.
        static const char* const names[] = {"?", "CBN_SELCHANGE", "?",           "?",           "?", "?",
                                            "?", "CBN_DROPDOWN",  "CBN_CLOSEUP", "CBN_SELENDOK"};
        UINT code = HIWORD(wp);
        g_log.push_back(std::to_string(LOWORD(wp)) + " " + (code < 10 ? names[code] : std::to_string(code)));
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

class ComboBoxTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "VLComboParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "VLComboParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr,
                                nullptr, nullptr, nullptr);
        combo = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 100, 80,
                               parent, reinterpret_cast<HMENU>(intptr_t(900)), nullptr, nullptr);
        // A fatal failure in SetUp keeps the test body from running with a null window.
        ASSERT_NE(combo, nullptr);
        for (const char* s : {"Day", "Week", "Month"})
            SendMessage(combo, CB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(s)));
    }
    HWND parent = nullptr, combo = nullptr;
};

// Code's CB_SETCURSEL notifies nothing; a user's pick opens the list and reports in the layer's order.
TEST_F(ComboBoxTest, PickOrder) {
    // Picking the item already selected, as in 1 to 1, leaves out SELCHANGE but still reports the
    // drop, the confirmation and the close.
    struct Case {
        const char* name;
        int start, pick;
        std::vector<std::string> log;
    } cases[] = {
        {"new item", 0, 2, {"900 CBN_DROPDOWN", "900 CBN_SELCHANGE", "900 CBN_SELENDOK", "900 CBN_CLOSEUP"}},
        {"same item", 1, 1, {"900 CBN_DROPDOWN", "900 CBN_SELENDOK", "900 CBN_CLOSEUP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, WPARAM(c.start), 0), c.start);
        EXPECT_TRUE(g_log.empty());
        EXPECT_TRUE(VLPickComboItemForTest(combo, c.pick));
        // Compared without a pump: the helper returns with the notifications already delivered.
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.pick);
    }
    g_log.clear();
    // With three items, 3 is the first index out of range, and the parent is no combo box; both
    // calls must fail without a notification.
    EXPECT_FALSE(VLPickComboItemForTest(combo, 3));
    EXPECT_FALSE(VLPickComboItemForTest(parent, 0));
    EXPECT_TRUE(g_log.empty());
}

// Typing into a drop-down's edit field leaves no item selected; text set by code keeps the selection;
// Home and End move the caret.
TEST_F(ComboBoxTest, TypingClearsTheSelection) {
    HWND box = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 10, 40, 100, 80,
                              parent, reinterpret_cast<HMENU>(intptr_t(901)), nullptr, nullptr);
    for (const char* s : {"Day", "Week"})
        SendMessage(box, CB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(s)));
    SendMessage(box, CB_SETCURSEL, 1, 0);
    SetWindowText(box, "Wee");
    EXPECT_EQ(SendMessage(box, CB_GETCURSEL, 0, 0), 1);
    SetFocus(box);
    // The box held Wee, yet the text ends up as k alone: the typing replaces what was there.
    VLTypeTextForTest(GetWindow(box, GW_CHILD), "k");
    VLPumpMessages();
    EXPECT_EQ(SendMessage(box, CB_GETCURSEL, 0, 0), CB_ERR);
    char text[16] = "";
    GetWindowText(box, text, sizeof text);
    EXPECT_STREQ(text, "k");
    // Home and End are the edit field's while the list is closed.
    VLPressKeyForTest(GetWindow(box, GW_CHILD), VK_HOME);
    // Home put the caret before the k, so W gives Wk; after End the s is appended, giving Wks.
    VLTypeTextForTest(GetWindow(box, GW_CHILD), "W");
    VLPressKeyForTest(GetWindow(box, GW_CHILD), VK_END);
    VLTypeTextForTest(GetWindow(box, GW_CHILD), "s");
    VLPumpMessages();
    GetWindowText(box, text, sizeof text);
    EXPECT_STREQ(text, "Wks");
    EXPECT_EQ(SendMessage(box, CB_GETCURSEL, 0, 0), CB_ERR);
}

// Items keep their data through inserts and deletes; bad indexes fail with CB_ERR.
TEST_F(ComboBoxTest, ItemsAndData) {
    SendMessage(combo, CB_SETITEMDATA, 1, 0x1234);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    // Inserting at 0 pushes Week from 1 to 2, and its selection and its data 0x1234 go with it.
    SendMessage(combo, CB_INSERTSTRING, 0, LPARAM(reinterpret_cast<intptr_t>("Year")));
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, 2, 0), 0x1234);
    char buf[16];
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 2, LPARAM(reinterpret_cast<intptr_t>(buf))), 4);
    EXPECT_STREQ(buf, "Week");
    // Returns how many items remain, four less one. The deleted item was the selected one, so no
    // selection is left.
    EXPECT_EQ(SendMessage(combo, CB_DELETESTRING, 2, 0), 3);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // Three items are left, so index 3 is one past the end.
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXTLEN, 3, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, WPARAM(-1), 0), CB_ERR);
}

} // namespace
