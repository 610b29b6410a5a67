#pragma once
// The layout property sheet of the calendar program, called through the outside-library table.

#include "base/Types.h"

enum VELARRANGE_SPECIAL {
    VELARRANGE_CALENDAR = 0, // Format page, "Calendar" sub-tab
    VELARRANGE_PAGE = 1,     // Format page, "Page" sub-tab
};

extern "C" {
// The sheet on page tab (0 Format, 1 Event, 2 Overflow, 3 Pictures, 4 Style, 5 Miscellaneous) with a control
// and item for the page to take (-1, -1 for none); 1 when it ended with OK, else 0.
int DoLayoutDlg(int tab, UINT ctrlId, int item);
// Kinds 0 and 1 open a sub-tab of the Format page, any other the plain sheet.
int DoLayoutDlgSpecial(int kind);
}
