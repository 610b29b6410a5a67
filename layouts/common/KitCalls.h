#pragma once
// The engine's cell, occurrence, banner and listing operations as the plug-ins call them: one place per
// operation, so that each is a single call into the kit.

#include "base/Types.h"

class CCalendar;
class CCalendarCell;
class CDC;

namespace kit {

// Occurrences and banners of one cell (whole-day cell: no time slot).
void FetchOccurrencesOfCell(CCalendarCell& cell, CCalendar& calendar);
void SortBanners(CCalendar& calendar);

// Grid pages.
void LayOutBanners(CCalendar& calendar, CDC* dc, short form);
void PlaceCellOccurrences(CCalendarCell& cell, CCalendar& calendar, CDC* dc, CCalendarCell* overflowCell);
void DrawCellBox(CCalendarCell& cell, CCalendar& calendar, CDC* dc);
void DrawOverflowSymbol(CCalendarCell& cell, CCalendar& calendar, CDC* dc);
void HighlightKeyDate(CCalendarCell& cell, CCalendar& calendar, CDC* dc);
void DrawBanners(CCalendar& calendar, CDC* dc, short form);
void DrawOverflowCellOccurrences(CCalendar& calendar, CDC* dc, CCalendarCell* overflowCell);
void DrawStockTexts(CCalendar& calendar, CDC* dc);

// Listing pages (Year and Text).
int ListingColumns(CCalendar& calendar, CDC* dc, int width);
void ListingCellRects(CCalendar& calendar, CDC* dc, int columns);
void ListingDrawCells(CCalendar& calendar, CDC* dc, int columns);

} // namespace kit
