#include "base/CString.h"
#include "base/CodePage.h"
#include "base/CollationKey.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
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

TEST(Collation, KeysOrderAsTheComparisons) {
    // Letters in both cases, accents, marks, weightless bytes and digits: every pass of the word sort.
    const char alphabet[] = "aAbe\xe9\xc9-'\xad\x01 z1";
    std::mt19937 rng(7);
    auto randomText = [&] {
        std::string s(rng() % 7, ' ');
        for (char& ch : s)
            ch = alphabet[rng() % (sizeof alphabet - 1)];
        return s;
    };
    auto sign = [](int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; };
    for (int n = 0; n < 20000; ++n) {
        const std::string a = randomText(), b = randomText(), c = randomText(), d = randomText();
        for (bool fold : {false, true}) {
            std::string ka, kb;
            AppendCollationKey(ka, a.c_str(), fold);
            AppendCollationKey(kb, b.c_str(), fold);
            const int want = fold ? lstrcmpi(a.c_str(), b.c_str()) : lstrcmp(a.c_str(), b.c_str());
            ASSERT_EQ(sign(ka.compare(kb)), sign(want)) << a << " / " << b << " fold " << fold;
            // Keys laid end to end compare string by string.
            AppendCollationKey(ka, c.c_str(), fold);
            AppendCollationKey(kb, d.c_str(), fold);
            const int then = fold ? lstrcmpi(c.c_str(), d.c_str()) : lstrcmp(c.c_str(), d.c_str());
            ASSERT_EQ(sign(ka.compare(kb)), sign(want ? want : then)) << a << c << " / " << b << d;
        }
    }
}
