// The readers of outside bytes under the address and undefined-behaviour sanitizers: every cut of a module
// file, of a blob and of a version block must fail cleanly, never read past what it was given.

#include "resformat/ElfSection.h"
#include "resformat/ResDump.h"
#include "resformat/ResFile.h"
#include "resformat/VersionBlock.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using Readers = PlatformTestEnv;

std::string Module() {
    return std::string(std::getenv("VL_BIN_DIR")) + "/pf_resources_tests";
}

// Each cut in a buffer of exactly its size, so one byte too far is caught.
template <typename F> void ForEachCut(const std::vector<BYTE>& bytes, size_t step, F f) {
    for (size_t n = 0; n < bytes.size(); n += step) {
        std::unique_ptr<BYTE[]> exact(new BYTE[n ? n : 1]);
        if (n) std::memcpy(exact.get(), bytes.data(), n);
        f(std::span<const BYTE>(exact.get(), n), n);
    }
}

TEST_F(Readers, CutModuleFilesAnswerZero) {
    std::string bytes = ReadNativeFile(Module());
    std::vector<BYTE> block;
    ASSERT_GT(VLReadFileVersionBlock(Module(), block), 0u);
    // Cuts spread over the file, and every cut inside the resource section and the section table.
    std::vector<BYTE> section;
    ASSERT_TRUE(VLReadElfSection(Module(), ".vlrsrc", section));
    size_t at = bytes.find(std::string(section.begin(), section.begin() + 64));
    ASSERT_NE(at, std::string::npos);
    std::vector<size_t> cuts;
    for (size_t n = 0; n < bytes.size(); n += bytes.size() / 97 + 1)
        cuts.push_back(n);
    for (size_t n = at; n < at + section.size(); n += 7)
        cuts.push_back(n);
    for (size_t n = bytes.size() - 1; n + 2048 > bytes.size(); n -= 13)
        cuts.push_back(n);
    std::string cut = Scratch("CUT.DLL");
    for (size_t n : cuts) {
        WriteNativeFile(cut, bytes.substr(0, n));
        EXPECT_EQ(VLReadFileVersionBlock(cut, block), 0u) << n;
    }
}

TEST_F(Readers, CutBlobsAndVersionBlocksFailCleanly) {
    std::vector<BYTE> section;
    ASSERT_TRUE(VLReadElfSection(Module(), ".vlrsrc", section));
    std::vector<VLResEntry> entries;
    ASSERT_TRUE(VLParseResBlob(section, entries));
    ForEachCut(section, 1, [](std::span<const BYTE> cut, size_t) {
        std::vector<VLResEntry> e;
        bool parsed = VLParseResBlob(cut, e);
        // The listing decodes every record it can and names a blob that does not parse; it never overreads.
        EXPECT_EQ(VLDumpResBlob(cut).rfind("malformed: ", 0) == 0, !parsed);
    });

    std::vector<BYTE> block;
    size_t length = VLReadFileVersionBlock(Module(), block);
    ASSERT_GT(length, 0u);
    ForEachCut(block, 1, [&](std::span<const BYTE> cut, size_t n) {
        VLVersionNode root;
        size_t got = VLParseVersionBlock(cut, root);
        if (n < length) {
            EXPECT_EQ(got, 0u) << n;
        }
    });
}

} // namespace
