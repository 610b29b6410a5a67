/*
 * Exercises how an installation's targets become Program Manager items, .lnk files under Start
 * Menu/Programs and freedesktop menu entries, and how removing a target takes them away again. The
 * tests fill the fixture's target map through AddTarget, run MakeProgramItems or
 * RemoveProgramItem, and compare the Program Manager command log and the directory trees with
 * exact expectations. The reported Windows version and that log are state behind free functions,
 * so a test sets the version or resets the log before the step it measures. The last test drives
 * the wizard's group page instead and reads the group name from the application.
 */
#include "InstallerFixture.h"

#include "velsetup/CGroupDialog.h"
#include "velsetup/CProgman.h"

#include "base/DosPath.h"
#include "base/StateDirs.h"
#include "base/System.h"
#include "shell/ShellHooks.h"
#include "shell/ShellLink.h"
#include "ui/CListBox.h"
#include "ui/Dialogs.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The shortcuts of an installation's targets, on both roads, and the group page.
class Shortcuts : public InstallerFixture {
protected:
    void SetUp() override {
        InstallerFixture::SetUp();
        fs::create_directories(Xdg());
        // Destination 0 is the same "My App" folder that AddTarget puts its programs in. The space
        // in its name matters: an unquoted path would fall apart in the commands and in the Exec
        // line.
        m_destinations = std::make_unique<CDestinationTable>(CFileSpec(VLNativeToDos(Medium()).c_str()));
        m_destinations->SetPath(0, (Dos(Scratch("My App")) + "\\").c_str());
        // Makes the links come out as desktop entries and a submenu too, which the submenu test
        // reads under Xdg().
        VLExportLinksToDesktop(true);
    }
    // The group page test calls this and SetUp by hand between its two rounds. The target map is
    // not emptied here; that test adds no targets.
    void TearDown() override {
        m_destinations.reset();
        InstallerFixture::TearDown();
    }
    static std::string Dos(const std::string& native) { return std::string(VLNativeToDos(native)); }
    // A target for a program in "My App"; the program file is made (executable) unless installed is false.
    CTarget* AddTarget(const char* file, const char* title, const char* arguments, bool installed = true) {
        // The map holds this very object, not a copy: the first test changes icon and program path
        // through the returned pointer after Add and expects the commands to follow.
        auto* t = new CTarget;
        // Kept as written, for example "VIEW.EXE", while the tests look it up as "view.exe", so
        // Find has to ignore case.
        t->m_key = file;
        t->m_title = title;
        t->m_arguments = arguments;
        const std::string native = Scratch("My App") + "/" + file;
        if (installed) {
            WriteNativeFile(native, "#!/bin/sh\n");
            fs::permissions(native, fs::perms::owner_exec, fs::perm_options::add);
        }
        t->m_programPath = CFileSpec(Dos(native).c_str());
        m_targets.Add(t);
        return t;
    }
    std::string Programs() const { return VLWindowsDirNative() + "/Start Menu/Programs"; }
    // Lists files and folders alike, relative to dir. Directory iteration has no fixed order, so
    // the result is sorted for exact comparison and for set_difference. A folder that does not
    // exist gives an empty list.
    static std::vector<std::string> Tree(const std::string& dir) {
        std::vector<std::string> out;
        if (!fs::exists(dir)) return out;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            out.push_back(fs::relative(e.path(), dir).string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Just the command texts, in the order they were logged since the last reset.
    std::vector<std::string> Commands() const {
        std::vector<std::string> out;
        for (const VLProgmanLogEntry& e : VLProgmanCommandLog())
            out.push_back(e.command);
        return out;
    }
    // Runs the code through the shell between single quotes, so neither the code nor an argument
    // may contain one; the scripts below keep to double quotes. Error output is merged in, so that
    // a traceback shows up in the failure message.
    static std::string Python(const std::string& code, const std::vector<std::string>& args) {
        std::string cmd = PythonPath() + " -c '" + code + "'";
        for (const auto& a : args)
            cmd += " '" + a + "'";
        int rc = 0;
        std::string out = RunCommand(cmd + " 2>&1", &rc);
        EXPECT_EQ(rc, 0) << out;
        return out;
    }

    CTargetMap m_targets;
    std::unique_ptr<CDestinationTable> m_destinations;
};

// Separators, wildcards, quotes, angle brackets, the pipe and the tab each become one underscore,
// so the length stays: the six characters "<x>|" with their quotes give __x___. An empty name or
// one of dots alone becomes a single underscore, while a leading dot before other text is left as
// it is.
TEST(SingleNameTest, EveryNameBecomesOneFileName) {
    const std::pair<const char*, const char*> cases[] = {
        {"Tools", "Tools"},
        {"..\\Evil", ".._Evil"},
        {"A/B", "A_B"},
        {"a:b*c?d", "a_b_c_d"},
        {"\"<x>|\"", "__x___"},
        {"tab\there", "tab_here"},
        {"", "_"},
        {"..", "_"},
        {"...", "_"},
        {".hidden", ".hidden"},
        {"Read.Me", "Read.Me"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(std::string(SingleName(in)), out) << in;
}

// Compares the whole command sequence for a target without icon and hotkey and for one with both.
// A hotkey of -1 leaves its field empty, 5 is written as 5, and the bare "view.ico" is completed
// with the folder of the program.
TEST_F(Shortcuts, TheProgramManagerGetsExactlyTheCommandsOfEachInstalledTarget) {
    VLSetVersion(3, 51, 1057, VER_PLATFORM_WIN32_NT);
    const std::string view = Dos(Scratch("My App")) + "\\VIEW.EXE";
    struct Case {
        const char* icon;
        LONG iconIndex, hotkey, minimized;
        std::string addItem;
    };
    const Case cases[] = {
        {"", 0, -1, 0, "[AddItem (\"" + view + "\" /x,\"Read Me\",,0,-1,-1,,,0)]"},
        {"view.ico", 2, 5, 1,
         "[AddItem (\"" + view + "\" /x,\"Read Me\"," + Dos(Scratch("My App")) + "\\view.ico,2,-1,-1,,5,1)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addItem);
        // Without the reset the second round would also see the first round's commands, and
        // without emptying the map it would hold the first round's targets as well.
        VLResetProgmanForTests();
        m_targets.RemoveAllTargets();
        CTarget* t = AddTarget("VIEW.EXE", "Read Me", "/x");
        t->m_iconFile = c.icon;
        t->m_iconIndex = c.iconIndex;
        t->m_hotkey = c.hotkey;
        t->m_runMinimized = c.minimized;
        // Neither a program that was not installed nor one whose file is gone gets an item.
        AddTarget("GONE.EXE", "Gone", "", false);
        AddTarget("NOPATH.EXE", "No Path", "", false)->m_programPath = CFileSpec();
        MakeProgramItems(m_targets, *m_destinations, "Tools");
        // ReplaceItem goes ahead of AddItem, so that installing again replaces an item of the same
        // title instead of adding a second one.
        EXPECT_EQ(Commands(), (std::vector<std::string>{"[CreateGroup (\"Tools\")]",
                                                        "[ReplaceItem (Read Me)]", c.addItem}));
    }
    // Another program's item in the same group stays when ours goes, and so does the group.
    CProgman other;
    ASSERT_TRUE(other.Connect(TRUE));
    // Goes into "Tools", the group the last round made, because no other group has been created or
    // selected since.
    other.AddItem("C:\\OTHER\\O.EXE", "Other", "", 0, -1, -1, "", -1, FALSE);
    other.Disconnect();
    // Clears the log and stops Program Manager, but the items live on in progman.ini, which is why
    // both titles can be looked for there below.
    VLResetProgmanForTests();
    // The target is the one left in the map by the last round. CreateGroup comes first in the
    // expected log because it makes an existing group the active one, and DeleteItem works on the
    // active group.
    RemoveProgramItem(*m_targets.Find("view.exe"), "Tools");
    EXPECT_EQ(Commands(), (std::vector<std::string>{"[CreateGroup (\"Tools\")]", "[DeleteItem (Read Me)]"}));
    const std::string ini = ReadNativeFile(VLWindowsDirNative() + "/progman.ini");
    EXPECT_NE(ini.find("Other"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("Read Me"), std::string::npos) << ini;
    EXPECT_TRUE(fs::exists(Programs() + "/Tools"));
}

TEST_F(Shortcuts, AProgramManagerThatCannotBeStartedGetsNothing) {
    VLSetVersion(3, 51, 1057, VER_PLATFORM_WIN32_NT);
    // Has to come before Connect, which would otherwise start Program Manager. MakeProgramItems
    // must then return without logging a command, and so must a direct Execute on the failed
    // connection.
    VLSetProgmanStartable(false);
    AddTarget("VIEW.EXE", "Read Me", "/x");
    CProgman progman;
    EXPECT_FALSE(progman.Connect(TRUE));
    EXPECT_FALSE(progman.Execute("[CreateGroup (\"x\")]"));
    MakeProgramItems(m_targets, *m_destinations, "Tools");
    EXPECT_TRUE(VLProgmanCommandLog().empty());
    // Turned back on so that the switch does not outlast this test.
    VLSetProgmanStartable(true);
}

TEST_F(Shortcuts, LinksLieAtTheirDosPathsAndBecomeAValidSubmenuOfTheInstalledPrograms) {
    // A foreign group that is there beforehand: it must survive installation and removal, and it
    // must not appear in the exported menu.
    fs::create_directories(Programs() + "/Another");
    WriteNativeFile(Programs() + "/Another/Theirs.lnk", "x");
    AddTarget("VIEW.EXE", "Read Me", "/x");
    AddTarget("README.EXE", "Read.Me", "");
    AddTarget("GONE.EXE", "Gone", "", false);
    MakeProgramItems(m_targets, *m_destinations, "Tools");

    // The .lnk suffix takes the place of whatever follows the last dot, so the title "Read.Me"
    // gives Read.lnk while "Read Me" gives Read Me.lnk. The menu further down still shows the full
    // title.
    EXPECT_EQ(Tree(Programs()), (std::vector<std::string>{"Another", "Another/Theirs.lnk", "Tools",
                                                          "Tools/Read Me.lnk", "Tools/Read.lnk"}));
    const std::string app = Scratch("My App");
    // After a fixed prefix the file name is made of group and title in lower case, with the space
    // as an underscore: "Tools" and "Read Me" give tools-read_me.
    const std::string entry = Xdg() + "/data/applications/norvane-tools-read_me.desktop";
    // RawConfigParser leaves percent signs alone, and optionxform=str keeps the case of the keys,
    // which would otherwise be lowered. Splitting Exec the way a shell does proves that the path
    // with the space arrives as one argument.
    EXPECT_EQ(Python("import configparser,shlex,sys\n"
                     "p=configparser.RawConfigParser(); p.optionxform=str; p.read(sys.argv[1])\n"
                     "e=p[\"Desktop Entry\"]\n"
                     "print(shlex.split(e[\"Exec\"]), e[\"Path\"], e[\"Name\"])",
                     {entry}),
              "['" + app + "/VIEW.EXE', '/x'] " + app + " Read Me\n");
    int rc = 0;
    std::string validate = "desktop-file-validate";
    // The tree holds folders too; only names with a dot are files to validate.
    for (const auto& f : Tree(Xdg() + "/data"))
        if (f.find('.') != std::string::npos) validate += " '" + Xdg() + "/data/" + f + "'";
    const std::string checked = RunCommand(validate + " 2>&1", &rc);
    EXPECT_EQ(rc, 0) << checked;
    // Warnings can leave the exit code at 0, so the validator must also print nothing.
    EXPECT_EQ(checked, "");

    // A bare main menu. DefaultMergeDirs is the part that matters: it pulls in the
    // applications-merged folder, where the exported submenu lies.
    WriteNativeFile(Xdg() + "/config/menus/applications.menu",
                    "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                    " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
                    "<Menu><Name>Applications</Name><DefaultAppDirs/><DefaultDirectoryDirs/>"
                    "<DefaultMergeDirs/></Menu>\n");
    // The environment is set before xdg.Menu is imported, because the module works out its search
    // paths on import. The two home folders point to a place that does not exist, which keeps the
    // entries of the user running the test out of the result.
    const std::string menu =
        "import os,sys\n"
        "r=sys.argv[1]\n"
        "os.environ.update(XDG_CONFIG_DIRS=r+\"/config\", XDG_DATA_DIRS=r+\"/data\","
        " XDG_CONFIG_HOME=r+\"/none\", XDG_DATA_HOME=r+\"/none\")\n"
        "import xdg.Menu\n"
        "m=xdg.Menu.parse(r+\"/config/menus/applications.menu\")\n"
        "for s in m.getEntries():\n"
        "  print(s.getName(), sorted(e.DesktopEntry.getName() for e in s.getEntries()))\n";
    EXPECT_EQ(Python(menu, {Xdg()}), "Tools ['Read Me', 'Read.Me']\n");

    // Removal takes each link and its entry; the folder and the submenu go with the last one.
    RemoveProgramItem(*m_targets.Find("view.exe"), "Tools");
    EXPECT_EQ(Python(menu, {Xdg()}), "Tools ['Read.Me']\n");
    RemoveProgramItem(*m_targets.Find("readme.exe"), "Tools");
    EXPECT_EQ(Tree(Programs()), (std::vector<std::string>{"Another", "Another/Theirs.lnk"}));
    // The two folders stay behind empty; the files in them are gone.
    EXPECT_EQ(Tree(Xdg() + "/data"), (std::vector<std::string>{"applications", "desktop-directories"}));
    EXPECT_FALSE(fs::exists(Xdg() + "/config/menus/applications-merged/norvane-tools.menu"));
}

TEST_F(Shortcuts, AHostileGroupOrTitleStaysOneNameInsidePrograms) {
    AddTarget("VIEW.EXE", "A/B", "");
    AddTarget("EVIL.EXE", "..\\..\\x", "");
    // Taken before the items are made, so that the difference shows whatever was added anywhere
    // under the Windows directory, not just in Programs.
    const std::vector<std::string> windowsBefore = Tree(VLWindowsDirNative());
    MakeProgramItems(m_targets, *m_destinations, "..\\Evil");
    std::vector<std::string> made = Tree(VLWindowsDirNative());
    std::vector<std::string> added;
    std::set_difference(made.begin(), made.end(), windowsBefore.begin(), windowsBefore.end(),
                        std::back_inserter(added));
    // rfind with position 0 can match only at the start, so this asks whether the path begins with
    // "Start Menu".
    for (const auto& a : added)
        EXPECT_EQ(a.rfind("Start Menu", 0), 0u) << a;
    // The title ..\..\x first becomes .._.._x; the part from its last dot then gives way to .lnk,
    // which leaves .._..lnk.
    EXPECT_EQ(Tree(Programs()), (std::vector<std::string>{".._Evil", ".._Evil/.._..lnk", ".._Evil/A_B.lnk"}));
    // Removal gets the raw group name again and must arrive at the same folder as the installation
    // did.
    RemoveProgramItem(*m_targets.Find("view.exe"), "..\\Evil");
    RemoveProgramItem(*m_targets.Find("evil.exe"), "..\\Evil");
    EXPECT_TRUE(Tree(Programs()).empty());
}

// The page's own road: the factory's 108 is stood in for, so that choosing a group copies nothing.
CWizardDialog* StandInCopyPage(LONG id) {
    return id == 108 ? new CWizardDialog(115, kEndOfRoad) : nullptr;
}

// Runs the page once in batch mode, where it must confirm itself without asking Program Manager,
// and once shown, where the list, the edit field and the two radio buttons have to follow each
// other.
TEST_F(Shortcuts, TheGroupPageOffersProgramManagersGroupsAndTakesTheChosenOne) {
    for (const bool batch : {true, false}) {
        SCOPED_TRACE(batch ? "batch" : "shown");
        // Each round needs an application of its own, so the fixture is taken down and built again
        // inside the loop.
        TearDown();
        SetUp();
        WriteScript("[interface]\nPMGroup = \"Vellora\"\n");
        {
            CProgman progman;
            ASSERT_TRUE(progman.Connect(TRUE));
            progman.CreateGroup("Accessories");
            progman.CreateGroup("Games");
        }
        SetExtraPageFactory(&StandInCopyPage);
        ASSERT_TRUE(Start(batch ? std::vector<std::string>{"/B"} : std::vector<std::string>{}));
        // Stops Program Manager after the two groups were made, so that the probe below can tell
        // whether the page started it again.
        VLResetProgmanForTests();
        GotoDialog(106);
        Pump();
        // Program Manager was stopped above: only the page's question starts it again, and in batch mode
        // there is none; the page confirms itself with the script's group.
        CProgman probe;
        // FALSE only looks for a running Program Manager. With TRUE the probe could start one
        // itself and prove nothing.
        EXPECT_EQ(probe.Connect(FALSE), !batch);
        if (batch) {
            EXPECT_EQ(std::string(m_app->m_groupName), "Vellora");
            // The stand-in pages after it confirm themselves too, to the end of the road.
            EXPECT_FALSE(MainWindowAlive());
            continue;
        }
        auto* page = dynamic_cast<CGroupDialog*>(GetCurrentPage());
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(::IsDlgButtonChecked(page->m_hWnd, 1004), UINT(BST_CHECKED));
        ASSERT_EQ(page->m_groups.GetCount(), 2);
        EXPECT_EQ(ControlText(1006), "Vellora");
        // Choosing from the list moves the choice to the existing groups; typing moves it back.
        page->m_groups.SetCurSel(1);
        ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(1007, 1), reinterpret_cast<LPARAM>(Control(1007)));
        // SetCurSel sends no notification of its own, so the selection change, code 1, is sent to
        // the page by hand.
        EXPECT_EQ(::IsDlgButtonChecked(page->m_hWnd, 1005), UINT(BST_CHECKED));
        ::SetWindowText(Control(1006), "Mine");
        EXPECT_EQ(::IsDlgButtonChecked(page->m_hWnd, 1004), UINT(BST_CHECKED));
        ::SendMessage(page->m_hWnd, WM_COMMAND, MAKEWPARAM(1007, 1), reinterpret_cast<LPARAM>(Control(1007)));
        Click(IDOK);
        // Index 1 of Accessories and Games. The typed "Mine" loses because the last selection
        // message moved the choice back to the list.
        EXPECT_EQ(std::string(m_app->m_groupName), "Games");
        EXPECT_EQ(Page(), 115u);
    }
}

} // namespace
