#pragma once
// The messages the date controls send to their parents (and take to be given a date).

#include "ui/WinUser.h"

constexpr UINT WM_DATE_CHANGE = 1725;                // lParam the control's VLDate*, valid during the call
constexpr UINT WM_DATE_STRING_INVALID = 1726;        // lParam a VLDateStringInvalid*, valid during the call
constexpr UINT WM_TM_DATE_CHANGE = 1762;             // lParam the control's VLDate*, valid during the call
constexpr UINT WM_GRID_BUTTON_CLICKED = WM_USER + 2; // wParam the grid's id, lParam the button index
