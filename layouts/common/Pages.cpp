// Composition of the plug-ins' pages: rectangles on a redo pass, placement always, drawing unless the pass
// only measures.

#include "KitCalls.h"
#include "LayoutCommon.h"

#include "VLDateFormat.h"
#include "data/CGraphicSet.h"
#include "data/CTextStyle.h"
#include "data/VLLayout.h"
#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"
#include "drawing/CalendarPictures.h"
#include "drawing/PageAreas.h"
#include "drawing/SmallCalendars.h"
#include "gdi/CDC.h"

#include <algorithm>
#include <vector>

namespace layout {
namespace {

// The height of one line in the style's font as the DC measures it, with a little leading.
int LineHeight(CCalendar& c, CDC* dc, CTextStyle& style) {
    // The style's font is copied, so the measuring call works on a local LOGFONT and not on the
    // style's own.
    LOGFONT font = *style.GetLogFont();
    CString probe("0Xg");
    int w = 0, h = 0;
    GetLogFontExtents(c, dc, &font, probe, w, h);
    // A measured height of 14 gives a line of 18; 10 is the floor, so a font measured as zero
    // still gets a usable band.
    return std::max(10, h + 4);
}

// Small calendar 0 at the left of the band, the others side by side at its right end.
void PlaceHeaderSmallCalendars(CCalendar& c, int n, short form) {
    // Every rectangle is emptied first because DrawHeaderSmallCalendars skips empty ones;
    // otherwise a calendar placed by an earlier pass with a larger n would still be drawn.
    for (int i = 0; i < CCalendar::kSmallCalendars; ++i)
        c.SmallCalendarRect(i).SetRectEmpty();
    const CRect v = c.ViewRect();
    // A view 800 wide and 1050 high gives w = 114 and h = min(85, 175) = 85, so on a normal page
    // the width sets the height.
    const int w = v.Width() / 7;
    const int h = std::min(w * 3 / 4, v.Height() / 6);
    if (n <= 0 || w <= 0 || h <= 0) return;
    c.SmallCalendarRect(0).SetRect(v.left, v.top, v.left + w, v.top + h);
    for (int i = 1; i < n; ++i) {
        // Counts back from the right edge with gaps of 4. With n = 3, v.right = 825 and w = 114,
        // calendar 2 ends at 825 and calendar 1 at 825 - 118 = 707.
        const int right = v.right - (n - 1 - i) * (w + 4);
        c.SmallCalendarRect(i).SetRect(right - w, v.top, right, v.top + h);
    }
    for (int i = 0; i < n; ++i)
        c.SetSmCalForm(i, form);
}

// The header band and the footer; returns the top of the body (the lower bound is the calendar's).
int ComputeBands(CCalendar& c, CDC* dc, int n, BOOL narrow) {
    // A reference, not a copy: the view rectangle itself is narrowed while the titles are placed.
    // PlaceHeaderSmallCalendars must have run before, since the narrowing reads the rectangle of
    // small calendar 1.
    CRect& v = c.ViewRect();
    const LONG right = v.right;
    // The titles keep clear of the small calendars at the right end of the band.
    if (narrow && n >= 2 && !c.SmallCalendarRect(1).IsRectEmpty()) v.right = c.SmallCalendarRect(1).left - 2;
    const int top = ComputePageTopRects(c, dc, n);
    // The full width must be back before the footer is computed, and because the callers go on to
    // use the view rectangle.
    v.right = right;
    ComputePageBottomRects(c, dc);
    return top;
}

BOOL OnForm(const CCalendarCell& cell, short form) {
    return cell.GetForm() == form;
}

// The laid-out grid of one form: first row and column, and the rows at which a month block starts.
struct FormGrid {
    // With lastRow at -1 a form without cells counts -1 - 0 + 1 = 0 rows, which ComputeGridRects
    // raises to 1.
    int firstRow = 0, lastRow = -1, firstCol = 0;
    // Runs parallel to blockMonths: entry i of one belongs to entry i of the other.
    std::vector<int> blockStarts;
    std::vector<VLDate> blockMonths;
};

// Collects everything in one walk, so block starts come out in list order. The cells of a form
// must therefore be listed month by month with rising rows.
FormGrid ScanForm(CCalendar& c, short form, BOOL monthBlocks) {
    FormGrid g;
    int lastMonth = -1, lastRow = -1;
    bool any = false;
    POSITION pos = c.Cells().GetHeadPosition();
    while (pos) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (!OnForm(*cell, form)) continue;
        if (!any) {
            g.firstRow = g.lastRow = cell->GetRow();
            g.firstCol = cell->GetCol();
            any = true;
        }
        g.firstRow = std::min<int>(g.firstRow, cell->GetRow());
        g.lastRow = std::max<int>(g.lastRow, cell->GetRow());
        g.firstCol = std::min<int>(g.firstCol, cell->GetCol());
        // A block starts only where both the row and the month change. The month is compared with
        // the previous block's alone, so a January that follows December starts a new block even
        // if the form already has a January.
        if (monthBlocks && cell->Date().IsValidDate() && cell->GetRow() != lastRow &&
            cell->Date().GetMonth() != lastMonth) {
            g.blockStarts.push_back(cell->GetRow());
            g.blockMonths.push_back(cell->Date());
            lastMonth = cell->Date().GetMonth();
        }
        lastRow = cell->GetRow();
    }
    return g;
}

// Free places of the overflow cell's row: the columns no day cell takes.
int OverflowSpan(CCalendar& c, const CCalendarCell& over, int columns) {
    // Example: March 2026 in weeks from Sunday leaves days 29 to 31 in the last row, so 3 places
    // are taken and the overflow cell spans 7 - 3 = 4. The free places have to lie together, from
    // the overflow cell's column on, for this width to fit.
    int taken = 0;
    POSITION pos = c.Cells().GetHeadPosition();
    while (pos) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (cell != &over && cell->GetForm() == over.GetForm() && cell->GetRow() == over.GetRow()) ++taken;
    }
    return std::max(1, columns - taken);
}

// Works from the outside in: header and footer fix the body, the form's rows and columns divide
// it, and each cell then gets its rectangle, tag and limits for placing events.
void ComputeGridRects(CCalendar& c, CDC* dc, const GridPage& page, short form) {
    VLLayout* l = c.GetLayout();
    const CRect v = c.ViewRect();
    int top = v.top;
    if (page.header) {
        const int n = l && l->showSmallCalendars ? page.smallCalendars : 0;
        PlaceHeaderSmallCalendars(c, n, form);
        top = ComputeBands(c, dc, n, page.narrowForRightSmallCalendar);
    } else {
        for (int i = 0; i < CCalendar::kSmallCalendars; ++i)
            c.SmallCalendarRect(i).SetRectEmpty();
        // Without bands nothing else sets the lower bound, which is read back just below as the
        // bottom of the body.
        c.SetLowerBound(v.bottom);
    }
    c.SetUpperBound(top);
    const int bottom = c.GetLowerBound();

    const FormGrid g = ScanForm(c, form, page.monthBlocks);
    const int rows = std::max(1, g.lastRow - g.firstRow + 1);
    const int columns = std::max(1, page.columns);
    const int headH = page.weekdayHeads ? LineHeight(c, dc, c.DayHeadTextStyle()) : 0;
    const int nameH = LineHeight(c, dc, c.ColumnHeaderTextStyle());
    const int blocks = int(g.blockStarts.size());
    const int cellW = v.Width() / columns;
    // The weekday heads and one name band per month block come off before the rows share the rest.
    // A body of 900 with heads of 20, five rows and no blocks gives 880 / 5 = 176. Division rounds
    // down, so the grid may end a little short of the body but does not run past it; zero is the
    // floor when the bands alone fill the body.
    const int cellH = std::max(0, (bottom - top - headH - blocks * nameH) / rows);
    c.SetColCnt(WORD(columns));
    c.SetRowCnt(WORD(rows));
    for (int i = 0; i < columns; ++i)
        c.SetCellX(i, cellW);
    for (int r = 0; r < rows; ++r)
        c.SetCellY(r, cellH);

    const int ws = WeekStartDay(c);
    // Texts and rectangles of the last pass are cleared because drawing skips a head only when one
    // of the two is empty. Column heads are cleared only for month blocks, the one case in which
    // this code fills them.
    for (int i = 0; i < CCalendar::kRows; ++i) {
        c.DayHead(i).Text().Empty();
        c.DayHead(i).TextRect().SetRectEmpty();
        if (page.monthBlocks) {
            c.ColHead(i).Text().Empty();
            c.ColHead(i).TextRect().SetRectEmpty();
        }
    }
    if (page.weekdayHeads)
        for (int i = 0; i < columns && i < 7; ++i) {
            // With weeks from Monday ws is 1, so column 0 names weekday 1 and column 6 names (1 +
            // 6) % 7 = 0, Sunday. Columns narrower than 120 take the short name.
            VLDate::GetDayOfWeekName(c.DayHead(i).Text(), WORD((ws + i) % 7),
                                     cellW < 120 ? NAME_ABBREVIATED : NAME_FULL);
            c.DayHead(i).TextRect().SetRect(v.left + i * cellW, top, v.left + (i + 1) * cellW, top + headH);
        }

    // Row tops, with a name band over each month block.
    std::vector<int> rowTop(size_t(rows) + 1);
    int y = top + headH;
    int block = 0;
    for (int r = 0; r < rows; ++r) {
        // One index walks the blocks along with the rows, so the starts must rise. A name band
        // pushes its own row and all later ones down by nameH, which cellH has already allowed
        // for.
        if (block < blocks && g.blockStarts[size_t(block)] == g.firstRow + r) {
            const VLDate& m = g.blockMonths[size_t(block)];
            CString& name = c.ColHead(block).Text();
            VLDate::GetMonthName(name, m.GetMonth(), NAME_FULL);
            CString year;
            year.Format(" %u", unsigned(m.GetYear()));
            name += year;
            c.ColHead(block).TextRect().SetRect(v.left, y, v.left + columns * cellW, y + nameH);
            y += nameH;
            ++block;
        }
        rowTop[size_t(r)] = y;
        y += cellH;
    }
    rowTop[size_t(rows)] = y;

    const int tagH = LineHeight(c, dc, c.DateTimeTextStyle());
    POSITION pos = c.Cells().GetHeadPosition();
    while (pos) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (!OnForm(*cell, form)) continue;
        // Positions count from the form's own first row and column: a second form that begins at
        // row 3 still starts at the top of its body, and columns 8 to 14 land on 0 to 6.
        const int r = cell->GetRow() - g.firstRow;
        const int col = cell->GetCol() - g.firstCol;
        const int span = cell->IsAnOverflowCell() ? OverflowSpan(c, *cell, columns) : 1;
        CRect& rect = cell->CellRect();
        rect.SetRect(v.left + col * cellW, rowTop[size_t(r)], v.left + (col + span) * cellW,
                     rowTop[size_t(r)] + cellH);
        CRect& tag = cell->TagRect();
        if (cell->IsAnOverflowCell()) {
            tag.SetRectEmpty();
        } else {
            // The tag hangs from the top right corner inside the date margins. It is a third of
            // the cell wide but at least as wide as a line is high, and is cut at the cell's left
            // and bottom edges.
            const int right = rect.right - c.GetDateMarginX();
            const int tagTop = rect.top + c.GetDateMarginY();
            tag.SetRect(std::max<int>(rect.left, right - std::max(cellW / 3, tagH)), tagTop, right,
                        std::min<int>(rect.bottom, tagTop + tagH));
        }
        cell->OverflowTagRect().SetRectEmpty();
        // Events start below the day tag; the overflow cell has no tag and uses its full height.
        const int occurTop = tag.IsRectEmpty() ? rect.top : tag.bottom;
        cell->SetOccurTop(occurTop);
        cell->SetUpperLimit(occurTop);
        cell->SetLowerLimit(rect.bottom);
        cell->SetLeftLimit(rect.left);
        cell->SetRightLimit(rect.right);
        const int width = rect.Width();
        const int n = c.GetNumberOfColumns(width, width);
        cell->SetNumberOfCellCols(short(n));
        cell->SetColWidth(width / n);
    }
    // Banners come last, once every cell of the form has its rectangle, limits and column count.
    kit::LayOutBanners(c, dc, form);
}

// Returns the first overflow cell in list order, or null when the form has none; callers pass the
// null on.
CCalendarCell* OverflowCellOfForm(CCalendar& c, short form) {
    POSITION pos = c.Cells().GetHeadPosition();
    while (pos) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (OnForm(*cell, form) && cell->IsAnOverflowCell()) return cell;
    }
    return nullptr;
}

void DrawTag(CCalendar& c, CDC* dc, CCalendarCell& cell) {
    if (cell.TagRect().IsRectEmpty() || !cell.Date().IsValidDate()) return;
    CString day;
    day.Format("%d", int(cell.Date().GetDay()));
    LOGFONT font = *c.DateTimeTextStyle().GetLogFont();
    CRect r = cell.TagRect();
    FitTextInRect(c, dc, &font, day, r, 3, cell.IsTagSelected());
}

void DrawHeaderSmallCalendars(CCalendar& c, CDC* dc, short form) {
    VLLayout* l = c.GetLayout();
    if (!l || !l->showSmallCalendars) return;
    for (int i = 0; i < CCalendar::kSmallCalendars; ++i) {
        CRect& r = c.SmallCalendarRect(i);
        if (!r.IsRectEmpty() && c.GetSmCalForm(i) == form && c.IsVisible(dc, r))
            DisplaySmallCalendar(c, dc, i);
    }
}

// The facing-page picture's own form.
BOOL DrawFacingPicture(CCalendar& c, CDC* dc) {
    // The picture takes form 1 for itself. TRUE tells the drawing entry to stop there, without
    // laying out cells or a listing.
    if (!c.IsFacingPagePicture() || c.GetFormIndex() != 1) return FALSE;
    if (c.GetRedoRects()) c.AdjustForLargePicture(TRUE);
    if (!c.IsNoDisplay())
        DisplayLargeGraphic(c, dc, GetLayoutPictureIndexForDate(c, c.GetLayout(), VLLayout::kLargePictures),
                            1);
    c.SetRedoRects(FALSE);
    return TRUE;
}

} // namespace

// Returns 0 without a DC or a layout, otherwise 1, also when the facing picture took the form.
int DrawGridCalendar(CCalendar& c, CDC* dc, const GridPage& page) {
    if (!dc || !c.GetLayout()) return 0;
    // Line heights are measured on the DC, so rectangles worked out for another device cannot be
    // reused on a printer.
    if (dc->IsPrinting()) c.SetRedoRects(TRUE);
    if (DrawFacingPicture(c, dc)) return 1;
    const short form = c.GetFormIndex();
    if (c.GetRedoRects()) ComputeGridRects(c, dc, page, form);
    const BOOL draw = !c.IsNoDisplay();

    if (draw) {
        if (page.header) {
            DisplayHeaderGraphics(c, dc);
            kit::DrawStockTexts(c, dc);
            DrawHeaderSmallCalendars(c, dc, form);
        }
        for (int i = 0; i < CCalendar::kRows; ++i) {
            CCalendarObj& head = c.DayHead(i);
            if (head.Text().IsEmpty() || head.TextRect().IsRectEmpty()) continue;
            LOGFONT font = *c.DayHeadTextStyle().GetLogFont();
            FitTextInRect(c, dc, &font, head.Text(), head.TextRect(), 2, head.IsSelected());
        }
        if (page.monthBlocks)
            for (int i = 0; i < CCalendar::kRows; ++i) {
                CCalendarObj& head = c.ColHead(i);
                if (head.Text().IsEmpty() || head.TextRect().IsRectEmpty()) continue;
                LOGFONT font = *c.ColumnHeaderTextStyle().GetLogFont();
                FitTextInRect(c, dc, &font, head.Text(), head.TextRect(), 2, head.IsSelected());
            }
    }

    CCalendarCell* overflowCell = OverflowCellOfForm(c, form);
    // This loop finishes before any placement starts, so no cell is reset after an earlier cell's
    // events have been placed. Without a redo the flags of the last pass stay.
    if (c.GetRedoRects()) {
        // A redo pass starts from no overflow: the last pass's flags would steer where events go.
        for (POSITION p = c.Cells().GetHeadPosition(); p;) {
            CCalendarCell* cell = c.Cells().GetNextCell(p);
            if (!OnForm(*cell, form)) continue;
            cell->InitializeCellOccurrences(c, FALSE);
            // Every cell of the form is drawn, so each takes part in grey pictures behind occurrences.
            cell->SetDisplay(TRUE);
        }
    }
    CRect all;
    POSITION pos = c.Cells().GetHeadPosition();
    while (pos) {
        CCalendarCell* cell = c.Cells().GetNextCell(pos);
        if (!OnForm(*cell, form)) continue;
        // Collected before the overflow cell is skipped, so the outer border encloses that cell
        // too.
        all.UnionRect(&all, &cell->CellRect());
        // Only the box is drawn here. The contents wait until after the loop, when every day cell
        // has been placed.
        if (cell->IsAnOverflowCell()) {
            if (draw) kit::DrawCellBox(*cell, c, dc);
            continue;
        }
        if (draw) {
            kit::DrawCellBox(*cell, c, dc);
            DrawTag(c, dc, *cell);
        }
        // Placement runs in measuring passes too: that is where overflow is found.
        kit::PlaceCellOccurrences(*cell, c, dc, overflowCell);
        if (draw) {
            // Has to follow the placement call, which settles whether this cell overflows.
            if (cell->IsOverflow()) kit::DrawOverflowSymbol(*cell, c, dc);
            kit::HighlightKeyDate(*cell, c, dc);
        }
    }
    if (draw) {
        // A banner can cross several cells, so it is drawn after all the boxes; inside the loop a
        // later cell's box could paint over it.
        kit::DrawBanners(c, dc, form);
        kit::DrawOverflowCellOccurrences(c, dc, overflowCell);
        if (!all.IsRectEmpty()) c.CalendarBorder().DrawBorder(dc, c, &all, 0);
    }
    // Later passes reuse these rectangles until someone asks for a redo again.
    c.SetRedoRects(FALSE);
    return 1;
}

int DrawListingCalendar(CCalendar& c, CDC* dc, BOOL yearSmallCalendars) {
    if (!dc || !c.GetLayout()) return 0;
    if (dc->IsPrinting()) c.SetRedoRects(TRUE);
    if (DrawFacingPicture(c, dc)) return 1;
    VLLayout* l = c.GetLayout();
    const short form = c.GetFormIndex();
    const BOOL firstForm = form == c.FirstCalendarForm() || form == CCalendar::kMeasureForms;
    // An overflow listing gets no small calendars and so keeps the full width for its text.
    const BOOL twelve = yearSmallCalendars && l->showSmallCalendars && !c.IsAnOverflowCalendar();
    int columns = 1;
    if (c.GetRedoRects()) {
        for (int i = 0; i < CCalendar::kSmallCalendars; ++i)
            c.SmallCalendarRect(i).SetRectEmpty();
        const int top = ComputeBands(c, dc, 0, FALSE);
        c.SetUpperBound(top);
        const CRect v = c.ViewRect();
        LONG left = v.left;
        if (twelve) {
            // Two columns of six at the left of the first form.
            const int h = std::max(0, (int(c.GetLowerBound()) - top) / 6 - 4);
            // A body 900 high gives h = 900 / 6 - 4 = 146; in a view 800 wide w = min(200, 194) =
            // 194. Six heights with their gaps of 4 fill the 900 exactly.
            const int w = std::min(v.Width() / 4, h * 4 / 3);
            for (int i = 0; i < CCalendar::kSmallCalendars; ++i) {
                // i / 6 picks the column and i % 6 the place in it: number 7 is the second one
                // down in the second column.
                const int x = v.left + (i / 6) * (w + 4);
                const int y = top + (i % 6) * (h + 4);
                c.SmallCalendarRect(i).SetRect(x, y, x + w, y + h);
                c.SetSmCalForm(i, c.FirstCalendarForm());
            }
            // Number 11 stands in the right-hand column, so the listing begins 10 past both
            // columns.
            left = c.SmallCalendarRect(11).right + 10;
        }
        // The listing's span is kept in the calendar because the column count below is worked out
        // in every pass, also in those that skip this block.
        c.SetSmallCalLeft(left);
        c.SetSmallCalRight(v.right);
    }
    columns = kit::ListingColumns(c, dc, int(c.GetSmallCalRight() - c.GetSmallCalLeft()));
    // Must come after ListingColumns, which stores the count in the calendar; the kit function
    // ignores the count passed here.
    if (c.GetRedoRects()) kit::ListingCellRects(c, dc, columns);
    // A measuring pass stops short of this block, with the column count and any redone rectangles
    // already in place.
    if (!c.IsNoDisplay()) {
        DisplayHeaderGraphics(c, dc);
        kit::DrawStockTexts(c, dc);
        if (twelve && firstForm) DrawHeaderSmallCalendars(c, dc, form);
        kit::ListingDrawCells(c, dc, columns);
    }
    c.SetRedoRects(FALSE);
    return 1;
}

} // namespace layout
