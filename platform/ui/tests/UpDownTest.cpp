/*
 * Drives an up-down control and its buddy edit inside a dialog made from a template. Clicks and
 * keys go in through the test hooks or as sent messages, and what the control reports comes back
 * to the dialog's handlers, which write it to a shared log. The UDN_DELTAPOS handler also answers
 * with values the test has set beforehand. Tests that compare the log clear it after setting up
 * the range and the text, just before the input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlPng.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CDialog.h"
#include "ui/CSpinButtonCtrl.h"
#include "ui/ControlTestHooks.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_log;
// What OnDeltaPos answers; nonzero refuses the step.
LRESULT g_answer = 0;
// The step OnDeltaPos puts in place of the proposed one. Zero means leave it as proposed, so a
// change to a step of 0 can't be expressed.
int g_changedDelta = 0;

class CQuickDateDlg : public CDialog {
public:
    CQuickDateDlg() : CDialog(26062) {}
    void OnDeltaPos(NMHDR* nm, LRESULT* result) {
        auto* ud = reinterpret_cast<NMUPDOWN*>(nm);
        g_log.push_back("UDN_DELTAPOS " + std::to_string(ud->iPos) + " " + std::to_string(ud->iDelta));
        *result = g_answer;
        if (g_changedDelta) ud->iDelta = g_changedDelta;
    }
    void OnChangeDate() { g_log.push_back("EN_CHANGE"); }
    void OnVScroll(UINT code, UINT pos, CWnd* bar) {
        // The position comes as an unsigned value, and the cast to short gives back the sign of a
        // negative one.
        g_log.push_back((code == SB_THUMBPOSITION ? "SB_THUMBPOSITION " + std::to_string(short(pos))
                         : code == SB_ENDSCROLL   ? std::string("SB_ENDSCROLL")
                                                  : std::to_string(code)) +
                        (bar && bar->GetDlgCtrlID() == 1018 ? "" : " from elsewhere"));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CQuickDateDlg, CDialog)
ON_NOTIFY(UDN_DELTAPOS, 1018, OnDeltaPos)
ON_EN_CHANGE(658, OnChangeDate)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

class UpDownTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        g_log.clear();
        g_answer = 0;
        g_changedDelta = 0;
        ASSERT_TRUE(dlg.Create(26062));
        // The control already exists as a child of the dialog; spin only wraps its handle.
        // TearDown detaches it again before the base class cleans up.
        spin.Attach(::GetDlgItem(dlg.m_hWnd, 1018));
        edit = ::GetDlgItem(dlg.m_hWnd, 658);
    }
    void TearDown() override {
        spin.Detach();
        PlatformTestEnv::TearDown();
    }
    std::string EditText() {
        char buf[32];
        GetWindowText(edit, buf, sizeof buf);
        return buf;
    }
    // A click on the upper (up) or lower arrow, pressed and released.
    void Click(bool up) {
        // The control is 15 x 20, so x 7 is its middle, y 4 lies in the upper arrow and y 16 in
        // the lower.
        VLMouseButtonForTest(spin.m_hWnd, 7, up ? 4 : 16, true);
        VLPumpMessages();
        VLMouseButtonForTest(spin.m_hWnd, 7, up ? 4 : 16, false);
        VLPumpMessages();
    }
    CQuickDateDlg dlg;
    CSpinButtonCtrl spin;
    HWND edit = nullptr;
};

// The result is not an ordinary RECT: left and top are the place in the parent's client area,
// right and bottom hold the width and height, as in the place column of the table below.
RECT InParent(HWND h) {
    RECT rc;
    GetWindowRect(h, &rc);
    POINT tl{rc.left, rc.top};
    ScreenToClient(GetParent(h), &tl);
    return RECT{tl.x, tl.y, rc.right - rc.left, rc.bottom - rc.top};
}

TEST_F(UpDownTest, TheQuickDateTemplateHasItsFiveControlsAndTheUpDownSitsInTheEditsRightStrip) {
    struct Case {
        int id;
        const char* cls;
        RECT place; // x, y, width, height in pixels
        bool visible;
    } cases[] = {
        // The edit's template place (14, 4, 76, 12) maps to (21, 7, 114, 20); the up-down takes its 15
        // right-hand pixels.
        {658, "Edit", {21, 7, 99, 20}, true},      {1018, "msctls_updown32", {120, 7, 15, 20}, true},
        {430, "Static", {5, 36, 149, 141}, false}, {1, "Button", {5, 182, 72, 23}, true},
        {2, "Button", {81, 182, 72, 23}, true},
    };
    int n = 0;
    for (HWND c = GetWindow(dlg.m_hWnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        ++n;
    EXPECT_EQ(n, 5);
    // IsWindowVisible also asks the parents, so the dialog must be shown before the visible column
    // can be checked.
    dlg.ShowWindow(SW_SHOW);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        HWND h = ::GetDlgItem(dlg.m_hWnd, c.id);
        ASSERT_NE(h, nullptr);
        char cls[32];
        GetClassName(h, cls, sizeof cls);
        EXPECT_STREQ(cls, c.cls);
        RECT r = InParent(h);
        EXPECT_EQ(r.left, c.place.left);
        EXPECT_EQ(r.top, c.place.top);
        EXPECT_EQ(r.right, c.place.right);
        EXPECT_EQ(r.bottom, c.place.bottom);
        EXPECT_EQ(bool(IsWindowVisible(h)), c.visible);
    }
    EXPECT_EQ(spin.GetBuddy()->m_hWnd, edit);
    int lo, hi;
    spin.GetRange(lo, hi);
    // The lower limit is greater than the upper one: untouched, the control counts from 100 down
    // to 0.
    EXPECT_EQ(lo, 100);
    EXPECT_EQ(hi, 0);
    EXPECT_TRUE(SaveControlPng(spin.m_hWnd, Scratch("updown.png"), "updown.png"));
}

// Clicks log UDN_DELTAPOS, the buddy's EN_CHANGE, SB_THUMBPOSITION and, on release, SB_ENDSCROLL; an
// answer of 1 keeps the text, a changed step is applied; at a limit nothing is sent unless the control
// wraps.
TEST_F(UpDownTest, ClickOrders) {
    // The log and text of one full click. A refused step logs only its UDN_DELTAPOS, with no
    // SB_ENDSCROLL on release. When a step passes the end of a wrapping range it lands on the
    // other limit, not on the remainder: 9 plus 3 in 0 to 10 gives 0, not 2.
    struct Case {
        const char* name;
        int lower, upper, pos;
        bool up, wrap;
        LRESULT answer;
        std::vector<std::string> log;
        const char* text;
        int changedDelta = 0;
    } cases[] = {
        {"up",
         0,
         10,
         5,
         true,
         false,
         0,
         {"UDN_DELTAPOS 5 1", "EN_CHANGE", "SB_THUMBPOSITION 6", "SB_ENDSCROLL"},
         "6"},
        {"down",
         0,
         10,
         5,
         false,
         false,
         0,
         {"UDN_DELTAPOS 5 -1", "EN_CHANGE", "SB_THUMBPOSITION 4", "SB_ENDSCROLL"},
         "4"},
        {"answered 1", 0, 10, 5, true, false, 1, {"UDN_DELTAPOS 5 1"}, "5"},
        {"at the upper limit", 0, 10, 10, true, false, 0, {}, "10"},
        {"at the lower limit", 0, 10, 0, false, false, 0, {}, "0"},
        // The notification proposes the step; the wrap is applied after it.
        {"wrapping",
         0,
         10,
         10,
         true,
         true,
         0,
         {"UDN_DELTAPOS 10 1", "EN_CHANGE", "SB_THUMBPOSITION 0", "SB_ENDSCROLL"},
         "0"},
        {"wrapping down",
         0,
         10,
         0,
         false,
         true,
         0,
         {"UDN_DELTAPOS 0 -1", "EN_CHANGE", "SB_THUMBPOSITION 10", "SB_ENDSCROLL"},
         "10"},
        // The parent may change the step before it is applied.
        {"a changed step",
         0,
         10,
         5,
         true,
         false,
         0,
         {"UDN_DELTAPOS 5 1", "EN_CHANGE", "SB_THUMBPOSITION 7", "SB_ENDSCROLL"},
         "7",
         2},
        {"a changed step past the end wraps",
         0,
         10,
         9,
         true,
         true,
         0,
         {"UDN_DELTAPOS 9 1", "EN_CHANGE", "SB_THUMBPOSITION 0", "SB_ENDSCROLL"},
         "0",
         3},
        // The default range runs from 100 down to 0: the up arrow moves towards 0.
        {"default range up", 100, 0, 0, true, false, 0, {}, "0"},
        {"default range down",
         100,
         0,
         0,
         false,
         false,
         0,
         {"UDN_DELTAPOS 0 1", "EN_CHANGE", "SB_THUMBPOSITION 1", "SB_ENDSCROLL"},
         "1"},
        {"thousands",
         0,
         2000,
         999,
         true,
         false,
         0,
         {"UDN_DELTAPOS 999 1", "EN_CHANGE", "SB_THUMBPOSITION 1000", "SB_ENDSCROLL"},
         "1,000"},
    };
    // Read once before the loop, so that a wrapping case doesn't hand UDS_WRAP on to the next.
    DWORD style = spin.GetStyle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetWindowLong(spin.m_hWnd, GWL_STYLE, LONG(c.wrap ? style | UDS_WRAP : style));
        // The range goes first, because a position is held to the range in force: 999 would not
        // survive the range of an earlier case.
        spin.SetRange32(c.lower, c.upper);
        spin.SetPos32(c.pos);
        g_answer = c.answer;
        g_changedDelta = c.changedDelta;
        g_log.clear();
        Click(c.up);
        EXPECT_EQ(g_log, c.log);
        EXPECT_EQ(EditText(), c.text);
    }
}

// The position comes from the buddy's text, which a user may have typed.
TEST_F(UpDownTest, ThePositionIsReadFromTheBuddyAndArrowKeysInTheBuddyStep) {
    spin.SetRange(-20, 20);
    SetWindowText(edit, "-7");
    // The low word carries the position in 16 bits, so -7 reads as 65529 until it is cast to
    // short. A nonzero high word marks a text that is not a number, as with "seven" below.
    EXPECT_EQ(spin.GetPos(), -7 & 0xFFFF);
    EXPECT_EQ(short(spin.GetPos()), -7);
    SetWindowText(edit, "seven");
    EXPECT_NE(HIWORD(DWORD(spin.GetPos())), 0);
    BOOL bad = FALSE;
    spin.GetPos32(&bad);
    EXPECT_TRUE(bad);
    SetWindowText(edit, "12");
    g_log.clear();
    // The keys are sent to the edit, not the up-down, yet they bring the same four log lines as a
    // click on the upper arrow.
    SendMessage(edit, WM_KEYDOWN, VK_UP, 0);
    SendMessage(edit, WM_KEYUP, VK_UP, 0);
    EXPECT_EQ(g_log, (std::vector<std::string>{"UDN_DELTAPOS 12 1", "EN_CHANGE", "SB_THUMBPOSITION 13",
                                               "SB_ENDSCROLL"}));
    EXPECT_EQ(EditText(), "13");
    // Other keys reach the edit as before.
    SendMessage(edit, EM_SETSEL, 0, -1);
    SendMessage(edit, WM_CHAR, '4', 0);
    EXPECT_EQ(EditText(), "4");
}

// A buddy subclassed after the up-down shows its own text for the number and reads it back by WM_GETTEXT.
class CDayEdit : public CWnd {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_SETTEXT && lp) {
            // Must stay a named local: the message points into it until the base call returns.
            std::string shown = std::string("day ") + reinterpret_cast<LPCSTR>(lp);
            return CWnd::WindowProc(msg, wp, LPARAM(reinterpret_cast<intptr_t>(shown.c_str())));
        }
        // Without room for more than the four characters of the prefix there is nothing to
        // translate, and the call goes through as it is.
        if (msg == WM_GETTEXT && wp > 4) {
            LRESULT n = CWnd::WindowProc(msg, wp, lp);
            auto* buf = reinterpret_cast<LPSTR>(lp);
            if (n > 4 && std::string(buf, 4) == "day ") {
                std::string rest(buf + 4);
                std::copy(rest.begin(), rest.end() + 1, buf);
                // The caller expects the length of what it now finds in the buffer: "day 30" is 6
                // characters long, and 2 are reported.
                return LRESULT(rest.size());
            }
            return n;
        }
        return CWnd::WindowProc(msg, wp, lp);
    }
};

TEST_F(UpDownTest, ASubclassedBuddyTranslatesTheText) {
    CDayEdit day;
    ASSERT_TRUE(day.SubclassWindow(edit));
    spin.SetRange(1, 31);
    spin.SetPos(30);
    EXPECT_EQ(EditText(), "30"); // through the subclass: the number
    char raw[32];
    // Calling DefWindowProc directly goes past the subclass and shows the text the edit really
    // holds.
    DefWindowProc(edit, WM_GETTEXT, sizeof raw, LPARAM(reinterpret_cast<intptr_t>(raw)));
    EXPECT_STREQ(raw, "day 30");
    // The first click goes from 30 to 31, and the second meets the upper limit and changes
    // nothing.
    Click(true);
    Click(true);
    DefWindowProc(edit, WM_GETTEXT, sizeof raw, LPARAM(reinterpret_cast<intptr_t>(raw)));
    EXPECT_STREQ(raw, "day 31");
    SendMessage(edit, WM_KEYDOWN, VK_DOWN, 0); // the arrow keys still reach the up-down under the subclass
    SendMessage(edit, WM_KEYUP, VK_DOWN, 0);
    EXPECT_EQ(short(spin.GetPos()), 30);
    // The edit outlives the local object, so the subclass must be taken off before day goes out of
    // scope.
    day.UnsubclassWindow();
}

// Holding an arrow repeats after half a second, then every 100 ms, on the manual clock.
TEST_F(UpDownTest, HoldingAnArrowRepeats) {
    spin.SetRange32(0, 100);
    spin.SetPos32(0);
    // Pressed without a release, so the first step comes at once and the rest are left to the
    // timer.
    VLMouseButtonForTest(spin.m_hWnd, 7, 4, true);
    VLPumpMessages();
    EXPECT_EQ(spin.GetPos32(), 1);
    PumpTimers(499);
    EXPECT_EQ(spin.GetPos32(), 1);
    PumpTimers(1);
    EXPECT_EQ(spin.GetPos32(), 2);
    // Three more repeats at 100 ms each take the position from 2 to 5.
    PumpTimers(300);
    EXPECT_EQ(spin.GetPos32(), 5);
    VLMouseButtonForTest(spin.m_hWnd, 7, 4, false);
    VLPumpMessages();
    // A full second without a change shows that the release has stopped the repeat.
    PumpTimers(1000);
    EXPECT_EQ(spin.GetPos32(), 5);
}

} // namespace
