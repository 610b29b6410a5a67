#pragma once
// The group page: a new group by name, or one of Program Manager's existing groups.

#include "velsetup/CWizardDialog.h"

#include "ui/CListBox.h"

class CGroupDialog : public CWizardDialog {
public:
    CGroupDialog() : CWizardDialog(106, 108) {}
    BOOL OnInitDialog() override;
    void OnOK() override;

    CListBox m_groups;

protected:
    void OnGroupSelected();
    void OnNameTyped();
    DECLARE_MESSAGE_MAP()
};
