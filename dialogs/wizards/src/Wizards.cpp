// The birthday wizard (name and date of birth; category and text), the vacation wizard (description;
// first and last day; category and banner) and the to-do dialog (up to ten dated items with a priority).
// Each finished step adds its events to the current event list and recomputes the calendar.

#include "data/CEventList.h"
#include "data/CEventStyle.h"
#include "data/EventSetup.h"
#include "data/VLCalDoc.h"
#include "data/VLEventRule.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"

#include "VLSpinDateEditCtrl.h"
#include "modules/Modules.h"
#include "resources/ModuleTable.h"
#include "resources/Resources.h"
#include "ui/CComboBox.h"
#include "ui/CDialog.h"
#include "ui/CEdit.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// DllMain sets this at process attach. Text and ModuleResources both look things up through it, so
// it must be in place before either is used.
HINSTANCE g_module = nullptr;

// Entries without a value count on from the one above, so adding one in the middle shifts those
// after it. The numbers must match the library's dialog and string resources, and the tests use
// them as plain literals.
enum : UINT {
    IDD_BIRTHDAY1 = 27101,
    IDD_BIRTHDAY2,
    IDD_VACATION1,
    IDD_VACATION2,
    IDD_VACATION3,
    IDD_TODO,
    IDC_NAME = 27111,
    IDC_BIRTH = 27112,
    IDC_BIRTH_SPIN = 27113,
    IDC_BIRTHDAY_CATEGORY = 27121,
    IDC_BIRTHDAY_TEXT = 27122,
    IDC_DESCRIPTION = 27131,
    IDC_FIRST = 27141,
    IDC_FIRST_SPIN = 27142,
    IDC_LAST = 27143,
    IDC_LAST_SPIN = 27144,
    IDC_VACATION_CATEGORY = 27151,
    IDC_BANNER = 27152,
    // First of forty ids, four to a row: the tenth row ends at 27200 + 9 * 4 + 3 = 27239.
    // CTodoDlg::Id does the sum.
    IDC_TODO_FIRST = 27200,
    IDS_NEED_NAME = 27160,
    IDS_NEED_DESCRIPTION,
    IDS_END_BEFORE_START,
    IDS_BAD_DATE,
    IDS_BAD_PRIORITY,
    IDS_NO_LIST,
    IDS_BIRTHDAY_TEXT,
    IDS_CAPTION,
};
constexpr int kTodoRows = 10;
// The banner effect of an event's banner data.
constexpr DWORD kBannerEffect = 2;

// The buffer starts zeroed, so a string that cannot be loaded comes back empty; one longer than
// 255 characters is cut.
CString Text(UINT id) {
    char text[256] = {};
    LoadString(g_module, id, text, sizeof text);
    return CString(text);
}

// What the steps of one wizard hand on to the next.
struct WizardState {
    // The first birthday step stores name and birth once both have passed its checks; the second
    // builds its text from the one and its rule from the other.
    CString name;
    VLDate birth;
    // The first vacation step stores the description and the second the dates; the third makes the
    // event from all three.
    CString description;
    VLDate first, last;
} g_state;

// The dialogs come from this library's own resources, apart from the program's.
class ModuleResources {
public:
    // The old handle is read in the initializer, before the body replaces it, so that the
    // destructor can put it back.
    ModuleResources() : m_previous(AfxGetResourceHandle()) { AfxSetResourceHandle(g_module); }
    ~ModuleResources() { AfxSetResourceHandle(m_previous); }

private:
    HINSTANCE m_previous;
};

// Derived dialogs fill their controls in OnInitDialog and check them in OnOK. A failed check
// returns through Refuse without reaching EndDialog, so the dialog stays open for another try.
class CWizardStep : public CDialog {
public:
    using CDialog::CDialog;

protected:
    // Refuses OK: the message, and the field keeps the focus.
    void Refuse(UINT message, int field) {
        ::MessageBox(m_hWnd, Text(message), Text(IDS_CAPTION), MB_OK | MB_ICONEXCLAMATION);
        // The focus moves after the message box has closed, so the user lands in the field to
        // correct.
        if (CWnd* w = GetDlgItem(field)) GotoDlgCtrl(w);
    }
    // The category list as a combo box of its own: the window object GetDlgItem answers is a plain one.
    CComboBox* CategoryBox(int comboId) {
        // Attaches on the first call only; later calls find m_hWnd set and reuse the same object.
        // The answer is null when the dialog has no such control.
        if (!m_categoryBox.m_hWnd && ::GetDlgItem(m_hWnd, comboId))
            m_categoryBox.SubclassDlgItem(UINT(comboId), this);
        return m_categoryBox.m_hWnd ? &m_categoryBox : nullptr;
    }
    // Fills the box with the program's categories and selects one: the current list's default
    // style if it has one, otherwise the normal style.
    void FillCategories(int comboId) {
        CComboBox* combo = CategoryBox(comboId);
        CVelmainApp* app = GetVelmainApp();
        if (!combo || !app) return;
        CEventList* list = app->GetCurrentEventListPtr();
        const POSITION preferred =
            list && list->GetDefaultStyle() ? list->GetDefaultStyle() : app->m_Categories.GetNormalStyle();
        m_categories.clear();
        for (POSITION pos = app->m_Categories.GetHeadPosition(); pos;) {
            // GetNext moves pos on, so the position of the style about to be read is kept first.
            const POSITION here = pos;
            auto* style = static_cast<CEventStyle*>(app->m_Categories.GetNext(pos));
            const int item = combo->AddString(style->Name());
            // A sorting combo box may place an item elsewhere than at the end, so each item
            // carries its index into m_categories instead of relying on its row.
            combo->SetItemData(item, DWORD_PTR(m_categories.size()));
            m_categories.push_back(here);
            if (here == preferred) combo->SetCurSel(item);
        }
        // When the preferred style was not among the categories nothing is selected yet, and the
        // first item is taken.
        if (combo->GetCurSel() < 0 && combo->GetCount() > 0) combo->SetCurSel(0);
    }
    // Goes from the selected row through its item data back to the position FillCategories stored.
    // With no box, no selection or an index out of range the result is null.
    POSITION ChosenCategory(int comboId) {
        CComboBox* combo = CategoryBox(comboId);
        const int item = combo ? combo->GetCurSel() : -1;
        if (item < 0) return nullptr;
        const size_t index = size_t(combo->GetItemData(item));
        return index < m_categories.size() ? m_categories[index] : nullptr;
    }
    // Spaces at both ends are dropped, so a field holding only blanks counts as empty in the OnOK
    // checks. A missing control also gives an empty text.
    CString FieldText(int id) {
        CString text;
        if (CWnd* w = GetDlgItem(id)) w->GetWindowText(text);
        text.TrimLeft();
        text.TrimRight();
        return text;
    }
    // Positions in the program's category list, in the order FillCategories read them; the item
    // data of the combo box indexes this vector.
    std::vector<POSITION> m_categories;
    CComboBox m_categoryBox;
};

// The list the events go into; a message when there is none.
CEventList* TargetList(CWnd* owner) {
    CVelmainApp* app = GetVelmainApp();
    CEventList* list = app ? app->GetCurrentEventListPtr() : nullptr;
    // Callers return on null without closing the dialog, so what was typed is still there after
    // the message.
    if (!list)
        ::MessageBox(owner ? owner->m_hWnd : nullptr, Text(IDS_NO_LIST), Text(IDS_CAPTION),
                     MB_OK | MB_ICONEXCLAMATION);
    return list;
}

// Called after the events have been added, so that the recomputation takes them in. Without a
// program object, a current calendar document or a calendar it does nothing.
void RecomputeCalendar() {
    CVelmainApp* app = GetVelmainApp();
    if (app && app->m_pCurrentCalDoc)
        if (CCalendar* calendar = app->m_pCurrentCalDoc->Calendar()) calendar->ReviseOccurences();
}

class CBirthday1Dlg : public CWizardStep {
public:
    CBirthday1Dlg() : CWizardStep(IDD_BIRTHDAY1) {}
    VLSpinDateEditCtrl m_birth;

protected:
    BOOL OnInitDialog() override {
        CWizardStep::OnInitDialog();
        // The edit is attached to its window before the range and the date are given to it; the
        // range call also names the spin control that goes with it.
        m_birth.SubclassDlgItem(IDC_BIRTH, this);
        m_birth.SetRange(-16000, 16000, IDC_BIRTH_SPIN);
        // DoBirthdayWiz1Dlg has already set today, so this only steps in when the stored date is
        // not valid.
        if (!g_state.birth.IsValidDate()) g_state.birth.SetDateToday(FALSE);
        m_birth.SetDate(g_state.birth);
        ::SetDlgItemText(m_hWnd, IDC_NAME, g_state.name);
        CenterWindow();
        return TRUE;
    }
    void OnOK() override {
        const CString name = FieldText(IDC_NAME);
        if (name.IsEmpty()) return Refuse(IDS_NEED_NAME, IDC_NAME);
        VLDate birth = m_birth.GetDate();
        if (!birth.IsValidDate()) return Refuse(IDS_BAD_DATE, IDC_BIRTH);
        // Stored only after both checks have passed, so a refused OK leaves the shared state as it
        // was.
        g_state.name = name;
        g_state.birth = birth;
        EndDialog(IDOK);
    }
};

// Turns the name and birth date left by the first step into one yearly event. The suggested text
// can be edited, but not left empty.
class CBirthday2Dlg : public CWizardStep {
public:
    CBirthday2Dlg() : CWizardStep(IDD_BIRTHDAY2) {}

protected:
    BOOL OnInitDialog() override {
        CWizardStep::OnInitDialog();
        FillCategories(IDC_BIRTHDAY_CATEGORY);
        char text[256];
        // The string resource is the format and the name its argument: "Ada" gives "&birthday of
        // Ada". Both temporary strings live until the call returns, and snprintf cuts the result
        // to fit the buffer.
        std::snprintf(text, sizeof text, LPCSTR(Text(IDS_BIRTHDAY_TEXT)), LPCSTR(g_state.name));
        ::SetDlgItemText(m_hWnd, IDC_BIRTHDAY_TEXT, text);
        CenterWindow();
        return TRUE;
    }
    void OnOK() override {
        const CString text = FieldText(IDC_BIRTHDAY_TEXT);
        if (text.IsEmpty()) return Refuse(IDS_NEED_NAME, IDC_BIRTHDAY_TEXT);
        CEventList* list = TargetList(this);
        if (!list) return;
        // Every year on the month and day of birth, from the birth date on.
        VLEventRule rule;
        // Defaults first: the assignments below then replace only the fields that make the event a
        // birthday.
        SetDefaultEventRule(&rule);
        // For a birth on 14 March 1990 the month set is MakeMonthSet(3) and the day 14; the start
        // date keeps March 1989 and earlier out.
        rule.months = MakeMonthSet(g_state.birth.GetMonth());
        rule.dayOfMonth = static_cast<signed char>(g_state.birth.GetDay());
        rule.year = -2;
        rule.startDate = g_state.birth;
        list->AddEvent(rule, text, CString(""), ChosenCategory(IDC_BIRTHDAY_CATEGORY), FALSE);
        RecomputeCalendar();
        EndDialog(IDOK);
    }
};

class CVacation1Dlg : public CWizardStep {
public:
    CVacation1Dlg() : CWizardStep(IDD_VACATION1) {}

protected:
    BOOL OnInitDialog() override {
        CWizardStep::OnInitDialog();
        ::SetDlgItemText(m_hWnd, IDC_DESCRIPTION, g_state.description);
        CenterWindow();
        return TRUE;
    }
    void OnOK() override {
        const CString description = FieldText(IDC_DESCRIPTION);
        if (description.IsEmpty()) return Refuse(IDS_NEED_DESCRIPTION, IDC_DESCRIPTION);
        g_state.description = description;
        EndDialog(IDOK);
    }
};

// Edits the two ends of the vacation and passes them on only as a valid pair, so the third step
// can use them without checking again.
class CVacation2Dlg : public CWizardStep {
public:
    CVacation2Dlg() : CWizardStep(IDD_VACATION2) {}
    VLSpinDateEditCtrl m_first, m_last;

protected:
    BOOL OnInitDialog() override {
        CWizardStep::OnInitDialog();
        m_first.SubclassDlgItem(IDC_FIRST, this);
        m_first.SetRange(-16000, 16000, IDC_FIRST_SPIN);
        m_last.SubclassDlgItem(IDC_LAST, this);
        m_last.SetRange(-16000, 16000, IDC_LAST_SPIN);
        if (!g_state.first.IsValidDate()) g_state.first.SetDateToday(FALSE);
        // An unset last day starts out equal to the first, which is already a valid range of one
        // day.
        if (!g_state.last.IsValidDate()) g_state.last = g_state.first;
        m_first.SetDate(g_state.first);
        m_last.SetDate(g_state.last);
        CenterWindow();
        return TRUE;
    }
    void OnOK() override {
        VLDate first = m_first.GetDate(), last = m_last.GetDate();
        if (!first.IsValidDate()) return Refuse(IDS_BAD_DATE, IDC_FIRST);
        if (!last.IsValidDate()) return Refuse(IDS_BAD_DATE, IDC_LAST);
        // Compares day numbers, so months and years need no separate handling. Equal days pass as
        // a one-day vacation; 10 July to 3 July is refused, with the focus on the last day.
        if (last.JulianDate() < first.JulianDate()) return Refuse(IDS_END_BEFORE_START, IDC_LAST);
        g_state.first = first;
        g_state.last = last;
        EndDialog(IDOK);
    }
};

class CVacation3Dlg : public CWizardStep {
public:
    CVacation3Dlg() : CWizardStep(IDD_VACATION3) {}

protected:
    BOOL OnInitDialog() override {
        CWizardStep::OnInitDialog();
        FillCategories(IDC_VACATION_CATEGORY);
        ::CheckDlgButton(m_hWnd, IDC_BANNER, BST_CHECKED);
        CenterWindow();
        return TRUE;
    }
    void OnOK() override {
        CEventList* list = TargetList(this);
        if (!list) return;
        // Every day from the first to the last.
        VLEventRule rule;
        SetDefaultEventRule(&rule);
        // Both ends count: 3 July to 10 July gives eight occurrences.
        rule.startDate = g_state.first;
        rule.untilDate = g_state.last;
        VLBannerData banner;
        // With the box unchecked the banner data stays as constructed; AddEvent gets it either
        // way.
        if (::IsDlgButtonChecked(m_hWnd, IDC_BANNER)) banner.effect = kBannerEffect;
        list->AddEvent(rule, g_state.description, CString(""), ChosenCategory(IDC_VACATION_CATEGORY), banner,
                       FALSE);
        RecomputeCalendar();
        EndDialog(IDOK);
    }
};

// OnOK first reads and checks every row and only then adds events, so a bad row further down
// cannot leave half the list added.
class CTodoDlg : public CWizardStep {
public:
    CTodoDlg() : CWizardStep(IDD_TODO) {}
    VLSpinDateEditCtrl m_dates[kTodoRows];

protected:
    // Column 0 is the text, 1 the date, 2 its spin control and 3 the priority. The date of the
    // third row is 27200 + 2 * 4 + 1 = 27209.
    static int Id(int row, int column) { return int(IDC_TODO_FIRST) + row * 4 + column; }
    BOOL OnInitDialog() override {
        CWizardStep::OnInitDialog();
        VLDate today;
        today.SetDateToday(FALSE);
        for (int row = 0; row < kTodoRows; ++row) {
            m_dates[row].SubclassDlgItem(UINT(Id(row, 1)), this);
            m_dates[row].SetRange(-16000, 16000, UINT(Id(row, 2)));
            m_dates[row].SetDate(today);
            ::SetDlgItemText(m_hWnd, Id(row, 3), "5");
        }
        CenterWindow();
        return TRUE;
    }
    void OnOK() override {
        struct Item {
            CString text;
            VLDate date;
            int priority;
        };
        std::vector<Item> items;
        for (int row = 0; row < kTodoRows; ++row) {
            const CString text = FieldText(Id(row, 0));
            // A row without text is skipped before its date and priority are looked at, so the
            // preset values of unused rows do no harm.
            if (text.IsEmpty()) continue;
            VLDate date = m_dates[row].GetDate();
            if (!date.IsValidDate()) return Refuse(IDS_BAD_DATE, Id(row, 1));
            const CString priority = FieldText(Id(row, 3));
            // atoi gives 0 for an empty or non-numeric field, which the range check below then
            // refuses.
            const int value = std::atoi(LPCSTR(priority));
            if (value < 1 || value > 10) return Refuse(IDS_BAD_PRIORITY, Id(row, 3));
            items.push_back({text, date, value});
        }
        // With no row filled in, OK simply closes the dialog; neither an event list nor a
        // recomputation is needed.
        if (!items.empty()) {
            CEventList* list = TargetList(this);
            if (!list) return;
            for (Item& item : items) {
                VLEventRule rule;
                SetDefaultEventRule(&rule);
                // The same day as start and end limits the event to a single occurrence.
                rule.startDate = rule.untilDate = item.date;
                rule.priority = BYTE(item.priority);
                list->AddEvent(rule, item.text, FALSE);
            }
            // Once after the loop, rather than once for each item.
            RecomputeCalendar();
        }
        EndDialog(IDOK);
    }
};

// The resource switch is declared before the dialog, so it covers the dialog's construction and
// modal loop and is undone only after the dialog is destroyed. Returns 1 for OK and 0 for any
// other ending.
template <class Dlg> int Run() {
    ModuleResources resources;
    Dlg dlg;
    return dlg.DoModal() == IDOK ? 1 : 0;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // The library's ids are its own: it stays off the program's resource chain.
        g_module = module;
        VLLeaveResourceChain(module);
    }
    return TRUE;
}

// Clears what an earlier run left behind, so each birthday wizard starts with an empty name and
// today's date.
__attribute__((visibility("default"))) int DoBirthdayWiz1Dlg() {
    g_state.name.Empty();
    g_state.birth.SetDateToday(FALSE);
    return Run<CBirthday1Dlg>();
}

// Resets nothing: it relies on the name and date stored by a first step that ended with 1.
__attribute__((visibility("default"))) int DoBirthdayWiz2Dlg() {
    return Run<CBirthday2Dlg>();
}

// Resets all three vacation fields, including the dates that only the second step shows.
__attribute__((visibility("default"))) int DoVacationWiz1Dlg() {
    g_state.description.Empty();
    g_state.first.SetDateToday(FALSE);
    g_state.last = g_state.first;
    return Run<CVacation1Dlg>();
}

__attribute__((visibility("default"))) int DoVacationWiz2Dlg() {
    return Run<CVacation2Dlg>();
}

// Run it after the first two vacation steps have ended with 1, since it takes the description and
// dates from g_state as they stand.
__attribute__((visibility("default"))) int DoVacationWiz3Dlg() {
    return Run<CVacation3Dlg>();
}

__attribute__((visibility("default"))) int DoTodoDlg() {
    return Run<CTodoDlg>();
}

} // extern "C"
