#pragma once
// The suite's controls on a tab sheet: spin edits, the colour, face and size boxes, a colour grid, a row
// of grid buttons and a clock.

#include "ui/CWnd.h"

// Runs the sheet modally; IDOK or IDCANCEL.
INT_PTR RunSheetDemo(CWnd* parent);
// The sheet's window while it shows, else nullptr.
HWND SheetDemoWindow();
