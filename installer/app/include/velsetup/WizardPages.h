#pragma once
// The pages of the install road up to the installation type, and the pages that end it.

#include "velsetup/CWizardDialog.h"

class CWelcomeDialog : public CWizardDialog {
public:
    CWelcomeDialog() : CWizardDialog(102, 114) {}
    BOOL OnInitDialog() override;
};

class CReadingInfoDialog : public CWizardDialog {
public:
    explicit CReadingInfoDialog(LONG next) : CWizardDialog(114, next) {}
    BOOL OnInitDialog() override;
    UINT DoWork() override;
};

class CInstallTypeDialog : public CWizardDialog {
public:
    CInstallTypeDialog() : CWizardDialog(125, 1537) {}
    BOOL OnInitDialog() override;

protected:
    void OnTypical();
    void OnCompact();
    void OnTypeBack();
    void OnCustom();
    DECLARE_MESSAGE_MAP()

private:
    // Asks, and on Yes selects the options the flag picks and goes on to the copy.
    void Choose(BOOL typical);
    enum Pick { kPickTypical, kPickCompact, kPickSelected };
    // Selects the groups and marks the entries of the options picked, then goes on to the copy.
    void SelectAndGo(Pick pick);
};

class CConditionsDialog : public CWizardDialog {
public:
    CConditionsDialog() : CWizardDialog(1537, 104) {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL ShouldShow() override { return !ConditionsMet(); }
    BOOL ConditionsMet() const { return TRUE; }

    CString m_conditions;
};

class CDoneDialog : public CWizardDialog {
public:
    CDoneDialog() : CWizardDialog(115, kEndOfRoad) {}
    BOOL OnInitDialog() override;
};

class CAbortedDialog : public CWizardDialog {
public:
    CAbortedDialog() : CWizardDialog(116, kEndOfRoad) {}
    BOOL OnInitDialog() override;
};
