#pragma once
// The hook of the bulk add's Explorer-style open dialog: the select-all button (1024) of the program's
// child template selects every file of the dialog's list and gives the list the focus.

#include "ui/CommonDialogs.h"

// The hook the dialog had before; every message but the select-all command goes on to it.
extern LPOFNHOOKPROC g_pfnPreviousFileHook;

UINT_PTR CALLBACK SelectAllFilesHook(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
