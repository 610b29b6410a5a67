// The install run on the copy page, from a medium made with velpack: the copy, the log, the registry
// entries and the commands, the uninstaller's files, cancelling, the percentages and the billboards.

#include "InstallerFixture.h"

#include "velsetup/CBillboardDialog.h"
#include "velsetup/CCopyProgressDialog.h"

#include "installer/CInstallRecords.h"

#include "base/DosPath.h"
#include "settings/Profile.h"
#include "settings/Registry.h"
#include "ui/Foreground.h"
#include "ui/MessageBox.h"
#include "ui/UiTestHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Wraps a word in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The same seed yields the same bytes on each run, as the generator's sequence is fixed by the
// standard. Such bytes hardly compress, so the size asked for is about the size they take in an
// archive.
std::string Random(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = char(gen());
    return s;
}

// The copy page as the tests watch it: each progress step is recorded, and a hook may act first, as a
// person would between two steps.
class CWatchedCopyPage : public CCopyProgressDialog {
public:
    // What one step left on the page: the file being copied, the text of control 1009 and the
    // gauge's position.
    struct Step {
        std::string target, line;
        LONG gauge;
    };
    // The hook acts before the base class's step, so a click it posts is served within that same
    // step. The recording comes afterwards and therefore sees the line and gauge as the step
    // updated them. Steps without a current file neither call the hook nor are recorded.
    BOOL OnCopyProgress() override {
        if (s_beforeStep && m_currentCopy) s_beforeStep(*this);
        const BOOL stop = CCopyProgressDialog::OnCopyProgress();
        if (m_currentCopy) {
            char line[600] = {};
            ::GetDlgItemText(m_hWnd, 1009, line, sizeof line);
            s_steps.push_back({m_currentCopy->GetTargetName().str(), line, m_gauge.GetPosition()});
        }
        return stop;
    }
    // Focus and foreground are taken right after the run, before the wizard moves to the next page
    // and changes them.
    UINT DoWork() override {
        const UINT next = CCopyProgressDialog::DoWork();
        s_focusAfterWork = ::GetFocus();
        s_foregroundAfterWork = ::GetForegroundWindow();
        return next;
    }

    // The records are static because the wizard creates the page and it is gone when the test
    // looks at them. They outlive a test as well, so SetUp has to clear them.
    static std::vector<Step> s_steps;
    static std::function<void(CWatchedCopyPage&)> s_beforeStep;
    static HWND s_focusAfterWork, s_foregroundAfterWork;
};
std::vector<CWatchedCopyPage::Step> CWatchedCopyPage::s_steps;
std::function<void(CWatchedCopyPage&)> CWatchedCopyPage::s_beforeStep;
HWND CWatchedCopyPage::s_focusAfterWork = nullptr;
HWND CWatchedCopyPage::s_foregroundAfterWork = nullptr;

// Supplies the watched page in place of the copy page, which has number 108; for other numbers
// nullptr leaves the choice of page to the application.
CWizardDialog* WatchedCopyPage(LONG id) {
    return id == 108 ? new CWatchedCopyPage : nullptr;
}

// The Stacker question answered No; every other modal that shows is counted.
int g_stackerAsked = 0;
std::vector<UINT> g_unanswered;
// The dialog's No is the button with the id IDCANCEL.
void AnswerStackerNo(HWND dlg, void*) {
    ++g_stackerAsked;
    VLClickButtonForTest(::GetDlgItem(dlg, IDCANCEL));
}
// ADD_FAILURE marks the test as failed but lets it run on, so the later checks still report.
void RecordUnanswered(UINT id, const char* caption) {
    g_unanswered.push_back(id);
    ADD_FAILURE() << "nobody answered the modal " << id << " " << caption;
}

class CopyRun : public InstallerFixture {
protected:
    // Clearing s_beforeStep matters most: a hook left by an earlier test would hold references to
    // local variables that no longer exist. The modal handlers are installed after the base class
    // has set up the fixture.
    void SetUp() override {
        InstallerFixture::SetUp();
        CWatchedCopyPage::s_steps.clear();
        CWatchedCopyPage::s_beforeStep = nullptr;
        CWatchedCopyPage::s_focusAfterWork = CWatchedCopyPage::s_foregroundAfterWork = nullptr;
        g_stackerAsked = 0;
        g_unanswered.clear();
        SetExtraPageFactory(&WatchedCopyPage);
        VLSetModalScript(129, &AnswerStackerNo);
        VLSetUnansweredModalHandler(&RecordUnanswered);
    }

    // Two groups: the program's archive over two volumes, and a plain file after it.
    void MakeMedium(const std::string& extraScript = "", size_t lastSize = 100000) {
        // The 30000 random bytes of prog.bin alone exceed the 25000 given as the limit, which
        // makes the archive run on to a second volume. The 10000 equal letters of readme.txt
        // compress well.
        m_files = {{"readme.txt", std::string(10000, 'r')},
                   {"prog.bin", Random(30000, 1)},
                   {"LAST.DAT", Random(lastSize, 2)}};
        for (auto& [name, bytes] : m_files)
            WriteNativeFile(Scratch("in/" + name), bytes);
        Pack("--group Program --limit 25000 --text Program " + Quote(Scratch("in/readme.txt")) + " " +
             Quote(Scratch("in/prog.bin")));
        Pack("--group Samples --plain --destination 1 " + Quote(Scratch("in/LAST.DAT")));
        WriteRecords(extraScript);
    }
    // The destinations, the groups and the script, after the items are packed.
    void WriteRecords(const std::string& extraScript = "") {
        // The text is appended rather than written anew, because velpack has already entered the
        // packed items in the same ini.
        AppendIni("[destinations]\r\n0=Vellora Suite\r\n1=SAMPLES|0\r\n[groups]\r\n"
                  "Program=Program|The program|Needed|1|1|0\r\nSamples=Samples|Samples|Extra|1|0|0\r\n");
        // The fixture's script is kept up to its first [Option], so that its own options give way
        // to the two below. The title line that follows still belongs to the section that was open
        // at the cut.
        WriteScript(std::string(kFixtureScript).substr(0, std::string(kFixtureScript).find("[Option]")) +
                    "CopyingFilesTitle = \"Copying\"\n"
                    "[Option]\nOption = 1\nGroup = Program\nTypical = true\nCompact = true\n"
                    "[Option]\nOption = 2\nGroup = Samples\nTypical = true\nCompact = false\n"
                    "[Registry]\nkey = \"HKEY_CURRENT_USER\\Software\\Vellora Test\\Paths\"\nname = Home\n"
                    "data = \"@0@\"\noption = 0\n"
                    "[Execute]\nCommand = \"/bin/sh\"\narg = \"sh\"\narg = \"-c\"\n"
                    "arg = \"cat /proc/$$/cmdline > " +
                    ArgvFile() + "\"\narg = \"x\"\narg = \"@0@\"\noption = 0\n" + extraScript);
    }
    // Runs velpack from the folder named by VL_BIN_DIR, which has to be set, as a std::string
    // cannot be made from a null pointer. Error output is joined to the normal output so that a
    // failure shows it. The assertion leaves only this helper, not the test that called it.
    void Pack(const std::string& args) {
        int rc = -1;
        const std::string out =
            RunCommand(Quote(std::string(std::getenv("VL_BIN_DIR")) + "/velpack") + " --ini " +
                           Quote(InstallerIniPath()) + " --out " + Quote(Medium()) + " " + args + " 2>&1",
                       &rc);
        ASSERT_EQ(rc, 0) << out;
    }
    void AppendIni(const std::string& text) {
        WriteNativeFile(InstallerIniPath(), ReadNativeFile(InstallerIniPath()) + text);
    }
    // Pillow's BMP of w x h pixels whose colour tells where each pixel lies: red and green the low bytes
    // of x and y, blue their high bits.
    void WriteBitmap(const std::string& name, int w, int h) {
        int rc = -1;
        // Blue holds x's high bits in its upper half and y's in its lower half. The pixel at 300,
        // 260 gets red 44, green 4 and blue 1 * 16 + 1 = 17, from which 44 + 1 * 256 = 300 can be
        // read back.
        const std::string out = RunCommand(
            PythonPath() + " -c " +
                Quote("import sys\nfrom PIL import Image\nw, h = int(sys.argv[1]), int(sys.argv[2])\n"
                      "im = Image.new('RGB', (w, h))\n"
                      "im.putdata([(x & 255, y & 255, (x >> 8) * 16 + (y >> 8)) for y in range(h) for x in "
                      "range(w)])\n"
                      "im.save(sys.argv[3])\n") +
                " " + std::to_string(w) + " " + std::to_string(h) + " " + Quote(Medium() + "/" + name) +
                " 2>&1",
            &rc);
        ASSERT_EQ(rc, 0) << out;
    }
    // The script's command writes its own argument vector here, $$ being the shell's process id.
    // The file therefore shows both that the command ran and what it was given.
    std::string ArgvFile() const { return Scratch("argv"); }
    // The native folder that the application knows as C:\Vellora Suite, the path of destination 0.
    std::string Installed() const { return Home() + "/Vellora Suite"; }

    // Welcome, Typical and Yes: the run starts on the copy page and goes to its end.
    void RunTypical(std::vector<std::string> arguments = {}) {
        // With arguments the run is expected to go on by itself, so nothing is clicked. The
        // assertions here end only this helper, which is why callers check the page themselves.
        ASSERT_TRUE(Start(arguments));
        if (arguments.empty()) {
            Click(IDOK);
            ASSERT_EQ(Page(), 125u) << ::testing::PrintToString(s_reports);
            // The answer has to be waiting before the click, because the Typical button asks its
            // question while the click is being handled.
            Answer({IDYES});
            Click(1019);
        }
    }

    std::string RegistryHome() {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Vellora Test\\Paths", 0, KEY_READ, &key) != 0)
            return "<none>";
        char data[512] = {};
        DWORD size = sizeof data, type = 0;
        RegQueryValueEx(key, "Home", nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        RegCloseKey(key);
        return data;
    }

    // Files left under the folder whose names no installed file has (the engine's temporary names).
    std::vector<std::string> Strays(const std::vector<std::string>& expected) {
        std::vector<std::string> out;
        if (!fs::exists(Installed())) return out;
        // Only the file names are compared, wherever in the tree they lie. That each file is in
        // the right folder is shown by the tests that read it by its path.
        for (const auto& e : fs::recursive_directory_iterator(Installed()))
            if (e.is_regular_file() &&
                std::find(expected.begin(), expected.end(), e.path().filename()) == expected.end())
                out.push_back(e.path().filename());
        return out;
    }

    // Name and contents of each packed file, filled by MakeMedium and kept to compare with what
    // was installed. Index 1 is prog.bin.
    std::vector<std::pair<std::string, std::string>> m_files;
};

TEST_F(CopyRun, TypicalInstallsEveryFileWritesTheLogAndTheRegistryAndRunsTheCommand) {
    MakeMedium();
    // The uninstaller's files that are there; the others are left out rather than asked for.
    WriteNativeFile(Medium() + "/unsetup.ini", "[x]\r\n");
    WriteNativeFile(Medium() + "/remove.bat", "echo\r\n");
    RunTypical();
    EXPECT_EQ(g_stackerAsked, 1);
    ASSERT_EQ(Page(), 115u) << ::testing::PrintToString(s_reports);
    EXPECT_TRUE(s_reports.empty()) << ::testing::PrintToString(s_reports);

    for (auto& [name, bytes] : m_files) {
        const std::string path = Installed() + (name == "LAST.DAT" ? "/SAMPLES/" : "/") + name;
        // The comparison is wrapped in EXPECT_TRUE so that a failure names the path instead of
        // printing thousands of random bytes.
        EXPECT_TRUE(ReadNativeFile(path) == bytes) << path;
        struct stat in {
        }, out{};
        ::stat(Scratch("in/" + name).c_str(), &in);
        ::stat(path.c_str(), &out);
        // The installed file carries the modification time of its source, whether it came from the
        // archive or was packed as a plain file.
        EXPECT_EQ(out.st_mtime, in.st_mtime) << name;
    }
    for (const char* name : {"nw_setup.ini", "unsetup.ini", "remove.bat"})
        EXPECT_EQ(ReadNativeFile(Installed() + "/" + name), ReadNativeFile(Medium() + "/" + name));
    EXPECT_FALSE(fs::exists(Installed() + "/remove.pif"));
    EXPECT_TRUE(Strays({"readme.txt", "prog.bin", "LAST.DAT", "nw_setup.ini", "unsetup.ini", "remove.bat",
                        "default.log"})
                    .empty());

    // The profile functions take the DOS form of the path, while the checks above read the same
    // folder by its native path.
    const std::string log = "C:\\Vellora Suite\\default.log";
    char value[256] = {};
    // An empty default is passed each time, so a missing section or key shows up as an empty
    // string and fails the comparison.
    GetPrivateProfileString("Install Programs", "remove.bat", "", value, sizeof value, log.c_str());
    EXPECT_STREQ(value, "0|1|0");
    GetPrivateProfileString("groups", "Install Programs", "", value, sizeof value, log.c_str());
    EXPECT_STRNE(value, "");
    GetPrivateProfileString("Program", "prog.bin", "", value, sizeof value, log.c_str());
    EXPECT_STREQ(value, "0|1|0");
    // The logged key lies one level above the Paths key in which the value is stored.
    GetPrivateProfileString("Registry", "HKEY_CURRENT_USER\\Software\\Vellora Test", "", value, sizeof value,
                            log.c_str());
    EXPECT_STREQ(value, "x");

    // The registry value has the DOS form; the command's argument the native one, blank and all.
    EXPECT_EQ(RegistryHome(), "C:\\Vellora Suite\\");
    const std::string argv = ReadNativeFile(ArgvFile());
    const std::string native = VLDosToNative("C:\\Vellora Suite\\");
    // The arguments are separated by zero bytes, so the pieces containing them are built with
    // explicit lengths: "sh\0-c\0" is 6 bytes and "\0x\0" is 3. Without a length each would end at
    // its first zero.
    EXPECT_EQ(argv, std::string("sh\0-c\0", 6) + "cat /proc/$$/cmdline > " + ArgvFile() +
                        std::string("\0x\0", 3) + native + std::string(1, '\0'));
    // Ties the converted path to the folder the other checks use, so that the argument is not
    // merely compared with the same conversion.
    EXPECT_EQ(native.substr(0, Installed().size()), Installed());

    // The background has the keyboard and the foreground once the commands are done.
    EXPECT_EQ(CWatchedCopyPage::s_focusAfterWork, m_app->m_pMainWnd->m_hWnd);
    EXPECT_EQ(CWatchedCopyPage::s_foregroundAfterWork, m_app->m_pMainWnd->m_hWnd);
    EXPECT_EQ(GetCopyPage(), nullptr);
    EXPECT_EQ(GetCurrentBillboard(), nullptr);
    EXPECT_TRUE(g_unanswered.empty());
}

TEST_F(CopyRun, NothingSelectedGoesToTheDonePageWithoutCopyingOrALog) {
    MakeMedium();
    ASSERT_TRUE(Start());
    Click(IDOK);
    ASSERT_EQ(Page(), 125u);
    // Going straight to the copy page bypasses the type page, whose buttons are what select
    // groups, registry entries and commands.
    GotoDialog(108);
    Pump();
    EXPECT_EQ(Page(), 115u);
    EXPECT_FALSE(fs::exists(Installed()));
    EXPECT_EQ(RegistryHome(), "<none>");
    EXPECT_FALSE(fs::exists(ArgvFile()));
    EXPECT_TRUE(CWatchedCopyPage::s_steps.empty());
}

TEST_F(CopyRun, CancelAnsweredNoGoesOnAndYesStopsBeforeTheRecordsEvenOnTheLastItem) {
    // The items go by diskette: the uninstaller's files, LAST.DAT, then the archive that runs on to a
    // second volume, whose prog.bin is the last file of the list.
    const struct {
        const char* name;
        const char* cancelIn; // the file being copied when Cancel is pressed
        int answer;
        std::vector<std::string> kept, missing;
    } cases[] = {
        {"no", "LAST.DAT", IDNO, {"nw_setup.ini", "SAMPLES/LAST.DAT", "readme.txt", "prog.bin"}, {}},
        {"yes part-way", "LAST.DAT", IDYES, {"nw_setup.ini"}, {"SAMPLES/LAST.DAT", "readme.txt", "prog.bin"}},
        {"yes on the last item",
         "prog.bin",
         IDYES,
         {"nw_setup.ini", "SAMPLES/LAST.DAT", "readme.txt"},
         {"prog.bin"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already set the fixture up, so each case first takes the previous
        // state down and begins afresh. The framework takes the last one down.
        TearDown();
        SetUp();
        MakeMedium();
        bool pressed = false;
        const std::string cancelIn = c.cancelIn;
        const int answer = c.answer;
        // The file name and the answer are captured by value, while pressed is captured by
        // reference so that the test can read it afterwards.
        CWatchedCopyPage::s_beforeStep = [&, cancelIn, answer](CWatchedCopyPage& page) {
            // A file takes many steps, so the flag keeps Cancel from being pressed again after the
            // first of them.
            if (pressed || page.m_currentCopy->GetTargetName().str() != cancelIn) return;
            pressed = true;
            // The person's click waits in the queue until the step pumps it; then the question is asked.
            VLClickButtonForTest(::GetDlgItem(page.m_hWnd, IDCANCEL));
            // Replaces any answers left over, and does so before the base step serves the click
            // and asks the question.
            s_answers.assign({answer});
        };
        RunTypical();
        // Without this check a case whose file never came up would look like a run that nobody
        // cancelled.
        EXPECT_TRUE(pressed);
        const bool completed = c.answer == IDNO;
        EXPECT_EQ(Page(), completed ? 115u : 116u);
        // At least the question about the typical installation and the one about cancelling were
        // asked; the assertion also guards the call to back.
        ASSERT_GE(BoxTexts().size(), 2u);
        EXPECT_EQ(BoxTexts().back(), "Cancel Setup: Really cancel?");
        // The registry entries and the command come after the copying, so neither may exist once a
        // cancel was confirmed, even when it came during the last file.
        EXPECT_EQ(RegistryHome(), completed ? "C:\\Vellora Suite\\" : "<none>");
        EXPECT_EQ(fs::exists(ArgvFile()), completed);
        for (const std::string& name : c.kept) {
            // Without a slash rfind gives npos, and adding 1 wraps it to 0, so the whole name is
            // kept; "SAMPLES/LAST.DAT" becomes "LAST.DAT".
            const std::string base = name.substr(name.rfind('/') + 1);
            const std::string original =
                base == "nw_setup.ini" ? Medium() + "/nw_setup.ini" : Scratch("in/" + base);
            EXPECT_TRUE(ReadNativeFile(Installed() + "/" + name) == ReadNativeFile(original)) << name;
        }
        for (const std::string& name : c.missing)
            EXPECT_FALSE(fs::exists(Installed() + "/" + name)) << name;
        // A file cut off part-way may not stay under a temporary name either. The log is allowed
        // here but not required.
        EXPECT_TRUE(Strays({"readme.txt", "prog.bin", "LAST.DAT", "nw_setup.ini", "default.log"}).empty());
        EXPECT_EQ(GetCopyPage(), nullptr);
        EXPECT_EQ(GetCurrentBillboard(), nullptr);
    }
}

// Takes the number after the last opening parenthesis, since a path may contain one too. atoi
// stops at the percent sign, so "BIG.BIN (99%)" gives 99; a line without a parenthesis gives -1.
int Percent(const std::string& line) {
    const size_t open = line.rfind('(');
    return open == std::string::npos ? -1 : std::atoi(line.c_str() + open + 1);
}

TEST_F(CopyRun, AStoredMemberOf45MBShows99PercentAtItsLastStepAndNoStepGoesBack) {
    // 45000000 * 100 is 4500000000, more than 32 bits can hold. A percentage worked out in 32 bits
    // would fall back part-way, which the check for ascending order would catch.
    const std::string big = Random(45000000, 3);
    WriteNativeFile(Scratch("in/BIG.BIN"), big);
    Pack("--group Program " + Quote(Scratch("in/BIG.BIN")));
    WriteRecords();
    RunTypical();
    ASSERT_EQ(Page(), 115u) << ::testing::PrintToString(s_reports);
    EXPECT_TRUE(ReadNativeFile(Installed() + "/BIG.BIN") == big);

    std::vector<int> percents;
    LONG gauge = 0;
    const auto& steps = CWatchedCopyPage::s_steps;
    for (const auto& step : steps) {
        // The gauge covers the whole run and may never go back from one file to the next. The
        // percentage belongs to a single file, so it is collected for BIG.BIN only.
        EXPECT_GE(step.gauge, gauge);
        gauge = step.gauge;
        if (step.target == "BIG.BIN") percents.push_back(Percent(step.line));
    }
    // More than 10000 steps for 45000000 bytes mean fewer than 4500 bytes from one step to the
    // next on average. The assertion also makes sure that front and back have an element to
    // return.
    ASSERT_GT(percents.size(), 10000u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 99);
    std::string last;
    for (const auto& step : steps)
        if (step.target == "BIG.BIN") last = step.line;
    EXPECT_EQ(last, "C:\\Vellora Suite\\BIG.BIN (99%)");
}

TEST_F(CopyRun, AMemberDamagedOnTheMediumIsReportedInTheErrorDialogAndContinueGoesOn) {
    // The archive's second member: its header's checksum is the original's, its stored bytes are not.
    std::string damaged;
    // The stored body differs from the text only in its last letter. The lengths agree, so nothing
    // but the checksum can reveal the damage. The characters are unsigned so that each one prints
    // as exactly two hex digits.
    for (unsigned char c : std::string("The program's bytez")) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", c);
        damaged += hex;
    }
    const std::string spec = Scratch("damaged.json");
    WriteNativeFile(spec, "{\"out\": \"" + Medium() +
                              "/SET.AR1\", \"entries\": ["
                              "{\"name\": \"readme.txt\", \"text\": \"Read me first.\"}, "
                              "{\"name\": \"prog.bin\", \"text\": \"The program's bytes\", \"body_hex\": \"" +
                              damaged + "\"}]}");
    int rc = -1;
    const std::string out =
        RunCommand(PythonPath() + " " + Quote(VL_ARCHIVE_WRITER) + " " + Quote(spec) + " 2>&1", &rc);
    ASSERT_EQ(rc, 0) << out;
    // This archive was not made by velpack, so its ini entry is written by hand. It has to come
    // before WriteRecords, which appends to the ini.
    WriteInstallerIni("[Program]\r\nSET.AR1=33|1|2|1|0|Program files\r\n");
    WriteRecords();
    RunTypical();
    // An assertion rather than an expectation, because the next check reads the first report.
    ASSERT_EQ(s_reports.size(), 1u) << ::testing::PrintToString(s_reports);
    EXPECT_EQ(
        s_reports[0],
        "Cannot install files from 'SET.AR1':  Possible cause -> Out of disk space.\n"
        "Archive file damaged (CRC Mismatch)\n"
        "The archive file this application is extracting appears damaged (CRC Mismacth). Possible "
        "causes:\r\n\r\n- file is damaged on install diskettes\r\n- diskette drive alignment or hardware "
        "error\n"
        "17.5 (CMultiFileException)");
    // Continue: the run goes on to its end with the member before the damaged one in place.
    EXPECT_EQ(Page(), 115u);
    EXPECT_EQ(ReadNativeFile(Installed() + "/readme.txt"), "Read me first.");
    // The damaged bytes never take the member's name, nor stay under another.
    EXPECT_FALSE(fs::exists(Installed() + "/prog.bin"));
    EXPECT_TRUE(Strays({"readme.txt", "nw_setup.ini", "default.log"}).empty());
}

TEST_F(CopyRun, BillboardsChangeAtAThirdAndTwoThirdsOfTheBytesAndATotalOfZeroKeepsTheFirst) {
    MakeMedium("[Billboard]\nbitmap = \"one.bmp\"\ntext = \"One\"\n[Billboard]\nbitmap = \"two.bmp\"\n"
               "text = \"Two\"\n[Billboard]\nbitmap = \"three.bmp\"\ntext = \"Three\"\n");
    ASSERT_TRUE(Start());
    // With three billboards and a total of 30000000 the changes fall at 10000000 and 20000000. The
    // steps below test each limit and the byte before it, and an amount beyond the total, which
    // has to stay on the last billboard.
    StartBillboards(30000000);
    HWND shown = GetCurrentBillboard()->m_hWnd;
    EXPECT_EQ(GetCurrentBillboardIndex(), 0);
    const struct {
        ULONGLONG done;
        LONGLONG index;
    } steps[] = {{9999999, 0}, {10000000, 1}, {19999999, 1}, {20000000, 2}, {30000000, 2}, {45000000, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.done);
        UpdateBillboards(step.done);
        EXPECT_EQ(GetCurrentBillboardIndex(), step.index);
        ASSERT_NE(GetCurrentBillboard(), nullptr);
        HWND now = GetCurrentBillboard()->m_hWnd;
        // One billboard window at a time: the one it replaced is gone.
        if (now != shown) {
            EXPECT_FALSE(::IsWindow(shown));
        }
        // Remembered so that the next step can tell whether the window was replaced.
        shown = now;
    }
    EndBillboards();
    EXPECT_EQ(GetCurrentBillboard(), nullptr);
    EXPECT_FALSE(::IsWindow(shown));

    StartBillboards(0);
    EXPECT_EQ(GetCurrentBillboardIndex(), 0);
    // With a total of zero there is no fraction to work out, so even a huge amount leaves the
    // first billboard in place.
    UpdateBillboards(1ull << 40);
    EXPECT_EQ(GetCurrentBillboardIndex(), 0);
    EndBillboards();
}

TEST_F(CopyRun, ABillboardShowsTheCentreOfALargerBitmapAndWithoutOneItsText) {
    MakeMedium("[Billboard]\nbitmap = \"big.bmp\"\ntext = \"A picture larger than its place\"\n"
               "[Billboard]\nbitmap = \"missing.bmp\"\ntext = \"No picture:\tonly this text, which is long "
               "enough to break into lines\"\n");
    WriteBitmap("big.bmp", 700, 400);
    ASSERT_TRUE(Start());
    // Two billboards and a total of 2 put the change at 1, which the later update uses to reach
    // the second.
    StartBillboards(2);
    CBitmapBillboard* billboard = GetCurrentBillboard();
    ASSERT_NE(billboard, nullptr);
    ASSERT_TRUE(billboard->m_picture.HasBitmap());
    // Centred at half the screen's width and 23/72 of its height.
    CRect place;
    billboard->GetWindowRect(&place);
    // The expected centre belongs to a screen of 1024 by 768: half of 1024 is 512, and 768 * 23 /
    // 72 truncates to 245. The tolerance of 1 allows for windows with an odd width or height.
    EXPECT_NEAR(place.CenterPoint().x, 512, 1);
    EXPECT_NEAR(place.CenterPoint().y, 768 * 23 / 72, 1);

    ASSERT_TRUE(VLSaveWindowAsPng(billboard->m_hWnd, Scratch("billboard-picture.png").c_str()));
    std::vector<DWORD> pixels;
    int cx = 0, cy = 0;
    ASSERT_TRUE(VLComposeWindowForTest(billboard->m_hWnd, pixels, cx, cy));
    // The rectangle's two corners are converted to client coordinates one after the other, as a
    // RECT is laid out like two points in a row.
    CRect button;
    ::GetWindowRect(::GetDlgItem(billboard->m_hWnd, 1019), &button);
    ::ScreenToClient(billboard->m_hWnd, reinterpret_cast<POINT*>(&button.left));
    ::ScreenToClient(billboard->m_hWnd, reinterpret_cast<POINT*>(&button.right));
    // The picture has to be larger than its place in both directions, or there would be nothing to
    // cut off.
    ASSERT_LT(button.Width(), 700);
    ASSERT_LT(button.Height(), 400);
    // Half of the surplus is cut off on each side, so the place's top left pixel shows the
    // bitmap's pixel at sx, sy.
    const int sx = (700 - button.Width()) / 2, sy = (400 - button.Height()) / 2;
    // Opposite corners and a point between them are read: a shifted picture would fail at all of
    // them, and a scaled one would fail at least at some.
    for (const POINT at : {POINT{0, 0}, POINT{button.Width() - 1, button.Height() - 1}, POINT{37, 101}}) {
        const DWORD p = pixels[size_t(button.top + at.y) * size_t(cx) + size_t(button.left + at.x)];
        // Undoes the colouring of WriteBitmap: red and green are the low bytes, and the two halves
        // of blue count the multiples of 256.
        const int x = int((p >> 16) & 255) + int((p & 255) >> 4) * 256;
        const int y = int((p >> 8) & 255) + int(p & 15) * 256;
        EXPECT_EQ(x, sx + at.x);
        EXPECT_EQ(y, sy + at.y);
    }

    UpdateBillboards(1);
    billboard = GetCurrentBillboard();
    ASSERT_NE(billboard, nullptr);
    EXPECT_EQ(GetCurrentBillboardIndex(), 1);
    EXPECT_FALSE(billboard->m_picture.HasBitmap());
    ASSERT_TRUE(VLSaveWindowAsPng(billboard->m_hWnd, Scratch("billboard-text.png").c_str()));
    // Composing again replaces the pixels and the size, since the second billboard is a window of
    // its own.
    ASSERT_TRUE(VLComposeWindowForTest(billboard->m_hWnd, pixels, cx, cy));
    CRect text;
    ::GetWindowRect(::GetDlgItem(billboard->m_hWnd, 1020), &text);
    ::ScreenToClient(billboard->m_hWnd, reinterpret_cast<POINT*>(&text.left));
    ::ScreenToClient(billboard->m_hWnd, reinterpret_cast<POINT*>(&text.right));
    // The text breaks into lines: dark pixels on the first and on a later line.
    auto darkRows = [&](int top, int bottom) {
        // Counts the rows that hold at least one black pixel; the break goes on to the next row
        // after the first hit.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = text.left; x < text.right; ++x)
                if ((pixels[size_t(y) * size_t(cx) + size_t(x)] & 0xFFFFFF) == 0) {
                    ++n;
                    break;
                }
        return n;
    };
    // The first 11 rows stand for the first line of text. Black pixels from row 12 down show that
    // the text went on to another line.
    EXPECT_GT(darkRows(text.top, text.top + 11), 0);
    EXPECT_GT(darkRows(text.top + 12, text.bottom), 0);
    EndBillboards();
}

TEST_F(CopyRun, BatchModeAsksNothingKeepsTheBillboardsEmptyAndDoesNotPause) {
    MakeMedium("[Billboard]\nbitmap = \"one.bmp\"\ntext = \"One\"\n");
    std::vector<CRect> billboards;
    // The billboards are gone when the run is over, so their rectangles are collected while it
    // copies.
    CWatchedCopyPage::s_beforeStep = [&](CWatchedCopyPage&) {
        if (CBitmapBillboard* b = GetCurrentBillboard()) {
            CRect r;
            b->GetWindowRect(&r);
            billboards.push_back(r);
        }
    };
    RunTypical({"/B"});
    EXPECT_EQ(g_stackerAsked, 0);
    EXPECT_TRUE(g_unanswered.empty());
    EXPECT_TRUE(VLMessageBoxes().empty());
    // The interval is forced to 0 for a batch run, so there is no pause between files.
    EXPECT_EQ(m_app->Interface().FileCopyDelayInterval, 0);
    EXPECT_TRUE(ReadNativeFile(Installed() + "/prog.bin") == m_files[1].second);
    EXPECT_EQ(RegistryHome(), "C:\\Vellora Suite\\");
    // The loop below would pass without checking anything if no billboard had been seen.
    ASSERT_FALSE(billboards.empty());
    for (const CRect& r : billboards)
        EXPECT_EQ(r, CRect(0, 0, 0, 0));
    // Nobody is there to press a button at the end, so the application has to close its window by
    // itself.
    EXPECT_FALSE(MainWindowAlive());
}

TEST(CopyRunMacros, EveryDestinationWithAPathThenTheLaunchDrive) {
    CDestinationTable table(CFileSpec("C:\\MEDIUM\\"));
    // Destination 0 has a path of its own, 3 lies below 0, and 4 hangs on the unknown 7.
    table.SetPath(0, "C:\\APP\\");
    table.SetRelative(3, "DATA", 0);
    table.SetRelative(4, "", 7); // its parent is unknown: it never resolves
    // Resolving may throw because of destination 4. The exception is swallowed, since the test is
    // about the destinations that do have a path afterwards.
    try {
        table.Resolve(FALSE);
    } catch (CException&) {
    }
    CStringArray names, dos, native;
    BuildMacroLists(table, CFileSpec("C:\\MEDIUM\\"), names, dos, native);
    // At least @0@, @3@ and the launch drive are expected; the assertion also keeps the index of
    // the last entry valid.
    ASSERT_GE(names.GetSize(), 3);
    EXPECT_EQ(names[names.GetSize() - 1], "@LaunchDrive@");
    EXPECT_EQ(dos[dos.GetSize() - 1], "C:\\MEDIUM\\");
    std::map<std::string, std::string> byName;
    for (int i = 0; i < names.GetSize(); ++i)
        byName[names[i].str()] = dos[i].str();
    // The macros keep the destinations' own numbers, so the gap between 0 and 3 remains. The
    // relative "DATA" is joined to its parent's path and ends in a backslash.
    EXPECT_EQ(byName["@0@"], "C:\\APP\\");
    EXPECT_EQ(byName["@3@"], "C:\\APP\\DATA\\");
    // count is used here because the index operator would insert an empty entry for the missing
    // name.
    EXPECT_EQ(byName.count("@4@"), 0u);
    ASSERT_EQ(native.GetSize(), names.GetSize());
    // The three lists run in parallel: the same index gives a macro's name, its DOS path and the
    // native form of that path.
    for (int i = 0; i < names.GetSize(); ++i)
        EXPECT_EQ(native[i].str(), VLDosToNative(dos[i]));
}

} // namespace
