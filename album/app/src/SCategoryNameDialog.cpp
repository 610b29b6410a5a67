/*
 * Asks for a category's name and description, and can add several categories without closing.
 * Control text and the two members are kept in step by UpdateData, and the buttons follow the name
 * member. OnOK only ends the dialog and leaves the members for its caller, while OnAdd creates the
 * category in the book itself.
 */
#include "app/SCategoryNameDialog.h"

#include "app/SOrrView.h"

#include "model/ResMessage.h"
#include "model/SOrrDoc.h"

#include "ui/DataExchange.h"
#include "ui/Dialogs.h"

namespace {

enum : UINT {
    IDD_CATEGORY_NAME = 132,
    IDC_ADD = 3,
    IDC_NAME = 1003,
    IDC_DESCRIPTION = 10001,
    IDS_NAME_NEEDED = 1083,
    IDS_CLOSE = 1084,
    IDS_NAME_TAKEN = 1140,
};

void ExchangeText(CDataExchange* pDX, int id, SResString& text) {
    CString value = pDX->m_bSaveAndValidate ? CString() : text.GetText();
    DDX_Text(pDX, id, value);
    if (pDX->m_bSaveAndValidate) text = SResString(value);
}

} // namespace

// Compares lower-cased copies, so "Trips" matches an existing "TRIPS". Only the root's direct
// children are looked at.
BOOL BookHasCategoryNamed(SCategory& bookRoot, const CString& name) {
    CString wanted = name;
    wanted.MakeLower();
    for (int i = 0; i < bookRoot.GetChildCount(); ++i) {
        SThing* category = bookRoot.GetChild(i);
        if (!category) continue;
        CString existing = category->GetName().GetText();
        existing.MakeLower();
        if (existing.str() == wanted.str()) return TRUE;
    }
    return FALSE;
}

BEGIN_MESSAGE_MAP(SCategoryNameDialog, SDialog)
ON_EN_CHANGE(IDC_NAME, OnChangeName)
ON_BN_CLICKED(IDC_ADD, OnAdd)
END_MESSAGE_MAP()

SCategoryNameDialog::SCategoryNameDialog(SOrrView* pView, CWnd* pParent)
    : SDialog(IDD_CATEGORY_NAME, pParent), m_pView(pView) {}

void SCategoryNameDialog::DoDataExchange(CDataExchange* pDX) {
    SDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_ADD, m_btnAdd);
    // Filling the name box can raise a change notice while the description box still holds its old
    // text. The flag keeps OnChangeName from reading that old text back over m_description, and
    // restoring the former value keeps nested exchanges correct.
    const BOOL filling = m_bFilling;
    m_bFilling = !pDX->m_bSaveAndValidate;
    ExchangeText(pDX, IDC_NAME, m_name);
    ExchangeText(pDX, IDC_DESCRIPTION, m_description);
    m_bFilling = filling;
}

BOOL SCategoryNameDialog::OnInitDialog() {
    SDialog::OnInitDialog();
    if (m_name.GetText().GetLength()) GotoDlgCtrl(GetDlgItem(IDC_NAME));
    EnableButtons();
    return TRUE;
}

void SCategoryNameDialog::EnableButtons() {
    const BOOL named = m_name.GetText().GetLength() != 0;
    m_btnOK.EnableWindow(named);
    m_btnAdd.EnableWindow(named);
}

void SCategoryNameDialog::OnChangeName() {
    if (m_bFilling) return;
    UpdateData(TRUE);
    EnableButtons();
}

void SCategoryNameDialog::OnOK() {
    UpdateData(TRUE);
    if (m_name.GetText().GetLength()) {
        EndDialog(IDOK);
        return;
    }
    ResMessageBox(SResString(IDS_NAME_NEEDED));
    GotoDlgCtrl(GetDlgItem(IDC_NAME));
}

void SCategoryNameDialog::OnAdd() {
    UpdateData(TRUE);
    SOrrDoc* doc = m_pView ? m_pView->GetOwnerDocument() : nullptr;
    if (!m_name.GetText().GetLength()) {
        ResMessageBox(SResString(IDS_NAME_NEEDED));
    } else if (doc && BookHasCategoryNamed(doc->GetBookRoot(), m_name.GetText())) {
        ResMessageBox(SResString(IDS_NAME_TAKEN));
    } else if (doc) {
        SOrrView::NewCategory(&doc->GetBookRoot(), m_name, m_description);
        // Emptying both members and writing them out readies the boxes for the next category, and
        // EnableButtons then greys the buttons.
        m_name = SResString("");
        m_description = SResString("");
        UpdateData(FALSE);
        EnableButtons();
        // The added category is already in the book and cancelling does not take it out, so the
        // Cancel button gets the IDS_CLOSE text.
        CString close;
        close.LoadString(IDS_CLOSE);
        SetDlgItemText(m_hWnd, IDCANCEL, close);
    }
    GotoDlgCtrl(GetDlgItem(IDC_NAME));
}
