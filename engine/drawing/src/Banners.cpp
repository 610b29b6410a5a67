// Banners: the bars of multi-day events across the cells of a row, their order, layout and drawing.

#include "drawing/VLBanner.h"

#include "data/CEventStyle.h"
#include "data/EventLists.h"
#include "data/VLEvent.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarCell.h"
#include "drawing/OccurrencePictures.h"
#include "drawing/Shades.h"
#include "drawing/StockFonts.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/CRectTracker.h"

#include <algorithm>

namespace {

// Sorts, lays out and draws the bars of events that span several cells, row by row. The static
// passes walk a range of cells, group it into rows and run the per-banner methods over each row's
// stretch of the banner list. Layout stacks bars from the bottom of the cells upwards: each placed
// bar lowers the lower limit of the cells it covers, and the next bar in list order reads that
// limit, so list order decides the stacking. Drawing relies on the rectangles layout left behind
// and skips a banner whose rectangle is empty, which is also how a bar that did not fit is marked.
// Both layout and drawing change the calendar's current cell, event and banner while building
// text.
constexpr int kBannerPad = 6;
// Fits into the padding: the shadow takes 3 of the 6 units that are kept free on the right and
// below the box.
constexpr int kBannerShadow = 3;
// Priorities run 1 (first) to 26 (none); a banner without an event sorts after all.
constexpr int kNoEventPriority = 27;

int RowsWithBanners(CCalendar& calendar) {
    // The calendar's row count may exceed the rows that banner counts are kept for, so loops over
    // rows stop at the smaller of the two.
    return std::min<int>(calendar.GetRowCnt(), CCalendar::kRows);
}

// Calls f(banner) for each banner of the row, in list order.
template <class F> void ForEachBannerInRow(CCalendar& calendar, WORD row, F f) {
    // The list holds the banners of all rows one after another, so a row is a start position plus
    // a count. Rows past the limit have neither.
    if (row >= CCalendar::kRows) return;
    WORD count = calendar.BannersInRow(row);
    POSITION pos = calendar.GetFirstBannerInRow(row);
    VLBanners& banners = calendar.Banners();
    for (WORD i = 0; pos && i < count; ++i)
        f(*banners.GetNextBanner(pos));
}

int BannerPriority(const VLBanner& b) {
    const VLEvent* e = b.GetEventPtr();
    return e ? e->rule.priority : kNoEventPriority;
}

// Both banners take part in an exchange.
BOOL BannersComparable(const VLBanner& a, const VLBanner& b) {
    return !b.IsEventDeleted() && b.GetEvent() && (!a.IsEventDeleted() || a.GetEvent());
}

// Moves the content but keeps each banner's own list entry.
void SwapBanners(VLBanner& a, VLBanner& b) {
    // Swap exchanges the base too, and with it the stored list position. Without putting the
    // positions back, each banner would name the other's list entry, and MakeBannerCurrent would
    // make the wrong banner current.
    const POSITION pa = a.GetPosition(), pb = b.GetPosition();
    a.Swap(b);
    a.SetPosition(pa);
    b.SetPosition(pb);
}

template <class Less> void BubbleRow(CCalendar& calendar, WORD row, Less less) {
    const WORD count = calendar.BannersInRow(row);
    // Passes over neighbours repeat until one makes no exchange, so a pair that less would order
    // both ways would be swapped forever.
    for (BOOL exchanged = TRUE; exchanged;) {
        exchanged = FALSE;
        POSITION pos = calendar.GetFirstBannerInRow(row);
        VLBanners& banners = calendar.Banners();
        VLBanner* a = pos ? banners.GetNextBanner(pos) : nullptr;
        for (WORD i = 1; a && pos && i < count; ++i) {
            VLBanner* b = banners.GetNextBanner(pos);
            // The later neighbour comes first in the call: less(b, a) asks whether b belongs
            // before a.
            if (BannersComparable(*a, *b) && less(*b, *a)) {
                SwapBanners(*a, *b);
                exchanged = TRUE;
            }
            // Only contents were exchanged, so stepping to b carries on with the entry that now
            // holds the earlier banner's content.
            a = b;
        }
    }
}

// What drawing and layout set up before building a banner's text.
VLEvent* MakeBannerCurrent(CCalendar& calendar, VLBanner& banner) {
    VLEvent* event = banner.GetEventPtr();
    calendar.SetCurrentCell(banner.GetCellFirst());
    calendar.SetCurrentEvent(event);
    // Field codes take the occurrence number from the current occurrence first and from the banner
    // only when there is none, so a leftover occurrence would give its number to this text.
    calendar.SetCurrentOccur(nullptr);
    calendar.SetCurrentBanner(banner.GetPosition());
    calendar.SetEventHeader(GetEventListPointer(banner.GetEventListIndex()));
    return event;
}

BOOL BuildBannerText(CCalendar& calendar, VLBanner& banner, CEventStyle& style) {
    // The banner must be current before the style and the text are worked out, because the text is
    // built from the calendar's current objects. The full text is built anew on each call, so an
    // earlier shortening with "..." does not carry over.
    VLEvent* event = MakeBannerCurrent(calendar, banner);
    style.OccurrenceStyle(calendar, banner.GetEvent());
    CCalendarCell* first =
        banner.GetCellFirst() ? calendar.Cells().GetCellAt(banner.GetCellFirst()) : nullptr;
    banner.ConstructOccurrenceText(calendar, event, first, 1, 1, style.IsAllCaps(), style.IsAllCaps());
    return !banner.Text().IsEmpty();
}

BOOL EventHidden(const VLBanner& banner) {
    const VLEvent* e = banner.GetEventPtr();
    // A banner without an event does not count as hidden.
    return e && e->bannerData.hidden;
}

// Calls f(cell) for the cells of the row from the banner's first cell to its last.
template <class F> void ForEachSpannedCell(CCalendar& calendar, const VLBanner& banner, WORD row, F f) {
    VLCells& cells = calendar.Cells();
    for (POSITION pos = banner.GetCellFirst(); pos;) {
        // GetNextCell moves pos on, so the cell just read is remembered to stop after the last
        // one, which is included. With no last cell set the walk runs to the end of the list.
        const POSITION here = pos;
        CCalendarCell* cell = cells.GetNextCell(pos);
        if (cell->GetRow() == short(row)) f(*cell);
        if (here == banner.GetCellLast()) break;
    }
}

int CellColumn(CCalendar& calendar, POSITION pos) {
    return pos ? calendar.Cells().GetCellAt(pos)->GetCol() : -1;
}

int CellRow(CCalendar& calendar, POSITION pos) {
    return pos ? calendar.Cells().GetCellAt(pos)->GetRow() : -1;
}

// Walks the cells from first to last and calls f(row, first cell of the row's group, cell after it).
template <class F> void ForEachRowGroup(CCalendar& calendar, POSITION first, POSITION last, F f) {
    VLCells& cells = calendar.Cells();
    POSITION pos = first;
    while (pos) {
        const POSITION groupStart = pos;
        const short row = cells.GetCellAt(pos)->GetRow();
        BOOL reachedLast = FALSE;
        while (pos && !reachedLast) {
            // A change of row ends the group and leaves pos on the next row's first cell, where
            // the outer loop starts again.
            if (cells.GetCellAt(pos)->GetRow() != row) break;
            reachedLast = pos == last;
            cells.GetNext(pos);
        }
        // The third argument is one past the group and is null when the group ends the cell list.
        f(WORD(row), groupStart, pos);
        if (reachedLast) break;
    }
}

} // namespace

int VLBanner::GetFirstCol(CCalendar& calendar) const {
    return CellColumn(calendar, GetCellFirst());
}
int VLBanner::GetLastCol(CCalendar& calendar) const {
    return CellColumn(calendar, GetCellLast());
}
int VLBanner::GetFirstRow(CCalendar& calendar) const {
    return CellRow(calendar, GetCellFirst());
}
int VLBanner::GetLastRow(CCalendar& calendar) const {
    return CellRow(calendar, GetCellLast());
}

void VLBanner::SortBannerOccurrences(CCalendar& calendar) {
    for (int row = 0; row < RowsWithBanners(calendar); ++row) {
        if (calendar.BannersInRow(WORD(row)) < 2) continue;
        // Two passes give one combined order. The second exchanges only when the later bar is
        // strictly longer, so equal lengths keep their priority order: lengths 2, 3, 2 with
        // priorities 1, 5, 4 become 2, 2, 3 by priority, then 3 (5), 2 (1), 2 (4).
        BubbleRow(calendar, WORD(row), [](const VLBanner& b, const VLBanner& a) {
            return !b.GetEventPtr() || BannerPriority(b) < BannerPriority(a);
        });
        BubbleRow(calendar, WORD(row),
                  [](const VLBanner& b, const VLBanner& a) { return a.GetLen() < b.GetLen(); });
    }
}

BOOL VLBanner::DoesCalendarHaveBanner(CCalendar& calendar) {
    // The answer is also stored on the calendar, so the flag is cleared first and follows the
    // current row counts.
    calendar.SetHasBanner(FALSE);
    for (int row = 0; row < RowsWithBanners(calendar); ++row)
        if (calendar.BannersInRow(WORD(row)) > 0) calendar.SetHasBanner(TRUE);
    return calendar.GetHasBanner();
}

void VLBanner::CalculateHorzBanners(CCalendar& calendar, CDC* dc, POSITION first, POSITION last) {
    if (!first) return;
    VLCells& cells = calendar.Cells();
    // The old state is cleared for all rows in a walk of its own, before any cell limit is worked
    // out.
    if (calendar.GetRedoRects()) {
        ForEachRowGroup(calendar, first, last, [&](WORD row, POSITION, POSITION) {
            ForEachBannerInRow(calendar, row, [](VLBanner& b) {
                b.SetOccurNum(0);
                b.SetEventDeleted(FALSE);
                b.SetInOverflowCell(FALSE);
                // Last pass's bars would lower the cells' limits below and stack this pass's bars
                // above them; every bar is laid out again anyway.
                b.TextRect().SetRectEmpty();
                b.GraphicRect().SetRectEmpty();
            });
        });
    }
    // The row's cells get their limits before its banners read them.
    ForEachRowGroup(calendar, first, last, [&](WORD row, POSITION from, POSITION to) {
        // Runs up to the cell after the group; a null end works too, since pos becomes null after
        // the last cell.
        for (POSITION pos = from; pos != to;)
            cells.GetNextCell(pos)->SetCellLimits(calendar, 1);
        ForEachBannerInRow(calendar, row, [&](VLBanner& b) { b.Calculate(calendar, dc, row); });
    });
}

void VLBanner::Calculate(CCalendar& calendar, CDC* dc, WORD row) {
    if (IsEventDeleted() || calendar.Cells().IsEmpty() || EventHidden(*this)) {
        TextLoc().Reset();
        return;
    }
    CEventStyle style;
    if (!BuildBannerText(calendar, *this, style)) {
        TextLoc().Reset();
        return;
    }
    SelectStockFont(calendar, dc, style.GetLogFont());
    const CSize extent = dc->GetTextExtent(Text());
    const int barHeight = extent.cy + kBannerPad;

    // Outside a redo, a bar that has a rectangle keeps its place and only its text is fitted
    // again. One without a rectangle, for instance after an overflow, is tried afresh.
    const BOOL recompute = calendar.GetRedoRects() || TextRect().IsRectEmpty();
    if (recompute) {
        // The placement goes; the text just built stays to be fitted.
        const CString text = Text(), note = Note();
        TextLoc().Reset();
        Text() = text;
        Note() = note;
        SetOverflow(FALSE);
        // The timed layouts go on to the banner's last cell whatever the row numbers; the others
        // stop at the first cell of a later row.
        const BOOL timed = calendar.GetLayoutType() == 5 || calendar.GetLayoutType() == 9;
        CRect area;
        BOOL any = FALSE;
        VLCells& cells = calendar.Cells();
        for (POSITION pos = GetCellFirst(); pos;) {
            const POSITION here = pos;
            const CCalendarCell* cell = cells.GetNextCell(pos);
            if (!timed && cell->GetRow() > short(row)) break;
            // Only cells on the form being laid out give the bar room.
            if (cell->GetForm() == calendar.GetFormIndex()) {
                const CRect& r = cell->CellRect();
                if (!any) {
                    area.SetRect(r.left, cell->GetUpperLimit(), r.right, cell->GetLowerLimit());
                    any = TRUE;
                } else {
                    area.left = std::min(area.left, r.left);
                    area.right = std::max(area.right, r.right);
                    area.top = std::min(area.top, cell->GetUpperLimit());
                    // The bar has to clear the highest bar already under any of its cells: with
                    // lower limits of 200 and 180 its bottom is 180.
                    area.bottom = std::min(area.bottom, cell->GetLowerLimit());
                }
            }
            if (here == GetCellLast()) break;
        }
        // No cell on this form is not an overflow, so nothing is marked.
        if (!any) return;
        // For a text 14 high the bar needs 20, so an area from 100 to 115 overflows. The cells'
        // limits are still untouched at this point, and the next banner can use the room.
        if (area.Height() < barHeight) {
            MarkHorzBannerOverflow(calendar, row);
            return;
        }
        area.left += kBannerPad;
        area.right -= kBannerPad;
        const VLLayout* layout = calendar.GetLayout();
        if (layout && layout->showEventPictures && style.GetGraphicPtr() &&
            style.GetGraphicStyle()->IsGrayBackgroundGraphic()) {
            ForEachSpannedCell(calendar, *this, row, [](CCalendarCell& c) {
                if (!c.GetGrayGraphic()) c.SetGrayGraphic(TRUE);
            });
            SetGrayGraphic(TRUE);
        }
        TextRect() = area;
    }
    if (extent.cx > TextRect().Width()) {
        // The width is raised to 0 before the conversion to WORD. A cell 8 wide leaves -4 after
        // the padding, which would otherwise read as 65532 and let any text through.
        const int n = TruncateHorzBannerText(dc, WORD(std::max(0, int(TextRect().Width()))), Text(),
                                             Text().GetLength());
        if (n == 0) {
            MarkHorzBannerOverflow(calendar, row);
            return;
        }
    }
    // The grey picture is painted during layout, before the output pass, so the bars are drawn
    // over it.
    if (GetGrayGraphic())
        ForEachSpannedCell(calendar, *this, row, [&](CCalendarCell& c) {
            c.SetBannerGrayGraphic(TRUE);
            if (!calendar.IsNoDisplay()) DrawCellBackgroundPicture(calendar, dc, c, style);
        });
    if (recompute) {
        // Until here the rectangle was the whole free area; now it shrinks to the bar at its
        // bottom. With a bottom of 200 and a bar height of 20 the top is 180, which becomes the
        // cells' lower limit and the next bar's bottom.
        TextRect().top = TextRect().bottom - barHeight;
        const LONG top = TextRect().top;
        ForEachSpannedCell(calendar, *this, row, [top](CCalendarCell& c) { c.SetLowerLimit(top); });
    }
}

void VLBanner::OutputHorzBanners(CCalendar& calendar, CDC* dc, POSITION first, POSITION last) {
    // A pass that only measures draws no bars.
    if (!first || calendar.IsNoDisplay()) return;
    ForEachRowGroup(calendar, first, last, [&](WORD row, POSITION, POSITION) {
        ForEachBannerInRow(calendar, row, [&](VLBanner& b) {
            if (b.GetEvent() && !b.IsEventDeleted() && !b.TextRect().IsRectEmpty() && !EventHidden(b))
                b.Display(calendar, dc, row);
        });
    });
}

BOOL VLBanner::Display(CCalendar& calendar, CDC* dc, WORD row) {
    // A banner that cannot be drawn loses its cells and its length as well, so it has to be given
    // cells again before another layout.
    auto forget = [this] {
        SetOccurNum(0);
        SetEventDeleted(FALSE);
        SetInOverflowCell(FALSE);
        SetLen(0);
        SetCellFirst(nullptr);
        SetCellLast(nullptr);
    };
    if (IsEventDeleted() || TextRect().IsRectEmpty() || calendar.Cells().IsEmpty()) {
        forget();
        return FALSE;
    }
    CEventStyle style;
    if (!BuildBannerText(calendar, *this, style)) {
        forget();
        return FALSE;
    }
    SelectStockFont(calendar, dc, style.GetLogFont());
    CSize extent = dc->GetTextExtent(Text());
    const int barHeight = extent.cy + kBannerPad;
    if (extent.cx > TextRect().Width()) {
        if (TruncateHorzBannerText(dc, WORD(std::max(0, int(TextRect().Width()))), Text(),
                                   Text().GetLength()) == 0) {
            // The cells are kept here, because marking the overflow walks them.
            MarkHorzBannerOverflow(calendar, row);
            return FALSE;
        }
        // Measured again because the centring below needs the width of the shortened text.
        extent = dc->GetTextExtent(Text());
    }
    const CRect& t = TextRect();
    // The box is as high as the text, and the padding below it holds the shadow. A bar from 180 to
    // 200 with a text height of 14 has its box from 180 to 194 and its shadow from 194 to 197.
    const CRect box(t.left, t.top, t.right, t.top + barHeight - kBannerPad);
    const CRect below(t.left + kBannerShadow, box.bottom, t.right + kBannerShadow,
                      box.bottom + kBannerShadow);
    // Both shadow strips start 3 units in, one from the left and one from the top, which makes the
    // box look raised; they overlap in the lower right corner.
    const CRect right(t.right, t.top + kBannerShadow, t.right + kBannerShadow, box.bottom + kBannerShadow);

    const VLEvent* event = GetEventPtr();
    const BOOL printing = dc->IsPrinting();
    const COLORREF textColor = calendar.ColorOrBW(printing, style.GetTextColor());
    // Without an event the bar is plain white: white fill and pattern 0.
    const COLORREF fill =
        calendar.ColorOrBW(printing, event ? event->bannerData.effectColor : RGB(255, 255, 255));
    const WORD pattern = event ? event->bannerData.effectPattern : 0;

    const int oldMode = dc->SetBkMode(OPAQUE);
    CPen pen;
    pen.CreatePen(PS_SOLID, 0, textColor);
    // The brush belongs to the shade cache and must not be deleted here.
    CBrush* shade = GetShadeBrush(pattern, fill);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = shade ? dc->SelectObject(shade) : nullptr;
    // A pattern's set bits take the DC's text colour.
    const COLORREF oldText = dc->SetTextColor(fill);
    dc->Rectangle(&box);

    // The text colour was lent to the pattern for the rectangle and is now set for the text.
    // Transparent mode keeps the pattern visible between the letters.
    dc->SetTextColor(textColor);
    dc->SetBkMode(TRANSPARENT);
    // Centred, but never starting before the box: a text 60 wide in a box of 100 starts 20 in.
    const int x = std::max<int>(box.left, box.left + (box.Width() - extent.cx) / 2);
    const int y = std::max<int>(box.top, box.top + (box.Height() - extent.cy) / 2);
    dc->ExtTextOut(x, y, 0, nullptr, Text(), nullptr);

    CBrush solid;
    solid.CreateSolidBrush(textColor);
    dc->FillRect(&below, &solid);
    dc->FillRect(&right, &solid);

    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    if (oldBrush) dc->SelectObject(oldBrush);
    // The local pen is destroyed on return and must be out of the device context by then.
    if (oldPen) dc->SelectObject(oldPen);

    if (IsSelected()) {
        CRectTracker tracker;
        // The tracker works in device units, so a copy is converted and the banner's own rectangle
        // stays in logical units.
        CRect r = TextRect();
        dc->LPtoDP(&r);
        tracker.m_rect = r;
        tracker.m_nStyle = CRectTracker::solidLine | CRectTracker::resizeOutside;
        calendar.DisplayTrackerRect(dc, tracker);
    }
    return TRUE;
}

int VLBanner::TruncateHorzBannerText(CDC* dc, WORD width, CString& text, int length) {
    // Starts from a guess by the width of "E", shrinks it while too wide, then grows it letter by
    // letter. With width 50, "..." 6 wide and "E" 8 wide, 44 units remain and the guess is 5; if
    // the 20 letters are 4 wide each, it grows to 11 and the result is 14.
    length = std::clamp(length, 0, int(text.GetLength()));
    const int e1 = dc->GetTextExtent("E", 1).cx;
    const int e3 = dc->GetTextExtent("...", 3).cx;
    // 0 is returned only here and leaves the text unchanged; when no letter fits but the marker
    // does, the result is "..." and 3.
    if (int(width) < e3) return 0;
    const int room = int(width) - e3;
    const char* s = text;
    // A zero width for "E" would divide by zero, so the search then starts from the full length.
    int n = std::min(e1 > 0 ? room / e1 : length, length);
    while (n > 0 && dc->GetTextExtent(s, n).cx >= room)
        --n;
    // Three letters make way for the three dots, so a text of 3 or more never gets longer.
    n = std::max(0, std::min(n, length - 3));
    while (n < length - 3 && dc->GetTextExtent(s, n + 1).cx <= room)
        ++n;
    // A new string: a text shorter than the marker has no room for it in place.
    text = text.Left(n) + "...";
    return n + 3;
}

void VLBanner::MarkHorzBannerOverflow(CCalendar& calendar, WORD row) {
    SetLineCnt(0);
    SetOverflow(TRUE);
    // The empty rectangle keeps the output pass from drawing the bar and makes the next layout
    // place it again.
    TextRect().SetRectEmpty();
    GraphicRect().SetRectEmpty();
    calendar.SetOverflow(TRUE);
    // The overflow is recorded on the calendar, on the current form and on the row's cells between
    // the banner's first and last columns.
    calendar.SetFormOverflow(calendar.GetFormIndex(), TRUE);
    const int firstCol = GetFirstCol(calendar), lastCol = GetLastCol(calendar);
    VLCells& cells = calendar.Cells();
    for (POSITION pos = GetCellFirst(); pos;) {
        CCalendarCell* cell = cells.GetNextCell(pos);
        if (cell->GetRow() > short(row)) break;
        if (cell->GetRow() == short(row) && cell->GetCol() >= firstCol && cell->GetCol() <= lastCol)
            cell->SetOverflow(TRUE);
    }
}
