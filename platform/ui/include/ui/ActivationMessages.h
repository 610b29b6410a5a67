#pragma once
// Activation and non-client mouse messages, the class library's help request, and the lookups of the
// child under a point and of the message being handled.

#include "ui/WinUser.h"

// WM_ACTIVATE's low word of wParam.
constexpr WORD WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2;
constexpr UINT WM_MOUSEACTIVATE = 0x0021, WM_NCLBUTTONDOWN = 0x00A1, WM_NCLBUTTONUP = 0x00A2;
// Sent by the class library's help command to the active window; lParam is a help context or 0.
constexpr UINT WM_COMMANDHELP = 0x0365;
constexpr LRESULT MA_ACTIVATE = 1, MA_NOACTIVATE = 3;

// The child of hWndParent (client coordinates) under the point: the parent itself when no child is there,
// null when the point lies outside the parent's client area.
HWND ChildWindowFromPoint(HWND hWndParent, POINT pt);
// The message being dispatched now, with its time and screen position.
const MSG* VLGetCurrentMessage();
