#pragma once
// The foreground window: the top-level window the user works in, raised and activated.

#include "ui/WinUser.h"

// It stays the foreground window while it lives or until another one is brought there.
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();

// WM_ACTIVATE's states.
constexpr WPARAM WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
// Brings the window to the foreground; the window that was active hears WM_ACTIVATE with WA_INACTIVE,
// then the new one with WA_ACTIVE (lParam the other window). Answers the window that was active.
HWND SetActiveWindow(HWND hWnd);
HWND GetActiveWindow();
