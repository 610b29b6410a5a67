/*
 * Checks the search calls FindFirstFile, FindNextFile and FindClose on folders made under drive
 * C:. The first test lists whole searches through one helper and compares both the names and their
 * order, which is fixed by byte value. The second looks at what each entry carries besides its
 * name. The last makes sure that search handles and file handles are not taken for each other, and
 * that a closed search stays closed.
 */
#include "base/FileFind.h"
#include "base/Win32File.h"

#include "testing/PlatformTestEnv.h"

#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class FileFind : public PlatformTestEnv {
protected:
    std::string N(const std::string& rel) { return Home() + "/" + rel; }

    // Runs a search to its end and returns the names in the order found. An empty result means
    // that the search never started, and pError then tells why.
    static std::vector<std::string> Names(const char* pattern, DWORD* pError = nullptr) {
        std::vector<std::string> names;
        WIN32_FIND_DATA fd;
        HANDLE h = FindFirstFile(pattern, &fd);
        if (h == INVALID_HANDLE_VALUE) {
            if (pError) *pError = GetLastError();
            return names;
        }
        do
            names.push_back(fd.cFileName);
        while (FindNextFile(h, &fd));
        // The error is read before FindClose, which might change it. It tells a search that ran
        // out of entries from one that broke off.
        EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
        EXPECT_TRUE(FindClose(h));
        return names;
    }
};

using List = std::vector<std::string>;

} // namespace

TEST_F(FileFind, WildcardsWithoutCaseInSortedOrder) {
    for (const char* f : {"A/vlnv_x.dll", "A/VLNV_CAL.DLL", "A/VLNV.DLL", "A/xVLNV_a.dll", "A/vlnv_y.txt",
                          "A/README", "A/a.b.c"})
        WriteNativeFile(N(f), "");
    fs::create_directories(N("A/Sub"));
    // Case is ignored in matching but not in sorting, so the capital "V" puts VLNV_CAL.DLL first.
    // VLNV.DLL lacks the underscore, and the pattern must match from the first letter, which
    // leaves out xVLNV_a.dll.
    EXPECT_EQ(Names("C:\\A\\VLNV_*.DLL"), (List{"VLNV_CAL.DLL", "vlnv_x.dll"}));
    // "?" stands for one character, so the three letters of CAL do not match.
    EXPECT_EQ(Names("c:\\a\\vlnv_?.*"), (List{"vlnv_x.dll", "vlnv_y.txt"}));
    // As in DOS, "*.*" also takes names without a dot, such as README.
    EXPECT_EQ(Names("C:/a/*.*"), (List{".", "..", "README", "Sub", "VLNV.DLL", "VLNV_CAL.DLL", "a.b.c",
                                       "vlnv_x.dll", "vlnv_y.txt", "xVLNV_a.dll"}));
    // A pattern that ends in a dot takes only names without an extension; "." and ".." count among
    // them.
    EXPECT_EQ(Names("C:\\A\\*."), (List{".", "..", "README", "Sub"}));
    EXPECT_EQ(Names("C:\\A\\*.C"), (List{"a.b.c"}));
    EXPECT_EQ(Names("C:\\A\\readme"), (List{"README"}));
    // A drive's root has no "." and "..".
    EXPECT_EQ(Names("C:\\*"), (List{"A"}));

    DWORD err = 0;
    // A folder without a match and a folder that does not exist give different errors.
    EXPECT_TRUE(Names("C:\\A\\*.EXE", &err).empty());
    EXPECT_EQ(err, DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(Names("C:\\B\\*.*", &err).empty());
    EXPECT_EQ(err, DWORD(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileFind, EntriesCarryAttributesSizesAndTimes) {
    WriteNativeFile(N("D/big.bin"), std::string(70000, 'x'));
    WriteNativeFile(N("D/ro.txt"), "r");
    ::chmod(N("D/ro.txt").c_str(), 0444);
    fs::create_directories(N("D/folder"));
    // The first entry is the access time and the second the write time. Only the second has the
    // half second, so mixing them up would show.
    struct timespec t[2] = {{1741095917, 0}, {1741095917, 500000000}}; // 2025-03-04 13:45:17.5 UTC
    ASSERT_EQ(::utimensat(AT_FDCWD, N("D/big.bin").c_str(), t, 0), 0);

    int rc = 0;
    // Python counts the 100-nanosecond steps since 1601, the unit of FILETIME; the half second
    // adds 5000000 of them.
    std::string expected = RunCommand(
        PythonPath() + " -c \"import datetime as d; t=d.datetime(2025,3,4,13,45,17,500000)-"
                       "d.datetime(1601,1,1); print((t.days*86400+t.seconds)*10**7+t.microseconds*10)\"",
        &rc);
    ASSERT_EQ(rc, 0);
    WIN32_FIND_DATA fd;
    HANDLE h = FindFirstFile("C:\\D\\*", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::map<std::string, WIN32_FIND_DATA> byName;
    do
        byName[fd.cFileName] = fd;
    while (FindNextFile(h, &fd));
    FindClose(h);
    // The three entries made above, "." and "..". The count comes first because looking up a
    // missing name in the map would add it.
    ASSERT_EQ(byName.size(), 5u);
    const auto& big = byName["big.bin"];
    EXPECT_EQ(big.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(big.nFileSizeLow, 70000u);
    EXPECT_EQ(big.nFileSizeHigh, 0u);
    // The high half is widened before the shift; 32 bits cannot be shifted by 32.
    unsigned long long ft =
        (unsigned long long)big.ftLastWriteTime.dwHighDateTime << 32 | big.ftLastWriteTime.dwLowDateTime;
    EXPECT_EQ(std::to_string(ft) + "\n", expected);
    EXPECT_EQ(byName["ro.txt"].dwFileAttributes, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(byName["folder"].dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(byName["."].dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_STREQ(big.cAlternateFileName, "");
}

TEST_F(FileFind, StaleAndForeignHandles) {
    WriteNativeFile(N("x.txt"), "");
    WIN32_FIND_DATA fd;
    HANDLE h = FindFirstFile("C:\\*.txt", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(CloseHandle(h)); // a search closes with FindClose only
    EXPECT_TRUE(FindClose(h));
    EXPECT_FALSE(FindNextFile(h, &fd));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FindClose(h));
    // The search calls must refuse a file's handle and leave it open, or the CloseHandle at the
    // end would fail.
    HANDLE file = CreateFileA("C:\\x.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_FALSE(FindNextFile(file, &fd));
    EXPECT_FALSE(FindClose(file));
    EXPECT_TRUE(CloseHandle(file));
}
