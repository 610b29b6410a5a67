// The implode/explode codec: the published format's streams, round trips, outside implementations
// both ways, damaged input and the work areas.

#include "CodecUtil.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {

std::string Noise(size_t n, unsigned seed) {
    std::string s(n, '\0');
    unsigned x = seed * 2654435761u + 7;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 23);
    }
    return s;
}

// A megabyte that compresses like real data: words, numbers, runs and stretches of noise.
std::string MixedMegabyte() {
    static const char* words[] = {"calendar ",     "event ",   "album ",
                                  "thumbnail\r\n", "Vellora ", "2025-03-04 "};
    std::string s;
    unsigned x = 1;
    while (s.size() < (1u << 20)) {
        x = x * 1103515245u + 12345u;
        switch ((x >> 16) % 8) {
        case 0:
            s += Noise(300, x);
            break;
        case 1:
            s += std::string(50 + (x >> 8) % 600, char(x >> 24));
            break;
        case 2:
            s += std::to_string(x % 100000);
            break;
        default:
            s += words[(x >> 12) % 6];
            break;
        }
    }
    s.resize(1u << 20);
    return s;
}

struct Sample {
    const char* name;
    std::string bytes;
};

const std::vector<Sample>& Samples() {
    static const std::vector<Sample> samples = [] {
        std::string all;
        for (int r = 0; r < 40; ++r)
            for (int b = 0; b < 256; ++b)
                all += char(b);
        return std::vector<Sample>{
            {"empty", ""},
            {"one byte", "x"},
            {"4095 bytes", MixedMegabyte().substr(7000, 4095)},
            {"1 MB", MixedMegabyte()},
            {"zeros", std::string(100000, '\0')},
            {"noise", Noise(65536, 3)},
            {"every byte", all},
        };
    }();
    return samples;
}

class CodecTools : public PlatformTestEnv {
protected:
    std::string NodePkware(const char* tool) {
        std::string js = std::string(std::getenv("VL_SOURCE_DIR")) +
                         "/tools/node/node_modules/node-pkware/dist/bin/" + tool + ".js";
        if (RunCommand("command -v node").empty() || RunCommand("test -f '" + js + "' && echo y").empty())
            return "";
        return "node '" + js + "'";
    }
};

} // namespace

TEST(Codec, WritesAndReadsThePublishedStreams) {
    // The format's own example: "AIAIAIAIAIAIA" in binary mode with a 1024-byte dictionary.
    const std::string example("\x00\x04\x82\x24\x25\x8F\x80\x7F", 8);
    std::string out;
    EXPECT_EQ(Explode(example, out), CMP_NO_ERROR);
    EXPECT_EQ(out, "AIAIAIAIAIAIA");
    EXPECT_EQ(Implode("AIAIAIAIAIAIA", CMP_BINARY, 1024), example);
    // An empty input is the header and the end code 519.
    EXPECT_EQ(Hex(Implode("", CMP_BINARY, 2048)), "00 05 01 FF ");
    EXPECT_EQ(Hex(Implode("", CMP_ASCII, 4096)), "01 06 01 FF ");
    EXPECT_EQ(Hex(Implode("ABC", CMP_BINARY, 2048).substr(0, 2)), "00 05 ");
}

TEST(Codec, RoundTripsEveryModeAndDictionary) {
    for (const auto& s : Samples())
        for (unsigned type : {CMP_BINARY, CMP_ASCII})
            for (unsigned dsize : {1024u, 2048u, 4096u}) {
                SCOPED_TRACE(testing::Message() << s.name << ", type " << type << ", " << dsize);
                unsigned r = 99;
                std::string packed = Implode(s.bytes, type, dsize, &r);
                EXPECT_EQ(r, CMP_NO_ERROR);
                ASSERT_GE(packed.size(), 2u);
                EXPECT_EQ(unsigned(packed[0]), type);
                EXPECT_EQ(unsigned(packed[1]), dsize == 1024 ? 4u : dsize == 2048 ? 5u : 6u);
                std::string out;
                EXPECT_EQ(Explode(packed, out), CMP_NO_ERROR);
                EXPECT_TRUE(out == s.bytes) << "sizes " << out.size() << " and " << s.bytes.size();
            }
}

// A match that ends exactly where the imploder's buffer ends, with input still to come: the rest was
// left unread and the stream ended early (found by fuzzing). Runs of one byte after a few others hit
// that point for some lengths; every length around it must come back whole.
TEST(Codec, AMatchEndingWhereTheBufferEndsKeepsTheRestOfTheInput) {
    const std::string head = std::string(1037, '\0') + '\x80' + std::string(388, '\0') + '\x80' +
                             std::string(67, '\0') + std::string(967, '\xF0') + std::string(33, '\0') + '\x80' +
                             std::string(67, '\0');
    for (unsigned dsize : {1024u, 2048u, 4096u})
        for (size_t tail = 6100; tail < 6700; ++tail) {
            const std::string data = head + std::string(tail, '\xF0');
            std::string out;
            ASSERT_EQ(Explode(Implode(data, CMP_BINARY, dsize), out), CMP_NO_ERROR);
            ASSERT_TRUE(out == data) << dsize << ", tail " << tail << ": " << out.size() << " of " << data.size();
        }
}

TEST(Codec, RefusesBadParameters) {
    std::vector<char> work(CMP_BUFFER_SIZE);
    CodecIo io;
    unsigned type = 2, dsize = 2048;
    EXPECT_EQ(implode(CodecIo::Read, CodecIo::Write, work.data(), &io, &type, &dsize), CMP_INVALID_MODE);
    type = CMP_BINARY;
    for (unsigned bad : {0u, 512u, 3000u, 8192u}) {
        dsize = bad;
        EXPECT_EQ(implode(CodecIo::Read, CodecIo::Write, work.data(), &io, &type, &dsize),
                  CMP_INVALID_DICTSIZE);
    }
    EXPECT_TRUE(io.out.empty());
}

TEST(Codec, DamagedInputFailsAndStopsInsideItsBuffers) {
    const std::string& original = Samples()[3].bytes;
    const std::string packed = Implode(original, CMP_BINARY, 2048);
    const struct {
        const char* what;
        std::string bytes;
        unsigned want;
    } cases[] = {
        {"nothing", "", CMP_ABORT},
        {"half a header", std::string("\x00", 1), CMP_ABORT},
        {"header only", std::string("\x00\x05", 2), CMP_ABORT},
        {"cut in half", packed.substr(0, packed.size() / 2), CMP_ABORT},
        {"last byte missing", packed.substr(0, packed.size() - 1), CMP_ABORT},
        {"mode 2", std::string("\x02\x05\x01\xFF", 4), CMP_INVALID_MODE},
        {"dictionary bits 3", std::string("\x00\x03\x01\xFF", 4), CMP_INVALID_DICTSIZE},
        {"dictionary bits 7", std::string("\x01\x07\x01\xFF", 4), CMP_INVALID_DICTSIZE},
        // A match of length 3 at distance 1 before any byte was written.
        {"distance before the start", std::string("\x00\x04\x1F\x00\x00", 5), CMP_BAD_DATA},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(Explode(c.bytes, out), c.want) << c.what;
        // What came out before the failure is the original's beginning, nothing else.
        EXPECT_EQ(out, original.substr(0, out.size())) << c.what;
    }
    // Noise after a valid header ends one way or another, with no more output than it can encode.
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::string junk = std::string("\x00\x06", 2) + Noise(200 + seed, seed);
        junk[0] = char(seed & 1);
        std::string out;
        unsigned r = Explode(junk, out);
        EXPECT_LE(r, CMP_ABORT);
        EXPECT_LE(out.size(), junk.size() * 8 / 22 * 518);
    }
}

TEST(Codec, WriterMayDropWhatDoesNotFit) {
    const std::string& original = Samples()[3].bytes;
    std::string out;
    EXPECT_EQ(Explode(Implode(original, CMP_ASCII, 4096), out, 100), CMP_NO_ERROR);
    EXPECT_EQ(out, original.substr(0, 100));
}

TEST(Codec, KeepsToItsWorkAreas) {
    const std::string& original = Samples()[3].bytes;
    for (size_t skew : {0, 1, 3}) {
        // Guard bytes on both sides of a work area of exactly the documented size, at odd alignments too.
        std::vector<char> mem(CMP_BUFFER_SIZE + 128 + skew, char(0xA5));
        char* work = mem.data() + 64 + skew;
        CodecIo io;
        io.in = original;
        io.chunk = 777;
        unsigned type = CMP_ASCII, dsize = 4096;
        ASSERT_EQ(implode(CodecIo::Read, CodecIo::Write, work, &io, &type, &dsize), CMP_NO_ERROR);
        for (size_t i = 0; i < 64 + skew; ++i)
            ASSERT_EQ(mem[i], char(0xA5)) << skew;
        for (size_t i = 64 + skew + CMP_BUFFER_SIZE; i < mem.size(); ++i)
            ASSERT_EQ(mem[i], char(0xA5)) << skew;

        std::vector<char> emem(EXP_BUFFER_SIZE + 128 + skew, char(0x5A));
        CodecIo eio;
        eio.in = io.out;
        eio.chunk = 5;
        ASSERT_EQ(explode(CodecIo::Read, CodecIo::Write, emem.data() + 64 + skew, &eio), CMP_NO_ERROR);
        EXPECT_TRUE(eio.out == original);
        for (size_t i = 0; i < 64 + skew; ++i)
            ASSERT_EQ(emem[i], char(0x5A)) << skew;
        for (size_t i = 64 + skew + EXP_BUFFER_SIZE; i < emem.size(); ++i)
            ASSERT_EQ(emem[i], char(0x5A)) << skew;
    }
}

TEST_F(CodecTools, NodePkwareExplodesOurStreams) {
    std::string tool = NodePkware("explode");
    if (tool.empty()) GTEST_SKIP() << "node-pkware is not installed (tools/node)";
    for (const auto& s : Samples())
        for (auto [type, dsize] : {std::pair{CMP_BINARY, 2048u}, std::pair{CMP_ASCII, 4096u}}) {
            // Each run of the tool costs a node start-up; the samples that differ in kind are enough.
            if (s.bytes.size() > 4095 && s.bytes.size() != (1u << 20)) continue;
            SCOPED_TRACE(testing::Message() << s.name << ", type " << type);
            std::string in = Scratch("in.pk"), out = Scratch("out");
            WriteNativeFile(in, Implode(s.bytes, type, dsize));
            int rc = 0;
            std::string log = RunCommand(tool + " '" + in + "' --output='" + out + "' 2>&1", &rc);
            ASSERT_EQ(rc, 0) << log;
            EXPECT_TRUE(ReadNativeFile(out) == s.bytes);
        }
}

TEST_F(CodecTools, WeExplodeNodePkwareStreams) {
    std::string tool = NodePkware("implode");
    if (tool.empty()) GTEST_SKIP() << "node-pkware is not installed (tools/node)";
    for (const auto& s : Samples()) {
        // Below three bytes node-pkware writes a stream that its own explode cannot read either
        // (nothing at all for an empty input), so there is nothing to compare.
        if (s.bytes.size() < 3 || (s.bytes.size() > 4095 && s.bytes.size() != (1u << 20))) continue;
        for (const char* flags : {"--binary --medium", "--ascii --large"}) {
            SCOPED_TRACE(testing::Message() << s.name << ", " << flags);
            std::string in = Scratch("in"), out = Scratch("out.pk");
            WriteNativeFile(in, s.bytes);
            int rc = 0;
            std::string log =
                RunCommand(tool + " '" + in + "' " + flags + " --output='" + out + "' 2>&1", &rc);
            ASSERT_EQ(rc, 0) << log;
            std::string packed = ReadNativeFile(out), got;
            EXPECT_EQ(Explode(packed, got), CMP_NO_ERROR);
            EXPECT_TRUE(got == s.bytes);
        }
    }
}

TEST_F(CodecTools, LibstormExplodesOurStreams) {
    std::string tool = std::string(std::getenv("VL_BIN_DIR")) + "/vl_storm_explode";
    if (RunCommand("test -x '" + tool + "' && echo y").empty()) GTEST_SKIP() << "libstorm-dev was not found";
    for (const auto& s : Samples()) {
        // The library refuses any input of four bytes or fewer, and so the empty stream.
        if (s.bytes.empty()) continue;
        SCOPED_TRACE(s.name);
        std::string in = Scratch("in.pk"), out = Scratch("out");
        WriteNativeFile(in, Implode(s.bytes, CMP_BINARY, 2048));
        int rc = 0;
        std::string log =
            RunCommand("'" + tool + "' '" + in + "' '" + out + "' " + std::to_string(s.bytes.size()), &rc);
        ASSERT_EQ(rc, 0) << log;
        EXPECT_TRUE(ReadNativeFile(out) == s.bytes);
    }
}
