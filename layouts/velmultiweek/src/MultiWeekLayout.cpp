// Multi-week: step-count weeks, one row each.

#include "LayoutCommon.h"

#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "modules/VLExport.h"

#include <algorithm>

namespace {

// Shows a run of consecutive weeks on a single form, one grid row per week. Cells start at the
// layout's start date; the shared layout helpers work from them to fetch occurrences and draw the
// grid.
int DrawCalendar(CCalendar& c, CDC* dc) {
    layout::GridPage page;
    page.smallCalendars = 3;
    page.narrowForRightSmallCalendar = TRUE;
    return layout::DrawGridCalendar(c, dc, page);
}

void BuildCalendarOccurrenceTable(CCalendar& c) {
    layout::BuildOccurrences(c);
}

void BuildCalendarCellTable(CCalendar& c) {
    layout::ClearCells(c);
    const VLDate first = c.GetLayoutStartDate();
    if (!first.IsValidDate() || !c.GetLayout()) return;
    // Row numbers stay below 31.
    const int weeks = std::clamp<int>(c.GetLayout()->periodsPerLayout, 1, CCalendar::kRows - 1);
    const short form = c.FirstCalendarForm();
    const DWORD start = first.JulianDate();
    // Day 9 lands in row 1, column 2. Column 0 is the weekday of the start date itself, so that
    // date decides where each week begins.
    for (int d = 0; d < 7 * weeks; ++d)
        layout::AppendCell(c, form, short(d / 7), short(d % 7), start + DWORD(d));
    c.SetFirstFormRows(weeks);
}

BOOL OffCalendar(CCalendar& c, VLDate& date) {
    return layout::OutsidePeriod(c, date);
}

} // namespace

VL_EXPORT_ORDINAL(3, DrawCalendar);
VL_EXPORT_ORDINAL(2, BuildCalendarOccurrenceTable);
VL_EXPORT_ORDINAL(4, BuildCalendarCellTable);
VL_EXPORT_ORDINAL(5, OffCalendar);
