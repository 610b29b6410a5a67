// Text: a listing of every date of the period; as an overflow calendar, of what did not fit its parent.

#include "KitCalls.h"
#include "LayoutCommon.h"

#include "drawing/CCalendar.h"
#include "modules/VLExport.h"

namespace {

// Only what overflowed in the parent's cell stays listed.
void KeepParentOverflow(CCalendar& c) {
    CCalendar& parent = *c.GetParent();
    const std::vector<CCalendarCell*> from = layout::OverflowingParentCells(parent);
    size_t i = 0;
    POSITION pos = c.Cells().GetHeadPosition();
    while (pos && i < from.size()) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        std::set<DWORD> occurrences, banners;
        layout::OverflowingEvents(parent, *from[i++], occurrences, banners);
        POSITION o = cell->GetFirstCellOccur();
        for (int k = 0; o && k < cell->GetCellOccurCount(); ++k) {
            CCellOccurrence* occ = c.CellOccurrences().GetNextOccurrence(o);
            if (!occurrences.count(occ->GetEvent())) occ->SetEventDeleted(TRUE);
        }
        POSITION b = c.Banners().GetHeadPosition();
        while (b) {
            VLBanner* banner = c.Banners().GetNextBanner(b);
            if (banner->GetCellFirst() == cell->GetPosition() && !banners.count(banner->GetEvent()))
                banner->SetEventDeleted(TRUE);
        }
    }
}

void BuildCalendarOccurrenceTable(CCalendar& c) {
    layout::BuildOccurrences(c);
    if (c.IsAnOverflowCalendar()) KeepParentOverflow(c);
}

void BuildCalendarCellTable(CCalendar& c) {
    layout::ClearCells(c);
    if (c.IsAnOverflowCalendar()) {
        // Its start dates are still the day it was made: the listing belongs to its parent's date.
        VLDate key = c.GetKeyDate();
        if (key.IsValidDate()) c.SetStartDateInLayouts(key);
        short col = 0;
        for (CCalendarCell* cell : layout::OverflowingParentCells(*c.GetParent()))
            layout::AppendCell(c, 0, 1, col++, cell->Date().JulianDate());
        return;
    }
    if (!c.GetLayout() || !c.GetLayoutStartDate().IsValidDate()) return;
    layout::AppendRunningDays(c, GetLayoutJulianStartDate(c), GetLayoutJulianEndDate(c, c.GetLayout(), 7));
}

// A new overflow calendar is measured for its forms before anything has built its tables.
int DrawCalendar(CCalendar& c, CDC* dc) {
    if (c.IsAnOverflowCalendar() && c.Cells().GetCount() == 0) {
        BuildCalendarCellTable(c);
        BuildCalendarOccurrenceTable(c);
    }
    return layout::DrawListingCalendar(c, dc, FALSE);
}

BOOL OffCalendar(CCalendar& c, VLDate& date) {
    return layout::OutsidePeriod(c, date);
}

} // namespace

VL_EXPORT_ORDINAL(3, DrawCalendar);
VL_EXPORT_ORDINAL(2, BuildCalendarOccurrenceTable);
VL_EXPORT_ORDINAL(4, BuildCalendarCellTable);
VL_EXPORT_ORDINAL(5, OffCalendar);
