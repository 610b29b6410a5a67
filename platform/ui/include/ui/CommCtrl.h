/*
 * Lets a program drive these controls by messages and hear back through notifications. A window is
 * created under one of the class names, then sent that control's messages, often with one of the
 * structures below as the parameter; its notifications arrive as a structure that opens with an
 * NMHDR. Item structures carry a mask naming the fields that count, so one message can read or
 * change part of an item. Image lists are not windows: plain functions work on an opaque handle,
 * which a tab control takes through TCM_SETIMAGELIST.
 */
#pragma once
// The common controls: up-down, progress bar, tab, header, tool tips and image lists, at their Win32
// class names, messages, notifications and structures.

#include "ui/ListControls.h"
#include "ui/ListView.h"

constexpr LPCSTR UPDOWN_CLASS = "msctls_updown32", PROGRESS_CLASS = "msctls_progress32",
                 WC_TABCONTROL = "SysTabControl32", WC_HEADER = "SysHeader32",
                 TOOLTIPS_CLASS = "tooltips_class32";

void InitCommonControls();

// Up-down controls.
constexpr DWORD UDS_WRAP = 0x0001, UDS_SETBUDDYINT = 0x0002, UDS_ALIGNRIGHT = 0x0004, UDS_ALIGNLEFT = 0x0008,
                UDS_AUTOBUDDY = 0x0010, UDS_ARROWKEYS = 0x0020, UDS_HORZ = 0x0040, UDS_NOTHOUSANDS = 0x0080;
// Offsets from WM_USER have meaning only together with the window class. Progress bars and tool
// tips below even share values: PBM_SETSTEP and TTM_ADDTOOL are both WM_USER + 4, so a message
// sent to the wrong kind of control is taken for another one.
constexpr UINT UDM_SETRANGE = WM_USER + 101, UDM_GETRANGE = WM_USER + 102, UDM_SETPOS = WM_USER + 103,
               UDM_GETPOS = WM_USER + 104, UDM_SETBUDDY = WM_USER + 105, UDM_GETBUDDY = WM_USER + 106,
               UDM_SETACCEL = WM_USER + 107, UDM_GETACCEL = WM_USER + 108, UDM_SETBASE = WM_USER + 109,
               UDM_GETBASE = WM_USER + 110, UDM_SETRANGE32 = WM_USER + 111, UDM_GETRANGE32 = WM_USER + 112,
               UDM_SETPOS32 = WM_USER + 113, UDM_GETPOS32 = WM_USER + 114;
// Notification codes are negative numbers held as UINT and count downwards: -721 is stored as
// 4294966575 and UDN_DELTAPOS, -722, as 4294966574. Compare them as UINT. Each control's codes
// here start from a different base, so one handler can switch on them all.
constexpr UINT UDN_FIRST = UINT(-721), UDN_DELTAPOS = UDN_FIRST - 1;
// The 16-bit limits are symmetric, -32767 to 32767, so -32768 is outside them. Wider values need
// the UDM_*32 messages.
constexpr int UD_MAXVAL = 0x7FFF, UD_MINVAL = -UD_MAXVAL;
struct UDACCEL {
    UINT nSec;
    UINT nInc;
};
// As in the other notification structures, hdr must stay first: the receiver gets an NMHDR pointer
// and casts it to the full type once the code is known.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;
using NM_UPDOWN = NMUPDOWN;

// Progress bars.
constexpr UINT PBM_SETRANGE = WM_USER + 1, PBM_SETPOS = WM_USER + 2, PBM_DELTAPOS = WM_USER + 3,
               PBM_SETSTEP = WM_USER + 4, PBM_STEPIT = WM_USER + 5, PBM_SETRANGE32 = WM_USER + 6,
               PBM_GETRANGE = WM_USER + 7, PBM_GETPOS = WM_USER + 8;
constexpr DWORD PBS_SMOOTH = 0x01, PBS_VERTICAL = 0x04;
struct PBRANGE {
    int iLow;
    int iHigh;
};

// Tab controls.
constexpr UINT TCM_FIRST = 0x1300;
// The gaps in the offsets are deliberate values of the Win32 numbering, so don't close them:
// TCM_ADJUSTRECT is 0x1328, not the number after TCM_HITTEST.
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2, TCM_SETIMAGELIST = TCM_FIRST + 3,
               TCM_GETITEMCOUNT = TCM_FIRST + 4, TCM_GETITEM = TCM_FIRST + 5, TCM_SETITEM = TCM_FIRST + 6,
               TCM_INSERTITEM = TCM_FIRST + 7, TCM_DELETEITEM = TCM_FIRST + 8,
               TCM_DELETEALLITEMS = TCM_FIRST + 9, TCM_GETITEMRECT = TCM_FIRST + 10,
               TCM_GETCURSEL = TCM_FIRST + 11, TCM_SETCURSEL = TCM_FIRST + 12, TCM_HITTEST = TCM_FIRST + 13,
               TCM_ADJUSTRECT = TCM_FIRST + 40, TCM_SETITEMSIZE = TCM_FIRST + 41,
               TCM_GETROWCOUNT = TCM_FIRST + 44, TCM_GETCURFOCUS = TCM_FIRST + 47,
               TCM_SETCURFOCUS = TCM_FIRST + 48;
constexpr UINT TCN_FIRST = UINT(-550), TCN_KEYDOWN = TCN_FIRST - 0, TCN_SELCHANGE = TCN_FIRST - 1,
               TCN_SELCHANGING = TCN_FIRST - 2;
constexpr UINT TCIF_TEXT = 0x0001, TCIF_IMAGE = 0x0002, TCIF_RTLREADING = 0x0004, TCIF_PARAM = 0x0008,
               TCIF_STATE = 0x0010;
// TCHT_ONITEM is 0x0006, both item bits together. Test it with & for a hit on either the icon or
// the label; == would miss a hit that sets just one.
constexpr UINT TCHT_NOWHERE = 0x0001, TCHT_ONITEMICON = 0x0002, TCHT_ONITEMLABEL = 0x0004,
               TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;
constexpr DWORD TCS_BUTTONS = 0x0100, TCS_MULTILINE = 0x0200, TCS_FIXEDWIDTH = 0x0400,
                TCS_FOCUSNEVER = 0x8000;
// Only fields whose TCIF_ bit is in mask take part. When reading text, pszText must point to the
// caller's buffer and cchTextMax give its size.
struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using LPTCITEM = TCITEM*;
using TC_ITEM = TCITEM;
// Has no item field, unlike HDHITTESTINFO: the tab's index is the result of TCM_HITTEST itself.
struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};
using LPTCHITTESTINFO = TCHITTESTINFO*;

// Header controls.
constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0, HDM_INSERTITEM = HDM_FIRST + 1,
               HDM_DELETEITEM = HDM_FIRST + 2, HDM_GETITEM = HDM_FIRST + 3, HDM_SETITEM = HDM_FIRST + 4,
               HDM_LAYOUT = HDM_FIRST + 5, HDM_HITTEST = HDM_FIRST + 6, HDM_GETITEMRECT = HDM_FIRST + 7;
constexpr UINT HDN_FIRST = UINT(-300), HDN_ITEMCHANGING = HDN_FIRST - 0, HDN_ITEMCHANGED = HDN_FIRST - 1,
               HDN_ITEMCLICK = HDN_FIRST - 2, HDN_ITEMDBLCLICK = HDN_FIRST - 3,
               HDN_DIVIDERDBLCLICK = HDN_FIRST - 5, HDN_BEGINTRACK = HDN_FIRST - 6,
               HDN_ENDTRACK = HDN_FIRST - 7, HDN_TRACK = HDN_FIRST - 8;
// HDI_WIDTH and HDI_HEIGHT are the same bit because both select the one field cxy.
constexpr UINT HDI_WIDTH = 0x0001, HDI_HEIGHT = HDI_WIDTH, HDI_TEXT = 0x0002, HDI_FORMAT = 0x0004,
               HDI_LPARAM = 0x0008, HDI_BITMAP = 0x0010, HDI_IMAGE = 0x0020, HDI_ORDER = 0x0080;
// HDF_LEFT is 0 and can't be tested as a bit. Mask first, then compare: 0x4001 & HDF_JUSTIFYMASK
// gives 1, HDF_RIGHT, with HDF_STRING removed.
constexpr int HDF_LEFT = 0x0000, HDF_RIGHT = 0x0001, HDF_CENTER = 0x0002, HDF_JUSTIFYMASK = 0x0003,
              HDF_OWNERDRAW = 0x8000, HDF_STRING = 0x4000, HDF_BITMAP = 0x2000;
constexpr UINT ODT_HEADER = 100, ODT_TAB = 101;
constexpr DWORD HDS_HORZ = 0x0000, HDS_BUTTONS = 0x0002, HDS_HIDDEN = 0x0008, HDS_FULLDRAG = 0x0080;
constexpr UINT HHT_NOWHERE = 0x0001, HHT_ONHEADER = 0x0002, HHT_ONDIVIDER = 0x0004;
struct HDITEM {
    UINT mask;
    int cxy;
    LPSTR pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};
using LPHDITEM = HDITEM*;
using HD_ITEM = HDITEM;
// pitem may be null when a notification has no item data, so check it before reading.
struct NMHEADER {
    NMHDR hdr;
    int iItem;
    int iButton;
    HDITEM* pitem;
};
using LPNMHEADER = NMHEADER*;
using HD_NOTIFY = NMHEADER;
struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x, y, cx, cy;
    UINT flags;
};
// Carries pointers, not copies: the rectangle and the WINDOWPOS belong to the caller and must
// outlive the HDM_LAYOUT call.
struct HDLAYOUT {
    RECT* prc;
    WINDOWPOS* pwpos;
};
using LPHDLAYOUT = HDLAYOUT*;
struct HDHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
};

// Tool tips.
constexpr UINT TTM_ACTIVATE = WM_USER + 1, TTM_SETDELAYTIME = WM_USER + 3, TTM_ADDTOOL = WM_USER + 4,
               TTM_DELTOOL = WM_USER + 5, TTM_NEWTOOLRECT = WM_USER + 6, TTM_RELAYEVENT = WM_USER + 7,
               TTM_GETTOOLINFO = WM_USER + 8, TTM_SETTOOLINFO = WM_USER + 9, TTM_HITTEST = WM_USER + 10,
               TTM_GETTEXT = WM_USER + 11, TTM_UPDATETIPTEXT = WM_USER + 12, TTM_GETTOOLCOUNT = WM_USER + 13,
               TTM_GETDELAYTIME = WM_USER + 21, TTM_POP = WM_USER + 28;
// TTN_NEEDTEXT and TTN_GETDISPINFO are one value, so a switch can't have a case for each.
constexpr UINT TTN_FIRST = UINT(-520), TTN_NEEDTEXT = TTN_FIRST - 0, TTN_GETDISPINFO = TTN_NEEDTEXT,
               TTN_SHOW = TTN_FIRST - 1, TTN_POP = TTN_FIRST - 2;
constexpr UINT TTF_IDISHWND = 0x0001, TTF_CENTERTIP = 0x0002, TTF_SUBCLASS = 0x0010, TTF_TRANSPARENT = 0x0100;
constexpr DWORD TTS_ALWAYSTIP = 0x01, TTS_NOPREFIX = 0x02;
constexpr WPARAM TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3;
// Set cbSize before use. uId is pointer-sized because with TTF_IDISHWND it holds a window handle
// instead of a number.
struct TOOLINFO {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};
using LPTOOLINFO = TOOLINFO*;
struct TTHITTESTINFO {
    HWND hwnd;
    POINT pt;
    TOOLINFO ti;
};
// szText holds 79 characters and the terminator. Longer text goes through lpszText, and that
// memory must still be valid after the handler returns.
struct NMTTDISPINFO {
    NMHDR hdr;
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
using LPNMTTDISPINFO = NMTTDISPINFO*;
using TOOLTIPTEXT = NMTTDISPINFO;

// Image lists.
struct IMAGELIST;
using HIMAGELIST = IMAGELIST*;
// The colour depth flags equal the bits per pixel (0x18 is 24), and ILC_MASK is a separate bit: a
// masked 24-bit list is 0x0019.
constexpr UINT ILC_MASK = 0x0001, ILC_COLOR = 0x0000, ILC_COLOR4 = 0x0004, ILC_COLOR8 = 0x0008,
               ILC_COLOR16 = 0x0010, ILC_COLOR24 = 0x0018, ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000, ILD_TRANSPARENT = 0x0001, ILD_MASK = 0x0010, ILD_BLEND25 = 0x0002,
               ILD_FOCUS = ILD_BLEND25, ILD_BLEND50 = 0x0004, ILD_SELECTED = ILD_BLEND50;
// Both have a non-zero top byte, so neither can equal a colour made by RGB, whose largest value is
// 0x00FFFFFF.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF, CLR_DEFAULT = 0xFF000000;
struct IMAGEINFO {
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;
};
// IMAGELIST is only declared here, so callers can hold and pass the handle but not look inside.
// Pair each list created with ImageList_Destroy.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
BOOL ImageList_Destroy(HIMAGELIST himl);
int ImageList_GetImageCount(HIMAGELIST himl);
// Adds the images of a bitmap cx wide each; the mask bitmap (1 = transparent) may be NULL.
int ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
// Adds the images of a bitmap; pixels of the mask colour become transparent.
int ImageList_AddMasked(HIMAGELIST himl, HBITMAP hbmImage, COLORREF crMask);
BOOL ImageList_Remove(HIMAGELIST himl, int i);
BOOL ImageList_Draw(HIMAGELIST himl, int i, HDC hdcDst, int x, int y, UINT fStyle);
BOOL ImageList_GetIconSize(HIMAGELIST himl, int* cx, int* cy);
BOOL ImageList_GetImageInfo(HIMAGELIST himl, int i, IMAGEINFO* pImageInfo);
COLORREF ImageList_SetBkColor(HIMAGELIST himl, COLORREF clrBk);
COLORREF ImageList_GetBkColor(HIMAGELIST himl);
// A bitmap resource cut into images cx wide; crMask CLR_NONE for no mask.
HIMAGELIST ImageList_LoadBitmap(HINSTANCE hi, LPCSTR lpbmp, int cx, int cGrow, COLORREF crMask);
