#pragma once
// A window moved or sized with the mouse. A press where the window answers WM_NCHITTEST with its caption or
// an edge comes as the non-client press; the default handling turns it into WM_SYSCOMMAND SC_MOVE or
// SC_SIZE, and the layer then follows the mouse until the button comes up: WM_ENTERSIZEMOVE, then for each
// move WM_MOVING or WM_SIZING (with the proposed screen rectangle, which the window may change) and the
// WM_MOVE / WM_SIZE of the new place, and WM_EXITSIZEMOVE at the end. Esc puts the window back.
// The proposed rectangle is always the one the drag began with, moved by the mouse; a dragged edge stops one
// pixel short of the opposite edge, and any other limit is the window's own. The default hit test answers
// HTCLIENT, HTNOWHERE outside the window, and HTBORDER for the frame, caption and bars the layer draws
// itself, so only a window that names its caption or an edge gets the non-client mouse messages.

#include "ui/WinUser.h"

constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3, WM_NCRBUTTONUP = 0x00A5, WM_NCRBUTTONDBLCLK = 0x00A6,
               WM_MOVING = 0x0216, WM_ENTERSIZEMOVE = 0x0231, WM_EXITSIZEMOVE = 0x0232;
constexpr LRESULT HTTOPLEFT = 13, HTTOPRIGHT = 14, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17, HTBORDER = 18;
// With SC_MOVE and SC_SIZE the low four bits name how: HTCAPTION for a move with the mouse, a WMSZ_ edge
// for a size.

// The window the mouse moves or sizes now, or null.
HWND VLSizingOrMovingWindow();
