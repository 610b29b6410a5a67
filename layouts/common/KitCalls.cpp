// Each function here is the one place where the plug-ins reach a kit operation. Where the engine does not
// offer the operation yet, the body says what stands in for it.

#include "KitCalls.h"

#include "data/OccurrenceCursors.h"
#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarCell.h"
#include "drawing/PageAreas.h"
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

int ListingColumns(CCalendar& calendar, CDC*, int width) {
    // Stand-in for Text_GetNumberOfColumns.
    return calendar.GetNumberOfColumns(width, width);
}

void ListingCellRects(CCalendar& calendar, CDC*, int) {
    // Stand-in for Text_ComputeCellRects, which counts the forms while measuring: one form.
    if (calendar.GetFormIndex() == CCalendar::kMeasureForms) calendar.SetTotalFormsCal(1);
}

void ListingDrawCells(CCalendar&, CDC*, int) {
    // Stand-in until Text_DrawCells exists.
}

} // namespace kit
