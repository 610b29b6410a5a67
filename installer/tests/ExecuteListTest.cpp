/*
 * Checks that install commands read from script sections are parsed, marked by option and run with
 * the right program and arguments. The fixture points VL_ARGV_LOG at a log in the test's home
 * folder, and the recorder program writes the arguments it was given there, so a run is judged by
 * the log text. A list goes through a fixed path: sections are added, options selected, macros
 * expanded, and then the marked commands run. Some tests skip the list and drive a single command
 * through ReadSection and Run.
 */
#include "ScriptTestSupport.h"

#include "installer/CExecuteList.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const std::string kRecorder = VL_ARGV_RECORDER;

class ExecuteList : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        m_log = Home() + "/argv.log";
        // Must be set before a command runs, because the recorder finds the log through this
        // variable.
        setenv("VL_ARGV_LOG", m_log.c_str(), 1);
    }
    std::string Log() const { return ReadNativeFile(m_log); }

    std::string m_log;
};

CStringArray& Fill(CStringArray& a, std::initializer_list<const char*> items) {
    for (const char* s : items)
        a.Add(CString(s));
    return a;
}

TEST_F(ExecuteList, ReadsKeysWithDefaults) {
    CExecuteCommand c;
    EXPECT_TRUE(c.m_synchronous);
    EXPECT_EQ(c.m_step, "copy");
    // Key names match in any case, so "Arg" and "arg" feed the same list. The second one has no
    // value and still takes a place as an empty argument, which makes the size 2. The unknown key
    // is ignored.
    c.ReadSection(SectionBuilder("Execute")
                      .Key("COMMAND", "@1@\\tool")
                      .Key("Arg", "first")
                      .Key("arg", {})
                      .Key("Synchronous", "no")
                      .Key("step", "Finish")
                      .Key("other", "skipped")
                      .Get());
    EXPECT_EQ(c.GetCommand(), "@1@\\tool");
    ASSERT_EQ(c.GetArguments().GetSize(), 2);
    EXPECT_EQ(c.GetArguments()[0], "first");
    EXPECT_EQ(c.GetArguments()[1], "");
    EXPECT_FALSE(c.m_synchronous);
    EXPECT_EQ(c.m_step, "Finish");

    CExecuteCommand copy(c);
    EXPECT_EQ(copy.GetArguments()[0], "first");
    EXPECT_EQ(copy.m_step, "Finish");
}

TEST_F(ExecuteList, SelectsByOptionExactly) {
    CExecuteList list;
    // Options are compared as text: choosing "3" marks the second section and leaves "03" alone.
    // "4" is not chosen, and the section without an option stays unmarked.
    for (const char* option : {"0", "3", "03", "4"})
        list.AddSection(SectionBuilder("Execute").Key("option", option).Get());
    list.AddSection(SectionBuilder("Execute").Key("Command", "no option").Get());
    for (const char* chosen : {"1", "2", "3"})
        list.SelectByOption(CString(chosen));
    list.SelectByOption(CString("0"));
    std::vector<bool> marked;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        marked.push_back(list.GetNextCommand(pos)->m_marked);
    EXPECT_EQ(marked, (std::vector<bool>{true, true, false, false, false}));
}

TEST_F(ExecuteList, RunsMarkedCommandsInOrderEachToItsEnd) {
    CExecuteList list;
    list.AddSection(SectionBuilder("Execute")
                        .Key("Command", kRecorder.c_str())
                        .Key("arg", "zero")
                        .Key("arg", "one with spaces")
                        .Key("arg", "@1@\\DATA")
                        .Key("option", "0")
                        .Get());
    // Option 4 is not among the chosen ones, so this command must leave no block in the log.
    list.AddSection(SectionBuilder("Execute").Key("Command", kRecorder.c_str()).Key("option", "4").Get());
    list.AddSection(SectionBuilder("Execute").Key("Command", "C:\\missing.exe").Key("option", "0").Get());
    list.AddSection(SectionBuilder("Execute").Key("option", "0").Get());
    list.AddSection(SectionBuilder("Execute").Key("Command", kRecorder.c_str()).Key("option", "2").Get());
    // Option "0" is not selected here, yet the first command carries it and must run.
    for (const char* chosen : {"1", "2", "3"})
        list.SelectByOption(CString(chosen));
    CStringArray names, values;
    // Expansion has to come before the run: it turns the argument @1@\DATA into C:\APP\DATA, which
    // is what the log must show.
    list.ExpandMacros(Fill(names, {"@1@"}), Fill(values, {"C:\\APP"}));
    list.RunSelected();
    // The first vector is the "arg" values as they stand; the last command has none and gets its own
    // name. The missing program and the empty command are passed over.
    EXPECT_EQ(Log(), "begin 3\n[zero]\n[one with spaces]\n[C:\\APP\\DATA]\nend\n"
                     "begin 1\n[" +
                         kRecorder + "]\nend\n");
}

TEST_F(ExecuteList, PassesEveryArgument) {
    CExecuteCommand c;
    SectionBuilder b("Execute");
    b.Key("Command", kRecorder.c_str());
    std::string want = "begin 40\n";
    std::vector<std::string> args;
    // Forty arguments must arrive complete and in order, a0 to a39, with none dropped at some
    // fixed limit.
    for (int i = 0; i < 40; ++i)
        args.push_back("a" + std::to_string(i));
    for (const std::string& a : args) {
        b.Key("arg", a.c_str());
        want += "[" + a + "]\n";
    }
    c.ReadSection(b.Get());
    c.Run();
    EXPECT_EQ(Log(), want + "end\n");
}

TEST_F(ExecuteList, FindsTheProgram) {
    std::string dir = kRecorder.substr(0, kRecorder.rfind('/'));
    std::string name = kRecorder.substr(kRecorder.rfind('/') + 1);
    const char* oldPath = std::getenv("PATH");
    // Copied at once, since the pointer from getenv may no longer be valid after setenv changes
    // the variable.
    std::string keep = oldPath ? oldPath : "";
    // The search has to get past a missing folder and an empty entry before it reaches the
    // recorder's folder.
    setenv("PATH", ("/nonexistent::" + dir).c_str(), 1);
    MapDrive('R', dir);
    const struct {
        std::string command;
        bool runs;
    } cases[] = {
        {name, true},          // along PATH
        {"R:\\" + name, true}, // a DOS path through the drive table
        {"./" + name, false},  // holds a '/': no PATH search
        {"no-such-program", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The recorder adds to the log, so it is emptied for each case. A command that does not
        // start then leaves it empty.
        WriteNativeFile(m_log, "");
        CExecuteCommand cmd;
        cmd.ReadSection(SectionBuilder("Execute").Key("Command", c.command.c_str()).Key("arg", "x").Get());
        cmd.Run();
        EXPECT_EQ(Log(), c.runs ? "begin 1\n[x]\nend\n" : "");
    }
    // The checks above are EXPECTs, which carry on after a failure, so the old PATH is put back
    // even then.
    setenv("PATH", keep.c_str(), 1);
}

} // namespace
