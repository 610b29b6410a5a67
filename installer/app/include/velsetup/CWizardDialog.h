#pragma once
// The pages of the installer: modeless dialogs shown one at a time over the background, each knowing its
// template, the page it goes to and the page it came from. GotoDialog moves between them.

#include "ui/CDialog.h"

// Posted by a page to itself once it shows; its own work runs in the handler.
constexpr UINT WM_WIZARD_START = WM_USER + 201;
constexpr UINT IDC_WIZARD_BACK = 1027;
// The end of the road.
constexpr LONG kEndOfRoad = -1;

class CWizardDialog : public CDialog {
public:
    CWizardDialog(UINT templateId, LONG next);

    UINT m_template;
    LONG m_next;
    UINT m_back = 0;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    virtual void PositionWindow();
    // The id of the page to go to next, or 0 to stay.
    virtual UINT DoWork();
    virtual BOOL ConfirmCancel();
    virtual BOOL ShouldShow();

    // The modeless window from the template the page was made with, owned by the background.
    BOOL CreatePage(CWnd* owner) { return CDialog::Create(m_lpszTemplateName, owner); }

protected:
    void PostNcDestroy() override;
    void OnBack();
    LRESULT OnWizardStart(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

CWizardDialog* GetCurrentPage();
// A template id of the factory table, or kEndOfRoad, which destroys the background and so ends the run.
void GotoDialog(LONG id);
// A new page for a template of the table; none for any other id.
CWizardDialog* CreateWizardDialog(LONG id);

// Tests stand in pages for ids; the stand-in answers null for the others, which the table then makes.
using WizardPageFactory = CWizardDialog* (*)(LONG id);
WizardPageFactory SetExtraPageFactory(WizardPageFactory factory);
