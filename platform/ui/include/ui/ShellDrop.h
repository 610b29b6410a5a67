#pragma once
// Files dropped on a window: the WM_DROPFILES handle and its queries. Names come in DOS form.

#include "ui/WinUser.h"

struct HDROP__;
using HDROP = HDROP__*;

constexpr UINT WM_DROPFILES = 0x0233;

// iFile 0xFFFFFFFF: the number of files; a NULL buffer: the name's length; else copies at most cch - 1
// bytes and a NUL and returns the bytes copied.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch);
BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt);
void DragFinish(HDROP hDrop);
// The window takes dropped files (WM_DROPFILES) or no longer does.
void DragAcceptFiles(HWND hWnd, BOOL fAccept);

// A drop of native files at a client point, as the pointer would make it (the message is posted).
void VLDropFilesForTest(HWND hWnd, const char* const* nativePaths, int count, POINT pt);
