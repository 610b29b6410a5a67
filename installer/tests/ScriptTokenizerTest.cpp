/*
 * Cuts small files into tokens and compares the kind, text and line number of each one with a
 * list. Tokens runs a tokenizer until the end-of-file token, and TokensOf first writes the given
 * bytes to a file. Further tests check the token class itself, its runtime class data and copying,
 * and then CLineFile, which reads and writes whole lines and words in text mode.
 */
#include "ScriptTestSupport.h"

#include "installer/CItokenizer.h"
#include "installer/CLineFile.h"
#include "testing/PlatformTestEnv.h"

#include <gtest/gtest.h>

namespace {

// Each of these characters becomes a token of its own, white space included. NUL is not in the
// list but splits words all the same.
const CString kDelims("[]\t\n\v\f\r =;#\"");

// A comparable copy of a token's main fields. The line text is left out and collected separately,
// which keeps the expected lists short.
struct Tok {
    int kind;
    std::string text;
    int line;
    bool operator==(const Tok&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Tok; without it a failure would print raw bytes.
void PrintTo(const Tok& t, std::ostream* os) {
    *os << "{" << t.kind << ",'" << t.text << "'," << t.line << "}";
}

// Every token up to and including the end of the file.
std::vector<Tok> Tokens(const std::string& path, std::vector<std::string>* lineTexts = nullptr) {
    CItokenizer tokenizer(path.c_str(), kDelims);
    std::vector<Tok> out;
    // The bound stops a tokenizer that never reports the end of the file; the list then lacks its
    // end token and the caller's comparison fails.
    for (int guard = 0; guard < 10000; ++guard) {
        // A fresh token each round, so the text and line seen on the end token come from the
        // tokenizer and not from leftovers in t.
        CItoken t;
        // True for the end token as well, so the loop has to look at the kind to know when to
        // stop.
        EXPECT_TRUE(tokenizer.GetNextToken(&t));
        out.push_back({t.GetKind(), t.GetText().str(), t.GetLineNumber()});
        if (lineTexts) lineTexts->push_back(t.GetLineText().str());
        if (t.GetKind() == CItoken::kEndOfFile) break;
    }
    return out;
}

std::vector<Tok> TokensOf(const std::string& bytes, std::vector<std::string>* lineTexts = nullptr) {
    return Tokens(WriteScriptFile("t.ini", bytes), lineTexts);
}

constexpr int D = CItoken::kDelimiter;
constexpr int W = CItoken::kWord;
constexpr int E = CItoken::kEndOfFile;

class ScriptTokenizer : public PlatformTestEnv {};

// A missing file yields the same single end token as an empty one; IsOpened tells them apart.
TEST_F(ScriptTokenizer, EmptyAndMissingFilesEndAtOnce) {
    auto empty = TokensOf("");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].kind, E);
    auto missing = Tokens("C:\\nowhere\\none.ini");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0].kind, E);
    CItokenizer t("C:\\none.ini", kDelims);
    EXPECT_FALSE(t.IsOpened());
}

TEST_F(ScriptTokenizer, FirstLineCutsIntoWordsAndDelimiters) {
    std::vector<std::string> lines;
    auto toks = TokensOf("Key=Value\nnext", &lines);
    std::vector<Tok> want = {{W, "Key", 1}, {D, "=", 1}, {W, "Value", 1}, {D, "\n", 1}, {W, "next", 2}};
    // Protects the begin() + 5 below from running past a shorter list.
    ASSERT_GE(toks.size(), want.size());
    EXPECT_EQ(std::vector<Tok>(toks.begin(), toks.begin() + 5), want);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i], "Key=Value\n");
    // The last line has no line feed: its word ends at the end of the line, then the file ends, and
    // the end keeps the fields of the token before it.
    ASSERT_EQ(toks.size(), 6u);
    EXPECT_EQ(toks[5], (Tok{E, "next", 2}));
    EXPECT_EQ(lines[5], "next");
}

TEST_F(ScriptTokenizer, LineEndsInTextMode) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Tok> want;
    };
    // The Ctrl-Z literals are split in two because "c" and "d" are hex digits and would be taken
    // into the \x1a escape.
    const Case cases[] = {
        {"CR LF pairs", "a\r\nb\r\n", {{W, "a", 1}, {D, "\n", 1}, {W, "b", 2}, {D, "\n", 2}, {E, "\n", 2}}},
        {"lone CR", "a\rb\n", {{W, "a", 1}, {D, "\r", 1}, {W, "b", 1}, {D, "\n", 1}, {E, "\n", 1}}},
        {"CR CR LF", "a\r\r\n", {{W, "a", 1}, {D, "\r", 1}, {D, "\n", 1}, {E, "\n", 1}}},
        {"Ctrl-Z ends the file",
         "a=b\n\x1a"
         "c=d\n",
         {{W, "a", 1}, {D, "=", 1}, {W, "b", 1}, {D, "\n", 1}, {E, "\n", 1}}},
        {"Ctrl-Z inside a line",
         "ab\x1a"
         "cd",
         {{W, "ab", 1}, {E, "ab", 1}}},
        {"blank lines", "\n\nx", {{D, "\n", 1}, {D, "\n", 2}, {W, "x", 3}, {E, "x", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TokensOf(c.bytes), c.want);
    }
}

TEST_F(ScriptTokenizer, DelimitersAreTokensOfTheirOwn) {
    // The two spaces give two tokens: runs of delimiters are not merged.
    EXPECT_EQ(TokensOf("[]=  ;#\"\t\v\f"), (std::vector<Tok>{{D, "[", 1},
                                                             {D, "]", 1},
                                                             {D, "=", 1},
                                                             {D, " ", 1},
                                                             {D, " ", 1},
                                                             {D, ";", 1},
                                                             {D, "#", 1},
                                                             {D, "\"", 1},
                                                             {D, "\t", 1},
                                                             {D, "\v", 1},
                                                             {D, "\f", 1},
                                                             {E, "\f", 1}}));
    // A one-character word between delimiters, and a word running to the end of the line.
    EXPECT_EQ(
        TokensOf("x=y z"),
        (std::vector<Tok>{{W, "x", 1}, {D, "=", 1}, {W, "y", 1}, {D, " ", 1}, {W, "z", 1}, {E, "z", 1}}));
}

TEST_F(ScriptTokenizer, BytesAreNeverDecoded) {
    // cp1252 letters, a UTF-8 sequence and the top byte stay word characters, byte for byte.
    std::string word = "Gr\xfc\xdf"
                       "e\xc3\xa9\xff\x80";
    auto toks = TokensOf(word + "=1\n");
    ASSERT_GE(toks.size(), 2u);
    EXPECT_EQ(toks[0], (Tok{W, word, 1}));
}

TEST_F(ScriptTokenizer, NulIsADelimiterWithEmptyText) {
    std::vector<std::string> lines;
    // The length 6 is given so that the bytes after the NUL reach the file.
    auto toks = TokensOf(std::string("ab\0cd\n", 6), &lines);
    EXPECT_EQ(toks, (std::vector<Tok>{{W, "ab", 1}, {D, "", 1}, {W, "cd", 1}, {D, "\n", 1}, {E, "\n", 1}}));
    // The line text is cut at the NUL.
    EXPECT_EQ(lines[0], "ab");
    // This is the line feed's token, which lies after the NUL: the rest of the line is still cut
    // into tokens although the line text stops short.
    EXPECT_EQ(lines[3], "ab");
}

// Schema 0xFFFF and a null create function are what MFC's IMPLEMENT_DYNAMIC sets up: the class can
// be identified at run time but not created by name or serialized.
TEST(ScriptToken, IsADynamicClassCopiedByValue) {
    const CRuntimeClass* rc = RUNTIME_CLASS(CItoken);
    EXPECT_STREQ(rc->m_lpszClassName, "CItoken");
    EXPECT_EQ(rc->m_wSchema, 0xFFFFu);
    EXPECT_EQ(rc->m_pfnCreateObject, nullptr);
    EXPECT_EQ(rc->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_EQ(CRuntimeClass::FromName("CItoken"), rc);

    CItoken t;
    EXPECT_EQ(t.GetKind(), CItoken::kNone);
    EXPECT_EQ(t.GetLineNumber(), 0);
    // Each setter returns true, and SetText takes a C string, so "ab\0cd" is stored as "ab".
    EXPECT_TRUE(t.SetKind(CItoken::kWord) && t.SetText("ab\0cd") && t.SetLineText("line") &&
                t.SetLineNumber(3));
    CItoken copy(t);
    // The original is changed after the copy, which must still hold "line".
    t.SetLineText("other");
    EXPECT_EQ(copy.GetText(), "ab");
    EXPECT_EQ(copy.GetLineText(), "line");
    EXPECT_EQ(copy.GetLineNumber(), 3);
    EXPECT_EQ(copy.GetKind(), CItoken::kWord);
    EXPECT_TRUE(copy.IsKindOf(RUNTIME_CLASS(CItoken)));
}

class LineFile : public PlatformTestEnv {};

// ReadLine keeps the line feed and counts it: "one two\r\n" arrives as seven characters plus one
// LF, 8 in all. ReadWord skips leading white space, and a lone CR ends a word. Ctrl-Z ends the
// input, so " tail" is never returned.
TEST_F(LineFile, ReadsLinesAndWords) {
    std::string path = WriteScriptFile("l.txt", "one two\r\n  \tthree\rfour\n\x1a tail");
    CLineFile f;
    ASSERT_TRUE(f.Open(path.c_str(), CFile::modeRead));
    CString s;
    EXPECT_EQ(f.ReadLine(s), 8);
    EXPECT_EQ(s, "one two\n");
    EXPECT_EQ(f.ReadWord(s), 5);
    EXPECT_EQ(s, "three");
    EXPECT_EQ(f.ReadWord(s), 4);
    EXPECT_EQ(s, "four");
    EXPECT_EQ(f.ReadWord(s), 0);
    EXPECT_EQ(f.ReadLine(s), 0);
    // At the end ReadLine also empties the string, so no old text remains.
    EXPECT_EQ(s, "");
}

// WriteLine adds a line feed only when the text lacks one and returns the length of the text it
// was given, 1 for "a" even though a line end follows. WriteString adds nothing.
TEST_F(LineFile, WritesLinesWithOneLineFeed) {
    std::string path = WriteScriptFile("w.txt", "");
    {
        // The inner block closes the file before its bytes are read back.
        CLineFile f;
        ASSERT_TRUE(f.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_EQ(f.WriteLine(CString("a")), 1);
        EXPECT_EQ(f.WriteLine(CString("b\n")), 2);
        EXPECT_EQ(f.WriteString(CString("c")), 1);
    }
    EXPECT_EQ(ReadNativeFile(Home() + "/w.txt"), "a\r\nb\r\nc");
}

} // namespace
