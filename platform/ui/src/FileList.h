#pragma once
// The list of files in the file dialog and the folder browser: a Qt list widget inside a window of class
// "VLFileList", held by a view window ("VLFileView") that passes its notifications to the dialog.

#include <string>
#include <vector>

#include "ui/WinUser.h"

constexpr const char* kFileViewClass = "VLFileView";
// Messages of the list window (child 1 of the view).
constexpr UINT VLFL_RESET = WM_USER + 1;    // empties the list
constexpr UINT VLFL_ADD = WM_USER + 2;      // wParam: 1 for a folder; lParam: the name
constexpr UINT VLFL_SETMULTI = WM_USER + 3; // wParam: TRUE for a multiple selection
// Notifications (WM_COMMAND from the view's id): LBN_SELCHANGE 1, LBN_DBLCLK 2.

void VLRegisterFileListClasses();
// The selected entries, in list order; each with its folder flag.
struct VLFileEntry {
    std::string name;
    bool folder;
};
std::vector<VLFileEntry> VLFileListSelection(HWND list);
// Selects the entry of that name (case ignored); FALSE when there is none.
BOOL VLFileListSelect(HWND list, const char* name);
