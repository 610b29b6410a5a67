/*
 * Supplies test data and plumbing: an in-memory file that carries data through the LZH codec,
 * repeatable text and noise, paths taken from the environment, shell commands, and quoted or hex
 * output. EncodeLzh and DecodeLzh each use a new codec, so no state passes between calls.
 */
#include "TestSupport.h"

#include "installer/CLzhCodec.h"
#include "testing/PlatformTestEnv.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Returns fewer bytes near the end and 0 at it. The position must not pass the size, as the
// unsigned subtraction would wrap.
UINT CMemMultiFile::ReadRaw(void* buffer, UINT n) {
    size_t take = std::min<size_t>(n, m_data.size() - m_pos);
    std::memcpy(buffer, m_data.data() + m_pos, take);
    m_pos += take;
    return UINT(take);
}

void CMemMultiFile::WriteRaw(const void* buffer, UINT n) {
    m_data.append(static_cast<const char*>(buffer), n);
}

// The same seed gives the same text, and its repeated words give the codec matches to find.
std::string MakeText(size_t n, unsigned seed) {
    static const char* const words[] = {"calendar", "event",   "the",      "of",     "month", "week",
                                        "holiday",  "and",     "print",    "layout", "a",     "picture",
                                        "birthday", "note",    "year",     "day",    "to",    "in",
                                        "setup",    "archive", "diskette", "\r\n",   ", ",    ". "};
    std::string s;
    // The longest word has 8 letters plus a space, so s grows to at most n + 8 before the cut.
    s.reserve(n + 16);
    unsigned x = seed;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        // Uses the high bits, since the low bits of such a generator repeat in short cycles.
        s += words[(x >> 16) % (sizeof words / sizeof words[0])];
        s += ' ';
    }
    s.resize(n);
    return s;
}

std::string MakeRandom(size_t n, unsigned seed) {
    std::string s(n, '\0');
    unsigned x = seed;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 23);
    }
    return s;
}

std::string EncodeLzh(const std::string& data) {
    CMemMultiFile src(data), dst;
    CLzhCodec codec;
    codec.Encode(&src, &dst);
    return dst.Data();
}

std::string DecodeLzh(const std::string& body, size_t unpacked) {
    CMemMultiFile src(body), dst;
    CLzhCodec codec;
    codec.Decode(&src, &dst, DWORD(body.size()), DWORD(unpacked));
    EXPECT_FALSE(codec.HasOverrun());
    return dst.Data();
}

namespace {
std::string EnvOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset.
    return v && *v ? v : fallback;
}
} // namespace

std::string ToolPath(const std::string& name) {
    return EnvOr("VL_SOURCE_DIR", ".") + "/installer/tests/" + name;
}

std::string DataPath(const std::string& name) {
    return EnvOr("VL_TEST_DATA", "data") + "/" + name;
}

// A quote closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string MustRun(const std::string& cmd) {
    int rc = 0;
    // The redirection binds to the last command if cmd holds several.
    std::string out = RunCommand(cmd + " 2>&1", &rc);
    EXPECT_EQ(rc, 0) << cmd << "\n" << out;
    return out;
}

std::string J(const std::string& s) {
    std::string q = "\"";
    // Escapes byte by byte, so a two-byte UTF-8 letter becomes two escapes. The unsigned type
    // keeps high bytes from turning negative.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            q += buf;
        } else {
            q += char(c);
        }
    }
    return q + "\"";
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string h;
    for (unsigned char c : bytes) {
        h += digits[c >> 4];
        h += digits[c & 15];
    }
    return h;
}

// The first bit is the highest of its byte: 1, 0, 1 gives 0xA0. Ten bits round up to two bytes,
// then extraZeros bytes follow.
std::string BitWriter::Bytes(size_t extraZeros) const {
    std::string out((m_bits.size() + 7) / 8 + extraZeros, '\0');
    for (size_t i = 0; i < m_bits.size(); ++i)
        if (m_bits[i]) out[i / 8] = char(out[i / 8] | (0x80 >> (i % 8)));
    return out;
}
