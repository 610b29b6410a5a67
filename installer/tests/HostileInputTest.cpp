// Damaged and hostile archives: names, links, cut and lying packed data, aborts.

#include "ArchiveTestSupport.h"

#include "installer/CMultiFileException.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    // A folder that does not exist counts as empty, so a test can ask before anything has been
    // extracted.
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted to make results
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Aborts the running codec at the given block boundary, as a confirmed cancel does.
class CancellingArchive : public CMultiFileArchive {
public:
    explicit CancellingArchive(int atBoundary) : m_atBoundary(atBoundary) {}
    void OnBlockBoundary() override {
        // Counts first and then compares, so 2 aborts at the second boundary. The equality test
        // makes the abort happen once, even if more boundaries follow.
        if (++boundaries == m_atBoundary) Abort();
    }
    int boundaries = 0;

private:
    int m_atBoundary;
};
} // namespace

class HostileInput : public ArchiveEnv {};

TEST_F(HostileInput, NamesThatCannotNameAFileInTheFolderAreCodeThreeBeforeAnythingIsMade) {
    // Names are passed as hex so that bytes such as 0x01 or a tab reach the archive unchanged. The
    // first case fills 260 bytes without a terminating NUL; the folder and dot cases leave no
    // usable file name once the path is cut off.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"no NUL in 260 bytes", Hex(std::string(260, 'A'))},
        {"empty", ""},
        {"only a folder", Hex("C:\\SETUP\\")},
        {"dot", Hex("C:\\SETUP\\.")},
        {"dot dot", Hex("..")},
        {"dot dot after a folder", Hex("C:/x/..")},
        {"control byte", Hex("BAD\x01NAME.TXT")},
        {"tab", Hex("A\tB.TXT")},
    };
    for (const auto& [label, nameHex] : cases) {
        SCOPED_TRACE(label);
        std::string path = Archive("{\"name_hex\": " + J(nameHex) + ", \"text\": \"evil\"}");
        CMultiFileArchive archive;
        archive.OpenArchive(path.c_str());
        CMultiFileEntry entry(archive);
        try {
            // The name must be refused while the header is read, before Extract could create a
            // file. Reaching the next line means that it was accepted.
            archive.ReadNextEntry(entry, FALSE);
            ADD_FAILURE() << "the name passed";
        } catch (const CMultiFileException& e) {
            EXPECT_EQ(e.m_cause, CMultiFileException::missingEntryHeader);
        }
        EXPECT_TRUE(FilesIn(OutDir()).empty());
    }
}

TEST_F(HostileInput, DrivesFoldersAndDotDotAreDroppedFromNames) {
    // What remains is the part after the last slash, backslash or drive colon: "C:..\UP.TXT"
    // becomes UP.TXT. A leading dot stays, a trailing one is dropped, and bytes above 0x7F pass
    // through unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\BUILD\\DISK1\\VELMAIN.EXE", "VELMAIN.EXE"},
        {"..\\..\\..\\etc\\passwd", "passwd"},
        {"/etc/cron.d/job", "job"},
        {"C:..\\UP.TXT", "UP.TXT"},
        {"D:NOSLASH.DAT", "NOSLASH.DAT"},
        {"dir/sub\\mixed.txt", "mixed.txt"},
        {".hidden", ".hidden"},
        {"trailing.", "trailing"},
        {"M\xe4rz.txt", "M\xe4rz.txt"},
    };
    std::string entries;
    for (const auto& [name, target] : cases) {
        if (!entries.empty()) entries += ",";
        // Each entry's text is its expected file name, so the content read back shows that the
        // right entry went into the right file.
        entries += "{\"name_hex\": " + J(Hex(name)) + ", \"text\": " + J(target) + "}";
    }
    std::string path = Archive(entries);
    CMultiFileArchive archive;
    archive.OpenArchive(path.c_str());
    std::vector<std::string> names = ExtractAll(archive);
    // An ASSERT, because the loop below indexes both lists together.
    ASSERT_EQ(names.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(names[i], cases[i].second);
        EXPECT_EQ(ReadNativeFile(OutDir() + "/" + names[i]), cases[i].second);
    }
    // Equal counts show that no entry overwrote another and that nothing extra was made. The next
    // check covers the outside: "/etc/cron.d/job" must not create a folder at the root.
    EXPECT_EQ(FilesIn(OutDir()).size(), cases.size());
    EXPECT_FALSE(fs::exists(Root() + "/etc"));
}

TEST_F(HostileInput, TheOutputIsNeverWrittenThroughASymbolicLink) {
    std::string path = Archive("{\"name\": \"A.TXT\", \"text\": \"payload\"}");
    std::string victim = Scratch("victim.txt");
    WriteNativeFile(victim, "untouched");
    // The link stands exactly where the entry will be written, so opening it in the ordinary way
    // would overwrite the victim file.
    std::string link = Scratch("A.TXT");
    ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
    CMultiFileArchive archive;
    archive.OpenArchive(path.c_str());
    CMultiFileEntry entry(archive);
    ASSERT_TRUE(archive.ReadNextEntry(entry, FALSE));
    entry.SetOutputPath(link.c_str());
    // Extraction has to fail rather than follow or replace the link silently, and the victim must
    // keep its text.
    EXPECT_THROW(archive.Extract(entry), CFileException);
    EXPECT_EQ(ReadNativeFile(victim), "untouched");
}

TEST_F(HostileInput, CutAndLyingPackedDataNeverPassesAsWhole) {
    std::string data = MakeText(20000, 8);
    // The packed form is made here, so that its bytes and its declared size can be changed
    // separately in the cases below.
    std::string body = EncodeLzh(data);
    WriteNativeFile(Scratch("data.bin"), data);
    std::string half = Hex(body.substr(0, body.size() / 2));
    std::string whole = Hex(body);
    std::string size = std::to_string(body.size());
    struct Case {
        const char* label;
        std::string entry;
        LONG multiFileCause; // 0: CFileException end of file
    };
    const std::string lzh = "\"method\": 3, \"data_file\": " + J(Scratch("data.bin")) + ", ";
    // A checksum of 0 turns the check off, so those cases must be caught by running out of data.
    // In the first case the checksum is active and the damage is reported as a mismatch. The
    // others declare more than is there or less than is needed: half the packed size, 30000
    // unpacked bytes where the data gives 20000, or 600 stored bytes where there are 6.
    const std::vector<Case> cases = {
        {"file ends inside the data, checked", lzh + "\"body_hex\": " + J(half) + ", \"packed\": " + size,
         CMultiFileException::crcMismatch},
        {"file ends inside the data, unchecked",
         lzh + "\"body_hex\": " + J(half) + ", \"packed\": " + size + ", \"crc\": 0", 0},
        {"packed size too small, unchecked",
         lzh + "\"body_hex\": " + J(whole) + ", \"packed\": " + std::to_string(body.size() / 2) +
             ", \"crc\": 0",
         0},
        {"unpacked size too large, unchecked",
         lzh + "\"body_hex\": " + J(whole) + ", \"unpacked\": 30000, \"crc\": 0", 0},
        {"stored data cut off", "\"text\": \"abcdef\", \"packed\": 600", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string path = Archive("{\"name\": \"A.TXT\", " + c.entry + "}");
        CMultiFileArchive archive;
        archive.OpenArchive(path.c_str());
        try {
            ExtractAll(archive);
            ADD_FAILURE() << "damaged data passed";
        } catch (const CMultiFileException& e) {
            EXPECT_EQ(e.m_cause, c.multiFileCause);
        } catch (const CFileException& e) {
            // Reached when the data ran out, which is right only for cases marked 0. One that
            // expects a checksum error fails here.
            EXPECT_EQ(c.multiFileCause, 0);
            EXPECT_EQ(e.m_cause, CFileException::endOfFile);
        }
        // Leaving Extract through an exception must still release the archive.
        EXPECT_FALSE(archive.IsBusy());
    }
}

TEST_F(HostileInput, AnAbortLeavesAClosedStampedTruePrefix) {
    // Method 3 takes an LZH body and method 2 the data as it is, so both ways of copying are
    // aborted.
    for (DWORD method : {3u, 2u}) {
        SCOPED_TRACE(method);
        std::string data = MakeRandom(6000, 3) + MakeText(300000, 9);
        WriteNativeFile(Scratch("data.bin"), data);
        std::string entry = "{\"name\": \"BIG.TXT\", \"time\": 900000000, \"attr\": 1, \"data_file\": " +
                            J(Scratch("data.bin"));
        if (method == 3) {
            WriteNativeFile(Scratch("data.lh5"), EncodeLzh(data));
            entry += ", \"method\": 3, \"body_file\": " + J(Scratch("data.lh5"));
        }
        std::string path = Archive(entry + "}");
        // Aborts at the second block boundary, so some data has been handled by then; the input is
        // 306000 bytes long.
        CancellingArchive archive(2);
        archive.OpenArchive(path.c_str());
        CMultiFileEntry out(archive);
        ASSERT_TRUE(archive.ReadNextEntry(out, FALSE));
        std::string target = Scratch("big" + std::to_string(method) + ".txt");
        out.SetOutputPath(target.c_str());
        // A cancel surfaces as CUserException, distinct from the exceptions for damaged archives.
        // By then the output file must be closed and the archive free again.
        EXPECT_THROW(archive.Extract(out), CUserException);
        EXPECT_FALSE(out.IsOpen());
        EXPECT_FALSE(archive.IsBusy());
        std::string got = ReadNativeFile(target);
        // Compares just as many bytes as were written. An empty file would pass too, which is why
        // the length is checked separately for method 3.
        EXPECT_EQ(data.compare(0, got.size(), got), 0) << "not a prefix";
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        // Even the partial file gets the entry's time, and attribute 1, the DOS read-only bit,
        // removes all write permission.
        EXPECT_EQ(st.st_mtim.tv_sec, 900000000);
        EXPECT_EQ(st.st_mode & 0222, 0u);
        if (method == 3) {
            // Decoding stops within the piece after the abort.
            EXPECT_LT(got.size(), data.size());
            EXPECT_GT(got.size(), 0u);
        }
    }
}

TEST_F(HostileInput, AnArchiveCutInsideItsLastEntryIsEndOfFile) {
    for (DWORD method : {2u, 3u}) {
        SCOPED_TRACE(method);
        std::string data = MakeText(20000, 4);
        WriteNativeFile(Scratch("data.bin"), data);
        WriteNativeFile(Scratch("data.lh5"), EncodeLzh(data));
        // The checksum is switched off so that the missing bytes themselves have to be noticed,
        // with stored and with packed data alike.
        std::string entry = "{\"name\": \"A.TXT\", \"crc\": 0, \"data_file\": " + J(Scratch("data.bin"));
        if (method == 3) entry += ", \"method\": 3, \"body_file\": " + J(Scratch("data.lh5"));
        std::string path = Archive(entry + "}", "\"truncate\": 100");
        CMultiFileArchive archive;
        archive.OpenArchive(path.c_str());
        try {
            ExtractAll(archive);
            ADD_FAILURE() << "a cut archive passed";
        } catch (const CFileException& e) {
            // Just CFileException is caught here, so a checksum or header error would escape and
            // fail the test.
            EXPECT_EQ(e.m_cause, CFileException::endOfFile);
        }
    }
}

TEST_F(HostileInput, AWindows1252NameMeetsTheFileSystemAsUtf8) {
    // In Windows-1252 the byte 0xE4 is a-umlaut and 0x80 the euro sign. The latter differs from
    // Latin-1, so a plain Latin-1 conversion would give the wrong name.
    std::string path =
        Archive("{\"name_hex\": " + J(Hex("C:\\QUELLE\\M\xe4rz \x80.txt")) + ", \"text\": \"cp1252\"}");
    CMultiFileArchive archive;
    archive.OpenArchive(path.c_str());
    CMultiFileEntry entry(archive);
    ASSERT_TRUE(archive.ReadNextEntry(entry, FALSE));
    // The entry keeps the original single bytes; conversion happens when the file is created.
    EXPECT_EQ(entry.GetTargetName(), "M\xe4rz \x80.txt");
    // Above the line the target is a DOS path of cp1252 bytes; C: is the home folder.
    entry.SetOutputPath(("C:\\" + entry.GetTargetName().str()).c_str());
    archive.Extract(entry);
    // On disk 0xE4 has become C3 A4 and 0x80 has become E2 82 AC.
    EXPECT_EQ(ReadNativeFile(Root() + "/home/M\xc3\xa4rz \xe2\x82\xac.txt"), "cp1252");
}
