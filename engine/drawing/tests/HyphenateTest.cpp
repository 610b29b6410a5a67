/*
 * Checks hyphenation in its two stages and as a whole: patterns give each gap between letters a
 * value, and a walk over those values turns some of them into break priorities. Fixed words pin
 * down both stages, so a failure shows which one is wrong. Other cases cover the word lengths and
 * characters that get no breaks, and a word list compares the values with TeX's breaks. In each
 * result, index i is the gap after letter i + 1.
 */
#include "drawing/Hyphenate.h"
#include "drawing/HyphenTables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The buffer has one byte more than the word, preset to 0xEE, so a write past the last letter
// shows up; that byte is left out of the result.
std::vector<int> Values(const std::string& word) {
    std::vector<BYTE> r(word.size() + 1, 0xEE);
    HyphenPatternValues(word.data(), WORD(word.size()), r.data());
    EXPECT_EQ(r[word.size()], 0xEE) << word << ": written past the word";
    return {r.begin(), r.begin() + word.size()};
}

// The walk works in place: the buffer goes in holding pattern values and comes out holding
// priorities.
std::vector<int> Priorities(const std::string& word, std::vector<int> values) {
    std::vector<BYTE> r(values.begin(), values.end());
    HyphenPriorities(word.data(), WORD(word.size()), r.data());
    return {r.begin(), r.end()};
}

std::vector<int> Hyphenate(const std::string& word) {
    std::vector<BYTE> r(word.size() + 1, 0xEE);
    HyphenateWord(word.data(), WORD(word.size()), r.data());
    EXPECT_EQ(r[word.size()], 0xEE) << word << ": written past the word";
    return {r.begin(), r.begin() + word.size()};
}

struct Vector {
    const char* word;
    std::vector<int> values, priorities;
};

// Only odd values become breaks here: in HYPHENATION the 3 at index 1 and the 5 at index 5 give
// HY-PHEN-ATION, while the even 2 and 4 end as 0.
const Vector kVectors[] = {
    {"HYPHENATION", {0, 3, 0, 0, 2, 5, 4, 2, 0, 0, 0}, {0, 2, 0, 0, 0, 2, 0, 0, 0, 0, 0}},
    {"CALENDAR", {2, 0, 3, 0, 1, 2, 0, 0}, {0, 0, 2, 0, 3, 0, 0, 0}},
    {"NOVEMBER", {0, 0, 0, 4, 5, 0, 0, 0}, {0, 0, 0, 0, 3, 0, 0, 0}},
};

} // namespace

TEST(Hyphenate, PriorityWalkOverGivenValues) {
    for (const Vector& v : kVectors)
        EXPECT_EQ(Priorities(v.word, v.values), v.priorities) << v.word;
}

TEST(Hyphenate, PackedPatternsGiveTheValuesOfTheVectorWords) {
    for (const Vector& v : kVectors) {
        EXPECT_EQ(Values(v.word), v.values) << v.word;
        // Lower case and mixed case are the same word.
        std::string lower = v.word;
        // Setting bit 0x20 turns an ASCII capital into its small letter.
        for (char& c : lower)
            c = char(c | 0x20);
        EXPECT_EQ(Hyphenate(lower), v.priorities) << lower;
    }
}

TEST(Hyphenate, TablesHoldTheWholePatternFile) {
    EXPECT_EQ(kHyphenPatternCount, 4447);
    EXPECT_LE(kHyphenOpCount, 255);
    EXPECT_EQ(kHyphenOps[0].next, 0);
}

TEST(Hyphenate, ShortLongAndNonLetterWordsGetNoBreaks) {
    // The 11 letters replace 11 others, so the length stays 256. The inserted word does have
    // breaks, which leaves the length as the reason for getting none.
    std::string tooLong(256, 'a');
    tooLong.replace(100, 11, "hyphenation");
    for (const char* w :
         {"the", "able", "tion", tooLong.c_str(), "hyph-enation", "caf\xE9teria", "hyphenation1"}) {
        const std::string word = w;
        EXPECT_EQ(Hyphenate(word), std::vector<int>(word.size(), 0)) << word.size() << " letters: " << w;
    }
    // 255 letters are still hyphenated.
    std::string longest(255, 'a');
    longest.replace(100, 11, "hyphenation");
    EXPECT_NE(Hyphenate(longest), std::vector<int>(longest.size(), 0));
}

TEST(Hyphenate, FiveLetterWordsBreakOnlyAfterTheSecondLetterAtPriorityTwo) {
    // Without this flag, a function that returned only zeros would pass the checks in the loop.
    bool someBreak = false;
    for (const char* w : {"table", "habit", "lemon", "tiger", "organ", "sofas", "robin", "paper", "comma"}) {
        const auto r = Hyphenate(w);
        for (size_t i = 0; i < r.size(); ++i) {
            if (i != 1) {
                EXPECT_EQ(r[i], 0) << w << " gap " << i + 1;
            }
        }
        EXPECT_LE(r[1], 2) << w;
        someBreak |= r[1] != 0;
    }
    EXPECT_TRUE(someBreak);
}

// Plain TeX's own breaks (both hyphen minimums 1) for a list of words, made once and committed.
TEST(Hyphenate, OddValuesAreTheBreaksOfPlainTeX) {
    std::ifstream in(std::string(std::getenv("VL_TEST_DATA")) + "/hyphen_tex.txt");
    ASSERT_TRUE(in.good());
    int words = 0;
    for (std::string line; std::getline(in, line);) {
        std::string word;
        std::vector<bool> texBreak;
        for (char c : line) {
            // A hyphen marks the letter before it, so a line must not begin with one: "hy-phen"
            // sets the entry at index 1.
            if (c == '-') {
                texBreak.back() = true;
            } else {
                word += c;
                texBreak.push_back(false);
            }
        }
        const auto values = Values(word);
        // The walk starts no later than the third letter from the end, so the last two gaps differ.
        for (size_t gap = 1; gap + 3 <= word.size(); ++gap)
            EXPECT_EQ((values[gap - 1] & 1) != 0, texBreak[gap - 1]) << line << " gap after letter " << gap;
        ++words;
    }
    // A cut-off word list would otherwise pass with hardly anything compared.
    EXPECT_GE(words, 500);
}
