/*
 * Lets the user switch single occurrences of an event month by month and choose its weekend mode.
 * m_Months caches the flags of the months shown: ShowMonth adds an entry through ComputeMonth,
 * OnNavigatorDate updates it from the calendar control, and Apply writes the entries to the event.
 * A changed rule makes the cache stale, so DiscardMonths has to run before the next ShowMonth.
 */
#include "velentry/CEvPropSheet.h"

#include "data/OccurrenceEdits.h"
#include "data/OccurrenceEngine.h"
#include "data/VLEvent.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "velbasectl/MfxControls.h"

#include "EventDialogs.h"

namespace {

constexpr UINT IDD_EXCEPTIONS_PAGE = 6706;
constexpr int IDC_NAVIGATOR = 451, IDC_WEEKEND = 1006;
constexpr UINT IDS_FIRST_WEEKEND = 547, IDS_RULE_CHANGE = 6664;
constexpr int kWeekendChoices = 6;

using eventdlg::Text;

} // namespace

BEGIN_MESSAGE_MAP(CEvPropExceptsDlg, CPropertyPage)
ON_MESSAGE(WM_DATE_CHANGE, OnNavigatorDate)
ON_CBN_SELCHANGE(IDC_WEEKEND, OnWeekendPicked)
END_MESSAGE_MAP()

CEvPropExceptsDlg::CEvPropExceptsDlg() : CPropertyPage(IDD_EXCEPTIONS_PAGE) {}

void CEvPropExceptsDlg::Load() {
    m_pEvent = m_pSheet->m_pEvent;
    // The list index is in the high word and the event index in the low: list 3 and event 7 give
    // 0x00030007. Without an event the key is 0.
    m_nKey = m_pEvent ? DWORD(m_pEvent->GetContainingEventList()) << 16 | m_pEvent->eventIndex : 0;
    m_nWeekend = m_pEvent ? m_pEvent->rule.weekendMode : 0;
    m_bLoaded = TRUE;
}

void CEvPropExceptsDlg::Apply(DWORD key) {
    for (const Month& m : m_Months)
        SetMonthEventOccurrences(m.month, key, m.flags);
}

void CEvPropExceptsDlg::DiscardMonths() {
    m_Months.clear();
    m_nCurrent = -1;
}

BOOL CEvPropExceptsDlg::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    EnsureLoaded();
    CRect area;
    if (MfxDestroyStaticAndGetRect(this, IDC_NAVIGATOR, area)) {
        m_Navigator.Create(this, area, IDC_NAVIGATOR);
        m_Navigator.SetToggleEventFlag(TRUE);
    }
    m_nMonth = DATE2BMMONTH(m_Navigator.GetDate());
    ShowMonth();
    CComboBox weekend;
    weekend.Attach(::GetDlgItem(m_hWnd, IDC_WEEKEND));
    // Row number and weekend mode are the same value, so the strings 547 to 552 must stay in the
    // order of modes 0 to 5.
    for (UINT i = 0; i < kWeekendChoices; ++i)
        weekend.AddString(Text(IDS_FIRST_WEEKEND + i));
    weekend.SetCurSel(m_nWeekend);
    weekend.Detach();
    return TRUE;
}

DWORD CEvPropExceptsDlg::ComputeMonth(WORD month) {
    CEvPropRepeatsDlg& repeats = m_pSheet->m_RepeatsPage;
    repeats.EnsureLoaded();
    // An existing event under its old rule is asked for its own occurrences; a new event or a
    // confirmed rule change has only the rule built from the repeats page to go by.
    if (m_pEvent && !repeats.m_bRuleChangeConfirmed) return FetchMonthEventOccurrences(month, m_nKey);
    repeats.BuildRule();
    return FetchMonthRuleOccurrences(month, &repeats.m_Built);
}

void CEvPropExceptsDlg::ShowMonth() {
    m_nCurrent = -1;
    for (size_t i = 0; i < m_Months.size(); ++i)
        if (m_Months[i].month == m_nMonth) m_nCurrent = int(i);
    if (m_nCurrent < 0) {
        m_Months.push_back({m_nMonth, ComputeMonth(m_nMonth)});
        m_nCurrent = int(m_Months.size() - 1);
    }
    if (m_Navigator.m_hWnd) m_Navigator.SetEventFlags(m_Months[size_t(m_nCurrent)].flags);
}

LRESULT CEvPropExceptsDlg::OnNavigatorDate(WPARAM, LPARAM lParam) {
    const VLDate* date = reinterpret_cast<const VLDate*>(lParam);
    if (!date || !VLDate::IsValidYear(date->GetYear()) || !VLDate::IsValidMonth(date->GetMonth()) ||
        !date->IsValidDay(date->GetDay()))
        return -1;
    const WORD month = DATE2BMMONTH(*date);
    // A date in the month already shown can mean a toggled day, so the control's flags replace the
    // cached ones. After a discard m_nCurrent is -1 and the month is computed again instead.
    if (month == m_nMonth && m_nCurrent >= 0) {
        m_Months[size_t(m_nCurrent)].flags = m_Navigator.GetEventFlags();
    } else {
        m_nMonth = month;
        ShowMonth();
    }
    return 0;
}

void CEvPropExceptsDlg::OnWeekendPicked() {
    HWND combo = ::GetDlgItem(m_hWnd, IDC_WEEKEND);
    const int picked = int(::SendMessage(combo, CB_GETCURSEL, 0, 0));
    if (picked < 0 || picked == m_nWeekend) return;
    if (AfxMessageBox(Text(IDS_RULE_CHANGE), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        ::SendMessage(combo, CB_SETCURSEL, WPARAM(m_nWeekend), 0);
        return;
    }
    m_nWeekend = picked;
    DiscardMonths();
    // Must be set before ShowMonth, or ComputeMonth would still fetch the occurrences of the old
    // rule.
    m_pSheet->m_RepeatsPage.m_bRuleChangeConfirmed = TRUE;
    ShowMonth();
}

BOOL CEvPropExceptsDlg::OnSetActive() {
    const BOOL shown = CPropertyPage::OnSetActive();
    // The months may have been discarded while another page was active; the current month is then
    // computed anew.
    if (m_nCurrent >= 0 && m_Navigator.m_hWnd)
        m_Navigator.SetEventFlags(m_Months[size_t(m_nCurrent)].flags);
    else if (m_Navigator.m_hWnd)
        ShowMonth();
    return shown;
}
