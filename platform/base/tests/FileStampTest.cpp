#include "base/FileStamp.h"

#include "testing/PlatformTestEnv.h"

#include <sys/stat.h>
#include <unistd.h>

class FileStamp : public PlatformTestEnv {};

TEST_F(FileStamp, ModTimeIsExactAndReadOnlyClearsEveryWriteBit) {
    std::string path = Scratch("a.txt");
    WriteNativeFile(path, "x");
    ::chmod(path.c_str(), 0666);
    // An odd second: nothing may round it to a 2-second DOS step.
    VLSetFileModTime(path.c_str(), 820454401);
    VLSetFileReadOnly(path.c_str());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 820454401);
    EXPECT_EQ(st.st_mtim.tv_nsec, 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(path.c_str(), status));
    EXPECT_EQ(status.m_mtime.GetTime(), 820454401);
    EXPECT_EQ(status.m_attribute & CFile::readOnly, CFile::readOnly);
}

TEST_F(FileStamp, StampingAMissingFileThrows) {
    std::string path = Scratch("none.txt");
    EXPECT_THROW(VLSetFileModTime(path.c_str(), 1), CFileException);
    EXPECT_THROW(VLSetFileReadOnly(path.c_str()), CFileException);
}

TEST_F(FileStamp, CreateRefusesASymbolicLinkAndLeavesItsTargetAlone) {
    std::string target = Scratch("target.txt");
    std::string link = Scratch("link.txt");
    WriteNativeFile(target, "keep");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    CFile f;
    CFileException e;
    EXPECT_FALSE(VLCreateFileNoFollow(f, link.c_str(), &e));
    EXPECT_EQ(e.m_cause, CFileException::accessDenied);
    EXPECT_EQ(ReadNativeFile(target), "keep");

    std::string fresh = Scratch("fresh.bin");
    WriteNativeFile(fresh, "old contents");
    ASSERT_TRUE(VLCreateFileNoFollow(f, fresh.c_str(), &e));
    f.Write("ab", 2);
    EXPECT_EQ(VLGetFilePosition64(f), 2);
    VLSeekFile64(f, 1);
    char c = 0;
    EXPECT_EQ(f.Read(&c, 1), 1u);
    EXPECT_EQ(c, 'b');
    EXPECT_THROW(VLSeekFile64(f, -1), CFileException);
    f.Close();
    EXPECT_EQ(ReadNativeFile(fresh), "ab");
}
