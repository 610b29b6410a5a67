// The copy engine over archives from the Python writer: targets, the version rule, log lines, volumes
// and diskettes, progress, cancel and hostile names.

#include "ArchiveTestSupport.h"

#include "installer/CInstallServices.h"
#include "installer/CXException.h"
#include "installer/ReportError.h"

#include "base/Clock.h"
#include "base/Drives.h"
#include "settings/Profile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A copy page that records what the engine tells it and can cancel the run at a chosen step.
class PageRecorder : public CCopyPage {
public:
    void SetCurrentFile(const CInstallFile* file) override {
        if (file) current.push_back(file->GetTargetName().str());
    }
    void BookFile(DWORD unpackedSize) override { booked.push_back(unpackedSize); }
    // Steps count from 1, so the default cancelAtStep of -1 never matches and the copy runs
    // through. With 2, the second call returns TRUE and asks for the cancel.
    BOOL OnCopyProgress() override { return ++steps == cancelAtStep; }
    void SetNextPage(UINT id) override { nextPage = id; }

    std::vector<std::string> current;
    std::vector<DWORD> booked;
    int steps = 0;
    int cancelAtStep = -1;
    UINT nextPage = 0;
};

// The hooks are free functions with no object behind them, so what they record lives in globals.
// SetUp clears the reports and the diskette questions; the test that uses g_diskAsks clears it for
// itself.
std::vector<CErrorReport> g_reports;
int RecordReport(const CErrorReport& r) {
    g_reports.push_back(r);
    return 1;
}
std::vector<std::pair<std::string, int>> g_disketteAsks;
// 2 is Cancel and 1 is OK, as with the Windows dialog results.
int g_disketteAnswer = 2;
int AskDiskette(LPCSTR path, int diskette) {
    g_disketteAsks.emplace_back(path, diskette);
    return g_disketteAnswer;
}

struct DiskAsk {
    std::string path;
    ULONGLONG needed, available;
};
std::vector<DiskAsk> g_diskAsks;
int g_diskAnswer = 2;
int AskOutOfDisk(LPCSTR path, ULONGLONG needed, ULONGLONG available) {
    g_diskAsks.push_back({path, needed, available});
    return g_diskAnswer;
}

class CopyEngine : public ArchiveEnv {
protected:
    void SetUp() override {
        ArchiveEnv::SetUp();
        g_reports.clear();
        g_disketteAsks.clear();
        g_disketteAnswer = 2;
        SetErrorReportHook(RecordReport);
        fs::create_directories(Home() + "/SRC");
        m_services = std::make_unique<CInstallServices>(CFileSpec("C:\\SRC\\"));
        // Destination 0 is the single one set here, and members without a "dest" land in it too.
        m_services->m_destinations.SetPath(0, "C:\\APP\\");
        m_services->m_logFile = CFileSpec("C:\\APP\\default.log");
        // Without a delay the copy does not pause after files; the progress test sets its own
        // value.
        m_services->m_interface.FileCopyDelayInterval = 0;
        // The fixture keeps a plain pointer to the group so that Item can attach archives to it,
        // and does not delete it itself.
        m_group = new CInstallGroup;
        m_group->name = "Program";
        m_group->selected = 1;
        m_services->m_groups.Add(m_group);
    }
    void TearDown() override {
        // The hooks are global and outlive the fixture, so they are taken out before the next test
        // can run into them.
        SetErrorReportHook(nullptr);
        SetDisketteDialog(nullptr);
        SetOutOfDiskDialog(nullptr);
        m_services.reset();
        ArchiveEnv::TearDown();
    }
    // Writes the archive into C:\SRC and copies it as one item of the group.
    void WriteSource(const std::string& entries, const std::string& extra = "",
                     const char* name = "SET.AR1") {
        // This step writes the archive and nothing more. The copy starts when a test adds an Item
        // and calls Copy on it.
        WriteArchive("{\"out\": " + J(Home() + "/SRC/" + name) + ", \"entries\": [" + entries + "]" +
                     (extra.empty() ? "" : ", " + extra) + "}");
    }
    // In these tests kind 0 is a plain file, 1 an archive and 2 a request for a diskette. A
    // negative diskette number marks an item that runs on to the next one: -1 is diskette 1,
    // continued.
    CInstallArchive& Item(const char* name = "SET.AR1", LONG kind = 1, LONG diskette = 1) {
        auto* item = new CInstallArchive;
        item->m_fileName = name;
        item->m_kind = kind;
        item->m_diskette = diskette;
        item->m_spansNext = diskette < 0;
        item->m_group = m_group;
        m_services->m_installList.Add(item);
        return *item;
    }
    std::string LogLine(const std::string& key) {
        char buf[256] = {};
        // The log has one section per group, here "Program", with the file name as key. A missing
        // line reads as an empty string, which the tests use to show that nothing was logged.
        GetPrivateProfileString("Program", key.c_str(), "", buf, sizeof buf, "C:\\APP\\default.log");
        return buf;
    }
    std::vector<std::string> AppFiles() {
        std::vector<std::string> names;
        if (fs::exists(Home() + "/APP"))
            for (auto& e : fs::directory_iterator(Home() + "/APP"))
                names.push_back(e.path().filename().string());
        // Directory order is unspecified, so the names are sorted. The order is by byte, which
        // puts default.log after names in capitals. A missing folder gives an empty list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::unique_ptr<CInstallServices> m_services;
    CInstallGroup* m_group = nullptr;
    PageRecorder m_page;
};

std::string ModuleFile(const char* digits) {
    static const std::string folder = VL_VERSION_MODULES;
    return folder + "/VT" + digits + ".DLL";
}

} // namespace

TEST_F(CopyEngine, ANewFileIsInstalledWithItsTimeAndLogLine) {
    auto* target = new CTarget;
    // The key differs from the member's name in case, so the match that sets m_programPath has to
    // ignore case.
    target->m_key = "ReadMe.txt";
    m_services->m_targets.Add(target);
    WriteSource("{\"name\": \"README.TXT\", \"text\": \"hello\", \"time\": 800000000, \"dest\": 0}");
    Item().Copy(*m_services, &m_page);
    // The program item of that name now points at the installed file.
    EXPECT_EQ(target->m_programPath.GetPath(), "C:\\APP\\README.TXT");
    EXPECT_FALSE(m_services->IsCancelled());
    EXPECT_EQ(ReadNativeFile(Home() + "/APP/README.TXT"), "hello");
    struct stat st {};
    ASSERT_EQ(::stat((Home() + "/APP/README.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 800000000);
    EXPECT_EQ(LogLine("README.TXT"), "0|1|0");
    EXPECT_EQ(AppFiles(), (std::vector<std::string>{"README.TXT", "default.log"}));
    EXPECT_EQ(m_page.current, (std::vector<std::string>{"README.TXT"}));
    // The file is booked with its unpacked size, the 5 bytes of "hello".
    EXPECT_EQ(m_page.booked, (std::vector<DWORD>{5}));
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(CopyEngine, TheVersionRuleDecides) {
    struct Case {
        const char* what;
        std::string existing; // native file copied to the target first, empty for a text file
        std::string incoming;
        long existingTime, incomingTime;
        const char* log;
        bool newWins;
    };
    // Across these tests the middle figure of a log line is 1 when the target is the
    // installation's own file, and the last is 1 when the rule chose to replace a file already
    // there. Versions outrank dates: the newer version wins with a stamp of 0 against a file
    // written just now, and a versioned file beats an unversioned one dated 2000000000. Dates
    // decide only when neither file has a version.
    const Case cases[] = {
        {"equal versions keep", ModuleFile("1005"), ModuleFile("1005"), 0, 0, "0|0|0", false},
        {"a newer version replaces", ModuleFile("1004"), ModuleFile("1005"), 0, 0, "0|1|1", true},
        {"an older version keeps", ModuleFile("1005"), ModuleFile("1004"), 0, 0, "0|0|0", false},
        {"a versioned file over an unversioned one", "", ModuleFile("1004"), 2000000000, 0, "0|1|1", true},
        {"an unversioned file over a versioned one", ModuleFile("1004"), "", 0, 2000000000, "0|0|0", false},
        {"a newer unversioned target is kept", "", "", 900000000, 800000000, "0|0|0", false},
        {"an older unversioned target is replaced", "", "", 800000000, 900000000, "0|1|1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the log away with the files, so LogLine cannot return the line of an earlier case.
        fs::remove_all(Home() + "/APP");
        std::string oldBytes = c.existing.empty() ? std::string("old text") : ReadNativeFile(c.existing);
        std::string newBytes = c.incoming.empty() ? std::string("new text") : ReadNativeFile(c.incoming);
        WriteNativeFile(Home() + "/APP/MOD.DLL", oldBytes);
        struct timespec times[2] = {{c.existingTime, 0}, {c.existingTime, 0}};
        // An existingTime of 0 leaves the file with the time of its writing, just now.
        if (c.existingTime) ::utimensat(AT_FDCWD, (Home() + "/APP/MOD.DLL").c_str(), times, 0);
        WriteNativeFile(Scratch("incoming.bin"), newBytes);
        WriteSource("{\"name\": \"MOD.DLL\", \"data_file\": " + J(Scratch("incoming.bin")) +
                    ", \"time\": " + std::to_string(c.incomingTime) + "}");
        // The install list still holds the item of the previous round; it is emptied so that each
        // case runs with a single item.
        m_services->m_installList.RemoveAllItems();
        Item().Copy(*m_services, &m_page);
        EXPECT_EQ(ReadNativeFile(Home() + "/APP/MOD.DLL"), c.newWins ? newBytes : oldBytes);
        EXPECT_EQ(LogLine("MOD.DLL"), c.log);
        // No temporary file is left either way.
        EXPECT_EQ(AppFiles(), (std::vector<std::string>{"MOD.DLL", "default.log"}));
    }
}

TEST_F(CopyEngine, ASecondInstallKeepsTheFilesItsOwn) {
    WriteSource("{\"name\": \"A.TXT\", \"text\": \"a\", \"time\": 800000000}");
    Item().Copy(*m_services, &m_page);
    EXPECT_EQ(LogLine("A.TXT"), "0|1|0");
    m_services->m_installList.RemoveAllItems();
    Item().Copy(*m_services, &m_page);
    // The second run meets the file that the first one installed. It existed beforehand this time,
    // but the line must still claim it for the installation.
    EXPECT_EQ(LogLine("A.TXT"), "0|1|0");
    // A file that was there before the first install stays the user's.
    WriteNativeFile(Home() + "/APP/B.TXT", "mine");
    struct timespec times[2] = {{900000000, 0}, {900000000, 0}};
    ::utimensat(AT_FDCWD, (Home() + "/APP/B.TXT").c_str(), times, 0);
    WriteSource("{\"name\": \"B.TXT\", \"text\": \"b\", \"time\": 800000000}");
    m_services->m_installList.RemoveAllItems();
    Item().Copy(*m_services, &m_page);
    // B.TXT is newer than the archive's copy and has no earlier log line, so it is kept and not
    // claimed.
    EXPECT_EQ(LogLine("B.TXT"), "0|0|0");
}

TEST_F(CopyEngine, PlainFilesKindsAndOrder) {
    // A kind-2 item asks for its diskette and copies nothing.
    WriteNativeFile(Home() + "/SRC/OTHER.BIN", "x");
    // OTHER.BIN is present in the source folder, so the request is met without a dialog and the
    // run is not cancelled.
    Item("OTHER.BIN", 2).Copy(*m_services, &m_page);
    EXPECT_TRUE(AppFiles().empty());
    EXPECT_FALSE(m_services->IsCancelled());

    // A plain file keeps its bytes and time.
    WriteNativeFile(Home() + "/SRC/PLAIN.TXT", "plain bytes");
    struct timespec times[2] = {{850000000, 0}, {850000000, 0}};
    ::utimensat(AT_FDCWD, (Home() + "/SRC/PLAIN.TXT").c_str(), times, 0);
    CInstallArchive& plain = Item("PLAIN.TXT", 0);
    // The size and file count are set by hand to match the source: "plain bytes" is 11 bytes long.
    plain.m_totalSize = 11;
    plain.m_fileCount = 1;
    plain.Copy(*m_services, &m_page);
    EXPECT_EQ(ReadNativeFile(Home() + "/APP/PLAIN.TXT"), "plain bytes");
    struct stat st {};
    ASSERT_EQ(::stat((Home() + "/APP/PLAIN.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 850000000);
    EXPECT_EQ(LogLine("PLAIN.TXT"), "0|1|0");
    // A source without execute bits must not gain any, while the tool below, set to 0755, keeps
    // all three.
    EXPECT_EQ(st.st_mode & 0111, 0u);

    // A program copied as it is can still be started.
    WriteNativeFile(Home() + "/SRC/TOOL", "#!/bin/sh\n");
    ::chmod((Home() + "/SRC/TOOL").c_str(), 0755);
    CInstallArchive& tool = Item("TOOL", 0);
    tool.m_totalSize = 10;
    tool.m_fileCount = 1;
    tool.Copy(*m_services, &m_page);
    ASSERT_EQ(::stat((Home() + "/APP/TOOL").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0111, 0111u);

    // The item that runs on to the next diskette comes last on its diskette.
    CInstallArchiveList list;
    auto add = [&](const char* name, LONG diskette) {
        auto* item = new CInstallArchive;
        item->m_fileName = name;
        item->m_diskette = diskette;
        item->m_spansNext = diskette < 0;
        list.Add(item);
    };
    add("A", 2);
    add("SPAN", -1);
    add("B", 1);
    add("C", 1);
    add("D", 2);
    std::string order;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        order += list.GetNextItem(pos)->m_fileName.str() + " ";
    // Items are ordered by diskette number without its sign, and equal ones stay in the order they
    // were added. SPAN was added before B and C but follows them because it runs on.
    EXPECT_EQ(order, "B C SPAN A D ");
}

TEST_F(CopyEngine, SpaceEstimates) {
    CInstallArchive one, many;
    one.m_totalSize = 1000;
    one.m_fileCount = 1;
    many.m_totalSize = 1000;
    many.m_fileCount = 10;
    // A single file is rounded up to whole clusters, so 1000 bytes take 4096. A cluster size of 0
    // means no rounding.
    EXPECT_EQ(one.EstimateSpace(4096), 4096u);
    EXPECT_EQ(one.EstimateSpace(0), 1000u);
    // With several files the sizes of the single ones are not known, so half a cluster is added
    // for each: 1000 + 10 * 2048 = 21480.
    EXPECT_EQ(many.EstimateSpace(4096), 1000u + 10u * 4096u / 2);
    CInstallArchive& a = Item("A", 1);
    a.m_totalSize = 5000;
    a.m_fileCount = 1;
    EXPECT_EQ(m_services->GetGroupSize("Program", 4096, FALSE), 8192u);
    a.m_totalSize = 100;
    // The group's size is remembered after the first call, so the change from 5000 to 100 bytes
    // does not show until TRUE asks for a new calculation.
    EXPECT_EQ(m_services->GetGroupSize("Program", 4096, FALSE), 8192u);
    EXPECT_EQ(m_services->GetGroupSize("Program", 4096, TRUE), 4096u);
    EXPECT_EQ(m_services->GetGroupSize("None", 4096, TRUE), 0u);
    EXPECT_EQ(m_services->m_installList.EstimateTotal(0, FALSE), 100u);
    m_services->SetGroupSelected("Program", 0);
    // With FALSE the total covers selected groups; with TRUE it includes the deselected one as
    // well.
    EXPECT_EQ(m_services->m_installList.EstimateTotal(0, FALSE), 0u);
    EXPECT_EQ(m_services->m_installList.EstimateTotal(0, TRUE), 100u);
    // Three items of 2 GiB pass 4 GiB without wrapping.
    a.m_totalSize = 0x7FFFFFFF;
    Item("B", 1).m_totalSize = 0x7FFFFFFF;
    Item("C", 1).m_totalSize = 0x7FFFFFFF;
    // The sum is 6442450941, above the 32-bit limit of 4294967295, so it has to be built in 64
    // bits.
    EXPECT_EQ(m_services->m_installList.EstimateTotal(0, TRUE), 3ull * 0x7FFFFFFF);
    EXPECT_TRUE(m_services->IsGroupKnown("Program"));
    // Group names are compared with case, unlike the file names matched in the first test.
    EXPECT_FALSE(m_services->IsGroupKnown("program"));
}

TEST_F(CopyEngine, DisketteLabelsAndTags) {
    CDisketteLabels labels;
    EXPECT_EQ(labels.GetSize(), 25);
    EXPECT_EQ(labels.GetLabel(7), "Diskette 7");
    EXPECT_EQ(labels.GetLabel(0), "");
    WriteNativeFile(Home() + "/setup.ini", "[diskettes]\r\n30=Last one\r\n2=Second\r\n");
    labels.LoadSection(CFileSpec("C:\\setup.ini"));
    // The table grows to the highest number read plus one, so label 30 makes it 31 entries long.
    EXPECT_EQ(labels.GetSize(), 31);
    EXPECT_EQ(labels.GetLabel(30), "Last one");
    EXPECT_EQ(labels.GetLabel(2), "Second");
    // 31 is the first number past the end and -1 the first below the start; both must throw and
    // not return an empty label, as 0 does.
    for (int bad : {31, -1}) {
        try {
            labels.GetLabel(bad);
            ADD_FAILURE() << bad;
        } catch (CInstallProfileException& e) {
            EXPECT_EQ(e.m_cause, 3);
        }
    }
    // The number in a tag name is padded with blanks to three characters, so 7 has two blanks
    // after the dot and 12 has one.
    WriteNativeFile(Home() + "/SRC/diskette.  7", "");
    WriteNativeFile(Home() + "/SRC/diskette. 12", "");
    EXPECT_TRUE(HasDisketteTag(CFileSpec("C:\\SRC\\"), 7));
    EXPECT_TRUE(HasDisketteTag(CFileSpec("C:\\SRC\\"), 12));
    EXPECT_FALSE(HasDisketteTag(CFileSpec("C:\\SRC\\"), 8));
}

TEST_F(CopyEngine, VolumesInNumberedFoldersAndOnDiskettes) {
    std::string big = MakeRandom(20000, 3);
    WriteNativeFile(Scratch("big.bin"), big);
    m_services->m_sourceDirectory = CFileSpec("C:\\DISK01\\");
    fs::create_directories(Home() + "/DISK01");
    WriteArchive("{\"out\": " + J(Home() + "/DISK01/SET.AR1") +
                 ", \"entries\": [{\"name\": \"BIG.BIN\", "
                 "\"data_file\": " +
                 J(Scratch("big.bin")) + ", \"cuts\": [9000]}]}");
    // The second volume sits in the folder ending in 02.
    fs::create_directories(Home() + "/DISK02");
    // The writer puts both volumes side by side; moving the second one away forces the engine to
    // look for it.
    fs::rename(Home() + "/DISK01/set.ar2", Home() + "/DISK02/set.ar2");
    m_services->m_installList.RemoveAllItems();
    Item("SET.AR1", 1, -1).Copy(*m_services, &m_page);
    EXPECT_FALSE(m_services->IsCancelled());
    EXPECT_EQ(ReadNativeFile(Home() + "/APP/BIG.BIN"), big);
    EXPECT_TRUE(g_disketteAsks.empty());
    // Finding the volume also moves the source directory, so later items are read from DISK02.
    EXPECT_EQ(m_services->GetSourceDirectory().GetPath(), "C:\\DISK02\\");

    // Elsewhere the diskette dialog is asked, and Cancel ends the run.
    fs::remove_all(Home() + "/APP");
    SetDisketteDialog(AskDiskette);
    // The first part left the source directory at DISK02, so it is set back. SRC does not end in a
    // number, which leaves no numbered folder to try.
    m_services->m_sourceDirectory = CFileSpec("C:\\SRC\\");
    WriteSource("{\"name\": \"BIG.BIN\", \"data_file\": " + J(Scratch("big.bin")) + ", \"cuts\": [9000]}");
    fs::remove(Home() + "/SRC/set.ar2");
    m_services->m_installList.RemoveAllItems();
    Item("SET.AR1", 1, -1).Copy(*m_services, &m_page);
    ASSERT_EQ(g_disketteAsks.size(), 1u);
    EXPECT_EQ(g_disketteAsks[0].first, "C:\\SRC\\set.ar2");
    // The item is on diskette 1 and runs on, so the dialog asks for number 2, under the name the
    // volume would have in the current source folder.
    EXPECT_EQ(g_disketteAsks[0].second, 2);
    EXPECT_TRUE(m_services->IsCancelled());
    // The cancel falls in the middle of BIG.BIN, after its first 9000 bytes, and neither the
    // partial file nor a log may remain.
    EXPECT_EQ(AppFiles(), std::vector<std::string>{});
}

TEST_F(CopyEngine, ProgressPauseAndCancel) {
    std::string data = MakeText(20000, 4);
    WriteNativeFile(Scratch("d.txt"), data);
    std::string entries;
    for (const char* n : {"ONE.TXT", "TWO.TXT", "THREE.TXT"})
        entries += std::string(entries.empty() ? "" : ",") + "{\"name\": \"" + n + "\", \"text\": \"abc\"}";
    WriteSource(entries);
    m_services->m_interface.FileCopyDelayInterval = 5;
    DWORD before = GetTickCount();
    Item().Copy(*m_services, &m_page);
    // Three files at a delay of 5 add 1500 ticks, which works out at 500 per file or 100 per unit.
    // The comparison is exact, so nothing else in the copy may advance the tick count.
    EXPECT_EQ(GetTickCount() - before, 1500u);

    // A step every 4096 bytes of input; a cancel in a step leaves no log line and no temporary file.
    fs::remove_all(Home() + "/APP");
    m_services->m_interface.FileCopyDelayInterval = 0;
    WriteSource("{\"name\": \"BIG.TXT\", \"method\": 2, \"data_file\": " + J(Scratch("d.txt")) + "}");
    m_services->m_installList.RemoveAllItems();
    PageRecorder counting;
    Item().Copy(*m_services, &counting);
    EXPECT_EQ(ReadNativeFile(Home() + "/APP/BIG.TXT"), data);
    int inputBytes = 8 + 346 + 20000;
    // The headers count as input too: 8 + 346 + 20000 = 20354 bytes, and 20354 / 4096 gives 4 full
    // steps. The remainder makes no step of its own.
    EXPECT_EQ(counting.steps, inputBytes / 4096);

    fs::remove_all(Home() + "/APP");
    m_services->m_installList.RemoveAllItems();
    PageRecorder cancelling;
    // The second step comes after 8192 bytes of input, while BIG.TXT is still being extracted.
    cancelling.cancelAtStep = 2;
    Item().Copy(*m_services, &cancelling);
    EXPECT_TRUE(m_services->IsCancelled());
    // On a cancel the engine itself sends the page on, to page 116.
    EXPECT_EQ(cancelling.nextPage, 116u);
    EXPECT_EQ(LogLine("BIG.TXT"), "");
    EXPECT_FALSE(fs::exists(Home() + "/APP/BIG.TXT"));
    for (const auto& name : AppFiles())
        EXPECT_EQ(name, "default.log");
    // A cancel is the user's choice and not a failure, so no error is reported.
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(CopyEngine, FailuresReportAndLeaveNothingBehind) {
    // A damaged member: reported with string 17, no log line, no temporary file.
    WriteSource("{\"name\": \"BAD.TXT\", \"text\": \"abc\", \"crc\": 12345}");
    Item().Copy(*m_services, &m_page);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].message,
              "Cannot install files from 'SET.AR1':  Possible cause -> Out of disk space.");
    // The information line gives the string number, the exception's cause and its class. The
    // message text names a possible cause only, so this is where a wrong checksum can be told from
    // the unknown destination below.
    EXPECT_EQ(g_reports[0].information, "17.5 (CMultiFileException)");
    EXPECT_EQ(LogLine("BAD.TXT"), "");
    EXPECT_EQ(AppFiles(), std::vector<std::string>{});

    // A destination the table does not hold: cause 1, nothing written.
    g_reports.clear();
    WriteSource("{\"name\": \"LOST.TXT\", \"text\": \"abc\", \"dest\": 7}");
    m_services->m_installList.RemoveAllItems();
    Item().Copy(*m_services, &m_page);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_EQ(g_reports[0].information, "17.1 (CInstallProfileException)");
    EXPECT_EQ(AppFiles(), std::vector<std::string>{});
}

TEST_F(CopyEngine, TooLittleFreeSpaceAsksTheOutOfDiskDialog) {
    DWORD spc = 0, bps = 0, freeClusters = 0, totalClusters = 0;
    ASSERT_TRUE(GetDiskFreeSpace("C:\\", &spc, &bps, &freeClusters, &totalClusters));
    const long long cluster = (long long)spc * bps;
    const std::string text(5000, 'x');
    // The member needs its unpacked size in whole clusters.
    const long long needed = (5000 + cluster - 1) / cluster * cluster;
    struct Case {
        const char* what;
        long long freeBytes;
        bool bound;
        int answer;
        bool installed;
    };
    // The answers are chosen to expose a wrong turn. In the first case the dialog would say
    // Cancel, so a needless question would stop the copy; in the last it would say Continue, so
    // the cancel can only come from the missing dialog.
    const Case cases[] = {
        {"exactly enough is not asked", needed, true, 2, true},
        {"a byte short, Continue installs", needed - 1, true, 1, true},
        {"nothing free, Cancel stops before extracting", 0, true, 2, false},
        {"an unbound dialog answers Cancel", 0, false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Home() + "/APP");
        // The third case ends cancelled, and without this reset the fourth would meet its
        // expectation with the old flag.
        m_services->m_cancelled = FALSE;
        // A new recorder drops the sizes booked by earlier cases, which would spoil the comparison
        // of booked below.
        m_page = PageRecorder();
        g_diskAsks.clear();
        g_diskAnswer = c.answer;
        SetOutOfDiskDialog(c.bound ? AskOutOfDisk : nullptr);
        VLSetDriveFreeBytes('C', c.freeBytes);
        WriteSource("{\"name\": \"BIG.TXT\", \"text\": " + J(text) + ", \"time\": 800000000}");
        m_services->m_installList.RemoveAllItems();
        Item().Copy(*m_services, &m_page);

        bool tooLittle = c.freeBytes < needed;
        // The dialog is asked once at most, and only if space is short and a dialog is set.
        ASSERT_EQ(g_diskAsks.size(), size_t(tooLittle && c.bound));
        if (!g_diskAsks.empty()) {
            // Asked about the temporary name beside the target, with the figures of the check.
            const DiskAsk& ask = g_diskAsks[0];
            EXPECT_EQ(ask.path.rfind("C:\\APP\\", 0), 0u) << ask.path;
            EXPECT_NE(ask.path, "C:\\APP\\BIG.TXT");
            // The temporary file keeps the extension of its target.
            EXPECT_EQ(ask.path.substr(ask.path.size() - 4), ".TXT");
            EXPECT_EQ(ask.needed, ULONGLONG(needed));
            // Free space is counted in whole clusters and rounded down. One byte less than needed
            // therefore shows as a full cluster less: 8191 is reported as 4096 with clusters of
            // that size.
            EXPECT_EQ(ask.available, ULONGLONG(c.freeBytes / cluster * cluster));
        }
        EXPECT_EQ(bool(m_services->IsCancelled()), !c.installed);
        EXPECT_TRUE(g_reports.empty());
        if (c.installed) {
            EXPECT_TRUE(ReadNativeFile(Home() + "/APP/BIG.TXT") == text);
            EXPECT_EQ(LogLine("BIG.TXT"), "0|1|0");
            EXPECT_EQ(m_page.booked, (std::vector<DWORD>{5000}));
        } else {
            // Nothing extracted, logged or booked, and the temporary file is gone.
            EXPECT_EQ(AppFiles(), std::vector<std::string>{});
            EXPECT_TRUE(m_page.booked.empty());
        }
    }
}

TEST_F(CopyEngine, AReplacementWhoseDeleteFailsKeepsTheOldFile) {
    struct Case {
        const char* what;
        bool folder;
    };
    // POSIX would let a file without write bits be removed, so the first case depends on the
    // Windows rule that a read-only file cannot be deleted. In the second the target's name
    // belongs to a folder with a file in it.
    const Case cases[] = {{"a read-only target", false}, {"a folder where the target goes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(Home() + "/APP");
        const std::string target = Home() + "/APP/OLD.TXT";
        if (c.folder) {
            WriteNativeFile(target + "/inside.txt", "kept");
        } else {
            WriteNativeFile(target, "old text");
            ::chmod(target.c_str(), 0444);
        }
        // The archive's copy is newer, so the rule says replace.
        struct timespec times[2] = {{800000000, 0}, {800000000, 0}};
        ::utimensat(AT_FDCWD, target.c_str(), times, 0);
        WriteSource("{\"name\": \"OLD.TXT\", \"text\": \"new text\", \"time\": 900000000}");
        m_services->m_installList.RemoveAllItems();
        Item().Copy(*m_services, &m_page);
        // A target that cannot be replaced does not end the run and is not reported; the log line
        // is its one trace.
        EXPECT_FALSE(m_services->IsCancelled());
        EXPECT_TRUE(g_reports.empty());
        // The last figure shows that the rule chose to replace, the middle one that the file in
        // place is still not the installation's own.
        EXPECT_EQ(LogLine("OLD.TXT"), "0|0|1");
        if (c.folder)
            EXPECT_EQ(ReadNativeFile(target + "/inside.txt"), "kept");
        else
            EXPECT_EQ(ReadNativeFile(target), "old text");
        // The new copy's temporary file does not stay behind.
        EXPECT_EQ(AppFiles(), (std::vector<std::string>{"OLD.TXT", "default.log"}));
    }
}

TEST_F(CopyEngine, HostileNamesStayInTheirFolder) {
    // After both levels of escaping the names are ..\..\escape.txt, Z:\tmp\abs.txt and
    // sub/../../up.txt: a climb, another drive and a climb with forward slashes. The late stamp on
    // the first makes it newer than the link's target in the second half.
    WriteSource("{\"name\": \"..\\\\..\\\\escape.txt\", \"text\": \"e\", \"time\": 2000000000}, {\"name\": "
                "\"Z:\\\\tmp\\\\abs.txt\", "
                "\"text\": \"a\"}, {\"name\": \"sub/../../up.txt\", \"text\": \"u\"}");
    std::vector<std::string> before;
    // Lists the whole test root before the copy. APP does not exist yet, so this list needs no
    // filter, while the one taken afterwards leaves APP out; any file written elsewhere makes the
    // two differ.
    for (auto& e : fs::recursive_directory_iterator(Root()))
        before.push_back(e.path().string());
    Item().Copy(*m_services, &m_page);
    EXPECT_TRUE(g_reports.empty());
    // Each name is cut down to its last part, so all three files end up directly in the
    // destination folder.
    EXPECT_EQ(AppFiles(), (std::vector<std::string>{"abs.txt", "default.log", "escape.txt", "up.txt"}));
    std::vector<std::string> after;
    for (auto& e : fs::recursive_directory_iterator(Root()))
        if (e.path().string().rfind(Home() + "/APP", 0) != 0) after.push_back(e.path().string());
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);

    // A link planted at a target: the file it points to is left alone.
    WriteNativeFile(Scratch("victim.txt"), "victim");
    fs::remove(Home() + "/APP/escape.txt");
    // The link replaces the file from the first copy. Writing through it would change victim.txt
    // outside the destination.
    fs::create_symlink(Scratch("victim.txt"), Home() + "/APP/escape.txt");
    m_services->m_installList.RemoveAllItems();
    Item().Copy(*m_services, &m_page);
    EXPECT_EQ(ReadNativeFile(Scratch("victim.txt")), "victim");
    // The newer member replaced the link itself.
    EXPECT_FALSE(fs::is_symlink(Home() + "/APP/escape.txt"));
    EXPECT_EQ(ReadNativeFile(Home() + "/APP/escape.txt"), "e");
}

TEST_F(CopyEngine, ATagFileMeansTheDisketteIsInAndOnlyTheDialogIsLeft) {
    SetDisketteDialog(AskDiskette);
    WriteNativeFile(Home() + "/SRC01/diskette.  1", "");
    WriteNativeFile(Home() + "/SRC02/NEXT.AR1", "");
    m_services->m_sourceDirectory = CFileSpec("C:\\SRC01\\");
    // The tag is there but the file is not: the numbered folder is not tried, the dialog is asked.
    EXPECT_FALSE(m_services->RequestDiskette("NEXT.AR1", 1));
    ASSERT_EQ(g_disketteAsks.size(), 1u);
    EXPECT_EQ(g_disketteAsks[0].first, "C:\\SRC01\\NEXT.AR1");
    // Without the tag the folder ending in 02 is found.
    EXPECT_TRUE(m_services->RequestDiskette("NEXT.AR1", 2));
    EXPECT_EQ(m_services->GetSourceDirectory().GetPath(), "C:\\SRC02\\");
    g_disketteAnswer = 1;
    // An answer of 1 is enough for the call to succeed, although MISSING.AR1 was put in neither
    // folder.
    EXPECT_TRUE(m_services->RequestDiskette("MISSING.AR1", 3));
}
