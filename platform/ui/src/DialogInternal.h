#pragma once
// Between the dialog manager and the class library's dialog object.

#include "ui/CWnd.h"
#include "ui/Dialogs.h"

HWND VLBuildDialog(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, bool modal);
INT_PTR VLRunDialogModal(HWND hDlg, HWND owner);
// The next window made is attached to this object and subclassed.
void VLHookWindowCreation(CWnd* wnd);
