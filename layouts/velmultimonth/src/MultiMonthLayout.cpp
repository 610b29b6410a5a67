// Multi-month: step-count months over three forms, each month a block of week rows under its name.

#include "LayoutCommon.h"

#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "modules/VLExport.h"

#include <algorithm>

namespace {

// Lays out 1 to 13 consecutive months on three forms. The cell table is emptied and refilled from
// the layout's start date, and the shared layout helpers then fetch the occurrences, draw the page
// and test for dates outside the period.
int DrawCalendar(CCalendar& c, CDC* dc) {
    layout::GridPage page;
    page.monthBlocks = TRUE;
    return layout::DrawGridCalendar(c, dc, page);
}

void BuildCalendarOccurrenceTable(CCalendar& c) {
    layout::BuildOccurrences(c);
}

void BuildCalendarCellTable(CCalendar& c) {
    layout::ClearCells(c);
    const VLDate first = c.GetLayoutStartDate();
    if (!first.IsValidDate() || !c.GetLayout()) return;
    const int months = std::clamp<int>(c.GetLayout()->periodsPerLayout, 1, 13);
    for (int f = 1; f <= 3; ++f) {
        // Ceiling division gives earlier forms the extra months: 13 months split into 0-4, 5-8 and
        // 9-12. With one month, forms 2 and 3 get an empty range.
        const int from = ((f - 1) * months + 2) / 3;
        const int to = (f * months + 2) / 3 - 1;
        // Columns apart by form, so that no banner joins cells of two forms.
        const short col0 = short(8 * (f - 1));
        const short form = short(c.FirstCalendarForm() + f - 1);
        int row = 0;
        for (int m = from; m <= to; ++m) {
            // Months counted from January of the start year: November plus 3 gives 13, February of
            // the next year.
            const int index = first.GetMonth() - 1 + m;
            const VLDate month(1, BYTE(index % 12 + 1), WORD(first.GetYear() + index / 12));
            row += layout::AppendMonthBlock(c, month, form, short(row), col0, FALSE);
        }
        if (f == 1) c.SetFirstFormRows(row);
    }
}

BOOL OffCalendar(CCalendar& c, VLDate& date) {
    return layout::OutsidePeriod(c, date);
}

} // namespace

VL_EXPORT_ORDINAL(3, DrawCalendar);
VL_EXPORT_ORDINAL(2, BuildCalendarOccurrenceTable);
VL_EXPORT_ORDINAL(4, BuildCalendarCellTable);
VL_EXPORT_ORDINAL(5, OffCalendar);
