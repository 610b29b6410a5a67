#pragma once
// The pages of the removal road: the question, the removal itself and its end.

#include "velsetup/CWizardDialog.h"

class CUninstallConfirmDialog : public CWizardDialog {
public:
    CUninstallConfirmDialog() : CWizardDialog(1545, 114) {}
    BOOL OnInitDialog() override;
    // Nothing is lost by leaving here: no question.
    BOOL ConfirmCancel() override { return TRUE; }
};

class CUninstallDialog : public CWizardDialog {
public:
    CUninstallDialog() : CWizardDialog(1546, 1547) {}
    BOOL OnInitDialog() override;
    void OnCancel() override { m_cancelRequested = TRUE; }
    UINT DoWork() override;

    // Shows the file and serves a pending cancel; FALSE once a cancel was confirmed.
    virtual BOOL ShowRemovedFile(LPCSTR path);

    BOOL m_cancelRequested = FALSE;
};

class CUninstallDoneDialog : public CWizardDialog {
public:
    CUninstallDoneDialog() : CWizardDialog(1547, kEndOfRoad) {}
    BOOL OnInitDialog() override;
};
