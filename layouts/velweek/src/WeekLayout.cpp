// Week: the seven days in two columns by four rows in week order; the eighth place is the overflow cell.

#include "LayoutCommon.h"

#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "modules/VLExport.h"

namespace {

// Shows seven days from the layout's start date in a grid of two columns by four rows, on one form
// or split over two. The cell table sets each day's place and form; the shared layout helpers
// fetch the occurrences and draw.
int DrawCalendar(CCalendar& c, CDC* dc) {
    layout::GridPage page;
    page.columns = 2;
    page.weekdayHeads = FALSE;
    page.smallCalendars = c.GetLayout() && c.GetLayout()->facingPages ? 3 : 1;
    page.narrowForRightSmallCalendar = TRUE;
    return layout::DrawGridCalendar(c, dc, page);
}

void BuildCalendarOccurrenceTable(CCalendar& c) {
    layout::BuildOccurrences(c);
}

void BuildCalendarCellTable(CCalendar& c) {
    layout::ClearCells(c);
    const VLDate first = c.GetLayoutStartDate();
    if (!first.IsValidDate()) return;
    const short form = c.FirstCalendarForm();
    const BOOL two = c.GetTotalFormsReq() >= 2;
    // With two forms, rows 0-1 stay on the first and rows 2-3 move to the next.
    auto formOf = [&](int row) { return short(two && row >= 2 ? form + 1 : form); };
    const DWORD start = first.JulianDate();
    for (int p = 0; p < 7; ++p)
        layout::AppendCell(c, formOf(p / 2), short(p / 2), short(p % 2), start + DWORD(p));
    // Date 0 stands for no day; the overflow flag tells this cell from the seven dated ones.
    layout::AppendCell(c, formOf(3), 3, 1, 0)->SetOverflowCell(TRUE);
    c.SetFirstFormRows(two ? 2 : 4);
}

BOOL OffCalendar(CCalendar& c, VLDate& date) {
    return layout::OutsidePeriod(c, date);
}

} // namespace

VL_EXPORT_ORDINAL(3, DrawCalendar);
VL_EXPORT_ORDINAL(2, BuildCalendarOccurrenceTable);
VL_EXPORT_ORDINAL(4, BuildCalendarCellTable);
VL_EXPORT_ORDINAL(5, OffCalendar);
