// Month (and Month viewer): the start date's month in week rows, with one overflow cell.

#include "LayoutCommon.h"

#include "drawing/CCalendar.h"
#include "modules/VLExport.h"

namespace {

BOOL IsViewer(CCalendar& c) {
    return c.GetLayoutType() == 8;
}

int DrawCalendar(CCalendar& c, CDC* dc) {
    layout::GridPage page;
    if (IsViewer(c)) {
        page.header = FALSE;
    } else {
        page.smallCalendars = 2;
        page.narrowForRightSmallCalendar = TRUE;
    }
    return layout::DrawGridCalendar(c, dc, page);
}

void BuildCalendarOccurrenceTable(CCalendar& c) {
    layout::BuildOccurrences(c);
}

void BuildCalendarCellTable(CCalendar& c) {
    layout::ClearCells(c);
    const VLDate first = c.GetLayoutStartDate();
    if (!first.IsValidDate()) return;
    const short form = IsViewer(c) ? 1 : c.FirstCalendarForm();
    const int rows = layout::AppendMonthBlock(c, first, form, 0, 0, TRUE);
    c.SetFirstFormRows(rows);
    if (IsViewer(c) || c.GetTotalFormsReq() < 2) return;
    // Two forms: the first half of the week rows (rounded up) on the first.
    const int firstRows = (rows + 1) / 2;
    c.SetFirstFormRows(firstRows);
    POSITION pos = c.Cells().GetHeadPosition();
    while (pos) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (cell->GetRow() >= firstRows) cell->SetForm(short(form + 1));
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
