#include "InstallerFixture.h"

#include "velsetup/CDirectoryDialog.h"

#include "base/Win32File.h"
#include "ui/ListControls.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The copy page stands in: a page known by its id that goes nowhere.
class CCopyStandIn : public CWizardDialog {
public:
    // The base is built with 115, but m_template then becomes 108, the id CopyStandIn answers to
    // and the tests expect from Page().
    CCopyStandIn() : CWizardDialog(115, kEndOfRoad) { m_template = 108; }
    // Left empty so that an OK which reaches this page leads no further.
    void OnOK() override {}
};

// Gives null for every id other than 108. The page is created with new and the tests never delete
// it.
CWizardDialog* CopyStandIn(LONG id) {
    return id == 108 ? new CCopyStandIn : nullptr;
}

std::string CurrentDirectory() {
    char buf[MAX_PATH + 1] = {};
    ::GetCurrentDirectory(sizeof buf, buf);
    return buf;
}

// The buffer starts zeroed, so a control without text gives an empty string; text longer than
// MAX_PATH is cut.
std::string DlgText(HWND dlg, int id) {
    char buf[MAX_PATH + 1] = {};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

class DirectoryPage : public InstallerFixture {
protected:
    void SetUp() override {
        InstallerFixture::SetUp();
        WriteInstallerIni(kFixtureIni);
        // The two added entries are the caption and the prompt that the browser test expects to
        // read back.
        WriteScript(std::string(kFixtureScript) +
                    "[interface]\nBrowseDirTitle = \"Pick a folder\"\nBrowseDirText = \"Install into:\"\n");
        SetExtraPageFactory(&CopyStandIn);
        // Empty means that the directory page was not reached, and TearDown then skips its
        // comparison.
        m_cwd.clear();
    }
    void TearDown() override {
        if (!m_cwd.empty()) {
            EXPECT_EQ(CurrentDirectory(), m_cwd) << "the process's current directory moved";
        }
        // A script registered for a dialog that never opened would otherwise wait for the next
        // test's dialog.
        VLClearModalScripts();
        InstallerFixture::TearDown();
    }

    // A failed ASSERT returns from this helper only, so the calling test still runs on. The
    // current directory is noted last, which limits the check in TearDown to what happens from the
    // directory page onwards.
    void ToDirectoryPage(std::vector<std::string> arguments = {}) {
        ASSERT_TRUE(Start(arguments));
        Click(IDOK);
        ASSERT_EQ(Page(), 125u);
        Key(VK_RETURN);
        ASSERT_EQ(Page(), 104u);
        m_cwd = CurrentDirectory();
    }

    void Type(const std::string& text) { ::SetWindowText(Control(1001), text.c_str()); }

    std::string Path(LONG id) { return m_app->Services().m_destinations.GetPath(id).str(); }

    std::string m_cwd;
};

TEST_F(DirectoryPage, ShowsTheMainFolderOnTheFirstFixedDriveAndHelpDoesNothing) {
    ToDirectoryPage();
    EXPECT_EQ(ControlText(1001), "C:\\VELLORA");
    Click(3);
    EXPECT_EQ(Page(), 104u);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(DirectoryPage, TypedFoldersAreTakenOrRefusedWithTheMessage) {
    struct Case {
        std::string typed;
        std::string taken; // destination 0 afterwards; empty: refused
    };
    // "@HOME@" stands for the scratch folder, whose native path is known only at run time. With it
    // the typed text is Home() + "/NATIVE", and the page is expected to store it in its drive
    // form, C:\NATIVE\.
    const Case cases[] = {
        {"C:\\EXIST", "C:\\EXIST\\"},
        {"C:\\EXIST\\", "C:\\EXIST\\"},
        {"C:\\NEW\\DEEP\\ER", "C:\\NEW\\DEEP\\ER\\"},
        {"@HOME@/NATIVE", "C:\\NATIVE\\"},
        {"Q:\\APP", ""},
        {"APP", ""},
        {"C:APP", ""},
        {"C:\\A\\\\B", ""},
        {"C:\\A\\..\\..\\OUT", ""},
        {"C:\\A\\.\\B", ""},
        {"C:\\BAD|NAME", ""},
        {"C:\\WHAT?", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case needs a new installer, because an accepted folder leaves the wizard on page
        // 108 with folders made. The framework has already called SetUp once and will call
        // TearDown once more after the loop, so tearing down first keeps the calls paired.
        TearDown();
        SetUp();
        std::filesystem::create_directories(Home() + "/EXIST");
        ToDirectoryPage();
        std::string typed = c.typed;
        // The marker is six characters long, so substr(6) keeps "/NATIVE".
        if (typed.rfind("@HOME@", 0) == 0) typed = Home() + typed.substr(6);
        Type(typed);
        Click(IDOK);
        if (c.taken.empty()) {
            EXPECT_EQ(Page(), 104u);
            ASSERT_EQ(VLMessageBoxes().size(), 1u);
            EXPECT_EQ(VLMessageBoxes()[0].text, "Cannot Create Directory");
            EXPECT_EQ(VLMessageBoxes()[0].type, UINT(MB_OK));
            // A refused folder must leave the destination at its default and not half changed.
            EXPECT_EQ(Path(0), "C:\\VELLORA\\");
        } else {
            EXPECT_EQ(Page(), 108u);
            EXPECT_EQ(GetCurrentPage()->m_back, 104u);
            EXPECT_TRUE(BoxTexts().empty());
            EXPECT_EQ(Path(0), c.taken);
            // The child follows the folder the user chose.
            EXPECT_EQ(Path(1), c.taken + "SAMPLES\\");
            // Unlike the mere check for a creatable folder, Continue really makes it, all levels
            // included: C:\NEW\DEEP\ER did not exist before.
            EXPECT_TRUE(CFileSpec(c.taken.c_str()).DirectoryPresent());
        }
    }
}

TEST_F(DirectoryPage, ContinueSelectsTheGroupsAndMarksTheirOptionsEntries) {
    ToDirectoryPage();
    Click(IDOK);
    ASSERT_EQ(Page(), 108u);
    CInstallServices& s = m_app->Services();
    // The groups' defaults for the second mode: Program 1, Samples 0, Help 0.
    EXPECT_EQ(s.m_groups.Find("Program")->selected, 1);
    EXPECT_EQ(s.m_groups.Find("Samples")->selected, 0);
    // Only marked entries are added, so the one comparison at the end also fails when an entry
    // that should have stayed unmarked turns up, or when the order changes.
    std::string marked;
    // GetNextEntry moves pos on and leaves it null after the last entry, which is why the loop has
    // no step of its own.
    for (POSITION pos = m_app->Registry().GetHeadPosition(); pos;) {
        CRegistryEntry* e = m_app->Registry().GetNextEntry(pos);
        if (e->m_marked) marked += "reg:" + e->GetOption().str() + " ";
    }
    for (POSITION pos = m_app->Execute().GetHeadPosition(); pos;) {
        CExecuteCommand* c = m_app->Execute().GetNextCommand(pos);
        if (c->m_marked) marked += "run:" + c->GetCommand().str() + " ";
    }
    EXPECT_EQ(marked, "reg:1 reg:0 run:one run:always ");
}

TEST_F(DirectoryPage, ABatchRunPassesWithTheDefaultFolder) {
    ASSERT_TRUE(Start({"/B"}));
    ASSERT_EQ(Page(), 108u);
    EXPECT_EQ(GetCurrentPage()->m_back, 104u);
    EXPECT_EQ(Path(0), "C:\\VELLORA\\");
    EXPECT_EQ(Path(1), "C:\\VELLORA\\SAMPLES\\");
    EXPECT_TRUE(std::filesystem::is_directory(Home() + "/VELLORA"));
    EXPECT_TRUE(BoxTexts().empty());
}

// What the browser showed when it opened, and what it does then.
struct BrowserVisit {
    std::string current, subdirectory, shown, caption, prompt, fileName;
    bool readOnlyVisible = true;
    int drivePick = -1; // a drive list entry to pick before OK
    // The current folder, the subdirectory and the shown path after the pick, joined with "|".
    std::string afterPick;
};

// The opening state is read first, because picking a drive changes the same controls. The click on
// OK comes last since it ends the dialog.
void ReadBrowser(HWND dlg, void* context) {
    auto* v = static_cast<BrowserVisit*>(context);
    v->current = DlgText(dlg, 1088);
    v->subdirectory = DlgText(dlg, 1003);
    v->shown = DlgText(dlg, 1002);
    v->fileName = DlgText(dlg, 1152);
    char caption[128] = {};
    ::GetWindowText(dlg, caption, sizeof caption);
    v->caption = caption;
    v->prompt = DlgText(dlg, 1090);
    v->readOnlyVisible = ::IsWindowVisible(::GetDlgItem(dlg, 1040));
    if (v->drivePick >= 0) {
        VLPickComboItemForTest(::GetDlgItem(dlg, 1137), v->drivePick);
        // Messages still waiting after the pick are dispatched before the controls are read again.
        VLPumpMessages();
        v->afterPick = DlgText(dlg, 1088) + "|" + DlgText(dlg, 1003) + "|" + DlgText(dlg, 1002);
    }
    VLClickButtonForTest(::GetDlgItem(dlg, IDOK));
}

TEST_F(DirectoryPage, TheBrowserOpensAtTheNearestFolderAndAnswersWithTheNewSubdirectory) {
    struct Case {
        std::string start, current, subdirectory, answer;
    };
    const Case cases[] = {
        {"C:\\HAVE\\SUB", "C:\\HAVE\\SUB\\", "", "C:\\HAVE\\SUB"},
        {"C:\\HAVE\\NEW", "C:\\HAVE\\", "NEW", "C:\\HAVE\\NEW"},
        {"C:\\GONE\\NEW", "C:\\", "NEW", "C:\\NEW"},
        // Text without a drive: the root of the system directory's drive ("@" below).
        {"NOWHERE", "@", "NOWHERE", "@NOWHERE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        TearDown();
        SetUp();
        std::filesystem::create_directories(Home() + "/HAVE/SUB");
        ToDirectoryPage();
        BrowserVisit visit;
        VLSetModalScript(1536, &ReadBrowser, &visit);
        Type(c.start);
        Click(4);
        CString system;
        CFileSpec(CFileSpec::kSystemDirectory).GetDrive(system);
        auto expand = [&](std::string text) {
            // Only the drive's first letter is used: with a system directory on C:, "@NOWHERE"
            // becomes C:\NOWHERE and "@" alone becomes C:\.
            if (!text.empty() && text[0] == '@') text = system.str().substr(0, 1) + ":\\" + text.substr(1);
            return text;
        };
        const std::string answer = expand(c.answer);
        EXPECT_EQ(visit.current, expand(c.current));
        EXPECT_EQ(visit.subdirectory, c.subdirectory);
        EXPECT_EQ(visit.shown, answer);
        EXPECT_EQ(visit.caption, "Pick a folder");
        EXPECT_EQ(visit.prompt, "Install into:");
        EXPECT_EQ(visit.fileName, "jet31415.926");
        EXPECT_FALSE(visit.readOnlyVisible);
        EXPECT_EQ(ControlText(1001), answer.c_str());
        EXPECT_EQ(Page(), 104u);
    }
}

TEST_F(DirectoryPage, ADriveChangeGoesToThatDrivesRoot) {
    std::filesystem::create_directories(Scratch("d") + "/X");
    MapDrive('D', Scratch("d"));
    ToDirectoryPage();
    BrowserVisit visit;
    // The drive list holds a:, c:, d: ... in order; find d.
    visit.drivePick = -1;
    // The position of d: is known only once the list is filled, so it is looked up inside the
    // dialog and handed to ReadBrowser through the same visit. If d: is not found, CB_FINDSTRING
    // gives -1, ReadBrowser picks nothing and the ASSERT_GE below reports it.
    VLSetModalScript(
        1536,
        [](HWND dlg, void* context) {
            auto* v = static_cast<BrowserVisit*>(context);
            HWND drives = ::GetDlgItem(dlg, 1137);
            LRESULT i =
                ::SendMessage(drives, CB_FINDSTRING, WPARAM(-1), LPARAM(reinterpret_cast<intptr_t>("[-d-]")));
            v->drivePick = int(i);
            ReadBrowser(dlg, context);
        },
        &visit);
    Type("C:\\VELLORA\\APP");
    Click(4);
    ASSERT_GE(visit.drivePick, 0);
    // The browser goes to the root of D: and not into its folder X, while the subdirectory APP
    // from the typed path is kept and joined to the new root.
    EXPECT_EQ(visit.afterPick, "D:\\|APP|D:\\APP");
    EXPECT_EQ(ControlText(1001), "D:\\APP");
}

} // namespace
