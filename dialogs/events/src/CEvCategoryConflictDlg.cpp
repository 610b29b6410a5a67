/*
 * Lets the user settle a category name that clashes with an event list by choosing among radio
 * buttons, the last of which opens a field for a new name, and leaves the choice and name in
 * members for the caller.
 */
#include "velentry/CEvCategorySheet.h"

#include "ui/DataExchange.h"
#include "ui/Dialogs.h"

namespace {

constexpr UINT IDD_CONFLICT = 6711;
constexpr int IDC_MESSAGE = 1266, IDC_LIST_SAMPLE = 1024, IDC_PROGRAM_SAMPLE = 1025, IDC_NEW_NAME = 1026;
constexpr int IDC_USE_LIST = 1052, IDC_RENAME = 1054;

CString Text(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

BEGIN_MESSAGE_MAP(CEvCategoryConflictDlg, CDialog)
ON_COMMAND_RANGE(IDC_USE_LIST, IDC_RENAME, OnChoice)
END_MESSAGE_MAP()

CEvCategoryConflictDlg::CEvCategoryConflictDlg(const char* category, const char* eventList)
    : CDialog(IDD_CONFLICT), m_strCategory(category ? category : ""),
      m_strEventList(eventList ? eventList : "") {
    m_strCategory.MakeUpper();
    m_strEventList.MakeUpper();
}

BOOL CEvCategoryConflictDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The code adds no spaces between the pieces, so the four texts must bring their own around
    // the names.
    const CString message =
        Text(7925) + m_strCategory + Text(7926) + m_strEventList + Text(7927) + m_strCategory + Text(7928);
    ::SetDlgItemText(m_hWnd, IDC_MESSAGE, message);
    ::SetDlgItemText(m_hWnd, IDC_LIST_SAMPLE, Text(7929));
    ::SetDlgItemText(m_hWnd, IDC_PROGRAM_SAMPLE, Text(7929));
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_NEW_NAME), m_nChoice == 2);
    return TRUE;
}

void CEvCategoryConflictDlg::DoDataExchange(CDataExchange* pDX) {
    // The index counts from IDC_USE_LIST, so 2 is 1054 - 1052, IDC_RENAME, the value OnInitDialog
    // tests.
    DDX_Radio(pDX, IDC_USE_LIST, m_nChoice);
    DDX_Text(pDX, IDC_NEW_NAME, m_strNewName);
}

void CEvCategoryConflictDlg::OnCancel() {
    // The caller gets what the dialog shows in either case.
    UpdateData(TRUE);
    CDialog::OnCancel();
}

// Asks the button itself, because m_nChoice changes only with the next data exchange.
void CEvCategoryConflictDlg::OnChoice(UINT) {
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_NEW_NAME),
                   ::IsDlgButtonChecked(m_hWnd, IDC_RENAME) == BST_CHECKED);
}
