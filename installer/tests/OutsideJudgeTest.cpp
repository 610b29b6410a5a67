// Our encoder's streams judged by outside lh5 decoders, and outside streams judged by our decoder.

#include "TestSupport.h"

#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {
struct EncodeCase {
    const char* label;
    std::string data;
    bool oneSymbol; // bsdtar refuses valid blocks whose alphabet is sent as a count of 0 and one symbol
};

std::vector<EncodeCase> EncodeCases() {
    return {
        {"empty", "", true}, // its one block is sent in the one-symbol form
        {"one byte", "x", true},
        {"two bytes", "xy", false},
        {"8191 text", MakeText(8191), false},
        {"8192 text", MakeText(8192), false},
        {"8193 text", MakeText(8193), false},
        {"8448 text", MakeText(8448), false},
        {"16384 text", MakeText(16384), false},
        {"16385 text", MakeText(16385), false},
        {"300 KB of one byte", std::string(300 * 1024, 'q'), false},
        {"100 KB random", MakeRandom(100 * 1024), false},
        {"2 MB text", MakeText(2 * 1024 * 1024, 7), false},
    };
}
} // namespace

class OutsideJudge : public PlatformTestEnv {};

TEST_F(OutsideJudge, LhasaAndBsdtarDecodeOurEncoderByteForByte) {
    for (const auto& c : EncodeCases()) {
        SCOPED_TRACE(c.label);
        std::string body = EncodeLzh(c.data);
        EXPECT_EQ(DecodeLzh(body, c.data.size()), c.data);
        std::string dir = Scratch(std::string("case-") + std::to_string(c.data.size()));
        WriteNativeFile(dir + "/body.bin", body);
        WriteNativeFile(dir + "/original.bin", c.data);
        std::string lzh = dir + "/member.lzh";
        MustRun(PythonPath() + " " + ShellQuote(ToolPath("lzhwrap.py")) + " wrap " +
                ShellQuote(dir + "/body.bin") + " " + ShellQuote(dir + "/original.bin") + " " +
                ShellQuote(lzh) + " member.bin");

        // lhasa by its own name: "lha" may be another program once jlha-utils is installed.
        std::string out = dir + "/lhasa";
        MustRun("mkdir -p " + ShellQuote(out) + " && lhasa xqfw=" + ShellQuote(out) + " " + ShellQuote(lzh));
        EXPECT_TRUE(ReadNativeFile(out + "/member.bin") == c.data) << "lhasa output differs";
        MustRun("lhasa tq " + ShellQuote(lzh));

        if (!c.oneSymbol) {
            int rc = 0;
            std::string got = RunCommand("bsdtar -xOf " + ShellQuote(lzh) + " 2>/dev/null", &rc);
            EXPECT_EQ(rc, 0);
            EXPECT_TRUE(got == c.data) << "bsdtar output differs";
        }
    }
}
