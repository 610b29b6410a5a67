#pragma once
// Walks over all occurrences of an event list in occurrence order (date, then the event order), both
// ways, from cached cursors; and the questions the calendars ask of that walk.

#include "data/EventLists.h"

class CCalendar;
class CCalendarCell;

// The occurrence FetchOccurrence answers with; one record for every caller, overwritten by each call.
struct VLOccurrence {
    VLDate date;
    WORD event = 0;
    WORD eventOccurrence = 0;
};

// The occurrence numbered (high half of index) + offset + 1 in the list, null when there is none.
VLOccurrence* FetchOccurrence(WORD list, DWORD index, WORD offset);
// The number of the first occurrence on or after the day (the last one when all lie before), 0 for a
// list without occurrences.
WORD FetchOccurrenceNearDate(CEventList& list, DWORD day);
// A visible event of an open list occurs on the day.
BOOL OccurrenceOnDate(VLDate& date);
// Bit d set when any event of an open list occurs on day d of the month (year * 12 + month - 1).
DWORD FetchMonthOccurrences(WORD month);
// The occurrence records and banners of one cell; minutes is the slot length, 0 for a whole day, -1 for
// the cell of untimed events and events outside the day's hours.
void FetchCellOccurrences(CCalendarCell& cell, CCalendar& calendar, int minutes);

// The walk itself, for the calendar-facing functions and the tests. Cursors are pool indexes; a step
// may continue on another cursor (a checkpoint), so the index is updated.
namespace VLCursors {
// The list's first cursor, made on first use; 0 when the list has no occurrences.
WORD BaseCursor(CEventList& list);
// The cached cursor nearest to occurrence number n, or to the day when n is 0.
WORD NearestCursor(CEventList& list, WORD n, DWORD day);
// 1 moved, 0 at the end (the cursor stays).
int StepForward(CEventList& list, WORD& cursor);
int StepBackward(CEventList& list, WORD& cursor);
// Onto the day's first occurrence; FALSE when the list has none on it (the cursor is then near it).
BOOL WalkToDay(CEventList& list, WORD& cursor, DWORD day);
strCursor& At(WORD cursor);
// For the tests: every walk steps one occurrence at a time, as the plain rules read, rather than taking the
// streams' dates before a far day at once.
void WalkOneByOne(bool on);
// How many occurrences walks have passed that way.
DWORD StepsSkipped();
} // namespace VLCursors
