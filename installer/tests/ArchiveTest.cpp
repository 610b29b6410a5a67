// The archive reader against archives written by the Python writer from the format tables.

#include "ArchiveTestSupport.h"

#include "installer/CMultiFileException.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Uses lstat, so a link would be described itself and not the file it points to. A failed call is
// recorded without stopping the test, and the caller gets a zeroed struct.
struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Runs f and gives the cause of the CMultiFileException it throws, -1 for none, -2 for another exception.
template <typename F> LONG MultiFileCause(F&& f) {
    try {
        f();
    } catch (const CMultiFileException& e) {
        return e.m_cause;
    } catch (...) {
        return -2;
    }
    return -1;
}

} // namespace

class ArchiveRead : public ArchiveEnv {};

TEST_F(ArchiveRead, StoredEntriesExtractWithTheirTimeAndReadOnlyBit) {
    std::string data = MakeRandom(10000, 4);
    std::string path =
        Archive("{\"name\": \"C:\\\\SRC\\\\README.TXT\", \"data_hex\": " + J(Hex(data)) +
                ", \"time\": 820454401, \"attr\": 33},"
                "{\"name\": \"EMPTY.DAT\", \"text\": \"\", \"time\": 946684800, \"attr\": 32},"
                "{\"name\": \"PLAIN.TXT\", \"text\": \"plain\", \"time\": 1000000000, \"attr\": 6},"
                "{\"name\": \"EPOCH.TXT\", \"text\": \"1970\", \"time\": 0}");
    CMultiFileArchive archive;
    // The 8 returned here matches the 8 bytes that lie before the first entry header in the offset
    // sum of the seeking test.
    EXPECT_EQ(archive.OpenArchive(path.c_str()), 8);
    // README.TXT was stored with a full path, C:\SRC\README.TXT, and the target name keeps just
    // the last part.
    EXPECT_EQ(ExtractAll(archive),
              (std::vector<std::string>{"README.TXT", "EMPTY.DAT", "PLAIN.TXT", "EPOCH.TXT"}));

    EXPECT_TRUE(ReadNativeFile(OutDir() + "/README.TXT") == data);
    struct stat st = StatOf(OutDir() + "/README.TXT");
    EXPECT_EQ(st.st_mtim.tv_sec, 820454401);
    // Attribute 33 is 1 + 32, read-only plus archive. The entries below have 32 alone and 6, which
    // is 2 + 4 for hidden and system, and so stay writable.
    EXPECT_EQ(st.st_mode & 0222, 0u) << "read-only clears every write bit";

    // A zero-size entry makes an empty file with its time; archive, hidden and system change nothing.
    EXPECT_EQ(ReadNativeFile(OutDir() + "/EMPTY.DAT"), "");
    st = StatOf(OutDir() + "/EMPTY.DAT");
    EXPECT_EQ(st.st_mtim.tv_sec, 946684800);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    st = StatOf(OutDir() + "/PLAIN.TXT");
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_EQ(StatOf(OutDir() + "/EPOCH.TXT").st_mtim.tv_sec, 0) << "a stamp of 0 is a time like any other";
}

TEST_F(ArchiveRead, ASpanFollowsTheVolumeHookAndReadsTheNextVolumesEntry) {
    std::string first = MakeText(30000, 5);
    // The body is packed here and not by the writer, because the second cut is placed by its size,
    // ten bytes before its end.
    std::string body = EncodeLzh(first);
    WriteNativeFile(Scratch("first.dat"), first);
    WriteNativeFile(Scratch("first.lh5"), body);
    std::string second = MakeText(5000, 6);
    // Cuts inside the packed data only: a header never changes volume.
    std::vector<std::string> volumes =
        WriteArchive("{\"out\": " + J(Scratch("SET.AR1")) +
                     ", \"entries\": ["
                     "{\"name\": \"FIRST.TXT\", \"method\": 3, \"data_file\": " +
                     J(Scratch("first.dat")) + ", \"body_file\": " + J(Scratch("first.lh5")) +
                     ", \"cuts\": [1000, " + std::to_string(body.size() - 10) +
                     "]},"
                     "{\"name\": \"SECOND.TXT\", \"text\": " +
                     J(second) + "}]}");
    // Two cuts give three volumes: the first 1000 bytes of the body, the middle, and the last ten
    // bytes followed by the SECOND.TXT entry. The check is fatal because the names are indexed
    // next.
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(fs::path(volumes[1]).filename(), "set.ar2");
    EXPECT_EQ(fs::path(volumes[2]).filename(), "set.ar3");

    SpanningArchive archive(Scratch());
    archive.OpenArchive(volumes[0].c_str());
    EXPECT_EQ(ExtractAll(archive), (std::vector<std::string>{"FIRST.TXT", "SECOND.TXT"}));
    // Counts volume changes, not volumes: the first one is opened by OpenArchive and does not pass
    // through OnVolumeEnd.
    EXPECT_EQ(archive.volumesOpened, 2);
    EXPECT_TRUE(ReadNativeFile(OutDir() + "/FIRST.TXT") == first);
    EXPECT_TRUE(ReadNativeFile(OutDir() + "/SECOND.TXT") == second);
}

TEST_F(ArchiveRead, TheNextVolumeNameIsLowerCasedWithItsLastCharacterStepped) {
    EXPECT_EQ(NextVolumeName("C:\\SETUP\\SET.AR1"), "set.ar2");
    // The step is plain character arithmetic without a carry, so '9' becomes ':' and, in the next
    // case, a final 'D' becomes 'e'.
    EXPECT_EQ(NextVolumeName("/mnt/disk/Data.Z9"), "data.z:");
    EXPECT_EQ(NextVolumeName("A:\\PAYLOAD"), "payloae");
    // Lower-casing covers the Windows code page as well as ASCII: 0xC4 becomes 0xE4.
    EXPECT_EQ(NextVolumeName("A:\\\xc4HM.AR1"), "\xe4hm.ar2");
    // Nothing follows the last backslash, so there is no character to step and the result is
    // empty.
    EXPECT_EQ(NextVolumeName("A:\\"), "");
}

TEST_F(ArchiveRead, EachDamageGivesItsCode) {
    struct Case {
        const char* label;
        std::string entries;
        std::string extra;
        LONG cause;
    };
    const std::vector<Case> cases = {
        {"bad archive magic", "{\"text\": \"x\"}", "\"archive_magic\": \"mflx\"",
         CMultiFileException::notAnArchive},
        {"bad entry magic", "{\"text\": \"x\", \"magic\": \"mfex\"}", "",
         CMultiFileException::missingEntryHeader},
        {"method 1", "{\"text\": \"abc\", \"method\": 1}", "", CMultiFileException::unknownMethod},
        {"method 4", "{\"text\": \"abc\", \"method\": 4}", "", CMultiFileException::unknownMethod},
        {"wrong checksum", "{\"text\": \"abc\", \"crc\": 12345}", "", CMultiFileException::crcMismatch},
        {"wrong lh5 checksum",
         "{\"method\": 3, \"body_hex\": " + J(Hex(EncodeLzh("abcabcabc"))) + ", \"unpacked\": 9, \"crc\": 1}",
         "", CMultiFileException::crcMismatch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string path = Archive(c.entries, c.extra);
        CMultiFileArchive archive;
        // Opening and extracting share one call because the damage shows at different stages: a
        // bad archive magic on opening, a bad checksum only once the data has been unpacked.
        EXPECT_EQ(MultiFileCause([&] {
                      archive.OpenArchive(path.c_str());
                      ExtractAll(archive);
                  }),
                  c.cause);
    }
}

TEST_F(ArchiveRead, AnUnknownMethodFailsBeforeReadingWithTheTargetCreatedEmpty) {
    std::string path = Archive("{\"name\": \"A.BIN\", \"text\": \"abcdef\", \"method\": 4}");
    CMultiFileArchive archive;
    archive.OpenArchive(path.c_str());
    CMultiFileEntry entry(archive);
    ASSERT_TRUE(archive.ReadNextEntry(entry, FALSE));
    entry.SetOutputPath(Scratch("a.bin").c_str());
    EXPECT_EQ(MultiFileCause([&] { archive.Extract(entry); }), CMultiFileException::unknownMethod);
    // The entry header has already been read by now, so the count of 0 speaks for the entry's data
    // alone.
    EXPECT_EQ(archive.GetBytesRead(), 0);
    EXPECT_TRUE(fs::exists(Scratch("a.bin")));
    EXPECT_EQ(fs::file_size(Scratch("a.bin")), 0u);
    // The exception must not leave the archive marked as busy.
    EXPECT_FALSE(archive.IsBusy());
}

TEST_F(ArchiveRead, AnUncheckedEntryIsNeverCompared) {
    std::string path = Archive("{\"name\": \"A.TXT\", \"text\": \"anything\", \"crc\": 0}");
    CMultiFileArchive archive;
    archive.OpenArchive(path.c_str());
    // A stored checksum of 0 turns the comparison off. Any other wrong value, such as the 12345 in
    // the damage cases, ends in crcMismatch.
    EXPECT_EQ(ExtractAll(archive), std::vector<std::string>{"A.TXT"});
    EXPECT_EQ(ReadNativeFile(OutDir() + "/A.TXT"), "anything");
}

TEST_F(ArchiveRead, ShortTailsEndTheArchiveUnlessTheyStartACutHeader) {
    struct Case {
        std::string tail;
        bool cutHeader;
    };
    // An entry header takes 346 bytes, so even the longest tails, 345 bytes, are one short of it.
    // What decides is the start: with the full magic "mfen" the tail is a header cut off, and
    // without it the tail is ignored. A complete header with a wrong magic is an error, as the
    // damage cases show.
    const std::vector<Case> cases = {
        {"", false},
        {"mfe", false},
        {std::string(345, 'z'), false},
        {"mfen", true},
        {"mfen" + std::string(100, '\0'), true},
        {"mfen" + std::string(341, '\x7f'), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tail.size());
        std::string path =
            Archive("{\"name\": \"A.TXT\", \"text\": \"abc\"}", "\"tail_hex\": " + J(Hex(c.tail)));
        CMultiFileArchive archive;
        archive.OpenArchive(path.c_str());
        if (c.cutHeader) {
            // A.TXT is whole and extracts first; the exception comes from the search for a second
            // entry.
            try {
                ExtractAll(archive);
                ADD_FAILURE() << "a cut header passed";
            } catch (const CFileException& e) {
                EXPECT_EQ(e.m_cause, CFileException::endOfFile);
            }
        } else {
            EXPECT_EQ(ExtractAll(archive), std::vector<std::string>{"A.TXT"});
        }
    }
}

TEST_F(ArchiveRead, AShortArchiveHeaderIsEndOfFile) {
    // Four bytes are half of the 8-byte archive header.
    WriteNativeFile(Scratch("short.ar1"), "mflh");
    CMultiFileArchive archive;
    try {
        archive.OpenArchive(Scratch("short.ar1").c_str());
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::endOfFile);
        // -1 is the MFC value for an exception with no system error behind it: the read succeeded
        // but came up short.
        EXPECT_EQ(e.m_lOsError, -1);
    }
    try {
        // The same object is used again, so a failed open must leave it able to try another file.
        archive.OpenArchive(Scratch("missing.ar1").c_str());
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    }
}

TEST_F(ArchiveRead, SeekingFindsEntriesOutOfOrder) {
    std::string path =
        Archive("{\"name\": \"A.TXT\", \"text\": \"first\"}, {\"name\": \"B.TXT\", \"text\": \"second\"}");
    CMultiFileArchive archive;
    archive.OpenArchive(path.c_str());
    CMultiFileEntry entry(archive);
    ASSERT_TRUE(archive.ReadNextEntry(entry, TRUE));
    // 8 bytes of archive header, 346 of entry header and the 5 bytes of "first" put the next
    // header at 359.
    EXPECT_EQ(entry.GetNextEntryOffset(), 8 + 346 + 5);
    // Skip A's data without reading it.
    ASSERT_TRUE(archive.ReadNextEntry(entry, TRUE));
    EXPECT_EQ(entry.GetHeaderName(), "B.TXT");
    entry.SetOutputPath(Scratch("b.txt").c_str());
    archive.Extract(entry);
    EXPECT_EQ(ReadNativeFile(Scratch("b.txt")), "second");
    // After the last entry the search returns FALSE and does not throw.
    EXPECT_FALSE(archive.ReadNextEntry(entry, TRUE));
}

TEST_F(ArchiveRead, ReadingPastAVolumeThatDoesNotRunOnStopsAtItsEnd) {
    // The entry claims more data than the volume holds and is not continued.
    std::string path = Archive("{\"name\": \"A.TXT\", \"text\": \"abcdef\", \"packed\": 5000}");
    SpanningArchive archive(Scratch());
    archive.OpenArchive(path.c_str());
    CMultiFileEntry entry(archive);
    ASSERT_TRUE(archive.ReadNextEntry(entry, FALSE));
    char buf[100];
    // The caller asks for 100 bytes and the entry claims 5000, but the volume holds 6. The read
    // returns those 6 and raises no error.
    EXPECT_EQ(archive.Read(buf, sizeof buf), 6u);
    EXPECT_EQ(std::string(buf, 6), "abcdef");
    // For an entry that is not continued, OnVolumeEnd returns before it opens or counts another
    // volume.
    EXPECT_EQ(archive.volumesOpened, 0);
}
