#pragma once
// The small month calendars of the header band. All drawing state (month date, grid, sizes) is one
// process-wide set: callers draw one small calendar at a time.

#include "VLDate.h"
#include "base/Geometry.h"
#include "base/Types.h"

class CCalendar;
class CDC;
class CFont;

void DisplaySmallCalendar(CCalendar& calendar, CDC* dc, int index);
void PrintSmallCalendar(CCalendar& calendar, CDC* dc, int index);
// Kept for the plug-ins that call it; it does nothing.
inline void CreateSmallCalendar(CCalendar&, CDC*, int, WORD, WORD, WORD, WORD) {}

void SmallCalendarMonth(CCalendar& calendar, WORD index, VLDate& out);
void StepSmallCalendarMonth(int direction);
// Week rows used (4-6), or -1 when day 1 of the month is not a valid date.
int BuildSmallCalendarGrid(CCalendar& calendar, WORD year, WORD month);
int SmallCalendarTitle(CCalendar& calendar);
void CreateSmallCalendarTitleFont(CCalendar& calendar, CDC* dc, CFont& font, RECT& r);
// FALSE when no digit font was made.
BOOL SizeSmallCalendarGrid(CCalendar& calendar, CDC* dc, CFont& titleFont, CFont& digitFont, int w, int h,
                           int rows);

// The shared state, for the layout plug-ins and tests.
struct SmallCalendarState {
    VLDate month;
    WORD columns = 7;
    WORD columnOfWeekday[7] = {};
    WORD weekdayOfColumn[7] = {};
    WORD grid[6][7] = {};
    LONG columnWidth = 0;
    LONG rowHeight = 0;
    LONG inset = 0;
    CString title;
};
SmallCalendarState& GetSmallCalendarState();
