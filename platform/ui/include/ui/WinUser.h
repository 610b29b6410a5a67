/*
 * Declares the calls, messages and structures of a Win32-style window layer, with its constants at
 * their Win32 values. A program registers a WNDCLASS naming its window procedure, creates windows
 * of that class, then loops: GetMessage fills an MSG, TranslateMessage looks at it and
 * DispatchMessage hands it to the window's procedure. That procedure answers what it knows and
 * passes the rest to DefWindowProc. Larger arguments travel as pointers packed into LPARAM, so the
 * structures below must keep their field order.
 */
#pragma once
// Windows, messages, timers, cursor and keyboard state at their Win32 shapes.

#include "base/Geometry.h"
#include "base/Handle.h"
#include "base/Types.h"
#include "gdi/GdiTypes.h"
#include "resources/Handles.h"

using ULONG_PTR = uintptr_t;

// Declared but not defined in this header, so code using it can hold and compare handles but not
// look inside. Separate struct types let the compiler refuse an HMENU where an HWND is wanted.
struct HWND__;
using HWND = HWND__*;
struct HMENU__;
using HMENU = HMENU__*;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;

using WNDPROC = LRESULT(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void(CALLBACK*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL(CALLBACK*)(HWND, LPARAM);
using ATOM = WORD;

// The defaults make a fresh MSG read as WM_NULL for no window, so one that was not filled is
// harmless to test.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    // Meaning depends on the message: packed coordinates, a pointer or a plain number. Cast it
    // only after checking the message field.
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt{};
};
using LPMSG = MSG*;

// Members not set stay zero or null, so a caller fills in what it needs; lpfnWndProc and
// lpszClassName are the two a usable class can't do without.
struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    void* hbrBackground = nullptr;
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
};

struct CREATESTRUCT {
    // The lpParam given to CreateWindowEx, which is how a creator hands an object to its window
    // procedure during WM_CREATE.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    // Height comes before width and y before x, the reverse of CreateWindowEx's arguments; fill
    // these by name, not by position.
    int cy, cx, y, x;
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// The common head of WM_NOTIFY data. A control with more to say puts this first in a larger
// structure, so the receiver checks code before casting to the larger type.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// Messages.
constexpr UINT WM_NULL = 0x0000, WM_CREATE = 0x0001, WM_DESTROY = 0x0002, WM_MOVE = 0x0003, WM_SIZE = 0x0005,
               WM_ACTIVATE = 0x0006, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_ENABLE = 0x000A,
               WM_SETTEXT = 0x000C, WM_GETTEXT = 0x000D, WM_GETTEXTLENGTH = 0x000E, WM_PAINT = 0x000F,
               WM_CLOSE = 0x0010, WM_QUERYENDSESSION = 0x0011, WM_QUIT = 0x0012,
               WM_ENDSESSION = 0x0016, WM_ERASEBKGND = 0x0014, WM_SHOWWINDOW = 0x0018,
               WM_SETCURSOR = 0x0020, WM_DRAWITEM = 0x002B, WM_MEASUREITEM = 0x002C, WM_SETFONT = 0x0030,
               WM_GETFONT = 0x0031, WM_NOTIFY = 0x004E, WM_NCCREATE = 0x0081, WM_NCDESTROY = 0x0082,
               WM_NCACTIVATE = 0x0086,
               WM_KEYDOWN = 0x0100, WM_KEYUP = 0x0101, WM_CHAR = 0x0102, WM_SYSKEYDOWN = 0x0104,
               WM_SYSKEYUP = 0x0105, WM_SYSCHAR = 0x0106, WM_INITDIALOG = 0x0110, WM_COMMAND = 0x0111,
               WM_SYSCOMMAND = 0x0112, WM_TIMER = 0x0113, WM_HSCROLL = 0x0114, WM_VSCROLL = 0x0115,
               WM_CTLCOLORMSGBOX = 0x0132, WM_CTLCOLOREDIT = 0x0133, WM_CTLCOLORLISTBOX = 0x0134,
               WM_CTLCOLORBTN = 0x0135, WM_CTLCOLORDLG = 0x0136, WM_CTLCOLORSCROLLBAR = 0x0137,
               WM_CTLCOLORSTATIC = 0x0138, WM_MOUSEMOVE = 0x0200, WM_LBUTTONDOWN = 0x0201,
               WM_LBUTTONUP = 0x0202, WM_LBUTTONDBLCLK = 0x0203, WM_RBUTTONDOWN = 0x0204,
               WM_RBUTTONUP = 0x0205, WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDOWN = 0x0207,
               WM_MBUTTONUP = 0x0208, WM_MOUSEWHEEL = 0x020A, WM_CAPTURECHANGED = 0x0215,
               WM_ACTIVATEAPP = 0x001C, WM_QUERYNEWPALETTE = 0x030F, WM_PALETTECHANGED = 0x0311, WM_USER = 0x0400, WM_APP = 0x8000;
// One wheel notch. The turn is signed, so -240 means two notches back; finer wheels may send less
// than 120, and a handler should add up the remainders.
constexpr int WHEEL_DELTA = 120;
// The non-client messages of a window that moves or sizes itself, and the display's change.
constexpr UINT WM_NCHITTEST = 0x0084, WM_NCMOUSEMOVE = 0x00A0, WM_NCRBUTTONDOWN = 0x00A4, WM_SIZING = 0x0214,
               WM_DISPLAYCHANGE = 0x007E;
// WM_NCHITTEST's answers.
constexpr LRESULT HTNOWHERE = 0, HTCLIENT = 1, HTCAPTION = 2, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12,
                  HTBOTTOM = 15;
// WM_SIZING's dragged edge.
constexpr WPARAM WMSZ_LEFT = 1, WMSZ_RIGHT = 2, WMSZ_TOP = 3, WMSZ_TOPLEFT = 4, WMSZ_TOPRIGHT = 5,
                 WMSZ_BOTTOM = 6, WMSZ_BOTTOMLEFT = 7, WMSZ_BOTTOMRIGHT = 8;
// Class styles.
constexpr UINT CS_VREDRAW = 0x0001, CS_HREDRAW = 0x0002, CS_DBLCLKS = 0x0008;
// A child's notification comes back to the child at this offset (the class library's reflection).
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000, WS_POPUP = 0x80000000, WS_CHILD = 0x40000000,
                WS_MINIMIZE = 0x20000000, WS_VISIBLE = 0x10000000, WS_DISABLED = 0x08000000,
                WS_CLIPSIBLINGS = 0x04000000, WS_CLIPCHILDREN = 0x02000000, WS_MAXIMIZE = 0x01000000,
                WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_DLGFRAME = 0x00400000,
                WS_VSCROLL = 0x00200000, WS_HSCROLL = 0x00100000, WS_SYSMENU = 0x00080000,
                WS_THICKFRAME = 0x00040000, WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000,
                WS_OVERLAPPEDWINDOW = 0x00CF0000;
// A window's title-bar boxes share their bits with the dialog-control styles.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000;
// WM_SYSCOMMAND's commands, from the title bar's boxes.
constexpr WPARAM SC_SIZE = 0xF000, SC_MOVE = 0xF010, SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030,
                 SC_CLOSE = 0xF060, SC_RESTORE = 0xF120;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001, WS_EX_TOPMOST = 0x00000008, WS_EX_CLIENTEDGE = 0x00000200;

// Negative indexes name values the window system keeps, while zero and up are byte offsets into
// the window's extra bytes. DWLP_MSGRESULT is such an offset, so it makes sense only for a dialog.
constexpr int GWL_STYLE = -16, GWL_EXSTYLE = -20, GWL_ID = -12, GWLP_WNDPROC = -4, GWLP_USERDATA = -21,
              GWLP_HINSTANCE = -6, GWLP_HWNDPARENT = -8, DWLP_MSGRESULT = 0;
// The values are choices, not flags. The maximised and restore commands, 3 and 9, are in
// WindowShowState.h.
constexpr int SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_MINIMIZE = 6, SW_SHOW = 5, SW_SHOWNA = 8;
// The lowest int, -2147483648, which no real coordinate would use. The cast is needed because the
// literal is unsigned.
constexpr int CW_USEDEFAULT = int(0x80000000);
constexpr UINT PM_NOREMOVE = 0, PM_REMOVE = 1;
// The NO flags tell SetWindowPos which arguments to ignore: with SWP_NOSIZE | SWP_NOMOVE |
// SWP_NOZORDER (0x0007), position, size and order all stay and only the other flags act.
constexpr UINT SWP_NOSIZE = 0x0001, SWP_NOMOVE = 0x0002, SWP_NOZORDER = 0x0004, SWP_NOACTIVATE = 0x0010,
               SWP_SHOWWINDOW = 0x0040, SWP_HIDEWINDOW = 0x0080;
// Milliseconds: from 10 ms to 2147483647 ms, or about 24.8 days.
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A, USER_TIMER_MAXIMUM = 0x7FFFFFFF;
// Bits that combine in a mouse message's wParam: a left drag with Control held gives 0x0009. Test
// with &, not ==.
constexpr WPARAM MK_LBUTTON = 0x0001, MK_RBUTTON = 0x0002, MK_SHIFT = 0x0004, MK_CONTROL = 0x0008,
                 MK_MBUTTON = 0x0010;
constexpr WPARAM SIZE_RESTORED = 0;
// The icon values are numbers in one four-bit field, not separate flags: 0x30 has the bits of both
// 0x10 and 0x20. Mask with 0xF0 and compare.
constexpr UINT MB_OK = 0x0, MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
               MB_ICONASTERISK = 0x40;

// Virtual keys.
constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04, VK_BACK = 0x08, VK_TAB = 0x09,
              VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12, VK_ESCAPE = 0x1B,
              VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
              VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70;

// Takes the low 16 bits as signed, because coordinates go negative left of the origin. For
// 0x0014FFF6 the low half is 0xFFF6, giving -10; read unsigned it would be 65526.
constexpr short GET_X_LPARAM(LPARAM v) {
    return short(DWORD(v) & 0xFFFF);
}
// The high half, signed in the same way: 0x0014FFF6 gives 0x0014, or 20. Casting to DWORD first
// drops any bits above 32 before the shift.
constexpr short GET_Y_LPARAM(LPARAM v) {
    return short((DWORD(v) >> 16) & 0xFFFF);
}

// Classes and windows.
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE hInstance);
BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR lpClassName, WNDCLASS* wc);
// For a WS_CHILD window hMenu carries the control id instead of a menu, the id that GetDlgItem
// later looks up.
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                    LPVOID lpParam);
HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int x, int y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
BOOL DestroyWindow(HWND hWnd);
BOOL IsWindow(HWND hWnd);
int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount);
LRESULT DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// For subclassing: the replacement procedure passes what it doesn't handle to the old one, which
// SetWindowLongPtr returned when GWLP_WNDPROC was set.
LRESULT CallWindowProc(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Use this pair for pointers, as the folder browser does with GWLP_USERDATA; the LONG versions are
// too narrow for a 64-bit pointer.
LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR value);
LONG GetWindowLong(HWND hWnd, int nIndex);
LONG SetWindowLong(HWND hWnd, int nIndex, LONG value);
HWND GetParent(HWND hWnd);
HWND SetParent(HWND hWnd, HWND hWndNewParent);
HWND GetDlgItem(HWND hDlg, int nID);
int GetDlgCtrlID(HWND hWnd);
HWND GetWindow(HWND hWnd, UINT uCmd);
constexpr UINT GW_HWNDFIRST = 0, GW_HWNDLAST = 1, GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4,
               GW_CHILD = 5;
BOOL IsChild(HWND hWndParent, HWND hWnd);
// The thread's top-level windows in the order they were made, until the callback answers FALSE.
BOOL EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam);
BOOL SetWindowText(HWND hWnd, LPCSTR lpString);
int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLength(HWND hWnd);
BOOL ShowWindow(HWND hWnd, int nCmdShow);
BOOL IsWindowVisible(HWND hWnd);
// A top-level window shown minimized (SW_SHOWMINIMIZED, SW_MINIMIZE) carries WS_MINIMIZE until shown again.
BOOL IsIconic(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL IsWindowEnabled(HWND hWnd);
BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT uFlags);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
HWND SetFocus(HWND hWnd);
HWND GetFocus();
HWND SetCapture(HWND hWnd);
HWND GetCapture();
BOOL ReleaseCapture();
HWND GetDesktopWindow();

// Messages.
LRESULT SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Whether the current message was sent by another program: never, since only posts cross programs.
BOOL InSendMessage();
BOOL PostMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Doesn't wait: FALSE means nothing matched. With PM_NOREMOVE the message stays queued and is seen
// again by the next call.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// By the Win32 contract the answer is 0 for WM_QUIT and -1 on failure, so a loop should test for >
// 0 rather than for nonzero.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// Belongs before DispatchMessage in the loop, since the WM_CHAR for a key press comes from here.
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
void PostQuitMessage(int nExitCode);
// The one thread of a program is named by its slot among the running suite programs (slot << 20), so a
// thread message reaches another program; ERROR_INVALID_THREAD_ID when nobody has that id.
constexpr LONG ERROR_INVALID_THREAD_ID = 1444;
// The program in slot 3 gets 3 << 20, or 0x300000. Pass this value to PostThreadMessage whole.
DWORD GetCurrentThreadId();
BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
// Ids come from the same numbering as RegisterClipboardFormat, 0xC000 and up, clear of the WM_USER
// and WM_APP ranges. They are known only at run time, so they can't be case labels.
UINT RegisterWindowMessage(LPCSTR lpString);
DWORD GetMessageTime();
// Packed like a mouse LPARAM; unpack it with GET_X_LPARAM and GET_Y_LPARAM to keep negative
// positions.
DWORD GetMessagePos();

// Painting.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};
// A null lpRect stands for the whole client area. This only marks the area; the drawing comes with
// a later WM_PAINT.
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
BOOL UpdateWindow(HWND hWnd);
// A top-level window above the other top-level windows.
BOOL BringWindowToTop(HWND hWnd);
// Lets the window system show and paint the windows shown so far, delivering no input and no posted
// message: for a program that waits before its message loop starts.
void VLFlushWindowSystem();
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// Pair with EndPaint, passing the same PAINTSTRUCT, and call it only while handling WM_PAINT.
// Elsewhere use GetDC with ReleaseDC.
HDC BeginPaint(HWND hWnd, PAINTSTRUCT* lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);

// Timers, cursor and keyboard.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int x, int y);
// The top bit means the key is down, which makes the SHORT negative, so test for < 0. The low bit
// is the toggle state.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);

// Owner-drawn items.
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    // The owner writes this and itemHeight in answer to WM_MEASUREITEM; the other fields tell it
    // which item is meant.
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;
constexpr UINT ODT_MENU = 1, ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4, ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4;
// State bits that combine: a selected item with the focus has 0x0011. ODA values instead say why
// the drawing was asked for.
constexpr UINT ODS_SELECTED = 0x0001, ODS_GRAYED = 0x0002, ODS_DISABLED = 0x0004, ODS_CHECKED = 0x0008,
               ODS_FOCUS = 0x0010, ODS_DEFAULT = 0x0020, ODS_COMBOBOXEDIT = 0x1000;
