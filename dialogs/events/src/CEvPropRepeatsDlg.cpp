/*
 * Lets the user set how an event repeats: start and until dates, and up to three nested periods,
 * each with a kind and a list of members. Load turns the sheet's rule into m_Form, OnInitDialog
 * and SetKind show it, DoDataExchange reads the controls back, and BuildRule makes m_Built, which
 * Save hands to the sheet. Changing a period rebuilds the ones after it. m_Activation keeps the
 * rule as it was when the page was entered, so OnKillActive can ask before a changed rule costs
 * the user single dates or exception months.
 */
#include "velentry/CEvPropSheet.h"

#include "VLDateNavigatorDlg.h"
#include "data/VLEvent.h"
#include "services/CVelmainApp.h"
#include "ui/CommCtrl.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/ListControls.h"
#include "ui/MessageBox.h"

#include <array>
#include <vector>

#include "EventDialogs.h"

namespace {

constexpr UINT IDD_REPEATS_PAGE = 6705;
constexpr int IDC_START_DATE = 658, IDC_START_SPIN = 1018, IDC_UNTIL = 1025, IDC_UNTIL_SPIN = 1058,
              IDC_EVERY = 1052, IDC_ON = 1053, IDC_COUNT = 1024, IDC_COUNT_SPIN = 1054,
              IDC_QUICK_START = 1264, IDC_QUICK_UNTIL = 1263;
// Indexed by period, 0 to 2. The message map repeats these ids as plain numbers, so both places
// must change together.
constexpr int kCombo[3] = {1057, 1064, 1070}, kList[3] = {1055, 1062, 1068}, kAll[3] = {1056, 1063, 1069};
constexpr UINT IDS_UNKNOWN_RULE = 7915, IDS_UNTIL_BEFORE_START = 7931, IDS_RULE_CHANGE = 6664, IDS_LAST = 590,
               IDS_FIRST_MONTH = 22038, IDS_FIRST_WEEKDAY = 22051, IDS_BIRTH = 7903, IDS_DEATH = 7904;
// The order must be that of the kKind values, which LoadTexts uses as the index.
constexpr UINT kKindNames[kRepeatKinds] = {7914, 130, 132, 134, 136, 567, 978};
constexpr int kDateRange = 16000;

using eventdlg::LastDay;
using eventdlg::Text;

// Kind names and member texts, refilled by every page made and released with the library.
struct RepeatTexts {
    std::array<CString, kRepeatKinds> kinds;
    // A member's position here is also its list box index and the number stored in
    // m_Form.selected, so reordering the texts would change what a selection means.
    std::array<std::vector<CString>, kRepeatKinds> members;
};

RepeatTexts& Texts() {
    static RepeatTexts texts;
    return texts;
}

void LoadTexts() {
    RepeatTexts& t = Texts();
    for (int k = 0; k < kRepeatKinds; ++k) {
        t.kinds[size_t(k)] = Text(kKindNames[k]);
        // Cleared because the table is shared: a second page would otherwise append every member
        // again.
        t.members[size_t(k)].clear();
    }
    for (UINT i = 0; i < 12; ++i)
        t.members[kKindMonth].push_back(Text(IDS_FIRST_MONTH + i));
    for (const char* w : {"1", "2", "3", "4"})
        t.members[kKindWeek].push_back(w);
    t.members[kKindWeek].push_back(Text(IDS_LAST));
    for (UINT i = 0; i < 7; ++i)
        t.members[kKindDay].push_back(Text(IDS_FIRST_WEEKDAY + i));
    // Day d has index d - 1, so the 15th is 14, and the entry for the last day follows at 31.
    for (int d = 1; d <= 31; ++d) {
        CString s;
        s.Format("%d", d);
        t.members[kKindDayOfMonth].push_back(s);
    }
    t.members[kKindDayOfMonth].push_back(Text(IDS_LAST));
    t.members[kKindHebrew] = {Text(IDS_BIRTH), Text(IDS_DEATH)};
}

// For these kinds OnListPicked makes a multiple-selection list act as if it held one choice.
BOOL SingleChoice(int kind) {
    return kind == kKindDayOfMonth || kind == kKindHebrew;
}

BOOL HasSingleDates(const VLEvent* e) {
    return e && (e->addedDates || e->deletedDates);
}

} // namespace

BEGIN_MESSAGE_MAP(CEvPropRepeatsDlg, CPropertyPage)
ON_CBN_SELCHANGE(1057, OnKind1)
ON_CBN_SELCHANGE(1064, OnKind2)
ON_CBN_SELCHANGE(1070, OnKind3)
ON_BN_CLICKED(1056, OnAll1)
ON_BN_CLICKED(1063, OnAll2)
ON_BN_CLICKED(1069, OnAll3)
ON_LBN_SELCHANGE(1055, OnList1)
ON_LBN_SELCHANGE(1062, OnList2)
ON_LBN_SELCHANGE(1068, OnList3)
ON_BN_CLICKED(IDC_EVERY, OnEvery)
ON_BN_CLICKED(IDC_ON, OnOn)
ON_EN_CHANGE(IDC_START_DATE, OnStartChanged)
ON_EN_CHANGE(IDC_UNTIL, OnUntilChanged)
ON_BN_CLICKED(IDC_QUICK_START, OnQuickStart)
ON_BN_CLICKED(IDC_QUICK_UNTIL, OnQuickUntil)
END_MESSAGE_MAP()

CEvPropRepeatsDlg::CEvPropRepeatsDlg() : CPropertyPage(IDD_REPEATS_PAGE) {
    LoadTexts();
}

// An existing event or a handed-over rule fills the form from the sheet's rule; otherwise it
// starts blank on the sheet's start date.
void CEvPropRepeatsDlg::Load() {
    CEvPropSheet& sheet = *m_pSheet;
    m_pEvent = sheet.m_pEvent;
    if (m_pEvent || m_bHandedRule) {
        const VLEventRule& r = sheet.m_Rule;
        m_Start = r.startDate;
        m_Until = r.untilDate;
        // A rule whose until date equals its start date is shown as running to LastDay.
        if (m_Until.JulianDate() == m_Start.JulianDate()) m_Until = LastDay();
        m_Form = ReadRepeatForm(r);
    } else {
        m_Start = sheet.m_StartDate;
        m_Until = LastDay();
        m_Form = RepeatForm();
    }
    m_bLoaded = TRUE;
    // m_Activation needs a built rule from the outset, so that there is something to compare with.
    BuildRule();
    m_Activation = m_Built;
}

// Weekend handling is asked from the sheet at each call, so a later change there reaches the next
// build. A form that cannot be turned into a rule brings up a message, and the caller carries on.
void CEvPropRepeatsDlg::BuildRule() {
    if (!BuildRepeatRule(m_Form, m_Start, m_Until, m_pSheet->WeekendHandling(), m_Built))
        AfxMessageBox(Text(IDS_UNKNOWN_RULE), MB_OK | MB_ICONEXCLAMATION);
}

void CEvPropRepeatsDlg::Save() {
    BuildRule();
    const VLEventRule& working = m_pSheet->m_Rule;
    // These three are not set on this page. Taking them from the sheet's working rule keeps what
    // has been put there, such as a priority saved by the Style page.
    m_Built.startTime = working.startTime;
    m_Built.endTime = working.endTime;
    m_Built.priority = working.priority;
    m_pSheet->m_Rule = m_Built;
}

BOOL CEvPropRepeatsDlg::OnInitDialog() {
    EnsureLoaded();
    CPropertyPage::OnInitDialog();
    m_StartEdit.SubclassDlgItem(IDC_START_DATE, this);
    m_UntilEdit.SubclassDlgItem(IDC_UNTIL, this);
    m_StartEdit.SetRange(-kDateRange, kDateRange, IDC_START_SPIN);
    m_UntilEdit.SetRange(-kDateRange, kDateRange, IDC_UNTIL_SPIN);
    m_StartEdit.SetDate(m_Start);
    m_UntilEdit.SetDate(m_Until);
    HWND spin = ::GetDlgItem(m_hWnd, IDC_COUNT_SPIN);
    ::SendMessage(spin, UDM_SETBUDDY, WPARAM(::GetDlgItem(m_hWnd, IDC_COUNT)), 0);
    ::SendMessage(spin, UDM_SETRANGE32, 1, kMaxRepeatCount);

    CComboBox first;
    first.Attach(::GetDlgItem(m_hWnd, kCombo[0]));
    for (int kind : FirstPeriodKinds()) {
        const int at = first.AddString(Texts().kinds[size_t(kind)]);
        // The combo offers only some kinds, so its index says nothing about the kind; the item
        // data holds it.
        first.SetItemData(at, DWORD_PTR(kind));
        if (kind == m_Form.kinds[0]) first.SetCurSel(at);
    }
    first.Detach();
    // The later periods as a change of the first makes them, then what was loaded.
    const RepeatForm loaded = m_Form;
    // SetKind overwrites m_Form and resets all three periods, which is why the loaded form was
    // copied first.
    SetKind(0, loaded.kinds[0], FALSE);
    ::CheckRadioButton(m_hWnd, IDC_EVERY, IDC_ON, loaded.on ? IDC_ON : IDC_EVERY);
    m_Form.on = loaded.on;
    EnableEveryOn();
    ::SetDlgItemInt(m_hWnd, IDC_COUNT, UINT(loaded.count), FALSE);
    if (m_pEvent || m_bHandedRule) {
        // Runs from period 1 to 2 because setting a period refills the next one's combo. A kind
        // that SetKind has already chosen is left alone.
        for (int p = 1; p < 3; ++p) {
            HWND combo = ::GetDlgItem(m_hWnd, kCombo[p]);
            const int n = int(::SendMessage(combo, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < n; ++i)
                if (int(::SendMessage(combo, CB_GETITEMDATA, WPARAM(i), 0)) == loaded.kinds[p] &&
                    m_Form.kinds[p] != loaded.kinds[p]) {
                    ::SendMessage(combo, CB_SETCURSEL, WPARAM(i), 0);
                    SetKind(p, loaded.kinds[p], FALSE);
                }
        }
        // SetKind put its own kinds into m_Form, so the loaded form goes back whole before its
        // members are selected.
        m_Form = loaded;
        for (int p = 0; p < 3; ++p)
            SelectMembers(p);
    }
    // Until now the change handlers and DoDataExchange return early, so filling the date boxes
    // cannot overwrite the loaded dates.
    m_bInitialised = TRUE;
    return TRUE;
}

// Replaces the list's selection with the members in m_Form and remembers the last one for
// OnListPicked. The first period is skipped in the Every form, where its list is not used.
void CEvPropRepeatsDlg::SelectMembers(int period) {
    const int kind = m_Form.kinds[period];
    if (period == 0 && !m_Form.on) return;
    HWND list = ::GetDlgItem(m_hWnd, kList[period]);
    ::SendMessage(list, LB_SETSEL, FALSE, -1);
    m_Remembered[period] = -1;
    for (int i : m_Form.selected[size_t(kind)]) {
        ::SendMessage(list, LB_SETSEL, TRUE, i);
        m_Remembered[period] = i;
    }
    const int n = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
    // All is ticked when each member is selected, but not for kKindHebrew, where SetKind disables
    // that box.
    const BOOL all = n > 0 && int(::SendMessage(list, LB_GETSELCOUNT, 0, 0)) == n && kind != kKindHebrew;
    ::CheckDlgButton(m_hWnd, kAll[period], all ? BST_CHECKED : BST_UNCHECKED);
}

// Gives a period a new kind, fills its list, preselects the member matching the start date, and
// then calls itself for the next period with the first kind allowed there. The chain ends at
// period 2. The preselection goes to the list only; m_Form.selected follows when DoDataExchange
// reads it.
void CEvPropRepeatsDlg::SetKind(int period, int kind, BOOL byUser) {
    m_Form.kinds[period] = kind;
    HWND list = ::GetDlgItem(m_hWnd, kList[period]), all = ::GetDlgItem(m_hWnd, kAll[period]);
    ::CheckDlgButton(m_hWnd, kAll[period], BST_UNCHECKED);
    ::SendMessage(list, LB_RESETCONTENT, 0, 0);
    // Only a pick by the user puts the count back to 1; OnInitDialog passes FALSE.
    if (period == 0 && byUser) {
        m_Form.count = 1;
        ::SetDlgItemInt(m_hWnd, IDC_COUNT, 1, FALSE);
    }
    const std::vector<CString>& members = Texts().members[size_t(kind)];
    for (const CString& m : members)
        ::SendMessage(list, LB_ADDSTRING, 0, LPARAM(LPCSTR(m)));
    ::EnableWindow(list, !members.empty());
    ::EnableWindow(all, !members.empty() && kind != kKindHebrew);
    m_Remembered[period] = -1;
    if (!members.empty()) {
        const int item = DateItem(kind, m_Start);
        ::SendMessage(list, LB_SETSEL, TRUE, item);
        m_Remembered[period] = item;
    }
    if (period == 0) EnableEveryOn();
    if (period < 2) {
        // Must hold at least one kind, since front() is used below without a check.
        const std::vector<int> next = NextPeriodKinds(kind, period);
        CComboBox combo;
        combo.Attach(::GetDlgItem(m_hWnd, kCombo[period + 1]));
        combo.ResetContent();
        for (int k : next)
            combo.SetItemData(combo.AddString(Texts().kinds[size_t(k)]), DWORD_PTR(k));
        combo.SetCurSel(0);
        // A combo that offers nothing but kKindNone leaves no choice and is disabled.
        combo.EnableWindow(!(next.size() == 1 && next.front() == kKindNone));
        combo.Detach();
        SetKind(period + 1, next.front(), byUser);
    }
}

// Matches the Every and On controls to the first period's kind. The count can be used only in the
// Every form and the first list only in the On form, so one of them at most is enabled.
void CEvPropRepeatsDlg::EnableEveryOn() {
    const int kind = m_Form.kinds[0];
    const BOOL every = KindAllowsEvery(kind), on = KindAllowsOn(kind);
    auto enable = [&](int id, BOOL yes) { ::EnableWindow(::GetDlgItem(m_hWnd, id), yes); };
    // A kind that allows Every but not On takes the form back to Every, whatever was chosen
    // before.
    if (every && !on) {
        m_Form.on = FALSE;
        ::CheckRadioButton(m_hWnd, IDC_EVERY, IDC_ON, IDC_EVERY);
    }
    enable(IDC_EVERY, every);
    enable(IDC_ON, on);
    const BOOL onForm = on && m_Form.on;
    enable(IDC_COUNT, every && !onForm);
    enable(IDC_COUNT_SPIN, every && !onForm);
    const BOOL listed = on && onForm;
    enable(kList[0], listed);
    enable(kAll[0], listed);
    // A list that does not count should not show a selection either.
    if (!onForm) {
        ::SendMessage(::GetDlgItem(m_hWnd, kList[0]), LB_SETSEL, FALSE, -1);
        ::CheckDlgButton(m_hWnd, kAll[0], BST_UNCHECKED);
    }
}

void CEvPropRepeatsDlg::OnKindPicked(int period) {
    HWND combo = ::GetDlgItem(m_hWnd, kCombo[period]);
    const int at = int(::SendMessage(combo, CB_GETCURSEL, 0, 0));
    if (at < 0) return;
    SetKind(period, int(::SendMessage(combo, CB_GETITEMDATA, WPARAM(at), 0)), TRUE);
}

void CEvPropRepeatsDlg::OnEvery() {
    m_Form.on = FALSE;
    EnableEveryOn();
}

void CEvPropRepeatsDlg::OnOn() {
    m_Form.on = TRUE;
    EnableEveryOn();
    // EnableEveryOn cleared this list while Every was chosen, so the start date's member is
    // selected afresh.
    const int item = DateItem(m_Form.kinds[0], m_Start);
    ::SendMessage(::GetDlgItem(m_hWnd, kList[0]), LB_SETSEL, TRUE, item);
    m_Remembered[0] = item;
}

void CEvPropRepeatsDlg::OnAll(int period) {
    // The box has already toggled when the click arrives, and index -1 applies the new state to
    // the whole list.
    const BOOL all = ::IsDlgButtonChecked(m_hWnd, kAll[period]) == BST_CHECKED;
    ::SendMessage(::GetDlgItem(m_hWnd, kList[period]), LB_SETSEL, all, -1);
}

// Keeps a single-choice list to one member by clearing the remembered one: with 4 remembered, a
// click on 9 clears 4 and remembers 9.
void CEvPropRepeatsDlg::OnListPicked(int period) {
    const int kind = m_Form.kinds[period];
    if (!SingleChoice(kind)) return;
    HWND list = ::GetDlgItem(m_hWnd, kList[period]);
    const int clicked = int(::SendMessage(list, LB_GETCARETINDEX, 0, 0));
    // With All ticked, a click narrows the choice to the clicked day instead of taking that day
    // out.
    if (kind == kKindDayOfMonth && period > 0 && ::IsDlgButtonChecked(m_hWnd, kAll[period]) == BST_CHECKED) {
        ::CheckDlgButton(m_hWnd, kAll[period], BST_UNCHECKED);
        ::SendMessage(list, LB_SETSEL, FALSE, -1);
        ::SendMessage(list, LB_SETSEL, TRUE, clicked);
        m_Remembered[period] = clicked;
        return;
    }
    if (clicked == m_Remembered[period]) return;
    if (m_Remembered[period] >= 0) ::SendMessage(list, LB_SETSEL, FALSE, m_Remembered[period]);
    // The click may have switched the item off, and then nothing is left to remember.
    m_Remembered[period] = ::SendMessage(list, LB_GETSEL, WPARAM(clicked), 0) > 0 ? clicked : -1;
}

void CEvPropRepeatsDlg::OnStartChanged() {
    if (!m_bInitialised || !m_StartEdit.m_hWnd) return;
    m_Start = m_StartEdit.GetDate();
    // A half-typed date stays on this page and is not passed to the sheet.
    if (!m_Start.IsValidDate()) return;
    m_pSheet->m_StartDate = m_Start;
    m_pSheet->ShowStartDate();
}

void CEvPropRepeatsDlg::OnUntilChanged() {
    if (m_bInitialised && m_UntilEdit.m_hWnd) m_Until = m_UntilEdit.GetDate();
}

void CEvPropRepeatsDlg::OnQuickStart() {
    VLDate date = m_Start;
    // The date box changes only if the navigator was confirmed with another day.
    if (DoDateNavigatorDlg(date) && date.JulianDate() != m_Start.JulianDate()) m_StartEdit.SetDate(date);
    OnStartChanged();
}

void CEvPropRepeatsDlg::OnQuickUntil() {
    VLDate date(VLDate::DATE_ONLY);
    if (DoDateNavigatorDlg(date) && date.JulianDate() != m_Until.JulianDate()) m_UntilEdit.SetDate(date);
    OnUntilChanged();
}

// Works in one direction, from the controls to m_Form; OnInitDialog does the filling.
void CEvPropRepeatsDlg::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate || !m_bInitialised) return;
    for (int p = 0; p < 3; ++p) {
        HWND combo = ::GetDlgItem(m_hWnd, kCombo[p]);
        const int at = int(::SendMessage(combo, CB_GETCURSEL, 0, 0));
        m_Form.kinds[p] = at < 0 ? kKindNone : int(::SendMessage(combo, CB_GETITEMDATA, WPARAM(at), 0));
    }
    m_Form.on = ::IsDlgButtonChecked(m_hWnd, IDC_ON) == BST_CHECKED;
    // The count is checked only where it is used, so a leftover number cannot hold the user up in
    // the On form. A failed check throws and leaves the steps below undone.
    if (!m_Form.on && KindAllowsEvery(m_Form.kinds[0])) {
        DDX_Text(pDX, IDC_COUNT, m_Form.count);
        DDV_MinMaxInt(pDX, m_Form.count, 1, kMaxRepeatCount);
    }
    m_Start = m_StartEdit.GetDate();
    m_Until = m_UntilEdit.GetDate();
    for (int p = 0; p < 3; ++p) {
        const int kind = m_Form.kinds[p];
        if (kind == kKindNone || kind == kKindYear) continue;
        std::vector<int>& selected = m_Form.selected[size_t(kind)];
        // Emptied before the On test, so in the Every form the first period ends up without
        // members.
        selected.clear();
        HWND list = ::GetDlgItem(m_hWnd, kList[p]);
        // Period 1's list counts only in the On form.
        if (p == 0 && !m_Form.on) continue;
        const int n = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
            if (::SendMessage(list, LB_GETSEL, WPARAM(i), 0) > 0) selected.push_back(i);
    }
}

BOOL CEvPropRepeatsDlg::OnSetActive() {
    const BOOL shown = CPropertyPage::OnSetActive();
    BuildRule();
    // A new baseline for each visit, so OnKillActive reacts only to changes made since the page
    // was entered.
    m_Activation = m_Built;
    return shown;
}

BOOL CEvPropRepeatsDlg::OnKillActive() {
    if (m_StartEdit.m_hWnd) {
        m_Start = m_StartEdit.GetDate();
        m_Until = m_UntilEdit.GetDate();
    }
    // Equal dates pass; only an until date before the start keeps the user on the page.
    if (m_Until.JulianDate() < m_Start.JulianDate()) {
        AfxMessageBox(Text(IDS_UNTIL_BEFORE_START), MB_OK | MB_ICONEXCLAMATION);
        m_bValid = FALSE;
        return FALSE;
    }
    // The base class runs DoDataExchange, so m_Form is current when the rule is built below.
    m_bValid = CPropertyPage::OnKillActive();
    if (!m_bValid) return FALSE;
    // The question comes up only if something could be lost: single dates of an existing event,
    // unless already confirmed, or the sheet's exception months.
    if ((m_pEvent && !m_bRuleChangeConfirmed && HasSingleDates(m_pEvent)) || m_pSheet->HasExceptionMonths()) {
        BuildRule();
        if (!SameRepeat(m_Built, m_Activation)) {
            // Any answer but Yes keeps the page active with the edits still in its controls.
            if (AfxMessageBox(Text(IDS_RULE_CHANGE), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
                m_bValid = FALSE;
                return FALSE;
            }
            m_pSheet->DiscardExceptionMonths();
            // Spares the user the same question about single dates on later visits.
            m_bRuleChangeConfirmed = TRUE;
        }
    }
    return m_bValid;
}
