// An occurrence on the page: its event, its cell, its text with the time or day prefix, its box and its
// drawing.

#include "drawing/CCellOccurrence.h"

#include "data/CEventStyle.h"
#include "data/EventLists.h"
#include "data/VLEvent.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarCell.h"
#include "drawing/CalendarRect.h"
#include "drawing/CellDrawing.h"
#include "drawing/Shades.h"
#include "services/CVelmainApp.h"
#include "services/EngineUtil.h"

#include "VLTime.h"
#include "gdi/CDC.h"

VLEvent* CCellOccurrence::GetEventPtr() const {
    return GetEventById(GetEvent());
}

BOOL CCellOccurrence::IsBoxed() const {
    const VLEvent* event = GetEventPtr();
    return event ? event->IsBoxed() : FALSE;
}

// Searches backwards from occurrence to cell by walking each cell's run of occurrences in the
// shared list, so the cost grows with the whole calendar. Returns null when no cell holds this
// position.
POSITION CCellOccurrence::CellFromOccurrence(CCalendar& calendar) const {
    const VLCells& cells = calendar.Cells();
    const CCellOccurrences& occurrences = calendar.CellOccurrences();
    for (POSITION pos = cells.GetHeadPosition(); pos;) {
        const POSITION cellPos = pos;
        const CCalendarCell* cell = cells.GetNextCell(pos);
        POSITION o = cell->GetFirstCellOccur();
        for (short i = 0; o && i < cell->GetCellOccurCount(); ++i) {
            if (o == GetPosition()) return cellPos;
            occurrences.GetNext(o);
        }
    }
    return nullptr;
}

namespace {

// "9:00 AM " style text of a rule time, appended.
void AppendOccurrenceTime(CString& prefix, short minutes) {
    CString t;
    VLTime(minutes).TimeToString(t, VLTime::WINDOWS_FORMAT, VLTime::FULL_DESIGNATOR);
    prefix += t;
    prefix += " ";
}

void AppendOccurrenceTimes(CString& prefix, const VLEvent& event, BOOL start, BOOL end) {
    BOOL wroteStart = FALSE;
    if (start) {
        // Separates the time from a day number already in the prefix.
        if (!prefix.IsEmpty()) prefix += " ";
        // A negative time means the rule has none, and nothing is written for it.
        if (event.rule.startTime >= 0) {
            AppendOccurrenceTime(prefix, event.rule.startTime);
            wroteStart = TRUE;
        }
    }
    if (end && event.rule.endTime >= 0) {
        // The dash appears only between two times; an end time alone stands without it.
        if (wroteStart) prefix += "- ";
        AppendOccurrenceTime(prefix, event.rule.endTime);
    }
}

} // namespace

// Builds the text and note first, then drops the note if it must not show, and last puts the day
// or times in front. Returns FALSE when neither text nor note is left. A null event counts as
// empty text.
BOOL CCellOccurrence::ConstructOccurrenceText(CCalendar& calendar, VLEvent* event, CCalendarCell* cell, int a,
                                              int b, BOOL upperText, BOOL upperNote) {
    ConstructText(calendar, event ? static_cast<const char*>(event->text) : "",
                  event ? static_cast<const char*>(event->note) : "", a, b, upperText, upperNote);

    // An overflow calendar takes its display options from its parent's layout.
    const CCalendar* owner = calendar.IsAnOverflowCalendar() ? calendar.GetParent() : &calendar;
    const VLLayout* layout = owner ? owner->GetLayout() : nullptr;
    const BOOL notesShown = layout ? layout->showNotes : FALSE;

    if (!Note().IsEmpty() && event) {
        if ((cell && IsNoteRemoved()) || !notesShown || event->bannerData.noteHidden) {
            Note().Empty();
            const CVelmainApp* app = GetVelmainApp();
            // The asterisk tells the reader that a note exists but is not shown; it needs some
            // text to hang on.
            if (app && app->m_Settings.m_bMarkListsWithNotes && !Text().IsEmpty()) Text() += "*";
        }
    }
    if (Text().IsEmpty() && Note().IsEmpty()) return FALSE;

    CString prefix;
    BOOL hasDay = FALSE;
    // Away from its own cell an occurrence no longer shows when it happens, so both times are
    // written whatever the layout's time options say.
    if ((IsOverflow() || IsInOverflowCell()) && event) {
        const POSITION pos = CellFromOccurrence(calendar);
        if (pos) {
            const CCalendarCell* home = calendar.Cells().GetCellAt(pos);
            const WORD type = calendar.GetLayoutType();
            // This type also puts the day of the month first, as in "5 " followed by the times.
            if (type == 4) {
                prefix.Format("%u", unsigned(home->Date().GetDay()));
                hasDay = TRUE;
                AppendOccurrenceTimes(prefix, *event, TRUE, TRUE);
            } else if (type >= 1 && type <= 10 && type != 7) {
                AppendOccurrenceTimes(prefix, *event, TRUE, TRUE);
            }
        }
    } else if (cell && event && layout) {
        // In its own cell the layout decides which times are shown.
        AppendOccurrenceTimes(prefix, *event, layout->showStartTime, layout->showEndTime);
    }

    // A day of the overflow cell always tells which day it is, however short.
    if (hasDay || prefix.GetLength() > 2) {
        if (!Text().IsEmpty())
            Text() = prefix + Text();
        else
            Note() = prefix + Note();
    }
    return TRUE;
}

// Fills and outlines the area behind a boxed event. It needs the item's rectangle, so the text
// must have been positioned already.
void CCellOccurrence::Box(CCalendar& calendar, CCalendarCell& cell, CDC* dc) {
    const VLEvent* event = GetEventPtr();
    CRect r;
    if (!dc || !event || !event->IsBoxed() || !FetchItemRect(r)) return;
    const int mx = GetHalfEventMarginX(), my = GetHalfEventMarginY();
    r.InflateRect(mx, my);
    CRect clip = cell.CellRect();
    // Keeps the box one unit inside the cell, so that it does not paint over the cell's edges.
    clip.DeflateRect(1, 1);
    r.IntersectRect(&r, &clip);
    const COLORREF color = calendar.ColorOrBW(dc->IsPrinting(), event->bannerData.effectColor);

    // The previous colour, brush, pen and background mode are kept and put back at the end, so
    // later drawing on this device context is not affected.
    const COLORREF oldText = dc->SetTextColor(color);
    CBrush* brush = GetShadeBrush(event->bannerData.effectPattern, color);
    CBrush* oldBrush = brush ? dc->SelectObject(brush) : nullptr;
    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    const int oldMode = dc->SetBkMode(OPAQUE);
    DrawCalendarRect(calendar, dc, &r);
    dc->SetBkMode(oldMode);
    if (oldPen) dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
    dc->SetTextColor(oldText);
}

void CCellOccurrence::DisplayOccurrence(CCalendar& calendar, CDC* dc, CCalendarCell*, BOOL skipOverflowCell) {
    if ((IsInOverflowCell() && skipOverflowCell) || IsEventDeleted() || (!HasText() && !HasGraphic())) return;
    // Counted before the hidden test, so hidden events are included in the measurement.
    ++calendar.Measurement(kMeasureOccurrencesDrawn);
    const VLEvent* event = GetEventPtr();
    if (event && event->bannerData.hidden) return;
    CEventStyle textStyle, noteStyle;
    textStyle.OccurrenceStyle(calendar, GetEvent());
    noteStyle.NoteStyle(calendar);
    DisplayItem(calendar, dc, textStyle, noteStyle);
}
