#pragma once
// What the layout plug-ins share: building cell tables, the period test, the occurrence table and the
// composition of grid pages and text pages through the engine's kit.

#include "VLDate.h"
#include "base/Types.h"

class CCalendar;
class CCalendarCell;
class CDC;

namespace layout {

// Day of the week, from Sunday = 0, on which the layout's weeks start.
int WeekStartDay(CCalendar& calendar);

// Appends a cell; a null day number leaves the date null (the overflow cell).
CCalendarCell* AppendCell(CCalendar& calendar, short form, short row, short col, DWORD day);

// Deletes the calendar's cells and what refers to them.
void ClearCells(CCalendar& calendar);

// One month's day cells in week rows from row0 on, columns offset by col0; returns the week rows used.
// With withOverflowCell the free places of the last week row (else of the first) become one overflow cell.
int AppendMonthBlock(CCalendar& calendar, const VLDate& first, short form, short row0, short col0,
                     BOOL withOverflowCell);

// One cell per day from first to last, unplaced (form 0), row 1, running column.
void AppendRunningDays(CCalendar& calendar, DWORD first, DWORD last);

// TRUE outside the calendar's period.
BOOL OutsidePeriod(CCalendar& calendar, VLDate& date);

// Fills occurrences and banners of every cell, then orders the banners.
void BuildOccurrences(CCalendar& calendar);

// How a grid type lays out its page.
struct GridPage {
    int columns = 7;                          // cell columns per row block
    int smallCalendars = 0;                   // small calendars in the header band
    BOOL header = TRUE;                       // header band, pictures and footer (not in a viewer)
    BOOL weekdayHeads = TRUE;                 // weekday names over the columns
    BOOL narrowForRightSmallCalendar = FALSE; // the titles keep clear of small calendar 1
    BOOL monthBlocks = FALSE;                 // several months per form, each under its name
};

// The whole drawing entry of a grid type.
int DrawGridCalendar(CCalendar& calendar, CDC* dc, const GridPage& page);

// The whole drawing entry of a listing type (Year and Text); yearSmallCalendars puts the twelve small
// calendars at the left of form 1.
int DrawListingCalendar(CCalendar& calendar, CDC* dc, BOOL yearSmallCalendars);

} // namespace layout

#include <set>
#include <vector>

namespace layout {

// The parent's dated cells that hold an occurrence or banner left overflowing (and not deleted), in the
// parent's cell order.
std::vector<CCalendarCell*> OverflowingParentCells(CCalendar& parent);
// The events left overflowing in one of the parent's cells, occurrences and banners apart.
void OverflowingEvents(CCalendar& parent, CCalendarCell& cell, std::set<DWORD>& occurrences,
                       std::set<DWORD>& banners);

} // namespace layout
