#pragma once
// A top-level window's system menu: Restore, Move, Size, Minimize, Maximize and Close. Alt+Space opens it
// at the window's top-left corner (kept on the screen); the owner hears WM_INITMENUPOPUP with the
// system-menu flag set, and the command chosen arrives as WM_SYSCOMMAND.

#include "ui/WinUser.h"

// Made on first use; bRevert puts the standard items back and answers null.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);

// WM_SYSCOMMAND for a menu opened from the keyboard; lParam the key (a blank for the system menu).
constexpr WPARAM SC_KEYMENU = 0xF100;
