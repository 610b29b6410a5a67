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
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
// The icon's size; FALSE for a bad handle.
BOOL VLGetIconSize(HICON hIcon, int* cx, int* cy);
// A bitmap resource (the instance given, else the class library's search along the module chain).
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName);
