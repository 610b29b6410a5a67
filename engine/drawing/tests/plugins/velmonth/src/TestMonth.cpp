// A test layout with all four entry points: one cell per day of the start date's month, days past the 15th
// on form 2 when the calendar has two forms, and every tenth day overflowed.

#include "drawing/CCalendar.h"
#include "drawing/StockFontDC.h"

#include "gdi/CDC.h"
#include "modules/VLExport.h"

namespace {
// Module-wide records of the calls, read through the exported C functions below, so that a test
// can tell which entry points ran.
int g_draws = 0;
int g_occurrenceBuilds = 0;
int g_cellBuilds = 0;
HDC g_seenFontDC = nullptr;

// Notes the stock font DC found on entry before replacing it with the DC drawn on, or with null if
// there is none. A call without display reports four forms, and an overflow if form 2 is asked
// for.
int TestDraw(CCalendar& c, CDC* dc) {
    ++g_draws;
    g_seenFontDC = GetStockFontDC();
    SetStockFontDC(dc ? dc->m_hDC : nullptr);
    if (c.IsNoDisplay()) {
        c.SetTotalFormsCal(4);
        if (c.GetFormIndex() == 2) c.SetOverflow(TRUE);
    }
    return 3;
}

void TestBuildOccurrences(CCalendar&) {
    ++g_occurrenceBuilds;
}

void TestBuildCells(CCalendar& c) {
    ++g_cellBuilds;
    VLDate day = c.GetLayoutStartDate();
    day.SetDay(1);
    const int days = day.DaysInMonth();
    for (int d = 1; d <= days; ++d) {
        // The calendar's list takes the cell; nothing here deletes it.
        auto* cell = new CCalendarCell;
        cell->Date().SetDate(BYTE(d), day.GetMonth(), day.GetYear());
        cell->SetForm(short(c.GetTotalFormsReq() >= 2 && d > 15 ? 2 : 1));
        // Rows of seven counted from the 1st, whatever its weekday: the 15th is in row 2, column
        // 0.
        cell->SetRow(short((d - 1) / 7));
        cell->SetCol(short((d - 1) % 7));
        cell->CellRect().SetRect(cell->GetCol() * 100, cell->GetRow() * 100, cell->GetCol() * 100 + 100,
                                 cell->GetRow() * 100 + 100);
        cell->SetOverflow(d % 10 == 0);
        c.Cells().AddTail(cell);
    }
}

BOOL TestOff(CCalendar& c, VLDate& date) {
    const VLDate start = c.GetLayoutStartDate();
    return date.GetMonth() != start.GetMonth() || date.GetYear() != start.GetYear();
}
} // namespace

extern "C" {
int LayoutTestDraws() {
    return g_draws;
}
int LayoutTestOccurrenceBuilds() {
    return g_occurrenceBuilds;
}
int LayoutTestCellBuilds() {
    return g_cellBuilds;
}
HDC LayoutTestSeenFontDC() {
    return g_seenFontDC;
}
}

VL_EXPORT_ORDINAL(3, TestDraw);
VL_EXPORT_ORDINAL(2, TestBuildOccurrences);
VL_EXPORT_ORDINAL(4, TestBuildCells);
VL_EXPORT_ORDINAL(5, TestOff);
