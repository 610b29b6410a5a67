/*
 * Tests how a command finds its handler among view, document, frame and application, together with
 * other application duties: updating items, closing, dropped files, the message loop, idle work,
 * help, the command line and recent files. The message maps of four small classes write to two
 * shared logs, one of levels visited and one of handlers run. Tests send a message through a real
 * frame, then compare the logs or the message boxes recorded by the fixture. The logs are globals,
 * so they must be emptied before each measurement.
 */
#include <gtest/gtest.h>

#include "ui/ActivationMessages.h"

#include <fstream>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "settings/CRecentFileList.h"
#include "ui/CCmdUI.h"
#include "ui/CCommandLineInfo.h"
#include "ui/CDocument.h"
#include "ui/CFrameWnd.h"
#include "ui/CSingleDocTemplate.h"
#include "ui/CView.h"
#include "ui/Dialogs.h"
#include "ui/ShellDrop.h"
#include "ui/StdCommands.h"
#include "ui/UiTestHooks.h"

namespace {

// Levels that looked at a command, in order. A level is logged even if it does not handle the
// command.
std::vector<std::string> g_route;
// Handlers that really ran. It stays empty when the framework merely asks whether a handler
// exists.
std::vector<std::string> g_done;

// 100 and 104 are also the bounds of the OnVisit range in each map, so a new route command must
// lie between them to be logged. ID_NOBODY lies inside it too, which makes an unhandled command
// show its full route.
constexpr UINT ID_APP_ONLY = 100, ID_DOC_ONLY = 101, ID_NOBODY = 102, ID_FRAME_ONLY = 104;

// These stay outside the 100..104 range. Inside it, OnVisit would count as a handler and
// ID_UI_NOBODY would no longer be an item without one.
constexpr UINT ID_UI_APP = 200, ID_UI_DOC = 201, ID_UI_NOBODY = 202, ID_UI_GREYS = 203;

// Each level's map starts with an entry that logs the route commands and passes them on, so the order in
// which the levels look at a command shows.
#define VL_LOG_VISIT(name)                                                                                   \
    BOOL OnVisit(UINT) {                                                                                     \
        g_route.push_back(name);                                                                             \
        return FALSE;                                                                                        \
    }

class CRouteApp : public CWinApp {
public:
    CRouteApp() : CWinApp("Route") {}
    VL_LOG_VISIT("app")
    void OnAppOnly() { g_done.push_back("app handled"); }
    DECLARE_MESSAGE_MAP()
};
// ID_UI_APP has a command entry but no update entry, the case where an item is enabled merely
// because a handler exists. The two help entries let ID_HELP_INDEX and ID_HELP reach the handlers
// of CWinApp.
BEGIN_MESSAGE_MAP(CRouteApp, CWinApp)
ON_COMMAND_EX_RANGE(ID_APP_ONLY, ID_FRAME_ONLY, OnVisit)
ON_COMMAND(ID_APP_ONLY, OnAppOnly)
ON_COMMAND(ID_UI_APP, OnAppOnly)
ON_COMMAND(ID_HELP_INDEX, CWinApp::OnHelpIndex)
ON_COMMAND(ID_HELP, CWinApp::OnHelp)
END_MESSAGE_MAP()

class CRouteDoc : public CDocument {
    // The template creates document, frame and view from their runtime classes, which needs this
    // macro and its IMPLEMENT_DYNCREATE partner.
    DECLARE_DYNCREATE(CRouteDoc)
public:
    VL_LOG_VISIT("document")
    void OnDocOnly() { g_done.push_back("document handled"); }
    // Sets the check and leaves Enable alone, so the enabled state must come from the ON_COMMAND
    // entry for the same id.
    void OnUpdateDocOnly(CCmdUI* ui) { ui->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteDoc, CDocument)
BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
ON_COMMAND_EX_RANGE(ID_APP_ONLY, ID_FRAME_ONLY, OnVisit)
ON_COMMAND(ID_DOC_ONLY, OnDocOnly)
ON_COMMAND(ID_UI_DOC, OnDocOnly)
ON_UPDATE_COMMAND_UI(ID_UI_DOC, OnUpdateDocOnly)
END_MESSAGE_MAP()

class CRouteView : public CView {
    DECLARE_DYNCREATE(CRouteView)
public:
    VL_LOG_VISIT("view")
    void OnDraw(CDC*) override {}
    // The id also has a command handler, OnGreys. The grey state therefore comes from this call
    // and not from a missing handler.
    void OnUpdateGreys(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnGreys() { g_done.push_back("view handled"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteView, CView)
BEGIN_MESSAGE_MAP(CRouteView, CView)
ON_COMMAND_EX_RANGE(ID_APP_ONLY, ID_FRAME_ONLY, OnVisit)
ON_COMMAND(ID_UI_GREYS, OnGreys)
ON_UPDATE_COMMAND_UI(ID_UI_GREYS, OnUpdateGreys)
END_MESSAGE_MAP()

class CRouteFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CRouteFrame)
public:
    VL_LOG_VISIT("frame")
    void OnFrameOnly() { g_done.push_back("frame handled"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRouteFrame, CFrameWnd)
BEGIN_MESSAGE_MAP(CRouteFrame, CFrameWnd)
ON_COMMAND_EX_RANGE(ID_APP_ONLY, ID_FRAME_ONLY, OnVisit)
ON_COMMAND(ID_FRAME_ONLY, OnFrameOnly)
END_MESSAGE_MAP()

// Records what an update handler set, as a menu item or button would show it.
class CRecordCmdUI : public CCmdUI {
public:
    // Enable is passed on to the base as well as recorded; SetCheck and SetText just record.
    void Enable(BOOL on) override {
        CCmdUI::Enable(on);
        enabled = on;
    }
    void SetCheck(int c) override { check = c; }
    void SetText(LPCSTR t) override { text = t; }
    // -1 means that nobody called the setter, which differs from FALSE (0) for greyed and from 0
    // for unchecked.
    int enabled = -1, check = -1;
    std::string text = "-";
};

class AppRoute : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        g_route.clear();
        g_done.clear();
    }
};

TEST_F(AppRoute, SdiRouteIsViewDocumentFrameApplication) {
    CRouteApp app;
    // The template belongs to the application once it is added, so the test does not delete it.
    auto* t = new CSingleDocTemplate(3, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                     RUNTIME_CLASS(CRouteView));
    app.AddDocTemplate(t);
    // A null path makes a new, untitled document with its frame and view, and the frame becomes
    // the main window that the next lines read.
    CDocument* doc = t->OpenDocumentFile(nullptr);
    ASSERT_TRUE(doc);
    auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->GetActiveView());
    EXPECT_EQ(frame->GetActiveDocument(), doc);

    struct Case {
        UINT id;
        std::vector<std::string> route;
        std::vector<std::string> done;
    };
    // For ID_DOC_ONLY the view logs itself and passes the command on, the document logs itself and
    // then handles it, so frame and application are not reached: two route entries, one done
    // entry.
    const Case cases[] = {
        {ID_APP_ONLY, {"view", "document", "frame", "app"}, {"app handled"}},
        {ID_DOC_ONLY, {"view", "document"}, {"document handled"}},
        {ID_FRAME_ONLY, {"view", "document", "frame"}, {"frame handled"}},
        {ID_NOBODY, {"view", "document", "frame", "app"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        g_route.clear();
        g_done.clear();
        // SendMessage returns after the command has been handled, so both logs are complete
        // without pumping messages.
        frame->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(g_route, c.route);
        EXPECT_EQ(g_done, c.done);
    }
    frame->DestroyWindow();
    // Destroying the frame also clears the application's main window pointer and closes the
    // document, which leaves the template with none.
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(t->GetDocumentCount(), 0);
}

TEST_F(AppRoute, UpdateUiAsksTheRouteAndGreysItemsNobodyHandles) {
    CRouteApp app;
    auto* t = new CSingleDocTemplate(3, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                     RUNTIME_CLASS(CRouteView));
    app.AddDocTemplate(t);
    ASSERT_TRUE(t->OpenDocumentFile(nullptr));
    auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
    ASSERT_TRUE(frame);
    struct Case {
        UINT id;
        BOOL autoEnable;
        int enabled, check;
    };
    const Case cases[] = {
        {ID_UI_GREYS, TRUE, FALSE, -1},  // its update handler greys it
        {ID_UI_DOC, TRUE, TRUE, 1},      // checked by the document; enabled as it has a handler
        {ID_UI_APP, TRUE, TRUE, -1},     // a handler and no update handler: enabled
        {ID_UI_NOBODY, TRUE, FALSE, -1}, // nobody handles it: greyed
        {ID_UI_NOBODY, FALSE, -1, -1},   // unless the frame does not grey
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // A fresh recorder for each case, so that a value left by the case before cannot pass for
        // a new one.
        CRecordCmdUI ui;
        ui.m_nID = c.id;
        ui.DoUpdate(frame, c.autoEnable);
        EXPECT_EQ(ui.enabled, c.enabled);
        EXPECT_EQ(ui.check, c.check);
    }
    // Asking about handlers ran none of them.
    EXPECT_TRUE(g_done.empty());
    frame->DestroyWindow();
}

TEST_F(AppRoute, ClosingTheMainFrameAsksAboutChangesAndCancelKeepsItOpen) {
    CRouteApp app;
    auto* t = new CSingleDocTemplate(3, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                     RUNTIME_CLASS(CRouteView));
    app.AddDocTemplate(t);
    CDocument* doc = t->OpenDocumentFile(nullptr);
    ASSERT_TRUE(doc);
    doc->SetModifiedFlag();
    // The handle is kept, not the frame pointer, because the frame object is gone after the second
    // close while IsWindow can still be asked about the handle.
    HWND frame = app.m_pMainWnd->m_hWnd;
    // The reply to the coming box. Cancel must leave both the window and its document in place,
    // still modified for the second try.
    answers = {IDCANCEL};
    ::SendMessage(frame, WM_CLOSE, 0, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Save changes to Untitled?");
    EXPECT_TRUE(::IsWindow(frame));
    EXPECT_EQ(t->GetDocumentCount(), 1);
    // No drops the changes, so this close goes through and the count falls from 1 to 0.
    answers = {IDNO};
    ::SendMessage(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_EQ(t->GetDocumentCount(), 0);
}

TEST_F(AppRoute, DroppedFilesArriveInDosFormAndOpen) {
    CRouteApp app;
    auto* t = new CSingleDocTemplate(3, RUNTIME_CLASS(CRouteDoc), RUNTIME_CLASS(CRouteFrame),
                                     RUNTIME_CLASS(CRouteView));
    app.AddDocTemplate(t);
    ASSERT_TRUE(t->OpenDocumentFile(nullptr));
    HWND frame = app.m_pMainWnd->m_hWnd;
    ::DragAcceptFiles(frame, TRUE);
    // The drop is given the host's own path of an empty file, while the document must end up with
    // the DOS path, C:\Dropped.vl3.
    std::string native = Native("Dropped.vl3");
    { std::ofstream(native) << ""; }
    const char* files[] = {native.c_str()};
    VLDropFilesForTest(frame, files, 1, POINT{5, 5});
    VLPumpMessages();
    POSITION pos = t->GetFirstDocPosition();
    ASSERT_TRUE(pos);
    EXPECT_EQ(t->GetNextDoc(pos)->GetPathName(), "C:\\Dropped.vl3");
    ::DestroyWindow(frame);
}

class CThrowWnd : public CWnd {
public:
    // A nonzero wParam picks the user exception, zero the disk-full one.
    LRESULT OnThrow(WPARAM w, LPARAM) {
        if (w) throw CUserException();
        throw CFileException(CFileException::diskFull);
    }
    // The quit code 3 differs from the 7 of ExitInstance, so the result of Run shows which of them
    // it returns.
    LRESULT OnQuit(WPARAM, LPARAM) {
        ::PostQuitMessage(3);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CThrowWnd, CWnd)
ON_MESSAGE(WM_USER, OnThrow)
ON_MESSAGE(WM_USER + 1, OnQuit)
END_MESSAGE_MAP()

class CExitApp : public CWinApp {
public:
    int ExitInstance() override { return 7; }
};

// All three messages are queued before Run starts. The quit message is the last, so Run can end
// normally only if the loop survives both exceptions.
TEST_F(AppRoute, AnExceptionInAHandlerIsReportedAndTheLoopGoesOn) {
    CExitApp app;
    CThrowWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    w.PostMessage(WM_USER, 0); // reported
    w.PostMessage(WM_USER, 1); // a user exception: already told, silent
    w.PostMessage(WM_USER + 1);
    EXPECT_EQ(app.Run(), 7);
    // Two exceptions but one box: it belongs to the file exception.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(boxes[0].text.empty());
}

TEST_F(AppRoute, IdleAtCountZeroUpdatesTheMainFrame) {
    struct CIdleFrame : CFrameWnd {
        void OnIdleUpdateCmdUI() override { ++updates; }
        int updates = 0;
    };
    CWinApp app("Idle");
    // Made with new because a frame deletes itself when its window is destroyed.
    auto* f = new CIdleFrame;
    ASSERT_TRUE(f->Create(nullptr, "Idle"));
    f->ShowWindow(SW_SHOW);
    // Idle work finds the frame through this pointer, so it must be set before the idle round.
    app.m_pMainWnd = f;
    int calls = VLRunIdleForTest();
    EXPECT_EQ(calls, 2); // count 0 asks for more, count 1 ends the round
    EXPECT_EQ(f->updates, 1);
    f->DestroyWindow();
}

TEST_F(AppRoute, HelpCommandsCallWinHelp) {
    CRouteApp app;
    app.m_pszHelpFilePath = "C:\\VELLORA.HLP";
    CFrameWnd* f = new CRouteFrame;
    ASSERT_TRUE(f->Create(nullptr, "Help"));
    app.m_pMainWnd = f;
    // Neither view nor document exists here; the command passes the frame, whose map lacks it, and
    // ends in the application's OnHelpIndex.
    f->SendMessage(WM_COMMAND, ID_HELP_INDEX);
    ASSERT_EQ(VLWinHelpCalls().size(), 1u);
    EXPECT_EQ(VLWinHelpCalls()[0].file, "C:\\VELLORA.HLP");
    EXPECT_EQ(VLWinHelpCalls()[0].command, HELP_INDEX);
    f->DestroyWindow();
}

TEST_F(AppRoute, CommandLine) {
    struct Case {
        const char* line;
        int command;
        const char* file;
        BOOL embedded;
    };
    // Quotes are stripped while the blanks inside them stay. A switch may come before the name, as
    // in /p, and -Embedding sets its flag while the command remains FileNew.
    const Case cases[] = {
        {"", CCommandLineInfo::FileNew, "", FALSE},
        {"x.vl3", CCommandLineInfo::FileOpen, "x.vl3", FALSE},
        {"\"C:\\My Files\\a b.vl3\"", CCommandLineInfo::FileOpen, "C:\\My Files\\a b.vl3", FALSE},
        {"/p x.vl3", CCommandLineInfo::FilePrint, "x.vl3", FALSE},
        {"-Embedding", CCommandLineInfo::FileNew, "", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        CWinApp app("Cmd");
        app.m_lpCmdLine = c.line;
        CCommandLineInfo info;
        app.ParseCommandLine(info);
        EXPECT_EQ(int(info.m_nShellCommand), c.command);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_bRunEmbedded, c.embedded);
    }
}

TEST_F(AppRoute, RecentFileCommandsOpenFromTheList) {
    CRouteApp app;
    // Creates the list with room for four names; it must come before a file is added.
    app.LoadStdProfileSettings(4);
    // No frame or view class is needed, since the file cannot be opened.
    auto* t = new CSingleDocTemplate(3, RUNTIME_CLASS(CRouteDoc), nullptr, nullptr);
    app.AddDocTemplate(t);
    app.AddToRecentFileList("C:\\gone.vl3");
    // A file that cannot be opened is reported and leaves the list.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ((*app.m_pRecentFileList)[0], "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].id, 61697u);
    EXPECT_EQ(ID_FILE_MRU_FILE1, 57616u);
}

} // namespace

// A window that answers the help request with its own context.
class CHelpfulWnd : public CWnd {
protected:
    // Both outcomes return without the base class. A nonzero result ends the search for help; zero
    // makes the application fall back to its general help.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMANDHELP) {
            asked.push_back(lParam);
            if (answers) AfxGetApp()->WinHelp(0x20010, HELP_CONTEXT);
            return answers;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

public:
    std::vector<LPARAM> asked;
    BOOL answers = TRUE;
};

TEST_F(AppRoute, TheHelpCommandAsksTheFocusedWindowForItsContext) {
    CRouteApp app;
    CFrameWnd* f = new CRouteFrame;
    ASSERT_TRUE(f->Create(nullptr, "Help"));
    app.m_pMainWnd = f;
    CHelpfulWnd w;
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), "w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    w.SetFocus();
    // Drops earlier calls, so the count of 1 below belongs to this command alone.
    VLClearWinHelpCalls();
    f->SendMessage(WM_COMMAND, ID_HELP);
    EXPECT_EQ(w.asked, (std::vector<LPARAM>{0}));
    ASSERT_EQ(VLWinHelpCalls().size(), 1u);
    EXPECT_EQ(VLWinHelpCalls()[0].data, uintptr_t(0x20010));
    // Nobody answers: the general help.
    w.answers = FALSE;
    VLClearWinHelpCalls();
    f->SendMessage(WM_COMMAND, ID_HELP);
    ASSERT_EQ(VLWinHelpCalls().size(), 1u);
    // The fallback is the same HELP_CONTEXT command with context 0, where the answering window
    // gave 0x20010.
    EXPECT_EQ(VLWinHelpCalls()[0].data, uintptr_t(0));
    EXPECT_EQ(VLWinHelpCalls()[0].command, unsigned(HELP_CONTEXT));
    w.DestroyWindow();
    f->DestroyWindow();
}
