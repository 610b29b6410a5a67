#pragma once
// The clipboard over the desktop's: formats cross as MIME types "application/x-norvane-cf-<name>", and
// CF_TEXT, CF_METAFILEPICT, CF_DIB and CF_BITMAP also as text/plain, image/x-wmf and image/png, image/bmp.

#include "base/GlobalMemory.h"
#include "gdi/GdiTypes.h"
#include "ui/WinUser.h"

#include <string>

constexpr UINT CF_TEXT = 1, CF_BITMAP = 2, CF_METAFILEPICT = 3, CF_SYLK = 4, CF_DIF = 5, CF_TIFF = 6,
               CF_OEMTEXT = 7, CF_DIB = 8, CF_PALETTE = 9, CF_PENDATA = 10, CF_RIFF = 11, CF_WAVE = 12,
               CF_UNICODETEXT = 13, CF_ENHMETAFILE = 14, CF_HDROP = 15, CF_LOCALE = 16,
               CF_OWNERDISPLAY = 0x0080, CF_DSPTEXT = 0x0081, CF_PRIVATEFIRST = 0x0200,
               CF_PRIVATELAST = 0x02FF, CF_GDIOBJFIRST = 0x0300, CF_GDIOBJLAST = 0x03FF;

constexpr UINT WM_RENDERFORMAT = 0x0305, WM_RENDERALLFORMATS = 0x0306, WM_DESTROYCLIPBOARD = 0x0307;

// CF_METAFILEPICT holds a METAFILEPICT block; the clipboard owns its metafile once the block is set.
// CF_BITMAP holds a bitmap handle (cast to HGLOBAL) that the clipboard then owns; it crosses as a packed
// DIB and as image/bmp and image/png, and another program's picture reads back as a new bitmap.

// Fails while another window has the clipboard open.
BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
// Frees what the clipboard held and makes the opener its owner (the old owner gets WM_DESTROYCLIPBOARD).
BOOL EmptyClipboard();
// Data is a global-memory block the clipboard then owns; a null block promises the format, which the owner
// renders on WM_RENDERFORMAT by calling SetClipboardData again. Returns the block, or null on failure.
HGLOBAL SetClipboardData(UINT uFormat, HGLOBAL hMem);
// The clipboard keeps the block; the caller must not free it. The clipboard must be open.
HGLOBAL GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
// 0 starts the list; 0 ends it.
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
// One id (0xC000 and up) per name, compared without case, shared with RegisterWindowMessage.
UINT RegisterClipboardFormat(LPCSTR lpszFormat);
int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();

// Tests: puts data on the desktop's clipboard as another program would (bytes under one MIME type), and
// reads what other programs see under a MIME type (empty when it is not offered).
void VLSetForeignClipboardForTest(const char* mimeType, const std::string& bytes);
std::string VLForeignClipboardForTest(const char* mimeType);
