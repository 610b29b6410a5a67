/*
 * Collects a search text, a category text and the field to search. OnInitDialog fills the controls
 * from the members, and only OnOK writes them back, so cancelling leaves the caller's values
 * unchanged.
 */
#include "app/SFindDialog.h"

#include "model/AlbumUtil.h"

#include "ui/Controls.h"
#include "ui/Dialogs.h"

#include <array>
#include <utility>

namespace {

enum : UINT { IDD_FIND = 158, IDC_QUERY = 1002, IDC_CATEGORY = 1003 };

// The field each button stands for; the field 1 (nothing) has none.
constexpr std::array<std::pair<int, LONG>, 5> kFieldButtons{
    {{10000, 0}, {10001, 2}, {10003, 3}, {10004, 4}, {10005, 5}}};

CString ItemText(HWND dlg, int id) {
    char text[1024] = "";
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
}

} // namespace

BEGIN_MESSAGE_MAP(SFindDialog, CDialog)
ON_EN_CHANGE(IDC_QUERY, OnChangeText)
ON_EN_CHANGE(IDC_CATEGORY, OnChangeText)
END_MESSAGE_MAP()

SFindDialog::SFindDialog(CWnd* pParent) : CDialog(IDD_FIND, pParent) {}

BOOL SFindDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CenterDialog(this);
    SetDlgItemText(m_hWnd, IDC_QUERY, m_strQuery.GetText());
    SetDlgItemText(m_hWnd, IDC_CATEGORY, m_strCategory.GetText());
    // The first button is the fallback: field 3 selects 10003, but field 1 matches no pair and
    // selects 10000.
    int button = kFieldButtons[0].first;
    for (const auto& [id, field] : kFieldButtons)
        if (field == m_nField) button = id;
    CheckRadioButton(m_hWnd, kFieldButtons.front().first, kFieldButtons.back().first, button);
    OnChangeText();
    GotoDlgCtrl(GetDlgItem(IDC_CATEGORY));
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move the
    // focus to its default control.
    return FALSE;
}

void SFindDialog::OnChangeText() {
    // One filled box is enough to search; OK is disabled only when both are empty.
    const BOOL some = !ItemText(m_hWnd, IDC_QUERY).IsEmpty() || !ItemText(m_hWnd, IDC_CATEGORY).IsEmpty();
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(some);
}

void SFindDialog::OnOK() {
    m_strQuery = SResString(ItemText(m_hWnd, IDC_QUERY));
    m_strCategory = SResString(ItemText(m_hWnd, IDC_CATEGORY));
    m_nField = 0;
    for (const auto& [id, field] : kFieldButtons)
        if (IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED) m_nField = field;
    CDialog::OnOK();
}
