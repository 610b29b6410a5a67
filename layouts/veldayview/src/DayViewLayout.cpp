// Day (and Day viewer): the key date as hour rows divided into time slots, in one or two page columns,
// with an untimed cell across the bottom and, on facing pages, a second page of two ruled writing areas
// headed by the day's title and "To Do".

#include "LayoutCommon.h"
#include "TimedFrame.h"

#include "base/Arith.h"
#include "data/CTextStyle.h"
#include "data/OccurrenceCursors.h"
#include "data/VLEvent.h"
#include "data/VLLayout.h"
#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"
#include "drawing/CalendarPictures.h"
#include "drawing/CalendarRect.h"
#include "drawing/CellDrawing.h"
#include "drawing/FieldCodes.h"
#include "drawing/FieldContextOf.h"
#include "drawing/PageAreas.h"
#include "drawing/SmallCalendars.h"
#include "gdi/CDC.h"
#include "modules/VLExport.h"
#include "velbase/VLLanguage.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kHours = 26; // 0-24 and the untimed row (25)
constexpr int kUntimed = 25;

// Rebuilt by every pass; one calendar at a time.
int g_firstHour = 0;
int g_lastHour = 0; // the shown ending hour, one above the layout's when two columns need it
// Indexed by hour, as is g_rowOfHour. Both hold kNotShown for an hour without a row, and the later
// steps test g_rowOfHour for that before they use an hour's place.
BYTE g_columnOfHour[kHours];
BYTE g_rowOfHour[kHours];
BYTE g_hourAt[kHours][2];
int g_rows = 0;
int g_columns = 1;
int g_smallCalendars = 0;
// Indexed by hour, not by grid row. Recompute refills it only while the redo flag is set, so a
// plain repaint draws from the rectangles and slot usage left by the last recompute.
timed::HourEntry g_hours[kHours];
// Starts at 1 because DrawCalendar divides the view width by it.
short g_eventColumns = 1;
LONG g_eventColumnWidth = 0;
LONG g_columnWidth = 0;
LONG g_headerWidth = 0;
// Bottom of the last hour row, the same in both page columns. It is also the top of the untimed
// cell and the point where DrawBar splits a bar.
LONG g_firstColumnBottom = 0;
CRect g_writingAreas[2];
timed::TimedMetrics g_metrics;

// The result indexes the hour tables, so times past hour 24 are held at 24 and a cell without a
// time gives the untimed row. A cell at minute 810 gives 810 / 60 = 13.
int HourOf(const CCalendarCell& cell) {
    if (cell.IsAnOverflowCell()) return kUntimed;
    const int t = cell.Date().GetTime();
    return t >= 0 ? std::min(t / 60, 24) : kUntimed;
}

// Takes the minutes past the hour in whole slots: minute 810 with 30-minute slots leaves 30, which
// is slot 1. The clamp keeps the index inside HourEntry::slots.
int SlotOf(const CCalendarCell& cell, WORD increment) {
    const int t = cell.Date().GetTime();
    if (t < 0) return 0;
    return std::clamp(t % 60 / timed::SlotMinutes(increment), 0, timed::kMaxSlots - 1);
}

// Fills the hour tables, then appends the cells hour by hour and slot by slot, with the untimed
// cell last. Hours run down the first page column and go on at the top of the second. The
// occurrence, recompute and paint steps all read these tables, so this has to run before them.
void BuildCalendarCellTable(CCalendar& c) {
    layout::ClearCells(c);
    VLLayout* l = c.GetLayout();
    if (!l) return;
    const WORD inc = l->timeIncrement;
    const int slots = timed::SlotsPerHour(inc);
    const int minutes = timed::SlotMinutes(inc);
    g_columns = l->multiColumn ? 2 : 1;
    g_firstHour = l->dayStartHour;
    // An ending hour before the starting hour leaves one shown hour rather than a negative count.
    g_lastHour = std::max<int>(l->dayEndHour, g_firstHour);
    int n = g_lastHour - g_firstHour + 1;
    // Both page columns need the same number of rows. Hours 8 to 18 make 11, so hour 19 is added
    // and each column gets 6 rows.
    if (g_columns == 2 && n % 2) {
        ++g_lastHour;
        ++n;
    }
    g_rows = g_columns == 2 ? n / 2 : n;
    std::fill(&g_hourAt[0][0], &g_hourAt[0][0] + kHours * 2, timed::kNotShown);
    for (int h = 0; h < kHours; ++h) {
        g_columnOfHour[h] = g_rowOfHour[h] = timed::kNotShown;
        // Hour 25 (padding after an ending hour of 24) has no row: the last place stays empty.
        if (h > 24 || h < g_firstHour || h > g_lastHour) continue;
        // The place within the shown hours gives column and row. With a start of 8 and 6 rows,
        // hour 14 has i = 6, so it goes to column 1, row 6 - 6 = 0.
        const int i = h - g_firstHour;
        const int col = i < g_rows ? 0 : 1;
        const int row = i - col * g_rows;
        g_columnOfHour[h] = BYTE(col);
        g_rowOfHour[h] = BYTE(row);
        g_hourAt[row][col] = BYTE(h);
    }
    if (l->overflowSize) g_hourAt[g_rows][1] = kUntimed;
    c.SetColCnt(WORD(g_columns));
    // The untimed row counts as one more grid row, below the hour rows.
    c.SetRowCnt(WORD(g_rows + (l->overflowSize ? 1 : 0)));
    c.SetFirstOverflowCell(nullptr);
    c.SetLastOverflowCell(nullptr);

    // Without a valid key date the cell list stays empty, though the hour tables and the row and
    // column counts are already set.
    const DWORD day = c.GetKeyDate().IsValidDate() ? c.GetKeyDate().JulianDate() : 0;
    if (!day) return;
    const short F = c.FirstCalendarForm();
    for (int h = 0; h <= 24; ++h) {
        if (g_rowOfHour[h] == timed::kNotShown) continue;
        // Each slot's cell carries its start as minutes from midnight: with four 15-minute slots,
        // hour 9 gives 540, 555, 570 and 585. HourOf and SlotOf later recover the hour and slot
        // from this value alone.
        for (int i = 0; i < slots; ++i)
            if (!timed::NewCell(c, F, short(g_rowOfHour[h]), short(g_columnOfHour[h]), day,
                                short(h * 60 + i * minutes)))
                return layout::ClearCells(c);
    }
    // One cell serves the whole untimed row, so it is both the first and the last overflow cell.
    // Having no time is what keeps it apart from the slots.
    if (l->overflowSize) {
        CCalendarCell* cell = timed::NewCell(c, F, short(g_rows), short(g_columns - 1), day, VLTime::NO_TIME);
        if (!cell) return layout::ClearCells(c);
        cell->SetOverflowCell(TRUE);
        c.SetFirstOverflowCell(cell->GetPosition());
        c.SetLastOverflowCell(cell->GetPosition());
    }
}

// Fetches the events of each cell made by BuildCalendarCellTable, which must have run first
// because the cells and g_lastHour come from it.
void BuildCalendarOccurrenceTable(CCalendar& c) {
    VLLayout* l = c.GetLayout();
    if (!l) return;
    // The padded hour's cells are fetched as shown hours.
    const WORD saved = l->dayEndHour;
    // The layout's ending hour is raised only for the fetch. The cap at 24 matters when padding
    // has taken g_lastHour to 25.
    l->dayEndHour = WORD(std::min(g_lastHour, 24));
    const int minutes = timed::SlotMinutes(l->timeIncrement);
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        // The untimed cell has no slot length and passes -1 in its place.
        FetchCellOccurrences(*cell, c, cell->IsAnOverflowCell() ? -1 : minutes);
    }
    // The layout must get its own ending hour back: OffCalendar and the next table build read it,
    // and would otherwise take the padded hour for one the user chose.
    l->dayEndHour = saved;
}

// TRUE when the date is not the day shown or its time lies outside the layout's hours. A date
// without a time is on the calendar whenever the day matches. The ending hour counts in full: with
// hours 8 to 17 the range is 480 <= t < 1080, so 17:59 is on and 18:00 is off.
BOOL OffCalendar(CCalendar& c, VLDate& date) {
    if (date.JulianDate() != c.GetStartDate(c.GetLayoutType()).JulianDate()) return TRUE;
    const int t = date.GetTime();
    if (t == VLTime::NO_TIME) return FALSE;
    VLLayout* l = c.GetLayout();
    if (!l) return FALSE;
    return !(l->dayStartHour * 60 <= t && t < (l->dayEndHour + 1) * 60);
}

// The step function MarkSlotUsage uses to follow an event through later slots; context points to
// the number of slots per hour. Since g_hours is indexed by hour, going from the first page column
// to the second needs no special case. The test for hour 24 comes first, so that the table is not
// read past its end.
timed::SlotRecord* NextSlotOfDay(int& hour, int& slot, void* context) {
    const int slots = *static_cast<int*>(context);
    if (++slot >= slots) {
        slot = 0;
        ++hour;
    }
    if (hour > 24 || g_rowOfHour[hour] == timed::kNotShown) return nullptr;
    return &g_hours[hour].slots[slot];
}

// Left edge of a page column's row header. The second one starts one unit after the first column's
// header and cells: with a view at 0, a header of 60 and cells of 240, it starts at 301.
LONG RowHeaderLeft(CCalendar& c, int column) {
    const LONG left = c.ViewRect().left;
    return column == 0 ? left : left + g_headerWidth + g_columnWidth + 1;
}

// Recompute sizes the headings and writing areas with this border and DrawSecondPage draws with
// it, so a change here moves both together.
CBorder SecondPageBorder(CCalendar& c) {
    CBorder b = c.CellBorder();
    b.SetBorderType(3);
    return b;
}

// Works out every rectangle of the pass, then the slot usage. The order matters: the small
// calendars go into the page top, the page top and bottom bound the rows, and the rows and header
// width place the cells. It reads g_metrics and the hour tables, so both must be filled before the
// call.
void Recompute(CCalendar& c, CDC* dc) {
    VLLayout* l = c.GetLayout();
    const timed::TimedMetrics& m = g_metrics;
    const WORD inc = l->timeIncrement;
    const int slots = timed::SlotsPerHour(inc);
    const int minutes = timed::SlotMinutes(inc);
    const short F = c.FirstCalendarForm();
    const BOOL facing = l->facingPages;
    const short form = c.GetFormIndex();
    for (timed::HourEntry& h : g_hours)
        timed::ClearHour(h);
    c.FreeSmallCalendarBitmapBits();
    for (int i = 0; i < CCalendar::kSmallCalendars; ++i)
        c.SmallCalendarRect(i).SetRectEmpty();
    const CRect v = c.ViewRect();

    // Small calendars: one at the top left, or three spread over the second page.
    g_smallCalendars = l->showSmallCalendars ? (facing ? 3 : 1) : 0;
    {
        const int n = g_smallCalendars;
        // For a view 1000 high, s is 100 and the width 150, with the top 10 below the view's top.
        // On a facing page 600 wide the gap is (600 - 450) / 4 = 37, which puts the left edges at
        // 37, 224 and 411. A single calendar has no gap and stays at the left edge.
        const LONG s = v.Height() / 10;
        const LONG width = (s / 2) * 3;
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
    c.SetUpperBound(ComputePageTopRects(c, dc, g_smallCalendars));
    ComputePageBottomRects(c, dc);
    const LONG upper = c.GetUpperBound();
    const LONG lower = c.GetLowerBound();

    // Rows and labels, the same in both page columns.
    const int H = int(lower - upper);
    c.SetCalendarViewY(H);
    const int untimedH = timed::UntimedRowHeight(H, l->overflowSize);
    // The division drops a remainder, which the untimed cell takes up because it reaches down to
    // the lower bound. A height of 1000 with 100 untimed and 11 rows gives rows of 81 ending at
    // 891, leaving 109 for the untimed cell.
    const int rowH = g_rows ? (H - untimedH) / g_rows : 0;
    for (int r = 0; r < g_rows; ++r)
        c.SetCellY(r, rowH);
    g_headerWidth = timed::RowHeaderColumnWidth(c, m);
    g_columnWidth = v.Width() / g_columns - g_headerWidth;
    c.SetCellX(0, g_columnWidth);
    // Clears all the label rows, not just those in use, so that a layout with fewer hours leaves
    // no old labels behind.
    for (int r = 0; r < CCalendar::kRows; ++r) {
        c.HourHead(r).TextRect().SetRectEmpty();
        c.AMPMHead(r).TextRect().SetRectEmpty();
        c.HourHead(r).Text().Empty();
        c.AMPMHead(r).Text().Empty();
    }
    for (int h = 0; h <= 24; ++h) {
        if (g_rowOfHour[h] == timed::kNotShown) continue;
        const int col = g_columnOfHour[h], row = g_rowOfHour[h];
        // Labels are numbered down the first page column and on through the second: with 6 rows,
        // row 2 of the second column is label 8. Paint must use the same formula to find them.
        timed::PlaceHourLabel(c, m, col * g_rows + row, h, RowHeaderLeft(c, col), upper + row * rowH, rowH);
    }
    g_firstColumnBottom = upper + g_rows * rowH;

    // The second page: two headings, each above a ruled writing area.
    g_writingAreas[0].SetRectEmpty();
    g_writingAreas[1].SetRectEmpty();
    c.ColHead(0).TextRect().SetRectEmpty();
    c.ColHead(1).TextRect().SetRectEmpty();
    if (facing) {
        const CBorder b = SecondPageBorder(c);
        int w = 0, ampmX = 0;
        timed::Measure(c, dc, *c.AMPMTextStyle().GetLogFont(), "X", w, ampmX);
        // Heading height is the measured text height plus a fifth, plus the border: a text height
        // of 20 counts as 24.
        const int headH = b.BorderVerticalSize() + MulDiv(ampmX, 120, 100);
        CRect& h0 = c.ColHead(0).TextRect();
        CRect& h1 = c.ColHead(1).TextRect();
        h0.SetRect(v.left, upper, v.right, upper + headH);
        h1 = h0;
        // Puts the second heading halfway down the space the two headings leave. With bounds 100
        // and 1100 and headings of 50, the first is at 100 to 150 and the second at 600 to 650, so
        // both writing areas are 450 high.
        h1.OffsetRect(0, h0.bottom + (lower - upper - 2 * headH) / 2 - h1.top);
        c.SetColForm(0, short(F + 1));
        c.SetColForm(1, short(F + 1));
        g_writingAreas[0].SetRect(v.left, h0.bottom, v.right, h1.top);
        g_writingAreas[1].SetRect(v.left, h1.bottom, v.right, lower);
        for (CRect& a : g_writingAreas)
            b.ShrinkRectByBorderWidth(&a);
    }

    // Cells.
    const int W = l->paperStock.calendarWidth;
    const LONG S = timed::DayTimeBarWidth(W);
    const LONG R = timed::DayRightMargin(W);
    // What is left of the column for events after the time bar strip and the right margin. It is
    // held at 1 or more, so a narrow page cannot give a zero or negative width.
    const LONG C = std::max<LONG>(1, g_columnWidth - S - R);
    g_eventColumns = short(c.GetNumberOfColumns(v.Width(), int(C)));
    g_eventColumnWidth = C / g_eventColumns;
    // Rounded to the nearest unit, so the slots may not add up to the row. The last slot therefore
    // ends at the row's bottom: a row of 50 with 6 slots has five of 8 and a last one of 10.
    const LONG slotH = LONG(double(rowH) / slots + 0.5);
    const LONG L = g_headerWidth;
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        cell->TagRect().SetRectEmpty();
        cell->SetForm(F);
        if (cell->IsAnOverflowCell()) {
            // The untimed cell spans the full page width, under both page columns.
            cell->CellRect().SetRect(v.left, g_firstColumnBottom, v.left + v.Width() - 1, lower);
        } else {
            const int h = HourOf(*cell);
            const int i = SlotOf(*cell, inc);
            const int col = g_columnOfHour[h];
            const LONG x0 = RowHeaderLeft(c, col);
            const LONG rowTop = upper + g_rowOfHour[h] * rowH;
            const LONG top = rowTop + i * slotH;
            const LONG bottom = i == slots - 1 ? rowTop + rowH : top + slotH;
            // From left to right a row holds the header, the bar strip, the event area and the
            // right margin. CellRect is the event area alone, so its left edge is also the strip's
            // right edge.
            const LONG left = x0 + L + S;
            cell->CellRect().SetRect(left, top, left + C, bottom);
            timed::HourEntry& entry = g_hours[h];
            entry.form = F;
            entry.slots[i].strip.SetRect(left - S, top, left, bottom);
            // The rectangles that belong to the whole hour are set once, with its last slot.
            if (i == slots - 1) {
                entry.cell.SetRect(x0 + L, rowTop, x0 + L + g_columnWidth - 1, rowTop + rowH);
                CRect frame(x0, rowTop, x0 + L, rowTop + rowH);
                c.RowHeaderBorder().ShrinkRectByBorderWidth(&frame);
                entry.frame = frame;
                entry.minuteArea.SetRect(frame.right - (m.colonWidth + 1), frame.top, frame.right,
                                         frame.bottom);
                timed::PlaceMinuteLabels(entry, inc, m.colonHeight);
            }
            if (i == 0)
                cell->TagRect().SetRect(x0 + m.rowHeaderWidth, rowTop, x0 + m.rowHeaderWidth + m.colonWidth,
                                        rowTop + rowH);
        }
        // Occurrences are set up only when the page being drawn is the one the cells are on.
        if (cell->GetForm() == form) cell->InitializeCellOccurrences(c, FALSE);
    }

    // Slot usage.
    for (timed::HourEntry& h : g_hours)
        timed::ResetUsage(h, minutes);
    // Handed to NextSlotOfDay through the untyped context pointer, so its type must stay int.
    int walk = slots;
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (cell->IsAnOverflowCell()) continue;
        const int h = HourOf(*cell);
        const int i = SlotOf(*cell, inc);
        POSITION op = cell->GetFirstCellOccur();
        // The position walks the calendar's shared occurrence list, in which a cell owns only a
        // run; the count is what stops the loop at the end of that run.
        for (short n = 0; op && n < cell->GetCellOccurCount(); ++n) {
            CCellOccurrence* o = c.CellOccurrences().GetNextOccurrence(op);
            if (VLEvent* e = timed::DrawnEvent(*o))
                timed::MarkSlotUsage(c, *e, timed::EventColor(*e), cell->Date().GetTime(), h, i,
                                     g_hours[h].slots[i], &NextSlotOfDay, &walk);
        }
    }
}

// Draws the two headings with the row header's shade, then the two ruled areas with a white one.
// It relies on the rectangles from Recompute, which are empty unless the layout has facing pages.
void DrawSecondPage(CCalendar& c, CDC* dc) {
    CBorder b = SecondPageBorder(c);
    b.SetCornerType(0);
    b.SetShade(TRUE);
    b.SetShadeColor(c.RowHeaderBorder().GetShadeColor());
    b.SetShadeType(c.RowHeaderBorder().GetShadeType());
    const BOOL caps = c.AMPMTextStyle().IsAllCaps();
    for (int i = 0; i < 2; ++i) {
        CRect r = c.ColHead(i).TextRect();
        if (r.IsRectEmpty()) continue;
        b.ShrinkRectByBorderWidth(&r);
        if (!c.IsVisible(dc, r)) continue;
        b.DrawBorder(dc, c, &r, 0);
        CString text;
        if (i == 0) {
            CString source;
            source.LoadString(9633);
            ExpandString(FieldContextOf(c), source, text, 0, 0);
        } else {
            text.LoadString(UINT(8064 + VLLanguage::GetCountryOffset()));
        }
        if (caps) text.MakeUpper();
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(timed::Shown(c, dc, c.AMPMTextStyle().GetTextColor()));
        // A local copy, so that fitting the text to the heading works on this font and not on the
        // style's own.
        LOGFONT font = *c.ColumnHeaderTextStyle().GetLogFont();
        FitTextInRect(c, dc, &font, text, r, c.ColumnHeaderTextStyle().GetAlignment(),
                      c.ColHead(0).IsSelected());
    }
    CBorder area = b;
    area.SetShadeColor(0xFFFFFF);
    const COLORREF grid = timed::Shown(c, dc, c.CellBorder().GetBorderColor());
    // Taken by value, because the drawing calls get a pointer to the rectangle and the stored area
    // is needed again for the next repaint.
    for (CRect a : g_writingAreas) {
        if (a.IsRectEmpty() || !c.IsVisible(dc, a)) continue;
        area.DrawBorder(dc, c, &a, 0);
        GridToDoArea(c, dc, grid, &a);
    }
}

// Draws a bar, splitting one that runs past the bottom of the first page column. With the bottom
// at 900, a bar from 850 to 960 is cut at 900 and its other 60 units go at the upper bound of the
// second column. This holds because rows have the same height and start at the same top in both
// columns.
void DrawBar(CCalendar& c, CDC* dc, CRect bar, COLORREF color, int hour) {
    if (g_columns == 2 && g_columnOfHour[hour] == 0 && bar.bottom > g_firstColumnBottom) {
        // The rest continues at the top of the second page column's strip.
        const LONG rest = bar.bottom - g_firstColumnBottom;
        bar.bottom = g_firstColumnBottom;
        const CRect& v = c.ViewRect();
        const LONG left = g_columnWidth + v.left + 2 * g_headerWidth;
        const LONG S = timed::DayTimeBarWidth(c.GetLayout()->paperStock.calendarWidth);
        const LONG top = c.GetUpperBound();
        timed::FillBar(c, dc, CRect(left, top, left + S, top + rest), color);
    }
    timed::FillBar(c, dc, bar, color);
}

// Draws one page: the second page alone when that is the current form, otherwise the calendar.
// Later steps draw over earlier ones, so the order is grid and shading, minute labels, events with
// their bars, hatching of shared slots, the untimed events, and the box effects last.
void Paint(CCalendar& c, CDC* dc) {
    VLLayout* l = c.GetLayout();
    const WORD inc = l->timeIncrement;
    const int slots = timed::SlotsPerHour(inc);
    const int minutes = timed::SlotMinutes(inc);
    const short F = c.FirstCalendarForm();
    const short form = c.GetFormIndex();
    const BOOL facing = l->facingPages;
    const BOOL redo = c.GetRedoRects();

    if (!facing || form == F) DisplayHeaderGraphics(c, dc);
    if (l->showSmallCalendars && (!facing || form == F + 1))
        for (int i = 0; i < g_smallCalendars; ++i) {
            CRect& r = c.SmallCalendarRect(i);
            if (!r.IsRectEmpty() && c.IsVisible(dc, r)) DisplaySmallCalendar(c, dc, i);
        }
    if (facing && form == F + 1) {
        DrawSecondPage(c, dc);
        return;
    }
    if (form != F) return;

    DrawStockTextItem(c, dc, 0);
    DrawStockTextItem(c, dc, 1);
    for (int h = 0; h <= 24; ++h) {
        if (g_rowOfHour[h] == timed::kNotShown) continue;
        timed::DrawHourLabel(c, dc, g_columnOfHour[h] * g_rows + g_rowOfHour[h], g_hours[h].frame, TRUE);
    }

    // The grid: the solid pen keeps the border colour even in black and white.
    CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
    CPen solid(PS_SOLID, c.GetLayoutType() == 6 ? 2 : 0, c.CellBorder().GetBorderColor());
    // Width 0 keeps the pen one pixel wide; GDI draws a dotted pen as solid when it is wider than
    // that.
    CPen dotted(PS_DOT, 0, timed::Shown(c, dc, c.CellBorder().GetBorderColor()));
    CPen* oldPen = dc->SelectObject(&solid);
    CCalendarCell* untimed = nullptr;
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (cell->IsAnOverflowCell()) {
            untimed = cell;
            continue;
        }
        const int h = HourOf(*cell);
        const int i = SlotOf(*cell, inc);
        timed::HourEntry& entry = g_hours[h];
        // The hour's rectangle is drawn with its first slot, before any slot's lines and shading,
        // which then lie on top of it.
        if (i == 0 && !entry.cell.IsRectEmpty() && c.IsVisible(dc, entry.cell)) {
            dc->SelectObject(&solid);
            CRect r = entry.cell;
            DrawCalendarRect(c, dc, &r);
        }
        const BOOL visible = c.IsVisible(dc, cell->CellRect());
        // On a redo the cell is marked even when it is outside the area being painted. The
        // overflow symbol and the box effect further down test this mark.
        if (redo || visible) cell->SetDisplay(TRUE);
        if (!visible) continue;
        dc->SelectObject(&dotted);
        const CRect& r = cell->CellRect();
        // Only the borders between slots are dotted; the bottom of the last slot is the hour's own
        // solid edge.
        if (i < slots - 1) timed::Line(dc, entry.cell.left, r.bottom, entry.cell.right - 1, r.bottom);
        timed::Line(dc, r.left, r.top, r.left, r.bottom);
        timed::Line(dc, r.right - 1, r.top, r.right - 1, r.bottom);
        timed::ShadeEffect(c, dc, *cell);
        cell->HighlightKeyDateCell(dc);
    }
    for (int h = 0; h <= 24; ++h)
        if (g_rowOfHour[h] != timed::kNotShown) timed::DrawMinuteLabels(c, dc, g_hours[h], inc, TRUE);
    if (untimed) {
        const BOOL visible = c.IsVisible(dc, untimed->CellRect());
        if (redo || visible) untimed->SetDisplay(TRUE);
        if (visible) {
            dc->SelectObject(&solid);
            dc->SelectStockObject(WHITE_BRUSH);
            // The plain rectangle is drawn only when no event shades the cell, since it would
            // otherwise cover the shade.
            if (!timed::ShadeEffect(c, dc, *untimed)) {
                CRect r = untimed->CellRect();
                DrawCalendarRect(c, dc, &r);
            }
            timed::BoxEffect(c, dc, *untimed, 0);
        }
    }
    // The pens are local, so the device context must have its own back before they are destroyed.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);

    // Occurrences and their bars.
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (cell->IsAnOverflowCell()) continue;
        // Joined bars still waiting to be drawn would land on top of the event text, so those
        // reaching into this cell go out first. The same is done for the untimed cell, which is
        // passed to the call below.
        timed::FlushBarsUnder(c, dc, cell->CellRect());
        if (untimed) timed::FlushBarsUnder(c, dc, untimed->CellRect());
        cell->DisplayCellOccurrences(c, dc, untimed);
        const int h = HourOf(*cell);
        const int i = SlotOf(*cell, inc);
        const int t = cell->Date().GetTime();
        POSITION op = cell->GetFirstCellOccur();
        for (short n = 0; op && n < cell->GetCellOccurCount(); ++n) {
            CCellOccurrence* o = c.CellOccurrences().GetNextOccurrence(op);
            VLEvent* e = timed::DrawnEvent(*o);
            int start = 0, end = 0;
            if (!e || !timed::BarSpan(c, *e, t, start, end)) continue;
            DrawBar(c, dc, timed::BarRect(g_hours[h].slots[i].strip, t, minutes, start, end),
                    timed::Shown(c, dc, timed::EventColor(*e)), h);
        }
        if (cell->GetDisplay() && cell->IsOverflow()) {
            // The symbol: at most 20 units left of the cell's right edge, and as much above a low cell.
            CRect symbol = cell->CellRect();
            symbol.left = std::max(symbol.left, symbol.right - 20);
            symbol.top -= 20;
            timed::FlushBarsUnder(c, dc, symbol);
            cell->DisplayOverflowSymbol(c, dc, FALSE);
        }
    }
    // All bars must be on the page before the hatching, or a late one would cover it.
    timed::FlushBars(c, dc);
    for (int h = 0; h <= 24; ++h)
        if (g_rowOfHour[h] != timed::kNotShown)
            for (int i = 0; i < slots; ++i)
                timed::DrawSharedSlot(c, dc, g_hours[h].slots[i], minutes);
    // Follows the timed cells because each of them was handed this cell while drawing its events.
    if (untimed) {
        untimed->DisplayOverflowCellOccurrences(c, dc, untimed);
        untimed->DisplayCellOccurrences(c, dc, nullptr);
        if (untimed->IsOverflow()) untimed->DisplayOverflowSymbol(c, dc, FALSE);
    }
    for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (!cell->IsAnOverflowCell() && cell->GetDisplay())
            timed::BoxEffect(c, dc, *cell, cell->CellRect().left);
    }
    DrawStockTextItem(c, dc, 2);
}

// Entry point for one page: measures, recomputes the rectangles when asked to, then paints.
// Returns 0 without a device context or layout, else 1. The redo flag is cleared on both ways out,
// so the next call reuses the rectangles unless the flag is set again.
int DrawCalendar(CCalendar& c, CDC* dc) {
    VLLayout* l = c.GetLayout();
    if (!dc || !l) return 0;
    // Printing always recomputes, since text measured for another device would not fit the
    // printer's units.
    if (dc->IsPrinting()) c.SetRedoRects(TRUE);
    if (c.GetRedoRects() && l->facingPages) {
        c.SetTotalFormsReq(2);
        c.SetTotalFormsCal(0);
    }
    // When the facing page is a picture it fills the second form by itself, and none of the
    // calendar steps run.
    if (c.IsFacingPagePicture() && c.GetFormIndex() == 1) {
        if (c.GetRedoRects()) c.AdjustForLargePicture(TRUE);
        if (!c.IsNoDisplay())
            DisplayLargeGraphic(c, dc, GetLayoutPictureIndexForDate(c, l, VLLayout::kLargePictures), 1);
        c.SetRedoRects(FALSE);
        return 1;
    }
    // Has to come before Recompute, which takes the header and label sizes from g_metrics.
    timed::MeasureCommon(c, dc, g_metrics);
    if (c.GetRedoRects()) Recompute(c, dc);
    if (!c.IsNoDisplay()) {
        const short form = c.GetFormIndex();
        for (POSITION pos = c.Cells().GetHeadPosition(); pos;) {
            CCalendarCell* cell = c.Cells().GetNextCell(pos);
            // The untimed cell divides the whole view width among the event columns, the timed
            // cells only their event area. With two event columns, a view of 600 gives 300 and an
            // event area of 200 gives 100.
            const LONG width =
                cell->IsAnOverflowCell() ? c.ViewRect().Width() / g_eventColumns : g_eventColumnWidth;
            timed::PrepareLimits(c, *cell, g_eventColumns, width);
            // Cleared only on a redo, so that a partial repaint still shows the overflow symbols
            // found earlier.
            if (c.GetRedoRects() && cell->GetForm() == form) cell->SetOverflow(FALSE);
        }
        Paint(c, dc);
    }
    c.SetRedoRects(FALSE);
    return 1;
}

} // namespace

// These functions are exported by number, so the ordinals and signatures must stay as they are for
// callers that look them up that way.
VL_EXPORT_ORDINAL(3, DrawCalendar);
VL_EXPORT_ORDINAL(2, BuildCalendarOccurrenceTable);
VL_EXPORT_ORDINAL(4, BuildCalendarCellTable);
VL_EXPORT_ORDINAL(5, OffCalendar);
