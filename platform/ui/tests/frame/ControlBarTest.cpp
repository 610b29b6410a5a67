/*
 * Tests tool bars, status bars and dialog bars inside a real frame: their updating, clicks, tips,
 * layout, docking and saved state. The fixture builds a frame with one tool bar and one status bar
 * and makes it the application's main window, which is how idle updates and commands reach the
 * bars. Handlers in the application log command ids in a shared list that is emptied before each
 * test. Positions are read back from the windows, so layout must have run before they are
 * compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "gdi/Gdi.h"
#include "ui/CCmdUI.h"
#include "ui/CDialogBar.h"
#include "ui/CFrameWnd.h"
#include "ui/CStatusBar.h"
#include "ui/CToolBar.h"
#include "ui/Controls.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

namespace {

// ID_NOBODY and IDC_ZOOM have no entry in any map here, while ID_CHECKED has both a command and an
// update handler.
constexpr UINT ID_NOBODY = 102, ID_CHECKED = 103, IDC_ZOOM = 1050;
std::vector<UINT> g_commands;

class CBarApp : public CWinApp {
public:
    CBarApp() : CWinApp("Bars") {}
    void OnNew() { g_commands.push_back(ID_FILE_NEW); }
    void OnChecked() { g_commands.push_back(ID_CHECKED); }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    // The status bar asks for its indicator text along the same route as a button's state, so the
    // application can supply it.
    void OnUpdateIndicator(CCmdUI* ui) { ui->SetText("CAPS"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBarApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, OnNew)
ON_COMMAND(ID_CHECKED, OnChecked)
ON_UPDATE_COMMAND_UI(ID_CHECKED, OnUpdateChecked)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateIndicator)
END_MESSAGE_MAP()

class ControlBar : public FrameTest {
protected:
    // The order matters: the bars need the frame's window as parent, and RecalcLayout comes last
    // so that it places both bars.
    void SetUp() override {
        FrameTest::SetUp();
        g_commands.clear();
        frame = new CFrameWnd;
        ASSERT_TRUE(frame->Create(nullptr, "Bars", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        app.m_pMainWnd = frame;
        ASSERT_TRUE(tools.Create(frame));
        ASSERT_TRUE(tools.LoadBitmap(10));
        // Button indexes count the separator: 0 is New, 1 the separator, 2 the button without a
        // handler, 3 the checked one.
        const UINT buttons[] = {ID_FILE_NEW, ID_SEPARATOR, ID_NOBODY, ID_CHECKED};
        ASSERT_TRUE(tools.SetButtons(buttons, 4));
        ASSERT_TRUE(status.Create(frame));
        const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        ASSERT_TRUE(status.SetIndicators(panes, 2));
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
    }
    void TearDown() override {
        // A test may already have destroyed the frame, which then deleted itself and left the
        // frame pointer dangling. The main window pointer is null in that case, so it is the one
        // to ask.
        if (app.m_pMainWnd) frame->DestroyWindow();
        FrameTest::TearDown();
    }
    // Members are destroyed in reverse order, so the bars go before the application object.
    CBarApp app;
    CFrameWnd* frame = nullptr;
    CToolBar tools;
    CStatusBar status;
};

TEST_F(ControlBar, IdleUpdateGreysButtonsNobodyHandlesAndSetsIndicators) {
    // Nothing is greyed until an idle round has asked the route; button 2 changes between this
    // line and the checks below.
    EXPECT_EQ(tools.GetButtonStyle(2) & TBBS_DISABLED, 0u);
    VLRunIdleForTest();
    EXPECT_EQ(tools.GetButtonStyle(0) & TBBS_DISABLED, 0u);
    EXPECT_NE(tools.GetButtonStyle(2) & TBBS_DISABLED, 0u);
    EXPECT_NE(tools.GetButtonStyle(3) & TBBS_CHECKED, 0u);
    EXPECT_EQ(status.GetPaneText(1), "CAPS");
    EXPECT_EQ(status.GetPaneText(0), "Ready");
}

TEST_F(ControlBar, AClickedButtonSendsItsCommandAlongTheRoute) {
    // The idle round greys button 2 first. Without it the click on that button would not be a
    // click on a disabled one.
    VLRunIdleForTest();
    for (int index : {0, 2, 3}) {
        CRect r;
        // Item rectangles are in the bar's client coordinates, which is what the click helper is
        // given along with the bar's handle.
        tools.GetItemRect(index, &r);
        VLClickForTest(tools.m_hWnd, r.CenterPoint().x, r.CenterPoint().y);
        VLPumpMessages();
    }
    // The greyed button did nothing.
    EXPECT_EQ(g_commands, (std::vector<UINT>{ID_FILE_NEW, ID_CHECKED}));
}

TEST_F(ControlBar, LayoutSeparatorsAndStrings) {
    CRect client, bar, st, sep;
    frame->GetClientRect(&client);
    tools.GetWindowRect(&bar);
    status.GetWindowRect(&st);
    EXPECT_EQ(bar.Height(), 28);
    EXPECT_EQ(st.Height(), 20);
    EXPECT_EQ(bar.Width(), client.Width());
    tools.GetItemRect(1, &sep);
    EXPECT_EQ(sep.Width(), 8);
    // A separator widened for a combo box moves the buttons after it.
    CRect before;
    tools.GetItemRect(2, &before);
    tools.SetButtonInfo(1, IDC_ZOOM, TBBS_SEPARATOR, 120);
    tools.GetItemRect(1, &sep);
    EXPECT_EQ(sep.Width(), 120);
    CRect after;
    tools.GetItemRect(2, &after);
    // The separator grew from 8 to 120 pixels, so the next button moves right by 120 - 8 = 112.
    EXPECT_EQ(after.left - before.left, 112);
    // The status text and the tip are two parts of the one string that belongs to the button's
    // command id.
    EXPECT_EQ(tools.GetStatusText(0), "Create a new document");
    EXPECT_EQ(tools.GetTipText(0), "New");
    frame->SetMessageText(ID_FILE_NEW);
    EXPECT_EQ(status.GetPaneText(0), "Create a new document");
}

// The width the tip takes for a text (the tip is sized to its text), so a test can tell which text shows.
int TipWidthFor(HWND tip, const std::string& text) {
    // Measured on the tip's own window. A text 30 pixels wide would give 38, with the 8 added
    // below.
    HDC dc = GetDC(tip);
    SIZE sz{};
    GetTextExtentPoint32(dc, text.c_str(), int(text.size()), &sz);
    ReleaseDC(tip, dc);
    return sz.cx + 8;
}

TEST_F(ControlBar, TipsShowTheTipPartOfTheButtonsStringAfterTheDelay) {
    // Replaces the fixture's buttons: index 2 now has a string with a tip part, index 3 has no
    // string.
    const UINT buttons[] = {ID_FILE_NEW, ID_SEPARATOR, ID_VIEW_TOOLBAR, ID_NOBODY};
    ASSERT_TRUE(tools.SetButtons(buttons, 4));
    auto over = [&](int index) {
        CRect r;
        tools.GetItemRect(index, &r);
        CPoint p = r.CenterPoint();
        CPoint screen = p;
        tools.ClientToScreen(&screen);
        // The cursor position is set in screen coordinates and the message carries client
        // coordinates; both must name the same point.
        VLSetCursorPosForTest(screen.x, screen.y);
        tools.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    };
    // A bar without CBRS_TOOLTIPS has no tips.
    over(0);
    // Twice the delay of 500 ms, so a tip that was going to show would have shown.
    PumpTimers(1000);
    EXPECT_EQ(tools.GetToolTips(), nullptr);
    tools.SetBarStyle(tools.GetBarStyle() | CBRS_TOOLTIPS);
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* shown; // nullptr: no tip
    } cases[] = {
        {"over New, not yet",
         [&] {
             over(0);
             // 499 ms is one short of the delay; the next case pumps the single missing one, and
             // the tip appears at 500.
             PumpTimers(499);
         },
         nullptr},
        {"after the delay", [&] { PumpTimers(1); }, "New"},
        {"the next button",
         [&] {
             over(2);
             PumpTimers(600);
         },
         "Toggle ToolBar"},
        {"a button without a string",
         [&] {
             over(3);
             PumpTimers(1000);
         },
         nullptr},
        {"the separator",
         [&] {
             over(1);
             PumpTimers(1000);
         },
         nullptr},
        {"back over New",
         [&] {
             over(0);
             PumpTimers(600);
         },
         "New"},
        {"a press",
         [&] {
             CRect r;
             tools.GetItemRect(0, &r);
             // Press and release on New hide its tip, and they are also a full click, which
             // accounts for the single command checked at the end.
             tools.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
             tools.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        CToolTipCtrl* tip = tools.GetToolTips();
        // The tip control exists as soon as the style is set and the mouse has moved, even while
        // it is hidden.
        ASSERT_NE(tip, nullptr);
        ASSERT_EQ(bool(tip->IsWindowVisible()), c.shown != nullptr);
        if (!c.shown) continue;
        CRect rc;
        tip->GetWindowRect(&rc);
        // Only one width fits each expected text here, so comparing widths stands in for reading
        // the text.
        EXPECT_EQ(rc.Width(), TipWidthFor(tip->m_hWnd, c.shown));
        if (std::string(c.shown) == "Toggle ToolBar") {
            EXPECT_TRUE(VLSaveWindowAsPng(tip->m_hWnd, Scratch("toolbar-tip.png").c_str()));
        }
    }
    EXPECT_EQ(g_commands, (std::vector<UINT>{ID_FILE_NEW}));
}

TEST_F(ControlBar, DockingFloatingAndTheSavedState) {
    // Docking has to be enabled on the frame and on the bar before the bar can be docked or
    // floated.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    tools.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&tools, AFX_IDW_DOCKBAR_LEFT);
    CRect r;
    tools.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 29);
    frame->FloatControlBar(&tools, CPoint(500, 100));
    EXPECT_TRUE(tools.IsFloating());
    // A floating bar sits in a small frame window of its own and is no longer a child of the main
    // frame.
    EXPECT_NE(tools.GetParent()->m_hWnd, frame->m_hWnd);
    frame->SaveBarState("Bars");
    // One section per bar; the tool bar's says it floats, the status bar's that it is docked at the bottom.
    EXPECT_EQ(app.GetProfileInt("Bars-Summary", "Bars", 0), 2u);
    // Which bar is saved in which section is left open; BarID tells them apart.
    for (const char* section : {"Bars-Bar0", "Bars-Bar1"}) {
        bool isTools = app.GetProfileInt(section, "BarID", 0) == 0xE800u;
        // The default of 9 is neither 0 nor 1, so a missing entry fails the check instead of
        // passing for docked.
        EXPECT_EQ(app.GetProfileInt(section, "Floating", 9), isTools ? 1u : 0u) << section;
        if (!isTools) {
            EXPECT_EQ(app.GetProfileInt(section, "BarID", 0), 0xE801u);
        }
    }
    // Both bars are moved away from the saved state, the tool bar docked and the status bar
    // hidden, so that LoadBarState has something to undo.
    frame->DockControlBar(&tools, AFX_IDW_DOCKBAR_TOP);
    EXPECT_FALSE(tools.IsFloating());
    frame->ShowControlBar(&status, FALSE, FALSE);
    frame->LoadBarState("Bars");
    EXPECT_TRUE(tools.IsFloating());
    EXPECT_TRUE(status.IsVisible());
}

TEST_F(ControlBar, BarsThatOutliveTheirFrameForgetIt) {
    frame->EnableDocking(CBRS_ALIGN_ANY);
    tools.EnableDocking(CBRS_ALIGN_ANY);
    frame->FloatControlBar(&tools, CPoint(500, 100));
    ASSERT_TRUE(tools.IsFloating());
    // The frame deletes itself with its window; the bars, members of the fixture, stay.
    frame->DestroyWindow();
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    // The frame is deleted by now; a bar that still pointed to it would hold a dangling pointer
    // when the fixture destroys it.
    EXPECT_EQ(status.GetDockingFrame(), nullptr);
    EXPECT_EQ(tools.GetDockingFrame(), nullptr);
    EXPECT_FALSE(tools.IsFloating());
}

TEST_F(ControlBar, DialogBarButtonsFollowTheRoute) {
    CDialogBar bar;
    ASSERT_TRUE(bar.Create(frame, 210, CBRS_TOP, 0xE805));
    VLRunIdleForTest();
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar.m_hWnd, int(ID_FILE_NEW))));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(bar.m_hWnd, int(ID_NOBODY))));
    // IDC_ZOOM has no handler either and yet stays enabled, so lacking a handler does not grey
    // every kind of control.
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar.m_hWnd, int(IDC_ZOOM))));
    ::SendMessage(::GetDlgItem(bar.m_hWnd, int(ID_FILE_NEW)), BM_CLICK, 0, 0);
    EXPECT_EQ(g_commands, std::vector<UINT>{ID_FILE_NEW});
}

} // namespace

TEST_F(ControlBar, BarsDockedAtARowsPlaceShareItInOrderAndKeepTheirLengths) {
    frame->EnableDocking(CBRS_ALIGN_ANY);
    // Made hidden, each is shown only when it is docked.
    CToolBar second, third, low;
    const UINT two[] = {ID_FILE_NEW, ID_NOBODY};
    for (auto [bar, id] : {std::pair{&second, 0xE810u}, std::pair{&third, 0xE811u}, std::pair{&low, 0xE812u}}) {
        ASSERT_TRUE(bar->Create(frame, WS_CHILD | CBRS_TOP, id));
        ASSERT_TRUE(bar->LoadBitmap(10));
        ASSERT_TRUE(bar->SetButtons(two, 2));
    }
    // DockControlBar takes its place in screen coordinates, while the checks below compare client
    // coordinates; this lambda and rectOf convert between them.
    auto toScreen = [this](CRect r) {
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        frame->ClientToScreen(&a);
        frame->ClientToScreen(&b);
        return CRect(a.x, a.y, b.x, b.y);
    };
    auto rectOf = [this](CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        POINT a{r.left, r.top}, b{r.right, r.bottom};
        frame->ScreenToClient(&a);
        frame->ScreenToClient(&b);
        return CRect(a.x, a.y, b.x, b.y);
    };
    // Works on a copy. One pixel is enough to sort the new bar after its neighbour: next to a bar
    // whose left is 0 the place starts at 1.
    auto rightOf = [](CRect r) { return r.OffsetRect(1, 0), r; };
    // Shown first, then placed beside the neighbour where it is then.
    auto dock = [&](CToolBar& bar, UINT side, CToolBar* neighbour) {
        // Showing the bar can move the neighbour, so the place is worked out after this call.
        frame->ShowControlBar(&bar, TRUE, FALSE);
        const CRect place = neighbour ? toScreen(rightOf(rectOf(*neighbour))) : CRect();
        frame->DockControlBar(&bar, side, neighbour ? &place : nullptr);
    };
    frame->DockControlBar(&tools, AFX_IDW_DOCKBAR_TOP);
    dock(second, AFX_IDW_DOCKBAR_TOP, &tools);
    dock(third, AFX_IDW_DOCKBAR_TOP, nullptr);
    CRect client;
    frame->GetClientRect(&client);
    // Snapshots: they do not follow later moves, and a.bottom below relies on the first row
    // keeping its height.
    const CRect a = rectOf(tools), b = rectOf(second), c = rectOf(third);
    // One row: the first bar, then the second just past it, each as long as its buttons.
    EXPECT_EQ(a.top, 0);
    EXPECT_EQ(b.top, 0);
    EXPECT_EQ(b.left, a.right);
    EXPECT_EQ(a.Width(), tools.CalcFixedLayout(FALSE, TRUE).cx);
    EXPECT_EQ(b.Width(), second.CalcFixedLayout(FALSE, TRUE).cx);
    EXPECT_LT(b.right, client.right);
    // A bar docked with no place has a row of its own below, as long as the frame.
    EXPECT_EQ(c.top, a.bottom);
    EXPECT_EQ(c.Width(), client.Width());

    // A place further along the row is kept; a place past the end is pulled back inside.
    for (auto [left, expected] : {std::pair{250, 250}, std::pair{390, int(client.right) - b.Width()}}) {
        const CRect along = toScreen(CRect(left, 2, left + 10, 12));
        frame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP, &along);
        EXPECT_EQ(rectOf(second).left, expected) << left;
        EXPECT_EQ(rectOf(second).top, 0) << left;
        EXPECT_EQ(rectOf(third).top, a.bottom) << left;
    }

    // At the bottom, above the status bar: a row of two, its first bar where the second goes in.
    dock(low, AFX_IDW_DOCKBAR_BOTTOM, nullptr);
    // The bar leaves the top row for the bottom one, alongside low, which until then filled a row
    // by itself and now shrinks to its buttons.
    dock(third, AFX_IDW_DOCKBAR_BOTTOM, &low);
    const CRect s = rectOf(status), l = rectOf(low), t = rectOf(third);
    EXPECT_EQ(l.bottom, s.top);
    EXPECT_EQ(t.top, l.top);
    EXPECT_EQ(t.left, l.right);

    // Hidden, a bar gives its place up: the one left alone is as long as the frame, as any bar alone in
    // a row. Docked again without a place, a bar leaves its row.
    frame->ShowControlBar(&tools, FALSE, FALSE);
    // The second bar had been pushed to the right end of the row; alone, it starts at 0 again and
    // spans the client width.
    EXPECT_EQ(rectOf(second).left, 0);
    EXPECT_EQ(rectOf(second).Width(), client.Width());
    frame->ShowControlBar(&tools, TRUE, FALSE);
    // The tool bar is back in the row, so without a place the second bar gets a new row directly
    // below it.
    frame->DockControlBar(&second, AFX_IDW_DOCKBAR_TOP);
    EXPECT_EQ(rectOf(second).top, rectOf(tools).bottom);
    EXPECT_EQ(rectOf(second).Width(), client.Width());
}
