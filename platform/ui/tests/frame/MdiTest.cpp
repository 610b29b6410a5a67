#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "gdi/SystemMetrics.h"
#include "settings/CRecentFileList.h"
#include "ui/CCmdUI.h"
#include "ui/CDocument.h"
#include "ui/CMDIChildWnd.h"
#include "ui/CMDIFrameWnd.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/CView.h"
#include "ui/ControlTestHooks.h"
#include "ui/Menus.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

namespace {

std::vector<std::string> g_visits;
constexpr UINT ID_ONLY_APP = 300;

#define VL_VISIT(name)                                                                                       \
    BOOL OnVisit(UINT) {                                                                                     \
        g_visits.push_back(name);                                                                            \
        return FALSE;                                                                                        \
    }

class CMdiApp : public CWinApp {
public:
    CMdiApp() : CWinApp("Mdi") {}
    VL_VISIT("application")
    void OnOnly() { g_visits.push_back("handled"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMdiApp, CWinApp)
ON_COMMAND_EX(ID_ONLY_APP, OnVisit)
ON_COMMAND(ID_ONLY_APP, OnOnly)
END_MESSAGE_MAP()

class CMdiDoc : public CDocument {
    DECLARE_DYNCREATE(CMdiDoc)
public:
    VL_VISIT("document")
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMdiDoc, CDocument)
BEGIN_MESSAGE_MAP(CMdiDoc, CDocument)
ON_COMMAND_EX(ID_ONLY_APP, OnVisit)
END_MESSAGE_MAP()

class CMdiView : public CView {
    DECLARE_DYNCREATE(CMdiView)
public:
    VL_VISIT("view")
    void OnDraw(CDC*) override {}
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMdiView, CView)
BEGIN_MESSAGE_MAP(CMdiView, CView)
ON_COMMAND_EX(ID_ONLY_APP, OnVisit)
END_MESSAGE_MAP()

class CMdiChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CMdiChild)
public:
    VL_VISIT("child frame")
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CMdiChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CMdiChild, CMDIChildWnd)
ON_COMMAND_EX(ID_ONLY_APP, OnVisit)
END_MESSAGE_MAP()

class CMdiMain : public CMDIFrameWnd {
public:
    VL_VISIT("main frame")
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMdiMain, CMDIFrameWnd)
ON_COMMAND_EX(ID_ONLY_APP, OnVisit)
END_MESSAGE_MAP()

class Mdi : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        g_visits.clear();
        tmpl = new CMultiDocTemplate(1, RUNTIME_CLASS(CMdiDoc), RUNTIME_CLASS(CMdiChild),
                                     RUNTIME_CLASS(CMdiView));
        app.AddDocTemplate(tmpl);
        main = new CMdiMain;
        ASSERT_TRUE(main->LoadFrame(3));
        main->MoveWindow(0, 0, 800, 600);
        main->ShowWindow(SW_SHOW);
        app.m_pMainWnd = main;
    }
    void TearDown() override {
        if (app.m_pMainWnd) main->DestroyWindow();
        FrameTest::TearDown();
    }
    CMdiApp app;
    CMultiDocTemplate* tmpl = nullptr;
    CMdiMain* main = nullptr;
};

TEST_F(Mdi, ACommandOnlyTheApplicationHandlesVisitsEveryLevelInOrder) {
    ASSERT_TRUE(tmpl->OpenDocumentFile(nullptr));
    ASSERT_TRUE(main->MDIGetActive());
    main->SendMessage(WM_COMMAND, ID_ONLY_APP);
    EXPECT_EQ(g_visits, (std::vector<std::string>{"view", "document", "child frame", "main frame",
                                                  "application", "handled"}));
    // Without a child the main frame still comes before the application.
    main->MDIGetActive()->DestroyWindow();
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    g_visits.clear();
    main->SendMessage(WM_COMMAND, ID_ONLY_APP);
    EXPECT_EQ(g_visits, (std::vector<std::string>{"main frame", "application", "handled"}));
}

TEST_F(Mdi, ActiveChildGivesTheTitlesAndTheWindowMenu) {
    CDocument* a = tmpl->OpenDocumentFile(nullptr);
    CDocument* b = tmpl->OpenDocumentFile(nullptr);
    ASSERT_TRUE(a && b);
    CString title;
    main->GetWindowText(title);
    EXPECT_EQ(title, "Frame test - Calendr2");
    EXPECT_EQ(main->GetActiveDocument(), b);
    CMDIChildWnd* childA = main->GetChild(1);
    childA->MDIActivate();
    main->GetWindowText(title);
    EXPECT_EQ(title, "Frame test - Calendr1");
    EXPECT_EQ(main->GetActiveDocument(), a);
    EXPECT_EQ(main->GetWindowMenuText(0), "&1 Calendr1");
    EXPECT_EQ(main->GetWindowMenuText(1), "&2 Calendr2");
    // The Window menu's second entry activates the second child.
    main->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD + 1);
    EXPECT_EQ(main->GetActiveDocument(), b);
    // A second window on one document numbers both.
    main->SendMessage(WM_COMMAND, ID_WINDOW_NEW);
    EXPECT_EQ(b->GetViewCount(), 2);
    main->MDIGetActive()->GetWindowText(title);
    EXPECT_EQ(title, "Calendr2:2");
}

TEST_F(Mdi, WindowCommandsPlaceChildrenInClientCoordinates) {
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(tmpl->OpenDocumentFile(nullptr));
    CRect client;
    ::GetClientRect(main->m_hWndMDIClient, &client);
    auto placed = [&](CMDIChildWnd* c) {
        CRect r;
        c->GetWindowRect(&r);
        POINT tl{r.left, r.top};
        ::ScreenToClient(main->m_hWndMDIClient, &tl);
        return CRect(tl, r.Size());
    };
    main->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT);
    int w = client.Width() / 3;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(placed(main->GetChild(i)).left, i * w) << i;
    main->SendMessage(WM_COMMAND, ID_WINDOW_CASCADE);
    // The active child ends on top, furthest down the cascade.
    EXPECT_EQ(placed(main->GetChild(0)).TopLeft(), CPoint(48, 48));
    EXPECT_EQ(placed(main->GetChild(2)).TopLeft(), CPoint(0, 0));
    main->MDIMaximize(main->GetChild(0));
    EXPECT_EQ(placed(main->GetChild(0)), client);
    main->MDIRestore(main->GetChild(0));
    EXPECT_EQ(placed(main->GetChild(0)).TopLeft(), CPoint(48, 48));
    main->MDINext();
    EXPECT_EQ(main->GetChild(2)->GetActiveDocument()->GetTitle(), "Calendr3");
}

TEST_F(Mdi, WindowCommandsAreGreyWithoutAChild) {
    struct CRecord : CCmdUI {
        void Enable(BOOL on) override {
            CCmdUI::Enable(on);
            enabled = on;
        }
        int enabled = -1;
    };
    CRecord ui;
    ui.m_nID = ID_WINDOW_CASCADE;
    ui.DoUpdate(main, TRUE);
    EXPECT_EQ(ui.enabled, FALSE);
    ASSERT_TRUE(tmpl->OpenDocumentFile(nullptr));
    ui.DoUpdate(main, TRUE);
    EXPECT_EQ(ui.enabled, TRUE);
}

struct MenuSeen {
    std::vector<std::string> texts;
    std::vector<UINT> states;
};

// Reads the pop-up as it is shown, then closes it as a user would.
void ReadAndClose(HWND menuWnd, HMENU menu, void* context) {
    auto* seen = static_cast<MenuSeen*>(context);
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        char text[128] = {};
        ::GetMenuString(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        seen->texts.push_back(text);
        seen->states.push_back(::GetMenuState(menu, UINT(i), MF_BYPOSITION));
    }
    VLPressKeyForTest(menuWnd, VK_ESCAPE);
}

MenuSeen ShowPopup(CMDIFrameWnd* frame, int index) {
    MenuSeen seen;
    VLSetMenuScript(&ReadAndClose, &seen);
    HMENU popup = ::GetSubMenu(::GetMenu(frame->m_hWnd), index);
    ::TrackPopupMenu(popup, TPM_LEFTALIGN, 10, 10, 0, frame->m_hWnd, nullptr);
    VLSetMenuScript(nullptr);
    return seen;
}

TEST_F(Mdi, ThePopupIsUpdatedBeforeItShowsAndTheTemplateMenuFollowsTheChild) {
    HMENU own = ::GetMenu(main->m_hWnd);
    ASSERT_TRUE(own);
    ASSERT_TRUE(tmpl->m_hMenuShared);
    ASSERT_TRUE(tmpl->OpenDocumentFile(nullptr));
    EXPECT_EQ(::GetMenu(main->m_hWnd), tmpl->m_hMenuShared);
    MenuSeen file = ShowPopup(main, 0);
    ASSERT_EQ(file.texts.size(), 4u);
    EXPECT_EQ(file.texts[3], "Nobody");
    EXPECT_TRUE(file.states[3] & MF_GRAYED);  // nobody on the route handles 102
    EXPECT_FALSE(file.states[2] & MF_GRAYED); // the document saves
    EXPECT_FALSE(file.states[1] & MF_GRAYED); // and closes
    MenuSeen window = ShowPopup(main, 1);
    ASSERT_EQ(window.texts.size(), 4u);
    EXPECT_EQ(window.texts[3], "&1 Calendr1");
    EXPECT_TRUE(window.states[3] & MF_CHECKED);
    // The last child gone, the frame's own menu comes back.
    main->MDIGetActive()->DestroyWindow();
    EXPECT_EQ(::GetMenu(main->m_hWnd), own);
}

TEST_F(Mdi, RecentFilesFillTheirPlaceInTheFileMenu) {
    app.LoadStdProfileSettings(4);
    MenuSeen empty = ShowPopup(main, 0);
    ASSERT_GE(empty.texts.size(), 4u);
    EXPECT_EQ(empty.texts[3], "Recent File");
    EXPECT_TRUE(empty.states[3] & MF_GRAYED);
    app.AddToRecentFileList("C:\\A.VL3");
    app.AddToRecentFileList("C:\\B.VL3");
    MenuSeen two = ShowPopup(main, 0);
    ASSERT_EQ(two.texts.size(), 7u);
    EXPECT_EQ(two.texts[3], "&1 C:\\B.VL3");
    EXPECT_EQ(two.texts[4], "&2 C:\\A.VL3");
    EXPECT_EQ(two.texts[6], "E&xit");
}

} // namespace

namespace {

COLORREF PixelAt(const std::vector<DWORD>& px, int cx, int x, int y) {
    DWORD c = px[size_t(y) * size_t(cx) + size_t(x)];
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// Each child has a title bar in the MDI client; only the active one shows the active colours, and
// dragging a title bar moves that child and activates it.
TEST_F(Mdi, ChildTitleBarsShowTheActiveChildAndMoveTheirChild) {
    ASSERT_TRUE(tmpl->OpenDocumentFile(nullptr));
    ASSERT_TRUE(tmpl->OpenDocumentFile(nullptr));
    CMDIChildWnd* first = main->GetChild(1);
    CMDIChildWnd* second = main->GetChild(0);
    ASSERT_EQ(main->MDIGetActive(), second);
    auto captionPixels = [&] {
        std::vector<DWORD> px;
        int cx = 0, cy = 0;
        EXPECT_TRUE(VLComposeWindowForTest(main->m_hWndMDIClient, px, cx, cy));
        std::vector<COLORREF> out;
        for (CMDIChildWnd* c : {first, second}) {
            CRect rc;
            c->GetWindowRect(&rc);
            POINT tl{rc.left, rc.top};
            ::ScreenToClient(main->m_hWndMDIClient, &tl);
            // Near the right end of the bar, left of its boxes and away from the title's text.
            out.push_back(PixelAt(px, cx, tl.x + rc.Width() - 70, tl.y + 12));
        }
        return out;
    };
    EXPECT_EQ(captionPixels(),
              (std::vector<COLORREF>{GetSysColor(COLOR_INACTIVECAPTION), GetSysColor(COLOR_ACTIVECAPTION)}));
    CRect before;
    first->GetWindowRect(&before);
    // Client coordinates above the client area are the title bar.
    // One move: the synthetic events are placed relative to the window, which moves under them.
    VLPressMoveReleaseForTest(first->m_hWnd, 60, -12, 90, 48);
    VLPumpMessages();
    CRect after;
    first->GetWindowRect(&after);
    EXPECT_EQ(after.TopLeft() - before.TopLeft(), CSize(30, 60)); // below the second child's title bar
    EXPECT_EQ(main->MDIGetActive(), first);
    // The active child comes to the top of the client's children, on the screen as in the list.
    EXPECT_EQ(::GetWindow(main->m_hWndMDIClient, GW_CHILD), first->m_hWnd);
    EXPECT_EQ(captionPixels(),
              (std::vector<COLORREF>{GetSysColor(COLOR_ACTIVECAPTION), GetSysColor(COLOR_INACTIVECAPTION)}));
}

// The title bar's boxes, clicked as a person would: maximise fills the client and turns into restore,
// minimise leaves a title strip at the client's bottom, restore brings the old place back, and close
// closes the child (and its unmodified document) through WM_CLOSE.
TEST_F(Mdi, TitleBarBoxesMaximiseMinimiseRestoreAndClose) {
    ASSERT_TRUE(tmpl->OpenDocumentFile(nullptr));
    ASSERT_TRUE(tmpl->OpenDocumentFile(nullptr));
    CMDIChildWnd* child = main->GetChild(0);
    ASSERT_EQ(main->MDIGetActive(), child);
    auto place = [&] {
        CRect rc;
        child->GetWindowRect(&rc);
        POINT tl{rc.left, rc.top};
        ::ScreenToClient(main->m_hWndMDIClient, &tl);
        return CRect(CPoint(tl), rc.Size());
    };
    // A box's centre in the child's client coordinates; boxes count from the right: 0 close, 1 max, 2 min.
    auto clickBox = [&](int box) {
        CRect window, client;
        child->GetWindowRect(&window);
        child->GetClientRect(&client);
        const int side = (window.Width() - client.Width()) / 2, top = window.Height() - client.Height() - side;
        VLClickForTest(child->m_hWnd, window.Width() - side - 2 - 8 - box * 18 + (box == 2 ? 2 : 0) - side,
                       side + 2 + 7 - top);
        VLPumpMessages();
    };
    CRect clientArea;
    ::GetClientRect(main->m_hWndMDIClient, &clientArea);
    const CRect normal = place();
    ASSERT_NE(normal, clientArea);

    clickBox(1);
    EXPECT_TRUE(child->IsMaximized());
    EXPECT_EQ(place(), clientArea);
    EXPECT_TRUE(child->GetStyle() & WS_MAXIMIZE);
    clickBox(1); // now the restore box
    EXPECT_FALSE(child->IsMaximized());
    EXPECT_EQ(place(), normal);

    clickBox(2);
    EXPECT_TRUE(child->GetStyle() & WS_MINIMIZE);
    CRect strip = place();
    CRect inside;
    child->GetClientRect(&inside);
    EXPECT_EQ(inside.Height(), 0);
    EXPECT_EQ(strip.bottom, clientArea.bottom);
    EXPECT_EQ(strip.left, 0);
    clickBox(2); // restore
    EXPECT_FALSE(child->GetStyle() & WS_MINIMIZE);
    EXPECT_EQ(place(), normal);

    clickBox(0);
    EXPECT_EQ(main->GetChildCount(), 1);
    EXPECT_EQ(main->MDIGetActive(), main->GetChild(0));
}

} // namespace
