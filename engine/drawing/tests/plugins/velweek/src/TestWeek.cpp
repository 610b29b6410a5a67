// A test layout without ordinal 5: the engine answers for it.

#include "drawing/CCalendar.h"

#include "modules/VLExport.h"

namespace {
int WeekDraw(CCalendar&, CDC*) {
    return 7;
}
void WeekOccurrences(CCalendar&) {}
void WeekCells(CCalendar& c) {
    auto* cell = new CCalendarCell;
    cell->Date() = c.GetKeyDate();
    cell->SetForm(1);
    c.Cells().AddTail(cell);
}
// Exported under another ordinal, so that ordinal 5 is missing, not merely unnamed.
BOOL WeekAlwaysOff(CCalendar&, VLDate&) {
    return TRUE;
}
} // namespace

VL_EXPORT_ORDINAL(3, WeekDraw);
VL_EXPORT_ORDINAL(2, WeekOccurrences);
VL_EXPORT_ORDINAL(4, WeekCells);
VL_EXPORT_ORDINAL(6, WeekAlwaysOff);
