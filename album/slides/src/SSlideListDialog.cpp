/*
 * Lets the user pick categories and show options, using the list box as the working store while
 * the dialog is open. Opening moves each category pointer out of m_categories into the item data
 * of its row, and OK rebuilds the list from the selected rows. The check boxes and the seconds
 * travel through DoDataExchange; the transition is converted by hand on both ways.
 */
#include "slides/SSlideListDialog.h"

#include "ui/DataExchange.h"

namespace {

enum : UINT {
    IDD_SLIDE_LIST = 179,
    IDC_SELECT_ALL = 3,
    IDC_CATEGORIES = 1008,
    IDC_WAIT = 1010,
    IDC_TRANSITION = 1011,
    IDC_SECONDS = 1012,
    IDC_SOUNDS = 1013,
    IDC_REPEAT = 1014,
};

// The transition list's entries; entry i is transition i - 1.
constexpr UINT kTransitionNames[] = {1058, 1057, 1059, 1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068};

} // namespace

BEGIN_MESSAGE_MAP(SSlideListDialog, CDialog)
ON_LBN_SELCHANGE(IDC_CATEGORIES, OnSelChange)
ON_BN_CLICKED(IDC_SELECT_ALL, OnSelectAll)
END_MESSAGE_MAP()

SSlideListDialog::SSlideListDialog(CWnd* pParent) : CDialog(IDD_SLIDE_LIST, pParent) {}

void SSlideListDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TRANSITION, m_cbTransition);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDC_CATEGORIES, m_lbCategories);
    DDX_Check(pDX, IDC_WAIT, m_bWait);
    DDX_Text(pDX, IDC_SECONDS, m_nSeconds);
    DDX_Check(pDX, IDC_REPEAT, m_bRepeat);
    DDX_Check(pDX, IDC_SOUNDS, m_bSounds);
}

BOOL SSlideListDialog::OnInitDialog() {
    // Attaches the control members through DoDataExchange, so it has to precede every use of them.
    CDialog::OnInitDialog();
    m_lbCategories.ResetContent();
    int preselected = -1;
    while (!m_categories.IsEmpty()) {
        auto* category = static_cast<SThing*>(m_categories.RemoveHead());
        const int index = m_lbCategories.AddString(category->GetName().GetText());
        if (index < 0) continue;
        m_lbCategories.SetItemDataPtr(index, category);
        if (m_pPreselected && category == m_pPreselected) preselected = index;
    }
    if (preselected >= 0)
        m_lbCategories.SetSel(preselected, TRUE);
    else if (m_lbCategories.GetCount() > 0)
        m_lbCategories.SelItemRange(TRUE, 0, m_lbCategories.GetCount() - 1);
    EnableOK();
    for (UINT id : kTransitionNames) {
        CString name;
        name.LoadString(id);
        m_cbTransition.AddString(name);
    }
    // Row 0 stands for -1, so a transition of 3 selects row 4, and OnOK subtracts the 1 again.
    m_cbTransition.SetCurSel(m_nTransition + 1);
    return TRUE;
}

void SSlideListDialog::OnOK() {
    // The base OnOK keeps the dialog open when the seconds fail to parse; emptying first keeps a
    // second OK from adding categories twice.
    m_categories.RemoveAll();
    const int count = m_lbCategories.GetCount();
    for (int i = 0; i < count; ++i)
        if (m_lbCategories.GetSel(i) > 0)
            m_categories.AddTail(static_cast<CObject*>(m_lbCategories.GetItemDataPtr(i)));
    m_nTransition = m_cbTransition.GetCurSel() - 1;
    CDialog::OnOK();
}

void SSlideListDialog::OnSelChange() {
    EnableOK();
}

void SSlideListDialog::OnSelectAll() {
    const int count = m_lbCategories.GetCount();
    if (count > 0) m_lbCategories.SelItemRange(TRUE, 0, count - 1);
    // Selecting from code sends no LBN_SELCHANGE, so the button must be updated here.
    EnableOK();
}

void SSlideListDialog::EnableOK() {
    m_btnOK.EnableWindow(m_lbCategories.GetSelCount() > 0);
}
