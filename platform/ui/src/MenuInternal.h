#pragma once
// Between the menus and the window layer: the menu bar in the non-client area.

#include "ui/WinUser.h"

class QPainter;

// The menu bar's height for a window (0 without a menu).
int VLMenuBarHeight(HWND hWnd);
void VLPaintMenuBar(HWND hWnd, QPainter& painter, int left, int top, int width);
// A press in the bar at x (relative to the bar's left): opens that pop-up from the queue.
bool VLMenuBarPress(HWND hWnd, int x);
// Owner-drawn menu items for a permanent CMenu (WM_DRAWITEM or WM_MEASUREITEM); true when one took it.
bool VLMenuOwnerDraw(UINT msg, LPARAM lParam);
void VLResetMenusForTests();
// Shows the window's system menu and sends the command chosen (Alt+Space).
void VLShowSystemMenu(HWND hWnd);
