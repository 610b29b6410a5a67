/*
 * Checks how a DOS or UNC path is split into parts, put together and changed, first as plain text
 * and then against mapped drives and real files. The text tests need no file system, so they use
 * the plain test macro, while the file tests run in the platform environment that supplies the
 * home folder and the drive table. Trimming of strings is tested at the end, apart from the paths.
 */
#include "velbase/VLPath.h"
#include "velbase/VLString.h"

#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {

// A path and its expected parts. The parts lose no character: drive + dir gives withDrive,
// withDrive + name gives path, stem + ext gives name, and noExt + ext gives path again. A new row
// should keep to this.
struct Split {
    const char* path;
    const char* drive;
    const char* dir;
    const char* withDrive;
    const char* name;
    const char* stem;
    const char* ext;
    const char* noExt;
};

// The extension starts at the last dot of the file name, so f.tar.gz has the stem f.tar, yet the
// name \"..\" has none. For a UNC path the server and share together act as the drive. A digit
// before a colon is no drive letter, so 1: counts as part of the directory.
TEST(VLPathParts, EachPartOfTheText) {
    const Split cases[] = {
        {"C:\\P\\x.PCX", "C:", "\\P\\", "C:\\P\\", "x.PCX", "x", ".PCX", "C:\\P\\x"},
        {"C:/P/x.PCX", "C:", "/P/", "C:/P/", "x.PCX", "x", ".PCX", "C:/P/x"},
        // Dots in folders are no extension.
        {"c:\\a.b\\c", "c:", "\\a.b\\", "c:\\a.b\\", "c", "c", "", "c:\\a.b\\c"},
        {"\\\\srv\\share\\dir\\f.tar.gz", "\\\\srv\\share", "\\dir\\", "\\\\srv\\share\\dir\\", "f.tar.gz",
         "f.tar", ".gz", "\\\\srv\\share\\dir\\f.tar"},
        {"//srv/share", "//srv/share", "", "//srv/share", "", "", "", "//srv/share"},
        {"\\\\srv", "\\\\srv", "", "\\\\srv", "", "", "", "\\\\srv"},
        {"C:x.PCX", "C:", "", "C:", "x.PCX", "x", ".PCX", "C:x"},
        {"x", "", "", "", "x", "x", "", "x"},
        {"\\P\\x.bmp", "", "\\P\\", "\\P\\", "x.bmp", "x", ".bmp", "\\P\\x"},
        {"C:\\P\\", "C:", "\\P\\", "C:\\P\\", "", "", "", "C:\\P\\"},
        {"C:\\P\\x.", "C:", "\\P\\", "C:\\P\\", "x.", "x", ".", "C:\\P\\x"},
        {"C:\\P\\..", "C:", "\\P\\", "C:\\P\\", "..", "..", "", "C:\\P\\.."},
        {"C:\\P\\.cfg", "C:", "\\P\\", "C:\\P\\", ".cfg", "", ".cfg", "C:\\P\\"},
        {"1:\\x", "", "1:\\", "1:\\", "x", "x", "", "1:\\x"},
        {"", "", "", "", "", "", "", ""},
    };
    for (const Split& c : cases) {
        SCOPED_TRACE(c.path);
        VLPath p(c.path);
        EXPECT_EQ(p.GetDrive(), c.drive);
        EXPECT_EQ(p.GetDirectory(), c.dir);
        EXPECT_EQ(p.GetDirectoryWithDrive(), c.withDrive);
        EXPECT_EQ(p.GetFileName(), c.name);
        EXPECT_EQ(p.GetFileStem(), c.stem);
        EXPECT_EQ(p.GetFileExt(), c.ext);
        EXPECT_EQ(p.GetPathNoExtention(), c.noExt);
        // The static function takes plain text and must agree with the method.
        EXPECT_EQ(VLPath::ExtractFileExt(c.path), c.ext);
    }
}

// A separator of either kind at the end of the directory is kept and no second one is added. Extra
// dots before the extension shrink to one. A leading backslash of the name is dropped after a
// directory but kept when the directory is empty, where it means the root.
TEST(VLPathParts, MakePathPutsOneSeparatorAndOneDot) {
    struct Case {
        const char* dir;
        const char* name;
        const char* ext;
        const char* path;
    } cases[] = {
        {"C:\\P", "x", "BMP", "C:\\P\\x.BMP"},
        {"C:\\P\\", "x", ".BMP", "C:\\P\\x.BMP"},
        {"C:\\P/", "x", "..BMP", "C:\\P/x.BMP"},
        {"C:\\P\\", "\\x", "", "C:\\P\\x"},
        {"", "x", "BMP", "x.BMP"},
        {"", "\\x", "", "\\x"},
        {"C:\\", "x", "", "C:\\x"},
        // A bare drive stays drive-relative.
        {"C:", "x", "PCX", "C:x.PCX"},
        {"\\\\srv\\share", "f", "txt", "\\\\srv\\share\\f.txt"},
        {"C:\\P", "", "", "C:\\P\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VLPath::MakePath(c.dir, c.name, c.ext), c.path)
            << c.dir << " + " << c.name << " + " << c.ext;
    EXPECT_EQ(VLPath("C:\\P", "x", "BMP"), "C:\\P\\x.BMP");
}

TEST(VLPathParts, SettersRebuildThePath) {
    struct Case {
        // A pointer to the setter lets one table drive all six methods, each on a fresh path.
        void (VLPath::*set)(LPCSTR);
        const char* arg;
        const char* path;
    } cases[] = {
        {&VLPath::SetFileExt, "BMP", "C:\\P\\x.BMP"},
        {&VLPath::SetFileExt, ".bmp", "C:\\P\\x.bmp"},
        {&VLPath::SetFileExt, "", "C:\\P\\x"},
        {&VLPath::SetFileStem, "y", "C:\\P\\y.PCX"},
        {&VLPath::SetFileName, "z.TXT", "C:\\P\\z.TXT"},
        {&VLPath::SetDirectory, "\\Q\\R", "C:\\Q\\R\\x.PCX"},
        {&VLPath::SetDrive, "D:", "D:\\P\\x.PCX"},
        {&VLPath::SetDirectoryWithDrive, "E:\\S\\", "E:\\S\\x.PCX"},
    };
    for (const Case& c : cases) {
        VLPath p("C:\\P\\x.PCX");
        (p.*c.set)(c.arg);
        EXPECT_EQ(p, c.path) << c.arg;
    }
    // A drive-relative path stays so when its name changes.
    VLPath rel("C:x.PCX");
    rel.SetFileExt("BMP");
    EXPECT_EQ(rel, "C:x.BMP");
}

// Empty text stays empty, because a lone separator would turn it into the root.
TEST(VLPathParts, AddSlashAddsExactlyOneSeparator) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"C:\\P", "C:\\P\\"}, {"C:\\P\\", "C:\\P\\"}, {"C:\\P/", "C:\\P/"}, {"C:", "C:\\"}};
    for (const auto& [in, out] : cases) {
        CString s(in);
        EXPECT_EQ(VLPath::AddSlash(s), out) << in;
        // A second call on the same string must not add another separator.
        EXPECT_EQ(VLPath::AddSlash(s), out) << "twice: " << in;
    }
}

TEST(VLPathParts, ValidFilenames) {
    EXPECT_TRUE(VLPath::IsValidFilename("a.txt"));
    // Where char is signed, 0xE9 is negative, so a check for control characters that compares
    // plain chars would wrongly refuse this name.
    EXPECT_TRUE(VLPath::IsValidFilename("Caf\xE9 1995.vl3"));
    EXPECT_FALSE(VLPath::IsValidFilename(""));
    EXPECT_FALSE(VLPath::IsValidFilename(nullptr));
    EXPECT_FALSE(VLPath::IsValidFilename("a\tb"));
    // Each of these characters is reserved in Windows file names. They are tried one at a time, so
    // every one must be refused by itself.
    for (char bad : std::string("\\/:*?\"<>|")) {
        std::string name = std::string("a") + bad + "b";
        EXPECT_FALSE(VLPath::IsValidFilename(name.c_str())) << name;
    }
    // The method judges the whole path text, so the colon and backslashes make it fail although
    // x.PCX alone would pass.
    EXPECT_FALSE(VLPath("C:\\P\\x.PCX").IsValidFilename());
}

class VLPathFiles : public PlatformTestEnv {};

TEST_F(VLPathFiles, FindingAndDrivesThroughTheDriveTable) {
    // The file is written under the home folder and found through C:, in another case than it was
    // stored.
    WriteNativeFile(Home() + "/Pics/a.bmp", "x");
    EXPECT_TRUE(VLPath::FindFile("C:\\PICS\\A.BMP"));
    EXPECT_TRUE(VLPath("C:\\Pics\\*.bmp").FindFile());
    EXPECT_FALSE(VLPath::FindFile("C:\\Pics\\b.bmp"));
    EXPECT_FALSE(VLPath::FindFile(""));

    EXPECT_TRUE(VLPath::IsValidDrive("C:\\x"));
    EXPECT_TRUE(VLPath::IsValidDrive("z:\\"));
    // A path that names no drive passes. A UNC path does not, as it has no drive letter to look
    // up.
    EXPECT_TRUE(VLPath::IsValidDrive("x.txt"));
    EXPECT_FALSE(VLPath::IsValidDrive("Q:\\x"));
    EXPECT_FALSE(VLPath::IsValidDrive("\\\\srv\\share\\x"));
    // The mapping takes effect at once: the same path was refused two lines up.
    MapDrive('Q', Scratch("q"));
    EXPECT_TRUE(VLPath::IsValidDrive("Q:\\x"));

    // The file itself need not exist, only its folder. Below, a.bmp used as a folder is refused
    // because it is a file.
    EXPECT_TRUE(VLPath::IsValidPath("C:\\Pics\\none.bmp"));
    EXPECT_TRUE(VLPath::IsValidPath("c:\\pics\\"));
    EXPECT_TRUE(VLPath::IsValidPath("C:\\x"));
    EXPECT_TRUE(VLPath::IsValidPath("\\Pics\\x"));
    EXPECT_TRUE(VLPath::IsValidPath("x"));
    EXPECT_FALSE(VLPath::IsValidPath("C:\\NoDir\\x"));
    EXPECT_FALSE(VLPath::IsValidPath("C:\\Pics\\a.bmp\\x"));
    EXPECT_FALSE(VLPath::IsValidPath("R:\\x"));
}

// The byte 0xA0, a no-break space in the Windows Latin code page, is not among the characters
// stripped. Blanks inside the text stay.
TEST(VLStringTrim, StripsBlanksTabsAndLineEndsAtBothEnds) {
    const std::pair<const char*, const char*> cases[] = {{"  a b  ", "a b"}, {"\t\r\nx\r\n", "x"},
                                                         {"", ""},           {" \t \r\n ", ""},
                                                         {"a", "a"},         {"\xA0x\xA0", "\xA0x\xA0"}};
    for (const auto& [in, out] : cases) {
        CString s(in);
        // Trimming works in place and returns the same string, so the call can be used inside an
        // expression.
        EXPECT_EQ(&VLString::Trim(s), &s);
        EXPECT_EQ(s, out) << in;
    }
}

} // namespace
