#pragma once
// The picture server that the engine and the album create by the ProgID "Rastrel.Document". Every method
// answers an SCODE (VT_ERROR); a text argument the caller leaves null arrives empty.
//
//  1 Visible, BOOL property: whether the server shows its window with the opened picture (drawn to fit,
//    never enlarged; closing the window only hides it).
//  2 SaveFileAs(BSTR, BSTR target) -> writes the opened picture in the target extension's format;
//    E_FAIL without an opened picture, for an extension no writer knows, or when the write fails.
//  4 OpenFile(BSTR path, BSTR, short) -> decodes the picture (see gdi/PictureFile.h) and keeps it as the
//    opened one; E_FAIL for a file that does not decode (the previous picture stays).
//  5 SetSlideMode(short mode): 0 ends a show and takes the slide out of the attached window.
//  6 ShowSlideFile(BSTR path, BSTR, short option, short) -> decodes the file and shows it as the current
//    slide, filling the attached window.
//  7 LoadToMap(BSTR path, BSTR mapping name, double* size, short width, short height): decodes the file
//    into a packed DIB, scaled down to fit inside width x height with its proportions kept (0 or less
//    leaves a side free; never enlarged), puts it into a new mapping of that name and stores its byte size;
//    S_OK, else E_FAIL with the size 0 (unreadable file, a name already in use, also by an earlier load not
//    yet released, no memory).
//  8 AttachSlideWindow(long hwnd, short): the window the show plays in.
// 10 PutExportFilter(BSTR type, BSTR key) -> writes the file-dialog filter for the type (its last three
//    letters: bmp, png, jpg, tif) as the default value of HKEY_CURRENT_USER\key; E_FAIL for another type.
// 11 ReleaseMap(BSTR mapping name) -> closes the mapping of an earlier load; E_FAIL for a name it does
//    not hold. The mappings still held close when the server is released.

#include "ui/WinUser.h"

// Makes the ProgID creatable in this process; calling it again does nothing more.
void VLRegisterPictureServer();
// Test hook: the window that shows the opened picture now, or null.
HWND VLPictureServerWindowForTest();

constexpr long kRastrelVisible = 1;
constexpr long kRastrelSaveFileAs = 2;
constexpr long kRastrelOpenFile = 4;
constexpr long kRastrelSetSlideMode = 5;
constexpr long kRastrelShowSlideFile = 6;
constexpr long kRastrelLoadToMap = 7;
constexpr long kRastrelAttachSlideWindow = 8;
constexpr long kRastrelPutExportFilter = 10;
constexpr long kRastrelReleaseMap = 11;
