// Record fields and bounded formatting.

#include "installer/TextHelpers.h"

#include "resources/Resources.h"

#include <gtest/gtest.h>

// Checks how a field is cut out of a separated record, how such a field becomes a number, and how
// formatted text is held to a fixed length. The first two tests run tables of cases, with a trace
// that names the failing row. The last one makes direct calls and switches a resource off for a
// while.
TEST(TextHelpers, ExtractFieldCutsAtTheSeparator) {
    struct Case {
        const char* text;
        int index;
        char separator;
        BOOL found;
        const char* field;
    };
    const Case cases[] = {
        {"a|b|c", 0, '|', TRUE, "a"}, {"a|b|c", 2, '|', TRUE, "c"}, {"a|b|c", 3, '|', FALSE, ""},
        {"a||c", 1, '|', TRUE, ""},   {"a||c", 2, '|', TRUE, "c"},  {"a|", 1, '|', TRUE, ""},
        {"", 0, '|', TRUE, ""},       {"", 1, '|', FALSE, ""},      {"a,b|c", 1, ',', TRUE, "b|c"},
        {"a|b", -1, '|', FALSE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " field " + std::to_string(c.index));
        // The old value proves that a field that is not found still empties the output: "a|b|c" at
        // index 3 gives FALSE and "".
        CString out = "old";
        EXPECT_EQ(ExtractField(out, c.text, c.index, c.separator), c.found);
        EXPECT_EQ(out, c.field);
    }
}

TEST(TextHelpers, NumberFieldsUseTheDecimalConversion) {
    struct Case {
        const char* text;
        int index;
        BOOL found;
        int value;
    };
    const Case cases[] = {
        {"a|b", 2, FALSE, 99},
        {"5|x|7", 1, TRUE, 0},
        {"5|x|7", 2, TRUE, 7},
        {"a||c", 1, TRUE, 0},
        {"  -12ab|3", 0, TRUE, -12},
        {"+40", 0, TRUE, 40},
        {"1|2147483647", 1, TRUE, 2147483647},
        {"0x10", 0, TRUE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " field " + std::to_string(c.index));
        // Unlike the text version, a number field that is not found leaves the output alone, so 99
        // survives index 2 of "a|b". A field that exists without leading digits, such as "x", is
        // found and gives 0.
        int i = 99;
        EXPECT_EQ(ExtractIntField(i, c.text, c.index, '|'), c.found);
        EXPECT_EQ(i, c.value);
        LONG l = 99;
        EXPECT_EQ(ExtractLongField(l, c.text, c.index, '|'), c.found);
        EXPECT_EQ(l, c.value);
    }
}

TEST(TextHelpers, FormattingStopsAt511Characters) {
    CString out;
    EXPECT_EQ(FormatString(out, "%s-%d", "ab", 7), 4);
    EXPECT_EQ(out, "ab-7");
    std::string big(600, 'x');
    // The return value counts the characters kept, 511, not the 600 asked for.
    EXPECT_EQ(FormatString(out, "%s", big.c_str()), 511);
    EXPECT_EQ(out.str(), big.substr(0, 511));

    EXPECT_EQ(LoadResourceString(14), "Continue Operation");
    EXPECT_EQ(LoadResourceString(4321), "");
    EXPECT_EQ(FormatResource(out, 24609), 9);
    EXPECT_EQ(out, "Disk full");
    EXPECT_EQ(FormatResource(out, 4321, 1), 0);
    EXPECT_EQ(out, "");
    // The injected state outlasts the calls, so it has to be cleared before id 15 loads again.
    VLInjectMissingString(15);
    EXPECT_EQ(FormatResource(out, 15), 0);
    EXPECT_EQ(LoadResourceString(15), "");
    VLClearMissingResources();
    EXPECT_EQ(LoadResourceString(15), "Cancel Operation");
}
