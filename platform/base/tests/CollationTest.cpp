#include "base/CString.h"
#include "base/CodePage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each list is in ascending order; every earlier entry sorts before every later one, both ways round.
void ExpectAscending(int (*cmp)(LPCSTR, LPCSTR), const std::vector<const char*>& list) {
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i + 1; j < list.size(); ++j) {
            EXPECT_LT(cmp(list[i], list[j]), 0) << list[i] << " < " << list[j];
            EXPECT_GT(cmp(list[j], list[i]), 0) << list[j] << " > " << list[i];
        }
}

} // namespace

TEST(Collation, HyphenAndApostropheCountOnlyAfterEverythingElse) {
    ExpectAscending(lstrcmp, {"coop", "co-op", "cop"});
    ExpectAscending(lstrcmp, {"cane", "cant", "can't", "cants"});
    ExpectAscending(lstrcmp, {"re-sort", "resorted"});
    // Strings that differ in their marks only: fewer marks first, then the earlier mark.
    ExpectAscending(lstrcmp, {"ab", "a-b", "ab-"});
    // A soft hyphen and control bytes carry no weight at all.
    EXPECT_EQ(lstrcmp("co\xadop", "coop"), 0);
    EXPECT_EQ(lstrcmp("a\x01"
                      "b",
                      "ab"),
              0);
}

TEST(Collation, AccentsWeighLessThanLettersAndReadLeftToRight) {
    ExpectAscending(lstrcmp, {"resume", "r\xe9sum\xe9", "resumes"});
    ExpectAscending(lstrcmp, {"cote", "cot\xe9", "c\xf4te", "c\xf4t\xe9", "cotes"});
    ExpectAscending(lstrcmp, {"a", "\xe1", "\xe0", "\xe2", "\xe5", "\xe4", "\xe3", "b"});
    ExpectAscending(lstrcmp, {"Muller", "M\xfcller", "Mullers"});
    // An accent is no case: the no-case form keeps it.
    EXPECT_NE(lstrcmpi("M\xfcller", "MULLER"), 0);
    EXPECT_EQ(lstrcmpi("M\xfcller", "M\xdcLLER"), 0);
}

TEST(Collation, CaseBreaksTiesOnlyAndTheNoCaseFormIgnoresIt) {
    ExpectAscending(lstrcmp, {"apple", "Apple", "apples", "Zebra", "zebras"});
    ExpectAscending(lstrcmp, {"ab", "aB", "Ab", "AB"});
    EXPECT_EQ(lstrcmpi("Apple", "aPPLE"), 0);
    EXPECT_EQ(lstrcmpi("\xff\x9a", "\x9f\x8a"), 0); // ÿš against ŸŠ through the one case table
    ExpectAscending(lstrcmpi, {"apple", "Apples", "zebra"});
    EXPECT_EQ(_mbscoll(reinterpret_cast<const unsigned char*>("Apple"),
                       reinterpret_cast<const unsigned char*>("apple")),
              1);
}

TEST(Collation, PunctuationThenDigitsThenLetters) {
    // Byte order would put "Zoo" and "_x" before "apple"; the word sort does not.
    ExpectAscending(lstrcmp, {" x", "_x", "(x)", "$5", "10", "9x", "apple", "Zoo"});
    ExpectAscending(lstrcmp, {"", "a", "aa"});
    EXPECT_LT(lstrcmp(nullptr, ""), 0);
    EXPECT_EQ(lstrcmp(nullptr, nullptr), 0);
}

TEST(Collation, CStringCollateUsesTheWordSort) {
    CString s("co-op");
    EXPECT_GT(s.Collate("coop"), 0);
    EXPECT_LT(s.Collate("cop"), 0);
    EXPECT_LT(s.Compare("coop"), 0); // byte order disagrees
    EXPECT_EQ(CString("R\xc9SUM\xc9").CollateNoCase("r\xe9sum\xe9"), 0);
    EXPECT_GT(CString("R\xc9SUM\xc9").Collate("r\xe9sum\xe9"), 0);
}
