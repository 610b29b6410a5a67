/*
 * Runs the stored seed files through the fuzzer's entry point as an ordinary test, and holds the
 * disabled test that makes them. Each seed must return 0; those named "valid-" must also load
 * without error and pass SDvalidate. The writer stores two good files and derives the damaged ones
 * from their bytes. Both tests need VL_TEST_DATA in the environment.
 */
#include "PicvaultTestSupport.h"

#include <dirent.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A directory that can't be opened gives an empty list, which the caller's minimum count turns
// into a failure. Skipping names with a leading dot leaves out "." and "..".
std::vector<std::string> Seeds() {
    std::string dir = std::string(std::getenv("VL_TEST_DATA")) + "/loadfuzz";
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') out.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    // readdir promises no order; sorting makes each run take the seeds in the same one.
    std::sort(out.begin(), out.end());
    return out;
}

class LoadFuzz : public PlatformTestEnv {};

// The seeds were made by WriteSeedCorpus below; run it again after a change to the file format:
//   picvault_tests --gtest_also_run_disabled_tests --gtest_filter=LoadFuzz.DISABLED_WriteSeedCorpus
void Seed(const std::string& name, const std::string& bytes) {
    WriteFile(std::string(std::getenv("VL_TEST_DATA")) + "/loadfuzz/" + name, bytes);
}

} // namespace

TEST_F(LoadFuzz, SeedCorpusRunsCleanly) {
    std::vector<std::string> seeds = Seeds();
    ASSERT_GE(seeds.size(), 5u);
    int valid = 0;
    for (const std::string& path : seeds) {
        SCOPED_TRACE(path);
        std::string bytes = ReadFile(path);
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
        // With the slash, "valid-" counts only at the start of a name in the path.
        if (path.find("/valid-") == std::string::npos) continue;
        ++valid;
        Dict d = Dict::Win(16, 1000); // the valid seeds do load, so the fuzzer reaches past the checks
        int fd = OpenR(path);
        SDSetFile(d, fd, 0);
        int32_t err = -1;
        loadStrDict(d, &err);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(SDvalidate(d), 0);
        ::close(fd);
    }
    EXPECT_GE(valid, 2);
}

TEST_F(LoadFuzz, DISABLED_WriteSeedCorpus) {
    Dict d = Dict::Debug(100);
    for (int i = 0; i < 30; ++i)
        d.Enter(uint16_t(i % 3), "string " + std::to_string(i));
    uint32_t item = d.Enter(1, "an item about abc and abcd");
    Bytes name = R(2, "its name");
    ASSERT_EQ(SDregisterString(d, name.data(), item), 1);
    std::string file = Scratch("small");
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    SDSetFile(d, fd, 0);
    int32_t err;
    ASSERT_EQ(storeStrDict(d, &err), 0);
    ::close(fd);
    std::string small = ReadFile(file);
    Seed("valid-small.dict", small);
    d.Enter(1, std::string(5000, 'L'));
    int32_t deleted = 0;
    // Tag 1 is what the loop gave this text (7 % 3 = 1), so the string deleted is one that the
    // first file holds.
    DeleteString(d, d.Enter(1, "string 7"), &deleted);
    // The same path is truncated and written again; small already holds the first file's bytes.
    fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    SDSetFile(d, fd, 0);
    ASSERT_EQ(storeStrDict(d, &err), 0);
    ::close(fd);
    std::string longer = ReadFile(file);
    Seed("valid-long.dict", longer);
    std::string v = small;
    v[8] = '3';
    Seed("bad-signature.dict", v);
    v = small;
    v[32] = char(v[32] + 5);
    Seed("bad-count.dict", v);
    Seed("cut-table.dict", longer.substr(0, longer.size() - 100));
    v = longer;
    v[34 + 16 + 6] = char(0xF0); // token 0's record runs past its block
    Seed("bad-record.dict", v);
}
