#pragma once
// Icons and bitmaps from resources along the module chain; icons take the group entry nearest the size
// asked for and are drawn through their masks.

#include "resources/Resources.h"
#include "ui/WinUser.h"

// The system's icons, for LoadIcon(NULL, ...): 32 x 32, drawn by the layer like the message boxes' icons.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
#define IDI_WINLOGO MAKEINTRESOURCE(32517)

HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
// An icon entry of the size asked for (0 for the system's 32 x 32), from the module chain when hInstance is
// NULL.
HICON VLLoadIconSized(HINSTANCE hInstance, LPCSTR lpIconName, int cx, int cy);
BOOL DestroyIcon(HICON hIcon);
// An icon of an icon file (index 0) or of a module file's icon groups: index n >= 0 is the n-th group in
// resource order, a negative index the group with id -index. NULL when the file has no such icon, 1 when
// it is neither an icon file nor a module with resources. The file is read, never loaded.
HICON ExtractIcon(HINSTANCE hInst, LPCSTR lpszExeFileName, UINT nIconIndex);
// An icon from device-dependent bits (as GetBitmapBits gives them): the AND mask (1 bit per pixel), then
// the image with the planes and bits per pixel given (1, 16, 24 or 32). Where the mask is set the icon
// is clear.
HICON CreateIcon(HINSTANCE hInstance, int nWidth, int nHeight, BYTE cPlanes, BYTE cBitsPixel,
                 const BYTE* lpbANDbits, const BYTE* lpbXORbits);
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
// Draws the icon stretched to cx x cy (0: its own size), through its mask; only DI_NORMAL drawing.
constexpr UINT DI_MASK = 0x0001, DI_IMAGE = 0x0002, DI_NORMAL = 0x0003;
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                HBRUSH hbrFlickerFreeDraw, UINT diFlags);
// The icon's size; FALSE for a bad handle.
BOOL VLGetIconSize(HICON hIcon, int* cx, int* cy);
// A bitmap resource (the instance given, else the class library's search along the module chain).
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName);
