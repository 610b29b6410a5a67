// Unlink occurrence: the occurrence last clicked becomes an event of its own, its counting field codes
// frozen at the value they show on that date.

#include "main/CMainFrame.h"

#include "main/CCalendarView.h"

#include "data/CEmbeddedObjList.h"
#include "data/CEventList.h"
#include "data/CGraphic.h"
#include "data/EventSetup.h"
#include "data/OccurrenceEdits.h"
#include "data/OccurrenceEngine.h"
#include "data/VLEvent.h"
#include "drawing/CCalendar.h"
#include "drawing/CCellOccurrence.h"
#include "drawing/FieldContextOf.h"
#include "services/CVelmainApp.h"

namespace {

void PlaceRuleOn(VLEventRule& rule, const VLDate& date) {
    // Start, end, month, year and day all name the same date, so the rule covers that one day.
    rule.startDate = rule.untilDate = date;
    rule.months = MakeMonthSet(date.GetMonth());
    rule.year = short(date.GetYear());
    rule.dayOfMonth = static_cast<signed char>(date.GetDay());
}

// The occurrence's place in the calendar's occurrence list.
POSITION PositionOf(CCalendar& calendar, const CCellOccurrence* occurrence) {
    for (POSITION pos = calendar.CellOccurrences().GetHeadPosition(); pos;) {
        // GetNextOccurrence moves pos on, so the position of the item it returns has to be kept
        // beforehand.
        POSITION here = pos;
        if (calendar.CellOccurrences().GetNextOccurrence(pos) == occurrence) return here;
    }
    return nullptr;
}

} // namespace

void CMainFrame::OnUnlinkOccurrence() {
    CMDIChildWnd* child = MDIGetActive();
    CCalendar* calendar = CurrentCalendar();
    if (!child || !dynamic_cast<CCalendarView*>(child->GetActiveView()) || !calendar) return;
    CCalendarHitTest* hit = calendar->LastHitTestResult();
    CCellOccurrence* occurrence = hit->WithinOccur() ? hit->GetOccurrence() : nullptr;
    VLEvent* event = occurrence ? occurrence->GetEventPtr() : nullptr;
    CEventList* list = event ? event->GetPtrToContainingEventList() : nullptr;
    // An event with a single occurrence already stands on its own.
    if (!list || event->occurrenceCount == 1) return;
    const POSITION occurPos = PositionOf(*calendar, occurrence);
    const POSITION cellPos = occurPos ? occurrence->CellFromOccurrence(*calendar) : nullptr;
    if (!cellPos) return;

    // The list index goes in the high word and the event index in the low word: list 2, event 5
    // gives 0x00020005.
    const DWORD key = (DWORD(event->GetContainingEventList()) << 16) | event->GetEventIndex();
    VLDate date(calendar->Cells().GetCellAt(cellPos)->Date());
    date.SetDate(date.JulianDate());

    VLEventRule rule;
    // The copy starts from the default rule; just the times and the weekend mode are carried over,
    // not the repeat pattern.
    SetDefaultEventRule(&rule);
    PlaceRuleOn(rule, date);
    rule.startTime = event->rule.startTime;
    rule.endTime = event->rule.endTime;
    rule.weekendMode = event->rule.weekendMode;
    CString text = event->text, note = event->note;
    VLStyleOvride style = event->styleOverride;
    style.picture = event->styleOverride.picture;
    VLBannerData banner = event->bannerData;
    const POSITION category = event->category;

    // Counting codes count from the event's start: the copy starts there until it has been added.
    const WORD textCounts = text.Find('&') >= 0 ? HuntForCountProblems(text) : 0;
    const WORD noteCounts = note.Find('&') >= 0 ? HuntForCountProblems(note) : 0;
    VLDate start(event->rule.startDate);
    // The detour through the start date is needed only for a result of 1, and only if the clicked
    // date is not the start date itself.
    const BOOL onStart = (textCounts == 1 || noteCounts == 1) && start.JulianDate() != date.JulianDate();
    if (onStart) PlaceRuleOn(rule, start);
    if (textCounts || noteCounts) {
        // The field context is built from the calendar's current cell, occurrence and event, so
        // these are pointed at the clicked occurrence for the expansion and put back afterwards.
        const POSITION savedCell = calendar->GetCurrentCellPos();
        const POSITION savedOccur = calendar->GetCurrentOccur();
        VLEvent* savedEvent = calendar->GetCurrentEvent();
        calendar->SetCurrentCellPos(cellPos);
        calendar->SetCurrentOccur(occurPos);
        calendar->SetCurrentEvent(event);
        const VLFieldContext context = FieldContextOf(*calendar);
        CString expanded;
        if (noteCounts) {
            ExpandString(context, event->note, expanded, 1, 1);
            note = expanded;
        }
        if (textCounts) {
            ExpandString(context, event->text, expanded, 1, 1);
            text = expanded;
        }
        calendar->SetCurrentCellPos(savedCell);
        calendar->SetCurrentOccur(savedOccur);
        calendar->SetCurrentEvent(savedEvent);
    }

    // Everything the copy needs was taken from the event above; nothing below reads the event once
    // its occurrences have changed.
    DeleteOccurrence(key, date);
    const WORD index = list->AddEvent(rule, text, note, category, banner, style, FALSE);
    // The copy refers to the same embedded picture as the original, so the picture gains one more
    // user.
    if (style.picture) {
        if (CVelmainApp* app = GetVelmainApp())
            if (CGraphic* picture = app->m_EmbeddedPictures.GetPtrToGraphic(style.picture))
                picture->BumpUseCount(1);
    }
    // For an event starting on 1 May and clicked on 15 May, the copy was added on 1 May. It now
    // gains 15 May and then loses 1 May, in that order so that it is not left without an
    // occurrence in between. An index of 0 means there is no new event to move.
    if (onStart && index) {
        const DWORD newKey = (DWORD(list->GetListIndex()) << 16) | index;
        AddOccurrence(newKey, date);
        DeleteOccurrence(newKey, start);
        calendar->EventChanged(newKey);
    }
}
