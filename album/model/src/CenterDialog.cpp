/*
 * Places a dialog over its parent, or over the screen when it has none, in screen coordinates.
 */
#include "model/AlbumUtil.h"

#include "gdi/SystemMetrics.h"
#include "ui/CWinApp.h"
#include "ui/CWnd.h"
#include "ui/Dialogs.h"

void CenterDialog(CWnd* pDialog) {
    const HWND hDlg = pDialog->GetSafeHwnd();
    RECT dlg{}, over{};
    ::GetWindowRect(hDlg, &dlg);
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    const HWND parent = ::GetParent(hDlg);
    if (parent)
        ::GetWindowRect(parent, &over);
    else
        over = RECT{0, 0, screenW, screenH};
    const int w = dlg.right - dlg.left, h = dlg.bottom - dlg.top;
    const int overW = over.right - over.left, overH = over.bottom - over.top;

    // A 400 wide dialog over a parent at left 100 and 1000 wide gets x = 100 + 300 = 400.
    int x = over.left + (overW - w) / 2;
    int y = over.top + (overH - h) / 2;
    const CWnd* main = AfxGetMainWnd();
    // Over the main window only x stays centred; y drops below two caption heights plus 8 vertical
    // dialog units.
    if (parent && main && main->GetSafeHwnd() == parent) {
        RECT units{0, 0, 0, 8};
        MapDialogRect(hDlg, &units);
        y = over.top + 2 * GetSystemMetrics(SM_CYCAPTION) + units.bottom;
    } else if (w > overW + 1 || h > overH + 1) {
        RECT units{0, 0, 16, 16};
        // Dialog units depend on the dialog's font, so they are mapped to pixels through hDlg.
        MapDialogRect(hDlg, &units);
        x = over.left + units.right;
        y = over.top + units.bottom;
    }
    // Rather where the system put it than partly off the screen.
    if (x + w > screenW || y + h > screenH) return;
    ::SetWindowPos(hDlg, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
