#pragma once
// Between the dialog manager and the class library's dialog object.

#include "ui/CWnd.h"
#include "ui/Dialogs.h"
#include "ui/UiTestHooks.h"

// The widget application, made before anything measures text: a font made first would start a plain
// graphical one, under which no window can be made.
void VLEnsureWidgetApplication();

HWND VLBuildDialog(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param, bool modal);
INT_PTR VLRunDialogModal(HWND hDlg, HWND owner);
// The next window made is attached to this object and subclassed.
void VLHookWindowCreation(CWnd* wnd);
// The handler for modals nobody answers (nullptr when a person is at the keys).
VLUnansweredModal VLUnansweredHandler();
// TRUE for a window the dialog manager built.
bool VLIsDialog(HWND hWnd);
// The dialog manager's own messages (DM_GETDEFID, DM_SETDEFID, WM_NEXTDLGCTL); true when handled.
bool VLDialogManagerMessage(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// A modal dialog from template bytes in memory, answerable by scripts under templateId.
INT_PTR VLDialogBoxIndirect(HINSTANCE inst, const void* bytes, size_t size, HWND owner, DLGPROC proc,
                            LPARAM param, UINT templateId);
// A modal dialog's window from template bytes in memory (run it with VLRunDialogModal).
HWND VLBuildDialogIndirect(const void* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                           UINT templateId);
