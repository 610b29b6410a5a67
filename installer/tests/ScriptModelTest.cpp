/*
 * Checks the text helpers and the in-memory script model without any files. Expand wraps
 * ExpandMacros so that a case can be written with plain literals, and MessageBoxRecorder stands in
 * for the screen wherever a limit may show a box. The model test builds a profile by adding to
 * whatever section and key came last, then compares dumps to show that a copy owns its contents.
 */
#include "ScriptTestSupport.h"

#include "installer/CInstallProfile.h"
#include "installer/ScriptText.h"
#include "installer/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

void Fill(CStringArray& a, std::initializer_list<const char*> items) {
    for (const char* s : items)
        a.Add(CString(s));
}

// Names and values are filled separately, so a test may pass lists of different lengths.
std::string Expand(const char* text, std::initializer_list<const char*> names,
                   std::initializer_list<const char*> values) {
    CStringArray n, v;
    Fill(n, names);
    Fill(v, values);
    return ExpandMacros(CString(text), n, v).str();
}

TEST(ScriptText, UnescapeText) {
    // Only a doubled backslash, \n and \t are escapes, and only in lower case. Before another
    // character the backslash stays, which keeps C:\x intact, and a single one at the very end is
    // dropped. Reading goes left to right: two backslashes followed by \n give one backslash and a
    // line break.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\\\\b", "a\\b"},       {"one\\ntwo", "one\ntwo"},    {"a\\tb", "a\tb"},   {"C:\\x", "C:\\x"},
        {"ends in\\", "ends in"}, {"plain text", "plain text"}, {"\\\\\\n", "\\\n"}, {"", ""},
        {"\\N\\T", "\\N\\T"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeText(CString(c.in)), c.out) << c.in;
}

TEST(ScriptText, IsTrue) {
    // Case is ignored, but spaces are not trimmed and no other word or number counts as true.
    for (const char* yes : {"true", "TRUE", "True", "tRuE"})
        EXPECT_TRUE(IsTrue(CString(yes))) << yes;
    for (const char* no : {"yes", "1", "", "true ", " true", "truee", "false"})
        EXPECT_FALSE(IsTrue(CString(no))) << no;
}

TEST(ScriptText, ReplaceFirst) {
    CString s("a-b-a");
    EXPECT_TRUE(ReplaceFirst(s, "a", "xyz"));
    EXPECT_EQ(s, "xyz-b-a");
    EXPECT_FALSE(ReplaceFirst(s, "q", "r"));
    EXPECT_EQ(s, "xyz-b-a");
    // An empty search text would match at the start of any string, so it is refused and the text
    // stays as it was.
    EXPECT_FALSE(ReplaceFirst(s, "", "r"));
    EXPECT_EQ(s, "xyz-b-a");
    EXPECT_TRUE(ReplaceFirst(s, "-b-a", ""));
    EXPECT_EQ(s, "xyz");
}

TEST(ScriptText, ExpandMacros) {
    MessageBoxRecorder boxes;
    const auto names = {"@0@", "@1@", "@LaunchDrive@"};
    const auto values = {"C:\\APP", "C:\\APP\\DATA", "A:\\"};
    EXPECT_EQ(Expand("nothing to do", names, values), "nothing to do");
    EXPECT_EQ(Expand("@1@\\x @0@ and @1@", names, values), "C:\\APP\\DATA\\x C:\\APP and C:\\APP\\DATA");
    EXPECT_EQ(Expand("@LaunchDrive@setup", names, values), "A:\\setup");
    EXPECT_EQ(Expand("say ''hello''", names, values), "say \"hello\"");
    // An "@" that no name takes ends the expansion at once, and the quote step still runs.
    EXPECT_EQ(Expand("mail info@example.com ''now''", names, values), "mail info@example.com \"now\"");
    // The first macro is replaced before the stray "@" ends the expansion, so work already done is
    // kept.
    EXPECT_EQ(Expand("@0@\\a@b", names, values), "C:\\APP\\a@b");
    // A value that brings in a macro is expanded on the next pass.
    EXPECT_EQ(Expand("@0@", {"@0@", "@9@"}, {"@9@!", "nine"}), "nine!");
    // Fewer values than names: the names govern, a missing value is empty.
    EXPECT_EQ(Expand("[@0@]", {"@0@"}, {}), "[]");
    // An "@" without a matching name or a missing value is not an error and shows no box.
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(ScriptText, RunawayMacrosAndQuotesShowTheirBoxes) {
    MessageBoxRecorder boxes;
    // A value that holds its own name grows for ever: after 100 passes the box, and no quote step.
    std::string out = Expand("''@1@''", {"@1@"}, {"x@1@"});
    // Each pass puts one more x in front of the macro, so 100 passes leave 100 of them, with the
    // macro and the single quotes still there.
    std::string grown(100, 'x');
    grown.insert(0, "''");
    grown.append("@1@''");
    EXPECT_EQ(out, grown);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    std::string box = "Error in macro in line -> ";
    box += out;
    EXPECT_EQ(boxes.Texts()[0], box);

    std::string many;
    // One pair more than the limit: 100 pairs become double quotes, the last stays as it is, and
    // the second box appears.
    for (int i = 0; i < 101; ++i)
        many += "''";
    out = Expand(many.c_str(), {}, {});
    std::string quotes(100, '"');
    quotes.append("''");
    EXPECT_EQ(out, quotes);
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[1], "Error substituting two single quotes for one double quote");
}

TEST(ScriptModel, OwnsAndCopiesDeeply) {
    CInstallProfile profile("C:\\nw_setup.ini");
    // Nothing to add to yet: both are dropped.
    profile.AddKeyToLastSection(std::make_unique<CProfileKey>("orphan"));
    profile.AddValueToLastKey("orphan");
    profile.AddSection(std::make_unique<CProfileSection>("Option"));
    profile.AddValueToLastKey("no key yet");
    profile.AddKeyToLastSection(std::make_unique<CProfileKey>("Option"));
    profile.AddValueToLastKey("1");
    profile.AddValueToLastKey("2");
    profile.AddKeyToLastSection(std::make_unique<CProfileKey>("Empty"));
    profile.AddSection(std::make_unique<CProfileSection>("interface"));
    // In the dump, values of one key are joined by "|" and a key without values has no "=". The
    // dropped additions leave no trace.
    const std::string dump = "[Option]\nOption=1|2\nEmpty\n[interface]\n";
    EXPECT_EQ(DumpProfile(profile), dump);

    CInstallProfile copy(profile);
    EXPECT_EQ(copy.GetName(), "C:\\nw_setup.ini");
    // Emptying the original would also empty or break a copy that shared its sections or keys.
    profile.RemoveAll();
    EXPECT_EQ(DumpProfile(copy), dump);

    POSITION pos = copy.GetHeadPosition();
    CProfileSection* section = copy.GetNextSection(pos);
    POSITION k = section->GetHeadPosition();
    EXPECT_EQ(section->GetNextKey(k)->GetFirstValue(), "1");
    // A key without a value reads as the empty text.
    EXPECT_EQ(section->GetNextKey(k)->GetFirstValue(), "");
    section->SetName("Renamed");
    EXPECT_EQ(section->GetName(), "Renamed");
}

} // namespace
