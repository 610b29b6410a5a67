#pragma once
// The messages and notifications between a property sheet and its pages. Pages and sheets talk only
// through these, so any host that speaks them can hold the same pages.

#include "ui/WinUser.h"

constexpr UINT PSM_SETCURSEL = WM_USER + 101, PSM_REMOVEPAGE = WM_USER + 102, PSM_ADDPAGE = WM_USER + 103,
               PSM_CHANGED = WM_USER + 104, PSM_RESTARTWINDOWS = WM_USER + 105,
               PSM_REBOOTSYSTEM = WM_USER + 106, PSM_CANCELTOCLOSE = WM_USER + 107,
               PSM_QUERYSIBLINGS = WM_USER + 108, PSM_UNCHANGED = WM_USER + 109, PSM_APPLY = WM_USER + 110,
               PSM_SETTITLE = WM_USER + 111, PSM_SETWIZBUTTONS = WM_USER + 112,
               PSM_PRESSBUTTON = WM_USER + 113, PSM_GETTABCONTROL = WM_USER + 116,
               PSM_GETCURRENTPAGEHWND = WM_USER + 118;

// Sent to a page as WM_NOTIFY codes; the page answers through its message result.
constexpr UINT PSN_SETACTIVE = UINT(-200), PSN_KILLACTIVE = UINT(-201), PSN_APPLY = UINT(-202),
               PSN_RESET = UINT(-203), PSN_HELP = UINT(-205), PSN_WIZBACK = UINT(-206),
               PSN_WIZNEXT = UINT(-207), PSN_WIZFINISH = UINT(-208), PSN_QUERYCANCEL = UINT(-209);
constexpr LRESULT PSNRET_NOERROR = 0, PSNRET_INVALID = 1, PSNRET_INVALID_NOCHANGEPAGE = 2;

constexpr int PSBTN_BACK = 0, PSBTN_NEXT = 1, PSBTN_FINISH = 2, PSBTN_OK = 3, PSBTN_APPLYNOW = 4,
              PSBTN_CANCEL = 5, PSBTN_HELP = 6;
