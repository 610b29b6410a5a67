/*
 * Checks case mapping and the conversions between the ANSI, OEM, UTF-8 and UTF-16 forms of text.
 * The whole-table tests run a Python script, parse its output into one table per name, and compare
 * it with what the functions make of a string holding every byte value. The remaining tests use
 * small literal cases for malformed input, buffer sizes, default characters and error codes.
 */
#include "base/CodePage.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Tables of 256 hex fields made by Python's own codecs (tests/data/codepages.py).
std::map<std::string, std::vector<std::string>> PythonTables(const std::string& names) {
    std::string script = std::string(std::getenv("VL_TEST_DATA")) + "/codepages.py";
    int rc = -1;
    std::string out = RunCommand(PythonPath() + " " + script + " " + names, &rc);
    EXPECT_EQ(rc, 0) << out;
    std::map<std::string, std::vector<std::string>> tables;
    std::istringstream lines(out);
    std::string line;
    // An output line is a table name followed by its hex fields, so one script run can deliver
    // several tables.
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name, f;
        fields >> name;
        while (fields >> f)
            tables[name].push_back(f);
        EXPECT_EQ(tables[name].size(), 256u) << name;
    }
    return tables;
}

std::string Hex(std::string_view bytes) {
    std::string s;
    char buf[3];
    // The BYTE cast prevents sign extension: a negative char for 0xE9 would otherwise format as
    // ffffffe9 and be cut to "ff" by the three-byte buffer.
    for (char c : bytes)
        std::snprintf(buf, sizeof buf, "%02x", BYTE(c)), s += buf;
    return s;
}

std::string AllBytes() {
    std::string s(256, '\0');
    for (int i = 0; i < 256; ++i)
        s[size_t(i)] = char(i);
    return s;
}

} // namespace

TEST(CodePage, CaseTableMatchesPythonsSingleCharacterUpperCase) {
    auto t = PythonTables("upper");
    std::string bytes = AllBytes();
    // The explicit length carries the conversion past the zero byte at index 0.
    CharUpperBuff(bytes.data(), 256);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(Hex(bytes.substr(size_t(i), 1)), t["upper"][size_t(i)]) << "byte " << i;
        // The single-character form of CharUpper agrees with the string form.
        if (i) {
            // A character passed in place of a pointer comes back the same way; 0 is left out
            // because it would be a null pointer.
            EXPECT_EQ(uintptr_t(CharUpper(reinterpret_cast<LPSTR>(uintptr_t(i)))),
                      uintptr_t(BYTE(bytes[size_t(i)])));
        }
    }
}

TEST(CodePage, AnsiRoundTripsEveryByteThroughUtf8AndUtf16) {
    auto t = PythonTables("ansi2utf8");
    std::string bytes = AllBytes();
    std::string utf8 = VLAnsiToUtf8(bytes);
    std::string expected;
    for (auto& f : t["ansi2utf8"])
        expected += f;
    // Fields differ in length, since one ANSI byte can become several UTF-8 bytes, so the joined
    // text is compared as a whole.
    EXPECT_EQ(Hex(utf8), expected);
    EXPECT_EQ(VLUtf8ToAnsi(utf8), bytes);
    EXPECT_EQ(VLUtf16ToAnsi(VLAnsiToUtf16(bytes)), bytes);
}

TEST(CodePage, OemConversionMatchesPythonsCp437) {
    auto t = PythonTables("ansi2oem oem2ansi");
    std::string a = AllBytes(), o = AllBytes();
    ASSERT_TRUE(AnsiToOemBuff(a.data(), a.data(), 256)); // in place, as callers do
    ASSERT_TRUE(OemToAnsiBuff(o.data(), o.data(), 256));
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(Hex(a.substr(size_t(i), 1)), t["ansi2oem"][size_t(i)]) << "ANSI byte " << i;
        EXPECT_EQ(Hex(o.substr(size_t(i), 1)), t["oem2ansi"][size_t(i)]) << "OEM byte " << i;
    }
    // Byte 0x80 is the euro sign in cp1252; cp437 has none, hence the '?'.
    char s[] = "\xc4rger \x80 \xe9t\xe9";
    ASSERT_TRUE(AnsiToOem(s, s));
    EXPECT_STREQ(s, "\x8erger ? \x82t\x82");
}

TEST(CodePage, MalformedUtf8BecomesQuestionMarks) {
    // A cut or invalid sequence becomes one '?' for its longest valid-looking start, as Python's decoder
    // with errors="replace" gives one U+FFFD.
    struct Case {
        const char* utf8;
        const char* ansi;
    } cases[] = {
        {"caf\xc3\xa9", "caf\xe9"},
        {"\xe2\x82\xac", "\x80"}, // euro sign
        {"\xe2\x82"
         "A",
         "?A"},                        // cut three-byte sequence
        {"\xc0\xaf", "??"},            // overlong
        {"\xed\xa0\x80", "???"},       // encoded surrogate
        {"\xf0\x9f\x98\x80!", "?!"},   // outside the BMP and outside cp1252
        {"\xc2\x81\xc2\x80", "\x81?"}, // U+0081 keeps its byte, U+0080 has none
        {"\xff", "?"},
    };
    // Comparing hex keeps failure messages readable for bytes that do not print.
    for (auto& c : cases)
        EXPECT_EQ(Hex(VLUtf8ToAnsi(c.utf8)), Hex(c.ansi)) << Hex(c.utf8);
}

TEST(CodePage, MultiByteToWideCharSizeRules) {
    // -1 converts the terminator too and counts it; a room of 0 asks for the size.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80x", -1, nullptr, 0), 3);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80x", 2, nullptr, 0), 2);
    // Filling with 1 makes the 0 expected in w[2] proof that the terminator was written.
    WCHAR w[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80x", -1, w, 8), 3);
    EXPECT_EQ(w[0], 0x20AC);
    EXPECT_EQ(w[1], u'x');
    EXPECT_EQ(w[2], 0);
    EXPECT_EQ(MultiByteToWideChar(CP_OEMCP, 0, "\x82", 1, w, 8), 1);
    EXPECT_EQ(w[0], 0x00E9);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xf0\x9f\x98\x80", 4, w, 8), 2); // a surrogate pair
    EXPECT_EQ(w[0], 0xD83D);
    EXPECT_EQ(w[1], 0xDE00);
    SetLastError(0);
    // Three letters and the terminator need four places, one more than the room given.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, w, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // A source length of 0 is an error, not an empty conversion.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, w, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(MultiByteToWideChar(850, 0, "abc", 3, w, 8), 0);
}

TEST(CodePage, WideCharToMultiByteDefaultsAndSizes) {
    const WCHAR text[] = {u'a', 0x20AC, 0x3042, 0xD83D, 0xDE00, 0xD800, 0};
    // The terms are a, the euro sign, U+3042, the surrogate pair, the lone surrogate written as
    // U+FFFD, and the terminator: 15 bytes.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), 1 + 3 + 3 + 4 + 3 + 1);
    char buf[32];
    BOOL used = -1;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, buf, 32, nullptr, &used), 6);
    EXPECT_STREQ(buf, "a\x80???"); // the pair is one character, the lone surrogate another
    EXPECT_TRUE(used);
    // Both characters exist in cp1252, so the flag left true by the previous call must be cleared.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, 2, buf, 32, "#", &used), 2);
    EXPECT_FALSE(used);
    // Cp437 has neither the euro sign nor U+3042, so both take the caller's default.
    EXPECT_EQ(WideCharToMultiByte(CP_OEMCP, 0, text, 3, buf, 32, "#", &used), 3);
    EXPECT_EQ(std::string(buf, 3), "a##");
    EXPECT_TRUE(used);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, buf, 32, nullptr, nullptr), 15);
    EXPECT_EQ(Hex(buf), "61e282ace38182f09f9880efbfbd");
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, buf, 32, "?", nullptr), 0); // no default for UTF-8
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // The full result needs 6 bytes, so a room of 3 fails instead of returning a cut string.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, text, -1, buf, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}
