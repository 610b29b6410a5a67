/*
 * Runs pop-up menus, a menu bar, accelerators and a system menu, and checks the choice made and
 * the messages the owner hears. TrackPopupMenu does not return until the menu closes, so a test
 * first hands VLSetMenuScript a function that acts as the user while a pop-up is open. That
 * function clicks or presses keys in the menu's window, and the window procedures write what they
 * receive to g_log. Resource menu 120, with its File and View pop-ups, is loaded for each test and
 * destroyed afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/PlatformTestEnv.h"
#include "ui/CMenu.h"
#include "ui/SystemMenu.h"
#include "ui/UiTestHooks.h"
#include "ui/WindowShowState.h"

namespace {

std::vector<std::string> g_log;

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITMENUPOPUP:
        // Logs the number of items, which tells the pop-ups apart: File has 4, View has 2 and Zoom
        // has 1.
        g_log.push_back("initpopup " + std::to_string(GetMenuItemCount(reinterpret_cast<HMENU>(wp))));
        return 0;
    case WM_INITMENU:
        g_log.push_back("initmenu");
        return 0;
    case WM_COMMAND:
        // The low word is the command and the high word its source: 0 for a menu, 1 for an
        // accelerator.
        g_log.push_back("command " + std::to_string(LOWORD(wp)) + " " + std::to_string(HIWORD(wp)));
        return 0;
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        // Takes only items carrying the test's own marker. FALSE for others leaves them unhandled,
        // as it does in WM_DRAWITEM below.
        if (mis->itemData != 0x1234) return FALSE;
        mis->itemWidth = 60;
        mis->itemHeight = 22;
        g_log.push_back("measure " + std::to_string(mis->itemID));
        return TRUE;
    }
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        if (dis->CtlType != ODT_MENU || dis->itemData != 0x1234) return FALSE;
        g_log.push_back("draw " + std::to_string(dis->itemID) +
                        ((dis->itemState & ODS_SELECTED) ? " selected" : "") + " " +
                        std::to_string(dis->rcItem.bottom - dis->rcItem.top));
        return TRUE;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

// A user's steps in a pop-up: a click on item n (n >= 0), or a key (-vk).
struct Steps {
    std::vector<int> steps;
};

// Plays the steps of one pop-up through its window. context must point to a Steps that outlives
// the TrackPopupMenu call.
void Perform(HWND wnd, HMENU, void* context) {
    for (int s : static_cast<Steps*>(context)->steps) {
        if (s >= 0) {
            RECT r;
            // The item's rectangle is asked for at the time of the click, and its middle is used,
            // so the steps do not depend on font or item height.
            ASSERT_TRUE(VLMenuItemRectForTest(wnd, s, &r));
            VLClickForTest(wnd, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        } else if (-s == 'X') {
            // A mnemonic is matched by character, so this key also sends the text "x"; the other
            // keys need only their key code.
            VLPressKeyForTest(wnd, 'X', 0, "x");
        } else {
            VLPressKeyForTest(wnd, -s);
        }
    }
}

class MenuTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        WNDCLASS wc{};
        wc.lpfnWndProc = &OwnerProc;
        wc.lpszClassName = "VLMenuOwner";
        RegisterClass(&wc);
        owner = CreateWindowEx(0, "VLMenuOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        // Loaded but not attached to the owner; tests that need a menu bar call SetMenu
        // themselves.
        menu = LoadMenu(nullptr, MAKEINTRESOURCE(120));
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override {
        DestroyMenu(menu);
        PlatformTestEnv::TearDown();
    }
    HWND owner = nullptr;
    HMENU menu = nullptr;
};

TEST_F(MenuTest, AMenuResourceLoadsWithItsPopupsStatesAndTexts) {
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0), view = GetSubMenu(menu, 1);
    ASSERT_NE(file, nullptr);
    // A separator has id 0 and an item that opens a pop-up has id -1. The state of such an item
    // holds the number of its entries in the high byte, so Zoom with one entry gives 1 << 8 beside
    // MF_POPUP.
    struct Case {
        HMENU in;
        int pos;
        UINT id;
        const char* text;
        UINT state;
    } cases[] = {
        {file, 0, 301, "&Open...\tCtrl+O", 0},  {file, 1, 0, "", MF_SEPARATOR},
        {file, 2, 302, "&Save", MF_GRAYED},     {file, 3, 303, "E&xit", 0},
        {view, 0, 311, "&Toolbar", MF_CHECKED}, {view, 1, UINT(-1), "&Zoom", MF_POPUP | (1 << 8)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetMenuItemID(c.in, c.pos), c.id) << c.text;
        char buf[64];
        GetMenuString(c.in, UINT(c.pos), buf, sizeof buf, MF_BYPOSITION);
        EXPECT_STREQ(buf, c.text);
        EXPECT_EQ(GetMenuState(c.in, UINT(c.pos), MF_BYPOSITION), c.state) << c.text;
    }
    // Commands are found through the pop-ups.
    EXPECT_EQ(CheckMenuItem(menu, 321, MF_CHECKED), 0u);
    // Command 321 lies two levels down, inside Zoom, although the call was made on the top menu.
    EXPECT_EQ(GetMenuState(GetSubMenu(view, 1), 0, MF_BYPOSITION), MF_CHECKED);
    // Returns the state before the change, so the item was greyed, and the next line shows that it
    // is enabled now.
    EXPECT_EQ(EnableMenuItem(menu, 302, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(menu, 302, MF_BYCOMMAND), 0u);
    // An id that is nowhere in the menu gives -1, not a state of 0 that could be mistaken for
    // unchecked.
    EXPECT_EQ(CheckMenuItem(menu, 999, MF_CHECKED), 0xFFFFFFFFu);
}

TEST_F(MenuTest, APopupPicksByClickKeysAndMnemonicsAfterInitMenuPopup) {
    // result is the command returned, or 0 when the menu closes without a choice. In the third
    // case DOWN goes to item 0 and then over separator 1 to item 2; RETURN does nothing on that
    // greyed item, so DOWN and RETURN then pick item 3, command 303.
    struct Case {
        std::vector<int> steps;
        UINT_PTR result;
    } cases[] = {
        {{0}, 301},
        {{2, -VK_ESCAPE}, 0}, // a greyed item does not close the menu
        {{-VK_DOWN, -VK_DOWN, -VK_RETURN, -VK_DOWN, -VK_RETURN}, 303}, // the separator is skipped
        {{-'X'}, 303},
        {{-VK_ESCAPE}, 0},
    };
    for (const Case& c : cases) {
        g_log.clear();
        Steps s{c.steps};
        // Must be set before the call below, which runs the menu to its end.
        VLSetMenuScript(&Perform, &s);
        EXPECT_EQ(UINT_PTR(TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD, 40, 40, 0, owner, nullptr)),
                  c.result);
        EXPECT_EQ(g_log, std::vector<std::string>{"initpopup 4"});
        // The pop-up's window is gone once the call returns.
        EXPECT_EQ(VLMenuWindowForTest(GetSubMenu(menu, 0)), nullptr);
    }
    // Without TPM_RETURNCMD the pick is posted to the owner as a command.
    g_log.clear();
    Steps pick{{3}};
    VLSetMenuScript(&Perform, &pick);
    // Returns TRUE and not the command. The log holds no command yet, because it waits in the
    // queue until the pump below.
    EXPECT_TRUE(TrackPopupMenu(GetSubMenu(menu, 0), 0, 40, 40, 0, owner, nullptr));
    EXPECT_EQ(g_log, std::vector<std::string>{"initpopup 4"});
    VLPumpMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"initpopup 4", "command 303 0"}));
}

// A nested pop-up opens from its item; the pick inside it is the result.
void OpenZoomAndPick(HWND wnd, HMENU m, void*) {
    // The script is called once for each pop-up that opens. View has two items, so two DOWN keys
    // reach Zoom and RIGHT opens it; that runs the script again with the one-item menu, where the
    // else branch clicks.
    if (GetMenuItemCount(m) == 2) {
        VLPressKeyForTest(wnd, VK_DOWN);
        VLPressKeyForTest(wnd, VK_DOWN);
        VLPressKeyForTest(wnd, VK_RIGHT);
    } else {
        RECT r;
        VLMenuItemRectForTest(wnd, 0, &r);
        VLClickForTest(wnd, r.left + 5, r.top + 5);
    }
}

TEST_F(MenuTest, NestedPopups) {
    VLSetMenuScript(&OpenZoomAndPick);
    EXPECT_EQ(TrackPopupMenu(GetSubMenu(menu, 1), TPM_RETURNCMD, 10, 10, 0, owner, nullptr), 321);
    // View announces itself before Zoom, so an owner can still change the nested menu just before
    // it shows.
    EXPECT_EQ(g_log, (std::vector<std::string>{"initpopup 2", "initpopup 1"}));
}

// Stands in for an owner that does not handle the drawing messages. The "object" prefix separates
// its log lines from those of OwnerProc.
class COwnerDrawnMenu : public CMenu {
public:
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
        mis->itemWidth = 40;
        mis->itemHeight = 30;
        g_log.push_back("object measure " + std::to_string(mis->itemID));
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        g_log.push_back("object draw " + std::to_string(dis->itemID) + " " + std::to_string(dis->itemData));
    }
};

void DownAndEnter(HWND wnd, HMENU, void*) {
    VLPressKeyForTest(wnd, VK_DOWN);
    VLPressKeyForTest(wnd, VK_RETURN);
}

TEST_F(MenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwnerWithTheirState) {
    HMENU popup = CreatePopupMenu();
    // For an owner-drawn item the text argument is plain data, never read as a string; it comes
    // back as itemData, where OwnerProc looks for 0x1234.
    AppendMenu(popup, MF_OWNERDRAW, 401, reinterpret_cast<LPCSTR>(uintptr_t(0x1234)));
    AppendMenu(popup, MF_STRING, 402, "Plain");
    VLSetMenuScript(&DownAndEnter);
    EXPECT_EQ(TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 401);
    // The item is measured before it is first drawn, and its row gets the measured height of 22.
    // DOWN selects it and causes the second drawing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"initpopup 2", "measure 401", "draw 401 22",
                                               "draw 401 selected 22"}));
    // This menu belongs to no window, so the test has to free it.
    DestroyMenu(popup);

    // An owner whose procedure does not take them leaves them to the menu object.
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "plain", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    COwnerDrawnMenu object;
    ASSERT_TRUE(object.CreatePopupMenu());
    object.AppendMenu(MF_OWNERDRAW, 405, reinterpret_cast<LPCSTR>(uintptr_t(77)));
    g_log.clear();
    EXPECT_EQ(object.TrackPopupMenu(TPM_RETURNCMD, 0, 0, &plain), 405);
    // Asks for at least two lines, since selecting the item may draw it again; only the first
    // measuring and drawing are compared.
    ASSERT_GE(g_log.size(), 2u);
    EXPECT_EQ(g_log[0], "object measure 405");
    EXPECT_EQ(g_log[1], "object draw 405 77");
}

TEST_F(MenuTest, AcceleratorsSendCommandsUnlessTheMenuGreysThem) {
    HACCEL acc = LoadAccelerators(nullptr, MAKEINTRESOURCE(121));
    ASSERT_NE(acc, nullptr);
    // A null table asks only for the number of entries.
    EXPECT_EQ(CopyAcceleratorTable(acc, nullptr, 0), 4);
    // The menu must be on the owner for the greyed state to count: TranslateAccelerator looks the
    // command up there.
    ASSERT_TRUE(SetMenu(owner, menu));
    // translated is 1 when the key was taken, even if no command follows, as with the greyed
    // Ctrl+S. Modifiers must match exactly, so Ctrl+Shift+O is not Ctrl+O, and a character entry
    // tells 'a' from 'A'. A command found in the menu first sends initmenu and initpopup for its
    // pop-up; 312 is not there and arrives alone.
    struct Case {
        UINT msg;
        WPARAM key;
        bool ctrl, shift;
        int translated;
        std::vector<std::string> log;
    } cases[] = {
        {WM_KEYDOWN, 'O', true, false, 1, {"initmenu", "initpopup 4", "command 301 1"}},
        {WM_KEYDOWN, 'O', false, false, 0, {}},
        {WM_KEYDOWN, 'O', true, true, 0, {}},
        {WM_KEYDOWN, 'S', true, false, 1, {"initmenu", "initpopup 4"}}, // greyed: taken, no command
        {WM_KEYDOWN, 0x74, false, true, 1, {"initmenu", "initpopup 2", "command 311 1"}},
        {WM_CHAR, 'a', false, false, 1, {"command 312 1"}}, // not in the menu
        {WM_CHAR, 'A', false, false, 0, {}},
        {WM_KEYUP, 'O', true, false, 0, {}},
    };
    for (const Case& c : cases) {
        g_log.clear();
        // Both keys are set in each case, so nothing carries over from the one before.
        VLSetKeyStateForTest(VK_CONTROL, c.ctrl);
        VLSetKeyStateForTest(VK_SHIFT, c.shift);
        MSG m{owner, c.msg, c.key, 1, 0, {}};
        EXPECT_EQ(TranslateAccelerator(owner, acc, &m), c.translated) << c.key;
        EXPECT_EQ(g_log, c.log) << c.key;
    }
    EXPECT_TRUE(DestroyAcceleratorTable(acc));
    // The first call freed the table, so its handle is refused now.
    EXPECT_FALSE(DestroyAcceleratorTable(acc));
}

void PickFirst(HWND wnd, HMENU, void*) {
    RECT r;
    VLMenuItemRectForTest(wnd, 0, &r);
    VLClickForTest(wnd, r.left + 5, r.top + 5);
}

TEST_F(MenuTest, AMenuBarTakesItsHeightFromTheClientAndOpensItsPopups) {
    RECT before, after;
    GetClientRect(owner, &before);
    ASSERT_TRUE(SetMenu(owner, menu));
    EXPECT_EQ(GetMenu(owner), menu);
    GetClientRect(owner, &after);
    // The bar is 19 pixels high and the client area loses just that.
    EXPECT_EQ(before.bottom - after.bottom, 19);
    VLSetMenuScript(&PickFirst);
    // Client coordinates start below the bar, so y = -8 falls within its 19 pixels.
    VLClickForTest(owner, 10, -8); // over "&File" in the bar
    VLPumpMessages();
    // Pumps once more for the command that the pick posts while the first pump is running the
    // menu.
    VLPumpMessages();
    EXPECT_EQ(g_log, (std::vector<std::string>{"initmenu", "initpopup 4", "command 301 0"}));
    // Takes the menu off the window before TearDown destroys it.
    SetMenu(owner, nullptr);
}

// A window with a system menu: what it hears of the menu and of its commands, then the default handling.
LRESULT CALLBACK SystemOwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Logs and then goes on to DefWindowProc, which has to open the menu and carry out the
    // command. The high word of lp is 1 for a system menu.
    if (msg == WM_INITMENUPOPUP)
        g_log.push_back("initpopup " + std::to_string(GetMenuItemCount(reinterpret_cast<HMENU>(wp))) +
                        " system " + std::to_string(HIWORD(lp)));
    // The low four bits of wp are reserved for the system, so they are masked off before the
    // command is compared.
    if (msg == WM_SYSCOMMAND) g_log.push_back("syscommand " + std::to_string(wp & 0xFFF0));
    return DefWindowProc(h, msg, wp, lp);
}

RECT g_menuRect{};

// Notes the position while the pop-up is open, because its window no longer exists after the pick.
void NoteWhereAndPerform(HWND wnd, HMENU m, void* context) {
    GetWindowRect(wnd, &g_menuRect);
    Perform(wnd, m, context);
}

TEST_F(MenuTest, AltSpaceOpensTheSystemMenuOnTheScreenAndItsCommandActs) {
    WNDCLASS wc{};
    wc.lpfnWndProc = &SystemOwnerProc;
    wc.lpszClassName = "VLSystemOwner";
    RegisterClass(&wc);
    // Out of sight above the screen, as a frame can be.
    HWND w = CreateWindowEx(0, "VLSystemOwner", "Hidden", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, -500, 300, 200,
                            nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // Asking again with FALSE gives the same handle; TRUE, at the end of the test, drops the
    // window's copy and returns null.
    HMENU system = GetSystemMenu(w, FALSE);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(GetSystemMenu(w, FALSE), system);
    const UINT ids[] = {0xF120, 0xF010, 0xF000, 0xF020, 0xF030, 0, 0xF060};
    ASSERT_EQ(GetMenuItemCount(system), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(GetMenuItemID(system, i), ids[i]) << i;

    g_log.clear();
    // Index 4 in ids is 0xF030, which is the 61488 expected as the second syscommand; the first
    // one, 61696, comes from Alt+Space itself.
    Steps maximize{{4}};
    VLSetMenuScript(&NoteWhereAndPerform, &maximize);
    VLPressKeyForTest(w, VK_SPACE, VLKEY_ALT, " ");
    VLPumpMessages();
    // The script points to the local maximize, so it is taken away as soon as the menu has closed.
    VLSetMenuScript(nullptr);
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"syscommand 61696", "initpopup 7 system 1", "syscommand 61488"}));
    // The window lies at y = -500, so a menu placed beside it without correction would be above
    // the screen.
    EXPECT_GE(g_menuRect.top, 0) << "the menu shows on the screen";
    EXPECT_TRUE(IsZoomed(w));
    EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr);
    DestroyWindow(w);
}

} // namespace
