// What the prefix characters of an engine message choose, and the button sets.

#include "services/EngineMessage.h"

#include <gtest/gtest.h>

// Feeds message strings to ComposeEngineMessage and checks the text, icon, button set, question
// flag and beep count that come out, then checks what the button sets hold. Leading characters of
// a string are read as a prefix until one is unknown, and the rest becomes the text. The set
// number found there is the key that GetEngineButtons turns into button codes, and
// GetEngineButtonCaption turns each code into a string id.
TEST(EngineMessage, PrefixTable) {
    using I = EngineIcon;
    const struct {
        // The insert goes at the end unless the text starts with a blank, which puts it in front.
        // "? Keep " with "it" becomes "it Keep ", loses its last blank and gains a question mark:
        // "it Keep?".
        const char *string, *insert, *result;
        I icon;
        // "?" alone gives set 4, but a set character wins on either side of it: "@?" and "?@" both
        // give 3.
        int set;
        bool question;
        // One beep for each backquote in the prefix.
        int beeps;
    } cases[] = {
        {"?Delete the event", "", "Delete the event?", I::Question, 4, true, 0},
        {":Save changes   ", "", "Save changes?", I::Question, 14, true, 0},
        {"?Done.", "", "Done.", I::Question, 4, true, 0},
        {"?Really!", "", "Really!", I::Question, 4, true, 0},
        {"@?Overwrite", "", "Overwrite?", I::Question, 3, true, 0}, // the set came first
        {"-?Sure", "", "Sure?", I::Question, 0, true, 0},
        {"?@Sure", "", "Sure?", I::Question, 3, true, 0},
        {"! cannot be read.", "C:\\a.txt", "C:\\a.txt cannot be read.", I::Exclamation, 0, false, 0},
        {"^Could not open ", "x.vl3", "Could not open x.vl3 (next)", I::Exclamation, 0, false, 0},
        {"^ first", "A", "A first", I::Exclamation, 0, false, 0}, // the blank wins over "^"
        {"Could not open ", "x.vl3", "Could not open x.vl3", I::Exclamation, 0, false, 0},
        {"? Keep ", "it", "it Keep?", I::Question, 4, true, 0},
        {"$Disk error", "", "Disk error", I::Exclamation, 2, false, 0},
        {"|Retry", "", "Retry", I::Exclamation, 5, false, 0},
        {"#=Continue", "", "Continue", I::Question, 1, false, 0},
        {"*`Saved", "", "Saved", I::Information, 0, false, 1},
        {"+``Stopped", "", "Stopped", I::Stop, 0, false, 2},
        {"#!Text", "", "Text", I::Exclamation, 0, false, 0},
        {"%50 done", "", "%50 done", I::Exclamation, 0, false, 0}, // an unknown character ends the prefix
        {"?", "", "", I::Question, 4, true, 0},                    // the check stops on an empty message
        {"?   ", "", "", I::Question, 4, true, 0},
        {"", "", "String not found for error", I::Exclamation, 0, false, 0},
        {"", "ignored? no: appended", "String not found for errorignored? no: appended", I::Exclamation, 0,
         false, 0},
    };
    for (const auto& c : cases) {
        // " (next)" is passed for every row, yet it may show up only where "^" asks for it.
        EngineMessage m = ComposeEngineMessage(CString(c.string), CString(c.insert), CString(" (next)"));
        EXPECT_STREQ(m.text, c.result) << "[" << c.string << "]";
        EXPECT_EQ(m.icon, c.icon) << "[" << c.string << "]";
        EXPECT_EQ(m.buttonSet, c.set) << "[" << c.string << "]";
        EXPECT_EQ(bool(m.question), c.question) << "[" << c.string << "]";
        EXPECT_EQ(m.beeps, c.beeps) << "[" << c.string << "]";
    }
}

TEST(EngineMessage, ButtonSets) {
    const struct {
        int set, count, codes[3];
        const char* captions; // string ids of the captions
    } cases[] = {
        {0, 1, {1, 0, 0}, "1049"},           {1, 2, {2, 1, 0}, "1050 1049"},
        {2, 3, {5, 4, 3}, "1048 1047 1046"}, {3, 3, {2, 7, 6}, "1050 1052 1051"},
        {4, 2, {7, 6, 0}, "1052 1051"},      {5, 2, {2, 4, 0}, "1050 1047"},
        {14, 2, {2, 6, 0}, "1050 1051"},     {6, 1, {1, 0, 0}, "1049"},
        {-1, 1, {1, 0, 0}, "1049"},          {13, 1, {1, 0, 0}, "1049"},
    };
    for (const auto& c : cases) {
        EngineButtons b = GetEngineButtons(c.set);
        // Must stop on a wrong count, since the loop below indexes the three expected codes by it.
        ASSERT_EQ(b.count, c.count) << c.set;
        std::string captions;
        for (int i = 0; i < b.count; ++i) {
            EXPECT_EQ(b.codes[i], c.codes[i]) << c.set << " button " << i;
            captions += (i ? " " : "") + std::to_string(GetEngineButtonCaption(b.codes[i]));
        }
        EXPECT_EQ(captions, c.captions) << c.set;
    }
    // 0 and 8 lie just outside the codes 1 to 7 that the sets use, and have no caption.
    EXPECT_EQ(GetEngineButtonCaption(0), 0u);
    EXPECT_EQ(GetEngineButtonCaption(8), 0u);
}
