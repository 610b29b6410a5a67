// The working operations of a cell: limits, initialisation, the overflow symbol, the key-date highlight,
// the cell's border and the hit test.

#include "drawing/CCalendarCell.h"

#include "data/CEventStyle.h"
#include "data/VLEvent.h"
#include "data/VLLayout.h"
#include "drawing/CBorder.h"
#include "drawing/CCalendar.h"
#include "drawing/CCellHitTest.h"
#include "drawing/CCellOccurrence.h"
#include "drawing/CellDrawing.h"
#include "drawing/OccurrencePictures.h"
#include "drawing/VLBanner.h"
#include "services/CVelmainApp.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/CRectTracker.h"

#include <algorithm>

namespace {

// Calls f(occurrence, its position) for the cell's run; f returns false to stop.
template <class F> void WalkRun(CCalendar& calendar, const CCalendarCell& cell, F f) {
    // A run is a start position and a count within the calendar's one occurrence list, so the walk
    // ends at the count or at the end of the list, whichever comes first.
    CCellOccurrences& list = calendar.CellOccurrences();
    POSITION pos = cell.GetFirstCellOccur();
    for (short i = 0; pos && i < cell.GetCellOccurCount(); ++i) {
        // GetNextOccurrence moves pos on, so the occurrence's own position is saved before the
        // call and handed to f.
        const POSITION here = pos;
        CCellOccurrence* o = list.GetNextOccurrence(pos);
        if (!f(*o, here)) return;
    }
}

void FillSolid(CDC* dc, const CRect& r, COLORREF c) {
    CBrush b;
    b.CreateSolidBrush(c);
    dc->FillRect(&r, &b);
}

constexpr COLORREF kSymbolLight = RGB(192, 192, 192);
constexpr COLORREF kSymbolGrey = RGB(128, 128, 128);
constexpr COLORREF kSymbolDark = RGB(64, 64, 64);
constexpr COLORREF kSymbolWhite = RGB(255, 255, 255);

// The column edges, top and bottom of what was drawn, for the dividers between columns.
class ColumnDividers {
public:
    // Keeps a right edge only when it lies beyond the last one kept, so the edges stay ascending
    // without repeats: 100, 100, 200 leaves 100 and 200. Once kMaxEdges are held, further edges
    // are dropped, while top and bottom still grow.
    void Note(const CCellOccurrence& o) {
        const int right = o.GetRightEdge();
        if (m_count < kMaxEdges && (m_count == 0 || right > m_edges[m_count - 1])) m_edges[m_count++] = right;
        m_top = m_any ? std::min(m_top, o.GetTop()) : o.GetTop();
        m_bottom = m_any ? std::max(m_bottom, o.GetBottom()) : o.GetBottom();
        m_any = TRUE;
    }
    void Draw(CDC* dc) const {
        if (!m_any) return;
        const CVelmainApp* app = GetVelmainApp();
        const int margin = app ? app->m_Settings.m_nEventMarginX : 0;
        CGdiObject* old = dc->SelectStockObject(BLACK_PEN);
        // The last edge gets no line, as no column follows it: three edges give two dividers, one
        // edge gives none.
        for (int i = 0; i + 1 < m_count; ++i) {
            dc->MoveTo(m_edges[i] + margin, m_top);
            dc->LineTo(m_edges[i] + margin, m_bottom);
        }
        if (old) dc->SelectObject(old);
    }

private:
    static constexpr int kMaxEdges = 6;
    int m_edges[kMaxEdges] = {};
    int m_count = 0;
    int m_top = 0, m_bottom = 0;
    BOOL m_any = FALSE;
};

BOOL ColumnDividersOn(CCalendar& calendar) {
    const VLLayout* layout = calendar.GetLayout();
    return layout && layout->columnSeparator;
}

} // namespace

// Draws the run in list order. Occurrences that stayed go into this cell if it is on the current
// form; those moved out go into overflowCell if that one is on the form. Those marked as overflow
// are passed over here, and DisplayOverflowCellOccurrences draws the ones that are also marked as
// moved.
void CCalendarCell::DisplayCellOccurrences(CCalendar& calendar, CDC* dc, CCalendarCell* overflowCell) {
    ++calendar.Measurement(kMeasureCellsDrawn);
    if (m_OccurCount == 0) return;
    // Comes before the display test, so a pass with display off or without a dc still recalculates
    // the rectangles when they are due.
    if (calendar.GetRedoRects()) CalculateCellRects(calendar, dc, overflowCell);
    if (calendar.IsNoDisplay() || !dc) return;
    // The picture goes down before the occurrences so that their text is painted over it.
    if (m_bDisplay && m_bGrayGraphic && !m_bBannerGrayGraphic)
        DisplayCellBackgroundPicture(calendar, dc, *this);
    // Kept apart because the two cells lie in different places; one shared set would stretch the
    // dividers from one cell to the other.
    ColumnDividers own, moved;
    const short form = calendar.GetFormIndex();
    WalkRun(calendar, *this, [&](CCellOccurrence& o, POSITION) {
        if (o.IsEventDeleted() || o.IsOverflow()) return true;
        if (!o.IsInOverflowCell()) {
            if (m_Form != form) return true;
            o.Box(calendar, *this, dc);
            o.DisplayOccurrence(calendar, dc, this, FALSE);
            own.Note(o);
        } else if (overflowCell && overflowCell->GetForm() == form) {
            o.Box(calendar, *overflowCell, dc);
            o.DisplayOccurrence(calendar, dc, overflowCell, FALSE);
            moved.Note(o);
        }
        return true;
    });
    if (ColumnDividersOn(calendar)) {
        own.Draw(dc);
        moved.Draw(dc);
    }
}

// Gathers from every cell on the overflow cell's form the occurrences marked both as moved and as
// overflow, and draws them in the overflow cell. The background picture needs a pass of its own
// first, or it would cover occurrences already drawn.
void CCalendarCell::DisplayOverflowCellOccurrences(CCalendar& calendar, CDC* dc,
                                                   CCalendarCell* overflowCell) {
    if (!dc || !overflowCell || !overflowCell->GetDisplay() || calendar.IsNoDisplay()) return;
    ColumnDividers dividers;
    VLCells& cells = calendar.Cells();
    const CVelmainApp* app = GetVelmainApp();
    if (app && app->m_Settings.m_bShowPictures && overflowCell->GetGrayGraphic()) {
        BOOL drawn = FALSE;
        // The first occurrence found with a gray graphic supplies the picture. Returning false
        // ends only the walk through one cell; the drawn flag ends the loop over the cells.
        for (POSITION pos = cells.GetHeadPosition(); pos && !drawn;) {
            CCalendarCell* cell = cells.GetNextCell(pos);
            if (cell->GetForm() != overflowCell->GetForm()) continue;
            WalkRun(calendar, *cell, [&](CCellOccurrence& o, POSITION) {
                if (!o.IsInOverflowCell() || !o.IsOverflow() || !o.GetGrayGraphic()) return true;
                CEventStyle style;
                style.OccurrenceStyle(calendar, o.GetEvent());
                DrawCellBackgroundPicture(calendar, dc, *overflowCell, style);
                drawn = TRUE;
                return false;
            });
        }
    }
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        CCalendarCell* cell = cells.GetNextCell(pos);
        if (cell->GetForm() != overflowCell->GetForm()) continue;
        WalkRun(calendar, *cell, [&](CCellOccurrence& o, POSITION) {
            if (!o.IsInOverflowCell() || !o.IsOverflow()) return true;
            o.DisplayOccurrence(calendar, dc, overflowCell, FALSE);
            dividers.Note(o);
            return true;
        });
    }
    if (ColumnDividersOn(calendar)) dividers.Draw(dc);
}

// Sets the space that occurrences may fill. The column counts from 1, and 0 is taken as 1: with
// the cell's left at 100 and a column width of 50, column 2 runs from 150 to 200. The lower limit
// starts just above the cell's bottom and is then raised above the banners that cross the cell.
void CCalendarCell::SetCellLimits(CCalendar& calendar, short column) {
    // A zero m_OccurTop means no top has been set, and the upper limit keeps its earlier value.
    if (m_OccurTop != 0) m_UpperLimit = m_OccurTop;
    const short col = column ? column : 1;
    m_LeftLimit = m_CellRect.left + m_ColWidth * (col - 1);
    m_RightLimit = m_LeftLimit + m_ColWidth;
    m_LowerLimit = m_CellRect.bottom - 1;
    // The row is used to look up banners, so one outside the grid stops here with the plain cell
    // limits in place.
    if (m_Row < 0 || m_Row >= CCalendar::kRows) return;
    const WORD row = WORD(m_Row);
    WORD count = calendar.BannersInRow(row);
    POSITION pos = calendar.GetFirstBannerInRow(row);
    for (WORD i = 0; pos && i < count; ++i) {
        const VLBanner* b = calendar.Banners().GetNextBanner(pos);
        // A banner that is deleted, overflowed or has neither text nor graphic takes up no room.
        if (b->IsEventDeleted() || b->IsOverflow() || (!b->HasText() && !b->HasGraphic())) continue;
        // Both end columns belong to the banner: one from column 2 to 4 limits cells 2, 3 and 4.
        if (b->GetFirstCol(calendar) > m_Col || m_Col > b->GetLastCol(calendar)) continue;
        LONG top = b->HasText() ? b->TextRect().top : b->GraphicRect().top;
        if (b->HasText() && b->HasGraphic()) top = std::min(b->TextRect().top, b->GraphicRect().top);
        // The highest banner decides: with a cell bottom of 200 the limit starts at 199, and
        // banner tops of 180 and 165 bring it to 165.
        m_LowerLimit = std::min(m_LowerLimit, top);
    }
}

// Puts the cell and its run back to their state before layout. Asking for new rectangles makes the
// next DisplayCellOccurrences calculate them again, which it must, since the old positions are
// wiped here. With takeDeleted FALSE the deleted marks stay as they were.
void CCalendarCell::InitializeCellOccurrences(CCalendar& calendar, BOOL takeDeleted) {
    calendar.SetRedoRects(TRUE);
    WalkRun(calendar, *this, [takeDeleted](CCellOccurrence& o, POSITION here) {
        o.SetPosition(here);
        o.TextLoc().Reset();
        o.GraphicRect().SetRectEmpty();
        o.SetSelected(FALSE);
        o.SetOverflow(FALSE);
        o.SetGraphicOverflow(FALSE);
        o.SetInOverflowCell(FALSE);
        o.SetIncomplete(FALSE);
        o.SetGrayGraphic(FALSE);
        o.SetLockTextSize(FALSE);
        o.SetReduceGraphic(FALSE);
        o.SetNoGraphic(FALSE);
        o.SetNoNotes(FALSE);
        o.SetRelaxHyphen(FALSE);
        o.SetReduceLeading(FALSE);
        o.SetFontPercentReduction(0);
        o.SetTruncate(0);
        if (takeDeleted) {
            // An occurrence whose event is gone has nothing to show either.
            const VLEvent* e = o.GetEventPtr();
            o.SetEventDeleted(e ? e->bannerData.hidden : TRUE);
        }
        return true;
    });
    m_bReduceGraphic = m_bNoGraphic = m_bNoNotes = m_bRelaxHyphen = m_bReduceLeading = FALSE;
    m_FontPercentReduction = 0;
    m_LinesToTruncate = 0;
    m_bOverflow = m_bSelected = m_bFontReduced = m_bFirstCellInBanner = FALSE;
    // DisplayCellOccurrences draws the background picture only with m_bDisplay and m_bGrayGraphic
    // set, so both have to be set again after this call.
    m_bGrayGraphic = m_bDisplay = m_bBannerGrayGraphic = FALSE;
    // An empty rectangle contains no point, so WithinCell can't report the overflow symbol until
    // DisplayOverflowSymbol has placed it again.
    m_OverflowTagRect.SetRectEmpty();
}

// Draws a square button with a downward arrow in the cell's lower right corner. It relies on
// m_LowerLimit from SetCellLimits, which keeps the symbol above the banners.
void CCalendarCell::DisplayOverflowSymbol(CCalendar& calendar, CDC* dc, BOOL highlighted) {
    if (!dc || calendar.IsNoDisplay()) return;
    const BOOL printing = dc->IsPrinting();
    if (printing && !calendar.GetPrintOverflowSymbol()) return;
    const CVelmainApp* app = GetVelmainApp();
    const int s = app && app->m_Settings.m_nDisplayType != 0 ? 15 : 17;
    // A reference, so the placing is stored in the member that WithinCell tests later. With a cell
    // right of 200, a lower limit of 150 and a size of 17, the square runs from 180 to 197 across
    // and from 131 to 148 down.
    CRect& t = m_OverflowTagRect;
    t.right = m_CellRect.right - 3;
    t.left = t.right - s;
    t.bottom = m_LowerLimit - 2;
    t.top = t.bottom - s;

    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    // The face is already filled by the time Rectangle runs, so the null brush lets it add the
    // outline alone.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    int shift = 0;
    if (printing) {
        FillSolid(dc, t, kSymbolWhite);
    } else if (highlighted) {
        // Pressed: light edges below and right, dark ones above and left.
        FillSolid(dc, t, kSymbolLight);
        FillSolid(dc, CRect(t.left, t.bottom - 2, t.right, t.bottom), kSymbolWhite);
        FillSolid(dc, CRect(t.right - 2, t.top, t.right, t.bottom), kSymbolWhite);
        FillSolid(dc, CRect(t.left, t.top, t.right, t.top + 3), kSymbolDark);
        FillSolid(dc, CRect(t.left, t.top, t.left + 3, t.bottom), kSymbolDark);
        // Moves the arrow one unit right and down, so that it seems to sink with the pressed
        // button.
        shift = 1;
    } else {
        // Raised: light above and left, grey below and right. The strips cross at the corners,
        // where the later fill wins, so their order matters.
        FillSolid(dc, t, kSymbolLight);
        FillSolid(dc, CRect(t.left, t.bottom - 2, t.right, t.bottom), kSymbolGrey);
        FillSolid(dc, CRect(t.right - 2, t.top, t.right, t.bottom), kSymbolGrey);
        FillSolid(dc, CRect(t.left, t.top, t.right, t.top + 3), kSymbolWhite);
        FillSolid(dc, CRect(t.left, t.top, t.left + 3, t.bottom), kSymbolWhite);
    }
    dc->Rectangle(&t);
    dc->SelectStockObject(BLACK_BRUSH);
    const POINT arrow[3] = {{t.left + 4 + shift, t.top + 4 + shift},
                            {t.right - 4 + shift, t.top + 4 + shift},
                            {t.left + (t.right - t.left) / 2 + shift, t.bottom - 4 + shift}};
    dc->Polygon(arrow, 3);
    if (oldBrush) dc->SelectObject(oldBrush);
    if (oldPen) dc->SelectObject(oldPen);
}

// Marks the key-date cell with resize handles inside its edges. For other cells the style is 0,
// which asks the tracker for neither border nor handles.
void CCalendarCell::HighlightKeyDateCell(CDC* dc) {
    if (!dc || m_CellRect.IsRectEmpty()) return;
    CRectTracker tracker;
    CRect r = m_CellRect;
    // CRectTracker works in device units, while the cell's rectangle is in logical ones.
    dc->LPtoDP(&r);
    tracker.m_rect = r;
    if (m_bKeyDateCell) {
        tracker.m_nStyle = CRectTracker::resizeInside;
        const int smaller = std::min(m_CellRect.Width(), m_CellRect.Height());
        // Handles shrink with the cell so that three of them still fit along its shorter side: a
        // side of 15 gives 5, and from 21 upwards the size stays at 7.
        tracker.m_nHandleSize = smaller < 21 ? smaller / 3 : 7;
    } else {
        tracker.m_nStyle = 0;
    }
    tracker.Draw(dc);
}

// Collects the day effects of the cell's events first, because the shade must be known before the
// border is drawn. In dayFlags bit 4 asks for shading and bit 2 for a box, so a value of 6 gives
// both.
void CCalendarCell::DrawCell(CDC* dc, CBorder& border, CCalendar& calendar) {
    if (!dc || calendar.IsNoDisplay()) return;
    // The shade is set on a copy, so it does not carry over to the next cell drawn with the
    // caller's border.
    CBorder work = border;
    m_Effects = 0;
    BOOL shaded = FALSE, boxed = FALSE;
    const BOOL printing = dc->IsPrinting();
    WalkRun(calendar, *this, [&](CCellOccurrence& o, POSITION) {
        const VLEvent* e = o.GetEventPtr();
        if (o.IsEventDeleted() || !e || e->bannerData.hidden) return true;
        const BYTE flags = e->bannerData.dayFlags;
        // The first event that asks for shading decides color and pattern. The walk still goes on,
        // since a later event may ask for the box.
        if (!shaded && (flags & 4)) {
            shaded = TRUE;
            m_Effects = 2;
            const COLORREF c = calendar.ColorOrBW(printing, e->bannerData.dayColor);
            work.SetShadeColor(c);
            m_ShadeColor = c;
            m_Shade = e->bannerData.dayPattern;
            work.SetShadeType(e->bannerData.dayPattern);
        }
        if (flags & 2) boxed = TRUE;
        return true;
    });
    // The box and the key-date handles come after the border so that its shading does not paint
    // over them.
    work.DrawBorder(dc, calendar, &m_CellRect, 0);
    if (boxed) work.BoxDayEffect(dc, calendar, &m_CellRect);
    HighlightKeyDateCell(dc);
}

// Finds what lies under the point, trying the small fixed parts first, then the header, the
// occurrences and the banners; the first match wins. CL_INSIDE means the point is in the cell but
// on none of these. The result is the return value together with what is left in hit.
CCalendarCell::CELL_LOCATION CCalendarCell::WithinCell(CPoint point, CCalendar& calendar, CCellHitTest& hit) {
    hit.Reset();
    if (!m_CellRect.PtInRect(point)) return CL_OUTSIDE;
    if (m_TagRect.PtInRect(point)) {
        if (VLLayout* layout = calendar.GetLayout())
            hit.SetTextStyle(&layout->textStyles[VLLayout::kDateStyle]);
        return CL_DATE_TAG;
    }
    if (m_OverflowTagRect.PtInRect(point)) return CL_OVERFLOW_SYMBOL;
    // The object tests leave what they found in the hit test: where in the object, and the event's category.
    auto record = [&hit](CCellOccurrence* o, CCalendarObj::OBJECT_LOCATION loc, CTextLoc::TEXT_LOCATION where) {
        hit.SetObjectLocation(loc);
        hit.SetTextLocation(where);
        // The header comes with a null occurrence: its location is recorded, but no category is
        // set and SetHit is not called.
        if (!o) return;
        hit.SetOccurrence(o);
        if (const VLEvent* e = o->GetEventPtr()) hit.SetCategory(DWORD(e->GetStyleReference()));
        hit.SetHit(TRUE);
    };
    {
        CTextLoc::TEXT_LOCATION where = CTextLoc::TL_NOWHERE;
        const CCalendarObj::OBJECT_LOCATION loc = m_Header.WithinCalendarObject(point, where);
        if (loc != CCalendarObj::OL_OUTSIDE) {
            record(nullptr, loc, where);
            return CL_HEADER;
        }
    }
    BOOL found = FALSE;
    WalkRun(calendar, *this, [&](CCellOccurrence& o, POSITION) {
        CTextLoc::TEXT_LOCATION where = CTextLoc::TL_NOWHERE;
        const CCalendarObj::OBJECT_LOCATION loc = o.WithinCalendarObject(point, where);
        if (loc == CCalendarObj::OL_OUTSIDE) return true;
        record(&o, loc, where);
        found = TRUE;
        // Where occurrences overlap, the one earlier in the run is reported.
        return false;
    });
    if (found) return CL_OCCURRENCE;
    if (m_Row >= 0 && m_Row < CCalendar::kRows) {
        const WORD row = WORD(m_Row);
        WORD count = calendar.BannersInRow(row);
        POSITION pos = calendar.GetFirstBannerInRow(row);
        // No column test is needed here: the point is already known to lie in this cell, so a
        // banner that contains it must cross the cell.
        for (WORD i = 0; pos && i < count; ++i) {
            VLBanner* b = calendar.Banners().GetNextBanner(pos);
            CTextLoc::TEXT_LOCATION where = CTextLoc::TL_NOWHERE;
            const CCalendarObj::OBJECT_LOCATION loc = b->WithinCalendarObject(point, where);
            if (loc == CCalendarObj::OL_OUTSIDE) continue;
            // A banner is stored as the hit's occurrence too, so the caller needs the return value
            // to tell CL_BANNER from CL_OCCURRENCE.
            record(b, loc, where);
            return CL_BANNER;
        }
    }
    return CL_INSIDE;
}

// Steps through the overflowed events, one per call. A null after gives the first; with A, B and C
// overflowed, after B gives C and after C gives null. An after that is not among them also gives
// null, since the search never gets past it.
VLEvent* CCalendarCell::GetNextOverflowedEvent(CCalendar& calendar, VLEvent* after) {
    VLEvent* result = nullptr;
    BOOL passed = after == nullptr;
    WalkRun(calendar, *this, [&](CCellOccurrence& o, POSITION) {
        if (o.IsEventDeleted() || !o.IsOverflow()) return true;
        VLEvent* e = o.GetEventPtr();
        if (!passed) {
            if (e == after) passed = TRUE;
            return true;
        }
        result = e;
        return false;
    });
    return result;
}

// Finds the nearest earlier occurrence in the run that has text or a graphic, or null if there is
// none.
POSITION CCalendarCell::PreviousPositionedOccurrence(CCalendar& calendar, POSITION position) {
    if (!position || position == m_FirstOccur) return nullptr;
    CCellOccurrences& list = calendar.CellOccurrences();
    POSITION pos = position;
    list.GetPrev(pos);
    while (pos) {
        const CCellOccurrence* o = list.GetOccurrenceAt(pos);
        if (o->HasText() || o->HasGraphic()) return pos;
        // The list runs on into other cells, so the walk back must stop at this cell's first
        // occurrence. That one is tested before the stop and can itself be the answer.
        if (pos == m_FirstOccur) return nullptr;
        list.GetPrev(pos);
    }
    return nullptr;
}

CCellOccurrence* CCalendarCell::GetLastOccurPositionedInOverflowCell(CCalendar& calendar) {
    CCellOccurrence* found = nullptr;
    WalkRun(calendar, *this, [&](CCellOccurrence& o, POSITION) {
        if (o.IsOverflow() || !o.HasText()) return true;
        CRect both;
        both.IntersectRect(&o.TextRect(), &m_CellRect);
        // The intersection equals the text rectangle only when the text lies wholly inside the
        // cell: text from 10 to 60 in a cell ending at 50 is cut to 10 to 50 and passed over.
        if (both != o.TextRect()) return true;
        found = &o;
        return false;
    });
    return found;
}

// Rules the area with dotted, evenly spaced lines, using fewer than the setting asks for when they
// would stand too close.
void GridToDoArea(CCalendar& calendar, CDC* dc, DWORD color, RECT* rect) {
    if (!dc || !rect || calendar.IsNoDisplay()) return;
    const CVelmainApp* app = GetVelmainApp();
    int n = app ? std::clamp<int>(app->m_Settings.m_nNoteLines, 1, 100) : 1;
    const int minHeight = app ? app->m_Settings.m_nMinNoteHeight : 0;
    const int height = rect->bottom - rect->top;
    int spacing = 0;
    // Drops one line at a time until the spacing reaches the minimum. With a height of 100, ten
    // lines and a minimum of 15, the spacing goes 10, 11, 12, 14, 16, so six lines remain. The
    // clamp above and the test on n keep the divisor at 1 or more.
    for (;;) {
        spacing = height / n;
        if (spacing >= minHeight) break;
        if (--n <= 1) break;
    }
    // A setting of one line that does not fit counts down to 0, and nothing is drawn.
    if (n <= 0) return;
    CPen pen;
    pen.CreatePen(PS_DOT, 0, calendar.ColorOrBW(dc->IsPrinting(), color));
    CPen* old = dc->SelectObject(&pen);
    for (int i = 1; i <= n; ++i) {
        dc->MoveTo(rect->left, rect->top + i * spacing);
        dc->LineTo(rect->right, rect->top + i * spacing);
    }
    // The local pen is destroyed on return and must not still be selected in the dc then.
    if (old) dc->SelectObject(old);
}

BOOL PrintingCanceled(CCalendar&) {
    return FALSE;
}
