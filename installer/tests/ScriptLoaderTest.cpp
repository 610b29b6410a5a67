/*
 * Runs whole setup scripts through LoadScriptRecords and checks the records, the messages and the
 * log path that come out. Scripts are put together from a head, a tail and, between them, the INI
 * records, so one file can be tested as both script and installer INI. The fixture's Load writes
 * the text, loads it and flattens the result with Describe, which lets two loads be compared as
 * strings. A separate table covers SetNameExt on plain paths.
 */
#include "ScriptTestSupport.h"

#include "installer/CIniEntry.h"
#include "installer/CIniKeyEnumerator.h"
#include "installer/ScriptLoader.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {

// The script sections of an installation, split in two so that the installer INI's records can stand
// between them.
const std::string kScriptHead = "; Vellora 3 setup\n"
                                "[interface]\n"
                                "InstallName = \"Vellora 3\"\n"
                                "PMGroup = Vellora\n"
                                "WelcomeText = \"Welcome to\\nVellora\"\n"
                                "LogFilename = vellora.log\n"
                                "FileCopyDelayInterval = 2\n"
                                "[Billboard]\n"
                                "bitmap = one.bmp\n"
                                "text = \"First picture\"\n"
                                "[OPTION]\n"
                                "Option = 2\n"
                                "ParentOption = 1\n"
                                "DialogText = \"Sample calendars\"\n"
                                "Group = Samples\n"
                                "Space = 5000\n"
                                "[option]\n"
                                "Option = 1\n"
                                "ParentOption = 0\n"
                                "DialogText = Program\n"
                                "Group = \"Main Files\"\n";

// Lines for the INI reader, several of which the script grammar cannot parse. The combined test
// looks up each reported line in this text, so a message about the head or the tail would stand
// out.
const std::string kRecords = "[destinations]\n"
                             "0=\\VELLORA|-1|\n"
                             "1=SAMPLES|0|\n"
                             "[groups]\n"
                             "Main Files=Main Files|Program files|The calendar program|1|1|1\n"
                             "Samples=Samples|Sample calendars|Calendars to start from|1|0|1\n"
                             "[targets]\n"
                             "velmain.exe=0|-1|0|Vellora Calendar|/n|velmain.ico|C:\\VELLORA\\VELMAIN.EXE\n"
                             "[Main Files]\n"
                             "vellora.001=2500000|1|40|1|0|program archive\n"
                             "readme.txt=1200|0|1|1|0|\n"
                             "[diskettes]\n"
                             "1=Vellora disk 1\n";

// Repeats sections of the head in other spellings to show that they add up: [Interface] brings
// another text and [Billboard] a second picture. Option 10 has neither text nor group, which
// brings out the defaults "empty" and "none".
const std::string kScriptTail = "[Interface]\n"
                                "DoneText = \"All done\"\n"
                                "[Registry]\n"
                                "key = HKEY_CURRENT_USER\\Software\\Vellora\n"
                                "data = @0@\n"
                                "option = 1\n"
                                "[Execute]\n"
                                "Command = @0@\\VELMAIN.EXE\n"
                                "arg = velmain\n"
                                "option = 0\n"
                                "[Billboard]\n"
                                "bitmap = two.bmp\n"
                                "text = Second\n"
                                "[Unknown]\n"
                                "DialogText = \"never read\"\n"
                                "[Option]\n"
                                "Option = 10\n"
                                "ParentOption = 1\n";

// What the pages and the install run read of the loaded records, as text.
std::string Describe(const CLoadedScript& s) {
    // The tests search for exact pieces of this text, so a change of wording or order here has to
    // be made in them too.
    std::string out = "name=" + s.installName.str() + " group=" + s.groupName.str() + "\n";
    const CInstallInterface& ui = *s.interfaceSettings;
    // Texts that the script leaves out are printed as well, so a changed default also shows up
    // when two loads are compared.
    for (int i = 0; i < CInstallInterface::kTextCount; ++i)
        out += ui.GetText(CInstallInterface::Text(i)).str() + "\n";
    out += "log=" + ui.GetLogFilename().str() + " delay=" + std::to_string(ui.FileCopyDelayInterval) +
           " height=" + std::to_string(ui.InstallTitleHeight) + "\n";
    for (int i = 0; i < ui.GetBillboards()->GetCount(); ++i)
        out += "billboard " + ui.GetBillboards()->GetAt(i)->GetBitmap().str() + " " +
               ui.GetBillboards()->GetAt(i)->GetText().str() + "\n";
    for (POSITION pos = s.options->GetHeadPosition(); pos;) {
        const COption* o = s.options->GetNextOption(pos);
        out += "option " + o->GetOption().str() + " parent " + o->GetParentOption().str() + " " +
               o->GetDialogText().str() + " group " + o->GetGroup().str() + " space " +
               std::to_string(o->m_space.Get()) + (o->m_hasChildren ? " children" : "") + "\n";
    }
    // Only the counts are given, so equal descriptions say nothing about the contents of these two
    // lists.
    out += "registry " + std::to_string(s.registry->GetCount()) + " execute " +
           std::to_string(s.execute->GetCount());
    return out;
}

class ScriptLoader : public PlatformTestEnv {
protected:
    // Writes the script where the loader looks for it and returns the records as text, because the
    // records themselves end with this call. The log path goes both ways: it enters with a
    // placeholder name and leaves with the name the script asks for. Callers that do not care
    // about it pass no pointer.
    std::string Load(const std::string& text, CFileSpec* log = nullptr) {
        WriteNativeFile(Home() + "/setup/nw_setup.ini", text);
        CFileSpec logFile("C:\\WINDOWS\\a_nrvan1.log");
        CLoadedScript loaded;
        // Only the folder is passed; the loader adds nw_setup.ini itself.
        LoadScriptRecords(CFileSpec("C:\\setup\\"), logFile, loaded);
        if (log) *log = logFile;
        m_errors = ErrorList(loaded.script->GetErrors());
        return Describe(loaded);
    }
    // Messages of the latest Load only; each call replaces them.
    std::vector<std::string> m_errors;
};

TEST_F(ScriptLoader, ReadsEverySectionByItsName) {
    // Has to exist before the load so that a box shown during it is recorded.
    MessageBoxRecorder boxes;
    CFileSpec log;
    std::string got = Load(kScriptHead + kScriptTail, &log);
    EXPECT_TRUE(m_errors.empty());
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(log.GetPath(), "C:\\WINDOWS\\vellora.log");
    // Both spellings of the option header reach the option reader; both [interface] sections apply in
    // order; the unknown section is passed over.
    EXPECT_NE(got.find("name=Vellora 3 group=Vellora\n"), std::string::npos);
    EXPECT_NE(got.find("Welcome to\nVellora\n"), std::string::npos);
    EXPECT_NE(got.find("All done\n"), std::string::npos);
    EXPECT_EQ(got.find("never read"), std::string::npos);
    // The script sets the name and the delay but no height, so 24 is the default.
    EXPECT_NE(got.find("log=vellora.log delay=2 height=24\n"), std::string::npos);
    EXPECT_NE(got.find("billboard one.bmp First picture\nbillboard two.bmp Second\n"), std::string::npos);
    // The file lists the options as 2, 1, 10 but they come out as 1, 10, 2: siblings are ordered
    // as text, where "10" sorts before "2". Option 1 has children because the other two name it as
    // parent. The space of 5000 reads back as 100000, twenty times as much.
    EXPECT_NE(got.find("option 1 parent 0 Program group Main Files space 0 children\n"
                       "option 10 parent 1 empty group none space 0\n"
                       "option 2 parent 1 Sample calendars group Samples space 100000\n"),
              std::string::npos)
        << got;
    EXPECT_NE(got.find("registry 1 execute 1"), std::string::npos);
}

TEST_F(ScriptLoader, ACombinedFileGivesTheSameRecords) {
    // The script without records is the yardstick, and both line endings are held against it.
    std::string alone = Load(kScriptHead + kScriptTail);
    for (bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        std::string combined = kScriptHead + kRecords + kScriptTail;
        EXPECT_EQ(Load(crlf ? ToCrLf(combined) : combined), alone);
        // The record lines that the script grammar cannot read only add messages about themselves.
        EXPECT_FALSE(m_errors.empty());
        // A message carries the offending line after "-> ", and the 3 skips that mark. The line
        // must end in LF and occur in kRecords, which has bare LFs, so in the CR LF turn this also
        // shows that the CR is gone from the message.
        for (const std::string& e : m_errors) {
            std::string line = e.substr(e.find("-> ") + 3);
            EXPECT_EQ(line.back(), '\n');
            EXPECT_NE(kRecords.find(line), std::string::npos) << e;
        }
    }

    // And the same file read as the installer INI gives the records, names with spaces included.
    CFileSpec ini("C:\\setup\\nw_setup.ini");
    // The file on disk is the one from the last turn of the loop, the combined text with CR LF.
    std::vector<std::string> groups;
    CIniKeyEnumerator keys("groups", ini);
    CIniEntry setting;
    // The enumerator only moves the entry to a key; Read then fetches its value. The keys are
    // expected in file order.
    for (BOOL more = keys.First(setting); more; more = keys.Next(setting)) {
        setting.Read();
        groups.push_back(setting.GetKey().str() + "=" + setting.GetValue().str());
    }
    EXPECT_EQ(groups,
              (std::vector<std::string>{"Main Files=Main Files|Program files|The calendar program|1|1|1",
                                        "Samples=Samples|Sample calendars|Calendars to start from|1|0|1"}));
    // "Main Files" is a key in [groups] and also the name of the section that lists its files, so
    // the space has to work in both places.
    CIniEntry archive("", "Main Files", "vellora.001", TRUE);
    archive.SetIniFile(ini);
    archive.Read();
    EXPECT_EQ(archive.GetValue(), "2500000|1|40|1|0|program archive");
    CIniEntry target("", "targets", "velmain.exe");
    target.SetIniFile(ini);
    target.Read();
    EXPECT_EQ(target.GetValue(), "0|-1|0|Vellora Calendar|/n|velmain.ico|C:\\VELLORA\\VELMAIN.EXE");
}

TEST_F(ScriptLoader, WithoutAScriptEverythingHasItsDefault) {
    CFileSpec log;
    CLoadedScript loaded;
    CFileSpec logFile("C:\\WINDOWS\\a_nrvan1.log");
    // A missing script is no error: the call returns normally with defaults. The log keeps the
    // folder that was passed in and gets the name default.log.
    LoadScriptRecords(CFileSpec("C:\\nowhere\\"), logFile, loaded);
    EXPECT_EQ(logFile.GetPath(), "C:\\WINDOWS\\default.log");
    EXPECT_EQ(loaded.installName, "default");
    EXPECT_EQ(loaded.groupName, "default");
    EXPECT_TRUE(loaded.options->IsEmpty());
    EXPECT_TRUE(loaded.registry->IsEmpty());
    EXPECT_TRUE(loaded.execute->IsEmpty());
    EXPECT_EQ(loaded.interfaceSettings->GetBillboards()->GetCount(), 0);
}

TEST(FileSpecName, SetNameExtKeepsDriveAndDirectory) {
    // Name and extension are replaced together, so "y" does not inherit ".log". "C:x.log" has no
    // directory, and no backslash may be added, as that would turn a drive-relative path into one
    // from the root. Forward slashes separate directories too.
    const struct {
        const char *path, *name, *want;
    } cases[] = {
        {"C:\\WINDOWS\\a_nrvan1.log", "vellora.log", "C:\\WINDOWS\\vellora.log"},
        {"C:\\setup\\", "nw_setup.ini", "C:\\setup\\nw_setup.ini"},
        {"C:\\x.log", "y", "C:\\y"},
        {"C:x.log", "y.z", "C:y.z"},
        {"x.log", "y.z", "y.z"},
        {"dir/sub/f", "g.h", "dir/sub/g.h"},
    };
    for (const auto& c : cases) {
        CFileSpec spec(c.path);
        spec.SetNameExt(c.name);
        EXPECT_EQ(spec.GetPath(), c.want) << c.path;
    }
}

} // namespace

// The script chooses the log's name but not its folder, so directories and drives in the value are
// dropped.
TEST_F(ScriptLoader, TheLogNameKeepsOnlyItsNameAndExtension) {
    struct Case {
        const char* value;
        const char* log;
    };
    // The last value is quoted and unescapes to "dir\". Nothing is left after the backslash, so
    // the default name is used.
    const Case cases[] = {
        {"vellora.log", "C:\\WINDOWS\\vellora.log"},   {"..\\..\\out.log", "C:\\WINDOWS\\out.log"},
        {"C:\\elsewhere\\x.log", "C:\\WINDOWS\\x.log"}, {"\"sub/dir/y.log\"", "C:\\WINDOWS\\y.log"},
        {"\"dir\\\\\"", "C:\\WINDOWS\\default.log"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CFileSpec log;
        Load(std::string("[interface]\nLogFilename = ") + c.value + "\n", &log);
        EXPECT_EQ(log.GetPath(), c.log);
    }
}
