/*
 * Checks that a file's write time can be set to the exact second, and that an open file can be
 * compared with the file a path names, where a symbolic link does not count as its target.
 */
#include "base/FileStamp.h"

#include "testing/PlatformTestEnv.h"

#include <sys/stat.h>
#include <unistd.h>

class FileStamp : public PlatformTestEnv {};

TEST_F(FileStamp, ModTimeIsExactEvenAtZero) {
    std::string path = Scratch("a.txt");
    WriteNativeFile(path, "x");
    // Zero and times before 1970 are ordinary values here, not signs for "no time".
    for (time_t t : {time_t(820454401), time_t(0), time_t(-86401)}) {
        VLSetFileModTime(path.c_str(), t);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mtim.tv_sec, t);
        EXPECT_EQ(st.st_mtim.tv_nsec, 0);
    }
    EXPECT_THROW(VLSetFileModTime(Scratch("none.txt").c_str(), 1), CFileException);
}

TEST_F(FileStamp, AnOpenFileIsAtItsPathOnlyWithoutALinkBetween) {
    std::string target = Scratch("target.txt");
    std::string link = Scratch("link.txt");
    WriteNativeFile(target, "keep");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    CFile viaLink, direct;
    ASSERT_TRUE(viaLink.Open(link.c_str(), CFile::modeRead | CFile::shareDenyNone));
    ASSERT_TRUE(direct.Open(target.c_str(), CFile::modeRead | CFile::shareDenyNone));
    // Opening through the link opened the target, so the same file is at the target's path and not
    // at the link's.
    EXPECT_FALSE(VLFileIsAtPath(viaLink, link.c_str()));
    EXPECT_TRUE(VLFileIsAtPath(viaLink, target.c_str()));
    EXPECT_TRUE(VLFileIsAtPath(direct, target.c_str()));
    EXPECT_FALSE(VLFileIsAtPath(direct, Scratch("missing").c_str()));
    CFile closed;
    EXPECT_FALSE(VLFileIsAtPath(closed, target.c_str()));
}
