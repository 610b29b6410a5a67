#pragma once
// The listing of the Text and Year types (and of every overflow calendar): dates one under another with
// their entries, in columns and over as many forms as they need.

#include "base/Geometry.h"
#include "base/Types.h"
#include "base/CString.h"

class CCalendar;
class CCalendarCell;
class CCellOccurrence;
class CDC;
class VLBanner;
class VLEvent;

// Columns per form for a listing area of that width; sets column forms 0-3 (gap, inset, time column,
// day-number column) and the column width.
WORD Text_GetNumberOfColumns(CCalendar& calendar, CDC* dc, int width);
// Places the unplaced cells and their entries, up to the form shown (all while measuring).
void Text_ComputeCellRects(CCalendar& calendar, CDC* dc);
// Draws the cells of the current form; nothing on a printer while the print option word is set.
void Text_DrawCells(CCalendar& calendar, CDC* dc);

// Pieces the two above are made of.
BOOL Text_DayHasEntries(CCalendar& calendar, CCalendarCell& cell);
// Starts a new column (unless sameColumn) and, when part of the date is placed, splits it: entries from
// index firstUnplaced on move to a new cell after this one; a partly placed entry is split with placed
// characters left behind. Returns the cell the rest of the date goes into.
CCalendarCell* Text_ContinueDay(CCalendar& calendar, CCalendarCell* cell, int firstUnplaced, WORD placed,
                                BOOL sameColumn);
void Text_DrawEntry(CCalendar& calendar, CDC* dc, CCalendarCell& cell, CCellOccurrence& entry, BOOL banner,
                    WORD offset);
CString Text_TimeText(CCalendar& calendar, const VLEvent& event);
CString Text_DateRange(CCalendar& calendar, const VLBanner& banner, const CCalendarCell& cell);
CString Text_DateLabel(CCalendar& calendar, const CCalendarCell& cell);
// The stock height ratio in force for the last layout (0 unless an overflow calendar).
double Text_StockHeightRatio();
// Forgets what the last layout kept (banner dates, measurements), for tests.
void ResetTextListingState();
