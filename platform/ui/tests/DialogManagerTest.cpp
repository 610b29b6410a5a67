#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/PlatformTestEnv.h"
#include "ui/CDialog.h"
#include "ui/Controls.h"
#include "ui/ListControls.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_commands;

INT_PTR CALLBACK LogProc(HWND, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        g_commands.push_back(std::to_string(LOWORD(wp)));
        return TRUE;
    }
    return msg == WM_INITDIALOG;
}

class DialogManagerTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_commands.clear();
        dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(110), nullptr, &LogProc, 0);
        ASSERT_NE(dlg, nullptr);
        ShowWindow(dlg, SW_SHOW);
    }
    // The program's loop for a modeless dialog: the dialog manager sees each message first.
    void Pump() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message != WM_TIMER && !IsDialogMessage(dlg, &m)) DispatchMessage(&m);
    }
    int FocusId() { return GetFocus() ? GetDlgCtrlID(GetFocus()) : -1; }
    DWORD Kind(int id) { return DWORD(GetWindowLong(GetDlgItem(dlg, id), GWL_STYLE)) & BS_TYPEMASK; }
    HWND dlg = nullptr;
};

// Each row starts with the focus on a control, presses one key and names where the focus lands.
TEST_F(DialogManagerTest, TabAndArrowsMoveTheFocus) {
    struct Case {
        int from;
        int key;
        int mods;
        int to;
    } cases[] = {
        {11, VK_TAB, 0, 20},           // edit -> first radio of the group
        {20, VK_TAB, 0, 30},           // past the rest of the radio group
        {30, VK_TAB, 0, 1},            // check box -> OK
        {40, VK_TAB, 0, 11},           // wraps to the first tab stop; the label has none
        {11, VK_TAB, VLKEY_SHIFT, 40}, // Shift+Tab wraps backwards
        {1, VK_TAB, VLKEY_SHIFT, 30},  //
        {20, VK_DOWN, 0, 21},          // arrows stay in the group
        {21, VK_DOWN, 0, 23},          // skipping the disabled button
        {23, VK_DOWN, 0, 20},          // and wrap inside it
        {20, VK_UP, 0, 23},            //
        {1, VK_RIGHT, 0, 2},           //
        {30, VK_DOWN, 0, 30},          // a group of one keeps the focus
    };
    for (const Case& c : cases) {
        SetFocus(GetDlgItem(dlg, c.from));
        VLPressKeyForTest(dlg, c.key, c.mods);
        Pump();
        EXPECT_EQ(FocusId(), c.to) << c.from << " key " << c.key;
    }
}

TEST_F(DialogManagerTest, ArrowsCheckAutomaticRadioButtonsAndTabLandsOnTheCheckedOne) {
    SetFocus(GetDlgItem(dlg, 20));
    VLPressKeyForTest(dlg, VK_DOWN);
    Pump();
    EXPECT_EQ(IsDlgButtonChecked(dlg, 21), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 20), BST_UNCHECKED);
    EXPECT_EQ(g_commands, std::vector<std::string>{"21"});
    SetFocus(GetDlgItem(dlg, 11));
    VLPressKeyForTest(dlg, VK_TAB);
    Pump();
    EXPECT_EQ(FocusId(), 21);
}

TEST_F(DialogManagerTest, EnterPressesTheDefaultButtonAndEscapeIsCancel) {
    struct Case {
        int focus;
        int key;
        const char* command;
    } cases[] = {
        {11, VK_RETURN, "1"},  // the edit does not take Enter: the default button
        {40, VK_RETURN, "40"}, // a focused push button is the default while it has the focus
        {11, VK_ESCAPE, "2"},
        {30, VK_ESCAPE, "2"},
    };
    for (const Case& c : cases) {
        g_commands.clear();
        SetFocus(GetDlgItem(dlg, c.focus));
        VLPressKeyForTest(dlg, c.key);
        Pump();
        EXPECT_EQ(g_commands, std::vector<std::string>{c.command}) << c.focus;
    }
    // DM_SETDEFID moves the default; Enter follows it.
    SendMessage(dlg, DM_SETDEFID, 40, 0);
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), LRESULT(MAKELONG(40, DC_HASDEFID)));
    EXPECT_EQ(Kind(40), BS_DEFPUSHBUTTON);
    EXPECT_EQ(Kind(1), BS_PUSHBUTTON);
    g_commands.clear();
    SetFocus(GetDlgItem(dlg, 11));
    VLPressKeyForTest(dlg, VK_RETURN);
    Pump();
    EXPECT_EQ(g_commands, std::vector<std::string>{"40"});
    // A disabled default button beeps instead of acting.
    EnableWindow(GetDlgItem(dlg, 40), FALSE);
    g_commands.clear();
    size_t beeps = VLBeepValues().size();
    VLPressKeyForTest(dlg, VK_RETURN);
    Pump();
    EXPECT_TRUE(g_commands.empty());
    EXPECT_EQ(VLBeepValues().size(), beeps + 1);
}

TEST_F(DialogManagerTest, TabbingOntoAPushButtonMakesItTheDefaultUntilTheFocusLeaves) {
    SetFocus(GetDlgItem(dlg, 1));
    VLPressKeyForTest(dlg, VK_TAB);
    Pump();
    EXPECT_EQ(FocusId(), 2);
    EXPECT_EQ(Kind(2), BS_DEFPUSHBUTTON);
    EXPECT_EQ(Kind(1), BS_PUSHBUTTON);
    VLPressKeyForTest(dlg, VK_TAB);
    VLPressKeyForTest(dlg, VK_TAB);
    Pump();
    EXPECT_EQ(FocusId(), 11);
    EXPECT_EQ(Kind(2), BS_PUSHBUTTON);
    EXPECT_EQ(Kind(1), BS_DEFPUSHBUTTON);
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), LRESULT(MAKELONG(1, DC_HASDEFID)));
}

TEST_F(DialogManagerTest, Mnemonics) {
    struct Case {
        int focus;
        int key;
        int mods;
        const char* text;
        int focusAfter;
        const char* command; // "" for none
    } cases[] = {
        {30, 'N', 0, "n", 11, ""},           // a label's letter focuses the control after it
        {11, 'N', 0, "n", 11, ""},           // in the edit the letter is text
        {11, 'N', VLKEY_ALT, "n", 11, ""},   // with Alt it is the label's
        {11, 'A', VLKEY_ALT, "a", 11, "40"}, // a push button's letter presses it
        {1, 'G', 0, "g", 21, "21"},          // a radio button's letter focuses and checks it
        {1, 'K', 0, "k", 30, "30"},
        {1, 'B', 0, "b", 1, ""}, // the disabled button's letter does nothing
    };
    for (const Case& c : cases) {
        g_commands.clear();
        SetFocus(GetDlgItem(dlg, c.focus));
        VLPressKeyForTest(GetFocus(), c.key, c.mods, c.text);
        Pump();
        EXPECT_EQ(FocusId(), c.focusAfter) << c.text << " from " << c.focus;
        std::vector<std::string> want;
        if (*c.command) want.push_back(c.command);
        EXPECT_EQ(g_commands, want) << c.text << " from " << c.focus;
    }
    EXPECT_EQ(IsDlgButtonChecked(dlg, 21), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, 30), BST_CHECKED);
    char text[32];
    GetDlgItemText(dlg, 11, text, sizeof text);
    EXPECT_STREQ(text, "n");
}

} // namespace

namespace {

class PageKeysTest : public DialogManagerTest {
protected:
    void SetUp() override {
        DialogManagerTest::SetUp();
        DestroyWindow(dlg);
        dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(140), nullptr, &LogProc, 0);
        ASSERT_NE(dlg, nullptr);
        page = CreateDialogParam(nullptr, MAKEINTRESOURCE(141), dlg, &LogProc, 0);
        ASSERT_NE(page, nullptr);
        ShowWindow(dlg, SW_SHOW);
        ShowWindow(page, SW_SHOW);
    }
    void Press(HWND from, int key, int mods = 0, const char* text = nullptr) {
        SetFocus(from);
        VLPressKeyForTest(dlg, key, mods, text);
        Pump();
    }
    HWND page = nullptr;
};

// Tab walks into a shown page and out again; arrows keep to the page's groups; Enter and mnemonics reach
// its buttons; a hidden page is passed over.
TEST_F(PageKeysTest, TheKeyboardReachesThePagesControls) {
    struct Case {
        HWND from;
        int key, mods;
        HWND to;
    } cases[] = {
        {GetDlgItem(dlg, 11), VK_TAB, 0, GetDlgItem(dlg, 1)}, // a page made later comes after
        {GetDlgItem(dlg, 1), VK_TAB, 0, GetDlgItem(page, 51)},
        {GetDlgItem(page, 51), VK_TAB, 0, GetDlgItem(page, 52)},
        {GetDlgItem(page, 53), VK_TAB, 0, GetDlgItem(dlg, 11)},
        {GetDlgItem(dlg, 11), VK_TAB, VLKEY_SHIFT, GetDlgItem(page, 53)},
        {GetDlgItem(page, 51), VK_TAB, VLKEY_SHIFT, GetDlgItem(dlg, 1)},
        {GetDlgItem(page, 53), VK_RIGHT, 0, GetDlgItem(page, 54)},
        {GetDlgItem(page, 54), VK_RIGHT, 0, GetDlgItem(page, 53)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetDlgCtrlID(c.from));
        Press(c.from, c.key, c.mods);
        EXPECT_EQ(GetFocus(), c.to);
    }
    g_commands.clear();
    Press(GetDlgItem(page, 52), VK_RETURN);
    Press(GetDlgItem(dlg, 11), 'G', VLKEY_ALT, "g");
    Press(GetDlgItem(page, 51), VK_RETURN);
    EXPECT_EQ(g_commands, (std::vector<std::string>{"52", "52", "1"}));
    ShowWindow(page, SW_HIDE);
    Press(GetDlgItem(dlg, 1), VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dlg, 11));
}

// A dropped list in a dialog takes Enter and Esc itself: the list closes, the dialog stays. Keys come as a
// user types them, through the running dialog loop.
std::vector<std::string> g_drops;
bool g_modal = false;

INT_PTR CALLBACK DropListProc(HWND h, UINT msg, WPARAM wp, LPARAM) {
    if (msg == WM_INITDIALOG) {
        for (int id : {301, 302}) {
            for (const char* s : {"Birthday", "Holiday", "Meeting"})
                SendDlgItemMessage(h, id, CB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(s)));
            SendDlgItemMessage(h, id, CB_SETCURSEL, 1, 0);
        }
        return TRUE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wp), code = HIWORD(wp);
    if (id == 301 || id == 302) {
        if (code != CBN_SETFOCUS && code != CBN_KILLFOCUS) g_drops.push_back(std::to_string(code));
        return TRUE;
    }
    if (id == IDOK || id == IDCANCEL) {
        g_drops.push_back(id == IDOK ? "IDOK" : "IDCANCEL");
        if (g_modal) EndDialog(h, id);
        return TRUE;
    }
    return FALSE;
}

// A click on the combo box's drop button (the whole field of a drop list).
void ClickDropButton(HWND combo) {
    RECT rc;
    GetClientRect(combo, &rc);
    VLClickForTest(combo, rc.right - 6, rc.bottom / 2);
}

BOOL Dropped(HWND dlg, int id) {
    return BOOL(SendDlgItemMessage(dlg, id, CB_GETDROPPEDSTATE, 0, 0));
}

class DropListKeysTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_drops.clear();
        g_modal = false;
    }
};

const std::vector<std::string> kEscThenEnter = {"7", "10", "8", "7", "9", "8", "IDOK"};

void OpenEscOpenEnterOk(HWND dlg, void* context) {
    const int id = *static_cast<int*>(context);
    HWND combo = GetDlgItem(dlg, id);
    SetFocus(combo);
    ClickDropButton(combo);
    VLPressKeyForTest(dlg, VK_ESCAPE);
    ClickDropButton(combo);
    VLPressKeyForTest(dlg, VK_RETURN);
    VLClickButtonForTest(GetDlgItem(dlg, IDOK));
}

TEST_F(DropListKeysTest, InAModalDialog) {
    g_modal = true;
    for (int id : {301, 302}) {
        SCOPED_TRACE(id);
        g_drops.clear();
        VLSetModalScript(112, &OpenEscOpenEnterOk, &id);
        EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(112), nullptr, &DropListProc, 0), IDOK);
        EXPECT_EQ(g_drops, kEscThenEnter);
    }
}

TEST_F(DropListKeysTest, InAModelessDialog) {
    HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(112), nullptr, &DropListProc, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    const auto pump = [&] {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message != WM_TIMER && !IsDialogMessage(dlg, &m)) {
                TranslateMessage(&m);
                DispatchMessage(&m);
            }
    };
    for (int id : {301, 302}) {
        SCOPED_TRACE(id);
        HWND combo = GetDlgItem(dlg, id);
        SetFocus(combo);
        for (int key : {VK_ESCAPE, VK_RETURN}) {
            g_drops.clear();
            ClickDropButton(combo);
            pump();
            ASSERT_TRUE(Dropped(dlg, id));
            VLPressKeyForTest(dlg, key);
            pump();
            EXPECT_FALSE(Dropped(dlg, id));
            EXPECT_EQ(g_drops, (std::vector<std::string>{"7", key == VK_ESCAPE ? "10" : "9", "8"}));
            EXPECT_TRUE(IsWindow(dlg));
        }
        // With the list closed Enter is the default button's again.
        g_drops.clear();
        VLPressKeyForTest(dlg, VK_RETURN);
        pump();
        EXPECT_EQ(g_drops, std::vector<std::string>{"IDOK"});
    }
    DestroyWindow(dlg);
}

} // namespace
