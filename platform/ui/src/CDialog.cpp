/*
 * Builds dialog windows from templates, runs them modally or modeless, and moves data between
 * controls and members. The constructors or Create note the template and parent, and Build ties
 * the new window to this object through the creation hook. WM_INITDIALOG then reaches
 * OnInitDialog, which fills the controls. OK reads them back before it ends the dialog, while
 * Cancel ends it without reading.
 */
#include "ui/CDialog.h"

#include "DialogInternal.h"
#include "gdi/SystemMetrics.h"

namespace {

INT_PTR CALLBACK AfxDlgProc(HWND h, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return FALSE;
    auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(h));
    // A window without a CDialog object gets TRUE, which asks for the default focus.
    return dlg ? dlg->OnInitDialog() : TRUE;
}

} // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT id, CWnd* parent) : m_lpszTemplateName(MAKEINTRESOURCE(id)), m_pParentWnd(parent) {
    m_nIDHelp = id;
}

CDialog::CDialog(LPCSTR name, CWnd* parent) : m_pParentWnd(parent) {
    // Values below 0x10000 are resource ids, not addresses, and must not be read as text. A real
    // name is copied, so the caller's string need not outlive the constructor.
    if (reinterpret_cast<uintptr_t>(name) < 0x10000) {
        m_lpszTemplateName = name;
    } else {
        m_strTemplateName = name;
        m_lpszTemplateName = m_strTemplateName;
    }
}

HWND CDialog::Build(bool modal) {
    // One object holds one window at a time, so a second build while the first is open fails.
    if (m_hWnd || !m_lpszTemplateName) return nullptr;
    HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    VLHookWindowCreation(this);
    HWND h = VLBuildDialog(nullptr, m_lpszTemplateName, owner, &AfxDlgProc, 0, modal);
    // Disarms the hook in case no window was made; otherwise the next unrelated window would be
    // bound to this dialog.
    VLHookWindowCreation(nullptr);
    return h;
}

INT_PTR CDialog::DoModal() {
    HWND h = Build(true);
    if (!h) {
        // A build can fail after the window was attached. If that window is gone, the stale handle
        // is dropped so the object can be used again; a dialog that is still open keeps its
        // handle.
        if (m_hWnd && !IsWindow(m_hWnd)) Detach();
        return -1;
    }
    return VLRunDialogModal(h, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr);
}

// Like DoModal, but the template comes from memory, and the hook is armed and disarmed here
// because Build is bypassed.
INT_PTR CDialog::DoModalIndirect(const void* bytes, size_t size, UINT scriptId) {
    if (m_hWnd) return -1;
    HWND owner = m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr;
    VLHookWindowCreation(this);
    HWND h = VLBuildDialogIndirect(bytes, size, owner, &AfxDlgProc, 0, scriptId);
    VLHookWindowCreation(nullptr);
    if (!h) {
        if (m_hWnd && !IsWindow(m_hWnd)) Detach();
        return -1;
    }
    return VLRunDialogModal(h, owner);
}

BOOL CDialog::Create(UINT id, CWnd* parent) {
    m_lpszTemplateName = MAKEINTRESOURCE(id);
    m_pParentWnd = parent;
    return Build(false) != nullptr;
}

BOOL CDialog::Create(LPCSTR name, CWnd* parent) {
    // A template id made with MAKEINTRESOURCE is no text to copy.
    const bool byId = reinterpret_cast<uintptr_t>(name) < 0x10000;
    if (!byId) m_strTemplateName = name;
    m_lpszTemplateName = byId ? name : LPCSTR(m_strTemplateName);
    m_pParentWnd = parent;
    return Build(false) != nullptr;
}

void CDialog::EndDialog(int n) {
    ::EndDialog(m_hWnd, n);
}

void CDialog::CenterWindow(CWnd* alt) {
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND owner = alt ? alt->GetSafeHwnd() : ::GetParent(m_hWnd);
    if (owner) ::GetWindowRect(owner, &area);
    RECT rc;
    GetWindowRect(&rc);
    int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
    // Centres in the owner's rectangle or the screen: a dialog 300 wide in an area from 0 to 800
    // gets x = 250.
    int x = area.left + (area.right - area.left - cx) / 2, y = area.top + (area.bottom - area.top - cy) / 2;
    // A child window is placed in its parent's client coordinates, so the screen position is
    // converted.
    if (GetStyle() & WS_CHILD) {
        POINT o{x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &o);
        x = o.x, y = o.y;
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}
void CDialog::OnOK() {
    // A failed validation keeps the dialog open with the focus on the control at fault.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}
void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

BOOL CDialog::PreTranslateMessage(MSG* m) {
    // Lets the dialog take Tab, Enter, Escape and other dialog keys before the message is
    // dispatched.
    return m_hWnd && ::IsDialogMessage(m_hWnd, m);
}
void CDialog::GotoDlgCtrl(CWnd* ctl) {
    // TRUE in lParam says that wParam is a window handle. NextDlgCtrl and PrevDlgCtrl pass 0
    // there, and wParam then gives the direction.
    if (ctl) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, WPARAM(reinterpret_cast<uintptr_t>(ctl->m_hWnd)), TRUE);
}
void CDialog::NextDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}
void CDialog::PrevDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}
void CDialog::SetDefID(UINT id) {
    ::SendMessage(m_hWnd, DM_SETDEFID, id, 0);
}
DWORD CDialog::GetDefID() const {
    return DWORD(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}
