/*
 * Adds a select-all command to the file open dialog by marking every item in its file list, and
 * passes other messages on to the hook stored in g_pfnPreviousFileHook.
 */
#include "model/SelectAllFilesHook.h"

#include "ui/ListView.h"
#include "ui/WinUser.h"

LPOFNHOOKPROC g_pfnPreviousFileHook = nullptr;

namespace {
constexpr WORD IDC_SELECT_ALL = 1024;
constexpr int IDC_FILE_VIEW = 1121, IDC_FILE_LIST = 1;
} // namespace

UINT_PTR CALLBACK SelectAllFilesHook(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDC_SELECT_ALL) {
        // The template's dialog is a child of the open dialog, which holds the file view.
        HWND open = ::GetParent(hDlg);
        HWND view = open ? ::GetDlgItem(open, IDC_FILE_VIEW) : nullptr;
        HWND list = view ? ::GetDlgItem(view, IDC_FILE_LIST) : nullptr;
        if (list) {
            // An item index of -1 applies the state to all items at once; stateMask limits the
            // change to the selected bit.
            LVITEM item;
            item.mask = LVIF_STATE;
            item.state = LVIS_SELECTED;
            item.stateMask = LVIS_SELECTED;
            ::SendMessage(list, LVM_SETITEMSTATE, WPARAM(-1), LPARAM(reinterpret_cast<intptr_t>(&item)));
            ::SetFocus(list);
        }
        return TRUE;
    }
    // Zero leaves the message to the dialog's default handling.
    return g_pfnPreviousFileHook ? g_pfnPreviousFileHook(hDlg, message, wParam, lParam) : 0;
}
