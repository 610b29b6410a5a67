/*
 * Gives the sheet's pages their common ground: a page finds its parent sheet, edits that sheet's
 * working layout through a cached pointer and commits it on OK. Commands from its controls drop
 * the pending undo and mark the page modified, except while the page is loading them.
 */
#include "velarrange/LayoutSheet.h"

namespace {

// A page destroys itself once more after its default handling; the second call must not come back here.
bool g_bDestroying = false;

} // namespace

CLytPropDlg* CLayoutPropertyPage::Sheet() const {
    return m_hWnd ? dynamic_cast<CLytPropDlg*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))) : nullptr;
}

// Stays null, and is looked up again on the next call, until the page has a window under the
// sheet.
VLLayout* CLayoutPropertyPage::GetLayout() {
    if (!m_pLayout)
        if (CLytPropDlg* sheet = Sheet()) m_pLayout = &sheet->WorkingLayout();
    return m_pLayout;
}

int CLayoutPropertyPage::GetRequestedCtrl() {
    CLytPropDlg* sheet = Sheet();
    return sheet ? sheet->TakeRequestedCtrl() : -1;
}

int CLayoutPropertyPage::GetRequestedItem() {
    CLytPropDlg* sheet = Sheet();
    return sheet ? sheet->TakeRequestedItem() : -1;
}

int CLayoutPropertyPage::GetLayoutType() {
    CLytPropDlg* sheet = Sheet();
    return sheet ? sheet->CurrentLayoutType() : -1;
}

void CLayoutPropertyPage::LoadControls() {
    // A counter rather than a flag, so loads can nest; while it is above zero WindowProc ignores
    // the change commands that filling the controls sends.
    ++m_nLoading;
    UpdateData(FALSE);
    --m_nLoading;
}

void CLayoutPropertyPage::OnOK() {
    CPropertyPage::OnOK();
    if (CLytPropDlg* sheet = Sheet()) sheet->CommitLayout();
}

LRESULT CLayoutPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && !m_nLoading) {
        const UINT code = HIWORD(wParam);
        if (code == 0 || code == 1 || code == EN_CHANGE) {
            if (CLytPropDlg* sheet = Sheet()) sheet->DiscardUndo();
            SetModified(TRUE);
        }
    }
    if (message == WM_DESTROY) {
        LRESULT r = CPropertyPage::WindowProc(message, wParam, lParam);
        if (!g_bDestroying) {
            g_bDestroying = true;
            DestroyWindow();
            g_bDestroying = false;
        }
        return r;
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}
