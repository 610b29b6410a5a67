#include "InstallerFixture.h"

#include "velsetup/CMainWnd.h"
#include "velsetup/WizardPages.h"

#include "gdi/SystemMetrics.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The copy page, stood in by a page made from the done page's template, known by the id it stands for
// and going nowhere.
class CLaterPage : public CWizardDialog {
public:
    // The window is built from template 115, then m_template is overwritten so that Page() reports
    // the id it stands for, 108 for instance.
    explicit CLaterPage(LONG id) : CWizardDialog(115, kEndOfRoad) { m_template = UINT(id); }
    // Doing nothing here also stops batch mode, in which pages confirm themselves, at this page.
    void OnOK() override {}
};

// Null for the other ids leaves them to the program's own pages.
CWizardDialog* LaterPages(LONG id) {
    return id == 108 ? new CLaterPage(id) : nullptr;
}

class Road : public InstallerFixture {
protected:
    void SetUp() override {
        InstallerFixture::SetUp();
        WriteInstallerIni(kFixtureIni);
        WriteScript(kFixtureScript);
        // Has to be set before the road gets to page 108; the fixture's TearDown takes it out
        // again.
        SetExtraPageFactory(&LaterPages);
    }

    // The road as far as the installation type.
    void ToInstallType() {
        ASSERT_TRUE(Start());
        ASSERT_EQ(Page(), 102u);
        Click(IDOK);
        ASSERT_EQ(Page(), 125u) << ::testing::PrintToString(BoxTexts());
    }

    // Lists the groups with their state, then the marked registry entries, then the marked
    // commands, each followed by a space: Program=1 Samples=0 Help=0 reg:1 reg:0 run:one
    // run:always. The three group names must exist in the records, as the result of Find is used
    // unchecked.
    std::string Selection() {
        std::string out;
        CInstallServices& s = m_app->Services();
        for (const char* g : {"Program", "Samples", "Help"})
            out += std::string(g) + "=" + std::to_string(s.m_groups.Find(g)->selected) + " ";
        for (POSITION pos = m_app->Registry().GetHeadPosition(); pos;) {
            CRegistryEntry* e = m_app->Registry().GetNextEntry(pos);
            if (e->m_marked) out += "reg:" + e->GetOption().str() + " ";
        }
        for (POSITION pos = m_app->Execute().GetHeadPosition(); pos;) {
            CExecuteCommand* c = m_app->Execute().GetNextCommand(pos);
            if (c->m_marked) out += "run:" + c->GetCommand().str() + " ";
        }
        return out;
    }
};

TEST_F(Road, WelcomeThenReadingThenTypeWithTheScriptsTexts) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(Page(), 102u);
    CString caption;
    GetCurrentPage()->GetWindowText(caption);
    EXPECT_EQ(caption, "Welcome to Vellora");
    EXPECT_EQ(ControlText(1035), "This installs Vellora.");
    Click(IDOK);
    ASSERT_EQ(Page(), 125u) << ::testing::PrintToString(BoxTexts());
    // The link names the reading page, which passes by itself and is not where the user ends up on
    // the way back.
    EXPECT_EQ(GetCurrentPage()->m_back, 114u);
    EXPECT_EQ(ControlText(1031), "The usual set");
    // A key the script leaves out shows the word the settings default to.
    EXPECT_EQ(ControlText(1033), "default");
    // The records are read and the roots put on the first fixed drive.
    CInstallServices& s = m_app->Services();
    EXPECT_EQ(s.m_destinations.GetPath(0), "C:\\VELLORA\\");
    EXPECT_EQ(s.m_destinations.GetPath(1), "C:\\VELLORA\\SAMPLES\\");
    // One file from [Program] and one from [Samples].
    EXPECT_EQ(s.m_installList.GetCount(), 2);
    EXPECT_EQ(s.m_disketteLabels.GetLabel(1), "Vellora disk 1");
    CString title;
    m_app->m_pMainWnd->GetWindowText(title);
    EXPECT_EQ(title, "Vellora Suite");
    EXPECT_TRUE(BoxTexts().empty());
}

// A No must leave the page and the selection as they were. The same entries are marked for both
// types except those of option 2, which has Typical = true and Compact = false.
TEST_F(Road, TypicalAndCompactSelectByTheirFlagsOnlyWhenConfirmed) {
    const struct {
        int button;
        int answer;
        UINT page;
        const char* selection;
    } cases[] = {
        {1019, IDNO, 125, "Program=0 Samples=0 Help=0 "},
        {1025, IDNO, 125, "Program=0 Samples=0 Help=0 "},
        // Option 4's group is unknown: its marks are made all the same; option "0" entries go along.
        {1019, IDYES, 108, "Program=1 Samples=1 Help=0 reg:1 reg:2 reg:0 run:one run:two run:always "},
        {1025, IDYES, 108, "Program=1 Samples=0 Help=0 reg:1 reg:0 run:one run:always "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + (c.answer == IDYES ? " yes" : " no"));
        // The first pass discards the application the framework has just set up, and the
        // framework's own TearDown closes the last one. The count of exactly one box below depends
        // on this fresh start.
        TearDown();
        SetUp();
        ToInstallType();
        // Cleared by hand, so that a 1 found afterwards can only come from the button.
        for (const char* g : {"Program", "Samples", "Help"})
            m_app->Services().m_groups.Find(g)->selected = 0;
        // Queued before the click, because the box opens and is answered while Click is still
        // running.
        Answer({c.answer});
        Click(c.button);
        EXPECT_EQ(Page(), c.page);
        EXPECT_EQ(Selection(), c.selection);
        ASSERT_EQ(VLMessageBoxes().size(), 1u);
        const VLMessageBoxRecord& box = VLMessageBoxes()[0];
        EXPECT_EQ(box.text, c.button == 1019 ? "Install the typical set?" : "Install the compact set?");
        EXPECT_EQ(box.caption, c.button == 1019 ? "Typical" : "Compact");
        EXPECT_EQ(box.type, UINT(MB_YESNO | MB_ICONQUESTION));
        if (c.page == 108) {
            EXPECT_EQ(GetCurrentPage()->m_back, 125u);
        }
    }
}

// Continue reads the records a second time into the same tables. Equal counts show that the second
// reading does not add to the first: the install list stays at its earlier size instead of
// doubling.
TEST_F(Road, BackShowsTheWelcomeAndContinueReadsTheRecordsAgainToTheSameTables) {
    ToInstallType();
    CInstallServices& s = m_app->Services();
    const int items = s.m_installList.GetCount();
    const int destinations = s.m_destinations.GetCount();
    Click(1027);
    ASSERT_EQ(Page(), 102u);
    Click(IDOK);
    ASSERT_EQ(Page(), 125u);
    EXPECT_EQ(s.m_installList.GetCount(), items);
    EXPECT_EQ(s.m_destinations.GetCount(), destinations);
    EXPECT_EQ(s.m_destinations.GetPath(1), "C:\\VELLORA\\SAMPLES\\");
}

// Enter asks no question, unlike the Typical and Compact buttons, and leads from 125 to 104, whose
// back link is 1537 and not the type page.
TEST_F(Road, EnterOnTheTypePagePassesTheConditionsToTheDirectoryPage) {
    ToInstallType();
    Key(VK_RETURN);
    EXPECT_EQ(Page(), 104u);
    EXPECT_EQ(GetCurrentPage()->m_back, 1537u);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(Road, CancelAnsweredNoStaysAndYesLeadsToTheAbortedPage) {
    // Each page, reached as the road reaches it, then Cancel (the button, or Escape where there is none).
    for (UINT from : {102u, 125u, 115u, 116u}) {
        for (int answer : {IDNO, IDYES}) {
            SCOPED_TRACE(std::to_string(from) + (answer == IDYES ? " yes" : " no"));
            TearDown();
            SetUp();
            ASSERT_TRUE(Start());
            if (from == 125) {
                Click(IDOK);
            } else if (from != 102) {
                // Jumps straight to the last pages, which the road would otherwise reach only
                // after page 108.
                GotoDialog(LONG(from));
                Pump();
            }
            ASSERT_EQ(Page(), from);
            // Kept to show that a No leaves the very same page object in place, not a new one with
            // the same number.
            CWizardDialog* before = GetCurrentPage();
            Answer({answer});
            if (Control(IDCANCEL))
                Click(IDCANCEL);
            else
                Key(VK_ESCAPE);
            ASSERT_EQ(VLMessageBoxes().size(), 1u);
            EXPECT_EQ(VLMessageBoxes()[0].text, "Really cancel?");
            EXPECT_EQ(VLMessageBoxes()[0].caption, "Cancel Setup");
            EXPECT_EQ(VLMessageBoxes()[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
            // From page 116 itself a Yes leads to 116 again, so there it is IsCancelled that tells
            // the two answers apart.
            EXPECT_EQ(Page(), answer == IDYES ? 116u : from);
            EXPECT_EQ(m_app->IsCancelled(), answer == IDYES);
            if (answer == IDNO) {
                EXPECT_EQ(GetCurrentPage(), before);
            }
        }
    }
}

TEST_F(Road, OkOnTheDoneOrAbortedPageEndsTheProgram) {
    for (LONG last : {115, 116}) {
        SCOPED_TRACE(last);
        TearDown();
        SetUp();
        ASSERT_TRUE(Start());
        GotoDialog(last);
        Pump();
        ASSERT_EQ(Page(), UINT(last));
        Click(IDOK);
        EXPECT_FALSE(MainWindowAlive());
        EXPECT_EQ(GetCurrentPage(), nullptr);
        MSG msg;
        // Pump takes the quit message and posts it again, which is why it can still be found here;
        // PM_NOREMOVE leaves it in the queue.
        EXPECT_TRUE(::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
        EXPECT_TRUE(BoxTexts().empty());
    }
}

// One Start call runs the whole road, as its Pump delivers whatever the pages use to advance;
// there is no click in this test.
TEST_F(Road, InBatchModeThePagesAreInvisibleAndAdvanceByThemselves) {
    ASSERT_TRUE(Start({"/B"}));
    ASSERT_TRUE(MainWindowAlive());
    EXPECT_TRUE(::IsIconic(m_app->m_pMainWnd->m_hWnd));
    // Welcome, reading, type and folder confirmed themselves; the conditions page is skipped.
    ASSERT_EQ(Page(), 108u);
    EXPECT_EQ(GetCurrentPage()->m_back, 104u);
    CRect rc;
    GetCurrentPage()->GetWindowRect(&rc);
    // The page is invisible through its empty size, not through being hidden, so Page() can still
    // report it.
    EXPECT_EQ(rc, CRect(0, 0, 0, 0));
    EXPECT_EQ(m_app->Services().m_destinations.GetPath(0), "C:\\VELLORA\\");
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(Road, WithoutBatchModeTheBackgroundIsNotIconicAndCoversTheScreen) {
    ASSERT_TRUE(Start());
    HWND main = m_app->m_pMainWnd->m_hWnd;
    EXPECT_FALSE(::IsIconic(main));
    // The visible bit is masked out, so the comparison covers the remaining style bits only.
    EXPECT_EQ(::GetWindowLong(main, GWL_STYLE) & ~WS_VISIBLE, LONG(0x018B0000));
    CRect client;
    ::GetClientRect(main, &client);
    // The client area is what has to fill the screen, so its corner is converted to screen
    // coordinates instead of using the window's rectangle.
    POINT origin{0, 0};
    ::ClientToScreen(main, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(client.Width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(client.Height(), GetSystemMetrics(SM_CYSCREEN));
}

// Tries both ways of closing, the system menu command and a direct WM_CLOSE. Each must give
// exactly one box, so the total is two. The messages are sent, not posted, and are handled before
// the next line without a Pump.
TEST_F(Road, CloseIsRefusedWithAMessage) {
    ASSERT_TRUE(Start());
    HWND main = m_app->m_pMainWnd->m_hWnd;
    ::SendMessage(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    ::SendMessage(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(main));
    ASSERT_EQ(VLMessageBoxes().size(), 2u);
    for (const VLMessageBoxRecord& box : VLMessageBoxes()) {
        EXPECT_EQ(box.text, "Please close using the Cancel button");
        EXPECT_EQ(box.type, UINT(MB_OK));
    }
    EXPECT_EQ(Page(), 102u);
}

TEST_F(Road, AMediumWithoutItsInstallerIniReportsAndShowsTheAbortedPage) {
    // Removed after SetUp has written it and before the start. Start still succeeds, as the
    // records are not read until Continue is clicked.
    std::filesystem::remove(InstallerIniPath());
    ASSERT_TRUE(Start());
    Click(IDOK);
    EXPECT_TRUE(VLMessageBoxes().empty());
    // The failure comes as the error dialog, so it is found in s_reports and not among the message
    // boxes. No answer was queued, so the dialog is closed with OK.
    ASSERT_EQ(s_reports.size(), 1u);
    // Message, title, explanation and information are joined by a single \n; the \r\n pairs belong
    // to the explanation itself.
    EXPECT_EQ(s_reports[0], "Setup cannot continue\nIncomplete or missing profile.\n"
                            "The profile that holds application install information is missing or "
                            "damaged. Possible causes:\r\n\r\n- damaged diskette 1\r\n- possible "
                            "diskette alignment or hardware problem\r\n- insufficient disk space\n"
                            "9.0 (CInstallProfileException)");
    EXPECT_EQ(Page(), 116u);
    EXPECT_EQ(ControlText(1040), "Nothing was installed.");
}

TEST_F(Road, APageThatCannotBeMadeIsReportedAndEndsTheRoad) {
    SetExtraPageFactory(nullptr);
    // No page has the template 1000.
    {
        ASSERT_TRUE(Start());
        ASSERT_TRUE(s_reports.empty());
        GotoDialog(1000);
        Pump();
        // The number of reports is left open and the latest is examined.
        ASSERT_FALSE(s_reports.empty());
        const std::string& text = s_reports.back();
        // The first line of a report is the dialog's message.
        EXPECT_EQ(text.substr(0, text.find('\n')), "Setup cannot continue");
        EXPECT_NE(text.find("(CXResourceException)"), std::string::npos) << text;
        EXPECT_FALSE(MainWindowAlive());
        EXPECT_EQ(GetCurrentPage(), nullptr);
    }
}

} // namespace

namespace {

TEST_F(Road, TheConditionsPageIsSkippedAndWhenShownItsContinueFollowsTheIgnoreSwitch) {
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "/I" : "no /I");
        TearDown();
        SetUp();
        ASSERT_TRUE(Start(ignore ? std::vector<std::string>{"/I"} : std::vector<std::string>{}));
        // Created directly, because the road skips this page: ShouldShow returns false.
        auto* page = new CConditionsDialog;
        EXPECT_FALSE(page->ShouldShow());
        ASSERT_TRUE(page->CreatePage(m_app->m_pMainWnd));
        // With /I Continue leads on to the directory page 104, without it to the aborted page 116.
        EXPECT_EQ(page->m_next, ignore ? 104 : 116);
        HWND text = ::GetDlgItem(page->m_hWnd, 1029);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(::GetWindowTextLength(text), 0);
        page->DestroyWindow();
    }
}

// Each page with the script's texts, kept for a person to look at when VL_LOOK_DIR names a folder.
TEST_F(Road, EachPageShowsTheScriptsTitleAndText) {
    ASSERT_TRUE(Start());
    const struct {
        LONG id;
        int control;
        const char *caption, *text;
    } pages[] = {{102, 1035, "Welcome to Vellora", "This installs Vellora."},
                 {114, 1039, "Reading", "Reading the records..."},
                 {125, 1032, "Installation Type", "The least"},
                 {115, 1041, "Done", "All done."},
                 {116, 1040, "Aborted", "Nothing was installed."}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.id);
        GotoDialog(p.id);
        // Checked before any pumping, because the reading page 114 moves on by itself once its
        // messages run. Pump therefore stands at the end of the loop.
        ASSERT_EQ(Page(), UINT(p.id));
        CString caption;
        GetCurrentPage()->GetWindowText(caption);
        EXPECT_EQ(caption, p.caption);
        EXPECT_EQ(ControlText(p.control), p.text);
        if (const char* dir = getenv("VL_LOOK_DIR"))
            VLSaveWindowAsPng(GetCurrentPage()->m_hWnd,
                              (std::string(dir) + "/velsetup-page-" + std::to_string(p.id) + ".png").c_str());
        Pump();
    }
}

} // namespace

namespace {

// A handler that fails: its exception reaches the application, which reports it and goes on.
class CFailingWnd : public CWnd {
public:
    // Only this one message throws; the others, those of creation and destruction included, take
    // the normal way.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER + 7) AfxThrowMemoryException();
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(Road, AnExceptionLeavingAHandlerIsReportedAndTheProgramGoesOn) {
    ASSERT_TRUE(Start());
    CFailingWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "failing", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    ::PostMessage(w.m_hWnd, WM_USER + 7, 0, 0);
    Pump();
    ASSERT_EQ(s_reports.size(), 1u);
    const std::string& text = s_reports[0];
    EXPECT_EQ(text.substr(0, text.find('\n')), "Setup cannot continue");
    // The line breaks on both sides make sure that the text is a whole line of the report.
    EXPECT_NE(text.find("\nNot enough memory available.\n"), std::string::npos) << text;
    EXPECT_NE(text.find("(CXMemoryException)"), std::string::npos) << text;
    EXPECT_EQ(Page(), 102u);
    EXPECT_TRUE(MainWindowAlive());
    // Destroyed here while the object on the stack still exists.
    w.DestroyWindow();
}

} // namespace

namespace {

// In this mode the log takes the place of the installer INI: both paths name default.log in the /D
// folder. The test writes no log there, so it checks the paths and not the reading of records.
TEST_F(Road, UninstallModeReadsTheRecordsFromTheLogInTheGivenFolder) {
    ASSERT_TRUE(Start({"/U", "/D:C:\\OLD", "/T:77"}));
    EXPECT_TRUE(m_app->IsUninstallMode());
    EXPECT_EQ(m_app->GetCallerThread(), 77u);
    CInstallServices& s = m_app->Services();
    EXPECT_EQ(CString(s.m_logFile), "C:\\OLD\\default.log");
    EXPECT_EQ(CString(s.m_installerIni), "C:\\OLD\\default.log");
}

TEST_F(Road, InstallModeKeepsTheInstallerIniBesideTheProgram) {
    ASSERT_TRUE(Start({"/D:/media/a b/medium"}));
    CInstallServices& s = m_app->Services();
    // rfind with position 0 can match only at the start, so a result of 0 means that the path
    // begins with the program's directory.
    EXPECT_EQ(
        std::string(CString(s.m_installerIni)).rfind(std::string(CString(m_app->GetProgramDirectory())), 0),
        0u);
    // The Unix path given with /D comes out as a path on drive Z with a closing backslash, and the
    // space in it survives.
    EXPECT_EQ(CString(s.m_sourceDirectory), "Z:\\media\\a b\\medium\\");
    EXPECT_FALSE(m_app->IsUninstallMode());
    EXPECT_EQ(m_app->GetCallerThread(), 0u);
}

} // namespace
