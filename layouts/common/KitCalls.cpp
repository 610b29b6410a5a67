// Each function here is the one place where the plug-ins reach a kit operation. Where the engine does not
// offer the operation yet, the body says what stands in for it.

#include "KitCalls.h"

#include "data/OccurrenceCursors.h"
#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarCell.h"
#include "drawing/PageAreas.h"
#include "drawing/TextListing.h"
#include "drawing/VLBanner.h"

namespace kit {

namespace {

// First and last cell of the form, in list order; null when the form has none.
void FormRange(CCalendar& calendar, short form, POSITION& first, POSITION& last) {
    first = last = nullptr;
    VLCells& cells = calendar.Cells();
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        if (cells.GetNextCell(pos)->GetForm() != form) continue;
        if (!first) first = at;
        last = at;
    }
}

} // namespace

void FetchOccurrencesOfCell(CCalendarCell& cell, CCalendar& calendar) {
    FetchCellOccurrences(cell, calendar, 0);
}

void SortBanners(CCalendar& calendar) {
    VLBanner::SortBannerOccurrences(calendar);
}

void LayOutBanners(CCalendar& calendar, CDC* dc, short form) {
    POSITION first, last;
    FormRange(calendar, form, first, last);
    VLBanner::CalculateHorzBanners(calendar, dc, first, last);
}

void PlaceCellOccurrences(CCalendarCell& cell, CCalendar& calendar, CDC* dc, CCalendarCell* overflowCell) {
    cell.DisplayCellOccurrences(calendar, dc, overflowCell);
}

void DrawCellBox(CCalendarCell& cell, CCalendar& calendar, CDC* dc) {
    cell.DrawCell(dc, calendar.CellBorder(), calendar);
}

void DrawOverflowSymbol(CCalendarCell& cell, CCalendar& calendar, CDC* dc) {
    cell.DisplayOverflowSymbol(calendar, dc, FALSE);
}

void HighlightKeyDate(CCalendarCell& cell, CCalendar&, CDC* dc) {
    cell.HighlightKeyDateCell(dc);
}

void DrawBanners(CCalendar& calendar, CDC* dc, short form) {
    POSITION first, last;
    FormRange(calendar, form, first, last);
    VLBanner::OutputHorzBanners(calendar, dc, first, last);
}

void DrawOverflowCellOccurrences(CCalendar& calendar, CDC* dc, CCalendarCell* overflowCell) {
    if (overflowCell) overflowCell->DisplayOverflowCellOccurrences(calendar, dc, overflowCell);
}

void DrawStockTexts(CCalendar& calendar, CDC* dc) {
    for (WORD which = 0; which < 3; ++which) DrawStockTextItem(calendar, dc, which);
}

int ListingColumns(CCalendar& calendar, CDC* dc, int width) {
    const WORD columns = Text_GetNumberOfColumns(calendar, dc, width);
    calendar.SetColCnt(columns);
    return columns;
}

void ListingCellRects(CCalendar& calendar, CDC* dc, int) {
    Text_ComputeCellRects(calendar, dc);
}

void ListingDrawCells(CCalendar& calendar, CDC* dc, int) {
    Text_DrawCells(calendar, dc);
}

} // namespace kit
