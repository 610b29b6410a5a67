/*
 * Plays an installer that talks to the program manager over DDE and checks the results in
 * progman.ini, in the Start Menu folders and in the command log. Progman must be started with
 * WinExec before a conversation can be opened; the fixture then offers asynchronous and
 * synchronous executes and a request for the group list. Item commands act on the active group,
 * which is kept in progman.ini and so carries over from one session to the next. Commands that are
 * refused must leave both the store and the folders as they were.
 */
#include "ShellTestSupport.h"

#include "shell/Dde.h"
#include "shell/ShellApi.h"
#include "ui/WinClipboard.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// DdeInitialize needs a callback even for a client; this one answers everything with a non-null
// handle.
HDDEDATA Accept(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) {
    return reinterpret_cast<HDDEDATA>(1);
}

// One conversation with the program manager, as the installer holds it.
class Progman : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_EQ(DdeInitialize(&m_inst, &Accept, APPCMD_CLIENTONLY, 0), DMLERR_NO_ERROR);
        m_name = DdeCreateStringHandle(m_inst, "PROGMAN", CP_WINANSI);
    }
    // DdeUninitialize also ends the instance's open conversations and frees its string handles, so
    // tests may leave theirs open.
    void TearDown() override {
        DdeUninitialize(m_inst);
        ShellTest::TearDown();
    }
    // The same name serves as service and topic. The result is null when nobody answers.
    HCONV Connect() { return DdeConnect(m_inst, m_name, m_name, nullptr); }
    // An asynchronous execute, as the installer sends it.
    bool Post(HCONV conv, const std::string& cmd) {
        // For an asynchronous transaction the last argument receives its id, not a status. A true
        // result only means the command was accepted for sending, so tests judge its outcome by
        // the store or the log.
        DWORD id = 0;
        // The length counts the terminating null, which belongs to a CF_TEXT command.
        HDDEDATA h = DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(cmd.c_str())),
                                          DWORD(cmd.size() + 1), conv, nullptr, CF_TEXT, XTYP_EXECUTE,
                                          TIMEOUT_ASYNC, &id);
        return h != nullptr && id != 0;
    }
    // A synchronous execute: its status.
    DWORD Execute(HCONV conv, const std::string& cmd, bool* done = nullptr) {
        // Starts at a value that is neither DDE_FACK nor DDE_FNOTPROCESSED, so a status that was
        // not filled in fails the comparison.
        DWORD status = 0xFFFF;
        HDDEDATA h =
            DdeClientTransaction(reinterpret_cast<LPBYTE>(const_cast<char*>(cmd.c_str())),
                                 DWORD(cmd.size() + 1), conv, nullptr, CF_TEXT, XTYP_EXECUTE, 1000, &status);
        if (done) *done = h != nullptr;
        return status;
    }
    std::string Groups(HCONV conv) {
        HSZ item = DdeCreateStringHandle(m_inst, "Progman", CP_WINANSI);
        HDDEDATA h = DdeClientTransaction(nullptr, 0, conv, item, CF_TEXT, XTYP_REQUEST, 1000, nullptr);
        DdeFreeStringHandle(m_inst, item);
        if (!h) return "<none>";
        // The first call, with no buffer, returns the size and the second copies. The size
        // includes the terminating null, so expected lists are written with an explicit length.
        std::string text(DdeGetData(h, nullptr, 0, 0), '\0');
        DdeGetData(h, reinterpret_cast<LPBYTE>(text.data()), DWORD(text.size()), 0);
        // The client owns the handle a request returns and frees it once the text is copied.
        DdeFreeDataHandle(h);
        return text;
    }
    std::string Ini() const { return ReadNativeFile(Windows() + "/progman.ini"); }
    std::string Programs() const { return Windows() + "/Start Menu/Programs"; }

    DWORD m_inst = 0;
    HSZ m_name = nullptr;
};

// The fields are command line, title, icon file, icon index, x, y, working directory, hotkey and
// minimise flag; empty ones still need their commas.
const char* const kAddReadMe = "[AddItem (\"C:\\APP\\VIEW.EXE\" /x,\"Read Me\",,0,-1,-1,,,0)]";

} // namespace

TEST_F(Progman, StartsOnlyWhenRunAndAnswersOnlyToItsOwnNames) {
    EXPECT_EQ(Connect(), nullptr);
    EXPECT_EQ(DdeGetLastError(m_inst), DMLERR_NO_CONV_ESTABLISHED);
    // Even an explicit start must fail now, and a failed start must not leave a server that
    // answers.
    VLSetProgmanStartable(false);
    EXPECT_LE(WinExec("progman.exe", SW_SHOWNORMAL), 31u);
    EXPECT_EQ(Connect(), nullptr);
    VLSetProgmanStartable(true);
    EXPECT_GT(WinExec("progman.exe", SW_SHOWNORMAL), 31u);
    // The topic is right but the service is not, which is enough to be refused; names that differ
    // only in case are accepted below.
    HSZ other = DdeCreateStringHandle(m_inst, "WinWord", CP_WINANSI);
    EXPECT_EQ(DdeConnect(m_inst, other, m_name, nullptr), nullptr);
    HSZ lower = DdeCreateStringHandle(m_inst, "progman", CP_WINANSI);
    HCONV conv = DdeConnect(m_inst, lower, lower, nullptr);
    ASSERT_NE(conv, nullptr);
    EXPECT_TRUE(DdeDisconnect(conv));
    EXPECT_FALSE(Post(conv, "[CreateGroup (\"G\")]")); // the conversation is over
}

TEST_F(Progman, InstallerCommandsUpdateTheGroupStoreExactly) {
    ASSERT_GT(WinExec("progman.exe", SW_SHOWNORMAL), 31u);
    HCONV conv = Connect();
    ASSERT_NE(conv, nullptr);
    // An empty list is a single null byte; without the length the literal would make an empty
    // string.
    EXPECT_EQ(Groups(conv), std::string("\0", 1));

    ASSERT_TRUE(Post(conv, "[CreateGroup (\"Grp\", \"GRP.GRP\")]"));
    // Nothing is there to replace yet, but the command still succeeds, as an installer sends it
    // before its first AddItem.
    ASSERT_TRUE(Post(conv, "[ReplaceItem (Read Me)]"));
    ASSERT_TRUE(Post(conv, kAddReadMe));
    ASSERT_TRUE(
        Post(conv, "[AddItem (\"C:\\APP\\SETUP.EXE\" /U,\"Remove\",C:\\APP\\APP.ICO,2,-1,-1,,65,1)]"));
    EXPECT_EQ(Ini(), "[Settings]\r\nActive=Grp\r\n\r\n"
                     "[Groups]\r\nGroup1=Grp\r\n\r\n"
                     "[Group1]\r\nFile=GRP.GRP\r\n"
                     "Item1=\"C:\\APP\\VIEW.EXE\" /x,\"Read Me\",,0,-1,-1,,,0\r\n"
                     "Item2=\"C:\\APP\\SETUP.EXE\" /U,\"Remove\",C:\\APP\\APP.ICO,2,-1,-1,,65,1\r\n");
    EXPECT_EQ(FilesUnder(Programs()), (std::vector<std::string>{"Grp/Read Me.lnk", "Grp/Remove.lnk"}));
    // The desktop entry doubles each backslash, so the file holds C:\\APP\\VIEW.EXE.
    EXPECT_NE(ReadNativeFile(Programs() + "/Grp/Read Me.lnk").find("Exec=\"C:\\\\APP\\\\VIEW.EXE\" /x\n"),
              std::string::npos);

    // Creating an existing group only makes it the active one again.
    ASSERT_TRUE(Post(conv, "[CreateGroup (\"Other\")]"));
    // The name matches without regard to case, and the stored spelling "Grp" stays.
    ASSERT_TRUE(Post(conv, "[CreateGroup (\"grp\")]"));
    // The length is 3 + 2 + 5 letters and line end, plus the null: 11.
    EXPECT_EQ(Groups(conv), std::string("Grp\r\nOther\0", 11));

    // No group is named: the item goes from Grp because the command before made that group active
    // again. The remaining item moves up from Item2 to Item1.
    ASSERT_TRUE(Post(conv, "[DeleteItem (Read Me)]"));
    EXPECT_EQ(Ini(), "[Settings]\r\nActive=Grp\r\n\r\n"
                     "[Groups]\r\nGroup1=Grp\r\nGroup2=Other\r\n\r\n"
                     "[Group1]\r\nFile=GRP.GRP\r\n"
                     "Item1=\"C:\\APP\\SETUP.EXE\" /U,\"Remove\",C:\\APP\\APP.ICO,2,-1,-1,,65,1\r\n");
    EXPECT_EQ(FilesUnder(Programs()), (std::vector<std::string>{"Grp/Remove.lnk"}));

    ASSERT_TRUE(Post(conv, "[DeleteGroup(\"Grp\")]"));
    EXPECT_EQ(Groups(conv), std::string("Other\0", 6));
    EXPECT_FALSE(std::filesystem::exists(Programs() + "/Grp"));
    // Five commands before the first deletion would not be enough: the count takes in all eight
    // posts, while the group requests are not logged. The log gives the statuses that Post cannot.
    EXPECT_EQ(VLProgmanCommandLog().size(), 8u);
    for (const auto& e : VLProgmanCommandLog())
        EXPECT_EQ(e.status, DDE_FACK) << e.command;
    // With export off the desktop saw nothing.
    EXPECT_TRUE(FilesUnder(Sandbox()).empty());
    EXPECT_TRUE(VLXdgSandboxCommands().empty());
}

TEST_F(Progman, ReplaceItemKeepsTheItemsPlaceAndTheActiveGroupOutlivesTheSession) {
    ASSERT_GT(WinExec("progman.exe", SW_SHOWNORMAL), 31u);
    HCONV conv = Connect();
    // ReplaceItem removes "One" but remembers its slot, so c.exe becomes Item1 ahead of "Two".
    // Adding "Two" again without ReplaceItem overwrites the item of that title instead of making a
    // third.
    for (const char* c : {"[CreateGroup (\"G\")]", "[AddItem (a.exe,\"One\",,0,-1,-1,,,0)]",
                          "[AddItem (b.exe,\"Two\",,0,-1,-1,,,0)]", "[ReplaceItem (One)]",
                          "[AddItem (c.exe,\"One\",,0,-1,-1,,,0)]", "[AddItem (d.exe,\"Two\",,0,-1,-1,,,0)]"})
        ASSERT_EQ(Execute(conv, c), DDE_FACK) << c;
    EXPECT_EQ(Ini(), "[Settings]\r\nActive=G\r\n\r\n[Groups]\r\nGroup1=G\r\n\r\n[Group1]\r\n"
                     "Item1=c.exe,\"One\",,0,-1,-1,,,0\r\nItem2=d.exe,\"Two\",,0,-1,-1,,,0\r\n");
    // The uninstaller, later and in a process of its own, deletes without creating the group first.
    DdeDisconnect(conv);
    // Together these two calls imitate a new process: what the next session knows has to come from
    // progman.ini.
    VLResetProgmanForTests();
    VLRebindSettingsStore();
    ASSERT_GT(WinExec("progman.exe", SW_SHOWNORMAL), 31u);
    conv = Connect();
    // Works only because Active=G was read back; the title again matches in any case.
    EXPECT_EQ(Execute(conv, "[DeleteItem (two)]"), DDE_FACK);
    EXPECT_EQ(FilesUnder(Programs()), (std::vector<std::string>{"G/One.lnk"}));
}

// Another program's command string is outside input: what is malformed or would leave the group's folder is
// refused whole, and nothing is written.
TEST_F(Progman, RefusesMalformedCommandsAndNamesThatLeaveTheirFolder) {
    ASSERT_GT(WinExec("progman.exe", SW_SHOWNORMAL), 31u);
    HCONV conv = Connect();
    ASSERT_EQ(Execute(conv, "[CreateGroup (\"Grp\")]"), DDE_FACK);
    const std::string before = Ini();
    const std::string tooLong(150, 'x');
    // Covers unbalanced quotes, wrong argument counts, bad numbers (70000 does not fit 16 bits),
    // unknown commands, missing brackets, names with path or control characters, and a line break
    // that would add a section to the ini file.
    for (const std::string& c : std::vector<std::string>{
             "[CreateGroup (\"Grp)]", "[AddItem (\"C:\\A.EXE,\"T\",,0,-1,-1,,,0)]",
             "[DeleteItem (\"Read Me)]", "[CreateGroup ()]", "[CreateGroup (\"a\", \"b\", \"c\")]",
             "[AddItem (a.exe,\"T\",,0,-1,-1,,0)]", "[AddItem (a.exe,\"T\",,x,-1,-1,,,0)]",
             "[AddItem (a.exe,\"T\",,0,-1,-1,,,2)]", "[AddItem (a.exe,\"T\",,0,-1,-1,,70000,0)]",
             "[AddItem (,\"T\",,0,-1,-1,,,0)]", "[Frobnicate (\"x\")]", "CreateGroup (\"x\")",
             "[CreateGroup (\"x\")", "[CreateGroup \"x\"]", "[CreateGroup (\"x\")] tail", "",
             "[CreateGroup (\"..\")]", "[CreateGroup (\"..\\Evil\")]", "[CreateGroup (\"a/b\")]",
             "[CreateGroup (\"C:Evil\")]", "[CreateGroup (\"...\")]", "[CreateGroup (\" lead\")]",
             "[CreateGroup (\"" + tooLong + "\")]", "[CreateGroup (\"a\tb\")]", "[CreateGroup (\"a\"b\")]",
             "[AddItem (a.exe,\"..\\..\\..\\x\",,0,-1,-1,,,0)]", "[AddItem (a.exe,\"a/b\",,0,-1,-1,,,0)]",
             "[AddItem (a.exe,\"*\",,0,-1,-1,,,0)]", "[ReplaceItem (..)]", "[DeleteItem (\\x)]",
             "[DeleteGroup (\"D:\")]", "[AddItem (a.exe\r\n[Evil]\r\nx=1,\"T\",,0,-1,-1,,,0)]",
             // A good command before a bad one does not slip through either.
             "[CreateGroup (\"Fine\")][CreateGroup (\"..\")]"}) {
        // Starts true so that the false expected below must come from the call.
        bool done = true;
        EXPECT_EQ(Execute(conv, c, &done), DDE_FNOTPROCESSED) << c;
        EXPECT_FALSE(done) << c;
        // Refused commands are logged whole as well, even the empty one.
        ASSERT_EQ(VLProgmanCommandLog().back().command, c);
        EXPECT_EQ(VLProgmanCommandLog().back().status, DDE_FNOTPROCESSED);
    }
    EXPECT_EQ(Ini(), before);
    EXPECT_EQ(FilesUnder(Root() + "/home"), std::vector<std::string>{});
    EXPECT_EQ(FilesUnder(Windows()), std::vector<std::string>{"progman.ini"});
    // FilesUnder lists files but not folders, so the empty group folder is checked on its own.
    EXPECT_TRUE(std::filesystem::is_directory(Programs() + "/Grp"));
    // Well-formed but impossible: nothing to delete.
    EXPECT_EQ(Execute(conv, "[DeleteItem (Nothing)]"), DDE_FNOTPROCESSED);
    EXPECT_EQ(Execute(conv, "[DeleteGroup (\"Nothing\")]"), DDE_FNOTPROCESSED);
    // Quotes keep commas, brackets and parentheses of a name or a path.
    EXPECT_EQ(Execute(conv, "[AddItem (\"C:\\A (x)]\\B.EXE\",\"Read, Me\",,0,-1,-1,,,0)]"), DDE_FACK);
    EXPECT_TRUE(std::filesystem::exists(Programs() + "/Grp/Read, Me.lnk"));
}

TEST_F(Progman, ItemCommandsNeedAnActiveGroup) {
    ASSERT_GT(WinExec("progman.exe", SW_SHOWNORMAL), 31u);
    HCONV conv = Connect();
    EXPECT_EQ(Execute(conv, kAddReadMe), DDE_FNOTPROCESSED);
    // One string may hold several commands, run in order. Deleting the active group leaves none
    // active, so the next AddItem is refused just like the first.
    EXPECT_EQ(Execute(conv, "[CreateGroup (\"G\")][DeleteGroup (\"G\")]"), DDE_FACK);
    EXPECT_EQ(Execute(conv, kAddReadMe), DDE_FNOTPROCESSED);
    EXPECT_FALSE(std::filesystem::exists(Programs() + "/G"));
}

// The longest command taken, its title given bare, still reads back whole; one byte more is refused.
TEST_F(Progman, TheLongestItemReadsBackWhole) {
    ASSERT_GT(WinExec("progman.exe", SW_SHOWNORMAL), 31u);
    HCONV conv = Connect();
    ASSERT_EQ(Execute(conv, "[CreateGroup (\"G\")]"), DDE_FACK);
    // head has 13 characters and tail 24, so 4059 fillers bring the whole command to exactly 4096.
    const std::string head = "[AddItem (C:\\", tail = ".EXE,Long,,0,-1,-1,,,0)]";
    const std::string program = "C:\\" + std::string(4096 - head.size() - tail.size(), 'x') + ".EXE";
    // Inserts one more x after "C:\x", which makes the command 4097 characters long.
    EXPECT_EQ(
        Execute(conv, "[AddItem (" + program.substr(0, 4) + "x" + program.substr(4) + ",Long,,0,-1,-1,,,0)]"),
        DDE_FNOTPROCESSED);
    ASSERT_EQ(Execute(conv, "[AddItem (" + program + ",Long,,0,-1,-1,,,0)]"), DDE_FACK);
    ASSERT_EQ(Execute(conv, "[AddItem (b.exe,\"Two\",,0,-1,-1,,,0)]"), DDE_FACK);
    // The store quotes the bare title, so the kept text is two characters longer than what was
    // sent. Item2 following directly shows that the long line was not cut or split.
    EXPECT_NE(Ini().find("Item1=" + program + ",\"Long\",,0,-1,-1,,,0\r\nItem2=b.exe,"), std::string::npos);
}
