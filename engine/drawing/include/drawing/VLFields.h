#pragma once
// The field picker's table: 6 groups of field codes, each field a velres name id (which is also its
// field id) with its description at the next id.

#include "base/CString.h"
#include "base/Types.h"

class CListBox;

class VLFields {
public:
    static int GetNumGroups();
    static int GetNumFields(int group);
    static BOOL GetGroupName(int group, CString& name);
    static BOOL GetFieldName(int group, int index, CString& name);
    static UINT GetFieldID(int group, int index);
    static BOOL GetDescription(int group, int index, CString& description);
    // Item data: the group number.
    static BOOL FillGroupListBox(CListBox& groups);
    // Item data: (index << 16) | group.
    static BOOL FillFieldsListBox(CListBox& fields, int group);
    static BOOL FillFieldsListBox(CListBox& fields, CListBox& groups);
    static BOOL GetDescription(CListBox& fields, CString& description);
};
