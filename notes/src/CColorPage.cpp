/*
 * Fills one colour-dialog record at construction and runs the system dialog on it from two places:
 * window creation, which ignores the answer, and DoModal, which first sets the main window as
 * owner.
 */
#include "notes/CColorPage.h"

#include "notes/NotesIds.h"
#include "resources/Resources.h"
#include "ui/CWinApp.h"

IMPLEMENT_DYNCREATE(CColorPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CColorPage, CPropertyPage)
ON_WM_CREATE()
END_MESSAGE_MAP()

CColorPage::CColorPage() : CPropertyPage(IDD_COLORPAGE) {
    m_cc = CHOOSECOLOR{};
    // The structure's size on the 32-bit system, which the dialog does not check.
    m_cc.lStructSize = 36;
    m_cc.hInstance = reinterpret_cast<HWND>(AfxGetInstanceHandle());
    m_cc.rgbResult = 0x00004000;
    m_cc.Flags = CC_RGBINIT | CC_PREVENTFULLOPEN | CC_ENABLETEMPLATE;
    m_cc.lpTemplateName = MAKEINTRESOURCE(IDD_COLORPAGE);
}

INT_PTR CColorPage::DoModal() {
    CWnd* owner = AfxGetMainWnd();
    m_cc.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
    INT_PTR result = ChooseColor(&m_cc);
    return result ? result : IDCANCEL;
}

int CColorPage::OnCreate(LPCREATESTRUCT) {
    ChooseColor(&m_cc);
    // Zero lets window creation continue however the dialog ended; -1 would destroy the window.
    return 0;
}
