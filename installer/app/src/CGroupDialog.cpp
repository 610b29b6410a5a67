/*
 * Lets the user name a new program group or pick an existing one, and stores the choice in the
 * application's m_groupName. Picking from the list or typing a name switches the radio buttons,
 * and OnOK reads whichever source is checked.
 */
#include "velsetup/CGroupDialog.h"

#include "velsetup/CInstallApp.h"
#include "velsetup/CProgman.h"
#include "velsetup/DialogHelpers.h"

#include "ui/Dialogs.h"

namespace {
constexpr int kNewGroup = 1004, kExistingGroup = 1005, kNameEdit = 1006, kGroupList = 1007;
} // namespace

BEGIN_MESSAGE_MAP(CGroupDialog, CWizardDialog)
ON_LBN_SELCHANGE(kGroupList, OnGroupSelected)
ON_EN_CHANGE(kNameEdit, OnNameTyped)
END_MESSAGE_MAP()

BOOL CGroupDialog::OnInitDialog() {
    CWizardDialog::OnInitDialog();
    m_groups.SubclassDlgItem(kGroupList, this);
    ::CheckRadioButton(m_hWnd, kNewGroup, kExistingGroup, kNewGroup);
    CInstallApp* app = GetInstallApp();
    // Batch mode leaves the list empty, as nobody is there to pick from it, and does not contact
    // the program manager.
    if (!app->IsBatchMode()) {
        CProgman progman;
        progman.ListGroups(m_groups);
        progman.Disconnect();
    }
    // Batch mode confirms the page at once: with an empty edit the group's name would be lost.
    ::SetDlgItemText(m_hWnd, kNameEdit, app->m_groupName);
    return TRUE;
}

void CGroupDialog::OnGroupSelected() {
    ::CheckRadioButton(m_hWnd, kNewGroup, kExistingGroup, kExistingGroup);
}

void CGroupDialog::OnNameTyped() {
    ::CheckRadioButton(m_hWnd, kNewGroup, kExistingGroup, kNewGroup);
}

void CGroupDialog::OnOK() {
    CString name;
    // The radio button decides, so a name left in the edit is ignored once a listed group has been
    // picked.
    if (::IsDlgButtonChecked(m_hWnd, kNewGroup))
        GetDlgItemString(this, kNameEdit, name);
    else
        GetListSelectionText(this, kGroupList, name);
    GetInstallApp()->m_groupName = name;
    CWizardDialog::OnOK();
}
