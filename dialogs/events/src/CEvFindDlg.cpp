/*
 * Searches the open event lists for a text and lets the user edit or delete the event found.
 * m_pCurrent ties the handlers together: OnFindNext passes the last hit to FindEventWithString and
 * stores the new one, OnModify and OnDelete act on it, and a change of the search text drops it.
 * OnCancel stores the last search in the registry; a repeat find reads it back in OnInitDialog and
 * starts searching by itself.
 */
#include "velentry/CEvFindDlg.h"

#include "EventDialogs.h"
#include "data/CEventList.h"
#include "data/EventLists.h"
#include "data/EventSearch.h"
#include "data/VLCalDoc.h"
#include "data/VLEvent.h"
#include "drawing/CCalendar.h"
#include "services/CEventListView.h"
#include "ui/CDocument.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/MessageBox.h"
#include "velbase/VLRegistry.h"
#include "velentry/CEvPropSheet.h"

namespace {

constexpr UINT IDD_FIND = 6701;
constexpr int IDC_SEARCH = 525, IDC_LISTS = 674, IDC_NOTES = 692, IDC_CASE = 1058, IDC_WHOLE = 1059,
              IDC_EVENT = 314, IDC_RULE = 451, IDC_LIST_NAME = 454, IDC_NOTE = 685, IDC_MODIFY = 193,
              IDC_DELETE = 4001, IDC_FIND_NEXT = 483;
constexpr UINT IDS_CLOSE = 7916, IDS_ALL_LISTS = 7917, IDS_DELETE = 7918, IDS_END = 7919, IDS_KEY_TEXT = 7920,
               IDS_KEY_LABEL = 7921, IDS_KEY_CASE = 7922, IDS_KEY_WHOLE = 7923, IDS_KEY_NOTES = 7924;

CString TextOr(UINT id, const char* literal) {
    CString s;
    if (!s.LoadString(id) || s.IsEmpty()) s = literal;
    return s;
}
// Registry value names, taken from the string table first. OnInitDialog and OnCancel both go
// through here, so what one writes the other finds.
CString Key(UINT id) {
    switch (id) {
    case IDS_KEY_TEXT:
        return TextOr(id, "Search String");
    case IDS_KEY_LABEL:
        return TextOr(id, "Event list label");
    case IDS_KEY_CASE:
        return TextOr(id, "Case sensitive");
    case IDS_KEY_WHOLE:
        return TextOr(id, "Match whole word");
    default:
        return TextOr(id, "Search notes");
    }
}
CString Section() {
    return VLRegistry::GetSectionLastFind();
}
} // namespace

BEGIN_MESSAGE_MAP(CEvFindDlg, CDialog)
ON_BN_CLICKED(IDC_MODIFY, OnModify)
ON_BN_CLICKED(IDC_DELETE, OnDelete)
ON_BN_CLICKED(IDC_FIND_NEXT, OnFindNext)
ON_EN_CHANGE(IDC_SEARCH, OnSearchChanged)
END_MESSAGE_MAP()

CEvFindDlg::CEvFindDlg() : CDialog(IDD_FIND) {}

BOOL CEvFindDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const CString all = TextOr(IDS_ALL_LISTS, "All event lists");
    CString label;
    // Case, whole word and notes, in the order of keys below; each stays 0 unless the registry
    // holds exactly "1".
    int flags[3] = {};
    if (m_bRepeat) {
        m_strSearch = VLRegistry::Read(Section(), Key(IDS_KEY_TEXT), "");
        if (!m_strSearch.IsEmpty()) {
            label = VLRegistry::Read(Section(), Key(IDS_KEY_LABEL), "");
            const UINT keys[3] = {IDS_KEY_CASE, IDS_KEY_WHOLE, IDS_KEY_NOTES};
            for (int i = 0; i < 3; ++i)
                flags[i] = VLRegistry::Read(Section(), Key(keys[i]), "0") == "1";
        }
    }
    HWND combo = ::GetDlgItem(m_hWnd, IDC_LISTS);
    ::SendMessage(combo, CB_INSERTSTRING, 0, LPARAM(LPCSTR(all)));
    ::SendMessage(combo, CB_SETITEMDATA, 0, 0);
    // Row 0 is all lists, so 0 also serves as not found: a stored label whose list is no longer
    // open falls back to searching everything.
    int chosen = 0, at = 1;
    eventdlg::ForEachOpenList([&](WORD i, CEventList& list) {
        const CString text = eventdlg::ListLabel(list);
        ::SendMessage(combo, CB_INSERTSTRING, WPARAM(at), LPARAM(LPCSTR(text)));
        ::SendMessage(combo, CB_SETITEMDATA, WPARAM(at), LPARAM(i));
        // Labels can repeat; the first match wins, because chosen is then no longer 0.
        if (m_bRepeat && !chosen && !label.IsEmpty() && text == label) chosen = at;
        ++at;
    });
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    if (m_bRepeat && !m_strSearch.IsEmpty()) {
        m_bCase = flags[0];
        m_bWholeWord = flags[1];
        m_bSearchNotes = flags[2];
        // UpdateData also passes the still empty m_strList to the combo box, so the row is
        // selected after it, not before.
        UpdateData(FALSE);
        ::SendMessage(combo, CB_SETCURSEL, WPARAM(chosen), 0);
        // Posted, not sent: the search has to run after OnSearchChanged below, which enables the
        // button that OnFindNext checks and would wipe a result already shown.
        PostMessage(WM_COMMAND, IDC_FIND_NEXT, 0);
    }
    OnSearchChanged();
    return TRUE;
}

void CEvFindDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_SEARCH, m_strSearch);
    DDX_CBString(pDX, IDC_LISTS, m_strList);
    DDX_Check(pDX, IDC_NOTES, m_bSearchNotes);
    DDX_Check(pDX, IDC_CASE, m_bCase);
    DDX_Check(pDX, IDC_WHOLE, m_bWholeWord);
}

void CEvFindDlg::ClearResult() {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_MODIFY), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_DELETE), FALSE);
    for (int id : {IDC_EVENT, IDC_NOTE, IDC_RULE, IDC_LIST_NAME})
        ::SetDlgItemText(m_hWnd, id, "");
}

void CEvFindDlg::OnSearchChanged() {
    // The enabled state stands in for Enter: a disabled default button does nothing.
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FIND_NEXT),
                   ::GetWindowTextLength(::GetDlgItem(m_hWnd, IDC_SEARCH)) > 0);
    // The old hit belongs to the old text, so the next search starts afresh.
    m_pCurrent = nullptr;
    ClearResult();
}

void CEvFindDlg::OnFindNext() {
    // The repeat find posts its command without a click, so the button's state is checked here as
    // well.
    if (!::IsWindowEnabled(::GetDlgItem(m_hWnd, IDC_FIND_NEXT))) return;
    HWND combo = ::GetDlgItem(m_hWnd, IDC_LISTS);
    int p = int(::SendMessage(combo, CB_GETCURSEL, 0, 0));
    if (p < 0) p = 0;
    const WORD list = WORD(::SendMessage(combo, CB_GETITEMDATA, WPARAM(p), 0));
    // Here the typed text and the check boxes reach the members, which OnCancel later stores.
    UpdateData(TRUE);
    if (m_strSearch.IsEmpty()) {
        m_pCurrent = nullptr;
    } else {
        m_pCurrent =
            FindEventWithString(m_strSearch, list, m_pCurrent, p == 0, m_bCase, m_bWholeWord, m_bSearchNotes);
        // A failed search leaves m_pCurrent null, so the next click starts over instead of going
        // on from the last hit.
        if (!m_pCurrent) AfxMessageBox(TextOr(IDS_END, "End of search"), MB_OK);
    }
    if (!m_pCurrent) {
        ClearResult();
        return;
    }
    char rule[1024] = {};
    RuleString(&m_pCurrent->rule, rule);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_MODIFY), TRUE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_DELETE), TRUE);
    ::SetDlgItemText(m_hWnd, IDC_EVENT, m_pCurrent->text);
    ::SetDlgItemText(m_hWnd, IDC_NOTE, m_pCurrent->note);
    ::SetDlgItemText(m_hWnd, IDC_RULE, rule);
    CEventList* owner = m_pCurrent->GetPtrToContainingEventList();
    ::SetDlgItemText(m_hWnd, IDC_LIST_NAME, owner ? eventdlg::ListLabel(*owner) : CString());
}

void CEvFindDlg::OnModify() {
    if (!m_pCurrent) return;
    // A changed event cannot be taken back by leaving the dialog, so Cancel turns into Close.
    if (DoEventPropertiesDlg(0, m_pCurrent) == 1)
        ::SetDlgItemText(m_hWnd, IDCANCEL, TextOr(IDS_CLOSE, "Close"));
}

void CEvFindDlg::OnDelete() {
    if (!m_pCurrent) return;
    CString question = TextOr(IDS_DELETE, "Delete the event - %s?");
    // Substituted by hand: neither the string nor the event's text is a format.
    const int at = question.Find("%s");
    // With the default text, %s is at 19: the result is the first 19 characters, the event's text,
    // then Mid(21), which is the question mark. A resource without %s is shown as it is.
    if (at >= 0) question = question.Left(at) + m_pCurrent->text + question.Mid(at + 2);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    CEventList* owner = m_pCurrent->GetPtrToContainingEventList();
    if (!owner || !owner->RemoveEvent(m_pCurrent)) return;
    CVelmainApp& app = eventdlg::App();
    if (app.m_pCurrentCalDoc && app.m_pCurrentCalDoc->Calendar())
        app.m_pCurrentCalDoc->Calendar()->ReviseOccurences();
    ::SetDlgItemText(m_hWnd, IDCANCEL, TextOr(IDS_CLOSE, "Close"));
    // The event is gone from its list, so the pointer must not reach the next search or a second
    // delete.
    m_pCurrent = nullptr;
    ClearResult();
}

void CEvFindDlg::OnCancel() {
    // m_strSearch is filled by OnFindNext or by a repeat find, so a text typed but never searched
    // for is not stored.
    if (!m_strSearch.IsEmpty()) {
        HWND combo = ::GetDlgItem(m_hWnd, IDC_LISTS);
        const int p = int(::SendMessage(combo, CB_GETCURSEL, 0, 0));
        CString label = TextOr(IDS_ALL_LISTS, "All event lists");
        if (p > 0) {
            char buf[512] = {};
            ::SendMessage(combo, CB_GETLBTEXT, WPARAM(p), LPARAM(buf));
            label = buf;
        }
        VLRegistry::Write(Section(), Key(IDS_KEY_TEXT), m_strSearch);
        VLRegistry::Write(Section(), Key(IDS_KEY_LABEL), label);
        VLRegistry::Write(Section(), Key(IDS_KEY_CASE), m_bCase ? "1" : "0");
        VLRegistry::Write(Section(), Key(IDS_KEY_WHOLE), m_bWholeWord ? "1" : "0");
        VLRegistry::Write(Section(), Key(IDS_KEY_NOTES), m_bSearchNotes ? "1" : "0");
    }
    CDialog::OnCancel();
}

extern "C" __attribute__((visibility("default"))) BOOL DoEvFindDlg() {
    CEvFindDlg dlg;
    return dlg.DoModal() == IDOK;
}

extern "C" __attribute__((visibility("default"))) BOOL DoEvRepeatFindDlg() {
    CEvFindDlg dlg;
    // Set before DoModal, since OnInitDialog reads it while the dialog opens.
    dlg.m_bRepeat = TRUE;
    return dlg.DoModal() == IDOK;
}
