#pragma once
// The foreground window: the top-level window the user works in, raised and activated.

#include "ui/WinUser.h"

// It stays the foreground window while it lives or until another one is brought there.
BOOL SetForegroundWindow(HWND hWnd);
HWND GetForegroundWindow();
