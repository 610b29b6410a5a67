// The drive list and iterator over the layer's drive table, with Python's os.statvfs as the judge of the
// figures, and the megabyte texts of CDiskSize.

#include "installer/CDiskSize.h"
#include "installer/CDriveList.h"

#include "base/Drives.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

struct StatVfs {
    ULONGLONG freeBytes = 0, totalBytes = 0;
};

// Python runs as a separate process and prints two numbers, the bytes available to ordinary users
// and the bytes in total. The folder stands in single quotes on the command line, so its path must
// not contain one. If the script fails, the check is recorded and the test goes on with zeros
// wherever no number could be read.
StatVfs PythonStatVfs(const std::string& folder) {
    int rc = -1;
    std::string out = RunCommand(PythonPath() +
                                     " -c 'import os,sys; s=os.statvfs(sys.argv[1]); "
                                     "print(s.f_bavail*s.f_frsize, s.f_blocks*s.f_frsize)' '" +
                                     folder + "'",
                                 &rc);
    EXPECT_EQ(rc, 0) << out;
    StatVfs v;
    std::istringstream(out) >> v.freeBytes >> v.totalBytes;
    return v;
}

// GetNext returns the entry at pos and moves pos on, so the loop ends when pos turns null. The
// letters keep the list order, so one string compares both contents and order.
std::string Letters(const CDriveList& list) {
    std::string letters;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        letters += list.GetNext(pos)->Letter();
    return letters;
}

// The figures are unsigned, so the smaller is taken from the larger; 3 - 5 would wrap to a huge
// number.
ULONGLONG Near(ULONGLONG a, ULONGLONG b) {
    return a > b ? a - b : b - a;
}

class Drives : public PlatformTestEnv {};

} // namespace

// C and Z are not mapped here and come from the fixture's own setup. E, a CD-ROM, and G, a RAM
// disk, must stay out of the list, which leaves CDFZ.
TEST_F(Drives, FillListsTheRemovableFixedAndRemoteDrives) {
    MapDrive('D', Scratch("d"), DRIVE_REMOVABLE);
    MapDrive('E', Scratch("e"), DRIVE_CDROM);
    MapDrive('F', Scratch("f"), DRIVE_REMOTE);
    MapDrive('G', Scratch("g"), DRIVE_RAMDISK);
    for (const char* d : {"d", "e", "f", "g"})
        fs::create_directories(Scratch(d));
    CDriveList list;
    list.Fill();
    EXPECT_EQ(Letters(list), "CDFZ");
    // A second fill starts afresh.
    list.Fill();
    EXPECT_EQ(Letters(list), "CDFZ");
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(Drives, FiguresAgreeWithStatvfs) {
    CDriveList list;
    list.Fill();
    ASSERT_FALSE(list.IsEmpty());
    POSITION pos = list.GetHeadPosition();
    CDriveInfo* c = list.GetNext(pos);
    ASSERT_EQ(c->Letter(), 'C');
    StatVfs want = PythonStatVfs(Home());
    // Free space can change between the two queries, so a difference of up to 16 MiB is accepted.
    const ULONGLONG slack = 16ull << 20;
    EXPECT_LE(Near(c->m_freeBytes, want.freeBytes), slack);
    EXPECT_LE(Near(c->m_totalBytes, want.totalBytes), slack);
    EXPECT_GT(c->m_bytesPerSector, 0u);

    // Beyond 4 GiB the figures must not wrap.
    if (want.totalBytes <= 0xFFFFFFFFull) GTEST_SKIP() << "the test folder's file system is below 4 GiB";
    EXPECT_GT(c->m_totalBytes, 0xFFFFFFFFull);
}

TEST_F(Drives, UpdateLeavesZerosWhenTheQueryFails) {
    CDriveInfo info('Q' - 'A');
    // Nonzero values go in first, so zeros afterwards show that a failed Update overwrites old
    // figures instead of leaving them. Q is not mapped in this test.
    info.m_freeBytes = info.m_totalBytes = 7;
    info.m_bytesPerSector = 512;
    info.Update();
    EXPECT_EQ(info.m_freeBytes, 0u);
    EXPECT_EQ(info.m_totalBytes, 0u);
    EXPECT_EQ(info.m_bytesPerSector, 0u);
    CDriveInfo z('Z' - 'A');
    z.Update();
    EXPECT_GT(z.m_totalBytes, 0u);
}

TEST_F(Drives, IteratorSteps) {
    MapDrive('D', Scratch("d"), DRIVE_REMOVABLE);
    fs::create_directories(Scratch("d"));
    struct Case {
        const char* what;
        std::function<BOOL(CDriveIterator&)> step;
        // The zero-based letter the iterator stands on before the step: 'Y' - 'A' is 24, and -1
        // means before A. A step that finds nothing returns FALSE and leaves the position alone.
        int start;
        BOOL result;
        char letter;
    };
    const Case cases[] = {
        {"Next from the start", [](CDriveIterator& it) { return it.Next(); }, -1, TRUE, 'A'},
        {"Next from Y", [](CDriveIterator& it) { return it.Next(); }, 'Y' - 'A', TRUE, 'Z'},
        {"Next from Z stays on Z", [](CDriveIterator& it) { return it.Next(); }, 'Z' - 'A', FALSE, 'Z'},
        {"NextFixed from the start", [](CDriveIterator& it) { return it.NextFixed(); }, -1, TRUE, 'C'},
        {"NextFixed from C", [](CDriveIterator& it) { return it.NextFixed(); }, 'C' - 'A', TRUE, 'Z'},
        {"NextFixed from Z", [](CDriveIterator& it) { return it.NextFixed(); }, 'Z' - 'A', FALSE, 'Z'},
        {"a removable drive", [](CDriveIterator& it) { return it.NextOfType(DRIVE_REMOVABLE); }, -1, TRUE,
         'D'},
        {"no CD-ROM keeps the place", [](CDriveIterator& it) { return it.NextOfType(DRIVE_CDROM); },
         'B' - 'A', FALSE, 'B'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDriveIterator it;
        while (it.Position() < c.start)
            ASSERT_TRUE(it.Next());
        EXPECT_EQ(c.step(it), c.result);
        EXPECT_EQ(it.Letter(), c.letter);
        CDriveIterator copy(it);
        EXPECT_EQ(copy.Letter(), c.letter);
    }
    // Every letter counts for Next, named drive or not.
    CDriveIterator it;
    int steps = 0;
    while (it.Next())
        ++steps;
    EXPECT_EQ(steps, 26);
}

TEST(CDiskSize, FormatShowsTruncatedTenthsOfAMegabyte) {
    struct Case {
        ULONGLONG bytes;
        BOOL roundTinyUp;
        const char* text;
    };
    // The expected texts count tenths of 104858 bytes and drop the remainder: 1048576 / 104858
    // gives 9, hence 0.9, and 5 GiB gives 51199, hence 5,119.9. With roundTinyUp a nonzero size
    // below one tenth becomes 0.1, while zero stays 0.0.
    const Case cases[] = {
        {0, TRUE, "0.0"},
        {1, TRUE, "0.1"},
        {1, FALSE, "0.0"},
        {104857, TRUE, "0.1"},
        {104858, FALSE, "0.1"},
        {1048576, TRUE, "0.9"},
        {10 * 104858ull, FALSE, "1.0"},
        {10 * 1048576ull, FALSE, "9.9"},
        {1000 * 104858ull * 10, FALSE, "1,000.0"},
        {12345678ull * 104858, FALSE, "1,234,567.8"},
        {5ull << 30, FALSE, "5,119.9"},
        {~0ull, FALSE, "17,592,118,935,807.9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        CString out;
        // Format both fills out and returns the text, so the two are checked separately.
        EXPECT_STREQ(CDiskSize(c.bytes).Format(out, c.roundTinyUp), c.text);
        EXPECT_EQ(out, c.text);
    }
}
