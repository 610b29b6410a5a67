// Year: twelve small calendars beside a listing of every day of the twelve months.

#include "LayoutCommon.h"

#include "drawing/CCalendar.h"
#include "modules/VLExport.h"

namespace {

int DrawCalendar(CCalendar& c, CDC* dc) {
    return layout::DrawListingCalendar(c, dc, TRUE);
}

void BuildCalendarOccurrenceTable(CCalendar& c) {
    layout::BuildOccurrences(c);
}

void BuildCalendarCellTable(CCalendar& c) {
    // Clearing comes before the checks, so an early return leaves no days from an earlier build.
    layout::ClearCells(c);
    if (!c.GetLayout() || !c.GetLayoutStartDate().IsValidDate()) return;
    // The end date is worked out from the layout pointer, which the check above has shown to be
    // non-null.
    layout::AppendRunningDays(c, GetLayoutJulianStartDate(c), GetLayoutJulianEndDate(c, c.GetLayout(), 0));
}

BOOL OffCalendar(CCalendar& c, VLDate& date) {
    return layout::OutsidePeriod(c, date);
}

} // namespace

// Each number belongs to its function, whatever the order of these lines.
VL_EXPORT_ORDINAL(3, DrawCalendar);
VL_EXPORT_ORDINAL(2, BuildCalendarOccurrenceTable);
VL_EXPORT_ORDINAL(4, BuildCalendarCellTable);
VL_EXPORT_ORDINAL(5, OffCalendar);
