/*
 * Creates a compound file through the bare interfaces, writes and commits five bytes, then reopens
 * the file and reads them back.
 */
#include "storage/Storage.h"
#include "testing/PlatformTestEnv.h"

class StorageSmoke : public PlatformTestEnv {};

TEST_F(StorageSmoke, CreateWriteReopen) {
    std::string path = Scratch("a.vl3");
    IStorage* stg = nullptr;
    ASSERT_EQ(StgCreateDocfile(path.c_str(), 0x11012, 0, &stg), S_OK);
    IStream* s = nullptr;
    ASSERT_EQ(stg->CreateStream("Contents", 0x1012, 0, 0, &s), S_OK);
    ULONG n = 0;
    ASSERT_EQ(s->Write("hello", 5, &n), S_OK);
    s->Release();
    ASSERT_EQ(stg->Commit(0), S_OK);
    // Both opens are exclusive, so the first must end before the second.
    stg->Release();
    ASSERT_EQ(StgOpenStorage(path.c_str(), nullptr, 0x10010, nullptr, 0, &stg), S_OK);
    // Created as "Contents": the lookup has to ignore case.
    ASSERT_EQ(stg->OpenStream("contents", nullptr, 0x10, 0, &s), S_OK);
    char buf[16] = {};
    ASSERT_EQ(s->Read(buf, sizeof buf, &n), S_OK);
    EXPECT_EQ(n, 5u);
    EXPECT_STREQ(buf, "hello");
    s->Release();
    stg->Release();
}
