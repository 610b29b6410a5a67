// Placement of a cell's occurrences: stacking in columns, the correction ladder for what does not fit,
// re-stacking after a correction, and the move into the page's overflow cell.

#include "drawing/CCalendarCell.h"

#include "data/CEventStyle.h"
#include "data/EventLists.h"
#include "data/VLEvent.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "drawing/CCellOccurrence.h"
#include "drawing/CellDrawing.h"
#include "drawing/OccurrencePictures.h"
#include "drawing/StockFonts.h"
#include "services/CVelmainApp.h"
#include "services/EngineUtil.h"

#include <algorithm>
#include <vector>

namespace {

// Font reductions climb by the step up to this cap: 15, 30, 45, 60, 75, 90, then 98 instead of
// 105.
constexpr short kMaxReduction = 98;
constexpr short kReductionStep = 15;
constexpr short kMaxTruncate = 15;

CCellOccurrence& OccAt(CCalendar& calendar, POSITION pos) {
    return *calendar.CellOccurrences().GetOccurrenceAt(pos);
}

int EventMarginX() {
    const CVelmainApp* app = GetVelmainApp();
    return app ? app->m_Settings.m_nEventMarginX : 0;
}
int EventMarginY() {
    const CVelmainApp* app = GetVelmainApp();
    return app ? app->m_Settings.m_nEventMarginY : 0;
}

// Only b is tested for being an overflow cell; the walk below has already turned such a cell away
// as a.
BOOL SameValidDay(const CCalendarCell& a, const CCalendarCell& b) {
    return !b.IsAnOverflowCell() && a.IsDateEqualCellDate(b.Date());
}

BOOL CountsDaysOnly(const CCalendar& calendar) {
    return calendar.GetLayoutType() == 5 || calendar.GetLayoutType() == 9;
}

// The occurrences placed in the overflow cell, in page order; the timed layouts count only the cells of
// the reference cell's day.
std::vector<POSITION> WalkOverflowOrder(CCalendar& calendar, const CCalendarCell* reference) {
    std::vector<POSITION> out;
    const BOOL timed = CountsDaysOnly(calendar);
    // An overflow cell's date equals no cell's date, so such a reference counts no cell.
    if (timed && reference && reference->IsAnOverflowCell()) return out;
    VLCells& cells = calendar.Cells();
    for (POSITION c = cells.GetHeadPosition(); c;) {
        const CCalendarCell* cell = cells.GetNextCell(c);
        if (timed && reference && !SameValidDay(*reference, *cell)) continue;
        POSITION o = cell->GetFirstCellOccur();
        for (short i = 0; o && i < cell->GetCellOccurCount(); ++i) {
            // The position is kept before GetNext moves o on. The cell's count ends the loop,
            // because the list holds the occurrences of the whole calendar.
            const POSITION here = o;
            if (calendar.CellOccurrences().GetOccurrenceAt(o)->IsInOverflowCell()) out.push_back(here);
            calendar.CellOccurrences().GetNext(o);
        }
    }
    return out;
}

// Placing one cell asks for the overflow order again and again, and each answer walks every occurrence
// of the page. While a cell is placed its page's cells and occurrence records stay where they are; only
// the overflow-cell marks change. So the order is kept for the placement in progress and made again
// whenever any mark has changed (or any occurrence was made or ended) since. The timed layouts' order
// also reads the dates of the cells, which a placement moves, so it is always walked.
struct KeptOverflowOrder {
    // depth counts the PlacementInProgress objects alive, and placement numbers the outermost
    // ones. The fields from madeIn to occurrences record the state in which order was made; if one
    // of them differs, order is stale.
    int depth = 0;
    unsigned placement = 0;
    unsigned madeIn = 0;
    const CCalendar* calendar = nullptr;
    unsigned marks = 0;
    int cells = 0;
    int occurrences = 0;
    std::vector<POSITION> order;
};

KeptOverflowOrder& KeptOrder() {
    static KeptOverflowOrder kept;
    return kept;
}

// Marks the span in which the kept order may be reused. Only an outermost object starts a new
// placement number, so a nested one goes on sharing the order. Copying is ruled out because each
// copy would lower depth without having raised it.
class PlacementInProgress {
public:
    PlacementInProgress() {
        KeptOverflowOrder& k = KeptOrder();
        if (k.depth++ == 0) ++k.placement;
    }
    ~PlacementInProgress() { --KeptOrder().depth; }
    PlacementInProgress(const PlacementInProgress&) = delete;
    PlacementInProgress& operator=(const PlacementInProgress&) = delete;
};

// Answers from the kept order while its key still matches, otherwise walks again and stores the
// key with the result. The reference cell is not in the key, because the walk reads it only for
// the timed layouts, and these leave at the first test. The result is a copy, so callers can go
// through it while placing changes the marks.
std::vector<POSITION> OverflowOrder(CCalendar& calendar, const CCalendarCell* reference) {
    KeptOverflowOrder& k = KeptOrder();
    if (k.depth == 0 || CountsDaysOnly(calendar)) return WalkOverflowOrder(calendar, reference);
    const unsigned marks = CCellOccurrence::OverflowMarks();
    const int cells = calendar.Cells().GetCount(), occurrences = calendar.CellOccurrences().GetCount();
    if (k.madeIn != k.placement || k.calendar != &calendar || k.marks != marks || k.cells != cells ||
        k.occurrences != occurrences) {
        k.order = WalkOverflowOrder(calendar, reference);
        k.madeIn = k.placement;
        k.calendar = &calendar;
        k.marks = marks;
        k.cells = cells;
        k.occurrences = occurrences;
    }
    return k.order;
}

// A snapshot of the cell's own occurrences in list order, empty when the cell has none.
std::vector<POSITION> RunOf(CCalendar& calendar, const CCalendarCell& cell) {
    std::vector<POSITION> out;
    POSITION o = cell.GetFirstCellOccur();
    for (short i = 0; o && i < cell.GetCellOccurCount(); ++i) {
        out.push_back(o);
        calendar.CellOccurrences().GetNext(o);
    }
    return out;
}

// Whether the occurrence's note takes part in its layout.
BOOL NoteTakesPart(CCalendar& calendar, const CCellOccurrence& o) {
    const VLLayout* layout = calendar.GetLayout();
    return layout && layout->showNotes && !o.IsNoteRemoved() && !o.Note().IsEmpty();
}

// Scales a copy, so the style's own font keeps its size; a reduction of 15 asks for 85 percent.
// Without a layout the minimum is 0.
BOOL FontReachesMinimum(CCalendar& calendar, CTextStyle& style, short reduction) {
    const VLLayout* layout = calendar.GetLayout();
    const WORD minimum = layout ? layout->overflowMinimumSize : 0;
    LOGFONT copy = *style.GetLogFont();
    return ScaleLogFontPercent(calendar, &copy, WORD(100 - reduction)) >= minimum;
}

// FALSE when the picture ends level with the text or below it. The picture then sets the lower
// edge, and a rung that only shortens the text would gain no room.
BOOL PictureAboveTextBottom(const CCellOccurrence& o) {
    return !o.HasGraphic() || o.GraphicRect().bottom < o.TextRect().bottom;
}

void Offset(CCellOccurrence& o, int dx, int dy) {
    if (o.HasText()) o.TextRect().OffsetRect(dx, dy);
    if (o.HasGraphic()) o.GraphicRect().OffsetRect(dx, dy);
}

void MarkUnplaced(CCellOccurrence& o) {
    o.SetLineCnt(0);
    o.SetOverflow(TRUE);
    o.TextRect().SetRectEmpty();
    o.GraphicRect().SetRectEmpty();
}

// One pass of the ladder over a cell: which occurrence a rung changed, if any.
class Ladder {
public:
    // In overflow mode the range is the overflow order, and the argument first is not used. x is
    // appended when missing: a placement that failed in the overflow cell has cleared its mark, so
    // the order no longer lists it.
    Ladder(CCalendar& calendar, CCalendarCell& cell, POSITION x, POSITION first, BOOL overflowMode)
        : m_cal(calendar), m_cell(cell), m_x(x), m_overflow(overflowMode) {
        m_order = overflowMode ? OverflowOrder(calendar, &cell) : RunOf(calendar, cell);
        if (overflowMode && std::find(m_order.begin(), m_order.end(), x) == m_order.end())
            m_order.push_back(x);
        m_first = overflowMode ? (m_order.empty() ? x : m_order.front()) : first;
    }

    // Tries the enabled rungs in their fixed order and returns the occurrence that the first
    // successful one changed; the caller has to lay it out again. nullptr means that no correction
    // is left. Each call begins at rung 0 again, where occurrences already changed are passed over
    // because of their own marks.
    POSITION Next(POSITION start) {
        const VLLayout* layout = m_cal.GetLayout();
        if (!layout) return nullptr;
        const BOOL switches[7] = {layout->overflowSmallPictures, layout->overflowNoPictures,
                                  layout->overflowHideNotes,     layout->overflowReduceText,
                                  layout->overflowReduceLeading, layout->overflowRelaxHyphenation,
                                  layout->overflowTruncate};
        for (int rung = 0; rung < 7; ++rung) {
            if (!switches[rung]) continue;
            if (POSITION n = Rung(rung, start)) return n;
        }
        return nullptr;
    }

private:
    void Started(int rung) {
        m_cal.SetOverflowCorrections(TRUE);
        ++m_cal.Measurement(kMeasureCorrections + rung);
    }

    POSITION Rung(int rung, POSITION start) {
        switch (rung) {
        case 3:
            return ReduceText(start);
        case 6:
            return Truncate(start);
        default:
            break;
        }
        // The cell's mark goes on before an occurrence is changed. CalculateOccurrenceRects copies
        // the cell's picture, note and hyphenation marks into each occurrence it lays out, so a
        // correction survives a new layout and also reaches occurrences placed later. When a rung
        // is new to the cell, the search starts from x again.
        BOOL* flag = nullptr;
        BOOL reduce = m_cell.IsGraphicReduced(), none = m_cell.IsGraphicRemoved(),
             notes = m_cell.IsNoteRemoved(), leading = m_cell.IsLeadingReduced(),
             hyphen = m_cell.IsHyphenationRelaxed();
        flag = rung == 0 ? &reduce : rung == 1 ? &none : rung == 2 ? &notes : rung == 4 ? &leading : &hyphen;
        if (!*flag) {
            *flag = TRUE;
            m_cell.SetReduceGraphic(reduce);
            m_cell.SetNoGraphic(none);
            m_cell.SetNoNotes(notes);
            m_cell.SetReduceLeading(leading);
            m_cell.SetRelaxHyphen(hyphen);
            Started(rung);
            start = m_x;
        }
        const POSITION n = Walk(rung, start);
        // Started has counted the rung once for the cell; for these two, each changed occurrence
        // counts as well.
        if (n && (rung == 4 || rung == 5)) ++m_cal.Measurement(kMeasureCorrections + rung);
        return n;
    }

    // Raises the cell's reduction step by step until an occurrence can take it, and searches from
    // x again at each new step. If none takes even the cap, the old value is put back, because
    // CalculateOccurrenceRects applies the cell's reduction to occurrences laid out later.
    POSITION ReduceText(POSITION start) {
        const short before = m_cell.GetFontPercentReduction();
        if (before == 0) {
            m_cell.SetFontPercentReduction(kReductionStep);
            start = m_x;
        }
        for (;;) {
            if (POSITION n = Walk(3, start)) {
                ++m_cal.Measurement(kMeasureCorrections + 3);
                m_cal.SetOverflowCorrections(TRUE);
                return n;
            }
            if (m_cell.GetFontPercentReduction() >= kMaxReduction) break;
            m_cell.SetFontPercentReduction(
                std::min<short>(kMaxReduction, short(m_cell.GetFontPercentReduction() + kReductionStep)));
            start = m_x;
        }
        m_cell.SetFontPercentReduction(before);
        return nullptr;
    }

    // Same scheme as ReduceText, with 1 to 15 lines to cut: the search restarts from x at each
    // higher count, and the old count returns when no occurrence could be cut.
    POSITION Truncate(POSITION start) {
        const short before = m_cell.GetNumberOfLinesToTruncate();
        if (before == 0) {
            m_cell.SetNumberOfLinesToTruncate(1);
            Started(6);
            start = m_x;
        }
        for (;;) {
            if (POSITION n = Walk(6, start)) return n;
            if (m_cell.GetNumberOfLinesToTruncate() >= kMaxTruncate) break;
            m_cell.IncrementNumberOfLinesToTruncate();
            start = m_x;
        }
        m_cell.SetNumberOfLinesToTruncate(before);
        return nullptr;
    }

    // From the start backward to the first of the range.
    POSITION Walk(int rung, POSITION start) {
        // Both ends must be in the range, with start not before m_first; otherwise the backward
        // loop would never meet its end.
        auto from = std::find(m_order.begin(), m_order.end(), start);
        auto to = std::find(m_order.begin(), m_order.end(), m_first);
        if (from == m_order.end() || to == m_order.end() || to > from) return nullptr;
        const WORD column = OccAt(m_cal, m_x).GetColInCell();
        for (auto it = from;; --it) {
            CCellOccurrence& c = OccAt(m_cal, *it);
            // Only changes in x's own column can give it room. x itself qualifies although it does
            // not fit; the others must be placed and, outside overflow mode, must not have gone
            // into the overflow cell.
            const BOOL candidate = !c.IsEventDeleted() && c.GetColInCell() == column &&
                                   (*it == m_x || (!c.IsOverflow() && (m_overflow || !c.IsInOverflowCell())));
            if (candidate) {
                int result = Try(rung, c);
                if (result > 0) return *it;
                if (result < 0) return nullptr;
            }
            if (it == to) break;
        }
        return nullptr;
    }

    // 1: the candidate is the change; 0: go on; -1: the rung ends.
    int Try(int rung, CCellOccurrence& c) {
        const VLLayout* layout = m_cal.GetLayout();
        CEventStyle style;
        switch (rung) {
        case 0:
        case 1: {
            if (!layout->showEventPictures) return -1;
            style.OccurrenceStyle(m_cal, c.GetEvent());
            // An event without a picture counts as format 0. Both rungs set their mark before
            // looking at the format, so the next pass goes by this occurrence. It is reported as
            // changed only for format 2 when reducing, and for formats other than 0 and 1 when
            // removing.
            const WORD format = style.GetGraphicPtr() ? style.GetGraphicStyle()->GetFormat() : WORD(0);
            if (rung == 0) {
                if (c.IsGraphicReduced()) return 0;
                c.SetReduceGraphic(TRUE);
                return format == 2 ? 1 : 0;
            }
            if (c.IsGraphicRemoved()) return 0;
            c.SetNoGraphic(TRUE);
            c.SetGraphicOverflow(FALSE);
            return format != 0 && format != 1 ? 1 : 0;
        }
        case 2: {
            if (!layout->showNotes) return -1;
            if (c.IsNoteRemoved()) return 0;
            const BOOL takesPart = NoteTakesPart(m_cal, c);
            c.SetNoNotes(TRUE);
            return takesPart ? 1 : 0;
        }
        case 3: {
            // Where the picture reaches lower than the text, or did not fit, smaller text gains no
            // height. The lock lets later steps pass this occurrence without testing it again.
            if (c.IsTextSizeLocked() || (c.HasGraphic() && c.TextRect().bottom < c.GraphicRect().bottom) ||
                c.IsGraphicOverflow()) {
                c.SetLockTextSize(TRUE);
                return 0;
            }
            const short reduction = m_cell.GetFontPercentReduction();
            if (short(c.GetFontPercentReduction()) >= reduction) return 0;
            style.OccurrenceStyle(m_cal, c.GetEvent());
            // The event's font and, if a note is laid out, the note's font must both stay at or
            // above the minimum. What is too small at this step is too small at each larger one,
            // so a failure locks the size.
            BOOL fits = FontReachesMinimum(m_cal, style, reduction);
            if (fits && NoteTakesPart(m_cal, c)) {
                CEventStyle note;
                note.NoteStyle(m_cal);
                fits = FontReachesMinimum(m_cal, note, reduction);
            }
            if (!fits) {
                c.SetLockTextSize(TRUE);
                return 0;
            }
            c.SetFontPercentReduction(WORD(reduction));
            return 1;
        }
        case 4:
            if (c.IsLeadingReduced() || !PictureAboveTextBottom(c)) return 0;
            c.SetReduceLeading(TRUE);
            return 1;
        case 5:
            // With fewer than two lines there is no line break that relaxed hyphenation could
            // change.
            if (c.IsHyphenationRelaxed() || c.GetLineCnt() < 2 || !PictureAboveTextBottom(c)) return 0;
            c.SetRelaxHyphen(TRUE);
            return 1;
        default: {
            const short lines = m_cell.GetNumberOfLinesToTruncate();
            if (!PictureAboveTextBottom(c) || short(c.GetTruncate()) >= lines) return 0;
            // At least one line must remain. With lines = 2, an occurrence of 2 uncut lines is
            // passed over, while one of 3 is cut to 1. The lines already cut are added back to get
            // the uncut number: 3 shown and 1 cut make 4.
            if (c.GetLineCnt() != 0 && c.GetLineCnt() + short(c.GetTruncate()) <= lines) return 0;
            c.SetTruncate(WORD(lines));
            return 1;
        }
        }
    }

    CCalendar& m_cal;
    CCalendarCell& m_cell;
    // m_x is the occurrence in need of room, and m_first the earliest one that a walk back from it
    // may reach.
    POSITION m_x;
    POSITION m_first = nullptr;
    BOOL m_overflow;
    std::vector<POSITION> m_order;
};

} // namespace

// Lays out one occurrence under its predecessor and returns TRUE only when it does not fit. FALSE
// also comes back for a deleted or hidden event and for one without text, which take no room.
// m_UpperLimit moves down to the new bottom on success and gets its old value back on overflow or
// missing text, so a failed try does not disturb the next one.
BOOL CCalendarCell::CalculateOccurrenceRects(CCalendar& calendar, CDC* dc, POSITION position,
                                             BOOL inOverflowCell) {
    CCellOccurrence& o = OccAt(calendar, position);
    VLEvent* event = o.GetEventPtr();
    if (o.IsEventDeleted() || !event || event->bannerData.hidden) {
        o.SetEventDeleted(TRUE);
        o.TextRect().SetRectEmpty();
        o.GraphicRect().SetRectEmpty();
        return FALSE;
    }
    const LONG savedUpper = m_UpperLimit;
    std::vector<POSITION> order;
    POSITION start = m_FirstOccur;
    if (inOverflowCell) {
        order = OverflowOrder(calendar, this);
        start = order.empty() ? position : order.front();
    }
    SetCellLimits(calendar, short(o.GetColInCell()));

    if (position != start) {
        POSITION pred = nullptr;
        if (inOverflowCell) {
            // On a first try the position is not in the order yet. find then gives the end, and
            // the walk back begins with the last occurrence placed there.
            auto it = std::find(order.begin(), order.end(), position);
            while (it != order.begin()) {
                --it;
                if (!OccAt(calendar, *it).IsOverflow()) {
                    pred = *it;
                    break;
                }
                if (*it == start) break;
            }
        } else {
            // What went into the overflow cell is laid out there, not above this one.
            pred = PreviousPositionedOccurrence(calendar, position);
            while (pred && OccAt(calendar, pred).IsInOverflowCell())
                pred = PreviousPositionedOccurrence(calendar, pred);
        }
        if (pred) {
            const CCellOccurrence& p = OccAt(calendar, pred);
            // A predecessor in another column gives no upper edge; the limits from SetCellLimits
            // then stand, as they do for the first occurrence.
            if (!p.IsOverflow() && !p.IsEventDeleted() && (!p.IsInOverflowCell() || inOverflowCell) &&
                p.GetColInCell() == o.GetColInCell()) {
                // Column 0 counts as 1. With the cell's left edge at 100 and a column width of 50,
                // column 2 runs from 150 to 200.
                const short col = o.GetColInCell() ? short(o.GetColInCell()) : 1;
                m_LeftLimit = m_CellRect.left + m_ColWidth * (col - 1);
                m_RightLimit = m_LeftLimit + m_ColWidth;
                m_UpperLimit = p.GetBottom();
            }
        }
    }

    const int mx = EventMarginX(), my = EventMarginY();
    // The rectangle starts out as all the room left in the column, less the margins; the
    // positioning calls below work from it.
    o.TextRect().SetRect(m_LeftLimit + mx, m_UpperLimit + my, m_RightLimit - mx, m_LowerLimit - my);
    if (event->IsBoxed()) o.TextRect().DeflateRect(GetHalfEventMarginX(), GetHalfEventMarginY());
    o.GraphicRect().SetRectEmpty();

    // The marks come from the cell doing the layout, so an occurrence moved to the overflow cell
    // takes that cell's marks in place of its home cell's. Truncation is copied only where the
    // occurrence has none, which keeps a value given by the ladder.
    o.SetReduceGraphic(m_bReduceGraphic);
    o.SetNoGraphic(m_bNoGraphic);
    o.SetNoNotes(m_bNoNotes);
    o.SetRelaxHyphen(m_bRelaxHyphen);
    if (o.GetTruncate() == 0) o.SetTruncate(WORD(m_LinesToTruncate));
    o.SetOverflow(FALSE);
    o.SetInOverflowCell(inOverflowCell);

    calendar.SetCurrentCell(m_Position);
    calendar.SetCurrentEvent(event);
    calendar.SetCurrentOccur(position);
    calendar.SetEventHeader(GetEventListPointer(o.GetEventListIndex()));
    CEventStyle textStyle, noteStyle;
    textStyle.OccurrenceStyle(calendar, o.GetEvent());
    noteStyle.NoteStyle(calendar);
    const BOOL hasText =
        o.ConstructOccurrenceText(calendar, event, this, 0, 1, textStyle.IsAllCaps(), noteStyle.IsAllCaps());

    // An occurrence without a reduction of its own takes the cell's, lowered in steps until the
    // fonts reach the minimum. If the cell has 30 and the event's font allows only 15, r becomes
    // 15; a note's font can lower it further, down to 0.
    if (hasText && o.GetFontPercentReduction() == 0 && m_FontPercentReduction != 0) {
        short r = m_FontPercentReduction;
        while (r > 0 && !FontReachesMinimum(calendar, textStyle, r))
            r = short(std::max(0, r - kReductionStep));
        if (NoteTakesPart(calendar, o))
            while (r > 0 && !FontReachesMinimum(calendar, noteStyle, r))
                r = short(std::max(0, r - kReductionStep));
        o.SetFontPercentReduction(WORD(r));
    }

    if (!hasText) {
        o.TextRect().bottom = o.TextRect().top;
        m_UpperLimit = savedUpper;
        return FALSE;
    }
    const CVelmainApp* app = GetVelmainApp();
    const VLLayout* layout = calendar.GetLayout();
    // Format 3 goes to the picture placement even when the cell's pictures are removed; other
    // formats then get text only.
    if (app && app->m_Settings.m_bShowPictures && layout && layout->showEventPictures &&
        textStyle.GetGraphicPtr() && !(textStyle.GetGraphicStyle()->GetFormat() != 3 && m_bNoGraphic))
        PlaceOccurrencePicture(calendar, dc, o, *this, textStyle, noteStyle);
    else
        o.PositionText(calendar, dc, textStyle, noteStyle);

    if (o.IsOverflow()) {
        // The mark was set before the layout was tried. It has to go again, or the overflow order
        // would list an occurrence that has no place there.
        if (inOverflowCell) o.SetInOverflowCell(FALSE);
        m_UpperLimit = savedUpper;
        return TRUE;
    }
    m_UpperLimit = o.GetBottom();
    return FALSE;
}

namespace {

// Moves the occurrences after n, up to x, up under n.
void Restack(CCalendar& calendar, CCalendarCell& cell, POSITION n, POSITION x, BOOL overflowMode) {
    // Needed after a correction has made n shorter. x is left out because the caller lays it out
    // anew, starting from the bottoms set here.
    const std::vector<POSITION> order = overflowMode ? OverflowOrder(calendar, &cell) : RunOf(calendar, cell);
    auto it = std::find(order.begin(), order.end(), n);
    if (it == order.end()) return;
    const CCellOccurrence& head = OccAt(calendar, n);
    const int half = GetHalfEventMarginY();
    // GetBottom leaves out the half margin around a boxed event, so it is added here and wherever
    // the next top is worked out.
    int nextTop = head.GetBottom() + (head.IsBoxed() ? half : 0);
    cell.SetUpperLimit(nextTop);
    WORD column = head.GetColInCell();
    for (++it; it != order.end() && *it != x; ++it) {
        CCellOccurrence& o = OccAt(calendar, *it);
        if (o.IsEventDeleted() || o.IsOverflow() || (!o.HasText() && !o.HasGraphic())) continue;
        // An occurrence from a later column moves back if its height fits into what is left of the
        // current one. A boxed one from 40 to 70 with a half margin of 2 needs 70 - 38 = 32. Going
        // from column 3 to 2 shifts it left by one column width.
        if (o.GetColInCell() > column) {
            const int height = o.GetBottom() - (o.GetTop() - (o.IsBoxed() ? half : 0));
            if (height <= cell.GetLowerLimit() - cell.GetUpperLimit()) {
                Offset(o, -cell.GetColWidth() * (o.GetColInCell() - column), 0);
                o.SetColInCell(column);
            } else {
                // If it stays and already stands at the top of its column, there is nothing to
                // close up from here on. Otherwise its column becomes the current one, and the
                // following occurrences stack under it.
                if (o.GetTop() <= cell.GetOccurTop()) return;
                column = o.GetColInCell();
                nextTop = o.GetBottom() + (o.IsBoxed() ? half : 0);
                cell.SetUpperLimit(o.GetBottom());
                continue;
            }
        }
        // With nextTop = 80 and a top of 100, the shift is -20.
        Offset(o, 0, nextTop - o.GetTop());
        nextTop = o.GetBottom() + (o.IsBoxed() ? half : 0);
        cell.SetUpperLimit(o.GetBottom());
    }
}

} // namespace

// Makes room for an occurrence that did not fit; returns TRUE if it still has no place. The first
// loop corrects this cell: the ladder changes one occurrence, that one is laid out again, those
// after it close up, and x is tried once more. Only if this fails and an overflow cell is given
// does x move there, where the same scheme is repeated. Passing nullptr limits the work to this
// cell.
BOOL CCalendarCell::OverflowOccurence(CCalendar& calendar, POSITION position, POSITION first, CDC* dc,
                                      CCalendarCell* overflowCell) {
    CCellOccurrence& x = OccAt(calendar, position);
    BOOL a = FALSE;
    POSITION node = position;
    for (;;) {
        Ladder ladder(calendar, *this, position, first, FALSE);
        const POSITION n = ladder.Next(node);
        if (!n) break;
        // The recursion reaches only earlier occurrences of the run, so it is as deep as the run is long.
        if (n != position && CalculateOccurrenceRects(calendar, dc, n, FALSE))
            a = OverflowOccurence(calendar, n, first, dc, overflowCell) || a;
        // Once a is TRUE, an earlier occurrence has itself been left without a place. x is then
        // not tried again in this call, though the ladder still runs to its end.
        if (!a) {
            if (n != position) Restack(calendar, *this, n, position, FALSE);
            if (!CalculateOccurrenceRects(calendar, dc, position, FALSE)) break;
        }
        node = n;
    }
    if (!x.IsOverflow() || !overflowCell) return x.IsOverflow();

    CCalendarCell& ov = *overflowCell;
    // The overflow cell takes the day of the cell whose occurrence it receives.
    ov.Date().SetDay(m_Date.GetDay());
    // Cuts and font reductions made for the home cell are dropped, so that the occurrence enters
    // the overflow cell uncut and picks up that cell's own values.
    x.SetTruncate(0);
    x.SetFontPercentReduction(0);
    // x continues in the column of the last occurrence placed there, or in column 1 when the cell
    // has none.
    const std::vector<POSITION> placed = OverflowOrder(calendar, &ov);
    x.SetColInCell(placed.empty() ? 1 : OccAt(calendar, placed.back()).GetColInCell());

    auto settle = [&](POSITION pos) {
        ov.SetOccurTop(ov.GetUpperLimit());
        OccAt(calendar, pos).SetInOverflowCell(TRUE);
    };
    if (!ov.CalculateOccurrenceRects(calendar, dc, position, TRUE)) {
        settle(position);
        return FALSE;
    }
    // The next column is tried before the ladder runs. It is a fresh one, so the stacking top goes
    // back to the top of the cell.
    if (x.GetColInCell() < WORD(ov.GetNumberOfCellCols())) {
        x.IncColInCell();
        ov.SetOccurTop(ov.CellRect().top);
        if (!ov.CalculateOccurrenceRects(calendar, dc, position, TRUE)) {
            settle(position);
            return FALSE;
        }
    }
    ov.SetOccurTop(ov.CellRect().top);
    POSITION start = position;
    for (;;) {
        // A new ladder is built on each pass, because every layout can change the overflow marks
        // and with them the range to search.
        Ladder ladder(calendar, ov, position, nullptr, TRUE);
        const POSITION n = ladder.Next(start);
        if (!n) break;
        // An earlier occurrence that was changed is laid out first, and those between it and x
        // close up, so that x is tried against the room actually gained.
        if (n != position && !ov.CalculateOccurrenceRects(calendar, dc, n, TRUE)) {
            settle(n);
            Restack(calendar, ov, n, position, TRUE);
        }
        if (!ov.CalculateOccurrenceRects(calendar, dc, position, TRUE)) {
            settle(position);
            return FALSE;
        }
        start = n;
    }
    if (x.IsOverflow()) ov.SetOverflow(TRUE);
    return x.IsOverflow();
}

void CCalendarCell::CalculateCellRects(CCalendar& calendar, CDC* dc, CCalendarCell* overflowCell) {
    // Must be a named object: it lives until the function returns, so the multi-column path and
    // each correction below share one kept order.
    const PlacementInProgress placing;
    ++calendar.Measurement(kMeasureCellPlacements);
    if (m_NumberOfCols >= 2) {
        CalculateCellRects_MultiColumn(calendar, dc, overflowCell);
        return;
    }
    // The run is copied first, so the loop does not depend on list positions being advanced while
    // occurrences are laid out.
    for (const POSITION pos : RunOf(calendar, *this)) {
        CCellOccurrence& o = OccAt(calendar, pos);
        if (o.IsEventDeleted()) continue;
        if (PrintingCanceled(calendar)) break;
        ++calendar.Measurement(kMeasurePlacementsTried);
        o.SetColInCell(1);
        if (m_bOverflowCell) {
            // The overflow cell's own occurrences come after those moved into it: they take over
            // the column and start from the bottom of the last one.
            const std::vector<POSITION> placed = OverflowOrder(calendar, this);
            if (!placed.empty()) {
                const CCellOccurrence& last = OccAt(calendar, placed.back());
                o.SetColInCell(last.GetColInCell());
                m_OccurTop = m_UpperLimit = last.GetBottom();
            } else if (CCellOccurrence* own = GetLastOccurPositionedInOverflowCell(calendar);
                       own && own != &o) {
                o.SetColInCell(own->GetColInCell());
                if (CalculateOccurrenceRects(calendar, dc, pos, FALSE)) {
                    if (o.GetColInCell() < WORD(m_NumberOfCols)) {
                        o.IncColInCell();
                        m_OccurTop = m_CellRect.top;
                        if (CalculateOccurrenceRects(calendar, dc, pos, FALSE)) MarkUnplaced(o);
                    } else {
                        MarkUnplaced(o);
                    }
                }
                continue;
            }
        }
        // Three stages: plain placement, corrections within this cell, then the move to the
        // overflow cell. The first call passes nullptr, so that nothing moves before the
        // corrections here are used up. The overflow cell never serves as its own target.
        if (CalculateOccurrenceRects(calendar, dc, pos, FALSE) &&
            OverflowOccurence(calendar, pos, m_FirstOccur, dc, nullptr) && overflowCell &&
            overflowCell != this)
            OverflowOccurence(calendar, pos, m_FirstOccur, dc, overflowCell);
        // An occurrence that found room in the overflow cell still counts as overflow of its home
        // cell, of the calendar and of the form.
        if (o.IsOverflow() || o.IsInOverflowCell()) {
            m_bOverflow = TRUE;
            calendar.SetOverflow(TRUE);
            calendar.SetFormOverflow(m_Form, TRUE);
        }
    }
}

// Fills the columns in turn, with c as the current one. What does not fit is tried plainly in the
// next column, then with corrections in c, then with corrections in the next column, and last in
// the overflow cell. c stays advanced once an occurrence has been placed in the next column, so
// the following ones continue there.
void CCalendarCell::CalculateCellRects_MultiColumn(CCalendar& calendar, CDC* dc,
                                                   CCalendarCell* overflowCell) {
    short c = 1;
    const CCalendarCell* ov = overflowCell && overflowCell != this ? overflowCell : nullptr;
    for (const POSITION pos : RunOf(calendar, *this)) {
        CCellOccurrence& o = OccAt(calendar, pos);
        if (o.IsEventDeleted()) continue;
        if (PrintingCanceled(calendar)) break;
        ++calendar.Measurement(kMeasurePlacementsTried);
        o.SetColInCell(WORD(c));
        if (CalculateOccurrenceRects(calendar, dc, pos, FALSE)) {
            // A limit still at the cell's top means that nothing stands in this column. The next
            // one would offer no more room, so corrections begin at once, as they do in the last
            // column.
            const BOOL columnUsed = m_UpperLimit != m_CellRect.top;
            if (columnUsed && c < m_NumberOfCols) {
                // The try in the next column resets both values to the cell's top; they are needed
                // again when the work returns to column c.
                const LONG upper = m_UpperLimit, top = m_OccurTop;
                ++c;
                o.SetColInCell(WORD(c));
                m_OccurTop = m_UpperLimit = m_CellRect.top;
                if (CalculateOccurrenceRects(calendar, dc, pos, FALSE)) {
                    m_UpperLimit = upper;
                    m_OccurTop = top;
                    --c;
                    o.SetColInCell(WORD(c));
                    if (OverflowOccurence(calendar, pos, m_FirstOccur, dc, nullptr)) {
                        ++c;
                        o.SetColInCell(WORD(c));
                        m_OccurTop = m_CellRect.top;
                        if (CalculateOccurrenceRects(calendar, dc, pos, FALSE) &&
                            OverflowOccurence(calendar, pos, m_FirstOccur, dc, nullptr)) {
                            // c goes back because the next column took nothing; a smaller
                            // occurrence later in the run may still fit in the earlier one.
                            --c;
                            o.SetColInCell(WORD(c));
                            if (ov) OverflowOccurence(calendar, pos, m_FirstOccur, dc, overflowCell);
                        }
                    }
                }
            } else if (OverflowOccurence(calendar, pos, m_FirstOccur, dc, nullptr) && ov) {
                OverflowOccurence(calendar, pos, m_FirstOccur, dc, overflowCell);
            }
        }
        if (o.IsOverflow() || o.IsInOverflowCell()) {
            m_bOverflow = TRUE;
            calendar.SetOverflow(TRUE);
            calendar.SetFormOverflow(m_Form, TRUE);
        }
    }
}
