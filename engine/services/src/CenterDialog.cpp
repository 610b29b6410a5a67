/*
 * Centres a dialog over a rectangle, or on the screen if there is none or the dialog would not fit
 * there.
 */
#include "services/EngineUtil.h"

#include "gdi/SystemMetrics.h"

void CenterDialogOver(HWND hDlg, const RECT* pOver) {
    RECT dlg{};
    if (!GetWindowRect(hDlg, &dlg)) return;
    const int w = dlg.right - dlg.left, h = dlg.bottom - dlg.top;
    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    int x = 0, y = 0;
    bool over = false;
    if (pOver) {
        // Negative when the dialog is wider than the rectangle, which rules out this placement.
        x = (pOver->right - w - pOver->left) / 2;
        y = (pOver->bottom - h - pOver->top) / 2;
        over = x >= 0 && y >= 0 && pOver->left + x + w <= screenW && pOver->top + y + h <= screenH;
        if (over) x += pOver->left, y += pOver->top;
    }
    if (!over) {
        x = std::max(0, (screenW - w) / 2);
        y = std::max(0, (screenH - h) / 2);
    }
    // Rounds to the nearest multiple of 8: 99 becomes 96 and 101 becomes 104.
    x = (x + 4) & ~7;
    SetWindowPos(hDlg, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
