#pragma once
// Kit services around cells: the counters the page drawing keeps on the calendar, ruled to-do areas and
// the placement loops' cancel question.

#include "base/Types.h"
#include "gdi/GdiTypes.h"

class CCalendar;
class CDC;

// Measurement slots after the font cache's.
enum : int {
    kMeasureOccurrencesDrawn = 3,
    kMeasureCellsDrawn = 4,
    kMeasureCellPlacements = 5,
    kMeasurePlacementsTried = 6,
    // One slot per correction rung, 7 to 13.
    kMeasureCorrections = 7
};

// Dotted lines across a to-do area, as many as fit NoteLines at MinNoteHeight apart.
void GridToDoArea(CCalendar& calendar, CDC* dc, DWORD color, RECT* rect);
BOOL PrintingCanceled(CCalendar& calendar);
