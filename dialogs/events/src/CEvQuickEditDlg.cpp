/*
 * Runs the small event dialog, which edits the description, category, list, times and a simple
 * kind of repeat. RunQuickEdit shows it, has BuildQuickRule turn the choices into an event rule,
 * and then either stores the event or hands everything to the full property sheet. Within the
 * dialog, m_Start and m_End are shared by the time edits, the afternoon box and the clock, and a
 * flag keeps the dialog's own writes from being taken for typing. An existing event is not touched
 * until the dialog has closed with OK.
 */
#include "velentry/CEvQuickEditDlg.h"

#include "data/CEventList.h"
#include "data/CEventStyle.h"
#include "data/CStyleArray.h"
#include "data/EventLists.h"
#include "data/EventSetup.h"
#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "drawing/CCalendar.h"
#include "gdi/SystemMetrics.h"
#include "services/CVelmainApp.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/MessageBox.h"
#include "velbasectl/MfxControls.h"
#include "velentry/CEvPropSheet.h"

#include <algorithm>

#include "EventDialogs.h"

namespace {

constexpr UINT IDD_QUICK_EVENT = 6707;
constexpr int IDC_DESCRIPTION = 695, IDC_CATEGORY = 511, IDC_LIST = 1014, IDC_AFTERNOON = 1262,
              IDC_START = 660, IDC_START_SPIN = 1011, IDC_END = 662, IDC_END_SPIN = 1013, IDC_CLOCK = 1007,
              IDC_QUICK = 1010, IDC_PROPERTIES = 1009;
constexpr UINT IDS_MODIFY_TITLE = 6660, IDS_ADD_TITLE = 6661, IDS_NEW_EVENT = 6662, IDS_RULE_CHANGE = 6664,
               IDS_ADVANCED = 7930, IDS_FIRST_QUICK = 7932;
// Both a rule kind and a combo index: the entry is added after the six simple ones, and only if
// the event opens with such a rule.
constexpr int kAdvanced = 6;

using namespace eventdlg;

// Styles have separate on and off flags, so an override that turns bold off counts as much as one
// that turns it on.
BOOL AnyOverride(const VLStyleOvride& o) {
    return o.boldOn || o.boldOff || o.italicOn || o.italicOff || o.underlineOn || o.underlineOff ||
           o.strikeOn || o.strikeOff || o.colorSet || o.pictureSet || o.capsOn || o.capsOff;
}

int ComboSel(HWND dlg, int id) {
    return int(::SendMessage(::GetDlgItem(dlg, id), CB_GETCURSEL, 0, 0));
}

} // namespace

// Makes the rule for the picked kind. The advanced kind keeps an existing event's rule whole,
// because the combo cannot express it. The other kinds start from the default rule and set just
// the fields they need, so leftovers of an old rule cannot mix with the new one.
void BuildQuickRule(int kind, const VLDate& date, const VLEvent* event, short start, short end,
                    VLEventRule& r) {
    if (kind == kAdvanced && event) {
        r = event->rule;
    } else {
        SetDefaultEventRule(&r);
        // An existing event keeps its date range, priority and weekend mode; the rest of its old
        // rule is dropped.
        if (event) {
            r.startDate = event->rule.startDate;
            r.untilDate = event->rule.untilDate;
            r.priority = event->rule.priority;
            r.weekendMode = event->rule.weekendMode;
        } else {
            r.startDate.SetDate(date.GetDay(), date.GetMonth(), date.GetYear());
            r.untilDate = r.startDate;
        }
        // An until date equal to the start, which a new event has at this point, would allow one
        // day only, so the range is opened up to the last day.
        if (r.untilDate.JulianDate() == r.startDate.JulianDate()) r.untilDate = LastDay();
        // A date after the last year still repeats, to the end of its own year, instead of making no event.
        if (r.untilDate.JulianDate() < r.startDate.JulianDate())
            r.untilDate = VLDate(31, 12, r.startDate.GetYear());
        const VLDate& on = r.startDate;
        const BYTE day = on.GetDay();
        switch (kind) {
        case 1:
            // No week, month or year flag is set here, and the day of the month is cleared so that
            // it does not tie the rule to one date.
            r.dayOfMonth = 0;
            r.interval = 1;
            break;
        case 2:
            r.intervalWeeks = TRUE;
            r.interval = 1;
            // The set has one bit for each weekday: a Weekday() of 3 gives 1 << 3, or 0x08.
            r.weekdays = tagDAYOFWEEKSET(1u << on.Weekday());
            break;
        case 3:
            r.intervalMonths = TRUE;
            r.interval = 1;
            r.dayOfMonth = static_cast<signed char>(day);
            break;
        case 4: {
            r.intervalMonths = TRUE;
            r.interval = 1;
            r.weekdays = tagDAYOFWEEKSET(1u << on.Weekday());
            // Counts which occurrence of its weekday the date is. Day 15 gives 14 / 7 = 2 and so
            // bit 0x04, the third. Days 29 to 31 give 4, a fifth occurrence that not every month
            // has, so they use the separate bit 0x80.
            const int week = (day - 1) / 7;
            r.positions = tagVLPOSITION(week >= 4 ? 0x80u : 1u << week);
            break;
        }
        case 5:
            r.intervalYears = TRUE;
            r.interval = 1;
            r.months = MakeMonthSet(on.GetMonth());
            r.dayOfMonth = static_cast<signed char>(day);
            break;
        default:
            // Day, month and year are all fixed, so the event falls on one date. The advanced kind
            // also ends up here when there is no event to copy from.
            r.dayOfMonth = static_cast<signed char>(day);
            r.months = MakeMonthSet(on.GetMonth());
            r.year = short(on.GetYear());
            break;
        }
    }
    // Set after both branches, so that an advanced rule copied from the event still gets the times
    // from the dialog.
    r.startTime = start;
    r.endTime = end;
}

// Centres the dialog on the pointer with its top edge there, or above the pointer if it would
// cross the bottom, keeping a margin of 2. On a 1024 by 768 desktop, a 300 by 200 dialog at
// pointer (1000, 700) starts at left 850 and top 700. The bottom limit of 766 moves the top to
// 500, and the right limit of 1022 moves the left to 722.
POINT PlaceAtPointer(POINT pointer, SIZE dialog, const RECT& desktop) {
    const RECT d{desktop.left + 2, desktop.top + 2, desktop.right - 2, desktop.bottom - 2};
    LONG left = std::max(pointer.x - dialog.cx / 2, d.left);
    LONG top = pointer.y;
    if (top + dialog.cy > d.bottom) top = pointer.y - dialog.cy;
    // A pointer on the desktop's last rows or a short desktop must not push the dialog out of it.
    top = std::max(std::min(top, d.bottom - dialog.cy), d.top);
    // Stops at the left margin, so a dialog wider than the desktop runs over on the right.
    while (left + dialog.cx > d.right && left > d.left)
        --left;
    return {left, top};
}

// ---- The dialog

BEGIN_MESSAGE_MAP(CEvQuickEditDlg, CDialog)
ON_EN_CHANGE(IDC_START, OnStartChanged)
ON_EN_CHANGE(IDC_END, OnEndChanged)
ON_EN_KILLFOCUS(IDC_START, OnStartLeft)
ON_EN_KILLFOCUS(IDC_END, OnEndLeft)
ON_EN_CHANGE(IDC_DESCRIPTION, OnDescriptionChanged)
ON_BN_CLICKED(IDC_AFTERNOON, OnAfternoon)
ON_BN_CLICKED(IDC_PROPERTIES, OnProperties)
ON_CBN_SELCHANGE(IDC_QUICK, OnQuickPicked)
ON_CBN_SELCHANGE(IDC_CATEGORY, OnCategoryPicked)
ON_CBN_SELCHANGE(IDC_LIST, OnListPicked)
END_MESSAGE_MAP()

CEvQuickEditDlg::CEvQuickEditDlg(const VLDate& date, VLEvent* event) : CDialog(IDD_QUICK_EVENT) {
    m_pEvent = event;
    // An existing event is shown by the start date of its rule, and the date passed in is ignored.
    m_Date = event ? event->rule.startDate : date;
    m_Start.SetTimeNull();
    m_End.SetTimeNull();
    CString longDate;
    m_Date.DateToLongString(longDate, 1, 1, 0);
    if (event) {
        m_strTitle = Text(IDS_MODIFY_TITLE) + longDate;
        m_strDescription = event->text;
        m_Start.SetTime(event->rule.startTime);
        m_End.SetTime(event->rule.endTime);
        if (CEventList* list = event->GetPtrToContainingEventList()) m_strList = EventListName(*list);
        m_nList = event->GetContainingEventList();
        m_strCategory = CategoryOf(event->category).Name();
        m_nQuick = event->rule.GetQuickRuleType();
    } else {
        m_strTitle = Text(IDS_ADD_TITLE) + longDate;
        m_strDescription = Text(IDS_NEW_EVENT);
        // Only the name is kept; RunQuickEdit looks the position up again after the dialog has
        // closed.
        POSITION category = nullptr;
        NewEventTarget(m_nList, m_strList, m_strCategory, category);
        m_nQuick = 0;
    }
    // Kept so that OnQuickPicked can tell a real change of the rule from a return to the kind the
    // event came with.
    m_nInitialQuick = m_nQuick;
}

void CEvQuickEditDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
    DDX_CBString(pDX, IDC_CATEGORY, m_strCategory);
    DDX_CBString(pDX, IDC_LIST, m_strList);
    DDX_Check(pDX, IDC_AFTERNOON, m_bAfternoon);
    DDX_CBIndex(pDX, IDC_QUICK, m_nQuick);
    // An exchange before OnInitDialog has attached the edits must skip them.
    if (m_StartEdit.m_hWnd) m_StartEdit.UpdateData(m_Start, pDX->m_bSaveAndValidate);
    if (m_EndEdit.m_hWnd) m_EndEdit.UpdateData(m_End, pDX->m_bSaveAndValidate);
}

BOOL CEvQuickEditDlg::OnInitDialog() {
    ::SetWindowText(m_hWnd, m_strTitle);
    m_OK.AutoLoad(IDOK, this);
    m_Cancel.AutoLoad(IDCANCEL, this);
    CRect clock;
    if (MfxDestroyStaticAndGetRect(this, IDC_CLOCK, clock)) m_Clock.Create(this, clock, IDC_CLOCK);

    const CCalendar* calendar = App().m_pCurrentCalDoc ? App().m_pCurrentCalDoc->Calendar() : nullptr;
    const WORD type = calendar ? calendar->GetLayoutType() : WORD(0xFFFF);
    // In these layouts a new event starts at the time carried by the date. Without one both times
    // stay unset; unlike the property sheet, there is no fallback to the current hour.
    if (type == 5 || type == 6 || type == 10) {
        m_Start.SetTime(m_Date.GetTime());
        if (Valid(m_Start)) {
            // Past midnight the event ends with the day.
            const int end = int(Minutes(m_Start)) + int(App().m_Settings.m_nDefaultDuration);
            m_End.SetTime(short(std::min(end, kLastMinute)));
        }
    }
    // Comes after the layout's defaults, which must not replace the times of an existing event.
    if (m_pEvent) {
        m_Start.SetTime(m_pEvent->rule.startTime);
        m_End.SetTime(m_pEvent->rule.endTime);
    }
    m_StartEdit.SubclassDlgItem(IDC_START, this);
    m_EndEdit.SubclassDlgItem(IDC_END, this);
    m_StartEdit.SetRange(0, kLastMinute, IDC_START_SPIN);
    m_EndEdit.SetRange(0, kLastMinute, IDC_END_SPIN);
    m_Clock.SetClock(Minutes(m_Start), Minutes(m_End));
    RefreshTimes();

    FillCategoryAndListCombos(m_hWnd, m_strCategory, m_nList);
    HWND quick = ::GetDlgItem(m_hWnd, IDC_QUICK);
    // The position in the combo is the rule kind, so these strings must stay in the order of the
    // cases in BuildQuickRule. The advanced entry then lands on index 6, which is kAdvanced.
    for (UINT i = 0; i < 6; ++i)
        ::SendMessage(quick, CB_ADDSTRING, 0, LPARAM(LPCSTR(Text(IDS_FIRST_QUICK + i))));
    if (m_nQuick == kAdvanced) ::SendMessage(quick, CB_ADDSTRING, 0, LPARAM(LPCSTR(Text(IDS_ADVANCED))));
    ::SendMessage(quick, CB_SETCURSEL, WPARAM(m_nQuick), 0);
    // The list is fixed for an existing event, since RunQuickEdit writes it back to the list that
    // contains it.
    if (m_pEvent) ::EnableWindow(::GetDlgItem(m_hWnd, IDC_LIST), FALSE);
    ::SetDlgItemText(m_hWnd, IDC_DESCRIPTION, m_strDescription);
    OnDescriptionChanged();

    POINT pointer{};
    ::GetCursorPos(&pointer);
    RECT own{};
    ::GetWindowRect(m_hWnd, &own);
    // These metrics describe the primary screen, so a pointer on another monitor still puts the
    // dialog on the primary one.
    const RECT desktop{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    const POINT at = PlaceAtPointer(pointer, {own.right - own.left, own.bottom - own.top}, desktop);
    ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// SetTime raises EN_CHANGE, and the flag tells the handlers that the text came from here and not
// from the user.
void CEvQuickEditDlg::ShowTimes() {
    m_bShowingTimes = TRUE;
    m_StartEdit.SetTime(m_Start);
    m_EndEdit.SetTime(m_End);
    m_bShowingTimes = FALSE;
}

// Shows the members in the box and the edits. A start at or after 12:00 ticks the box, and without
// a start the end cannot be edited. The clock is not updated, which lets WindowProc use this for
// times that came from the clock.
void CEvQuickEditDlg::RefreshTimes() {
    m_bAfternoon = Valid(m_Start) && Minutes(m_Start) >= kNoon;
    ::CheckDlgButton(m_hWnd, IDC_AFTERNOON, m_bAfternoon ? BST_CHECKED : BST_UNCHECKED);
    ShowTimes();
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_END), Valid(m_Start));
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_END_SPIN), Valid(m_Start));
}

// Reads an end before the start as meant for the other half of the day: with a start of 10:00, an
// end of 2:00 becomes 14:00. If either time is missing, nothing moves.
void CEvQuickEditDlg::CorrectEnd() {
    if (Valid(m_Start) && Valid(m_End) && Minutes(m_End) < Minutes(m_Start)) Shift(m_End, kNoon);
}

// Opens the end fields as soon as the start changes, without reading the text yet. OnStartLeft
// reads it and closes them again if there is no valid start.
void CEvQuickEditDlg::OnStartChanged() {
    if (m_bShowingTimes || !m_StartEdit.m_hWnd) return;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_END), TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_END_SPIN), TRUE);
}

// Handles changes made while the focus is elsewhere. The corrected end is written under the flag,
// as it would otherwise call this handler again.
void CEvQuickEditDlg::OnEndChanged() {
    // While the user types the text stays as typed; the end settles when the edit is left.
    if (m_bShowingTimes || !m_EndEdit.m_hWnd || ::GetFocus() == m_EndEdit.m_hWnd) return;
    m_End = m_EndEdit.GetTime();
    CorrectEnd();
    m_bShowingTimes = TRUE;
    m_EndEdit.SetTime(m_End);
    m_bShowingTimes = FALSE;
}

void CEvQuickEditDlg::OnStartLeft() {
    if (m_bShowingTimes || !m_StartEdit.m_hWnd) return;
    m_Start = m_StartEdit.GetTime();
    m_End = m_EndEdit.GetTime();
    CorrectEnd();
    // A missing end takes the start's value, giving an event without length. If the start is
    // missing too, both stay unset.
    if (!Valid(m_End)) m_End = m_Start;
    m_Clock.SetClock(Minutes(m_Start), Minutes(m_End));
    RefreshTimes();
}

// Unlike OnStartLeft this leaves a missing end missing. Only the edits are rewritten, because the
// box and the enabled state depend on the start.
void CEvQuickEditDlg::OnEndLeft() {
    if (m_bShowingTimes || !m_EndEdit.m_hWnd) return;
    m_Start = m_StartEdit.GetTime();
    m_End = m_EndEdit.GetTime();
    CorrectEnd();
    m_Clock.SetClock(Minutes(m_Start), Minutes(m_End));
    ShowTimes();
}

// Reads the edits directly, as they may hold text that has not settled yet. Clearing the box at
// 12:15 to 13:00 gives 0:15 to 1:00.
void CEvQuickEditDlg::OnAfternoon() {
    m_Start = m_StartEdit.GetTime();
    m_End = m_EndEdit.GetTime();
    const BOOL checked = ::IsDlgButtonChecked(m_hWnd, IDC_AFTERNOON) == BST_CHECKED;
    if (checked) {
        if (Valid(m_Start) && Minutes(m_Start) < kNoon) {
            Shift(m_Start, kNoon);
            if (Minutes(m_End) < kNoon) Shift(m_End, kNoon);
        }
    } else if (Valid(m_Start) && Minutes(m_Start) >= kNoon) {
        // Noon itself goes back to midnight here.
        Shift(m_Start, -kNoon);
        if (Minutes(m_End) >= kNoon) Shift(m_End, -kNoon);
    }
    CorrectEnd();
    m_Clock.SetClock(Minutes(m_Start), Minutes(m_End));
    RefreshTimes();
}

// Both times arrive in one message, the start in wParam and the end in lParam, and go to the edits
// without being sent back to the clock.
LRESULT CEvQuickEditDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == VLCLOCK_CHANGED) {
        m_Start.SetTime(short(LONG(wParam)));
        m_End.SetTime(short(LONG(lParam)));
        RefreshTimes();
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CEvQuickEditDlg::OnDescriptionChanged() {
    EnableOkForDescription(m_hWnd);
}

// Warns that a new kind of rule costs an existing event its added and deleted dates. The question
// comes up only if there are such dates and the kind differs from the initial one. A yes holds
// until the dialog closes.
void CEvQuickEditDlg::OnQuickPicked() {
    const int previous = m_nQuick;
    m_nQuick = ComboSel(m_hWnd, IDC_QUICK);
    if (m_nQuick == m_nInitialQuick || m_bRuleChangeConfirmed || !m_pEvent ||
        !(m_pEvent->addedDates || m_pEvent->deletedDates))
        return;
    if (AfxMessageBox(Text(IDS_RULE_CHANGE), MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
        m_bRuleChangeConfirmed = TRUE;
    } else {
        // The combo has already moved to the new entry, so the member and the selection are both
        // put back.
        m_nQuick = previous;
        ::SendMessage(::GetDlgItem(m_hWnd, IDC_QUICK), CB_SETCURSEL, WPARAM(previous), 0);
    }
}

// Asks only for an existing event with style overrides of its own, and only until a change has
// been accepted. After a refusal the question stays pending and comes back with the next pick.
void CEvQuickEditDlg::ChangeCategory(const CString& name) {
    if (m_pEvent && m_bCategoryQuestionPending && AnyOverride(m_pEvent->styleOverride) &&
        !ConfirmCategoryChange(m_hWnd, name, m_strCategory))
        return;
    m_strCategory = name;
    m_bCategoryChanged = TRUE;
    m_bCategoryQuestionPending = FALSE;
}

void CEvQuickEditDlg::OnCategoryPicked() {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_CATEGORY);
    const int at = int(::SendMessage(combo, CB_GETCURSEL, 0, 0));
    if (at < 0) return;
    char name[256] = {};
    ::SendMessage(combo, CB_GETLBTEXT, WPARAM(at), LPARAM(name));
    ChangeCategory(name);
}

void CEvQuickEditDlg::OnListPicked() {
    CEventStyle* category = PickedListsCategory(m_hWnd, m_strList, m_nList);
    if (category && category->Name() != m_strCategory) ChangeCategory(category->Name());
}

// The values must be read into the members while the controls still exist. RunQuickEdit opens the
// sheet only after this dialog has closed.
void CEvQuickEditDlg::OnProperties() {
    if (UpdateData(TRUE)) EndDialog(kQuickToSheet);
}

// ---- Entry point

extern "C" __attribute__((visibility("default"))) int DoEvEditDlg(VLDate& date, VLEvent* event) {
    CEvQuickEditDlg dlg(date, event);
    return RunQuickEdit(dlg, event);
}

// Shows the dialog and acts on how it ended. Anything but OK or the move to the sheet returns 0
// before an event or list has been changed.
int RunQuickEdit(CEvQuickEditDlg& dlg, VLEvent* event) {
    const INT_PTR end = dlg.DoModal();
    if (end != IDOK && end != kQuickToSheet) return 0;
    BuildQuickRule(dlg.m_nQuick, dlg.m_Date, event, dlg.m_Start.GetTime(), dlg.m_End.GetTime(), dlg.m_Rule);
    CVelmainApp& app = App();
    CString name = dlg.m_strCategory;
    POSITION category = app.m_Categories.GetStyleByName(name);

    if (end == kQuickToSheet) {
        CEvPropSheet sheet(0);
        // Has to come first: LoadEvent fills the same members from the stored event and would
        // overwrite the values taken from the dialog below.
        if (event) sheet.LoadEvent(event);
        sheet.m_strDescription = dlg.m_strDescription;
        sheet.m_Rule = dlg.m_Rule;
        // Handed over separately because Create works out m_Start and m_End anew and lets only
        // these override its result.
        sheet.m_HandedStart = dlg.m_Start;
        sheet.m_HandedEnd = dlg.m_End;
        sheet.m_StartDate.SetDate(dlg.m_Date.GetDay(), dlg.m_Date.GetMonth(), dlg.m_Date.GetYear());
        sheet.m_strList = dlg.m_strList;
        sheet.m_nList = dlg.m_nList;
        sheet.m_strCategory = dlg.m_strCategory;
        sheet.m_Category = category;
        sheet.m_bCategoryChanged = dlg.m_bCategoryChanged;
        sheet.m_RepeatsPage.m_bHandedRule = TRUE;
        // The user's consent travels along and the dates are dropped in the sheet's OnOK, so
        // cancelling the sheet leaves them in place.
        sheet.m_RepeatsPage.m_bRuleChangeConfirmed = dlg.m_bRuleChangeConfirmed;
        return sheet.DoModal() == IDOK ? 1 : 0;
    }

    if (event) {
        // The dates go before ModifyEvent, so that none of them is carried over to the new rule.
        if (dlg.m_bRuleChangeConfirmed) DropSingleDates(*event);
        const WORD listIndex = event->GetContainingEventList();
        app.SetCurrentEventListIndex(listIndex);
        if (CEventList* list = GetEventList(listIndex))
            list->ModifyEvent(event, dlg.m_Rule, dlg.m_strDescription, event->note, category);
    } else if (!dlg.m_strDescription.IsEmpty()) {
        // With an index of zero the event goes to whichever list is current.
        if (dlg.m_nList) app.SetCurrentEventListIndex(dlg.m_nList);
        if (app.GetCurrentEventListPtr()) {
            // Adding may grow the table of lists: the list is held by its index.
            CEventListPointer list = GetEventListPointer(app.GetCurrentEventListIndex());
            if (list) list->AddEvent(dlg.m_Rule, dlg.m_strDescription, CString(), category, 0);
        }
    }
    return 1;
}
