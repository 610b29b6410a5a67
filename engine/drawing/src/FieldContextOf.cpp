/*
 * Takes a snapshot of a CCalendar as the VLFieldContext that the field codes read. It gathers the
 * current cell, the occurrence or banner, the layout range and the event list, with fallbacks
 * where one is absent, and lets FieldContextFromCurrentDocument add the document names last. The
 * calendar's current positions must be set before the call, because later changes do not reach the
 * copied values.
 */
#include "drawing/FieldContextOf.h"

#include "data/CEventList.h"
#include "data/VLEvent.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "ui/CDocument.h"

namespace {

// The cell whose run of occurrences holds pos; null when none does.
const CCalendarCell* CellHoldingOccurrence(CCalendar& calendar, POSITION pos) {
    VLCells& cells = calendar.Cells();
    CCellOccurrences& occurrences = calendar.CellOccurrences();
    for (POSITION c = cells.GetHeadPosition(); c;) {
        const CCalendarCell* cell = cells.GetNextCell(c);
        if (!cell || !cell->GetFirstCellOccur()) continue;
        // Cells share one occurrence list, and each marks its run by a first and a last position,
        // both included. here keeps the position because GetNext moves o on.
        for (POSITION o = cell->GetFirstCellOccur(); o;) {
            const POSITION here = o;
            occurrences.GetNext(o);
            if (here == pos) return cell;
            if (here == cell->GetCellLast()) break;
        }
    }
    return nullptr;
}

} // namespace

VLFieldContext FieldContextOf(CCalendar& calendar) {
    VLFieldContext c;
    const DWORD keyDate = calendar.GetKeyDate().JulianDate();

    const CCalendarCell* cell = calendar.GetCurrentCellPtr();
    c.hasCell = cell != nullptr;
    if (cell) c.cellDate = cell->Date();

    const CCalendarCell* occurCell = nullptr;
    if (calendar.GetCurrentOccur()) {
        occurCell = CellHoldingOccurrence(calendar, calendar.GetCurrentOccur());
    } else if (const VLBanner* banner = calendar.CurrentBanner(); banner && banner->GetCellFirst()) {
        // A banner can span cells; the one it starts in supplies the date.
        occurCell = calendar.Cells().GetCellAt(banner->GetCellFirst());
    }
    if (occurCell) c.occurCellDate = occurCell->Date();

    // The anniversary codes read the event through this pointer, so it must outlive the context.
    c.event = calendar.GetCurrentEvent();
    // A current occurrence takes precedence over a banner for the number.
    if (const CCellOccurrence* occur = calendar.GetCurrentOccur() ? calendar.CurrentOccur() : nullptr) {
        c.hasOccurrence = TRUE;
        c.occurrenceNumber = occur->GetOccurNum();
    } else if (const VLBanner* banner = calendar.CurrentBanner()) {
        c.hasOccurrence = TRUE;
        c.occurrenceNumber = banner->GetOccurNum();
    }

    VLLayout* layout = calendar.GetLayout();
    c.layoutType = calendar.GetLayoutType();
    c.layoutStart = calendar.GetLayoutStartDate();
    c.layoutEnd = GetLayoutJulianEndDate(calendar, layout, c.layoutType);
    c.textRange = layout && layout->textPeriod != 0;
    // A country of 0 leaves the context's own default in place.
    if (calendar.GetCountry()) c.country = calendar.GetCountry();
    c.printForm = calendar.GetPrintForm();
    c.formIndex = calendar.GetFormIndex();

    // The shown date of the code: the current cell's, else the cell of the occurrence, else the key date.
    if (!cell)
        c.occurrenceDate = keyDate;
    else if (cell->Date().IsValidDate())
        c.occurrenceDate = cell->Date().JulianDate();
    else if (occurCell)
        c.occurrenceDate = occurCell->Date().JulianDate();
    else
        c.occurrenceDate = keyDate;
    // The list being drawn, else the list that holds the event.
    CEventList* list = calendar.GetEventHeader();
    if (!list && c.event) list = c.event->GetPtrToContainingEventList();
    if (list) {
        c.hasEventList = TRUE;
        c.listDescription = list->Description();
        if (CDocument* doc = list->GetDocument()) c.listDocumentPath = doc->GetPathName();
        c.listFileName = list->Filename();
    }
    // Without an event both ends are the key date, so day counts measured from the key date come
    // out as 0.
    c.eventStart = c.event ? c.event->firstDay : keyDate;
    c.eventEnd = c.event ? c.event->lastDay : keyDate;

    FieldContextFromCurrentDocument(c);
    return c;
}
