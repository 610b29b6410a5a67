#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "ui/CCmdUI.h"
#include "ui/CDocument.h"
#include "ui/CMDIChildWnd.h"
#include "ui/CMDIFrameWnd.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/CView.h"
#include "ui/StdCommands.h"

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

} // namespace
