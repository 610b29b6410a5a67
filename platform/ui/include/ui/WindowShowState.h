#pragma once
// Maximised top-level windows and the placement calls. Maximised is the layer's own state (a window
// manager may not be there): the window fills the screen and carries WS_MAXIMIZE until it is shown normal
// or restored, which gives it back its normal rectangle. WM_SIZE then tells which of the states it is in.

#include "base/WindowPlacement.h"
#include "ui/WinUser.h"

constexpr int SW_SHOWMAXIMIZED = 3, SW_MAXIMIZE = 3, SW_RESTORE = 9;
constexpr WPARAM SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2;

BOOL IsZoomed(HWND hWnd);
// The show state and the normal rectangle of a window (no minimised or maximised positions of their own:
// both are -1, -1). FALSE with ERROR_INVALID_PARAMETER unless the length is 44, with
// ERROR_INVALID_WINDOW_HANDLE (1400) for a window that is gone.
BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* lpwndpl);
// Sets the normal rectangle; a visible window is then shown with the placement's show command.
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* lpwndpl);
