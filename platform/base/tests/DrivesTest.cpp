/*
 * Checks the drive table and the calls that report on it: drive letters, types, volume labels,
 * free space and the Windows directories. A drive comes from the defaults, from drives.ini or from
 * MapDrive, and a changed drives.ini counts once VLResetDriveTable has been called. Disk figures
 * are compared with those Python reads from the same file system, so the expected values do not
 * come from the code under test. The free-space tests go through three forms of the call, because
 * each has its own limits on size.
 */
#include "base/Drives.h"
#include "base/DosPath.h"
#include "base/StateDirs.h"
#include "base/Win32File.h"

#include "testing/PlatformTestEnv.h"

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class Drives : public PlatformTestEnv {};

// Returns the list with its embedded nulls. The count leaves out the closing null, and n + 1 puts
// it back. Even 26 drives need only 26 * 4 + 1 = 105 bytes, so the buffer is large enough.
std::string DriveStrings() {
    char buf[128];
    DWORD n = GetLogicalDriveStrings(sizeof buf, buf);
    return std::string(buf, n + 1);
}

} // namespace

TEST_F(Drives, DefaultsAndDrivesIni) {
    // Bit 0 is A:, so bits 2 and 25 are C: and Z:.
    EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 25));
    // The length is given because the text holds nulls: two entries of four bytes and the closing
    // null make 9.
    EXPECT_EQ(DriveStrings(), std::string("C:\\\0Z:\\\0\0", 9));
    char tiny[4];
    // A buffer that is too small gets the size needed, closing null included: 9, where a call that
    // fits returns 8.
    EXPECT_EQ(GetLogicalDriveStrings(sizeof tiny, tiny), 9u);
    EXPECT_EQ(VLDosToNative("C:\\"), Home());
    EXPECT_EQ(VLDosToNative("z:\\ETC"), "/etc");

    fs::create_directories(Root() + "/media/cd");
    // The sections mix line ends, letter case and spacing, and some are incomplete. E: has a
    // relative path and Q: has none, so neither becomes a drive. F: has an unknown type and counts
    // as fixed. C: gives only a label and keeps the home folder.
    WriteNativeFile(Root() + "/drives.ini", "; mounts of this machine\r\n"
                                            "[D:]\r\nPath=" +
                                                Root() +
                                                "/media/cd\r\nType=5\r\nLabel=CAL\xc3\xa9 95\r\n"
                                                "[e]\nPath=relative/path\nType=2\n"
                                                "[F:]\nType=9\npath = " +
                                                Root() +
                                                "/media/f\n"
                                                "[C:]\nLabel=HOME\n"
                                                "[Q:]\nLabel=nothing\n");
    VLResetDriveTable();
    EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 3) | (1u << 5) | (1u << 25));
    struct Case {
        const char* root;
        UINT type;
    } cases[] = {
        {"D:\\", DRIVE_CDROM},       {"d:", DRIVE_CDROM},          {"F:\\", DRIVE_FIXED},
        {nullptr, DRIVE_FIXED},      {"Z:/", DRIVE_FIXED},         {"E:\\", DRIVE_NO_ROOT_DIR},
        {"Q:\\", DRIVE_NO_ROOT_DIR}, {"C:\\x", DRIVE_NO_ROOT_DIR},
    };
    // A null root asks for the current drive, here C:. "C:\x" names a folder and not a root, so it
    // has no drive type.
    for (const Case& c : cases)
        EXPECT_EQ(GetDriveType(c.root), c.type) << (c.root ? c.root : "NULL");
    EXPECT_EQ(VLDosToNative("C:\\"), Home());

    char label[32], fs[16];
    DWORD serial = 0, maxLen = 0, flags = 0;
    ASSERT_TRUE(GetVolumeInformation("D:\\", label, sizeof label, &serial, &maxLen, &flags, fs, sizeof fs));
    // The ini file is UTF-8 and the label comes back in code page 1252: C3 A9 turns into the
    // single byte E9.
    EXPECT_STREQ(label, "CAL\xe9 95");
    EXPECT_STREQ(fs, "CDFS");
    EXPECT_EQ(maxLen, 255u);
    DWORD serial2 = 0;
    ASSERT_TRUE(GetVolumeInformation("C:\\", label, sizeof label, &serial2, nullptr, nullptr, nullptr, 0));
    EXPECT_STREQ(label, "HOME");
    EXPECT_NE(serial, serial2);
    // The label has seven characters and cannot fit in four bytes; the call fails and does not cut
    // it.
    EXPECT_FALSE(GetVolumeInformation("D:\\", label, 4, nullptr, nullptr, nullptr, nullptr, 0));
    // A removable drive without its medium is not ready; a missing fixed one is a bad path.
    EXPECT_FALSE(GetVolumeInformation("F:\\", nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
    MapDrive('A', Root() + "/floppy", DRIVE_REMOVABLE);
    EXPECT_FALSE(GetVolumeInformation("A:\\", nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_READY));
    DWORD spc, bps, freeC, total;
    EXPECT_FALSE(GetDiskFreeSpace("A:\\", &spc, &bps, &freeC, &total));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NOT_READY));
}

TEST_F(Drives, FreeSpaceMatchesStatvfsAndThe32BitFormClamps) {
    int rc = 0;
    std::string out =
        RunCommand(PythonPath() + " -c \"import os; s=os.statvfs('/'); print(s.f_frsize, s.f_blocks)\"", &rc);
    ASSERT_EQ(rc, 0);
    std::istringstream in(out);
    unsigned long long frsize = 0, blocks = 0;
    in >> frsize >> blocks;
    // Also keeps the division by the cluster size below from dividing by zero if Python's output
    // could not be read.
    ASSERT_GT(frsize, 0u);

    ULARGE_INTEGER avail{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceEx("Z:\\usr", &avail, &total, &free));
    EXPECT_EQ(total.QuadPart, frsize * blocks);
    EXPECT_LE(avail.QuadPart, free.QuadPart);

    DWORD spc = 0, bps = 0, freeC = 0, totalC = 0;
    ASSERT_TRUE(GetDiskFreeSpace("Z:\\", &spc, &bps, &freeC, &totalC));
    unsigned long long cluster = (unsigned long long)spc * bps;
    EXPECT_EQ(cluster, frsize);
    // With clusters of 4096 bytes the limit is 2147450880 / 4096 = 524280 clusters. A larger disk
    // reports exactly that many, so that clusters times cluster size stays below 2^31.
    unsigned long long limit = 2147450880ull / cluster;
    EXPECT_EQ(totalC, std::min<unsigned long long>(blocks, limit));
    EXPECT_LE(freeC, totalC);
    // The installer's 32-bit signed products hold.
    EXPECT_LE((unsigned long long)totalC * cluster, 0x7FFFFFFFull);

    // The runtime's form is not clamped: a drive of more than 2 GB reports all its clusters.
    _diskfree_t df{};
    // Drive numbers start at 1 for A: in this call, so 26 is Z:, and 3 from _getdrive is C:.
    ASSERT_EQ(_getdiskfree(26, &df), 0u);
    EXPECT_EQ(df.total_clusters, std::min<unsigned long long>(blocks, 0xFFFFFFFFull));
    EXPECT_EQ((unsigned long long)df.sectors_per_cluster * df.bytes_per_sector, frsize);
    EXPECT_EQ(_getdrive(), 3);
    EXPECT_NE(_getdiskfree(4, &df), 0u); // no D:
}

TEST_F(Drives, AFreeSpaceCapLimitsEveryFormOnItsLetterOnly) {
    DWORD spc = 0, bps = 0, freeC = 0, totalC = 0;
    ASSERT_TRUE(GetDiskFreeSpace("C:\\", &spc, &bps, &freeC, &totalC));
    const unsigned long long cluster = (unsigned long long)spc * bps;

    // Three and a half clusters free read as three whole ones.
    VLSetDriveFreeBytes('C', (long long)(cluster * 7 / 2));
    ULARGE_INTEGER avail{}, total{}, free{};
    // With clusters of 4096 bytes the cap is 14336 bytes, and the call reports 3 * 4096 = 12288, a
    // whole number of clusters.
    ASSERT_TRUE(GetDiskFreeSpaceEx("C:\\", &avail, &total, &free));
    EXPECT_EQ(avail.QuadPart, 3 * cluster);
    EXPECT_EQ(free.QuadPart, 3 * cluster);
    // The cap touches the free figures only; the total stays that of the disk.
    EXPECT_GT(total.QuadPart, 3 * cluster);
    ASSERT_TRUE(GetDiskFreeSpace("C:\\", &spc, &bps, &freeC, &totalC));
    EXPECT_EQ(freeC, 3u);
    _diskfree_t df{};
    ASSERT_EQ(_getdiskfree(3, &df), 0u);
    EXPECT_EQ(df.avail_clusters, 3u);
    // Z: is another letter, though C:'s folder lies below it.
    ULARGE_INTEGER z{};
    ASSERT_TRUE(GetDiskFreeSpaceEx("Z:\\", &z, nullptr, nullptr));
    EXPECT_GT(z.QuadPart, 3 * cluster);

    // A value of -1 lifts the cap, and the disk's real figure is back.
    VLSetDriveFreeBytes('C', -1);
    ASSERT_TRUE(GetDiskFreeSpaceEx("C:\\", &avail, nullptr, nullptr));
    EXPECT_GT(avail.QuadPart, 3 * cluster);
}

TEST_F(Drives, WindowsAndSystemDirectories) {
    char buf[MAX_PATH];
    UINT n = GetWindowsDirectory(buf, MAX_PATH);
    std::string win(buf, n);
    EXPECT_EQ(win, std::string(VLNativeToDos(Root() + "/Windows")));
    // The path ends in the "s" of Windows, without a closing backslash.
    EXPECT_EQ(win.back(), 's');
    EXPECT_TRUE(fs::is_directory(VLDosToNative(win.c_str())));
    n = GetSystemDirectory(buf, MAX_PATH);
    EXPECT_EQ(std::string(buf, n), win + "\\System");
    EXPECT_TRUE(fs::is_directory(VLDosToNative(buf)));
    // The buffer holds the characters but not the null, so the call returns the size needed, one
    // more than the length.
    EXPECT_EQ(GetWindowsDirectory(buf, UINT(win.size())), UINT(win.size() + 1));

    // With the root under C:, the Windows directory is on C: too.
    setenv("NORVANE_ROOT", (Home() + "/.config/Norvane").c_str(), 1);
    n = GetWindowsDirectory(buf, MAX_PATH);
    // The new root takes effect on the next call, so the directory is not kept from the earlier
    // ones.
    EXPECT_STREQ(buf, "C:\\.config\\Norvane\\Windows");
}
