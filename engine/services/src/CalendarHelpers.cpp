/*
 * Helpers that work on the current calendar: they pass library messages to its window, set its
 * caption, draw the selection frame and find the day numbers of the selected event. Those without
 * a calendar parameter reach it through the application and do nothing if there is none.
 */
#include "services/EngineUtil.h"

#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "drawing/CCalendar.h"
#include "drawing/CCalendarCell.h"
#include "drawing/VLBanner.h"
#include "services/CVelmainApp.h"

#include "gdi/CDC.h"
#include "ui/CRectTracker.h"

namespace {

constexpr UINT kProductTitle = 29;
constexpr UINT kUntitled = 56;
constexpr UINT kErrorFromLibrary = 0x416;

CCalendar* CurrentCalendar() {
    CVelmainApp* app = GetVelmainApp();
    VLCalDoc* doc = app ? app->m_pCurrentCalDoc : nullptr;
    return doc ? doc->Calendar() : nullptr;
}

} // namespace

int DisplayErrorMsgFromDLL(WORD id, const char* text) {
    CVelmainApp* app = GetVelmainApp();
    if (!app) return 0;
    // While this setting is on, the message is not sent and the caller gets 1.
    if (app->m_Settings.m_bRepaintAfterMessage) return 1;
    CCalendar* calendar = CurrentCalendar();
    if (!calendar || !calendar->GetSafeHwnd()) return 0;
    return int(calendar->SendMessage(kErrorFromLibrary, WPARAM(id), reinterpret_cast<LPARAM>(text)));
}

void SetCaptionFromWorkspaceName() {
    CVelmainApp* app = GetVelmainApp();
    VLCalDoc* doc = app ? app->m_pCurrentCalDoc : nullptr;
    if (!doc) return;
    CString& title = app->m_Settings.m_strProductTitle;
    title.LoadString(kProductTitle);
    CString name = doc->Filename().GetFileName();
    if (name.IsEmpty()) name.LoadString(kUntitled);
    const CString caption = title + ":" + name;
    CCalendar* calendar = doc->Calendar();
    if (calendar && calendar->GetSafeHwnd()) calendar->SetWindowText(caption);
}

void DisplaySelectionRect(CDC* pDC, CCalendar&, CRect& rect, BOOL show) {
    if (!pDC || pDC->IsPrinting() || rect.IsRectEmpty() || !show) return;
    CRect device(rect);
    // The tracker draws in device units, so a copy is converted and the caller's rectangle stays
    // in logical units.
    pDC->LPtoDP(&device);
    CRectTracker tracker(&device, CRectTracker::solidLine | CRectTracker::resizeOutside);
    tracker.Draw(pDC);
}

DWORD GetEventJulianStartDate(CCalendar& calendar) {
    if (const VLEvent* e = calendar.GetCurrentEvent()) return e->rule.startDate.JulianDate();
    return calendar.GetKeyDate().JulianDate();
}

// Tries the current cell's own date first, then the cell of the current occurrence or banner, and
// last the key date, so a day number is always returned.
DWORD GetOccurrenceJulianDate(CCalendar& calendar) {
    const DWORD key = calendar.GetKeyDate().JulianDate();
    const CCalendarCell* cell = calendar.GetCurrentCellPtr();
    if (!cell) return key;
    // A copy, so that a date held only as a day number is rebuilt without touching the cell.
    VLDate date = cell->Date();
    if (date.IsValidDate()) return date.JulianDate();
    const CCellOccurrence* occurrence =
        calendar.GetCurrentOccur() ? calendar.CurrentOccur() : static_cast<CCellOccurrence*>(calendar.CurrentBanner());
    if (occurrence)
        if (const POSITION pos = occurrence->CellFromOccurrence(calendar))
            return calendar.Cells().GetCellAt(pos)->Date().JulianDate();
    return key;
}

// Without a current event the key date is used. An end year of 3000 or later counts as open-ended
// and gives the event's last day.
DWORD GetEventJulianEndDate(CCalendar& calendar) {
    const VLEvent* e = calendar.GetCurrentEvent();
    if (!e) return calendar.GetKeyDate().JulianDate();
    // An end date held only as a day number is rebuilt when its year is asked for.
    const VLDate& end = e->rule.untilDate;
    // Open-ended rules: their end lies past the last year; the event's own last day stands in.
    if (end.GetYear() >= 3000) return e->lastDay;
    return end.JulianDate();
}
