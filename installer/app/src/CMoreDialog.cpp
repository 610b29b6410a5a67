/*
 * Lets a dialog fold down to its upper left part and open again with one button. OnInitDialog
 * notes the full size and folds the dialog, and OnMore switches between the two states. Expand
 * does the work: it sets the window's size, passes the controls to EnableOutside and turns the
 * arrows in the button's caption.
 */
#include "velsetup/CMoreDialog.h"

namespace {
constexpr int kMarkerId = 123;
constexpr int kMoreButtonId = 119;
} // namespace

BEGIN_MESSAGE_MAP(CMoreDialog, CDialog)
ON_BN_CLICKED(kMoreButtonId, OnMore)
END_MESSAGE_MAP()

CMoreDialog::CMoreDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

BOOL CMoreDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Has to be read before the first fold, since every later opening returns to this size.
    GetWindowRect(&m_fullRect);
    Expand(FALSE);
    return TRUE;
}

void CMoreDialog::OnMore() {
    Expand(!m_expanded);
}

void CMoreDialog::Expand(BOOL expand) {
    // The first Expand(FALSE) therefore folds the dialog only if m_expanded starts out as TRUE.
    if (expand == m_expanded) return;
    m_expanded = expand;
    CRect visible = m_fullRect;
    CSize size = m_fullRect.Size();
    if (!expand) {
        CRect marker;
        if (HWND m = ::GetDlgItem(m_hWnd, kMarkerId)) {
            ::GetWindowRect(m, &marker);
            ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&marker.left));
            ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&marker.right));
        }
        // The frame around the client area stays as the style makes it.
        CRect window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        // With the marker's corner at (300, 200), a window of 310 by 230 and a client area of 304
        // by 205, the folded window is 306 by 225.
        size = CSize(marker.right + window.Width() - client.Width(),
                     marker.bottom + window.Height() - client.Height());
        visible = CRect(0, 0, marker.right, marker.bottom);
        ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&visible.left));
        ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&visible.right));
    }
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EnableOutside(visible, expand);

    if (HWND more = ::GetDlgItem(m_hWnd, kMoreButtonId)) {
        char caption[128] = {};
        ::GetWindowText(more, caption, sizeof caption);
        const char from = expand ? '>' : '<', to = expand ? '<' : '>';
        // Turns "More >>" into "More <<" and back. Only pairs are changed; a single arrow stays as
        // it is.
        for (char* p = caption; p[0] && p[1]; ++p)
            if (p[0] == from && p[1] == from) p[0] = p[1] = to;
        ::SetWindowText(more, caption);
    }
}

void CMoreDialog::EnableOutside(const CRect& visible, BOOL enable) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CRect rc;
        ::GetWindowRect(child, &rc);
        // A control that is only partly visible counts as outside. The 1 is taken off because a
        // rectangle's right and bottom edges lie just beyond its last pixel.
        const bool outside =
            !visible.PtInRect(rc.TopLeft()) || !visible.PtInRect(CPoint(rc.right - 1, rc.bottom - 1));
        if (outside) ::EnableWindow(child, enable);
    }
}
