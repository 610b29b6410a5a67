#include "TestSupport.h"

#include "installer/CLzhCodec.h"
#include "installer/CStoredCodec.h"

#include <gtest/gtest.h>

TEST(CLzhCodec, RoundTripsEverySizeClass) {
    const std::vector<std::string> inputs = {
        "",
        "x",
        "xy",
        MakeText(8191),
        MakeText(8192),
        MakeText(8193),
        MakeText(8448),
        MakeText(16384),
        MakeText(16385),
        std::string(300000, 'q'),
        MakeRandom(100000),
        MakeText(2000000, 7),
    };
    for (const auto& in : inputs) {
        std::string body = EncodeLzh(in);
        EXPECT_EQ(DecodeLzh(body, in.size()), in) << "size " << in.size();
    }
}

namespace {
// Decodes a hand-made stream; gives the CMultiFileException cause, or 0 when it decoded.
LONG DecodeCause(const std::string& body, size_t unpacked, std::string* out = nullptr) {
    CMemMultiFile src(body), dst;
    CLzhCodec codec;
    try {
        codec.Decode(&src, &dst, DWORD(body.size()), DWORD(unpacked));
    } catch (const CMultiFileException& e) {
        return e.m_cause;
    }
    if (out) *out = dst.Data();
    return 0;
}

// Block start with a one-symbol code-length alphabet (symbol 3: every literal/length code is 1 bit).
BitWriter OneBitLengths(unsigned blockSize = 1) {
    BitWriter b;
    b.Put(16, blockSize).Put(5, 0).Put(5, 3);
    return b;
}
} // namespace

TEST(CLzhCodec, DamagedTablesGiveCodeFour) {
    struct Case {
        const char* label;
        BitWriter bits;
    };
    std::vector<Case> cases = {
        {"code-length count 31", BitWriter().Put(16, 1).Put(5, 31)},
        {"code-length count 20", BitWriter().Put(16, 1).Put(5, 20)},
        {"one code-length symbol 19", BitWriter().Put(16, 1).Put(5, 0).Put(5, 19)},
        {"one code-length symbol 31", BitWriter().Put(16, 1).Put(5, 0).Put(5, 31)},
        {"unary length 17", BitWriter().Put(16, 1).Put(5, 1).Put(3, 7).Put(10, 0x3FF).Put(1, 0)},
        {"unary length past the window", BitWriter().Put(16, 1).Put(5, 1).Put(3, 7).Put(13, 0x1FFF)},
        {"zero run past the code-length count",
         BitWriter().Put(16, 1).Put(5, 4).Put(3, 1).Put(3, 1).Put(3, 0).Put(2, 2)},
        {"code lengths that underfill", BitWriter().Put(16, 1).Put(5, 2).Put(3, 1).Put(3, 0)},
        {"code lengths that overfill",
         BitWriter().Put(16, 1).Put(5, 3).Put(3, 1).Put(3, 1).Put(3, 1).Put(2, 0)},
        {"literal count 511", OneBitLengths().Put(9, 511)},
        {"one literal symbol 510", OneBitLengths().Put(9, 0).Put(9, 510)},
        {"one literal symbol 511", OneBitLengths().Put(9, 0).Put(9, 511)},
        {"literal lengths that overfill", OneBitLengths().Put(9, 3)},
        // Code-length symbols 1 and 3 (one bit each): a run of 3 + 15 zeros in a count of 5.
        {"zero run past the literal count", BitWriter()
                                                .Put(16, 1)
                                                .Put(5, 4)
                                                .Put(3, 0)
                                                .Put(3, 1)
                                                .Put(3, 0)
                                                .Put(2, 0)
                                                .Put(3, 1)
                                                .Put(9, 5)
                                                .Put(1, 0)
                                                .Put(4, 15)},
        {"long zero run past the literal count", BitWriter()
                                                     .Put(16, 1)
                                                     .Put(5, 4)
                                                     .Put(3, 0)
                                                     .Put(3, 0)
                                                     .Put(3, 1)
                                                     .Put(2, 0)
                                                     .Put(3, 1)
                                                     .Put(9, 30)
                                                     .Put(1, 0)
                                                     .Put(9, 20)},
        {"distance count 15", OneBitLengths().Put(9, 2).Put(4, 15)},
        {"one distance symbol 14", OneBitLengths().Put(9, 2).Put(4, 0).Put(4, 14)},
        {"distance lengths that underfill", OneBitLengths().Put(9, 2).Put(4, 1).Put(3, 1)},
        {"distance unary length 17", OneBitLengths().Put(9, 2).Put(4, 1).Put(3, 7).Put(10, 0x3FF).Put(1, 0)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(DecodeCause(c.bits.Bytes(8), 100), CMultiFileException::corruptTable);
    }
}

TEST(CLzhCodec, AOneSymbolBlockRepeatsItWithoutFurtherBits) {
    // 20000 symbols, more than two pieces, from a body that ends right after the tables.
    BitWriter b;
    b.Put(16, 20000).Put(5, 0).Put(5, 0).Put(9, 0).Put(9, 'x').Put(4, 0).Put(4, 0);
    std::string body = b.Bytes();
    CMemMultiFile src(body), dst;
    CLzhCodec codec;
    codec.Decode(&src, &dst, DWORD(body.size()), 20000);
    EXPECT_FALSE(codec.HasOverrun());
    EXPECT_TRUE(dst.Data() == std::string(20000, 'x'));
}

TEST(CLzhCodec, AnOverlappingDistanceOneMatchRepeatsTheLastByte) {
    // Literal 'a' and length 256 (symbol 509), one bit each; the only distance class is 0 (distance 1).
    BitWriter b;
    const int matches = 40; // 1 + 40 * 256 bytes: a copy is pending across the 8192-byte piece
    b.Put(16, 1 + matches);
    b.Put(5, 4).Put(3, 0).Put(3, 0).Put(3, 1).Put(2, 0).Put(3, 1); // code-length codes 2 -> 0, 3 -> 1
    b.Put(9, 510);
    b.Put(1, 0).Put(9, 97 - 20);       // 97 zeros
    b.Put(1, 1);                       // 'a': length 1
    b.Put(1, 0).Put(9, 509 - 98 - 20); // zeros up to 508
    b.Put(1, 1);                       // 509: length 1
    b.Put(4, 0).Put(4, 0);
    b.Put(1, 0);
    for (int i = 0; i < matches; ++i)
        b.Put(1, 1);
    std::string out;
    ASSERT_EQ(DecodeCause(b.Bytes(), 1 + matches * 256, &out), 0);
    EXPECT_TRUE(out == std::string(1 + matches * 256, 'a'));
}

TEST(CLzhCodec, ACopyFromBeforeTheStartReadsZeros) {
    // Length 3 at the largest distance before anything was written: the window starts zeroed.
    BitWriter b;
    b.Put(16, 1).Put(5, 0).Put(5, 0).Put(9, 0).Put(9, 256).Put(4, 0).Put(4, 13).Put(12, 4095);
    std::string out;
    ASSERT_EQ(DecodeCause(b.Bytes(), 3, &out), 0);
    EXPECT_EQ(out, std::string(3, '\0'));
}

TEST(CLzhCodec, AnEmptyEntryReadsAndWritesNothing) {
    CMemMultiFile src("garbage"), dst;
    CLzhCodec codec;
    codec.Decode(&src, &dst, 7, 0);
    EXPECT_EQ(src.GetBytesRead(), 0);
    EXPECT_EQ(dst.GetBytesWritten(), 0);
}

namespace {
int g_failures = 0;
BYTE* FailingAllocator(UINT size) {
    // Fails the first attempts, and any size that still holds more than a few groups.
    if (g_failures > 0) {
        --g_failures;
        return nullptr;
    }
    return new BYTE[size];
}
BYTE* TinyAllocator(UINT size) {
    return size > 200 ? nullptr : new BYTE[size];
}
} // namespace

TEST(CLzhCodec, TheBlockBufferShrinksByTenthsUntilItCanBeHad) {
    g_failures = 2;
    CLzhHuffman::SetBlockAllocator(FailingAllocator);
    {
        CLzhCodec codec;
        CMemMultiFile src(MakeText(50000)), dst;
        codec.Encode(&src, &dst);
        EXPECT_EQ(codec.Huffman().GetBlockBufferSize(), 13266u); // 16384 -> 14742 -> 13266
        EXPECT_TRUE(DecodeLzh(dst.Data(), 50000) == MakeText(50000));
    }
    // A tiny buffer sends a block every few groups; each must stay within it.
    CLzhHuffman::SetBlockAllocator(TinyAllocator);
    {
        CLzhCodec codec;
        std::string data = MakeText(30000, 2) + std::string(5000, 'z');
        CMemMultiFile src(data), dst;
        codec.Encode(&src, &dst);
        EXPECT_LE(codec.Huffman().GetBlockBufferSize(), 200u);
        EXPECT_TRUE(DecodeLzh(dst.Data(), data.size()) == data);
    }
    CLzhHuffman::SetBlockAllocator(nullptr);
}

TEST(CLzhCodec, TheInlineBitReaderPullsAndRefusesAsRefillDoes) {
    // A member told to stop at every length, its source cut where the second 4096-byte read starts or
    // one byte short of its end: whether the cut is reached, and so refused, depends on exactly how far
    // the reader has pulled ahead. Both top-ups must give the same bytes and the same verdict.
    const std::string text = MakeText(12000, 5) + MakeRandom(3000, 5);
    const std::string body = EncodeLzh(text);
    ASSERT_GT(body.size(), 4200u);
    auto run = [&](size_t unpacked, size_t cut) {
        CMemMultiFile src(body.substr(0, cut)), dst;
        CLzhCodec codec;
        LONG cause = 0;
        try {
            codec.Decode(&src, &dst, DWORD(body.size()), DWORD(unpacked));
        } catch (const CMultiFileException& e) {
            cause = e.m_cause;
        }
        return std::to_string(codec.HasOverrun()) + " " + std::to_string(cause) + " " +
               std::to_string(dst.Data().size()) + " " + std::to_string(dst.Crc().Value());
    };
    int refused[2] = {};
    for (size_t cut : {size_t(4096), body.size() - 1}) {
        for (size_t unpacked = 1; unpacked <= text.size(); ++unpacked) {
            CLzhHuffman::SetPlainBitReader(true);
            const std::string plain = run(unpacked, cut);
            CLzhHuffman::SetPlainBitReader(false);
            const std::string fast = run(unpacked, cut);
            ASSERT_EQ(fast, plain) << "cut " << cut << ", " << unpacked << " bytes";
            ++refused[fast[0] == '1'];
        }
    }
    // Both verdicts occur at both cuts.
    EXPECT_GT(refused[0], 1000);
    EXPECT_GT(refused[1], 1000);
}

TEST(CStoredCodec, CopiesAndFailsOnAShortSource) {
    CMemMultiFile src(MakeRandom(40000)), dst;
    CStoredCodec codec;
    codec.Decode(&src, &dst, 40000, 0);
    EXPECT_TRUE(dst.Data() == MakeRandom(40000));

    CMemMultiFile shortSrc("abc"), dst2;
    try {
        codec.Decode(&shortSrc, &dst2, 10, 10);
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::endOfFile);
        EXPECT_EQ(e.m_lOsError, -1);
    }
    EXPECT_EQ(dst2.Data(), "abc");

    CMemMultiFile in(MakeText(40000)), out;
    codec.Encode(&in, &out);
    EXPECT_TRUE(out.Data() == MakeText(40000));
}
