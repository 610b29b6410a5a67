/*
 * Checks the tree of install options that COptionList builds from flat script sections. COption
 * turns the keys of a section into fields, and the list keeps options sorted by number as text,
 * linking them through matching parent numbers. Marks, checks and space sums all rest on walking
 * those links, so the tests also feed the walks with loops, orphans and repeated numbers. Load,
 * Order and Find below fill a list and look into it.
 */
#include "ScriptTestSupport.h"

#include "installer/COptionList.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// One option in short form. The defaults make it visible and without space, so a test spells out
// no more than it needs.
struct Opt {
    const char* number;
    const char* parent;
    const char* space = "0";
    const char* visible = "true";
};

// A list of options read from sections made of the given keys.
void Load(COptionList& list, std::initializer_list<Opt> options) {
    for (const Opt& o : options)
        list.AddSection(SectionBuilder("Option")
                            .Key("Option", o.number)
                            .Key("ParentOption", o.parent)
                            .Key("Space", o.space)
                            .Key("UserVisible", o.visible)
                            .Key("DialogText", o.number)
                            .Get());
}

// With dialogText set, it returns the texts instead of the numbers, which tells options with equal
// numbers apart.
std::vector<std::string> Order(const COptionList& list, bool dialogText = false) {
    std::vector<std::string> out;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const COption* o = list.GetNextOption(pos);
        out.push_back((dialogText ? o->GetDialogText() : o->GetOption()).str());
    }
    return out;
}

// Returns the list's own option, so changes made through the pointer show in later list calls.
// Where a number repeats, it is the first in list order; an unknown number gives null.
COption* Find(const COptionList& list, const char* number) {
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        COption* o = list.GetNextOption(pos);
        if (o->GetOption() == number) return o;
    }
    return nullptr;
}

TEST(OptionList, DefaultsAndKeys) {
    // Catches message boxes while it lives, so it has to exist before a section is read.
    MessageBoxRecorder boxes;
    COption o;
    EXPECT_EQ(o.GetOption(), "-1");
    EXPECT_EQ(o.GetParentOption(), "-1");
    EXPECT_EQ(o.GetDialogText(), "empty");
    EXPECT_EQ(o.GetGroup(), "none");
    EXPECT_EQ(o.GetOptionDescription(), "<<No additional option description>>");
    EXPECT_EQ(o.m_destinationID, -99);
    EXPECT_EQ(o.m_space.Get(), 0u);
    EXPECT_TRUE(o.m_typical && o.m_compact && o.m_userChoose && o.m_userSetPath && o.m_userVisible);
    EXPECT_FALSE(o.GetChecked() || o.m_hasChildren);

    o.ReadSection(SectionBuilder("Option")
                      .Key("option", "7")
                      .Key("PARENTOPTION", "0")
                      .Key("DialogText", "Program\\nfiles")
                      .Key("OptionDescription", "Two\\nlines")
                      .Key("Group", "Main Files")
                      .Key("DestinationID", "x")
                      .Key("Typical", "TRUE")
                      .Key("Compact", "false")
                      .Key("UserSetPath", "")
                      .Key("Unknown", "skipped")
                      .Get());
    // DialogText keeps its \n as written, while OptionDescription turns it into a line break.
    EXPECT_EQ(o.GetOption(), "7");
    EXPECT_EQ(o.GetParentOption(), "0");
    EXPECT_EQ(o.GetDialogText(), "Program\\nfiles");
    EXPECT_EQ(o.GetOptionDescription(), "Two\nlines");
    EXPECT_EQ(o.GetGroup(), "Main Files");
    // The value "x" is no number and gives 0, not the default of -99.
    EXPECT_EQ(o.m_destinationID, 0);
    EXPECT_TRUE(o.m_typical);
    EXPECT_FALSE(o.m_compact);
    // A key with an empty value counts as false, even though the default is true.
    EXPECT_FALSE(o.m_userSetPath);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST(OptionList, SpaceIsRaisedToTheSmallestCount) {
    // Counts from 1 to 99999 are raised to 100000, but 0 stays 0, as does a text that is no
    // number. The last case needs all 32 bits of an unsigned count.
    const struct {
        const char* in;
        DWORD out;
    } cases[] = {{"5000", 100000},
                 {"1", 100000},
                 {"0", 0},
                 {"none", 0},
                 {"99999", 100000},
                 {"100000", 100000},
                 {"2500000", 2500000},
                 {"4294967295", 4294967295u}};
    for (const auto& c : cases) {
        COption o;
        o.ReadSection(SectionBuilder("Option").Key("Space", c.in).Get());
        EXPECT_EQ(o.m_space.Get(), c.out) << c.in;
    }
}

TEST(OptionList, OptionsBelowOneShowTheBoxAndStay) {
    MessageBoxRecorder boxes;
    COptionList list;
    for (const char* number : {"0", "-3", "abc", "1"})
        list.AddSection(SectionBuilder("Option").Key("Option", number).Get());
    // "0", "-3" and "abc" each bring up one box, "1" none. A refused number is still inserted, so
    // the list holds four options.
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>(3, "Error - Options must be greater than 0"));
    EXPECT_EQ(Order(list), (std::vector<std::string>{"-3", "0", "1", "abc"}));
}

TEST(OptionList, VisibilityAndChoice) {
    // The keys are kept in a vector because their order matters: UserVisible=false also clears
    // m_userChoose, and a later UserChoose may set it again. UserVisible=true does not undo an
    // earlier UserChoose that came out false, as the last case shows.
    const struct {
        std::vector<std::pair<const char*, const char*>> keys;
        bool choose;
    } cases[] = {
        {{{"UserVisible", "false"}, {"UserChoose", "true"}}, true},
        {{{"UserChoose", "true"}, {"UserVisible", "false"}}, false},
        {{{"UserVisible", "true"}}, true},
        {{{"UserChoose", "nope"}, {"UserVisible", "true"}}, false},
    };
    for (const auto& c : cases) {
        SectionBuilder b("Option");
        for (auto& [k, v] : c.keys)
            b.Key(k, v);
        COption o;
        o.ReadSection(b.Get());
        EXPECT_EQ(bool(o.m_userChoose), c.choose);
    }

    COption hiddenTop, hiddenChild, shown;
    hiddenTop.ReadSection(
        SectionBuilder("Option").Key("UserVisible", "false").Key("ParentOption", "0").Get());
    hiddenChild.ReadSection(
        SectionBuilder("Option").Key("UserVisible", "false").Key("ParentOption", "1").Get());
    // A hidden option directly below the root, with parent "0", counts as selected without being
    // checked.
    EXPECT_TRUE(hiddenTop.IsSelected());
    hiddenChild.SetChecked(TRUE);
    // A hidden option further down is not selected even when checked, whereas a visible one simply
    // follows its check.
    EXPECT_FALSE(hiddenChild.IsSelected());
    EXPECT_FALSE(shown.IsSelected());
    shown.SetChecked(TRUE);
    EXPECT_TRUE(shown.IsSelected());
}

TEST(OptionList, NumbersSortAsTextKeepingFileOrder) {
    COptionList list;
    Load(list, {{"1", "0"}, {"2", "0"}, {"10", "0"}});
    // As text "10" comes before "2", because the first characters decide.
    EXPECT_EQ(Order(list), (std::vector<std::string>{"1", "10", "2"}));

    COptionList same;
    same.AddSection(SectionBuilder("Option").Key("Option", "5").Key("DialogText", "first").Get());
    same.AddSection(SectionBuilder("Option").Key("Option", "3").Key("DialogText", "three").Get());
    same.AddSection(SectionBuilder("Option").Key("Option", "5").Key("DialogText", "second").Get());
    // Both options numbered 5 stay in the order they were added, so a new option goes behind its
    // equals.
    EXPECT_EQ(Order(same, true), (std::vector<std::string>{"three", "first", "second"}));
    // Bytes from 128 up sort after ASCII.
    COptionList bytes;
    // Compared as signed characters, 0xE9 would be -23 and come first.
    Load(bytes, {{"\xe9", "0"}, {"z", "0"}});
    EXPECT_EQ(Order(bytes), (std::vector<std::string>{"z", "\xe9"}));
}

TEST(OptionList, TreeQuestions) {
    COptionList list;
    // 1 ─ 2 ─ 4, 1 ─ 3; 02 is no child of 2; 9 hangs from an option that does not exist.
    Load(list, {{"1", "0", "100000"},
                {"2", "1", "200000"},
                {"3", "1", "300000"},
                {"4", "2", "400000"},
                {"5", "02", "500000"},
                {"9", "8", "900000"}});
    // The child flags are worked out from the whole list, so this call follows the loading of all
    // options. Parent numbers are compared as text, which is why "02" does not lead to option 2.
    list.FindParents();
    EXPECT_TRUE(Find(list, "1")->m_hasChildren);
    EXPECT_TRUE(Find(list, "2")->m_hasChildren);
    EXPECT_FALSE(Find(list, "3")->m_hasChildren);
    EXPECT_FALSE(Find(list, "4")->m_hasChildren);

    // The walk marks what hangs below the given number; option 2 itself stays unmarked.
    list.MarkDescendants("2", TRUE);
    EXPECT_TRUE(Find(list, "4")->m_mark);
    EXPECT_FALSE(Find(list, "5")->m_mark);
    EXPECT_FALSE(Find(list, "2")->m_mark);

    // A childless option: all and none of its (no) descendants are selected, not any.
    EXPECT_TRUE(list.AllDescendantsSelected("3"));
    EXPECT_FALSE(list.AnyDescendantSelected("3"));
    EXPECT_TRUE(list.NoDescendantSelected("3"));

    // Options 2, 3 and 4 get checked, but not option 1, from which the walk starts.
    list.SetDescendantsChecked("1", TRUE);
    EXPECT_TRUE(list.AllDescendantsSelected("1"));
    EXPECT_FALSE(Find(list, "1")->GetChecked());
    // Leaves 2 and 4 checked, a mixed state in which the "all" and "none" questions are both false
    // and "any" is true.
    Find(list, "3")->SetChecked(FALSE);
    EXPECT_FALSE(list.AllDescendantsSelected("1"));
    EXPECT_TRUE(list.AnyDescendantSelected("1"));
    EXPECT_FALSE(list.NoDescendantSelected("1"));
    // Own space whatever its choice, plus the selected descendants 2 and 4.
    EXPECT_EQ(list.GetSpaceWithDescendants("1"), 100000u + 200000u + 400000u);
    // Option 1 is unchecked and so drops out of this sum, unlike in the one above.
    EXPECT_EQ(list.GetTotalSpace(), 200000u + 400000u);
    EXPECT_EQ(list.GetTotal(), 600000u);

    // Options are typical by default, so this also reaches option 9, which hangs from no existing
    // parent.
    list.CheckTypical();
    EXPECT_TRUE(Find(list, "9")->GetChecked());
    list.ClearMarks();
    for (POSITION pos = list.GetHeadPosition(); pos;)
        EXPECT_FALSE(list.GetNextOption(pos)->m_mark);

    // The copy has options of its own and survives the clearing of the source.
    COptionList copy(list);
    list.RemoveAll();
    EXPECT_EQ(Order(copy), (std::vector<std::string>{"1", "2", "3", "4", "5", "9"}));
    // The total is a stored figure that is copied along: it still shows 600000, although
    // CheckTypical has checked option 9 with its 900000 since the sum was made.
    EXPECT_EQ(copy.GetTotal(), 600000u);
}

TEST(OptionList, CircularParentsEndTheWalk) {
    COptionList list;
    // 1 is its own parent; 2 and 3 are each other's; many options share one number.
    Load(list, {{"1", "1", "100000"}, {"2", "3", "200000"}, {"3", "2", "300000"}});
    // All 200 options are parents of one another and of themselves, so a walk must not enter an
    // option it has already marked, or it would not end.
    for (int i = 0; i < 200; ++i)
        Load(list, {{"7", "7", "100000"}});
    list.FindParents();
    EXPECT_TRUE(Find(list, "1")->m_hasChildren);
    // Following 2 to 3 leads back to 2, so the starting option is its own descendant here and gets
    // checked too. Option 1 lies in a separate loop and is not reached.
    list.SetDescendantsChecked("2", TRUE);
    EXPECT_TRUE(Find(list, "2")->GetChecked());
    EXPECT_TRUE(Find(list, "3")->GetChecked());
    EXPECT_FALSE(Find(list, "1")->GetChecked());
    // Option 1 counts once as itself and once as its own selected descendant.
    list.SetDescendantsChecked("1", TRUE);
    EXPECT_EQ(list.GetSpaceWithDescendants("1"), 200000u);
    list.SetDescendantsChecked("7", TRUE);
    EXPECT_TRUE(list.AllDescendantsSelected("7"));
    // Every copy counts once as the option asked for and once as a selected descendant: 2 * 200 *
    // 100000 = 40000000.
    EXPECT_EQ(list.GetSpaceWithDescendants("7"), 2u * 200u * 100000u);
}

// A script that includes itself gives the same tree many times over: every copy of a descendant is
// marked, none of the root or of another tree.
TEST(OptionList, ATreeGivenManyTimesMarksEveryCopyOfItsDescendants) {
    COptionList list;
    constexpr int kCopies = 50;
    for (int i = 0; i < kCopies; ++i)
        Load(list, {{"1", "0", "100000"},
                    {"2", "1", "200000"},
                    {"3", "2", "300000"},
                    {"4", "1", "400000"},
                    {"5", "9", "500000"}});
    list.FindParents();
    for (const char* n : {"1", "2"})
        EXPECT_TRUE(Find(list, n)->m_hasChildren) << n;
    for (const char* n : {"3", "4", "5"})
        EXPECT_FALSE(Find(list, n)->m_hasChildren) << n;
    list.MarkDescendants("1", TRUE);
    std::map<std::string, int> marked;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const COption* o = list.GetNextOption(pos);
        // Unmarked options make no entry in the map, so the comparison below also proves that no
        // copy of 1 or 5 was marked.
        if (o->m_mark) ++marked[o->GetOption().str()];
    }
    EXPECT_EQ(marked, (std::map<std::string, int>{{"2", kCopies}, {"3", kCopies}, {"4", kCopies}}));
    list.SetDescendantsChecked("1", TRUE);
    // Each copy of 1 counts as the option itself, with every copy of 2, 3 and 4.
    EXPECT_EQ(list.GetSpaceWithDescendants("1"), kCopies * (100000u + 200000u + 300000u + 400000u));
}

} // namespace
