// The text listing. The layout is not reentrant: one listing is laid out at a time, and the module keeps
// the running position between the helpers.

#include "drawing/TextListing.h"

#include "VLDate.h"
#include "VLTime.h"
#include "base/Arith.h"
#include "data/CEventStyle.h"
#include "data/CTextStyle.h"
#include "data/VLEvent.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarCell.h"
#include "drawing/CCellOccurrence.h"
#include "drawing/CellDrawing.h"
#include "drawing/PageAreas.h"
#include "drawing/StockFonts.h"
#include "drawing/VLBanner.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "services/CVelmainApp.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Lays out the calendar's dated entries as running text in columns and draws the result.
// Text_GetNumberOfColumns settles the column measures; Text_ComputeCellRects then walks the cells
// in list order, drops days without entries and gives the others a form, a column and rectangles.
// A date that does not fit is split by Text_ContinueDay into a further cell, and the layout goes
// on there. The helpers share the running position in g, so their order of calls matters. Drawing
// rebuilds the same texts and fonts and relies on the line lengths and offsets that the layout
// recorded.
constexpr int kMaxLines = 18;
// Opens a two-character code inside an entry's text; Text_DrawEntry steps over both characters
// instead of printing them.
constexpr char kEscape = 27;
// A negative marker, so that a measured leading of 0 still counts as measured.
constexpr int kUnmeasured = -9999;

// The running position of the layout. It outlives a call: Text_DateRange and SelectPassFont read
// it again while drawing.
struct ListingState {
    // Where the next header, tag or entry starts, in the same coordinates as the calendar's upper
    // and lower bounds.
    LONG y = 0;
    int column = 0;
    // Entries that got at least one line in this column. Zero when something does not fit means
    // that a fresh column would not help either.
    int placedInColumn = 0;
    // The same count for the current part of a date; it decides whether a date is split or moved
    // whole to the next column.
    int placedInPart = 0;
    // 0.0 stands for no scaling.
    double ratio = 0.0;
    WORD period = 0;
    BOOL weekday = FALSE;
    // Internal leading of the tag font, measured at the first tag beside its entries and reused
    // for the rest of the pass.
    int tagLeading = kUnmeasured;
    int tagHeight = 0;
    // First cells of the banners that yield text. The positions go stale when banners move, so
    // MarkBannerDays must run again after a split.
    std::set<POSITION> bannerCells;
    // The first and last dates of the banners, taken before empty dates (perhaps their last) are dropped.
    std::map<const VLBanner*, std::pair<VLDate, VLDate>> bannerDates;
};
ListingState g;

const CEngineSettings* Settings() {
    const CVelmainApp* app = GetVelmainApp();
    return app ? &app->m_Settings : nullptr;
}
// Without an application object the listing still works, with a minimum column width of 100 and no
// margins.
int MinColumnWidth() { return Settings() ? Settings()->m_nMinColumnWidth : 100; }
int MarginX() { return Settings() ? Settings()->m_nEventMarginX : 0; }
int MarginY() { return Settings() ? Settings()->m_nEventMarginY : 0; }

double StockRatio(CCalendar& c) {
    CCalendar* parent = c.GetParent();
    // 0.0 tells the callers to leave the fonts alone, as when there is no parent or either layout
    // is missing.
    if (!parent || !c.GetLayout() || !parent->GetLayout()) return 0.0;
    return CalculateStockHeightRatio(c.GetLayout()->paperStock, parent->GetLayout()->paperStock);
}

// A style copy, scaled to the parent's stock for an overflow calendar.
CTextStyle ScaledStyle(CCalendar& c, CTextStyle& style, double ratio) {
    CTextStyle copy = style;
    if (c.IsAnOverflowCalendar() && ratio != 0.0)
        AdjustFontToStock(c.GetLayout() ? c.GetLayout()->overflowMinimumSize : 0, copy.GetLogFont(), ratio);
    return copy;
}

// The layout whose notes option counts: the parent's for an overflow calendar.
const VLLayout* NotesLayout(CCalendar& c) {
    CCalendar* owner = c.IsAnOverflowCalendar() ? c.GetParent() : &c;
    return owner ? owner->GetLayout() : nullptr;
}

int Width(CDC* dc, const char* s, int n) { return n > 0 ? dc->GetTextExtent(s, n).cx : 0; }

// Besides answering whether the entry shows, this rebuilds its text and note. Layout and drawing
// both call it just before they read Text() and Note(), so that the character offsets of one hold
// for the other.
BOOL BuildEntryText(CCalendar& c, CCellOccurrence& entry, CCalendarCell* cell) {
    VLEvent* event = entry.GetEventPtr();
    if (entry.IsEventDeleted() || !event || event->bannerData.hidden) return FALSE;
    CEventStyle style;
    style.OccurrenceStyle(c, entry.GetEvent());
    CEventStyle note;
    note.NoteStyle(c);
    // With a time column the times stand in their own column, not in front of the text.
    CCalendarCell* prefixCell = c.GetColForm(2) > 0 ? nullptr : cell;
    return entry.ConstructOccurrenceText(c, event, prefixCell, 0, 1, style.IsAllCaps(), note.IsAllCaps());
}

// Not a pure test: it runs the builder without a cell, so code that needs the text for a certain
// cell must build it again afterwards.
BOOL IsEntry(CCalendar& c, CCellOccurrence& entry) { return BuildEntryText(c, entry, nullptr); }

// Banner entries of row 1 that belong to the cell.
std::vector<VLBanner*> BannersOf(CCalendar& c, POSITION cellPos) {
    std::vector<VLBanner*> out;
    POSITION pos = c.GetFirstBannerInRow(1);
    for (WORD i = 0; pos && i < c.BannersInRow(1); ++i) {
        VLBanner* b = c.Banners().GetNextBanner(pos);
        // Matching on the first cell lists a banner of several days once, under its first day, and
        // not under the days it spans.
        if (b->GetCellFirst() == cellPos) out.push_back(b);
    }
    return out;
}

// A cell knows its occurrences as a first position and a count, so they must stand side by side in
// the calendar's list. The returned vector keeps its order even if the caller then inserts into
// that list.
std::vector<CCellOccurrence*> OccurrencesOf(CCalendar& c, CCalendarCell& cell) {
    std::vector<CCellOccurrence*> out;
    POSITION pos = cell.GetFirstCellOccur();
    // The count ends the walk at the cell's last occurrence; the list itself goes on with those of
    // other cells.
    for (short i = 0; pos && i < cell.GetCellOccurCount(); ++i)
        out.push_back(c.CellOccurrences().GetNextOccurrence(pos));
    return out;
}

// Must run before Text_DayHasEntries is asked, and again when banners change their first cell;
// otherwise a day that holds just a banner looks empty and is dropped.
void MarkBannerDays(CCalendar& c) {
    g.bannerCells.clear();
    POSITION pos = c.GetFirstBannerInRow(1);
    for (WORD i = 0; pos && i < c.BannersInRow(1); ++i) {
        VLBanner* b = c.Banners().GetNextBanner(pos);
        if (IsEntry(c, *b)) g.bannerCells.insert(b->GetCellFirst());
    }
}

void Unplace(CCalendarCell& cell) {
    // Form 0 marks a cell as not placed: Text_ComputeCellRects takes it up again and
    // Text_DrawCells stops at it.
    cell.SetForm(0);
    cell.CellRect().SetRectEmpty();
    cell.TagRect().SetRectEmpty();
    cell.OverflowTagRect().SetRectEmpty();
    cell.SetOverflow(FALSE);
}

// Removes the cells without entries from pos on; the first one with entries, or null.
POSITION DropEmptyDays(CCalendar& c, POSITION pos) {
    VLCells& cells = c.Cells();
    while (pos) {
        CCalendarCell* cell = cells.GetCellAt(pos);
        if (Text_DayHasEntries(c, *cell)) return pos;
        // The successor has to be fetched while this position is still in the list.
        POSITION next = pos;
        cells.GetNext(next);
        if (c.GetKeyDateCell() == pos) c.SetKeyDateCell(nullptr);
        if (c.GetCurrentCellPos() == pos) c.SetCurrentCellPos(nullptr);
        if (c.GetFirstOverflowCell() == pos) c.SetFirstOverflowCell(nullptr);
        if (c.GetLastOverflowCell() == pos) c.SetLastOverflowCell(nullptr);
        if (c.GetToDoCell() == pos) c.SetToDoCell(nullptr);
        // A banner may end (or, hidden, start) on a dropped day; the next pass must not reach the cell.
        // This pass keeps the banner's dates in g.bannerDates.
        for (POSITION b = c.Banners().GetHeadPosition(); b;) {
            VLBanner* banner = c.Banners().GetNextBanner(b);
            if (banner->GetCellFirst() == pos) banner->SetCellFirst(nullptr);
            if (banner->GetCellLast() == pos) banner->SetCellLast(nullptr);
        }
        // The list holds pointers, so taking the cell out does not free it; the delete does.
        cells.RemoveAt(pos);
        delete cell;
        pos = next;
    }
    return nullptr;
}

// The Year listing starts right of its small calendars; when they stand in more than one column, right
// of the rightmost one, not of the first, or the listing would run under the others.
LONG SmallCalendarsRight(CCalendar& c) {
    LONG right = c.SmallCalendarRect(0).right;
    for (int i = 1; i < CCalendar::kSmallCalendars; ++i)
        if (!c.SmallCalendarRect(i).IsRectEmpty()) right = std::max(right, c.SmallCalendarRect(i).right);
    return right;
}

// One step to the right is the gap, the text width and the date gutter. With a gap of 50, a width
// of 244 and no gutter, columns 0, 1 and 2 start 0, 294 and 588 to the right of the base.
LONG ColumnLeft(CCalendar& c, int column) {
    const int b = c.GetColForm(3);
    const LONG base = c.GetLayoutType() == 0 ? c.GetColForm(1) + SmallCalendarsRight(c) : c.ViewRect().left;
    return column * (c.GetColForm(0) + c.GetColWidth() + b) + base;
}

// Moves to the top of the next column, and past the last one to column 0 of a new form. With three
// columns, leaving column 2 gives column 0 and raises the form count by one.
void NextColumn(CCalendar& c) {
    g.column += 1;
    g.y = c.GetUpperBound();
    g.placedInColumn = 0;
    if (g.column >= std::max<int>(1, c.GetColCnt())) {
        g.column = 0;
        c.SetTotalFormsCal(short(c.GetTotalFormsCal() + 1));
    }
}

// Gives the cell the whole rest of the column, from g.y down to 10 above the lower bound. The
// bottom is provisional; it is pulled up to g.y once the entries are in.
void PlaceCell(CCalendar& c, CCalendarCell& cell) {
    cell.SetForm(c.GetTotalFormsCal());
    // In the listing a cell's row holds its column number; MonthHeader and the centring of the
    // last form read it that way.
    cell.SetRow(short(g.column));
    cell.CellRect().SetRectEmpty();
    cell.TagRect().SetRectEmpty();
    cell.OverflowTagRect().SetRectEmpty();
    cell.SetOverflow(FALSE);
    const LONG left = ColumnLeft(c, g.column);
    // The right edge includes the date gutter, so the text keeps the full column width beside the
    // tag.
    cell.CellRect().SetRect(int(left), int(g.y), int(left + c.GetColWidth() + c.GetColForm(3)),
                            int(c.GetLowerBound() - 10));
    cell.SetUpperLimit(g.y);
    cell.SetLowerLimit(cell.CellRect().bottom);
}

// The full month name when the cell starts a month in its column, else nothing.
void MonthHeader(CCalendar& c, POSITION cellPos, CCalendarCell& cell) {
    CCalendarObj& header = cell.CellHeader();
    // A header that already has text stays. A date moved to another column therefore needs its
    // header emptied first, or the comparison below is not made again.
    if (!header.Text().IsEmpty()) return;
    POSITION prev = cellPos;
    c.Cells().GetPrev(prev);
    const CCalendarCell* before = prev ? c.Cells().GetCellAt(prev) : nullptr;
    // An unplaced neighbour has no column to compare with, so it counts as no neighbour and the
    // month name is shown.
    if (before && before->GetForm() == 0) before = nullptr;
    // The name is repeated at each change of month, column or form, so a column that opens in the
    // middle of a month still says which month it is.
    if (!before || before->GetForm() != cell.GetForm() || before->Date().GetMonth() != cell.Date().GetMonth() ||
        before->GetRow() != cell.GetRow())
        VLDate::GetMonthName(header.Text(), cell.Date().GetMonth(), NAME_FULL);
    else
        header.Text().Empty();
}

// The entry's fonts for one pass; the line height of "X".
int SelectPassFont(CCalendar& c, CDC* dc, CCellOccurrence& entry, BOOL note) {
    CEventStyle style;
    if (note)
        style.NoteStyle(c);
    else
        style.OccurrenceStyle(c, entry.GetEvent());
    if (c.IsAnOverflowCalendar() && g.ratio != 0.0)
        AdjustFontToStock(c.GetLayout() ? c.GetLayout()->overflowMinimumSize : 0, style.GetLogFont(), g.ratio);
    SelectStockFont(c, dc, style.GetLogFont());
    return dc->GetTextExtent("X", 1).cy;
}

int Indent(const CCalendarCell& cell) {
    const CEngineSettings* s = Settings();
    if (!s) return 0;
    // The indent is a share of the cell width, cut to a maximum. A cell 244 wide with a margin of
    // 4 and 10 percent gives 24; a maximum of 20 brings that down to 20.
    const int indent = MulDiv(cell.CellRect().Width() - MarginX(), s->m_nSecondLineIndentPercent, 100);
    return std::min<int>(indent, s->m_nSecondLineIndentMax);
}

// Lays the entry out from the cell's upper limit, skipping offset characters; TRUE when it did not fit.
BOOL LayoutEntry(CCalendar& c, CDC* dc, CCalendarCell& cell, CCellOccurrence& entry, WORD offset, WORD& placed) {
    entry.SetLineCnt(0);
    entry.SetNoteLine(0);
    entry.SetIncomplete(FALSE);
    entry.SetOverflow(FALSE);
    const int b = c.GetColForm(3);
    CRect& r = entry.TextRect();
    // The text starts right of the date gutter and the time column; either is 0 when not in use.
    r.left = cell.CellRect().left + c.GetColForm(2) + b;
    r.right = cell.CellRect().right;
    r.top = r.bottom = int(cell.GetUpperLimit());
    const int width = r.right - r.left - MarginX();
    int heightLeft = int(cell.GetLowerLimit() - MarginY() - cell.GetUpperLimit());
    const int indent = Indent(cell);
    // True when the entry stands level with the date tag in the gutter, that is, for the first
    // entry beside it.
    const BOOL atTop = b > 0 && !cell.TagRect().IsRectEmpty() && cell.GetUpperLimit() == cell.TagRect().top;

    placed = 0;
    int skip = offset;
    BOOL continued = FALSE;
    const VLLayout* notesLayout = NotesLayout(c);
    for (int pass = 0; pass < 2 && !continued; ++pass) {
        const CString& source = pass == 0 ? entry.Text() : entry.Note();
        // With notes switched off the entry ends after its text, and an unplaced note does not
        // make it incomplete.
        if (pass == 1 && (!notesLayout || !notesLayout->showNotes)) break;
        if (source.IsEmpty()) continue;
        // An earlier part has used up this source. With an offset of 30 and a text of 20
        // characters, the text is passed over and the note starts at its character 10.
        if (skip >= source.GetLength()) {
            skip -= source.GetLength();
            continue;
        }
        // The index of the first note line tells drawing where to change font. It stays 0 when
        // this part begins inside the note; drawing then finds the note through the offset.
        if (pass == 1) entry.SetNoteLine(entry.GetLineCnt());
        const int lineHeight = SelectPassFont(c, dc, entry, pass == 1);
        // There is no room for even one line. What an earlier pass placed still counts, so a note
        // that does not fit goes on alone in the next part.
        if (lineHeight <= 0 || heightLeft < lineHeight) {
            continued = TRUE;
            break;
        }
        if (atTop && entry.GetLineCnt() == 0 && g.tagLeading != kUnmeasured) {
            TEXTMETRIC tm{};
            dc->GetTextMetrics(&tm);
            // Moves the entry down by the difference in internal leading, so that its letters line
            // up with those of the tag: a tag leading of 8 against 3 shifts it by 5. A larger
            // entry font is not moved up.
            const int shift = std::max(0, g.tagLeading - int(tm.tmInternalLeading));
            r.top += shift;
            r.bottom = r.top;
            heightLeft -= shift;
        }
        const char* start = static_cast<const char*>(source) + skip;
        const char* p = start;
        while (p && *p) {
            while (*p == ' ') ++p;
            // The blanks at the end are already passed, so they count as placed and the next part
            // does not start with them.
            if (!*p) {
                break;
            }
            // An entry holds at most 18 lines. The height is tested again here because the shift
            // above may have used up the room found earlier.
            if (entry.GetLineCnt() >= kMaxLines || heightLeft < lineHeight) {
                continued = TRUE;
                break;
            }
            const WORD line = WORD(entry.GetLineCnt());
            // The first line of a continued part is indented as well, since it is not the start of
            // the entry. Text_DrawEntry applies the same test; the two must stay alike, or lines
            // would be drawn at another place than they were fitted for.
            const BOOL indented = line > 0 || offset > 0;
            const char* next = entry.FitLine(dc, p, indented ? width - indent : width, line);
            if (entry.IsOverflow() || entry.GetLineLen(line) <= 0) {
                // Not even a word fits the width.
                entry.SetOverflow(FALSE);
                entry.TextRect() = r;
                continued = TRUE;
                break;
            }
            entry.IncLineCnt(1);
            r.bottom += lineHeight;
            heightLeft -= lineHeight;
            p = next;
        }
        // A null p means that the text ran out, so the whole rest counts as placed.
        placed = WORD(placed + ((p ? p : start + std::strlen(start)) - start));
        // The offset applied to the source just laid out; the note that follows starts at its
        // first character.
        skip = 0;
    }
    if (continued) {
        entry.SetIncomplete(TRUE);
        // An entry without lines gets an empty rectangle, so the centring step leaves it alone.
        if (entry.GetLineCnt() == 0) entry.TextRect().SetRect(r.left, r.top, r.left, r.top);
    }
    cell.SetOccurLen(WORD(offset + placed));
    return continued;
}

// How one part of a date ended. Done: its entries are through. NewColumn: the rest did not fit and
// goes to the next column. Below: an entry reached its line limit and goes on in a new cell right
// under it.
enum class PartEnd { Done, NewColumn, Below };

} // namespace

// The ratio of the last Text_ComputeCellRects run; 0.0 for a calendar that is not an overflow
// calendar.
double Text_StockHeightRatio() { return g.ratio; }

// Also forgets the banner pointers and cell positions kept in g, which mean nothing once those
// banners or cells are gone.
void ResetTextListingState() { g = ListingState(); }

// Banners are looked up in g.bannerCells, so the answer is right as long as MarkBannerDays has run
// since the banners last moved.
BOOL Text_DayHasEntries(CCalendar& c, CCalendarCell& cell) {
    if (g.bannerCells.count(cell.GetPosition())) return TRUE;
    for (CCellOccurrence* o : OccurrencesOf(c, cell))
        if (IsEntry(c, *o)) return TRUE;
    return FALSE;
}

// Both times give the start, a space, a dash and the end; one time alone stands without the dash.
// A negative time counts as not set. Text that is not empty ends in a space.
CString Text_TimeText(CCalendar& c, const VLEvent& event) {
    CString out;
    const VLLayout* l = c.GetLayout();
    if (!l) return out;
    BOOL start = FALSE;
    CString t;
    if (l->showStartTime && event.rule.startTime >= 0) {
        VLTime(event.rule.startTime).TimeToString(t, VLTime::WINDOWS_FORMAT, VLTime::FULL_DESIGNATOR);
        out += t;
        out += " ";
        start = TRUE;
    }
    if (l->showEndTime && event.rule.endTime >= 0) {
        if (start) out += "- ";
        VLTime(event.rule.endTime).TimeToString(t, VLTime::WINDOWS_FORMAT, VLTime::FULL_DESIGNATOR);
        out += t;
        out += " ";
    }
    return out;
}

CString Text_DateRange(CCalendar& c, const VLBanner& banner, const CCalendarCell& cell) {
    CString out;
    VLDate first, last;
    // The dates noted at the start of the pass come first, because by now the banner's cells may
    // have been dropped or replaced by the cell of a continued part, which would make a long
    // banner look like a single day.
    if (auto known = g.bannerDates.find(&banner); known != g.bannerDates.end()) {
        first = known->second.first;
        last = known->second.second;
    } else {
        if (!banner.GetCellFirst() || !banner.GetCellLast()) return out;
        first = c.Cells().GetCellAt(banner.GetCellFirst())->Date();
        last = c.Cells().GetCellAt(banner.GetCellLast())->Date();
    }
    // A banner of one day needs no range; the tag already gives its date.
    if (first.GetDay() == last.GetDay() && first.GetMonth() == last.GetMonth() && first.GetYear() == last.GetYear())
        return out;
    auto year = [&](const VLDate& d) {
        CString y;
        // The year is added just where it differs from the cell's. On a cell in 2024, a banner
        // from December 30 to January 2, 2025 reads "Dec 30 - Jan 2 25 ".
        if (d.GetYear() != cell.Date().GetYear()) y.Format(" %02u", unsigned(d.GetYear() % 100));
        return y;
    };
    CString m1, m2;
    VLDate::GetMonthName(m1, first.GetMonth(), NAME_ABBREVIATED);
    VLDate::GetMonthName(m2, last.GetMonth(), NAME_ABBREVIATED);
    const CString y1 = year(first), y2 = year(last);
    out.Format("%s %u%s - %s %u%s ", static_cast<const char*>(m1), unsigned(first.GetDay()),
               static_cast<const char*>(y1), static_cast<const char*>(m2), unsigned(last.GetDay()),
               static_cast<const char*>(y2));
    return out;
}

// Layout measures this label and drawing builds it anew, so it must depend on nothing that changes
// in between.
CString Text_DateLabel(CCalendar& c, const CCalendarCell& cell) {
    CString out;
    const BOOL overflow = c.IsAnOverflowCalendar();
    // An overflow calendar is treated as period 2 without the weekday, whatever its layout says.
    const WORD period = overflow ? 2 : (c.GetLayout() ? c.GetLayout()->textPeriod : 0);
    const BOOL weekday = !overflow && c.GetLayout() && c.GetLayout()->textShowDayOfWeek;
    CString name;
    if (weekday) {
        VLDate::GetDayOfWeekName(name, WORD(cell.Date().Weekday()), NAME_FULL);
        name = " " + name;
    }
    // Period 2 shows the day number, and the month comes from the header that MonthHeader sets.
    // Other periods have no such header, so the label carries the long date.
    if (period == 2) {
        out.Format("%u%s", unsigned(cell.Date().GetDay()), static_cast<const char*>(name));
    } else {
        cell.Date().DateToLongString(out, TRUE, TRUE);
        out += name;
    }
    if (c.DateTimeTextStyle().IsAllCaps()) out.MakeUpper();
    return out;
}

// Stores the measures that the layout reads later: form 0 is the gap between columns, 1 the inset,
// 2 the width of the time column and 3 the date gutter. It must run before Text_ComputeCellRects,
// and again when the width or these options change.
WORD Text_GetNumberOfColumns(CCalendar& c, CDC* dc, int width) {
    const VLLayout* l = c.GetLayout();
    const BOOL overflow = c.IsAnOverflowCalendar();
    const WORD period = overflow ? 2 : (l ? l->textPeriod : 0);
    const BOOL weekday = !overflow && l && l->textShowDayOfWeek;

    int b = 0;
    // A gutter is set aside when the tag is a bare day number, which is narrow enough to stand
    // beside the entries. Longer labels go above them.
    if (dc && ((period == 2 && !weekday) || overflow)) {
        CTextStyle style = ScaledStyle(c, c.DateTimeTextStyle(), overflow ? StockRatio(c) : 0.0);
        SelectStockFont(c, dc, style.GetLogFont());
        b = GetTextWidth(dc, c, CString("31"), 2) + 10;
        // A gutter as wide as the listing would leave no text, so the tag then goes above the
        // entries.
        if (b >= width) b = 0;
    }
    c.SetColForm(3, short(b));

    if (dc && l && l->separateTimeColumn && (l->showStartTime || l->showEndTime) && !c.Cells().IsEmpty()) {
        int widest = 0;
        for (POSITION pos = c.CellOccurrences().GetHeadPosition(); pos;) {
            CCellOccurrence* o = c.CellOccurrences().GetNextOccurrence(pos);
            VLEvent* e = o->GetEventPtr();
            if (o->IsEventDeleted() || !e || e->bannerData.hidden) continue;
            const CString t = Text_TimeText(c, *e);
            if (t.IsEmpty()) continue;
            CEventStyle style;
            style.OccurrenceStyle(c, o->GetEvent());
            SelectStockFont(c, dc, style.GetLogFont());
            widest = std::max(widest, GetTextWidth(dc, c, t, t.GetLength()));
        }
        const int columnWidth = width - b - widest - 15;
        // The time column is used if the text keeps its minimum width. Otherwise the code goes on
        // to the normal columns with form 2 at 0, and BuildEntryText hands the cell to the text
        // builder again.
        if (widest > 0 && columnWidth >= MinColumnWidth()) {
            c.SetColForm(2, short(widest));
            c.SetColForm(0, 15);
            c.SetColForm(1, 0);
            c.SetColWidth(short(columnWidth));
            return 1;
        }
    }

    int n = l && l->columns ? l->columns : (width >= 900 ? 3 : width >= 400 ? 2 : 1);
    n = std::max(1, n);
    // Takes away columns until each has the minimum width. Every column brings its own gutter, so
    // dropping one gives b back to the available width.
    for (int avail = width - n * b;; avail += b) {
        if (n == 1 || avail / n >= MinColumnWidth()) break;
        --n;
    }
    int inset = width >= 700 ? 33 : width >= 400 ? 10 : 5;
    int gap = n == 1 ? 0 : width >= 700 ? 50 : width >= 400 ? 20 : 10;
    // A width of 900 without a gutter gives three columns, a gap of 50 and an inset of 33: 900 -
    // 100 - 66 leaves 734, or 244 for each column.
    int room = width - gap * (n - 1) - 2 * inset - n * b;
    // Halving ends once both are gone; a width without room then leaves no column width.
    while (room <= 0 && (gap > 0 || inset > 0)) {
        gap = n == 1 ? 0 : gap / 2;
        inset /= 2;
        room = width - gap * (n - 1) - 2 * inset - n * b;
    }
    c.SetColForm(0, short(gap));
    c.SetColForm(1, short(inset));
    c.SetColForm(2, 0);
    c.SetColWidth(short(std::max(0, room) / n));
    return WORD(n);
}

// Carries a date on. If nothing of this part was placed, the same cell is returned to be tried in
// the next column; otherwise a new cell of the same date takes over the unplaced entries.
// firstUnplaced counts banners first and then occurrences, in the order PlaceEntries uses, and
// placed is the number of characters of that entry already laid out.
CCalendarCell* Text_ContinueDay(CCalendar& c, CCalendarCell* cell, int firstUnplaced, WORD placed,
                                BOOL sameColumn) {
    if (!sameColumn) NextColumn(c);
    CCalendarCell* result = cell;
    if (g.placedInPart > 0 || sameColumn) {
        auto* fresh = new CCalendarCell;
        fresh->SetRow(cell->GetRow());
        fresh->SetCol(cell->GetCol());
        fresh->Date() = cell->Date();
        // The cell list takes over the new cell. It goes right behind the old one, so the parts of
        // a date stay together and in order.
        const POSITION freshPos = c.Cells().InsertAfter(cell->GetPosition(), fresh);
        fresh->SetPosition(freshPos);

        std::vector<VLBanner*> banners = BannersOf(c, cell->GetPosition());
        std::vector<CCellOccurrence*> occurrences = OccurrencesOf(c, *cell);
        const int bannerCount = int(banners.size());
        short kept = 0;
        for (int i = 0; i < bannerCount + int(occurrences.size()); ++i) {
            const BOOL isBanner = i < bannerCount;
            CCellOccurrence* entry = isBanner ? static_cast<CCellOccurrence*>(banners[size_t(i)])
                                              : occurrences[size_t(i - bannerCount)];
            const BOOL partly = i == firstUnplaced && placed > 0;
            if (i < firstUnplaced || partly) {
                // A split occurrence counts for both cells. With one banner and three occurrences,
                // stopping at index 2 with text placed keeps two occurrences in the old cell and
                // gives two to the new one: the rest of the split one and the third.
                if (!isBanner) ++kept;
            }
            if (i < firstUnplaced) continue;
            CCellOccurrence* moved = entry;
            if (partly) {
                // The rest of a split entry is a new object right after it.
                if (isBanner) {
                    auto* b = new VLBanner(*banners[size_t(i)]);
                    // The map is keyed by banner, so the copy needs its own entry; without it the
                    // copy would show no date range.
                    if (auto known = g.bannerDates.find(banners[size_t(i)]); known != g.bannerDates.end())
                        g.bannerDates[b] = known->second;
                    const POSITION pos = c.Banners().InsertAfter(entry->GetPosition(), b);
                    b->SetPosition(pos);
                    // Walks over the row stop at this count, so without the increment its last
                    // banner would be missed.
                    ++c.BannersInRow(1);
                    moved = b;
                } else {
                    auto* o = new CCellOccurrence(*entry);
                    const POSITION pos = c.CellOccurrences().InsertAfter(entry->GetPosition(), o);
                    o->SetPosition(pos);
                    moved = o;
                }
                // The copy still carries the lines and rectangle of the first part; left in place,
                // they would be drawn a second time.
                moved->SetLineCnt(0);
                moved->SetIncomplete(FALSE);
                moved->TextRect().SetRectEmpty();
                // The offset belongs to the cell and applies to its first entry, which is this
                // remainder.
                fresh->SetOccurOffset(placed);
            }
            if (isBanner) {
                // The banner now belongs to the new cell. Its true dates survive in g.bannerDates.
                static_cast<VLBanner*>(moved)->SetCellFirst(freshPos);
                static_cast<VLBanner*>(moved)->SetCellLast(freshPos);
            } else {
                if (!fresh->GetFirstCellOccur()) fresh->SetFirstCellOccur(moved->GetPosition());
                fresh->SetCellLast(moved->GetPosition());
                fresh->IncrementCellOccurCount();
            }
        }
        // The old cell keeps just the front of its run. With nothing kept, its positions are
        // cleared, since they would point at entries that belong to the new cell.
        if (!occurrences.empty()) {
            cell->SetCellOccurCount(kept);
            if (kept == 0) {
                cell->SetFirstCellOccur(nullptr);
                cell->SetCellLast(nullptr);
            }
        }
        result = fresh;
    }
    // Banners may have moved to the new cell, so the set of banner days is rebuilt.
    MarkBannerDays(c);
    g.placedInPart = 0;
    return result;
}

namespace {

// Header and tag of a date's first part; FALSE when the date needs a new column.
BOOL PlaceHeaderAndTag(CCalendar& c, CDC* dc, POSITION cellPos, CCalendarCell& cell, CTextStyle& headerStyle,
                       CTextStyle& tagStyle) {
    if (g.period == 2) MonthHeader(c, cellPos, cell);
    CCalendarObj& header = cell.CellHeader();
    if (!header.Text().IsEmpty()) {
        CRect r = cell.CellRect();
        // Sets the header apart from the entries above it, except at the top of a column.
        if (r.top != c.GetUpperBound()) r.top += 10;
        header.TextRect() = r;
        header.PositionText(c, dc, headerStyle);
        // On FALSE, g.y may be left changed. That does no harm: the caller either goes to the next
        // column, which sets it anew, or ends the listing.
        if (header.IsOverflow() || cell.GetLowerLimit() < header.TextRect().bottom + 2) return FALSE;
        g.y = header.TextRect().bottom + 2;
    } else {
        header.TextRect().SetRectEmpty();
        g.y += 10;
    }
    // A scratch object for measuring; the cell keeps just the rectangle, and drawing makes the
    // label again.
    static CCalendarObj tag;
    tag.Reset();
    tag.Text() = Text_DateLabel(c, cell);
    const int b = c.GetColForm(3);
    CRect r = cell.CellRect();
    if (b > 0) r.right = r.left + b;
    r.top = int(g.y);
    tag.TextRect() = r;
    tag.PositionText(c, dc, tagStyle);
    // Asks for 20 more below the tag, so that a date does not stand at the foot of a column
    // without its entries.
    if (tag.IsOverflow() || tag.TextRect().bottom + 20 >= cell.GetLowerLimit()) return FALSE;
    cell.TagRect() = tag.TextRect();
    if (b > 0) {
        // With a gutter the entries start beside the tag, at its top; without one they start below
        // it.
        g.y = tag.TextRect().top;
        if (g.tagLeading == kUnmeasured) {
            SelectStockFont(c, dc, tagStyle.GetLogFont());
            TEXTMETRIC tm{};
            dc->GetTextMetrics(&tm);
            g.tagLeading = tm.tmInternalLeading;
            g.tagHeight = tag.TextRect().Height();
        }
    } else {
        g.y = tag.TextRect().bottom;
    }
    return TRUE;
}

// Places the entries of one part of a date from entry index `from`; where it stopped in `stop`/`placed`.
PartEnd PlaceEntries(CCalendar& c, CDC* dc, CCalendarCell& cell, int& stop, WORD& placed) {
    std::vector<CCellOccurrence*> entries;
    std::vector<BOOL> isBanner;
    for (VLBanner* b : BannersOf(c, cell.GetPosition())) {
        entries.push_back(b);
        isBanner.push_back(TRUE);
    }
    for (CCellOccurrence* o : OccurrencesOf(c, cell)) {
        entries.push_back(o);
        isBanner.push_back(FALSE);
    }
    WORD offset = cell.GetOccurOffset();
    for (size_t i = 0; i < entries.size(); ++i) {
        CCellOccurrence& e = *entries[i];
        const WORD from = i == 0 ? offset : WORD(0);
        if (!BuildEntryText(c, e, &cell)) {
            // An entry that yields no text gets zero lines, which is what makes Text_DrawCells
            // pass over it.
            e.SetLineCnt(0);
            e.TextRect().SetRectEmpty();
            continue;
        }
        // The range becomes part of the text before it is laid out, so offsets count its
        // characters. Text_DrawEntry has to put the same range in front.
        if (isBanner[i]) e.Text() = Text_DateRange(c, static_cast<VLBanner&>(e), cell) + e.Text();
        cell.SetUpperLimit(g.y);
        WORD done = 0;
        const BOOL continued = LayoutEntry(c, dc, cell, e, from, done);
        if (e.GetLineCnt() > 0) {
            g.y = e.TextRect().bottom;
            ++g.placedInColumn;
            ++g.placedInPart;
        }
        if (continued) {
            cell.CellRect().bottom = int(g.y);
            stop = int(i);
            // When no line was placed, blanks that were passed over do not count, and the entry is
            // tried again from where it began.
            placed = e.GetLineCnt() > 0 ? WORD(from + done) : from;
            // At the line limit the rest goes on below, even if the column happens to be full. The
            // new cell then places nothing and moves to the next column with its offset intact.
            return e.GetLineCnt() >= kMaxLines ? PartEnd::Below : PartEnd::NewColumn;
        }
    }
    return PartEnd::Done;
}

} // namespace

// Can be called again for a later form: cells that already have a form stay as they are, and the
// layout goes on with the first unplaced one. An ordinary calendar is laid out up to its current
// form, an overflow calendar to its end.
void Text_ComputeCellRects(CCalendar& c, CDC* dc) {
    VLCells& cells = c.Cells();
    if (cells.IsEmpty() || !c.GetLayout()) return;
    const BOOL overflow = c.IsAnOverflowCalendar();
    g.ratio = overflow ? StockRatio(c) : 0.0;
    g.period = overflow ? 2 : c.GetLayout()->textPeriod;
    g.weekday = !overflow && c.GetLayout()->textShowDayOfWeek;
    CTextStyle headerStyle = ScaledStyle(c, c.ColumnHeaderTextStyle(), g.ratio);
    CTextStyle tagStyle = ScaledStyle(c, c.DateTimeTextStyle(), g.ratio);

    const LONG height = c.GetLowerBound() - c.GetUpperBound();
    c.SetCalendarViewY(height);
    c.SetCellY(0, height);
    // Forms are counted on from the last placed date: a fresh cell table starts again at the first.
    short lastForm = short(c.FirstCalendarForm() - 1);
    for (POSITION pos = cells.GetHeadPosition(); pos;)
        lastForm = std::max(lastForm, cells.GetNextCell(pos)->GetForm());
    c.SetTotalFormsCal(short(lastForm + 1));
    g.column = 0;
    g.y = c.GetUpperBound();
    g.placedInColumn = g.placedInPart = 0;
    g.tagLeading = kUnmeasured;
    // Dates from an earlier pass are thrown away, as they are keyed by banners that may be gone.
    g.bannerDates.clear();
    for (POSITION pos = c.Banners().GetHeadPosition(); pos;) {
        const VLBanner* b = c.Banners().GetNextBanner(pos);
        if (b->GetCellFirst() && b->GetCellLast())
            g.bannerDates[b] = {cells.GetCellAt(b->GetCellFirst())->Date(), cells.GetCellAt(b->GetCellLast())->Date()};
    }
    MarkBannerDays(c);

    BOOL finished = TRUE;
    auto unplaceFrom = [&](POSITION pos) {
        while (pos) Unplace(*cells.GetNextCell(pos));
    };
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        CCalendarCell* cell = cells.GetCellAt(pos);
        if (cell->GetForm() != 0) {
            cells.GetNext(pos);
            continue;
        }
        if (!Text_DayHasEntries(c, *cell)) {
            // The position in hand may just have been deleted, so the loop goes on with the one
            // returned.
            pos = DropEmptyDays(c, pos);
            if (!pos) break;
            cell = cells.GetCellAt(pos);
        }
        if (overflow && PrintingCanceled(c)) {
            finished = FALSE;
            break;
        }
        cell->SetOccurOffset(0);
        g.placedInPart = 0;
        BOOL firstPart = TRUE;
        BOOL stopped = FALSE;
        // Each turn tries one part of the date. A date that spans columns goes round several
        // times, with cell standing for the latest part.
        for (;;) {
            PlaceCell(c, *cell);
            // The listing has run past the form being shown. The count steps back, and this cell
            // and those after it go back to unplaced, so that a later call can take them up.
            if (!overflow && cell->GetForm() > c.GetFormIndex()) {
                c.SetTotalFormsCal(short(c.GetTotalFormsCal() - 1));
                unplaceFrom(cell->GetPosition());
                stopped = TRUE;
                break;
            }
            PartEnd end = PartEnd::Done;
            int stop = 0;
            WORD placed = 0;
            if (firstPart && !PlaceHeaderAndTag(c, dc, cell->GetPosition(), *cell, headerStyle, tagStyle))
                end = PartEnd::NewColumn;
            else
                end = PlaceEntries(c, dc, *cell, stop, placed);
            if (end == PartEnd::Done) {
                // A tag in the gutter can reach lower than a short entry beside it; the next date
                // must start below both.
                if (c.GetColForm(3) > 0 && !cell->TagRect().IsRectEmpty())
                    g.y = std::max<LONG>(g.y, cell->TagRect().bottom);
                cell->CellRect().bottom = int(g.y);
                break;
            }
            if (end == PartEnd::Below) {
                cell = Text_ContinueDay(c, cell, stop, placed, TRUE);
                firstPart = FALSE;
                continue;
            }
            // The column is still empty, so the next one would fail in the same way and the loop
            // would not end.
            if (g.placedInColumn == 0) {
                // Not even an empty column holds it: the listing ends here, visibly.
                unplaceFrom(cell->GetPosition());
                cell->SetOverflow(TRUE);
                c.SetOverflow(TRUE);
                stopped = TRUE;
                break;
            }
            // Read before Text_ContinueDay, which sets the count back to 0.
            const BOOL partPlaced = g.placedInPart > 0;
            // The date moves as a whole and gets its header and tag again in the new column.
            // Emptying the header lets MonthHeader decide afresh.
            if (!partPlaced) cell->CellHeader().Text().Empty();
            cell = Text_ContinueDay(c, cell, stop, placed, FALSE);
            if (partPlaced) firstPart = FALSE;
        }
        if (stopped) {
            finished = FALSE;
            break;
        }
        // Goes on from the last part, because a split has put new cells behind the one the loop
        // started with.
        pos = cell->GetPosition();
        cells.GetNext(pos);
    }
    // The number of forms is known once the last date is placed; a stopped pass leaves the
    // required count as it was.
    if (!finished) return;
    c.SetTotalFormsReq(c.GetTotalFormsCal());

    // A last form whose listing fits its first column gets that column centred.
    const short last = c.GetTotalFormsCal();
    BOOL onlyFirst = FALSE;
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        const CCalendarCell* cell = cells.GetNextCell(pos);
        if (cell->GetForm() != last) continue;
        // A cell in a further column means that the form is in real use as columns, so it stays
        // where it is.
        if (cell->GetRow() != 0) return;
        onlyFirst = TRUE;
    }
    if (!onlyFirst) return;
    const BOOL year = c.GetLayoutType() == 0;
    const LONG l = year ? c.GetSmallCalLeft() : c.ViewRect().left;
    const LONG r = year ? c.GetSmallCalRight() : c.ViewRect().right;
    // With limits 0 and 900, no gutter and a column of 244, the left edge comes to 328.
    const LONG left = l + (r - c.GetColForm(3) - c.GetColWidth() - l) / 2;
    const int dx = int(left - ColumnLeft(c, 0));
    if (dx == 0) return;
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        CCalendarCell* cell = cells.GetNextCell(pos);
        if (cell->GetForm() != last) continue;
        // The rectangles hold absolute positions, so the cell, its tags, its header and its
        // entries are moved one by one by the same distance.
        cell->CellRect().OffsetRect(dx, 0);
        if (!cell->TagRect().IsRectEmpty()) cell->TagRect().OffsetRect(dx, 0);
        if (!cell->OverflowTagRect().IsRectEmpty()) cell->OverflowTagRect().OffsetRect(dx, 0);
        if (!cell->CellHeader().TextRect().IsRectEmpty()) cell->CellHeader().TextRect().OffsetRect(dx, 0);
        for (VLBanner* b : BannersOf(c, cell->GetPosition()))
            if (!b->TextRect().IsRectEmpty()) b->TextRect().OffsetRect(dx, 0);
        for (CCellOccurrence* o : OccurrencesOf(c, *cell))
            if (!o->TextRect().IsRectEmpty() && !o->IsEventDeleted()) o->TextRect().OffsetRect(dx, 0);
    }
}

namespace {

// Fills the rest of a line with a rule: dashed for code 3, dotted for 4, thicker for 5 and thin
// and solid for 2. Code 6 draws nothing.
void Rule(CDC* dc, WORD code, int x, int right, int y) {
    if (code == 6 || x >= right) return;
    int style = int(PS_SOLID), width = 0;
    if (code == 3) style = int(PS_DASH);
    if (code == 4) style = int(PS_DOT);
    if (code == 5) width = 2;
    CPen pen;
    if (!pen.CreatePen(style, width, RGB(0, 0, 0))) return;
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x, y);
    dc->LineTo(right, y);
    // The old pen goes back before ours is destroyed at the end of the function; GDI does not
    // delete a pen that is still selected.
    if (old) dc->SelectObject(old);
}

} // namespace

// Repeats the layout's steps on the same text, with offset as the number of characters earlier
// parts have shown. Line breaks are not worked out again; the recorded line lengths are used.
void Text_DrawEntry(CCalendar& c, CDC* dc, CCalendarCell& cell, CCellOccurrence& entry, BOOL banner, WORD offset) {
    if (banner)
        c.SetCurrentBanner(entry.GetPosition());
    else
        c.SetCurrentOccur(entry.GetPosition());
    c.SetCurrentCellPos(cell.GetPosition());
    VLEvent* event = entry.GetEventPtr();
    if (entry.GetLineCnt() <= 0 || !event || event->bannerData.hidden) return;
    if (!BuildEntryText(c, entry, &cell)) return;
    if (banner) entry.Text() = Text_DateRange(c, static_cast<VLBanner&>(entry), cell) + entry.Text();
    const int indent = Indent(cell);

    int lineHeight = SelectPassFont(c, dc, entry, FALSE);
    // The time stands beside the first part of a date, which is the one with a tag, and not beside
    // the rest of a split entry.
    if (!cell.TagRect().IsRectEmpty() && c.GetColForm(2) > 0 && offset == 0) {
        const CString t = Text_TimeText(c, *event);
        if (!t.IsEmpty())
            dc->ExtTextOut(cell.CellRect().left + c.GetColForm(3), entry.TextRect().top, 0, nullptr, t, nullptr);
    }

    std::string source = static_cast<const char*>(entry.Text());
    size_t pos = offset;
    BOOL inNote = FALSE;
    // This part begins inside the note: with a text of 20 characters and an offset of 30, drawing
    // starts at character 10 of the note.
    if (pos >= source.size()) {
        pos -= source.size();
        source = static_cast<const char*>(entry.Note());
        inNote = TRUE;
        lineHeight = SelectPassFont(c, dc, entry, TRUE);
    }
    int y = entry.TextRect().top;
    for (short i = 0; i < entry.GetLineCnt(); ++i) {
        // Changes to the note, and to its font and line height, at the line the layout recorded,
        // or as soon as the text is used up.
        if (!inNote && ((entry.GetNoteLine() > 0 && i == entry.GetNoteLine()) || pos >= source.size())) {
            source = static_cast<const char*>(entry.Note());
            pos = 0;
            inNote = TRUE;
            lineHeight = SelectPassFont(c, dc, entry, TRUE);
        }
        // The low seven bits say how the line ends: 1 adds a hyphen, 2 to 6 belong to a rule.
        const WORD code = entry.GetHyphen(WORD(i)) & 0x7F;
        for (;;) {
            // Escape pairs and blanks before a line are not part of its recorded length. On a line
            // with a rule the pair is left in place, because the step after the output looks for
            // it.
            if ((code < 2 || code > 6) && pos + 1 < source.size() && source[pos] == kEscape) {
                pos += 2;
                continue;
            }
            if (pos < source.size() && source[pos] == ' ') {
                ++pos;
                continue;
            }
            break;
        }
        const size_t count = std::min(size_t(std::max<short>(entry.GetLineLen(WORD(i)), 0)), source.size() - pos);
        std::string shown = source.substr(pos, count);
        // The hyphen is drawn but is not in the source, so pos moves on by count and not by the
        // length shown.
        if (code == 1) shown += '-';
        const int x = entry.TextRect().left + (i > 0 || offset > 0 ? indent : 0);
        if (!shown.empty()) dc->ExtTextOut(x, y, 0, nullptr, shown.data(), UINT(shown.size()), nullptr);
        pos += count;
        if (code >= 2 && code <= 6) {
            // Goes to the escape pair that asked for the rule and past its two characters, so that
            // the next line starts behind it.
            while (pos < source.size() && source[pos] != kEscape)
                ++pos;
            pos = std::min(pos + 2, source.size());
            TEXTMETRIC tm{};
            dc->GetTextMetrics(&tm);
            // Runs from the end of the shown text to the right edge of the entry, at the height of
            // the baseline.
            Rule(dc, code, x + Width(dc, shown.data(), int(shown.size())), entry.TextRect().right, y + tm.tmAscent);
        }
        y += lineHeight;
    }
}

void Text_DrawCells(CCalendar& c, CDC* dc) {
    VLCells& cells = c.Cells();
    if (!dc || cells.IsEmpty()) return;
    const CEngineSettings* s = Settings();
    if (dc->IsPrinting() && s && s->m_wPrintOptions) return;
    const BOOL overflow = c.IsAnOverflowCalendar();
    const double ratio = overflow ? StockRatio(c) : 0.0;
    CTextStyle headerStyle = ScaledStyle(c, c.ColumnHeaderTextStyle(), ratio);
    CTextStyle tagStyle = ScaledStyle(c, c.DateTimeTextStyle(), ratio);
    const short form = c.GetFormIndex();

    std::vector<int> edges;
    LONG top = 0, bottom = 0;
    BOOL any = FALSE;
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        CCalendarCell& cell = *cells.GetNextCell(pos);
        // Cells stand in the order they were placed, so the first unplaced cell or the first of a
        // later form ends the search.
        if (cell.GetForm() == 0 || cell.GetForm() > form) break;
        if (cell.GetForm() != form) continue;
        // A pass without display still goes through cells that are out of view.
        if (!c.IsNoDisplay() && !c.IsVisible(dc, cell.CellRect())) continue;
        cell.SetOverflow(FALSE);
        if (!cell.CellHeader().TextRect().IsRectEmpty() && !cell.CellHeader().Text().IsEmpty())
            cell.CellHeader().DisplayItem(c, dc, headerStyle);
        if (!cell.TagRect().IsRectEmpty()) {
            CString label = Text_DateLabel(c, cell);
            COLORREF color = tagStyle.GetTextColor();
            if (overflow)
                color = RGB(0, 0, 0);
            else
                color = c.ColorOrBW(dc->IsPrinting(), color);
            dc->SetTextColor(color);
            // A copy, so that fitting one label cannot change the font that the next cell starts
            // from.
            LOGFONT font = *tagStyle.GetLogFont();
            CRect r = cell.TagRect();
            FitTextInRect(c, dc, &font, label, r, tagStyle.GetAlignment(), c.GetCellTagsSelected());
        }
        // Belongs to the first entry drawn for this cell, be it a banner or an occurrence; it is
        // set to 0 after that one.
        WORD offset = cell.GetOccurOffset();
        for (VLBanner* b : BannersOf(c, cell.GetPosition())) {
            if (b->GetLineCnt() <= 0) continue;
            Text_DrawEntry(c, dc, cell, *b, TRUE, offset);
            offset = 0;
        }
        for (CCellOccurrence* o : OccurrencesOf(c, cell)) {
            if (o->GetLineCnt() <= 0) continue;
            Text_DrawEntry(c, dc, cell, *o, FALSE, offset);
            offset = 0;
        }
        const int edge = cell.CellRect().right;
        // Cells of one column share their right edge, so each column is noted once, up to six.
        if (std::find(edges.begin(), edges.end(), edge) == edges.end() && edges.size() < 6) edges.push_back(edge);
        top = any ? std::min<LONG>(top, cell.CellRect().top) : cell.CellRect().top;
        bottom = any ? std::max<LONG>(bottom, cell.CellRect().bottom) : cell.CellRect().bottom;
        any = TRUE;
    }
    // The separators need at least one drawn cell, since top and bottom come from the cells.
    if (!any || c.IsNoDisplay() || !c.GetLayout() || !c.GetLayout()->columnSeparator) return;
    CPen pen;
    if (!pen.CreatePen(int(PS_SOLID), 0, RGB(0, 0, 0))) return;
    CPen* old = dc->SelectObject(&pen);
    for (int edge : edges) {
        // The line stands in the middle of the gap: 25 to the right of the column when the gap is
        // 50.
        const int x = edge + c.GetColForm(0) / 2;
        dc->MoveTo(x, int(top));
        dc->LineTo(x, int(bottom));
    }
    if (old) dc->SelectObject(old);
}
