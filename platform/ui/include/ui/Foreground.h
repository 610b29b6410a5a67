#pragma once
// The foreground window: the top-level window the user works in, raised and activated.

#include "ui/ActivationMessages.h"
#include "ui/WinUser.h"

// It stays the foreground window while it lives or until another one is brought there.
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();

// Brings the window to the foreground; the window that was active hears WM_ACTIVATE with WA_INACTIVE,
// then the new one with WA_ACTIVE (lParam the other window). Answers the window that was active.
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
