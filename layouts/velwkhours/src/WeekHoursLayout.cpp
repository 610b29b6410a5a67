// Week schedule (and Week viewer): the week's days side by side, each divided into hour rows and time
// slots, with the row-header column at the left, a heading per day, an untimed row at the bottom and, on
// facing pages, a "To Do" column on the second page.

#include "LayoutCommon.h"
#include "TimedFrame.h"

#include "base/Arith.h"
#include "data/CTextStyle.h"
#include "data/OccurrenceCursors.h"
#include "data/VLEvent.h"
#include "data/VLEventRule.h"
#include "data/VLLayout.h"
#include "data/WeekdayHeadings.h"
#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"
#include "drawing/CalendarPictures.h"
#include "drawing/CalendarRect.h"
#include "drawing/CellDrawing.h"
#include "drawing/PageAreas.h"
#include "drawing/SmallCalendars.h"
#include "drawing/VLBanner.h"
#include "gdi/CDC.h"
#include "modules/VLExport.h"
#include "velbase/VLLanguage.h"

#include <algorithm>
#include <new>

namespace weekhours {

namespace {

// Draws a week as day columns cut into hour rows and time slots. BuildCells fills the tables that
// map weekdays to columns and hours to rows, then appends the slot, untimed and to-do cells, and
// BuildOccurrences fetches events into them. Draw measures the fonts, has Recompute turn the
// tables into rectangles when a redo is flagged, and lets Paint draw one form. The tables and
// rectangles are globals, not kept per calendar, so cells must be built for a calendar before it
// is drawn.
constexpr int kColumns = 8;
constexpr int kHours = 25; // 0-23 and the untimed row
// Marks the to-do column in g_weekdayOfColumn; it lies just past the weekday numbers 0 to 6, so it
// cannot be mistaken for a day.
constexpr BYTE kToDo = 7;

// The rectangles of one column. The hours array is indexed by clock hour and not by grid row: when
// the day starts at 8, the first row is found in hours[8].
struct ColumnGrid {
    CRect heading;
    timed::HourEntry hours[kHours];
};

// Rebuilt by every pass; one calendar at a time.
ColumnGrid g_grid[kColumns];
// This table and the next invert each other. With a day of 8 to 17, g_rowOfHour[8] is 0 and
// g_hourOfRow[9] is 17; if the untimed row is on, g_hourOfRow[10] is 24.
BYTE g_rowOfHour[24];
BYTE g_hourOfRow[kHours + 1];
BYTE g_columnOfWeekday[7];
BYTE g_weekdayOfColumn[kColumns];
// Julian day shown in each column, 0 where the column has no day, as in the to-do column.
DWORD g_dayOfColumn[kColumns];
int g_dayColumns = 7;
int g_hourRows = 0;
int g_smallCalendars = 0;
timed::TimedMetrics g_metrics;
// Left edge of each column on its own page. On facing pages the values start over at the first
// column of the second page, so they do not rise throughout.
LONG g_columnLeft[kColumns];

BOOL Facing(CCalendar& c) {
    return c.GetLayout()->facingPages;
}

// Counts weekdays from 1 (Sunday) to 7 (Saturday), the numbering that FirstPageColumns and
// ColumnWidths expect. The weekday tables count from 0, so the cell build takes the 1 off again.
int StartDay(CCalendar& c) {
    return layout::WeekStartDay(c) + 1;
}

BOOL Weekend(int weekday) {
    return weekday == 0 || weekday == 6;
}

// Gives the clock hour of the cell's row, 24 for the untimed row and kNotShown for a row outside
// the table. The to-do cell is in row 0 and so yields the first shown hour; callers have to sort
// it out by other means.
int HourOf(const CCalendarCell& cell) {
    const int row = cell.GetRow();
    return row >= 0 && row <= kHours ? g_hourOfRow[row] : timed::kNotShown;
}

// With 15-minute slots, a cell at 9:30 (570) in hour 9 gives (570 - 540) / 15 = slot 2. Untimed
// cells give 0, and the clamp keeps the result a valid index into an hour's slots.
int SlotOf(const CCalendarCell& cell, WORD increment) {
    const int hour = HourOf(cell);
    const int t = cell.Date().GetTime();
    if (hour >= 24 || t < 0) return 0;
    return std::clamp((t - hour * 60) / timed::SlotMinutes(increment), 0, timed::kMaxSlots - 1);
}

BOOL IsToDo(CCalendar& c, const CCalendarCell& cell) {
    return cell.GetPosition() == c.GetToDoCell();
}

// The to-do test is needed besides the hour test, because that cell's row 0 also belongs to a real
// hour.
BOOL IsSlotCell(CCalendar& c, const CCalendarCell& cell) {
    return !cell.IsAnOverflowCell() && !IsToDo(c, cell) && HourOf(cell) < 24;
}

struct SlotWalk {
    ColumnGrid* column;
    int slots;
};

// Step function for timed::MarkSlotUsage: moves hour and slot on in place and returns the slot
// reached. With four slots, hour 9 slot 3 is followed by hour 10 slot 0. The walk ends with null
// at midnight or at the first hour that is not shown.
timed::SlotRecord* NextSlotOfColumn(int& hour, int& slot, void* context) {
    auto* w = static_cast<SlotWalk*>(context);
    if (++slot >= w->slots) {
        slot = 0;
        ++hour;
    }
    if (hour >= 24 || g_rowOfHour[hour] == timed::kNotShown) return nullptr;
    return &w->column->hours[hour].slots[slot];
}

// Walks only from the first to the last untimed cell, which the cell build appends in one unbroken
// run. Returns null when the layout has no untimed row.
CCalendarCell* UntimedCellOfColumn(CCalendar& c, int column) {
    for (POSITION pos = c.GetFirstOverflowCell(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (cell->IsAnOverflowCell() && cell->GetCol() == column) return cell;
        if (cell->GetPosition() == c.GetLastOverflowCell()) break;
    }
    return nullptr;
}

// Calls f(banner, first column, last column) for each banner of the grid row whose event draws.
template <class F> void ForEachBannerOfRow(CCalendar& c, int row, F f) {
    if (row < 0 || row >= CCalendar::kRows) return;
    // Takes this many banners in list order from the row's first one, so the banner list must keep
    // the banners of a row together.
    const WORD count = c.BannersInRow(WORD(row));
    POSITION pos = c.GetFirstBannerInRow(WORD(row));
    for (WORD n = 0; pos && n < count; ++n) {
        VLBanner* b = c.Banners().GetNextBanner(pos);
        if (VLEvent* e = timed::DrawnEvent(*b)) f(*e, b->GetFirstCol(c), b->GetLastCol(c));
    }
}

// How many day columns the first of two facing pages holds, for a start day d of 1 to 7. In style
// 3 a Monday start (2) gives 5, leaving Saturday and Sunday to the second page, while a Friday
// start (6) gives 3 and keeps Friday to Sunday together.
int FirstPageColumns(WORD weekendStyle, int d) {
    switch (weekendStyle) {
    case 1:
        return 3;
    case 2:
        return d >= 5 ? 5 : 4;
    case 3:
        if (d == 2) return 5;
        if (d == 6 || d == 7) return 3;
        return 4;
    default:
        return 4;
    }
}

void ColumnWidths(WORD weekendStyle, BOOL facing, int d, int W, int dayColumns, const BYTE* weekdayOfColumn,
                  LONG* widths, LONG& todo) {
    // The fractions make each page add up to W, before rounding. On one page, style 2 has two
    // weekend days of W/12 and five weekdays of W/6. On facing pages with a Sunday start, it has
    // W/7 + 3 * 2W/7 on the first page, and two weekdays, Saturday and the to-do column on the
    // second. These shares fit the splits of FirstPageColumns, so the two functions must change
    // together.
    LONG weekend = 0, weekday = 0;
    todo = 0;
    if (!facing) {
        switch (weekendStyle) {
        case 1:
            weekend = 0, weekday = W / 5;
            break;
        case 2:
            weekend = W / 12, weekday = W / 6;
            break;
        case 3:
            weekend = 3 * (W / 16), weekday = W / 8;
            break;
        default:
            weekend = weekday = W / dayColumns;
            break;
        }
    } else {
        switch (weekendStyle) {
        case 2:
            if (d == 1 || d == 4)
                weekend = W / 7, weekday = 2 * (W / 7), todo = weekday;
            else
                weekend = W / 8, weekday = W / 4, todo = 2 * (W / 4);
            break;
        case 3:
            if (d == 3)
                weekend = 5 * (W / 16), weekday = W / 4, todo = (W / 4) / 2;
            else if (d == 5)
                weekend = 5 * (W / 16), weekday = 3 * (W / 16), todo = 7 * (W / 16);
            else
                weekend = 2 * (W / 5), weekday = W / 5, todo = W / 5;
            break;
        default:
            weekend = weekday = todo = 2 * W / (dayColumns + 1);
            break;
        }
    }
    for (int c = 0; c < dayColumns; ++c)
        widths[c] = Weekend(weekdayOfColumn[c]) ? weekend : weekday;
}

// Fills the lookup tables first, since both the cell places here and the later drawing read them.
// Cells are then appended in a fixed order: the slot cells day by day, the untimed cells, and last
// the to-do cell. Without a layout the table stays empty.
void BuildCalendarCellTableImpl(CCalendar& c) {
    layout::ClearCells(c);
    VLLayout* l = c.GetLayout();
    if (!l) return;
    const WORD inc = l->timeIncrement;
    const int slots = timed::SlotsPerHour(inc);
    const int minutes = timed::SlotMinutes(inc);
    c.SetRowCnt(0);
    g_dayColumns = l->weekendStyle == 1 ? 5 : 7;

    std::fill(std::begin(g_rowOfHour), std::end(g_rowOfHour), timed::kNotShown);
    std::fill(std::begin(g_hourOfRow), std::end(g_hourOfRow), timed::kNotShown);
    int rows = 0;
    // Both limits are included: an end hour of 17 still gets a row, which runs from 17:00 to
    // 18:00. Rows are numbered without gaps from 0.
    for (int h = 0; h < 24; ++h)
        if (h >= l->dayStartHour && h <= l->dayEndHour) {
            g_rowOfHour[h] = BYTE(rows);
            g_hourOfRow[rows++] = BYTE(h);
        }
    g_hourRows = rows;
    // Hour 24 on the row after the last shown hour is what makes HourOf tell the untimed row from
    // slot rows.
    if (l->overflowSize) g_hourOfRow[rows] = 24;

    // Weekday columns. "Weekdays only" always shows Monday to Friday in columns 0-4.
    const int s = StartDay(c) - 1;
    std::fill(std::begin(g_weekdayOfColumn), std::end(g_weekdayOfColumn), timed::kNotShown);
    std::fill(std::begin(g_dayOfColumn), std::end(g_dayOfColumn), 0);
    for (int d = 0; d < 7; ++d) {
        // Outside style 1 the week is rotated so that the start weekday gets column 0. With a
        // Wednesday start (s = 3), Friday (5) goes to column 2 and Monday (1) to 7 - 3 + 1 = 5.
        int col;
        if (l->weekendStyle == 1)
            col = Weekend(d) ? timed::kNotShown : d - 1;
        else
            col = s <= d ? d - s : g_dayColumns - s + d;
        g_columnOfWeekday[d] = BYTE(col);
        if (col != timed::kNotShown) g_weekdayOfColumn[col] = BYTE(d);
    }
    const BOOL facing = l->facingPages;
    const int todoColumn = g_dayColumns;
    // The to-do column follows the last day column: index 7 for a full week, 5 for weekdays only.
    if (facing) g_weekdayOfColumn[todoColumn] = kToDo;
    c.SetColCnt(WORD(g_dayColumns + (facing ? 1 : 0)));

    const short F = c.FirstCalendarForm();
    // P is the first column of the second page. On a single page it equals the number of day
    // columns, so formOf then puts every day on form F.
    const int P = facing ? FirstPageColumns(l->weekendStyle, StartDay(c)) : g_dayColumns;
    auto formOf = [&](int col) { return short(col >= P ? F + 1 : F); };

    const DWORD start = GetLayoutJulianStartDate(c);
    // The tables are already filled here, but without a start date no cells are made.
    if (!start) return;
    // If a cell cannot be made, the whole table is emptied, so that no half-built week is left
    // behind.
    auto fail = [&] { layout::ClearCells(c); };
    // The shown days, in week order from the start date.
    DWORD days[7] = {};
    int shown = 0;
    // Stops as soon as each day column has its date. For weekdays only with a Saturday start, k =
    // 0 and 1 are skipped and Monday to Friday come from k = 2 to 6.
    for (int k = 0; k < 14 && shown < g_dayColumns; ++k) {
        VLDate day;
        day.SetDate(start + DWORD(k));
        const int wd = day.Weekday();
        if (wd < 0 || g_columnOfWeekday[wd] == timed::kNotShown) continue;
        days[shown++] = start + DWORD(k);
        g_dayOfColumn[g_columnOfWeekday[wd]] = start + DWORD(k);
    }
    auto columnOf = [&](DWORD day) {
        VLDate d;
        d.SetDate(day);
        return short(g_columnOfWeekday[d.Weekday()]);
    };
    // One cell per slot, by day, then hour, then slot. The time is in minutes after midnight: hour
    // 9, slot 2 of 15 minutes gives 570. Recompute and Paint rely on the slots of an hour coming
    // in rising order.
    for (int k = 0; k < shown; ++k) {
        const short col = columnOf(days[k]);
        for (int h = 0; h < 24; ++h) {
            if (g_rowOfHour[h] == timed::kNotShown) continue;
            for (int i = 0; i < slots; ++i)
                if (!timed::NewCell(c, formOf(col), short(g_rowOfHour[h]), col, days[k],
                                    short(h * 60 + i * minutes)))
                    return fail();
        }
    }
    c.SetRowCnt(WORD(rows));
    // Cleared first, because the loop below recognises the first untimed cell by the position
    // still being null.
    c.SetFirstOverflowCell(nullptr);
    c.SetLastOverflowCell(nullptr);
    c.SetToDoCell(nullptr);
    if (l->overflowSize) {
        c.SetRowCnt(WORD(rows + 1));
        for (int k = 0; k < shown; ++k) {
            const short col = columnOf(days[k]);
            CCalendarCell* cell = timed::NewCell(c, formOf(col), short(rows), col, days[k], VLTime::NO_TIME);
            if (!cell) return fail();
            cell->SetOverflowCell(TRUE);
            // The first and last positions bracket the run of untimed cells. UntimedCellOfColumn
            // and the horizontal banner calls take the row from these two ends, so no other kind
            // of cell may be appended in between.
            if (!c.GetFirstOverflowCell()) c.SetFirstOverflowCell(cell->GetPosition());
            c.SetLastOverflowCell(cell->GetPosition());
        }
    }
    if (facing) {
        // The to-do cell has no date and no time and sits in row 0 of its own column. Only its
        // stored position identifies it.
        CCalendarCell* cell = timed::NewCell(c, short(F + 1), 0, short(todoColumn), 0, VLTime::NO_TIME);
        if (!cell) return fail();
        c.SetToDoCell(cell->GetPosition());
    }
}

// Fetches in two passes: slot cells with the slot length in minutes, then untimed cells with -1 in
// its place. The to-do cell matches neither test and gets no occurrences. Banners are sorted only
// after both passes.
void BuildCalendarOccurrenceTableImpl(CCalendar& c) {
    VLLayout* l = c.GetLayout();
    if (!l) return;
    const int minutes = timed::SlotMinutes(l->timeIncrement);
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (IsSlotCell(c, *cell)) FetchCellOccurrences(*cell, c, minutes);
    }
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (cell->IsAnOverflowCell()) FetchCellOccurrences(*cell, c, -1);
    }
    VLBanner::SortBannerOccurrences(c);
}

// Runs on every Draw, not just on a redo, because Paint also reads these metrics, for example to
// centre the to-do heading.
void Measure(CCalendar& c, CDC* dc) {
    timed::TimedMetrics& m = g_metrics;
    timed::MeasureCommon(c, dc, m);
    int w = 0;
    timed::Measure(c, dc, *c.DayHeadTextStyle().GetLogFont(), "30", w, m.dayNumberHeight);
    // A fifth is added as space between the day number and the weekday name: a measured width of
    // 20 becomes 24.
    m.dayNumberWidth = MulDiv(w, 120, 100);
    m.dayHeadDescent = timed::Descent(c, dc, *c.DayHeadTextStyle().GetLogFont());
    m.columnHeaderDescent = timed::Descent(c, dc, *c.ColumnHeaderTextStyle().GetLogFont());
}

// Empties every rectangle first, so that calendars not in use are skipped when painting. On facing
// pages they go on the second form.
void PlaceSmallCalendars(CCalendar& c, short F) {
    c.FreeSmallCalendarBitmapBits();
    for (int i = 0; i < CCalendar::kSmallCalendars; ++i)
        c.SmallCalendarRect(i).SetRectEmpty();
    const BOOL facing = Facing(c);
    g_smallCalendars = c.GetLayout()->showSmallCalendars ? (facing ? 3 : 1) : 0;
    const CRect v = c.ViewRect();
    const int n = g_smallCalendars;
    // Sizes follow the view's height: at 1000 units, s is 100 and a calendar is 150 wide, from 10
    // to 100 below the top.
    const LONG s = v.Height() / 10;
    const LONG width = (s / 2) * 3;
    // On facing pages the free width is split into equal gaps around the calendars: for a view
    // 1000 wide, (1000 - 450) / 4 = 137. A single calendar sits at the left edge.
    const LONG gap = facing && n ? (v.Width() - n * width) / (n + 1) : 0;
    LONG left = v.left;
    for (int i = 0; i < n; ++i) {
        left += gap;
        const LONG top = v.top + s / 10;
        c.SmallCalendarRect(i).SetRect(left, top, left + width, top + s);
        c.SetSmCalForm(i, short(facing ? F + 1 : F));
        left += width;
    }
}

// Computes all rectangles from the outside in: page top and bottom, heading band, rows, cells, and
// last the slot usage. Each step uses the bounds left by the one before, so the order matters.
// Columns of both forms are laid out, whichever form is being drawn.
void Recompute(CCalendar& c, CDC* dc) {
    VLLayout* l = c.GetLayout();
    const timed::TimedMetrics& m = g_metrics;
    const WORD inc = l->timeIncrement;
    const int slots = timed::SlotsPerHour(inc);
    const int minutes = timed::SlotMinutes(inc);
    const short F = c.FirstCalendarForm();
    const BOOL facing = l->facingPages;
    const short form = c.GetFormIndex();
    // The grid is global, so whatever the last layout left in columns or hours that are not used
    // now has to go.
    for (ColumnGrid& g : g_grid) {
        g.heading.SetRectEmpty();
        for (timed::HourEntry& h : g.hours)
            timed::ClearHour(h);
    }
    PlaceSmallCalendars(c, F);
    c.SetUpperBound(ComputePageTopRects(c, dc, g_smallCalendars));
    ComputePageBottomRects(c, dc);

    const CRect v = c.ViewRect();
    const int L = timed::RowHeaderColumnWidth(c, m);
    const int W = v.Width() - L;
    const int d = StartDay(c);
    const int P = facing ? FirstPageColumns(l->weekendStyle, d) : g_dayColumns;
    LONG widths[kColumns] = {};
    LONG todo = 0;
    ColumnWidths(l->weekendStyle, facing, d, W, g_dayColumns, g_weekdayOfColumn, widths, todo);

    // Headings: one band over every column.
    const int headH = MulDiv(std::max(m.columnHeaderHeight, m.dayNumberHeight), 120, 100);
    const LONG bandTop = c.GetUpperBound() + 1;
    const LONG bandBottom = bandTop + headH;
    // Moves the upper bound below the heading band; the hour rows further down start from this
    // value.
    c.SetUpperBound(bandBottom);
    int len = 99;
    LONG x = v.left + L;
    const int total = g_dayColumns + (facing ? 1 : 0);
    for (int col = 0; col < total; ++col) {
        const BOOL isToDo = facing && col == g_dayColumns;
        // The first column of the second page starts again at the left, beside that page's own row
        // header.
        if (facing && col == P) x = v.left + L;
        LONG w = isToDo ? v.right - x : widths[col];
        // The last column of a page takes the rest of the width. With W = 1000 and seven equal
        // columns of 142, the last one becomes 148, so that integer division leaves no gap at the
        // right edge.
        if ((facing && col == P - 1) || (!facing && col == g_dayColumns - 1)) w = v.right - x;
        c.SetCellX(col, w);
        g_columnLeft[col] = x;
        const short colForm = short(facing && col >= P ? F + 1 : F);
        c.SetColForm(col, colForm);
        CRect r(x, bandTop, x + w, bandBottom);
        c.CalendarBorder().ShrinkRectByBorderWidth(&r);
        // The heading is kept without its border; Paint widens it to the border limits again
        // before drawing the border.
        g_grid[col].heading = r;
        CCalendarObj& day = c.DayHead(col);
        CCalendarObj& name = c.ColHead(col);
        day.Text().Empty();
        name.Text().Empty();
        // The to-do heading has no day number, so its name takes the full width. Nothing follows
        // this column, hence the break.
        if (isToDo) {
            name.TextRect() = r;
            day.TextRect().SetRectEmpty();
            x += w;
            break;
        }
        // Both texts stand on the bottom of the band, the day number at the left and the weekday
        // name in what remains beside it.
        day.TextRect().SetRect(r.left, r.bottom - m.dayNumberHeight, r.left + m.dayNumberWidth + 1, r.bottom);
        name.TextRect().SetRect(r.left + m.dayNumberWidth + 1, r.bottom - m.columnHeaderHeight, r.right,
                                r.bottom);
        VLDate date;
        date.SetDate(g_dayOfColumn[col]);
        day.Text().Format("%u", unsigned(date.GetDay()));
        // The weekday name shortens until it fits beside the day number, for this and every later column.
        const BOOL caps = c.ColumnHeaderTextStyle().IsAllCaps();
        while (len > 0) {
            CString text;
            FetchDayOfWeekString(c, g_weekdayOfColumn[col], len, caps, text);
            int tw = 0, th = 0;
            timed::Measure(c, dc, *c.ColumnHeaderTextStyle().GetLogFont(), text, tw, th);
            if (!text.IsEmpty() && tw <= w - m.dayNumberWidth) break;
            // The length goes from 99 straight to 3, then 2, 1 and 0. At 0 the loop ends and no
            // weekday name is shown.
            len = len >= 4 ? 3 : len - 1;
        }
        // Baselines: the weekday text ends as far above the day number's bottom as their descents differ.
        const int dd = std::abs(m.columnHeaderDescent - m.dayHeadDescent);
        name.TextRect().OffsetRect(0, -dd);
        x += w;
    }
    c.SetColHeadLen(short(len));
    // Fetches the names again at the final length, since a later column may have shortened it
    // after earlier ones were tried. This keeps all the headings in the same style.
    for (int col = 0; col < g_dayColumns; ++col) {
        CString text;
        if (len > 0)
            FetchDayOfWeekString(c, g_weekdayOfColumn[col], len, c.ColumnHeaderTextStyle().IsAllCaps(), text);
        c.ColHead(col).Text() = text;
    }

    // Rows and hour labels.
    const LONG upper = c.GetUpperBound();
    const LONG lower = c.GetLowerBound();
    const int H = int(lower - upper);
    c.SetCalendarViewY(H);
    const int untimedH = timed::UntimedRowHeight(H, l->overflowSize);
    // Without hour rows the height is 0, which avoids a division by zero. The division's remainder
    // goes to the untimed cells, which reach down to the lower bound: with H = 500, untimedH = 50
    // and 12 rows, rowH is 37 and those cells are 56 high.
    const int rowH = g_hourRows ? (H - untimedH) / g_hourRows : 0;
    for (int r = 0; r < g_hourRows; ++r)
        c.SetCellY(r, rowH);
    if (l->overflowSize) c.SetCellY(g_hourRows, untimedH);
    // Clears the labels of all possible rows, so that a layout with fewer hours keeps no label of
    // an earlier one.
    for (int r = 0; r < CCalendar::kRows; ++r) {
        c.HourHead(r).TextRect().SetRectEmpty();
        c.AMPMHead(r).TextRect().SetRectEmpty();
    }
    for (int r = 0; r < g_hourRows; ++r)
        timed::PlaceHourLabel(c, m, r, g_hourOfRow[r], v.left, upper + r * rowH, rowH);
    const LONG untimedTop = upper + g_hourRows * rowH;

    // Cells.
    const int bar = timed::WeekTimeBarWidth(l->paperStock.calendarWidth);
    // Rounded to the nearest unit; the last slot ends at the row's bottom instead of taking this
    // height. A row of 50 with four slots gives 13, 13, 13 and 11.
    const LONG slotH = LONG(double(rowH) / slots + 0.5);
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        const int col = cell->GetCol();
        // The column indexes fixed arrays below, so cells outside them are passed over.
        if (col < 0 || col >= kColumns) continue;
        const LONG cx = g_columnLeft[col];
        const LONG cw = c.GetCellX(col);
        cell->TagRect().SetRectEmpty();
        if (IsToDo(c, *cell)) {
            cell->CellRect().SetRect(v.right - cw, upper, v.right, lower);
        } else if (cell->IsAnOverflowCell()) {
            cell->CellRect().SetRect(cx, untimedTop, cx + cw, lower);
        } else {
            const int h = HourOf(*cell);
            const int i = SlotOf(*cell, inc);
            const LONG rowTop = upper + g_rowOfHour[h] * rowH;
            const LONG top = rowTop + i * slotH;
            const LONG bottom = i == slots - 1 ? rowTop + rowH : top + slotH;
            // The cell proper begins to the right of the time bar; the strip set below takes the
            // bar's width at the column's left.
            cell->CellRect().SetRect(cx + bar, top, cx + cw, bottom);
            timed::HourEntry& entry = g_grid[col].hours[h];
            entry.slots[i].strip.SetRect(cx, top, cx + bar, bottom);
            // DrawBannerBars uses this to skip hours that lie on the other page.
            entry.form = cell->GetForm();
            // The last slot completes its hour: the box around all its slots, the row header frame
            // and the minute labels. The frame is the same for every column; Paint reads it from
            // column 0.
            if (i == slots - 1) {
                entry.cell.SetRect(cx, rowTop, cx + cw, rowTop + rowH);
                CRect frame(v.left, rowTop, v.left + L, rowTop + rowH);
                c.RowHeaderBorder().ShrinkRectByBorderWidth(&frame);
                entry.frame = frame;
                entry.minuteArea.SetRect(frame.right - (m.colonWidth + 1), frame.top, frame.right,
                                         frame.bottom);
                timed::PlaceMinuteLabels(entry, inc, m.colonHeight);
            }
            // Only the first column of each page carries the tag area next to the row header; in
            // other cells it stays empty.
            const BOOL firstOfPage = col == 0 || (facing && col == P);
            if (i == 0 && firstOfPage)
                cell->TagRect().SetRect(v.left + m.rowHeaderWidth, rowTop,
                                        v.left + m.rowHeaderWidth + m.colonWidth, rowTop + rowH);
        }
        // Cells on the other form get their rectangles above, but their occurrences are left alone
        // until that form is drawn.
        if (cell->GetForm() == form) cell->InitializeCellOccurrences(c, FALSE);
    }

    // Slot usage.
    for (int col = 0; col < g_dayColumns; ++col)
        for (timed::HourEntry& h : g_grid[col].hours)
            timed::ResetUsage(h, minutes);
    // Needs a pass of its own after the reset, because marking one event can run on into later
    // slots of the column, and a later reset would wipe those marks.
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (!IsSlotCell(c, *cell)) continue;
        const int col = cell->GetCol();
        const int h = HourOf(*cell);
        const int i = SlotOf(*cell, inc);
        // Holds the column that NextSlotOfColumn walks down, so an event's marks stay within its
        // own day.
        SlotWalk walk{&g_grid[col], slots};
        auto mark = [&](VLEvent& e) {
            timed::MarkSlotUsage(c, e, timed::EventColor(e), cell->Date().GetTime(), h, i,
                                 g_grid[col].hours[h].slots[i], &NextSlotOfColumn, &walk);
        };
        POSITION op = cell->GetFirstCellOccur();
        for (short n = 0; op && n < cell->GetCellOccurCount(); ++n) {
            CCellOccurrence* o = c.CellOccurrences().GetNextOccurrence(op);
            if (VLEvent* e = timed::DrawnEvent(*o)) mark(*e);
        }
        // The row's banners count in the slot cells of the columns they span.
        ForEachBannerOfRow(c, cell->GetRow(), [&](VLEvent& e, int first, int last) {
            if (first <= col && col <= last && timed::HasBar(c, e)) mark(e);
        });
    }
}

// Draws the bars of a cell's own occurrences in its strip. BarSpan gives the part of the slot an
// event covers and turns down events without a bar here; the null test must come before it.
void DrawBars(CCalendar& c, CDC* dc, CCalendarCell& cell, WORD inc) {
    const int col = cell.GetCol();
    const int h = HourOf(cell);
    const int i = SlotOf(cell, inc);
    const CRect& strip = g_grid[col].hours[h].slots[i].strip;
    POSITION op = cell.GetFirstCellOccur();
    for (short n = 0; op && n < cell.GetCellOccurCount(); ++n) {
        CCellOccurrence* o = c.CellOccurrences().GetNextOccurrence(op);
        VLEvent* e = timed::DrawnEvent(*o);
        int start = 0, end = 0;
        const int t = cell.Date().GetTime();
        if (!e || !timed::BarSpan(c, *e, t, start, end)) continue;
        timed::FillBar(c, dc, timed::BarRect(strip, t, timed::SlotMinutes(inc), start, end),
                       timed::Shown(c, dc, timed::EventColor(*e)));
    }
}

// Bars of the row's banners in the slot strips of the columns each one spans on this form.
void DrawBannerBars(CCalendar& c, CDC* dc, int row, WORD inc) {
    const int h = row >= 0 && row < kHours ? g_hourOfRow[row] : timed::kNotShown;
    // Leaves out the untimed row, whose hour is 24, and rows that stand for no hour, as these have
    // no slots to draw in.
    if (h >= 24) return;
    const int slots = timed::SlotsPerHour(inc);
    const int minutes = timed::SlotMinutes(inc);
    const short form = c.GetFormIndex();
    ForEachBannerOfRow(c, row, [&](VLEvent& e, int first, int last) {
        const COLORREF color = timed::Shown(c, dc, timed::EventColor(e));
        // The bounds keep the banner within the day columns, so it never reaches the to-do column.
        for (int col = std::max(first, 0); col <= last && col < g_dayColumns; ++col) {
            const timed::HourEntry& entry = g_grid[col].hours[h];
            // A banner over columns 2 to 5 with a page break at 4 gets bars in columns 2 and 3 on
            // the first form and in 4 and 5 on the second.
            if (entry.form != form) continue;
            for (int i = 0; i < slots; ++i) {
                const int t = h * 60 + i * minutes;
                int start = 0, end = 0;
                if (timed::BarSpan(c, e, t, start, end))
                    timed::FillBar(c, dc, timed::BarRect(entry.slots[i].strip, t, minutes, start, end),
                                   color);
            }
        }
    });
}

// Where a cell's overflow symbol is drawn: at most 20 units left of its right edge, and as much above the
// top of a low cell.
CRect OverflowSymbolArea(const CCalendarCell& cell) {
    CRect r = cell.CellRect();
    r.left = std::max(r.left, r.right - 20);
    r.top -= 20;
    return r;
}

// Paints the current form in layers, so the step order decides what lies on top. The white-filled
// boxes of the grid have to come before bars and occurrences, or they would cover them.
void Paint(CCalendar& c, CDC* dc) {
    VLLayout* l = c.GetLayout();
    const WORD inc = l->timeIncrement;
    const int slots = timed::SlotsPerHour(inc);
    const short F = c.FirstCalendarForm();
    const short form = c.GetFormIndex();
    const BOOL facing = l->facingPages;
    const BOOL redo = c.GetRedoRects();
    const COLORREF grid = timed::Shown(c, dc, c.CellBorder().GetBorderColor());

    // 1. Header pictures and titles.
    if (form == F) {
        DisplayHeaderGraphics(c, dc);
        DrawStockTextItem(c, dc, 0);
        DrawStockTextItem(c, dc, 1);
    }
    // 2. Column headings.
    dc->SetBkMode(TRANSPARENT);
    for (int col = 0; col < g_dayColumns; ++col) {
        if (c.GetColForm(col) != form) continue;
        CRect r = g_grid[col].heading;
        c.CalendarBorder().ExpandToBorderLimits(&r);
        if (r.IsRectEmpty() || !c.IsVisible(dc, r)) continue;
        c.CalendarBorder().DrawBorder(dc, c, &r, 0);
        dc->SetBkMode(TRANSPARENT);
        CCalendarObj& day = c.DayHead(col);
        dc->SetTextColor(timed::Shown(c, dc, c.DayHeadTextStyle().GetTextColor()));
        // The fitting works on a copy of the font, so a change made there does not reach the
        // calendar's style.
        LOGFONT font = *c.DayHeadTextStyle().GetLogFont();
        FitTextInRect(c, dc, &font, day.Text(), day.TextRect(), 2, day.IsSelected());
        CCalendarObj& name = c.ColHead(col);
        if (!name.Text().IsEmpty()) {
            dc->SetTextColor(timed::Shown(c, dc, c.ColumnHeaderTextStyle().GetTextColor()));
            LOGFONT nf = *c.ColumnHeaderTextStyle().GetLogFont();
            FitTextInRect(c, dc, &nf, name.Text(), name.TextRect(), c.ColumnHeaderTextStyle().GetAlignment(),
                          name.IsSelected());
        }
    }
    // 3. Hour labels.
    for (int r = 0; r < g_hourRows; ++r)
        timed::DrawHourLabel(c, dc, r, g_grid[0].hours[g_hourOfRow[r]].frame, FALSE);

    // 4. The grid.
    CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
    // GDI draws a pen of width 0 one pixel wide. Dotted lines need such a thin pen, as GDI does
    // not draw wider ones dotted, so only the solid pen gets width 2.
    CPen solid(PS_SOLID, c.GetLayoutType() == 5 ? 2 : 0, grid);
    CPen dotted(PS_DOT, 0, grid);
    CPen* oldPen = dc->SelectObject(&solid);
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (!IsSlotCell(c, *cell)) continue;
        // A cell of the other form loses its display flag; steps 9 and 12 read that flag for the
        // cells they handle.
        if (cell->GetForm() != form) {
            cell->SetDisplay(FALSE);
            continue;
        }
        const int col = cell->GetCol();
        const int h = HourOf(*cell);
        const int i = SlotOf(*cell, inc);
        timed::HourEntry& entry = g_grid[col].hours[h];
        // The box around the whole hour is drawn once, with its first slot. The dotted slot lines
        // then go over its white filling.
        if (i == 0 && !entry.cell.IsRectEmpty() && c.IsVisible(dc, entry.cell)) {
            dc->SelectObject(&solid);
            CRect r = entry.cell;
            DrawCalendarRect(c, dc, &r);
        }
        const BOOL visible = c.IsVisible(dc, cell->CellRect());
        // On a redo the flag is set even for cells outside the area being painted. On a plain
        // repaint such cells keep the flag they had.
        if (redo || visible) cell->SetDisplay(TRUE);
        if (!visible) continue;
        dc->SelectObject(&dotted);
        const CRect& r = cell->CellRect();
        // The last slot gets no dotted line, because the hour's solid box already closes it.
        if (i < slots - 1) timed::Line(dc, entry.cell.left, r.bottom, entry.cell.right, r.bottom);
        timed::Line(dc, r.left, r.top, r.left, r.bottom);
        timed::ShadeEffect(c, dc, *cell);
        cell->HighlightKeyDateCell(dc);
    }
    dc->SelectObject(&solid);
    // 5. Minute labels.
    for (int r = 0; r < g_hourRows; ++r)
        timed::DrawMinuteLabels(c, dc, g_grid[0].hours[g_hourOfRow[r]], inc, FALSE);
    // 6. The untimed row.
    if (l->overflowSize)
        for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
            CCalendarCell* cell = c.Cells().GetNextCell(pos);
            if (!cell->IsAnOverflowCell()) continue;
            cell->SetOccurTop(cell->CellRect().top);
            if (cell->GetForm() != form) {
                cell->SetDisplay(FALSE);
                continue;
            }
            const BOOL visible = c.IsVisible(dc, cell->CellRect());
            if (redo || visible) cell->SetDisplay(TRUE);
            if (!visible) continue;
            dc->SelectObject(&solid);
            dc->SelectStockObject(WHITE_BRUSH);
            // The white rectangle is drawn only where no shading was applied, since it would cover
            // the shading.
            if (!timed::ShadeEffect(c, dc, *cell)) {
                CRect r = cell->CellRect();
                DrawCalendarRect(c, dc, &r);
            }
            timed::BoxEffect(c, dc, *cell, 0);
            cell->HighlightKeyDateCell(dc);
        }
    // 7. The to-do column.
    if (facing && form == F + 1 && c.GetToDoCell()) {
        // The to-do column is drawn from its stored cell position and only on the second form,
        // where the cell build put it.
        CCalendarCell* todo = c.Cells().GetCellAt(c.GetToDoCell());
        if (todo && c.IsVisible(dc, todo->CellRect())) {
            dc->SelectObject(&solid);
            dc->SelectStockObject(WHITE_BRUSH);
            CRect r = todo->CellRect();
            DrawCalendarRect(c, dc, &r);
            const int col = g_dayColumns;
            CRect head = g_grid[col].heading;
            c.CalendarBorder().ExpandToBorderLimits(&head);
            c.CalendarBorder().DrawBorder(dc, c, &head, 0);
            CString text;
            text.LoadString(UINT(8064 + VLLanguage::GetCountryOffset()));
            if (c.ColumnHeaderTextStyle().IsAllCaps()) text.MakeUpper();
            CRect tr = g_grid[col].heading;
            // Centres the text in the heading: a band of 30 and a text of 20 move the top down by
            // 5. If the text is taller than the band, the top stays where it is.
            const int diff = tr.Height() - g_metrics.columnHeaderHeight;
            if (diff > 0) tr.top += diff / 2;
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(timed::Shown(c, dc, c.ColumnHeaderTextStyle().GetTextColor()));
            LOGFONT font = *c.ColumnHeaderTextStyle().GetLogFont();
            FitTextInRect(c, dc, &font, text, tr, 2, c.ColHead(col).IsSelected());
            GridToDoArea(c, dc, grid, &r);
        }
    }
    // The pens are local objects, and GDI must not delete a pen that is still selected, so the old
    // one goes back before they are destroyed.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);

    // 8. Placement starts afresh.
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        cell->SetOccurTop(cell->GetUpperLimit());
        cell->SetColWidth(cell->CellRect().Width());
        cell->SetNumberOfCellCols(1);
    }
    // The untimed row's banners get their places before any occurrence is displayed; they are
    // drawn in step 11.
    if (l->overflowSize && c.GetFirstOverflowCell())
        VLBanner::CalculateHorzBanners(c, dc, c.GetFirstOverflowCell(), c.GetLastOverflowCell());
    // 9. Slot cells' occurrences and their bars, and once per grid row the bars of its banners (the
    // cells come column by column, so a row comes round again in every column).
    BYTE bannersDrawn[kHours + 1] = {};
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (!IsSlotCell(c, *cell) || cell->GetForm() != form) continue;
        CCalendarCell* untimed = l->overflowSize ? UntimedCellOfColumn(c, cell->GetCol()) : nullptr;
        // Bars still waiting under this cell are painted before its text, so that they do not end
        // up over it. The same goes for the untimed cell of the column, which is passed to the
        // display call below.
        timed::FlushBarsUnder(c, dc, cell->CellRect());
        if (untimed) timed::FlushBarsUnder(c, dc, untimed->CellRect());
        cell->DisplayCellOccurrences(c, dc, untimed);
        DrawBars(c, dc, *cell, inc);
        const int row = cell->GetRow();
        // The row is checked before it indexes the array; the flag then keeps later columns from
        // drawing the row's banner bars again.
        if (row >= 0 && row <= kHours && !bannersDrawn[row] && c.BannersInRow(WORD(row))) {
            bannersDrawn[row] = 1;
            DrawBannerBars(c, dc, row, inc);
        }
        if (cell->GetDisplay() && cell->IsOverflow()) {
            timed::FlushBarsUnder(c, dc, OverflowSymbolArea(*cell));
            cell->DisplayOverflowSymbol(c, dc, FALSE);
        }
    }
    // The remaining bars have to be out before the shared slots, which are drawn over them.
    timed::FlushBars(c, dc);
    // 10. Shared slots.
    const int minutes = timed::SlotMinutes(inc);
    for (int col = 0; col < g_dayColumns; ++col) {
        if (c.GetColForm(col) != form) continue;
        for (int h = 0; h < 24; ++h) {
            if (g_rowOfHour[h] == timed::kNotShown) continue;
            for (int i = 0; i < slots; ++i)
                timed::DrawSharedSlot(c, dc, g_grid[col].hours[h].slots[i], minutes);
        }
    }
    // 11. The untimed row's occurrences and banners.
    if (l->overflowSize && c.GetFirstOverflowCell()) {
        for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
            CCalendarCell* cell = c.Cells().GetNextCell(pos);
            if (!cell->IsAnOverflowCell() || cell->GetForm() != form) continue;
            cell->DisplayOverflowCellOccurrences(c, dc, cell);
            cell->DisplayCellOccurrences(c, dc, nullptr);
            if (cell->IsOverflow()) cell->DisplayOverflowSymbol(c, dc, FALSE);
        }
        VLBanner::OutputHorzBanners(c, dc, c.GetFirstOverflowCell(), c.GetLastOverflowCell());
    }
    // 12. Box effects.
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        // Box effects wait until the occurrences are drawn, so that they lie on top. Cells without
        // the display flag are passed over.
        if (IsSlotCell(c, *cell) && cell->GetForm() == form && cell->GetDisplay())
            timed::BoxEffect(c, dc, *cell, cell->CellRect().left);
    }
    // 13. Small calendars.
    if (l->showSmallCalendars && (!facing || form == F + 1))
        for (int i = 0; i < g_smallCalendars; ++i) {
            CRect& r = c.SmallCalendarRect(i);
            if (!r.IsRectEmpty() && c.IsVisible(dc, r)) DisplaySmallCalendar(c, dc, i);
        }
    // 14. Footer.
    if (form == F) DrawStockTextItem(c, dc, 2);
}

} // namespace

// Returns 0 without a device context or layout, otherwise 1. Measuring comes first because
// Recompute reads the metrics, and Recompute comes before the limits because these are taken from
// the cell rectangles.
int Draw(CCalendar& c, CDC* dc) {
    VLLayout* l = c.GetLayout();
    if (!dc || !l) return 0;
    // A printer has its own resolution and font sizes, so rectangles computed for the screen
    // cannot be used there.
    if (dc->IsPrinting()) c.SetRedoRects(TRUE);
    // The facing-page picture has a form of its own.
    if (c.IsFacingPagePicture() && c.GetFormIndex() == 1) {
        if (c.GetRedoRects()) c.AdjustForLargePicture(TRUE);
        if (!c.IsNoDisplay())
            DisplayLargeGraphic(c, dc, GetLayoutPictureIndexForDate(c, l, VLLayout::kLargePictures), 1);
        // The picture page is finished here; it needs no measuring and no grid.
        c.SetRedoRects(FALSE);
        return 1;
    }
    Measure(c, dc);
    if (c.GetRedoRects()) Recompute(c, dc);
    // With display switched off, the rectangles are still computed but nothing is painted.
    if (!c.IsNoDisplay()) {
        const short form = c.GetFormIndex();
        for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
            CCalendarCell* cell = c.Cells().GetNextCell(pos);
            timed::PrepareLimits(c, *cell, 1, cell->CellRect().Width());
            // On a redo the form's overflow marks are cleared for a fresh start; on a plain
            // repaint they are kept.
            if (c.GetRedoRects() && cell->GetForm() == form) cell->SetOverflow(FALSE);
        }
        Paint(c, dc);
    }
    // Cleared last, because Paint and the loop above still read the flag.
    c.SetRedoRects(FALSE);
    return 1;
}

// The Impl functions are in an unnamed namespace and cannot be called from another source file;
// these wrappers can.
void BuildCells(CCalendar& c) {
    BuildCalendarCellTableImpl(c);
}

void BuildOccurrences(CCalendar& c) {
    BuildCalendarOccurrenceTableImpl(c);
}

BOOL Off(CCalendar& c, VLDate& date) {
    return layout::OutsidePeriod(c, date);
}

} // namespace weekhours

namespace {

int DrawCalendar(CCalendar& c, CDC* dc) {
    return weekhours::Draw(c, dc);
}

void BuildCalendarOccurrenceTable(CCalendar& c) {
    weekhours::BuildOccurrences(c);
}

void BuildCalendarCellTable(CCalendar& c) {
    weekhours::BuildCells(c);
}

BOOL OffCalendar(CCalendar& c, VLDate& date) {
    return weekhours::Off(c, date);
}

} // namespace

// Exports go by number, so each ordinal must stay with its function and signature; a caller using
// an ordinal has no name to check.
VL_EXPORT_ORDINAL(3, DrawCalendar);
VL_EXPORT_ORDINAL(2, BuildCalendarOccurrenceTable);
VL_EXPORT_ORDINAL(4, BuildCalendarCellTable);
VL_EXPORT_ORDINAL(5, OffCalendar);
