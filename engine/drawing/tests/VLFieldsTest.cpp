/*
 * Checks the table of field codes, the list boxes filled from it and the room left for pasting
 * into an edit control. A code is addressed by its group and its index within the group. Filling
 * the fields box stores both numbers in the item data of each entry, which is how a description
 * can later be found from the selected entry alone. The group box has to be filled and have a
 * selection before the fields box can be filled from it.
 */
#include "drawing/VLFields.h"
#include "drawing/FieldCodes.h"

#include "VelmainAppTestEnv.h"

#include "ui/CListBox.h"
#include "ui/Controls.h"

#include <set>
#include <string>

namespace {

class VLFieldsTest : public VelmainAppTestEnv {
protected:
    void SetUp() override {
        VelmainAppTestEnv::SetUp();
        parent = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
        ASSERT_NE(parent, nullptr);
    }
    // The id serves both as the control's identifier, which Win32 takes in the menu argument of a
    // child window, and as its place: id 1 sits at y = 50, id 2 at y = 90.
    HWND Child(const char* cls, const char* text, int id) {
        return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE, 10, 10 + 40 * id, 200, 30, parent,
                              reinterpret_cast<HMENU>(intptr_t(id)), nullptr, nullptr);
    }
    HWND parent = nullptr;
};

} // namespace

TEST_F(VLFieldsTest, TableHoldsTheFortySixCodesWithTheirDescriptions) {
    ASSERT_EQ(VLFields::GetNumGroups(), 6);
    const int counts[] = {13, 17, 2, 5, 2, 7};
    const char* groups[] = {"Count", "Date", "File", "Lines", "Other", "Hebrew"};
    // Collects the names across all groups. A size of 46, the sum of the counts, shows that no
    // code occurs twice.
    std::set<std::string> names;
    for (int g = 0; g < 6; ++g) {
        EXPECT_EQ(VLFields::GetNumFields(g), counts[g]);
        CString group;
        EXPECT_TRUE(VLFields::GetGroupName(g, group));
        EXPECT_EQ(std::string(group), groups[g]);
        for (int i = 0; i < counts[g]; ++i) {
            CString name, description;
            ASSERT_TRUE(VLFields::GetFieldName(g, i, name)) << g << " " << i;
            EXPECT_EQ(name[0], '&');
            EXPECT_TRUE(VLFields::GetDescription(g, i, description));
            EXPECT_FALSE(description.IsEmpty()) << std::string(name);
            names.insert(std::string(name));
        }
    }
    EXPECT_EQ(names.size(), 46u);
    EXPECT_EQ(VLFields::GetFieldID(0, 0), 9551u);
    EXPECT_EQ(VLFields::GetFieldID(1, 16), 9633u);
    EXPECT_EQ(VLFields::GetFieldID(5, 6), 9813u);

    // Starts out filled, so that an empty string later proves that a failed lookup clears its
    // output.
    CString s = "x";
    // A group below and one above the range, an index one past the last of group 0, and a negative
    // index in a valid group.
    struct Bad {
        int group, index;
    } bad[] = {{-1, 0}, {6, 0}, {0, 13}, {2, -1}};
    for (const Bad& b : bad) {
        EXPECT_EQ(VLFields::GetFieldID(b.group, b.index), 0u);
        EXPECT_FALSE(VLFields::GetFieldName(b.group, b.index, s));
        EXPECT_FALSE(VLFields::GetDescription(b.group, b.index, s));
        EXPECT_TRUE(s.IsEmpty());
    }
    EXPECT_EQ(VLFields::GetNumFields(6), 0);
    EXPECT_FALSE(VLFields::GetGroupName(-1, s));
}

TEST_F(VLFieldsTest, ListBoxesCarryGroupAndIndexInTheirItemData) {
    CListBox groups, fields;
    groups.Attach(Child("LISTBOX", "", 1));
    fields.Attach(Child("LISTBOX", "", 2));
    ASSERT_TRUE(VLFields::FillGroupListBox(groups));
    ASSERT_EQ(groups.GetCount(), 6);
    EXPECT_EQ(groups.GetCurSel(), 0);
    EXPECT_EQ(groups.GetItemData(5), 5u);

    groups.SetCurSel(3);
    ASSERT_TRUE(VLFields::FillFieldsListBox(fields, groups));
    ASSERT_EQ(fields.GetCount(), 5);
    EXPECT_EQ(fields.GetCurSel(), 0);
    // The index is in the high word and the group in the low word, so entry 4 of group 3 carries
    // 0x40003.
    EXPECT_EQ(fields.GetItemData(4), (4u << 16) | 3u);
    CString text;
    fields.GetText(2, text);
    EXPECT_EQ(std::string(text), "&linedash");
    fields.SetCurSel(2);
    CString description, want;
    ASSERT_TRUE(VLFields::GetDescription(fields, description));
    VLFields::GetDescription(3, 2, want);
    EXPECT_EQ(std::string(description), std::string(want));

    // An unknown group empties the box instead of leaving the old entries, and without a selected
    // entry there is no description either.
    EXPECT_FALSE(VLFields::FillFieldsListBox(fields, 9));
    EXPECT_EQ(fields.GetCount(), 0);
    EXPECT_FALSE(VLFields::GetDescription(fields, description));
    groups.SetCurSel(-1);
    // Fills the box again first, so that the count of 0 below shows that the call without a
    // selected group emptied it.
    VLFields::FillFieldsListBox(fields, 1);
    EXPECT_FALSE(VLFields::FillFieldsListBox(fields, groups));
    EXPECT_EQ(fields.GetCount(), 0);
    groups.Detach();
    fields.Detach();
}

TEST_F(VLFieldsTest, MaxPasteCharsMeasuresTheWholeTextAndStaysInRange) {
    HWND edit = Child("EDIT", "abcdefghijklmnopqrstuvwxy", 3);
    SendMessage(edit, EM_SETSEL, 10, 15);
    // The room is the limit minus the text length plus the selection, which a paste replaces: 30 -
    // 25 + 5 = 10.
    EXPECT_EQ(MaxPasteChars(edit, 30), 10);
    // Longer texts than the limit leave no room instead of wrapping around.
    const std::string longText(300, 'x');
    SetWindowText(edit, longText.c_str());
    SendMessage(edit, EM_SETSEL, 0, 0);
    EXPECT_EQ(MaxPasteChars(edit, 100), 0);
    SendMessage(edit, EM_SETSEL, 0, 100);
    // 256 - 300 + 100 = 56: the selected part makes room again in a text that is over the limit.
    EXPECT_EQ(MaxPasteChars(edit, 256), 56);
    SetWindowText(edit, "");
    EXPECT_EQ(MaxPasteChars(edit, 40), 40);
}
