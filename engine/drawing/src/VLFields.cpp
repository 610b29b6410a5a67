/*
 * Looks up field groups and their fields in a fixed table of string ids and fills list boxes from
 * it. The group list keeps each group's index as item data, and filling the field list from the
 * group list reads that index back from the selected item. Each field item packs both its indices,
 * from which the description is found again. An entry is thus known by its item data, not by its
 * place in the list.
 */
#include "drawing/VLFields.h"

#include "ui/CListBox.h"

namespace {

struct FIELDGROUP {
    UINT name;
    UINT firstField;
    int count;
};

// Field name ids step by two: each name's description sits at the next id.
constexpr FIELDGROUP kGroups[] = {
    {9501, 9551, 13}, {9502, 9601, 17}, {9503, 9651, 2}, {9504, 9701, 5}, {9505, 9751, 2}, {9506, 9801, 7},
};
constexpr int kGroupCount = int(sizeof kGroups / sizeof kGroups[0]);

bool ValidField(int group, int index) {
    return group >= 0 && group < kGroupCount && index >= 0 && index < kGroups[group].count;
}

} // namespace

int VLFields::GetNumGroups() {
    return kGroupCount;
}

int VLFields::GetNumFields(int group) {
    return group >= 0 && group < kGroupCount ? kGroups[group].count : 0;
}

BOOL VLFields::GetGroupName(int group, CString& name) {
    name.Empty();
    if (group < 0 || group >= kGroupCount) return FALSE;
    return name.LoadString(kGroups[group].name) && !name.IsEmpty();
}

// Field 2 of group 0 gives 9551 + 2 * 2 = 9555, with its description at 9556. A pair outside the
// table gives 0.
UINT VLFields::GetFieldID(int group, int index) {
    return ValidField(group, index) ? kGroups[group].firstField + UINT(2 * index) : 0;
}

BOOL VLFields::GetFieldName(int group, int index, CString& name) {
    name.Empty();
    if (!ValidField(group, index)) return FALSE;
    return name.LoadString(GetFieldID(group, index)) && !name.IsEmpty();
}

// The result tells whether the pair is in the table, not whether the string was loaded.
BOOL VLFields::GetDescription(int group, int index, CString& description) {
    description.Empty();
    if (!ValidField(group, index)) return FALSE;
    description.LoadString(GetFieldID(group, index) + 1);
    return TRUE;
}

BOOL VLFields::FillGroupListBox(CListBox& groups) {
    groups.ResetContent();
    for (int g = 0; g < kGroupCount; ++g) {
        CString name;
        GetGroupName(g, name);
        const int item = groups.AddString(name);
        if (item >= 0) groups.SetItemData(item, DWORD_PTR(g));
    }
    groups.SetCurSel(0);
    return TRUE;
}

BOOL VLFields::FillFieldsListBox(CListBox& fields, int group) {
    fields.ResetContent();
    if (group < 0 || group >= kGroupCount) return FALSE;
    for (int i = 0; i < kGroups[group].count; ++i) {
        CString name;
        GetFieldName(group, i, name);
        const int item = fields.AddString(name);
        // The field index goes in the high word and the group in the low word: field 3 of group 2
        // is stored as 0x00030002.
        if (item >= 0) fields.SetItemData(item, DWORD_PTR((DWORD(i) << 16) | DWORD(group)));
    }
    fields.SetCurSel(0);
    return TRUE;
}

BOOL VLFields::FillFieldsListBox(CListBox& fields, CListBox& groups) {
    fields.ResetContent();
    const int sel = groups.GetCurSel();
    if (sel < 0) return FALSE;
    return FillFieldsListBox(fields, int(groups.GetItemData(sel)));
}

BOOL VLFields::GetDescription(CListBox& fields, CString& description) {
    description.Empty();
    const int sel = fields.GetCurSel();
    if (sel < 0) return FALSE;
    const DWORD data = DWORD(fields.GetItemData(sel));
    return GetDescription(int(LOWORD(data)), int(HIWORD(data)), description);
}
