// The event-list properties sheet: description, read-only flag, default category and priority of each open
// list, kept on copies until OK.

#include <vector>

#include "EventDialogs.h"
#include "data/CEventList.h"
#include "data/CStyleArray.h"
#include "ui/CDocument.h"
#include "ui/CPropertyPage.h"
#include "ui/CPropertySheet.h"
#include "ui/Controls.h"
#include "velentry/EventValues.h"
#include "velentry/SmallDialogs.h"

namespace {

constexpr UINT IDS_SHEET = 26, IDD_FILE_INFO = 724, IDD_DEFAULTS = 725;
constexpr int IDC_LISTS = 674, IDC_DESCRIPTION = 695, IDC_READ_ONLY = 280, IDC_CATEGORY = 511,
              IDC_SECOND_CATEGORY = 650, IDC_PRIORITY = 678;

// One open list's values as edited on the pages. The field order matters: DoEventDefDlg fills them
// by position.
struct ListValues {
    WORD list = 0;
    CString description;
    int readOnly = 0;
    // A position in the application's m_Categories, matched against the item data of the category
    // combo box.
    POSITION category = nullptr;
    BYTE priority = 0;
};

// Both pages hold a reference to this, so the list picked on the first page is the one the second
// shows. chosen is a place in lists, not a list index; Chosen gives null when no list is open.
struct SheetValues {
    std::vector<ListValues> lists;
    size_t chosen = 0;
    ListValues* Chosen() { return chosen < lists.size() ? &lists[chosen] : nullptr; }
};

HWND Ctl(HWND dlg, int id) {
    return ::GetDlgItem(dlg, id);
}

class CEvListFileInfoPage : public CPropertyPage {
public:
    explicit CEvListFileInfoPage(SheetValues& v) : CPropertyPage(IDD_FILE_INFO), m_values(v) {}

protected:
    BOOL OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        HWND combo = Ctl(m_hWnd, IDC_LISTS);
        for (const ListValues& l : m_values.lists) {
            CEventList& list = eventdlg::App().m_EventLists.At(l.list);
            const CString label = eventdlg::ListLabel(list);
            // The returned row is used because a sorted combo box need not add at the end.
            const int at = int(::SendMessage(combo, CB_ADDSTRING, 0, LPARAM(LPCSTR(label))));
            // The list's index: two lists may show the same text.
            ::SendMessage(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(l.list));
        }
        Show();
        return TRUE;
    }
    // The sheet calls this when the page is left and when OK is pressed, so the copies are
    // complete before DoModal returns.
    BOOL OnKillActive() override {
        Store();
        return TRUE;
    }
    // Store must come first, while chosen still names the list whose values the controls hold;
    // otherwise Show would overwrite the edits. With lists 2 and 5 open, picking the row with data
    // 5 sets chosen to 1, and Show then loads that copy.
    void OnListPicked() {
        Store();
        HWND combo = Ctl(m_hWnd, IDC_LISTS);
        const WORD picked =
            WORD(::SendMessage(combo, CB_GETITEMDATA, ::SendMessage(combo, CB_GETCURSEL, 0, 0), 0));
        for (size_t i = 0; i < m_values.lists.size(); ++i)
            if (m_values.lists[i].list == picked) m_values.chosen = i;
        Show();
    }
    // Finds the row by its item data, since the row order may differ from the order in lists.
    // Without a chosen list the description is emptied and the box unchecked.
    void Show() {
        HWND combo = Ctl(m_hWnd, IDC_LISTS);
        ListValues* l = m_values.Chosen();
        const int n = int(::SendMessage(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; l && i < n; ++i)
            if (WORD(::SendMessage(combo, CB_GETITEMDATA, WPARAM(i), 0)) == l->list)
                ::SendMessage(combo, CB_SETCURSEL, WPARAM(i), 0);
        ::SetDlgItemText(m_hWnd, IDC_DESCRIPTION, l ? LPCSTR(l->description) : "");
        ::CheckDlgButton(m_hWnd, IDC_READ_ONLY, l && l->readOnly ? BST_CHECKED : BST_UNCHECKED);
    }
    void Store() {
        ListValues* l = m_values.Chosen();
        if (!l) return;
        char buf[512] = {};
        ::GetDlgItemText(m_hWnd, IDC_DESCRIPTION, buf, sizeof buf);
        l->description = buf;
        l->readOnly = ::IsDlgButtonChecked(m_hWnd, IDC_READ_ONLY) == BST_CHECKED;
    }
    SheetValues& m_values;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEvListFileInfoPage, CPropertyPage)
ON_CBN_SELCHANGE(IDC_LISTS, OnListPicked)
END_MESSAGE_MAP()

class CEvListDefaultsPage : public CPropertyPage {
public:
    explicit CEvListDefaultsPage(SheetValues& v) : CPropertyPage(IDD_DEFAULTS), m_values(v) {}

protected:
    // Selects no row yet: OnSetActive runs after this and picks the rows for the chosen list.
    BOOL OnInitDialog() override {
        CPropertyPage::OnInitDialog();
        ::ShowWindow(Ctl(m_hWnd, IDC_SECOND_CATEGORY), SW_HIDE);
        HWND categories = Ctl(m_hWnd, IDC_CATEGORY);
        CStyleArray& styles = eventdlg::App().m_Categories;
        for (POSITION p = styles.GetHeadPosition(); p;) {
            // GetNext moves p on, so the current style's position is kept first; it becomes the
            // row's item data.
            POSITION at = p;
            styles.GetNext(p);
            if (CEventStyle* s = styles.GetStylePtr(at)) {
                const int i = int(::SendMessage(categories, CB_ADDSTRING, 0, LPARAM(LPCSTR(s->Name()))));
                ::SendMessage(categories, CB_SETITEMDATA, WPARAM(i), LPARAM(at));
            }
        }
        HWND priority = Ctl(m_hWnd, IDC_PRIORITY);
        ::SendMessage(priority, CB_ADDSTRING, 0, LPARAM(""));
        for (int p = 1; p <= 10; ++p)
            ::SendMessage(priority, CB_ADDSTRING, 0, LPARAM(LPCSTR(VLFormat("%d", p))));
        return TRUE;
    }
    // The list may have changed on the other page since this one was last shown.
    BOOL OnSetActive() override {
        ListValues* l = m_values.Chosen();
        HWND categories = Ctl(m_hWnd, IDC_CATEGORY);
        // Stays -1 when the list's category is not among the rows, which clears the selection.
        int pick = -1;
        const int n = int(::SendMessage(categories, CB_GETCOUNT, 0, 0));
        for (int i = 0; l && i < n; ++i)
            if (POSITION(::SendMessage(categories, CB_GETITEMDATA, WPARAM(i), 0)) == l->category) pick = i;
        ::SendMessage(categories, CB_SETCURSEL, WPARAM(pick), 0);
        ::SendMessage(Ctl(m_hWnd, IDC_PRIORITY), CB_SETCURSEL, WPARAM(l ? PriorityEntryOf(l->priority) : -1),
                      0);
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override {
        if (ListValues* l = m_values.Chosen()) {
            HWND categories = Ctl(m_hWnd, IDC_CATEGORY);
            const int c = int(::SendMessage(categories, CB_GETCURSEL, 0, 0));
            // Without a selection the old category is kept, so a list whose category could not be
            // shown does not lose it through a mere visit to this page.
            if (c >= 0) l->category = POSITION(::SendMessage(categories, CB_GETITEMDATA, WPARAM(c), 0));
            const int p = int(::SendMessage(Ctl(m_hWnd, IDC_PRIORITY), CB_GETCURSEL, 0, 0));
            l->priority = BYTE(PriorityOfEntry(p, l->priority));
        }
        return TRUE;
    }
    SheetValues& m_values;
};

} // namespace

extern "C" __attribute__((visibility("default"))) int DoEventDefDlg() {
    CVelmainApp& app = eventdlg::App();
    // Declared before the pages, which hold references to it, so that it outlives them.
    SheetValues values;
    eventdlg::ForEachOpenList([&](WORD i, CEventList& list) {
        values.lists.push_back({i, list.Description(), list.IsReadOnly() ? 1 : 0, list.GetDefaultStyle(),
                                list.GetDefaultPriority()});
    });
    CPropertySheet sheet(IDS_SHEET);
    CEvListFileInfoPage info(values);
    CEvListDefaultsPage defaults(values);
    sheet.AddPage(&info);
    sheet.AddPage(&defaults);
    // Cancel just drops the copies; the pages have not touched the lists themselves.
    if (sheet.DoModal() != IDOK) return 0;
    for (const ListValues& v : values.lists) {
        CEventList& list = app.m_EventLists.At(v.list);
        // Unchanged lists are skipped so that they are not marked as modified. The read-only flags
        // are compared as zero or nonzero, because the copy holds only 0 or 1.
        if (v.description == list.Description() && (v.readOnly != 0) == (list.IsReadOnly() != 0) &&
            v.category == list.GetDefaultStyle() && v.priority == list.GetDefaultPriority())
            continue;
        list.Description() = v.description;
        list.SetReadOnly(v.readOnly);
        list.SetDefaultStyle(v.category);
        list.SetDefaultPriority(v.priority);
        list.SetModifiedFlag(TRUE);
    }
    // 1 means that OK was pressed, even when no list differed.
    return 1;
}
