#pragma once
// More user input for tests of the controls, made through Qt events like the window layer's own drivers.

#include "ui/WinUser.h"

// A left click at a client point with MK_SHIFT and MK_CONTROL as given (the keys held down meanwhile).
void VLClickWithKeysForTest(HWND hWnd, int x, int y, WPARAM mk);
// A double click: press, release, the second press Qt reports as a double click, release.
void VLDoubleClickForTest(HWND hWnd, int x, int y);
// The same with MK_SHIFT and MK_CONTROL as given.
void VLDoubleClickWithKeysForTest(HWND hWnd, int x, int y, WPARAM mk);
// A right click (press and release) at a client point.
void VLRightClickForTest(HWND hWnd, int x, int y);
// The left button pressed at one point, the mouse moved to another and released there.
void VLPressMoveReleaseForTest(HWND hWnd, int x0, int y0, int x1, int y1);
// The left button pressed (or released) alone, at a client point.
void VLMouseButtonForTest(HWND hWnd, int x, int y, bool down);
// The mouse moved to a client point with no button down.
void VLMouseMoveForTest(HWND hWnd, int x, int y);
