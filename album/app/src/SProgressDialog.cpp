/*
 * Shows how far a long job has come while the working code keeps the thread. The caller runs
 * Create, then Step after each piece of work and CheckCancel in between; CheckCancel is what pumps
 * messages, so a click on Cancel is noticed there. While a cancellable dialog is up the thread's
 * other windows are disabled, and destruction of the dialog enables them again.
 */
#include "app/SProgressDialog.h"

#include "ui/CWinApp.h"
#include "ui/DataExchange.h"
#include "ui/Dialogs.h"

namespace {

enum : UINT {
    IDD_PROGRESS = 182,
    IDC_PROGRESS = 1021,
    IDC_COUNTER = 1022,
    IDC_MESSAGE = 1023,
    IDS_PERCENT = 1080,
    IDS_COUNT = 1089,
};

// What a person does: keys, clicks, the mouse in or outside a client area, and the title-bar boxes.
bool IsUserInput(UINT message) {
    // Paints (0x000F) and timers (0x0113) fall outside these ranges, so CheckCancel still delivers
    // them to other windows.
    return (message >= 0x0100 && message <= 0x0109) || (message >= 0x0200 && message <= 0x020E) ||
           (message >= 0x00A0 && message <= 0x00AD) || message == WM_SYSCOMMAND;
}

// The main window, unless it is disabled.
CWnd* SafeOwner() {
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd && main->IsWindowEnabled() ? main : nullptr;
}

} // namespace

BEGIN_MESSAGE_MAP(SProgressDialog, CDialog)
ON_WM_DESTROY()
END_MESSAGE_MAP()

SProgressDialog::SProgressDialog(CWnd* pParent) : CDialog(IDD_PROGRESS, pParent) {
    m_strPercentFormat.LoadString(IDS_PERCENT);
    m_strCountFormat.LoadString(IDS_COUNT);
}

SProgressDialog::~SProgressDialog() {
    if (m_hWnd) DestroyWindow();
    // Destroying the window already runs OnDestroy; this second call then finds an empty list and
    // does nothing.
    EnableOtherWindows();
}

void SProgressDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
}

BOOL SProgressDialog::Create(const SResString& title, const SResString& message, int nMinimum, int nMaximum,
                             int nStep, BOOL bCancellable, BOOL bPercent) {
    // Set before CDialog::Create, because OnInitDialog runs inside it and reads these fields.
    m_nMinimum = nMinimum;
    m_nMaximum = nMaximum;
    m_nCurrent = nMinimum;
    m_nStep = nStep;
    m_bCancellable = bCancellable;
    m_bPercent = bPercent;
    m_bCancelled = FALSE;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : SafeOwner();
    if (!CDialog::Create(IDD_PROGRESS, parent)) return FALSE;
    SResString caption(title), line(message);
    SetWindowText(caption.GetText());
    SetDlgItemText(m_hWnd, IDC_MESSAGE, line.GetText());
    m_progress.SetRange32(nMinimum, nMaximum);
    Update();
    // Done last, so that m_hWnd exists and the dialog itself can be left out.
    if (m_bCancellable) DisableOtherWindows();
    return TRUE;
}

BOOL SProgressDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    Update();
    if (!m_bCancellable) {
        CRect button, dialog;
        m_btnCancel.GetWindowRect(&button);
        m_btnCancel.ShowWindow(SW_HIDE);
        GetWindowRect(&dialog);
        // The hidden button's height is cut off the bottom: 150 less 23 gives 127. CenterWindow
        // follows, as it needs the final size.
        SetWindowPos(nullptr, 0, 0, dialog.Width(), dialog.Height() - button.Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CenterWindow(m_pParentWnd);
    Update();
    return TRUE;
}

CString SProgressDialog::CounterText() const {
    CString text;
    // From 10 to 60 at 25, done is 15 and total 50, which gives 30 percent or the pair 15 and 50.
    // The product is 64-bit because done * 100 overflows an int past about 21 million.
    const int done = m_nCurrent - m_nMinimum, total = m_nMaximum - m_nMinimum;
    if (m_bPercent)
        // An empty range is all done.
        text.Format(m_strPercentFormat, total == 0 ? 100 : int(static_cast<long long>(done) * 100 / total));
    else
        text.Format(m_strCountFormat, done, total);
    return text;
}

void SProgressDialog::Update() {
    if (!m_hWnd) return;
    SetDlgItemText(m_hWnd, IDC_COUNTER, CounterText());
    if (m_progress.m_hWnd) m_progress.SetPos(m_nCurrent);
}

void SProgressDialog::Step() {
    m_nCurrent += m_nStep;
    Update();
}

BOOL SProgressDialog::CheckCancel() {
    if (!m_bCancellable) return m_bCancelled;
    MSG msg;
    while (!m_bCancelled && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the program's own loop.
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        if (!m_hWnd) continue;
        const bool ours = msg.hwnd && (msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd));
        if (ours && ::IsDialogMessage(m_hWnd, &msg)) continue;
        // Dropped, not kept for later, so clicks made during the work do not act on other windows
        // afterwards.
        if (!ours && IsUserInput(msg.message)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return m_bCancelled;
}

void SProgressDialog::OnCancel() {
    m_bCancelled = TRUE;
    EndDialog(IDCANCEL);
}

void SProgressDialog::OnDestroy() {
    EnableOtherWindows();
}

void SProgressDialog::DisableOtherWindows() {
    struct Walk {
        static BOOL CALLBACK One(HWND h, LPARAM lp) {
            auto* self = reinterpret_cast<SProgressDialog*>(lp);
            // Windows that were already disabled are not recorded, so EnableOtherWindows leaves
            // them that way.
            if (h != self->m_hWnd && ::IsWindowVisible(h) && ::IsWindowEnabled(h)) {
                ::EnableWindow(h, FALSE);
                self->m_disabled.push_back(h);
            }
            return TRUE;
        }
    };
    ::EnumThreadWindows(::GetCurrentThreadId(), &Walk::One, LPARAM(reinterpret_cast<intptr_t>(this)));
}

void SProgressDialog::EnableOtherWindows() {
    // A window may have been destroyed meanwhile, so each handle is checked.
    for (HWND h : m_disabled)
        if (::IsWindow(h)) ::EnableWindow(h, TRUE);
    m_disabled.clear();
}
