/*
 * These tests pin down how a command line becomes a map of switches, from one string or from an
 * argument array, and how a switch's value is read as a number.
 */
#include "velsetup/CCommandLineSwitches.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Copies the switches into a sorted map, so that the comparison does not depend on the order in
// which they are walked.
std::map<std::string, std::string> Entries(const CCommandLineSwitches& switches) {
    std::map<std::string, std::string> out;
    for (POSITION pos = switches.GetStartPosition(); pos;) {
        CString key, value;
        switches.GetNextAssoc(pos, key, value);
        out[key.str()] = value.str();
    }
    return out;
}

using Map = std::map<std::string, std::string>;

// A name ends at the first colon, so a value may contain more of them. Names differ by case, a
// repeated switch keeps its last value, a lone slash adds nothing, and words without a slash are
// numbered from #0 on their own count.
TEST(CommandLineSwitches, TheTextFormFollowsTheSwitchRules) {
    const struct {
        const char* text;
        Map expected;
    } cases[] = {
        {"/D:A:\\ /U /T:77 extra", {{"D", "A:\\"}, {"U", ""}, {"T", "77"}, {"#0", "extra"}}},
        {"/D", {{"D", ""}}},
        {"/", {}},
        {"  /B    /I  ", {{"B", ""}, {"I", ""}}},
        {"/D:C:\\SETUP", {{"D", "C:\\SETUP"}}},
        {"/T123", {{"T", "123"}}},
        {"/Long:x", {{"Long", "x"}}},
        {"/Long:x:y", {{"Long", "x:y"}}},
        {"/d:low /D:HIGH", {{"d", "low"}, {"D", "HIGH"}}},
        {"/D:first /D:second", {{"D", "second"}}},
        {"one /B two", {{"#0", "one"}, {"B", ""}, {"#1", "two"}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Entries(CCommandLineSwitches(c.text)), c.expected) << c.text;
}

TEST(CommandLineSwitches, AnArgumentIsOneTokenWithItsBlanks) {
    const char* args[] = {"/D:/media/a b/medium", "/B", "plain word"};
    EXPECT_EQ(Entries(CCommandLineSwitches(3, args)),
              (Map{{"D", "/media/a b/medium"}, {"B", ""}, {"#0", "plain word"}}));
    // The text form cannot keep the blank.
    EXPECT_EQ(Entries(CCommandLineSwitches("/D:/media/a b/medium")),
              (Map{{"D", "/media/a"}, {"#0", "b/medium"}}));
}

// Reading stops at the first character that is not a digit, so "12ab" gives 12 and "-5" gives 0.
// The largest case is the highest value a DWORD can hold.
TEST(CommandLineSwitches, TheCallerThreadReadsLeadingDigits) {
    const struct {
        const char* value;
        DWORD expected;
    } cases[] = {{"77", 77}, {"abc", 0}, {"", 0}, {"12ab", 12}, {"-5", 0}, {"4294967295", 4294967295u}};
    for (const auto& c : cases)
        EXPECT_EQ(SwitchNumber(c.value), c.expected) << c.value;
}

} // namespace
