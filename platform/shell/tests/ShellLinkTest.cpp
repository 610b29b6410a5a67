/*
 * Builds shell links through the COM interfaces and checks the .lnk files, which are desktop
 * entries in text form, and what export adds to the user's desktop. Each test sets properties
 * through m_link and writes them through m_file, two interfaces of one object, so properties
 * persist from one Save to the next. Export is either opted into or switched on around the saves,
 * and must be on before Save. Python, a shell and the desktop's own tools read the results, so
 * quoting and escaping are judged by independent parsers.
 */
#include "ShellTestSupport.h"

#include "base/CodePage.h"
#include "base/DosPath.h"
#include "shell/ShellLink.h"

#include <gtest/gtest.h>

namespace {

class ShellLink : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLink,
                                   reinterpret_cast<void**>(&m_link)),
                  S_OK);
        ASSERT_EQ(m_link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&m_file)), S_OK);
    }
    // TearDown also runs when an ASSERT in SetUp failed, hence the null checks. Both references go
    // before CoUninitialize, and the export switch is turned off so that it cannot reach the next
    // test.
    void TearDown() override {
        if (m_file) m_file->Release();
        if (m_link) m_link->Release();
        CoUninitialize();
        VLExportLinksToDesktop(false);
        ShellTest::TearDown();
    }
    // The DOS path of a file in a group of the Start Menu's programs, its folder made.
    std::string InGroup(const std::string& group, const std::string& leaf) {
        // Save does not create missing folders, so the group's folder has to be there first.
        std::filesystem::create_directories(Windows() + "/Start Menu/Programs/" + group);
        // Only the folder is converted, since it exists; the leaf is the file yet to be written.
        std::string dos(VLNativeToDos(Windows() + "/Start Menu/Programs/" + group));
        return dos + "\\" + leaf;
    }
    // A desktop entry's keys as Python reads them, the string escapes undone: "key=value" lines.
    static std::string Entry(const std::string& nativePath) {
        return Python(
            "import configparser,re,sys\n"
            "p=configparser.RawConfigParser(); p.optionxform=str; p.read(sys.argv[1], encoding=\"utf-8\")\n"
            "u=lambda v: re.sub(r\"\\\\([sntr\\\\])\", lambda m: {\"s\":\" \",\"n\":\"\\n\",\"t\":\"\\t\","
            "\"r\":\"\\r\"}.get(m.group(1), \"\\\\\"), v)\n"
            "for k,v in p[\"Desktop Entry\"].items(): print(k+\"=\"+u(v))",
            {nativePath});
    }

    IShellLink* m_link = nullptr;
    IPersistFile* m_file = nullptr;
};

} // namespace

TEST_F(ShellLink, SaveWritesADesktopEntryAtTheDosPathAndNothingOnTheDesktop) {
    m_link->SetDescription("Read Me");
    m_link->SetPath("C:\\APP\\VIEW.EXE /x");
    m_link->SetIconLocation("C:\\APP\\VIEW.EXE", 3);
    m_link->SetWorkingDirectory("C:\\APP");
    m_link->SetHotkey(0);
    m_link->SetShowCmd(2);
    // The installer hands the name over in wide characters.
    const std::u16string wide = VLAnsiToUtf16(InGroup("Grp", "Read Me.lnk"));
    // Other tests pass Save a narrow string; this one covers the wide form.
    ASSERT_EQ(m_file->Save(reinterpret_cast<LPCWSTR>(wide.c_str()), TRUE), S_OK);

    const std::string saved = Windows() + "/Start Menu/Programs/Grp/Read Me.lnk";
    // The saved link keeps paths in DOS form, and a switch given as part of the path stays in
    // Exec. Native paths appear only in the exported entry.
    EXPECT_EQ(Entry(saved),
              "Type=Application\nName=Read Me\nExec=C:\\APP\\VIEW.EXE /x\nPath=C:\\APP\n"
              "Icon=C:\\APP\\VIEW.EXE\nX-Norvane-IconIndex=3\nX-Norvane-Hotkey=0\nX-Norvane-ShowCmd=2\n");
    EXPECT_TRUE(FilesUnder(Sandbox()).empty());
    EXPECT_TRUE(VLXdgSandboxCommands().empty());

    // No folder, no link; only the link is creatable, and it has no other interfaces.
    EXPECT_EQ(m_file->Save("C:\\NO\\SUCH\\x.lnk", TRUE), STG_E_CANTSAVE);
    EXPECT_EQ(m_file->Save("Q:\\x.lnk", TRUE), STG_E_CANTSAVE);
    // Both failing calls get the same pointer, and it must still be null after them.
    void* other = nullptr;
    EXPECT_EQ(m_link->QueryInterface(IID_IStorage, &other), E_NOINTERFACE);
    EXPECT_EQ(CoCreateInstance(CLSID_NULL, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLink, &other),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(other, nullptr);
}

TEST_F(ShellLink, AnUndescribedLinkIsNamedAfterItsFile) {
    m_link->SetPath("C:\\APP\\VIEW.EXE");
    ASSERT_EQ(m_file->Save(InGroup("Grp", "Viewer.lnk").c_str(), FALSE), S_OK);
    EXPECT_NE(Entry(Windows() + "/Start Menu/Programs/Grp/Viewer.lnk").find("Name=Viewer\n"),
              std::string::npos);
}

TEST_F(ShellLink, WithExportOnAGroupsLinkAlsoBecomesASanitisedDesktopEntryAndMenu) {
    OptIn("Desktop");
    // The native program is called VIEW, without an extension, and has to be found for the DOS
    // name VIEW.EXE.
    WriteNativeFile(Home() + "/My App/VIEW", "");
    m_link->SetDescription("Read Me");
    m_link->SetPath("\"C:\\My App\\VIEW.EXE\" /x");
    // Holds what a shell would expand or split: a variable, a command in backquotes and a quoted
    // pair of words. The percent sign is special to the Exec key itself and has to be doubled
    // there.
    m_link->SetArguments("$HOME `id` \"two words\" 100%");
    m_link->SetWorkingDirectory("C:\\My App");
    WriteNativeFile(Home() + "/My App/app.png", "");
    // The icon is named in capitals while the file is app.png; the export must give the file's
    // real spelling.
    m_link->SetIconLocation("C:\\My App\\APP.PNG", 0);
    ASSERT_EQ(m_file->Save(InGroup("Grp & Co", "Read Me.lnk").c_str(), TRUE), S_OK);

    // "Grp & Co" becomes grp___co: letters are lowered, and the blank, the ampersand and the
    // second blank each turn into an underscore.
    EXPECT_EQ(FilesUnder(Sandbox()),
              (std::vector<std::string>{"config/menus/applications-merged/norvane-grp___co.menu",
                                        "data/applications/norvane-grp___co-read_me.desktop",
                                        "data/desktop-directories/norvane-grp___co.directory"}));
    const std::string entry = Sandbox() + "/data/applications/norvane-grp___co-read_me.desktop";
    // The command line as a POSIX shell takes it, which expands and runs what is left unquoted: the native
    // program, each argument literal.
    EXPECT_EQ(
        Python("import configparser,subprocess,sys\n"
               "p=configparser.RawConfigParser(); p.read(sys.argv[1])\n"
               "e=p[\"Desktop Entry\"][\"exec\"].replace(\"\\\\\\\\\", \"\\\\\").replace(\"%%\", \"%\")\n"
               "print(subprocess.run([\"sh\", \"-c\", \"printf \\\"[%s]\\\" \" + e], capture_output=True,"
               " text=True).stdout)",
               {entry}),
        "[" + Home() + "/My App/VIEW][/x][$HOME][`id`][two words][100%]\n");
    EXPECT_NE(ReadNativeFile(entry).find("Path=" + Home() + "/My App\n"), std::string::npos);
    EXPECT_NE(ReadNativeFile(entry).find("Icon=" + Home() + "/My App/app.png\n"), std::string::npos);
    EXPECT_NE(ReadNativeFile(entry).find("TryExec=" + Home() + "/My App/VIEW\n"), std::string::npos);
    // The three files refer to each other by name: the menu points to the .directory file for its
    // title and includes the entry by file name. A change to one name breaks the submenu unless
    // the others follow.
    EXPECT_EQ(Python("import sys,xml.etree.ElementTree as t\n"
                     "m=t.parse(sys.argv[1]).getroot().find(\"Menu\")\n"
                     "print(m.findtext(\"Name\"), m.findtext(\"Directory\"), "
                     "m.find(\"Include\").findtext(\"Filename\"))",
                     {Sandbox() + "/config/menus/applications-merged/norvane-grp___co.menu"}),
              "norvane-grp___co norvane-grp___co.directory norvane-grp___co-read_me.desktop\n");
    // File names are reduced to plain characters, but the title shown keeps the group's real name.
    EXPECT_EQ(Entry(Sandbox() + "/data/desktop-directories/norvane-grp___co.directory"),
              "Type=Directory\nName=Grp & Co\n");

    // A program the drive table cannot place gets no desktop entry; a link outside a group gets none either.
    m_link->SetPath("Q:\\VIEW.EXE");
    m_link->SetArguments("");
    ASSERT_EQ(m_file->Save(InGroup("Other", "Q.lnk").c_str(), TRUE), S_OK);
    ASSERT_EQ(m_file->Save((std::string(VLNativeToDos(Home())) + "\\Loose.lnk").c_str(), TRUE), S_OK);
    // Both saves succeed as links, so failing to export is not an error; the count is still the
    // three files from the first save.
    EXPECT_EQ(FilesUnder(Sandbox()).size(), 3u);
}

// An installer turns export on for its own links: the program is the link's path whole, blanks and all,
// and its arguments come apart; the desktop's own checker and menu reader take the result, and deleting
// the links takes the entries and, with the last, the submenu.
TEST_F(ShellLink, AnInstallersLinksBecomeAValidSubmenuThatGoesWithItsLastEntry) {
    VLExportLinksToDesktop(true);
    WriteNativeFile(Home() + "/My App/VIEW", "");
    // The menu hides an entry whose program cannot run.
    std::filesystem::permissions(Home() + "/My App/VIEW", std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    m_link->SetDescription("Read Me");
    m_link->SetPath("C:\\My App\\VIEW.EXE");
    m_link->SetArguments("/x");
    m_link->SetWorkingDirectory("C:\\My App");
    // Both links share a group and so one submenu, which lets the deletions below show when it
    // goes.
    const std::string first = InGroup("Tools", "Read Me.lnk"), second = InGroup("Tools", "Other.lnk");
    ASSERT_EQ(m_file->Save(first.c_str(), TRUE), S_OK);
    m_link->SetDescription("Other");
    // The link object still carries the first link's arguments, so they are cleared; program and
    // working directory are reused as they are.
    m_link->SetArguments("");
    ASSERT_EQ(m_file->Save(second.c_str(), TRUE), S_OK);
    VLExportLinksToDesktop(false);

    const std::string entry = Sandbox() + "/data/applications/norvane-tools-read_me.desktop";
    // Splitting by shell rules must give two words: the blank in "My App" stays inside the first
    // and /x stands alone.
    EXPECT_EQ(Python("import configparser,shlex,sys\n"
                     "p=configparser.RawConfigParser(); p.read(sys.argv[1])\n"
                     "print(shlex.split(p[\"Desktop Entry\"][\"exec\"]))",
                     {entry}),
              "[\'" + Home() + "/My App/VIEW\', \'/x\']\n");
    int rc = 0;
    const std::string checked =
        RunCommand("desktop-file-validate '" + entry + "' '" + Sandbox() +
                       "/data/applications/norvane-tools-other.desktop' '" + Sandbox() +
                       "/data/desktop-directories/norvane-tools.directory' 2>&1",
                   &rc);
    // The validator can print warnings and still return 0, so its output must be empty as well.
    EXPECT_EQ(rc, 0) << checked;
    EXPECT_EQ(checked, "");
    // The menu as the desktop reads it: a root menu that takes the merge folder.
    WriteNativeFile(
        Sandbox() + "/config/menus/applications.menu",
        "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/menu-spec/menu-1.0.dtd\">\n"
        "<Menu><Name>Applications</Name><DefaultAppDirs/><DefaultDirectoryDirs/><DefaultMergeDirs/>"
        "</Menu>\n");
    // The configuration and data homes point to a folder that does not exist, so only the
    // sandbox's files are read and not the menus of whoever runs the test. Only submenus are
    // printed, with their entries sorted to make the order stable.
    const std::string menu =
        "import os,sys\n"
        "os.environ[\"XDG_CONFIG_DIRS\"]=sys.argv[1]+\"/config\"\n"
        "os.environ[\"XDG_DATA_DIRS\"]=sys.argv[1]+\"/data\"\n"
        "os.environ[\"XDG_CONFIG_HOME\"]=sys.argv[1]+\"/none\"\n"
        "os.environ[\"XDG_DATA_HOME\"]=sys.argv[1]+\"/none\"\n"
        "import xdg.Menu\n"
        "m=xdg.Menu.parse(sys.argv[1]+\"/config/menus/applications.menu\")\n"
        "for s in m.getEntries():\n"
        "  if isinstance(s, xdg.Menu.Menu):\n"
        "    print(s.getName(), sorted(e.DesktopEntry.getName() for e in s.getEntries()))\n";
    EXPECT_EQ(Python(menu, {Sandbox()}), "Tools [\'Other\', \'Read Me\']\n");

    // Export is already off again here, yet deleting a link must still remove its desktop entry.
    EXPECT_TRUE(VLDeleteLink(first.c_str()));
    EXPECT_EQ(Python(menu, {Sandbox()}), "Tools [\'Other\']\n");
    EXPECT_TRUE(VLDeleteLink(second.c_str()));
    // Only the root menu this test wrote is left: the last link took the entry, the .directory
    // file and the merged menu with it.
    EXPECT_EQ(FilesUnder(Sandbox()), std::vector<std::string>{"config/menus/applications.menu"});
    EXPECT_FALSE(std::filesystem::exists(Windows() + "/Start Menu/Programs/Tools/Other.lnk"));
}
