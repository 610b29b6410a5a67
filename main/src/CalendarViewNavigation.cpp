// The calendar view's movements in time and space: zoom, go to a date, periods, overflow cells, pages,
// today, and what the mouse does on the page.

#include "main/CCalendarView.h"

#include "main/CMainFrame.h"
#include "main/MainIds.h"
#include "main/OutsideLibraries.h"

#include "data/VLCalDoc.h"
#include "data/VLLayout.h"
#include "services/CVelmainApp.h"

#include "VLDateNavigatorDlg.h"
#include "base/CString.h"
#include "ui/CCmdUI.h"

#include <cstdio>

using namespace velmain;

namespace {

// Each direction has a string resource id, tried first, and a built-in text used when that
// resource can't be loaded. Only the texts for several months or weeks carry a %d, which
// PeriodMenuText fills in.
struct PeriodTexts {
    UINT next, prev;
    const char* nextText;
    const char* prevText;
};

constexpr PeriodTexts kYear{20900, 20906, "&Next year\tCtrl+Right", "&Previous year\tCtrl+Left"};
constexpr PeriodTexts kMonths{20901, 20907, "&Next %d months\tCtrl+Right", "&Previous %d months\tCtrl+Left"};
constexpr PeriodTexts kMonth{20902, 20908, "&Next month\tCtrl+Right", "&Previous month\tCtrl+Left"};
constexpr PeriodTexts kWeeks{20903, 20909, "&Next %d weeks\tCtrl+Right", "&Previous %d weeks\tCtrl+Left"};
constexpr PeriodTexts kWeek{20904, 20910, "&Next week\tCtrl+Right", "&Previous week\tCtrl+Left"};
constexpr PeriodTexts kDay{20905, 20911, "&Next day\tCtrl+Right", "&Previous day\tCtrl+Left"};

// The layout type decides the wording where it can. Types without a case of their own, such as 7,
// fall back on the layout's textPeriod: 0 month, 1 week, 2 year. Null means neither gave an
// answer.
const PeriodTexts* TextsFor(WORD type, WORD textPeriod) {
    switch (type) {
    case 0:
        return &kYear;
    case 1:
        return &kMonths;
    case 2:
    case 8:
        return &kMonth;
    case 3:
        return &kWeeks;
    case 4:
    case 5:
    case 9:
        return &kWeek;
    case 6:
    case 10:
        return &kDay;
    default:
        switch (textPeriod) {
        case 0:
            return &kMonth;
        case 1:
            return &kWeek;
        case 2:
            return &kYear;
        default:
            return nullptr;
        }
    }
}

// The zoom modes of the four fixed zoom commands, by command id from 1529.
constexpr int kFixedZoomModes[] = {0, 5, 2, 1};

} // namespace

// Mode 4 steps from the stored percent, the other modes from the scale now in effect. A scale of
// 0.5 gives 50, and integer division makes the quarter 12, so a step goes to 62 or 38. Up and down
// don't cancel out: 62 steps down to 47.
int ZoomStepPercent(int mode, int storedPercent, float scale, BOOL up) {
    const int base = mode == 4 ? storedPercent : int(scale * 1000.0f) / 10;
    return up ? base + base / 4 : base - base / 4;
}

// Returns an empty string when TextsFor finds no wording. With kMonths and 3 periods the built-in
// text becomes "&Next 3 months" plus its shortcut.
CString PeriodMenuText(WORD layoutType, WORD periods, WORD textPeriod, BOOL next) {
    const PeriodTexts* texts = TextsFor(layoutType, textPeriod);
    if (!texts) return CString();
    CString format;
    if (!format.LoadString(next ? texts->next : texts->prev))
        format = next ? texts->nextText : texts->prevText;
    if (format.Find("%d") < 0) return format;
    char text[256];
    // The loaded string serves as the format itself, so a resource may hold one %d and no other
    // conversion, because a single int is passed.
    std::snprintf(text, sizeof text, LPCSTR(format), int(periods));
    return CString(text);
}

// A facing page picture takes up a page of its own on top of the forms.
WORD CCalendarView::PageCount() {
    return WORD(GetTotalFormsReq() + (IsFacingPagePicture() ? 1 : 0));
}

// The percent is stored in every mode, though ZoomStepPercent reads it back just for mode 4. The
// scroll bars are set up after the document has both new values.
void CCalendarView::ApplyZoom(int mode, int percent) {
    VLCalDoc* doc = CurrentDoc();
    if (!doc) return;
    doc->SetZoomPercent(percent);
    doc->SetZoom(mode);
    SetupScrollbars();
    InvalidateCalendar();
}

void CCalendarView::OnFixedZoom(UINT nID) {
    // The command id is the table index, so this handler must be routed just the four consecutive
    // ids from ID_ZOOM_ACTUAL. Storing 100 also keeps both step commands enabled afterwards, since
    // their limits test the stored percent.
    ApplyZoom(kFixedZoomModes[nID - ID_ZOOM_ACTUAL], 100);
}

void CCalendarView::OnUpdateFixedZoom(CCmdUI* pCmdUI) {
    VLCalDoc* doc = CurrentDoc();
    pCmdUI->Enable(!IsViewerLayout());
    pCmdUI->SetCheck(!IsViewerLayout() && doc &&
                     doc->GetZoom() == kFixedZoomModes[pCmdUI->m_nID - ID_ZOOM_ACTUAL]);
}

void CCalendarView::OnZoomCustom() {
    // The dialog is an optional entry point. OnUpdateZoomCustom greys the command when it is
    // absent.
    if (Outside().DoZoomDlg) Outside().DoZoomDlg();
}

void CCalendarView::OnUpdateZoomCustom(CCmdUI* pCmdUI) {
    pCmdUI->Enable(!IsViewerLayout() && Outside().DoZoomDlg);
}

void CCalendarView::OnZoomStep(UINT nID) {
    VLCalDoc* doc = CurrentDoc();
    if (!doc) return;
    // A step switches to mode 4, so the next one starts from the percent stored here instead of
    // the measured scale.
    ApplyZoom(4, ZoomStepPercent(doc->GetZoom(), doc->GetZoomPercent(), GetZoomFactor(), nID == ID_ZOOM_IN));
}

void CCalendarView::OnUpdateZoomStep(CCmdUI* pCmdUI) {
    VLCalDoc* doc = CurrentDoc();
    BOOL on = doc && !IsViewerLayout();
    // The limits are tested on the stored percent before a step. At 160 zooming in is allowed and
    // gives 200, where the command is then disabled.
    if (on) on = pCmdUI->m_nID == ID_ZOOM_IN ? doc->GetZoomPercent() < 200 : doc->GetZoomPercent() > 30;
    pCmdUI->Enable(on);
    pCmdUI->SetCheck(0);
}

void CCalendarView::OnGoToDate() {
    VLDate chosen(GetKeyDate());
    // Cancelling, or choosing the day already shown, leaves the calendar as it is.
    if (DoDateNavigatorDlg(chosen) == IDOK && chosen.JulianDate() != GetKeyDate().JulianDate())
        NewCalendarDate(0, chosen);
}

void CCalendarView::OnPeriod(UINT nID) {
    if (!GetLayout()) return;
    VLDate date(GetKeyDate());
    // The step is made on a copy of the key date; the calendar changes when NewCalendarDate
    // receives the result.
    ModifyDate(date, nID == ID_NEXT_PERIOD ? 1 : -1);
    NewCalendarDate(0, date);
}

void CCalendarView::OnUpdatePeriod(CCmdUI* pCmdUI) {
    CCalendar* calendar = CurrentCalendar();
    // The view is itself a calendar and stands in when there is no current one.
    if (!calendar) calendar = this;
    const VLLayout* layout = calendar->GetLayout();
    // Without a layout the text is built for one period and textPeriod 0, which means month
    // wording for types that have none of their own.
    pCmdUI->SetText(PeriodMenuText(calendar->GetLayoutType(), layout ? layout->periodsPerLayout : 1,
                                   layout ? layout->textPeriod : 0, pCmdUI->m_nID == ID_NEXT_PERIOD));
}

void CCalendarView::OnNextOverflow() {
    MoveToNextOverflowCell();
}

void CCalendarView::OnUpdateNextOverflow(CCmdUI* pCmdUI) {
    pCmdUI->Enable(CalendarOverflowCellCount() != 0);
}

void CCalendarView::OnPage(UINT nID) {
    if (nID == ID_NEXT_PAGE)
        MoveToNextForm();
    else
        MoveToPrevForm();
}

void CCalendarView::OnUpdatePage(CCmdUI* pCmdUI) {
    const WORD pages = PageCount();
    const short form = GetFormIndex();
    // Form indexes count from 1: with three pages, next is enabled on 1 and 2, previous on 2 and
    // 3.
    pCmdUI->Enable(pages > 1 && (pCmdUI->m_nID == ID_NEXT_PAGE ? form < short(pages) : form > 1));
}

void CCalendarView::OnToday() {
    VLDate today;
    today.SetDateToday(FALSE);
    // This moves the current calendar, whereas OnGoToDate and OnPeriod move the view's own.
    if (CCalendar* calendar = CurrentCalendar()) calendar->NewCalendarDate(0, today);
}

BOOL CCalendarView::IsObjectSelected() const {
    return m_pSelection != nullptr;
}

void CCalendarView::OnLButtonDown(UINT nFlags, CPoint point) {
    // Objects go first because the branches below depend on the selection this call leaves. It
    // also reads the calendar's last hit, which must still be that of the earlier click.
    OnObjectLButtonDown(nFlags, point);
    CCalendar* calendar = CurrentCalendar();
    if (!calendar) return;
    CCalendarHitTest* hit = calendar->LastHitTestResult();
    if (hit->IsHit() && IsObjectSelected()) {
        calendar->SetHit(*hit, FALSE);
        InvalidateRect(nullptr, TRUE);
    } else if (!IsObjectSelected()) {
        // The result is written into the calendar's own last hit, where HitEvent finds it for a
        // later drag, copy, cut or delete.
        calendar->WithinCalendar(point, *hit);
    }
}

void CCalendarView::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (IsObjectSelected()) {
        OnObjectDoubleClick(nFlags, point);
    } else if (CCalendar* calendar = CurrentCalendar()) {
        CCalendarHitTest* hit = calendar->LastHitTestResult();
        // The calendar is tested afresh at this point, so what opens is the part under the double
        // click.
        if (calendar->WithinCalendar(point, *hit)) OpenHitPart(*calendar, *hit);
    }
}

// A hit in a day cell opens an event dialog, with a null event when no occurrence was hit. Hits on
// other parts open the layout dialog at the style item for that part.
void CCalendarView::OpenHitPart(CCalendar& calendar, CCalendarHitTest& hit) {
    OutsideLibraries& out = Outside();
    if (hit.WithinCell() && hit.GetCell()) {
        VLEvent* event = nullptr;
        // The overflow symbol stands for events that did not fit in the cell, so the event comes
        // from the cell and not from an occurrence.
        if (hit.GetCellLocation() == CCalendarCell::CL_OVERFLOW_SYMBOL)
            event = hit.GetCell()->GetNextOverflowedEvent(calendar, nullptr);
        else if (hit.WithinOccur() && hit.GetOccurrence())
            event = hit.GetOccurrence()->GetEventPtr();
        CVelmainApp* app = GetVelmainApp();
        // The setting chooses between the property sheet and the edit dialog. Without an
        // application object the edit dialog is used.
        if (app && app->m_Settings.m_bAlwaysUsePropertySheet) {
            if (out.DoEventPropertiesDlgAt) out.DoEventPropertiesDlgAt(hit, 0, event);
        } else if (out.DoEvEditDlg) {
            VLDate date = hit.GetCellDate();
            out.DoEvEditDlg(date, event);
        }
        // A cell hit ends here even when neither dialog is available, so it can't fall through to
        // the layout dialog.
        return;
    }
    if (out.DoLayoutDlg)
        out.DoLayoutDlg(4, 31002, CMainFrame::GetLayoutStyleItem(calendar.GetLayoutType(), HitPart(hit)));
}

void CCalendarView::OnRButtonDown(UINT, CPoint point) {
    OnContextMenuPoint(point);
}
