#pragma once
// A top-level window's placement as the settings of a program keep it.

#include "base/WindowPlacement.h"
#include "ui/WinUser.h"

constexpr int SW_SHOWMAXIMIZED = 3;
constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;

// Show command 2 while minimised, 3 while maximised, else 1; the window's rectangle as the normal one.
// FALSE with ERROR_INVALID_PARAMETER unless the length is 44, with ERROR_INVALID_WINDOW_HANDLE for a window
// that is gone.
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
