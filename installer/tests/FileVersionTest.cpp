// File versions of fixture modules, judged by mingw windres decompiling each module's resource section.

#include "installer/CFileVersion.h"

#include "base/DosPath.h"
#include "resources/VersionInfo.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <unistd.h>

namespace {

using Version = std::array<WORD, 4>;

// A native path, which Load does not take as it stands; callers pass it through Dos first.
std::string ModulePath(const std::string& digits) {
    static const std::string folder = VL_VERSION_MODULES;
    return folder + "/VT" + digits + ".DLL";
}

CString Dos(const std::string& native) {
    return VLNativeToDos(native);
}

Version Parts(const CFileVersion& v) {
    // If the query fails, the EXPECT records it and the caller goes on with whatever the array
    // holds, starting from four zeros.
    Version p{};
    EXPECT_TRUE(v.GetFileVersion(&p[0], &p[1], &p[2], &p[3]));
    return p;
}

class FileVersion : public PlatformTestEnv {};

} // namespace

TEST_F(FileVersion, FixtureModulesGiveTheVersionsWindresReads) {
    // An independent tool supplies the expected version, so a mistake in the reader cannot hide in
    // a matching constant. Without the tool the test is skipped, not failed.
    const std::string windres = "/usr/bin/x86_64-w64-mingw32-windres";
    if (::access(windres.c_str(), X_OK) != 0) GTEST_SKIP() << "binutils-mingw-w64-x86-64 is not installed";
    for (const char* digits : {"1004", "1005"}) {
        SCOPED_TRACE(digits);
        std::string module = ModulePath(digits);
        std::string res = Scratch(std::string(digits) + ".res");
        // Starts as a failure, so a command that never reports its exit code cannot pass for
        // success.
        int rc = -1;
        // The resources are copied out of their section as raw bytes, which windres then reads as
        // a .res file and prints as a resource script. Error output is merged in so that a failed
        // step shows its message.
        std::string out =
            RunCommand("objcopy -O binary --only-section=.vlrsrc '" + module + "' '" + res + "' 2>&1", &rc);
        ASSERT_EQ(rc, 0) << out;
        std::string rcText = RunCommand(windres + " -J res -O rc -i '" + res + "' 2>&1", &rc);
        ASSERT_EQ(rc, 0) << rcText;
        std::smatch m;
        // The four numbers are taken from the FILEVERSION line, most significant first, the order
        // in which Parts fills its array.
        ASSERT_TRUE(std::regex_search(rcText, m, std::regex(R"(FILEVERSION (\d+), (\d+), (\d+), (\d+))")))
            << rcText;
        Version want{WORD(std::stoi(m[1])), WORD(std::stoi(m[2])), WORD(std::stoi(m[3])),
                     WORD(std::stoi(m[4]))};

        CFileVersion version;
        ASSERT_TRUE(version.Load(Dos(module)));
        EXPECT_EQ(Parts(version), want);
        VS_FIXEDFILEINFO info{};
        ASSERT_TRUE(version.GetFixedInfo(info));
        // The fixed signature that marks a VS_FIXEDFILEINFO block.
        EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
        WORD major = 0, minor = 0;
        // The last two parts may be left out by callers that need just the first two.
        EXPECT_TRUE(version.GetFileVersion(&major, &minor));
        EXPECT_EQ(major, want[0]);
        EXPECT_EQ(minor, want[1]);
    }
}

TEST_F(FileVersion, IsNewerThanComparesThePartsInTurn) {
    struct Case {
        const char *mine, *other;
        BOOL newer;
    };
    // The comparison is strict: a module is not newer than one of equal version, and swapping an
    // unequal pair must turn the answer round.
    const Case cases[] = {
        {"1005", "1004", TRUE}, {"1004", "1005", FALSE}, {"1004", "1004", FALSE},
        {"1100", "1099", TRUE}, {"1099", "1100", FALSE}, {"1099", "1005", TRUE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mine) + " against " + c.other);
        CFileVersion mine, other;
        ASSERT_TRUE(mine.Load(Dos(ModulePath(c.mine))));
        ASSERT_TRUE(other.Load(Dos(ModulePath(c.other))));
        EXPECT_EQ(mine.IsNewerThan(other), c.newer);
    }
}

TEST_F(FileVersion, FilesWithoutVersionDataAnswerFalse) {
    WriteNativeFile(Home() + "/readme.txt", "just text\n");
    std::string module = ReadNativeFile(ModulePath("1005"));
    // The module cut in the middle: its section table points past the end.
    WriteNativeFile(Home() + "/cut.dll", module.substr(0, module.size() / 2));
    // Just the first 64 bytes, so the file ends before any section data.
    WriteNativeFile(Home() + "/head.dll", module.substr(0, 64));
    CFileVersion loaded;
    ASSERT_TRUE(loaded.Load(Dos(ModulePath("1005"))));
    for (const char* name : {"C:\\readme.txt", "C:\\cut.dll", "C:\\head.dll", "C:\\missing.dll"}) {
        SCOPED_TRACE(name);
        CFileVersion v;
        EXPECT_FALSE(v.Load(name));
        // The value 7 is a marker: a failed query must leave the caller's variable as it was.
        WORD a = 7, b = 7;
        EXPECT_FALSE(v.GetFileVersion(&a, &b));
        EXPECT_EQ(a, 7);
        VS_FIXEDFILEINFO info{};
        EXPECT_FALSE(v.GetFixedInfo(info));
        // Without version data on either side the answer is FALSE, so a FALSE both ways round does
        // not mean that the versions are equal.
        EXPECT_FALSE(v.IsNewerThan(loaded));
        EXPECT_FALSE(loaded.IsNewerThan(v));
    }
    // A failed load forgets what was loaded before.
    EXPECT_FALSE(loaded.Load("C:\\readme.txt"));
    // The object loaded well at the start of the test, so old data would show here if the failed
    // load had kept it.
    VS_FIXEDFILEINFO info{};
    EXPECT_FALSE(loaded.GetFixedInfo(info));
}
