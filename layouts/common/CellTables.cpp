// Cell tables, the period test and the occurrence table of the layout plug-ins.

#include "KitCalls.h"
#include "LayoutCommon.h"

#include "data/VLEventRule.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"

#include <climits>

namespace layout {

// Builds the list of day cells a layout draws, tests dates against its period, and finds the cells
// whose events do not fit. Cells are cleared, appended as month blocks or running days, and then
// filled by BuildOccurrences. The overflow functions read the occurrences and banners this leaves,
// so they come last. Week starts count from 0 for Sunday here.
int WeekStartDay(CCalendar& calendar) {
    VLLayout* l = calendar.GetLayout();
    // The set counts from Sunday = 1; several days or none start weeks on Sunday.
    const int first = l ? GetDayOfWeek(tagDAYOFWEEKSET(l->weekStart)) : 1;
    return first >= 1 && first <= 7 ? first - 1 : 0;
}

// Day 0 leaves the date unset, as overflow cells need. The cell keeps its own list position, which
// is later compared with a banner's first cell.
CCalendarCell* AppendCell(CCalendar& calendar, short form, short row, short col, DWORD day) {
    auto* cell = new CCalendarCell;
    if (day) cell->Date().SetDate(day);
    cell->SetForm(form);
    cell->SetRow(row);
    cell->SetCol(col);
    cell->SetNumberOfCellCols(1);
    cell->SetPosition(calendar.Cells().AddTail(cell));
    return cell;
}

void ClearCells(CCalendar& calendar) {
    // Positions into the old list must not outlive it.
    calendar.SetCurrentCell(nullptr);
    calendar.SetKeyDateCell(nullptr);
    calendar.SetFirstOverflowCell(nullptr);
    calendar.SetLastOverflowCell(nullptr);
    calendar.SetToDoCell(nullptr);
    calendar.RemoveAllCells();
}

int AppendMonthBlock(CCalendar& calendar, const VLDate& first, short form, short row0, short col0,
                     BOOL withOverflowCell) {
    VLDate day1(1, first.GetMonth(), first.GetYear());
    if (!day1.IsValidDate()) return 0;
    // Empty columns before day 1; adding 7 keeps the result from going negative. Weekday 3 with
    // week start 1 gives 2, and 31 days then need (2 + 31 + 6) / 7 = 5 rows.
    const int lead = (day1.Weekday() - WeekStartDay(calendar) + 7) % 7;
    const int days = day1.DaysInMonth();
    const int rows = (lead + days + 6) / 7;
    const DWORD start = day1.JulianDate();
    for (int d = 0; d < days; ++d) {
        const int p = lead + d;
        AppendCell(calendar, form, short(row0 + p / 7), short(col0 + p % 7), start + DWORD(d));
    }
    if (withOverflowCell) {
        // The overflow cell takes the free columns after the last day: 35 - 33 = 2 puts it at col0
        // + 5. If the last row is full it goes before day 1, and a month without any gap gets
        // none.
        const int tail = rows * 7 - (lead + days);
        CCalendarCell* cell = nullptr;
        if (tail > 0)
            cell = AppendCell(calendar, form, short(row0 + rows - 1), short(col0 + 7 - tail), 0);
        else if (lead > 0)
            cell = AppendCell(calendar, form, row0, col0, 0);
        if (cell) cell->SetOverflowCell(TRUE);
    }
    return rows;
}

void AppendRunningDays(CCalendar& calendar, DWORD first, DWORD last) {
    short col = 0;
    // The column is a short, so the run stops before it could overflow. A first day after the last
    // adds nothing.
    for (DWORD d = first; d <= last && col < SHRT_MAX; ++d)
        AppendCell(calendar, 0, 1, col++, d);
}

BOOL OutsidePeriod(CCalendar& calendar, VLDate& date) {
    const DWORD day = date.JulianDate();
    return day < GetLayoutJulianStartDate(calendar) ||
           day > GetLayoutJulianEndDate(calendar, calendar.GetLayout(), calendar.GetLayoutType());
}

void BuildOccurrences(CCalendar& calendar) {
    POSITION pos = calendar.Cells().GetHeadPosition();
    while (pos) {
        CCalendarCell* cell = calendar.Cells().GetNextCell(pos);
        kit::FetchOccurrencesOfCell(*cell, calendar);
    }
    // Sorting waits until the occurrences of all cells have been fetched.
    kit::SortBanners(calendar);
}

} // namespace layout

namespace layout {

// Only adds to the two sets, so callers pass empty ones for a single cell's result. An event met
// twice counts once.
void OverflowingEvents(CCalendar& parent, CCalendarCell& cell, std::set<DWORD>& occurrences,
                       std::set<DWORD>& banners) {
    POSITION pos = cell.GetFirstCellOccur();
    for (int i = 0; pos && i < cell.GetCellOccurCount(); ++i) {
        CCellOccurrence* o = parent.CellOccurrences().GetNextOccurrence(pos);
        if (o->IsOverflow() && !o->IsEventDeleted()) occurrences.insert(o->GetEvent());
    }
    pos = parent.Banners().GetHeadPosition();
    while (pos) {
        VLBanner* b = parent.Banners().GetNextBanner(pos);
        // A banner is counted at the cell where it begins, not at the others it crosses.
        if (b->GetCellFirst() == cell.GetPosition() && b->IsOverflow() && !b->IsEventDeleted())
            banners.insert(b->GetEvent());
    }
}

std::vector<CCalendarCell*> OverflowingParentCells(CCalendar& parent) {
    std::vector<CCalendarCell*> cells;
    POSITION pos = parent.Cells().GetHeadPosition();
    while (pos) {
        CCalendarCell* cell = parent.Cells().GetNextCell(pos);
        // Skips cells without a date, such as those appended for overflow.
        if (!cell->Date().IsValidDate()) continue;
        std::set<DWORD> occurrences, banners;
        OverflowingEvents(parent, *cell, occurrences, banners);
        if (!occurrences.empty() || !banners.empty()) cells.push_back(cell);
    }
    return cells;
}

} // namespace layout
