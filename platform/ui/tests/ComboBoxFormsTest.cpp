/*
 * Drives combo boxes as a user and as a program would, and checks what the parent is told, what is
 * selected and what the field shows. ParentProc turns notifications, measure requests and draw
 * requests into strings in g_log, and the tests compare that log whole, so both content and order
 * count. The log outlives a test, so SetUp empties it before the parent exists and the tests empty
 * it again before steps whose messages they compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlPng.h"
#include "testing/PlatformTestEnv.h"
#include "ui/ControlTestHooks.h"
#include "ui/ListControls.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_log;

LRESULT CALLBACK ParentProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND: {
        // Indexed by the CBN_ code in the high word of wParam, so the order must follow the codes:
        // 7 is DROPDOWN, 10 is SELENDCANCEL. A code from 11 up is logged as its number.
        static const char* const names[] = {"?",         "SELCHANGE",  "DBLCLK",      "SETFOCUS",
                                            "KILLFOCUS", "EDITCHANGE", "EDITUPDATE",  "DROPDOWN",
                                            "CLOSEUP",   "SELENDOK",   "SELENDCANCEL"};
        UINT code = HIWORD(wp);
        // Focus moves come along with clicks and would mix into the expected orders, so they stay
        // out of the log.
        if (code != CBN_SETFOCUS && code != CBN_KILLFOCUS)
            g_log.push_back(code < 11 ? names[code] : std::to_string(code));
        return 0;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        g_log.push_back("measure " + std::to_string(int(mis->itemID)));
        // An itemID of -1 stands for the field. The two heights differ so that the owner-drawn
        // test can tell which answer went where.
        mis->itemHeight = int(mis->itemID) == -1 ? 18 : 16;
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        // The trailing question mark appears when the control type is wrong, which makes the exact
        // comparison fail.
        g_log.push_back("draw " + std::to_string(int(dis->itemID)) + " data " +
                        std::to_string(dis->itemData) +
                        ((dis->itemState & ODS_COMBOBOXEDIT) ? " field" : "") +
                        ((dis->itemState & ODS_SELECTED) ? " selected" : "") +
                        (dis->CtlType == ODT_COMBOBOX ? "" : " ?"));
        return TRUE;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

class ComboBoxFormsTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "VLComboFormsParent";
        RegisterClass(&wc);
        parent = CreateWindowEx(0, "VLComboFormsParent", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300,
                                nullptr, nullptr, nullptr, nullptr);
    }
    // The height of 90 covers the field and the dropped list together. The names go in
    // alphabetically, so Birthday to Travel are rows 0 to 3 with or without CBS_SORT.
    HWND Make(DWORD style) {
        HWND h = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 120, 90, parent,
                                reinterpret_cast<HMENU>(intptr_t(650)), nullptr, nullptr);
        for (const char* s : {"Birthday", "Holiday", "Meeting", "Travel"})
            SendMessage(h, CB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(s)));
        return h;
    }
    static std::string Text(HWND h) {
        char buf[64];
        GetWindowText(h, buf, sizeof buf);
        return buf;
    }
    HWND parent = nullptr;
};

// The field is 21 pixels high; the dropped list's rows (13 pixels) start just below it, inside a border.
int ListRowY(int i) {
    // The 1 is the border and the 6 the middle of a row, in the combo box's client coordinates:
    // row 2 gives 21 + 1 + 26 + 6 = 54.
    return 21 + 1 + 13 * i + 6;
}

TEST_F(ComboBoxFormsTest, DropListOrdersByMouseAndKeys) {
    HWND combo = Make(CBS_DROPDOWNLIST);
    RECT rc;
    GetWindowRect(combo, &rc);
    EXPECT_EQ(rc.bottom - rc.top, 21);
    // The cases run in order on one combo box, and each starts from the selection the one before
    // left: -1, 2, 2, 2, 3, 2, 0, 1. Moving or dropping one changes what the later ones see.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> log;
        int sel;
    } cases[] = {
        {"open by a click", [&] { VLClickForTest(combo, 30, 10); }, {"DROPDOWN"}, -1},
        {"pick by a click",
         [&] { VLClickForTest(combo, 30, ListRowY(2)); },
         {"SELCHANGE", "SELENDOK", "CLOSEUP"},
         2},
        {"F4 then Esc",
         [&] {
             // VK_F1 + 3 is F4, which drops the list.
             SendMessage(combo, WM_KEYDOWN, VK_F1 + 3, 0);
             SendMessage(combo, WM_KEYDOWN, VK_ESCAPE, 0);
         },
         {"DROPDOWN", "SELENDCANCEL", "CLOSEUP"},
         2},
        {"a click outside",
         [&] {
             VLClickForTest(combo, 30, 10);
             // The opening click is dealt with before the next one, which lands clear of both
             // field and list.
             VLPumpMessages();
             VLClickForTest(parent, 250, 250);
         },
         {"DROPDOWN", "SELENDCANCEL", "CLOSEUP"},
         2},
        {"arrows in the open list, then Enter",
         [&] {
             SendMessage(combo, WM_KEYDOWN, VK_F1 + 3, 0);
             // The arrow moves the selection from 2 to 3 and reports SELCHANGE; Enter then
             // confirms and closes.
             SendMessage(combo, WM_KEYDOWN, VK_DOWN, 0);
             SendMessage(combo, WM_KEYDOWN, VK_RETURN, 0);
         },
         {"DROPDOWN", "SELCHANGE", "SELENDOK", "CLOSEUP"},
         3},
        {"arrow in the closed list", [&] { SendMessage(combo, WM_KEYDOWN, VK_UP, 0); }, {"SELCHANGE"}, 2},
        {"a letter", [&] { SendMessage(combo, WM_CHAR, 'b', 0); }, {"SELCHANGE"}, 0},
        {"code", [&] { SendMessage(combo, CB_SETCURSEL, 1, 0); }, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        c.act();
        VLPumpMessages();
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.sel);
    }
    EXPECT_EQ(Text(combo), "Holiday");
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBoxFormsTest, DropDownHasAnEditWhoseUserChangesAreTold) {
    HWND combo = Make(CBS_DROPDOWN | CBS_SORT);
    HWND edit = GetDlgItem(combo, VL_COMBO_EDIT_ID);
    ASSERT_NE(edit, nullptr);
    SetWindowText(combo, "Trip");
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(Text(combo), "Trip");
    VLClickForTest(combo, 30, 10); // in the edit: the focus, no list
    VLPumpMessages();
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Start and end are both 4, so the caret stands after Trip with nothing selected and the next
    // character is appended.
    SendMessage(combo, CB_SETEDITSEL, 0, MAKELPARAM(4, 4));
    VLKeyForTest(edit, '!', "!");
    VLPumpMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"EDITUPDATE", "EDITCHANGE"}));
    EXPECT_EQ(Text(combo), "Trip!");
    g_log.clear();
    VLClickForTest(combo, 110, 10); // the button drops the list
    VLPumpMessages();
    VLClickForTest(combo, 30, ListRowY(1));
    VLPumpMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"DROPDOWN", "SELCHANGE", "SELENDOK", "CLOSEUP"}));
    EXPECT_EQ(Text(combo), "Holiday");
    // Arrow keys in the edit walk the sorted list.
    g_log.clear();
    // SELCHANGE comes alone although the text changes too: EDITCHANGE is not sent for a walk
    // through the list.
    SendMessage(edit, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Text(combo), "Meeting");
    EXPECT_EQ(g_log, (std::vector<std::string>{"SELCHANGE"}));
    // A start of -1 searches from the top. CB_FINDSTRING accepts a beginning and ignores case, so
    // ho finds Holiday; CB_FINDSTRINGEXACT wants the whole text, so trav fails where travel gives
    // 3.
    struct Find {
        UINT msg;
        const char* text;
        LRESULT want;
    } finds[] = {
        {CB_FINDSTRING, "ho", 1}, {CB_FINDSTRINGEXACT, "travel", 3}, {CB_FINDSTRINGEXACT, "trav", CB_ERR}};
    for (const Find& f : finds)
        EXPECT_EQ(SendMessage(combo, f.msg, WPARAM(-1), LPARAM(reinterpret_cast<intptr_t>(f.text))), f.want)
            << f.text;
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, WPARAM(-1), LPARAM(reinterpret_cast<intptr_t>("bir"))), 0);
    EXPECT_EQ(Text(combo), "Birthday");
}

TEST_F(ComboBoxFormsTest, OwnerDrawnFieldAndListGetTheirOwnItemsAndHeights) {
    // Make is not used here: without CBS_HASSTRINGS the box would keep its string pointers as item
    // data.
    HWND combo =
        CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, 10,
                       10, 120, 90, parent, reinterpret_cast<HMENU>(intptr_t(650)), nullptr, nullptr);
    // Both questions come while the window is being created; with CBS_OWNERDRAWFIXED one answer
    // serves for the rows.
    EXPECT_EQ(g_log, (std::vector<std::string>{"measure -1", "measure 0"}));
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, WPARAM(-1), 0), 18);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0), 16);
    RECT rc;
    GetWindowRect(combo, &rc);
    // The measured 18 plus 6 pixels around it.
    EXPECT_EQ(rc.bottom - rc.top, 24);
    for (LPARAM d : {11, 22})
        SendMessage(combo, CB_ADDSTRING, 0, d);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    g_log.clear();
    UpdateWindow(combo);
    EXPECT_EQ(g_log, (std::vector<std::string>{"draw 1 data 22 field"}));
    g_log.clear();
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    VLPumpMessages();
    // The field is drawn again with its button pressed, then the list's rows.
    EXPECT_EQ(g_log, (std::vector<std::string>{"DROPDOWN", "draw 1 data 22 field", "draw 0 data 11",
                                               "draw 1 data 22 selected"}));
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    // Without strings CB_GETLBTEXT copies the item data instead of text and returns its size, so
    // the buffer must hold an LPARAM.
    LPARAM got = 0;
    EXPECT_EQ(SendMessage(combo, CB_GETLBTEXT, 0, LPARAM(reinterpret_cast<intptr_t>(&got))),
              LRESULT(sizeof got));
    EXPECT_EQ(got, 11);
}

TEST_F(ComboBoxFormsTest, TheOpenListLooksLikeAList) {
    HWND combo = Make(CBS_DROPDOWNLIST);
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    SetFocus(combo);
    EXPECT_TRUE(SaveControlPng(combo, Scratch("combo.png"), "combo.png"));
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    VLMouseMoveForTest(combo, 30, ListRowY(3));
    VLPumpMessages();
    // The open list holds the mouse and hangs below the field.
    HWND list = GetCapture();
    // A point 20 pixels under the field, turned into screen coordinates to match GetWindowRect.
    POINT below{30, 21 + 20};
    ClientToScreen(combo, &below);
    ASSERT_NE(list, nullptr);
    RECT lr;
    GetWindowRect(list, &lr);
    // The parent is at 100, the combo box at 10 inside it, and the field is 21 high.
    EXPECT_EQ(lr.top, 100 + 10 + 21);
    EXPECT_TRUE(PtInRect(&lr, below));
    EXPECT_TRUE(SaveControlPng(list, Scratch("combolist.png"), "combolist.png"));
    SendMessage(combo, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1); // the hovered row was never picked
}

} // namespace
