#pragma once
// The top-level windows: listing them, and the top-most band that stays above the others.

#include "ui/WinUser.h"

// The live top-level windows, in the order they were made, until the function answers FALSE.
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);

// SetWindowPos's places for a top-level window: into the top-most band, or out of it.
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t(-2));
