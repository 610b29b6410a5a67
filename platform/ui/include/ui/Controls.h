#pragma once
// The predefined control classes' styles, messages and notifications.

#include "ui/WinUser.h"

// Buttons.
constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
                BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5, BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7,
                BS_AUTORADIOBUTTON = 0x9, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF;
constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2, BM_SETSTATE = 0x00F3,
               BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5;
constexpr UINT BST_UNCHECKED = 0x0, BST_CHECKED = 0x1, BST_INDETERMINATE = 0x2, BST_PUSHED = 0x4,
               BST_FOCUS = 0x8;
constexpr UINT BN_CLICKED = 0, BN_DOUBLECLICKED = 5;

// Edits.
constexpr DWORD ES_LEFT = 0x0, ES_MULTILINE = 0x4, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                ES_READONLY = 0x800;
constexpr UINT EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_LIMITTEXT = 0x00C5, EM_GETLIMITTEXT = 0x00D5;
// The edit's clipboard and one-step undo (an undo undoes itself), and replacing the selection.
constexpr UINT EM_REPLACESEL = 0x00C2, EM_CANUNDO = 0x00C6, EM_UNDO = 0x00C7, EM_EMPTYUNDOBUFFER = 0x00CD;
// Scrolling a multi-line edit: by lines and characters, the top line, and the caret into view.
constexpr UINT EM_LINESCROLL = 0x00B6, EM_SCROLLCARET = 0x00B7, EM_GETFIRSTVISIBLELINE = 0x00CE;
// The rectangle the text is laid out in, and tab stops in dialog units (of the edit's font).
constexpr UINT EM_GETRECT = 0x00B2, EM_SETTABSTOPS = 0x00CB;
constexpr UINT WM_CUT = 0x0300, WM_COPY = 0x0301, WM_PASTE = 0x0302, WM_CLEAR = 0x0303, WM_UNDO = 0x0304;
constexpr UINT EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
               EN_MAXTEXT = 0x0501;

// Statics.
constexpr DWORD SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_BLACKRECT = 0x4, SS_GRAYRECT = 0x5,
                SS_BLACKFRAME = 0x7, SS_GRAYFRAME = 0x8, SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80;

// Combo boxes.
constexpr DWORD CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3;
constexpr UINT CB_GETEDITSEL = 0x0140, CB_ADDSTRING = 0x0143, CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146,
               CB_GETCURSEL = 0x0147, CB_GETLBTEXT = 0x0148, CB_GETLBTEXTLEN = 0x0149,
               CB_INSERTSTRING = 0x014A, CB_RESETCONTENT = 0x014B, CB_SETCURSEL = 0x014E,
               CB_GETITEMDATA = 0x0150, CB_SETITEMDATA = 0x0151;
constexpr LRESULT CB_ERR = -1;
constexpr UINT CBN_SELCHANGE = 1, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8, CBN_SELENDOK = 9;
