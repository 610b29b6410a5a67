// The applet as a program: its start-up, the splash's timing, the main frame's remembered placement, the
// note windows' show command and the edit control's colours.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NotesTestSupport.h"
#include "base/DosPath.h"
#include "gdi/Gdi.h"
#include "notes/CNoteApp.h"
#include "notes/CNoteDoc.h"
#include "notes/CNoteView.h"
#include "notes/NoteFrames.h"
#include "notes/NoteSettings.h"
#include "settings/Registry.h"
#include "ui/CDocTemplate.h"
#include "ui/FrameTestHooks.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

namespace {

// One message box as the frame hook received it.
struct Box {
    std::string text;
    UINT id;
};

// Runs the whole applet inside the test process, once or several times per test. A test that
// starts it again calls Stop() first, so that the earlier instance has closed its window and
// written its settings before the next one reads them.
class NoteAppTest : public NotesTest {
protected:
    void SetUp() override {
        NotesTest::SetUp();
        // The hook takes a plain function pointer, so the fixture travels as the context argument.
        // IDOK is returned at once and no box waits for a user.
        VLSetFrameMessageBoxHook(
            [](LPCSTR text, UINT, UINT id, void* self) {
                // A null text is stored as an empty string, since std::string cannot be made from
                // null.
                static_cast<NoteAppTest*>(self)->boxes.push_back({text ? text : "", id});
                return int(IDOK);
            },
            this);
        VLSetMessageBoxAnswerer([](const char*, const char*, UINT, void*) { return int(IDOK); });
    }
    // The program is stopped while the hooks are still in place, because closing may raise a
    // message box; the hook holds this fixture's address and is removed before the fixture goes.
    void TearDown() override {
        Stop();
        VLResetFrameHooksForTests();
        NotesTest::TearDown();
    }
    // Keeps the command line in a member because m_lpCmdLine only points at it. After a failed
    // InitInstance the application object stays, and Stop() disposes of it.
    BOOL Start(const std::string& cmdLine = "", int nCmdShow = SW_SHOWNORMAL) {
        line = cmdLine;
        app = std::make_unique<CNoteApp>();
        app->m_lpCmdLine = line.c_str();
        app->m_nCmdShow = nCmdShow;
        const BOOL ok = app->InitInstance();
        VLPumpMessages();
        return ok;
    }
    // The user closes the main frame; then the program's exit.
    void Stop() {
        // Makes a second call harmless: a test may stop the program itself and TearDown calls this
        // again.
        if (!app) return;
        // A start that failed leaves no main window, so the close is sent only when one exists.
        // ExitInstance follows in either case.
        if (app->m_pMainWnd && ::IsWindow(app->m_pMainWnd->m_hWnd)) app->m_pMainWnd->SendMessage(WM_CLOSE);
        VLPumpMessages();
        app->ExitInstance();
        app.reset();
    }
    CMainFrame* Main() const { return static_cast<CMainFrame*>(app->m_pMainWnd); }
    // Counts the documents of the first template only.
    int Documents() const {
        POSITION pos = app->GetFirstDocTemplatePosition();
        return app->GetNextDocTemplate(pos)->GetDocumentCount();
    }
    // Null when no note window is open, so tests assert it before use.
    CNoteFrame* ActiveNote() const { return static_cast<CNoteFrame*>(Main()->MDIGetActive()); }
    // Reads the ini file afresh at each call. A missing key gives "(absent)", which keeps it apart
    // from a key with an empty value.
    std::string Ini(const char* section, const char* key) const {
        IniKeys keys = ReadIni();
        auto it = keys.find({section, key});
        return it == keys.end() ? "(absent)" : it->second;
    }

    // Declared before app and so destroyed after it, which keeps m_lpCmdLine valid for the
    // application's whole life.
    std::string line;
    std::unique_ptr<CNoteApp> app;
    std::vector<Box> boxes;
};

// Reads the key's default value. The size goes in as the buffer's capacity, and any failure reads
// as "(absent)".
std::string RegValue(const std::string& key) {
    char buf[512] = "";
    LONG n = sizeof buf;
    if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &n) != ERROR_SUCCESS) return "(absent)";
    return buf;
}

TEST_F(NoteAppTest, PlainStartShowsMainFrameNoteAndSplashAndRegistersTheServer) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Main());
    EXPECT_TRUE(Main()->IsWindowVisible());
    EXPECT_EQ(Documents(), 1);
    ASSERT_TRUE(ActiveNote());
    // No "ShowCmd" yet: notes open maximised.
    EXPECT_TRUE(::IsZoomed(ActiveNote()->m_hWnd));
    EXPECT_TRUE(app->m_splash.m_hWnd && app->m_splash.IsWindowVisible());
    EXPECT_EQ(Main()->m_wndToolBar.GetDlgCtrlID(), 59392);
    EXPECT_EQ(Main()->m_wndToolBar.GetCount(), 10);
    EXPECT_EQ(Main()->m_wndToolBar.GetItemID(3), 0u);
    EXPECT_EQ(Main()->m_wndToolBar.GetItemID(9), 57664u);
    EXPECT_EQ(Main()->m_wndStatusBar.GetDlgCtrlID(), 59393);
    EXPECT_EQ(Main()->m_wndStatusBar.GetItemID(3), 59139u);

    const std::string clsid = "{7C04D2E8-95AB-4F61-A3D0-1B8E6F27C945}";
    // The ProgID leads to the CLSID and the CLSID back to the ProgID. The server's path depends on
    // where the program lies, so only its presence is checked.
    EXPECT_EQ(RegValue("NWnotes.Document.3\\CLSID"), clsid);
    EXPECT_EQ(RegValue("CLSID\\" + clsid + "\\ProgID"), "NWnotes.Document.3");
    EXPECT_NE(RegValue("CLSID\\" + clsid + "\\LocalServer32"), "(absent)");
    EXPECT_TRUE(app->m_server.IsRegistered());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(NoteAppTest, SplashGoesAtTheFirstIdlePassAfterTwoAndAHalfSeconds) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(app->m_splash.m_hWnd);
    // The test clock moves only when told to, so the limit can be tested exactly: at 2500 ms the
    // splash stays, at 2501 the next idle pass removes it.
    Clock().Advance(2500);
    VLRunIdleForTest();
    EXPECT_TRUE(app->m_splash.m_hWnd) << "2500 ms is not yet more than 2500";
    Clock().Advance(1);
    VLRunIdleForTest();
    EXPECT_FALSE(app->m_splash.m_hWnd);
}

TEST_F(NoteAppTest, SplashGoesAtAKeyOrButtonPressOnly) {
    ASSERT_TRUE(Start());
    struct Case {
        UINT message;
        bool ends;
    };
    const Case cases[] = {{WM_KEYDOWN, true},     {WM_SYSKEYDOWN, true},  {WM_LBUTTONDOWN, true},
                          {WM_RBUTTONDOWN, true}, {WM_MBUTTONDOWN, true}, {0x00A1, true},
                          {0x00A4, true},         {0x00A7, true},         {WM_MOUSEMOVE, false},
                          {WM_KEYUP, false},      {WM_LBUTTONUP, false},  {WM_CHAR, false}};
    for (const Case& c : cases) {
        // A case that ended the splash leaves none for the next, so it is made again; after a case
        // that did not, the same splash is used on.
        if (!app->m_splash.m_hWnd) {
            ASSERT_TRUE(app->m_splash.Create(Main()));
        }
        // The message goes straight to the pre-translation and is not dispatched, so only that
        // step can have ended the splash.
        MSG msg{Main()->m_hWnd, c.message, 0, 0, 0, {0, 0}};
        app->PreTranslateMessage(&msg);
        EXPECT_EQ(app->m_splash.m_hWnd == nullptr, c.ends) << "message " << c.message;
    }
}

TEST_F(NoteAppTest, NoSplashWithAFileOrMinimisedOrEmbedded) {
    ASSERT_TRUE(Start("", SW_SHOWMINIMIZED));
    EXPECT_FALSE(app->m_splash.m_hWnd);
    EXPECT_TRUE(::IsIconic(Main()->m_hWnd));
    Stop();

    ASSERT_TRUE(Start("/Embedding"));
    EXPECT_FALSE(app->m_splash.m_hWnd);
    EXPECT_EQ(Documents(), 0);
    // Started for embedding, the main frame exists but stays hidden and no empty note is opened,
    // while the server is registered all the same.
    EXPECT_FALSE(Main()->IsWindowVisible());
    EXPECT_TRUE(app->m_server.IsRegistered());
    EXPECT_EQ(Ini("Settings", "ShowCmd"), "(absent)");
}

TEST_F(NoteAppTest, FileOnTheCommandLineOpensAndPlainTextIsRefusedWhileTheProgramGoesOn) {
    // A note saved by the program, then started with it.
    ASSERT_TRUE(Start());
    auto* doc = static_cast<CNoteDoc*>(ActiveNote()->GetActiveDocument());
    doc->GetView()->SetWindowText("remembered");
    // The program is given DOS paths, so the native scratch path is converted both for saving and
    // for the command line.
    const std::string note = std::string(VLNativeToDos(Scratch("kept.txt")));
    ASSERT_TRUE(doc->OnSaveDocument(note.c_str()));
    Stop();

    ASSERT_TRUE(Start(note));
    EXPECT_FALSE(app->m_splash.m_hWnd);
    ASSERT_EQ(Documents(), 1);
    CString text;
    static_cast<CNoteDoc*>(ActiveNote()->GetActiveDocument())->GetView()->GetWindowText(text);
    EXPECT_EQ(std::string(text), "remembered");
    Stop();

    WriteNativeFile(Scratch("plain.txt"), "just text\r\n");
    ASSERT_TRUE(Start(std::string(VLNativeToDos(Scratch("plain.txt")))));
    EXPECT_EQ(Documents(), 0);
    // The list is not cleared between starts, so a count of one also means that the two earlier
    // runs raised no box.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(Main()->IsWindowVisible());
}

TEST_F(NoteAppTest, FailingOleShowsMessage100AndStartUpFails) {
    const std::string file = Scratch("not-a-folder");
    WriteNativeFile(file, "");
    // The runtime directory now names an ordinary file, in which nothing can be created, and that
    // makes the OLE start-up fail.
    setenv("XDG_RUNTIME_DIR", file.c_str(), 1);
    VLClearMessageBoxes();
    EXPECT_FALSE(Start());
    ASSERT_EQ(VLMessageBoxes().size(), 1u);
    EXPECT_EQ(VLMessageBoxes()[0].text,
              "OLE 2.0 initialization failed.  Make sure that the OLE libraries are the correct version.");
    // The low four bits hold the set of buttons; the mask leaves out the icon and other flags.
    EXPECT_EQ(VLMessageBoxes()[0].type & 0xF, UINT(MB_OK));
    EXPECT_FALSE(app->m_pMainWnd);
}

TEST_F(NoteAppTest, MainFramePlacementIsRememberedThroughTheProfile) {
    // No "WindowPos": the system's placement, shown normal.
    ASSERT_TRUE(Start());
    EXPECT_FALSE(::IsZoomed(Main()->m_hWnd));
    Main()->MoveWindow(40, 30, 500, 400);
    Main()->ShowWindow(SW_SHOWMAXIMIZED);
    Stop();
    // The values follow WINDOWPLACEMENT: flags, show command, minimised and maximised positions,
    // then the normal rectangle. That is stored as edges, so 500 x 400 at (40, 30) becomes
    // 40,30,540,430 even though the window was closed maximised.
    EXPECT_EQ(Ini("Settings", "WindowPos"), "2,3,-1,-1,-1,-1,40,30,540,430");

    // Closed maximised: shown maximised, restoring to the last normal rectangle.
    ASSERT_TRUE(Start());
    EXPECT_TRUE(::IsZoomed(Main()->m_hWnd));
    Main()->ShowWindow(SW_RESTORE);
    CRect rc;
    Main()->GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(40, 30, 540, 430));
    Stop();
    EXPECT_EQ(Ini("Settings", "WindowPos"), "0,1,-1,-1,-1,-1,40,30,540,430");

    // A requested minimised start wins over the remembered command.
    SeedIni("[Settings]\nWindowPos=2,3,-1,-1,-1,-1,40,30,540,430\n");
    ASSERT_TRUE(Start("", SW_SHOWMINIMIZED));
    EXPECT_TRUE(::IsIconic(Main()->m_hWnd));
    EXPECT_FALSE(::IsZoomed(Main()->m_hWnd));
    Stop();

    // Nine values are no placement.
    SeedIni("[Settings]\nWindowPos=2,3,-1,-1,-1,-1,40,30,540\n");
    WINDOWPLACEMENT wp;
    // An application is constructed but not started, so that the reader can be called directly; it
    // is released before Start() makes its own.
    app = std::make_unique<CNoteApp>();
    EXPECT_FALSE(ReadWindowPlacement(wp));
    app.reset();
    ASSERT_TRUE(Start());
    EXPECT_FALSE(::IsZoomed(Main()->m_hWnd));
}

TEST_F(NoteAppTest, NoteWindowsRememberMaximisedOrNormalAndExitWritesOnlyAChange) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(ActiveNote());
    Stop();
    EXPECT_EQ(Ini("Settings", "ShowCmd"), "(absent)") << "still maximised: nothing changed";

    ASSERT_TRUE(Start());
    ActiveNote()->MDIRestore();
    // The setting changes as soon as the window is restored, not first at exit. Minimising
    // afterwards must leave it alone, or the next note would open minimised.
    EXPECT_EQ(g_noteSettings.showCmd, 1);
    ActiveNote()->SendMessage(WM_SYSCOMMAND, 0xF020); // minimise
    EXPECT_EQ(g_noteSettings.showCmd, 1);
    Stop();
    EXPECT_EQ(Ini("Settings", "ShowCmd"), "1");

    // Opened normal now; maximised again, the program closed: 3.
    ASSERT_TRUE(Start());
    EXPECT_FALSE(::IsZoomed(ActiveNote()->m_hWnd));
    ActiveNote()->MDIMaximize();
    Stop();
    EXPECT_EQ(Ini("Settings", "ShowCmd"), "3");
}

TEST_F(NoteAppTest, EditControlPaintsInTheSettingsColoursWithABrushPerColour) {
    ASSERT_TRUE(Start());
    CNoteFrame* frame = ActiveNote();
    auto* view = static_cast<CNoteView*>(frame->GetActiveView());
    ASSERT_TRUE(view);
    HDC dc = ::GetDC(view->m_hWnd);
    g_noteSettings.textColor = RGB(200, 0, 0);
    g_noteSettings.bkgColor = RGB(0, 0, 120);
    const LRESULT first = frame->SendMessage(WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(view->m_hWnd));
    EXPECT_NE(first, 0);
    EXPECT_EQ(::GetTextColor(dc), RGB(200, 0, 0));
    EXPECT_EQ(::GetBkColor(dc), RGB(0, 0, 120));
    // While the colour stays the same the same brush must come back; the changed background below
    // has to give another handle.
    EXPECT_EQ(frame->SendMessage(WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(view->m_hWnd)), first);
    g_noteSettings.bkgColor = RGB(0, 120, 0);
    EXPECT_NE(frame->SendMessage(WM_CTLCOLOREDIT, WPARAM(dc), LPARAM(view->m_hWnd)), first);

    // What the control paints with: the settings' background behind its text.
    view->Invalidate();
    // Paints at once, so that the pixel read below already shows the new background. The note is
    // empty, so no text can lie at that point.
    view->UpdateWindow();
    VLPumpMessages();
    EXPECT_EQ(::GetPixel(dc, 100, 100), RGB(0, 120, 0));
    ::ReleaseDC(view->m_hWnd, dc);

    // With no active view there is nothing to colour, and the frame answers 0 even without a
    // device context.
    frame->SetActiveView(nullptr);
    EXPECT_EQ(frame->SendMessage(WM_CTLCOLOREDIT, 0, 0), 0);
}

} // namespace

namespace {

TEST_F(NoteAppTest, MainFrameKeysReachTheApplication) {
    ASSERT_TRUE(Start());
    CWnd* view = ActiveNote()->GetActiveView();
    view->SetFocus();
    VLPressKeyForTest(view->m_hWnd, 'N', VLKEY_CONTROL);
    // Ctrl held while the program's loop, with its pre-translation, takes the key.
    VLSetKeyStateForTest(VK_CONTROL, true);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message taken by the pre-translation is neither translated nor dispatched. That is why
        // Ctrl+N leaves no character behind for the new note.
        if (!app->PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // The simulated key state outlasts the loop, so Ctrl is released before anything else looks at
    // it.
    VLSetKeyStateForTest(VK_CONTROL, false);
    // One note from the plain start and one from Ctrl+N.
    ASSERT_EQ(Documents(), 2);
    // The key's character stays out of the new note.
    CString text;
    ActiveNote()->GetActiveView()->GetWindowText(text);
    EXPECT_EQ(std::string(text), "");
}

} // namespace
