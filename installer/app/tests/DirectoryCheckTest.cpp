/*
 * Asks IsCreatableDirectory about paths on a drive C: that the test environment maps to a scratch
 * folder. After each question it compares the folder tree and the current directory with how they
 * were before, whether the path was accepted or refused.
 */
#include "velsetup/DirectoryCheck.h"

#include "testing/PlatformTestEnv.h"

#include "base/Win32File.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class DirectoryCheck : public PlatformTestEnv {};

std::vector<std::string> Tree(const std::string& root) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        out.push_back(std::filesystem::relative(e.path(), root).string());
    // The directory iterator promises no order, so the names are sorted before two snapshots are
    // compared with ==.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(DirectoryCheck, FoldersThatCanBeMadeAreAcceptedAndNothingMadeRemains) {
    struct Case {
        const char* path;
        BOOL accepted;
    };
    const Case cases[] = {
        {"C:\\HAVE", TRUE},    {"C:\\HAVE\\", TRUE}, {"C:\\HAVE\\NEW", TRUE},  {"C:\\NEW\\DEEPER\\", TRUE},
        {"C:\\A\\\\B", FALSE}, {"Q:\\APP", FALSE},   {"C:\\FILE\\SUB", FALSE}, {"C:\\HAVE\\FILE\\SUB", FALSE},
    };
    std::filesystem::create_directories(Home() + "/HAVE");
    WriteNativeFile(Home() + "/FILE", "x");
    WriteNativeFile(Home() + "/HAVE/FILE", "x");
    const std::vector<std::string> before = Tree(Home());
    char cwd[MAX_PATH + 1] = {};
    ::GetCurrentDirectory(sizeof cwd, cwd);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsCreatableDirectory(CFileSpec(c.path)), c.accepted);
        EXPECT_EQ(Tree(Home()), before);
        char now[MAX_PATH + 1] = {};
        ::GetCurrentDirectory(sizeof now, now);
        EXPECT_STREQ(now, cwd);
    }
}

} // namespace
