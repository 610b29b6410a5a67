/*
 * Shows the splash dialog as a modeless window in the middle of the screen and attaches the icon
 * button to its icon control.
 */
#include "notes/CNoteSplashWnd.h"

#include "gdi/SystemMetrics.h"
#include "notes/NotesIds.h"

CNoteSplashWnd::CNoteSplashWnd() : CDialog(IDD_SPLASH) {}

BOOL CNoteSplashWnd::Create(CWnd* pParent) {
    return CDialog::Create(IDD_SPLASH, pParent);
}

BOOL CNoteSplashWnd::OnInitDialog() {
    CDialog::OnInitDialog();
    // Centred on the screen whatever the owner.
    RECT rc;
    GetWindowRect(&rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    SetWindowPos(nullptr, (GetSystemMetrics(SM_CXSCREEN) - cx) / 2, (GetSystemMetrics(SM_CYSCREEN) - cy) / 2,
                 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The control must be attached before SizeToIcon, which resizes its window.
    m_icon.SubclassDlgItem(IDC_ICONBUTTON, this);
    m_icon.SizeToIcon();
    return TRUE;
}
