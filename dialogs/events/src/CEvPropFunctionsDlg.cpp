/*
 * Lets the user pick a topic, then one of its fields, reads out that field's description and puts
 * the field's name into the property sheet's description box. Picks run downwards: OnInitDialog
 * fills the topics and calls OnTopicPicked, which fills the fields and calls OnFieldPicked. The
 * list items carry string ids as item data, so the later steps work from ids and not from list
 * text.
 */
#include "velentry/CEvPropSheet.h"

#include "ui/Controls.h"
#include "ui/ListControls.h"

#include "EventDialogs.h"

namespace {

constexpr UINT IDD_FUNCTIONS_PAGE = 6709;
constexpr int IDC_TOPICS = 1022, IDC_FIELDS = 1021, IDC_FIELD_TEXT = 1037, IDC_PASTE = 1019,
              IDC_DESCRIPTION = 695;

// Both ends are included: 9651 to 9653 gives the fields 9651 and 9653, described by 9652 and 9654.
struct Topic {
    UINT name, first, last;
};
// Field names at odd ids from first to last, each one's description at the next id.
constexpr Topic kTopics[] = {{9501, 9551, 9575}, {9502, 9601, 9633}, {9503, 9651, 9653},
                             {9504, 9701, 9709}, {9505, 9751, 9753}, {9506, 9801, 9813}};

using eventdlg::Text;

} // namespace

BEGIN_MESSAGE_MAP(CEvPropFunctionsDlg, CPropertyPage)
ON_LBN_SELCHANGE(IDC_TOPICS, OnTopicPicked)
ON_LBN_SELCHANGE(IDC_FIELDS, OnFieldPicked)
ON_BN_CLICKED(IDC_PASTE, OnPaste)
END_MESSAGE_MAP()

CEvPropFunctionsDlg::CEvPropFunctionsDlg() : CPropertyPage(IDD_FUNCTIONS_PAGE) {}

BOOL CEvPropFunctionsDlg::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    HWND topics = ::GetDlgItem(m_hWnd, IDC_TOPICS);
    for (const Topic& t : kTopics) {
        // The index returned by the list is used for the item data, so the pair stays together
        // even if the list sorts. One value holds the whole range, last id in the high word and
        // first in the low, so ids must fit in 16 bits.
        const int at = int(::SendMessage(topics, LB_ADDSTRING, 0, LPARAM(LPCSTR(Text(t.name)))));
        ::SendMessage(topics, LB_SETITEMDATA, WPARAM(at), LPARAM(t.last << 16 | t.first));
    }
    ::SendMessage(topics, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the handler has to be called by hand.
    OnTopicPicked();
    return TRUE;
}

void CEvPropFunctionsDlg::OnTopicPicked() {
    HWND topics = ::GetDlgItem(m_hWnd, IDC_TOPICS), fields = ::GetDlgItem(m_hWnd, IDC_FIELDS);
    const int at = int(::SendMessage(topics, LB_GETCURSEL, 0, 0));
    if (at < 0) return;
    const DWORD range = DWORD(::SendMessage(topics, LB_GETITEMDATA, WPARAM(at), 0));
    ::SendMessage(fields, LB_RESETCONTENT, 0, 0);
    for (UINT id = LOWORD(range); id <= HIWORD(range); id += 2) {
        const int item = int(::SendMessage(fields, LB_ADDSTRING, 0, LPARAM(LPCSTR(Text(id)))));
        ::SendMessage(fields, LB_SETITEMDATA, WPARAM(item), LPARAM(id));
    }
    ::SendMessage(fields, LB_SETCURSEL, 0, 0);
    OnFieldPicked();
}

void CEvPropFunctionsDlg::OnFieldPicked() {
    HWND fields = ::GetDlgItem(m_hWnd, IDC_FIELDS);
    const int at = int(::SendMessage(fields, LB_GETCURSEL, 0, 0));
    if (at < 0) return;
    const UINT id = UINT(::SendMessage(fields, LB_GETITEMDATA, WPARAM(at), 0));
    ::SetDlgItemText(m_hWnd, IDC_FIELD_TEXT, Text(id + 1));
}

void CEvPropFunctionsDlg::OnPaste() {
    HWND fields = ::GetDlgItem(m_hWnd, IDC_FIELDS);
    const int at = int(::SendMessage(fields, LB_GETCURSEL, 0, 0));
    if (at < 0) return;
    // The name is loaded again from its id; EM_REPLACESEL then puts it at the caret as a step the
    // user can undo.
    const CString field = Text(UINT(::SendMessage(fields, LB_GETITEMDATA, WPARAM(at), 0)));
    HWND description = ::GetDlgItem(m_pSheet->m_hWnd, IDC_DESCRIPTION);
    ::SendMessage(description, EM_REPLACESEL, TRUE, LPARAM(LPCSTR(field)));
    ::SetFocus(description);
}

BOOL CEvPropFunctionsDlg::OnSetActive() {
    const BOOL shown = CPropertyPage::OnSetActive();
    // A paste goes where the user left the caret, not over the whole selected text.
    HWND description = ::GetDlgItem(m_pSheet->m_hWnd, IDC_DESCRIPTION);
    // A selection from 3 to 8 becomes a bare caret at 8.
    DWORD from = 0, to = 0;
    ::SendMessage(description, EM_GETSEL, WPARAM(&from), LPARAM(&to));
    ::SendMessage(description, EM_SETSEL, WPARAM(to), LPARAM(to));
    ::SendMessage(description, EM_SCROLLCARET, 0, 0);
    return shown;
}
