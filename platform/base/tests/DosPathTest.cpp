/*
 * Checks the translation between DOS paths and native ones in both directions, against folders
 * made under the test's home, which is drive C:. The forward tests create files with known case
 * and expect each DOS spelling to give the native path exactly as it is on disk, or an empty
 * string when no mapping exists. The reverse tests mount further drives and look at the letter
 * chosen. The last two tests cover names beyond ASCII, and also open or list the files, so that
 * the file calls are held to the same mapping.
 */
#include "base/DosPath.h"
#include "base/CFile.h"
#include "base/CodePage.h"
#include "base/Drives.h"
#include "base/FileFind.h"
#include "base/Win32File.h"

#include "testing/PlatformTestEnv.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class DosPath : public PlatformTestEnv {
protected:
    std::string N(const std::string& rel) { return Home() + "/" + rel; }
    // Turns pairs of hex digits into bytes, so "c3a9" gives the two bytes C3 A9. A last digit
    // without a partner is dropped.
    static std::string Hex(const std::string& hex) {
        std::string out;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        return out;
    }
};

} // namespace

TEST_F(DosPath, ComponentsResolveWithoutCase) {
    // Three folders that differ in case only. Capitals sort before small letters, so the byte
    // order is DATA, Data, data, and "dAtA", which equals none of them, takes DATA.
    for (const char* d : {"data", "DATA", "Data"})
        fs::create_directories(N(d));
    WriteNativeFile(N("a/B.vl3"), "");
    struct Case {
        const char* dos;
        const char* native; // below HOME
    } cases[] = {
        {"C:\\A\\b.VL3", "a/B.vl3"},
        {"c:/a/B.VL3", "a/B.vl3"},
        {"C:\\a\\..\\..\\A\\.\\b.vl3", "a/B.vl3"},
        {"C:\\data\\x", "data/x"},               // an exact match wins
        {"C:\\dAtA\\x", "DATA/x"},               // else the first in byte order
        {"C:\\A\\NewName.Txt", "a/NewName.Txt"}, // a new name keeps its case
        {"C:\\New\\Deeper\\x.TXT", "New/Deeper/x.TXT"},
        {"\\A\\b.vl3", "a/B.vl3"}, // the root of the current drive
        {"a\\b.vl3", "a/B.vl3"},   // the current directory
    };
    for (const Case& c : cases)
        EXPECT_EQ(VLDosToNative(c.dos), N(c.native)) << c.dos;
    // Names that cannot be mapped.
    for (const char* bad : {"Q:\\x", "C:\\a\\b?.vl3", "C:\\a<b", "\\\\server\\share\\x", ""})
        EXPECT_EQ(VLDosToNative(bad), "") << bad;
    // One component of 300 characters is over the 260 of MAX_PATH, and the result is empty, not a
    // shortened path.
    EXPECT_EQ(VLDosToNative(("C:\\" + std::string(300, 'x')).c_str()), "");
    // A native path is taken as it is.
    EXPECT_EQ(VLDosToNative("/etc/../etc/hostname"), "/etc/hostname");
}

TEST_F(DosPath, NativeToDosTakesTheLongestMount) {
    fs::create_directories(N("cd/disc"));
    fs::create_directories(Root() + "/real");
    fs::create_directory_symlink(Root() + "/real", Root() + "/link");
    // D: lies inside C:'s folder, so a path below cd belongs to both mounts and the longer one
    // must win.
    MapDrive('D', N("cd"), DRIVE_CDROM, "DISC");
    MapDrive('E', Root() + "/link");
    EXPECT_EQ(VLNativeToDos(N("cd/disc/f.bmp")), "D:\\disc\\f.bmp");
    EXPECT_EQ(VLNativeToDos(N("cd")), "D:\\");
    // "cdx" begins with the letters of D:'s folder but is another component, so a plain prefix
    // comparison would go wrong here.
    EXPECT_EQ(VLNativeToDos(N("cdx/y")), "C:\\cdx\\y");
    EXPECT_EQ(VLNativeToDos(Home()), "C:\\");
    EXPECT_EQ(VLNativeToDos("/usr/lib"), "Z:\\usr\\lib");
    // The mount's folder is found under its resolved name too, as the working directory reports it.
    EXPECT_EQ(VLNativeToDos(Root() + "/real/x"), "E:\\x");
    // Z: stands for the native root. Without it a path outside the other mounts has no DOS name at
    // all.
    VLRemoveDrive('Z');
    EXPECT_EQ(VLNativeToDos("/usr/lib"), "");
    VLRemoveDrive('D');
    EXPECT_EQ(VLNativeToDos(N("cd/disc")), "C:\\cd\\disc");
}

TEST_F(DosPath, Cp1252NamesMatchPythonsCodec) {
    const char* data = std::getenv("VL_TEST_DATA");
    ASSERT_NE(data, nullptr);
    int rc = 0;
    std::string table = RunCommand(PythonPath() + " " + data + "/cp1252_names.py", &rc);
    ASSERT_EQ(rc, 0);
    std::istringstream in(table);
    std::string byteHex, utf8Hex;
    int count = 0;
    while (in >> byteHex >> utf8Hex) {
        std::string ansi = Hex(byteHex), utf8 = Hex(utf8Hex);
        SCOPED_TRACE(byteHex);
        // One folder per byte, so that the upper-case form can match nothing else.
        std::string native = N("n/" + byteHex + "/f_" + utf8);
        WriteNativeFile(native, byteHex);
        EXPECT_EQ(VLNativeToDos(native).str(), "C:\\n\\" + byteHex + "\\f_" + ansi);
        for (bool upper : {false, true}) {
            std::string dos = "C:\\n\\" + byteHex + "\\f_" + ansi;
            // The folder's name and the file's are both raised, and the lookup must still return
            // the native path in its own case.
            if (upper) CharUpper(dos.data());
            EXPECT_EQ(VLDosToNative(dos.c_str()), native) << upper;
            CFile f;
            ASSERT_TRUE(f.Open(dos.c_str(), CFile::modeRead));
            // Each file holds its own byte's hex digits, so reading them back proves that the
            // right file was opened.
            char buf[2];
            ASSERT_EQ(f.Read(buf, 2), 2u);
            EXPECT_EQ(std::string(buf, 2), byteHex);
        }
        ++count;
    }
    // An empty or shortened table would pass the loop without a failure; the count rules that out.
    EXPECT_EQ(count, 214);
}

TEST_F(DosPath, NamesOutsideCp1252ShowAsQuestionMarks) {
    WriteNativeFile(N("\xe6\x97\xa5\xe6\x9c\xac.txt"), "x"); // two CJK characters
    // The literal is split because a hex escape takes every hex digit that follows, and the "b" of
    // "byte" is one.
    WriteNativeFile(N("bad\xff"
                      "byte.txt"),
                    "x"); // not UTF-8
    // A backslash is legal in a native name but separates folders in a DOS path, so it has to be
    // replaced.
    WriteNativeFile(N("back\\slash.txt"), "x");
    EXPECT_EQ(VLNativeToDos(N("\xe6\x97\xa5\xe6\x9c\xac.txt")), "C:\\??.txt");
    EXPECT_EQ(VLNativeToDos(N("bad\xff"
                              "byte.txt")),
              "C:\\bad?byte.txt");
    EXPECT_EQ(VLNativeToDos(N("back\\slash.txt")), "C:\\back?slash.txt");
    WIN32_FIND_DATA fd;
    HANDLE h = FindFirstFile("C:\\*.txt", &fd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::vector<std::string> names{fd.cFileName};
    while (FindNextFile(h, &fd))
        names.push_back(fd.cFileName);
    FindClose(h);
    EXPECT_EQ(names, (std::vector<std::string>{"back?slash.txt", "bad?byte.txt", "??.txt"}));
    CFile f;
    CFileException e;
    // The name a search shows for such a file does not lead back to it, since "?" is refused in a
    // path.
    EXPECT_FALSE(f.Open("C:\\??.txt", CFile::modeRead, &e));
    EXPECT_EQ(e.m_cause, CFileException::badPath);
}
