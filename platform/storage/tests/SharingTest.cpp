// Share modes between processes and within one, through the lock bytes.

#include "StorageTestUtil.h"
#include "base/CFile.h"
#include "testing/PlatformTestEnv.h"

class Sharing : public PlatformTestEnv {
protected:
    // The root is released on return, which ends the exclusive share of the create and leaves the
    // file free for the test.
    std::string MakeFile() {
        std::string path = Scratch("list.ve3");
        Ref<IStorage> root;
        EXPECT_EQ(StgCreateDocfile(path.c_str(), 0x11012, 0, &root), S_OK);
        EXPECT_EQ(PutStream(root.get(), "Contents", "x"), S_OK);
        EXPECT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        return path;
    }
};

TEST_F(Sharing, SecondProcessSeesTheFirstOnesShareMode) {
    // A conflict counts in both directions: B is refused when A denies what B wants, and also when
    // B denies what A already has. Access is in the lowest digit, the share mode in the next one.
    const struct {
        DWORD a, b;
        HRESULT want;
    } cases[] = {
        {0x10022, 0x10012, STG_E_SHAREVIOLATION}, // A denies writers, B writes
        {0x10022, 0x10000, S_OK},                 // B only reads and denies nothing
        {0x10022, 0x10022, STG_E_SHAREVIOLATION},
        {0x10012, 0x10000, STG_E_SHAREVIOLATION}, // A denies readers
        {0x10010, 0x10010, STG_E_SHAREVIOLATION},
        {0x10020, 0x10000, S_OK},
        {0x10020, 0x10012, STG_E_SHAREVIOLATION},
        {0x10000, 0x10010, STG_E_SHAREVIOLATION}, // B would deny A's reading
        {0x10000, 0x10022, S_OK},                 // B denies writers, and A does not write
        {0x10002, 0x10020, STG_E_SHAREVIOLATION}, // A writes, B would deny it
        {0x10040, 0x10042, S_OK},
    };
    std::string path = MakeFile();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "A " << c.a << " B " << c.b);
        Holder a;
        // Start returns only after the other process has answered, so A surely holds the file
        // before B tries.
        ASSERT_EQ(a.Start(path, c.a), S_OK);
        Ref<IStorage> b;
        EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, c.b, nullptr, 0, &b), c.want);
        b.reset();
        a.Stop();
        // The same open must succeed once A is gone, which shows that A's share caused the refusal
        // and that no lock stayed behind.
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, c.b, nullptr, 0, &b), S_OK);
    }
}

TEST_F(Sharing, LocksStayWithTheFileThroughACommit) {
    std::string path = MakeFile();
    Holder a;
    // A commits before it reports its status, so the opens below meet a file that has already been
    // rewritten once.
    ASSERT_EQ(a.Start(path, 0x10012, true), S_OK);
    Ref<IStorage> b;
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10000, nullptr, 0, &b), STG_E_SHAREVIOLATION);
    // Creating over the file has to respect the share as well; the stream read at the end shows
    // that A's data survived.
    EXPECT_EQ(StgCreateDocfile(path.c_str(), 0x11012, 0, &b), STG_E_SHAREVIOLATION);
    a.Stop();
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10000, nullptr, 0, &b), S_OK);
    EXPECT_EQ(GetStream(b.get(), "Held"), "held");
}

// Classic POSIX record locks do not conflict inside one process, so a scheme resting on them alone
// would fail here.
TEST_F(Sharing, HoldsWithinOneProcess) {
    std::string path = MakeFile();
    Ref<IStorage> a, b;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10022, nullptr, 0, &a), S_OK);
    EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &b), STG_E_SHAREVIOLATION);
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10000, nullptr, 0, &b), S_OK);
    EXPECT_EQ(GetStream(b.get(), "Contents"), "x");
}

TEST_F(Sharing, FilesAndCompoundFilesShareOneScheme) {
    std::string path = MakeFile();
    {
        // Closed at the end of the block, so the second half starts with the roles reversed: the
        // storage holds the file and CFile is refused.
        CFile f(path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
        Ref<IStorage> b;
        EXPECT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &b), STG_E_SHAREVIOLATION);
        ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10000, nullptr, 0, &b), S_OK);
    }
    Ref<IStorage> a;
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10012, nullptr, 0, &a), S_OK);
    CFile f;
    CFileException e;
    EXPECT_FALSE(f.Open(path.c_str(), CFile::modeRead | CFile::shareDenyNone, &e));
    EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
}
