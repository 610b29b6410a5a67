#pragma once
// Starting programs and documents, finding a document's program, and the desktop wallpaper.

#include "base/Types.h"
#include "resources/Handles.h"
#include "ui/WinUser.h"

constexpr UINT SE_ERR_FNF = 2;
constexpr UINT SE_ERR_PNF = 3;
constexpr UINT SE_ERR_NOASSOC = 31;

// The program that opens the file (HKEY_CLASSES_ROOT: the extension's type, its shell\open\command),
// as a DOS path in lpResult (MAX_PATH bytes). The answer, cast to an integer, is above 32 on success,
// SE_ERR_FNF when the file does not exist and SE_ERR_NOASSOC when nothing is associated. A bare
// extension (".png") asks about the type alone, no file needed: HKEY_CLASSES_ROOT first, then the
// desktop's own associations (shared MIME globs, mimeapps.list and desktop entries under the XDG folders).
HINSTANCE FindExecutable(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult);

// Starts a program ("C:\APP\VIEW.EXE /x"; a quoted first word may hold blanks) without waiting for it:
// above 31 on success, SE_ERR_FNF when there is no such program. "progman.exe" starts the built-in
// program manager.
UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow);

// "open" (or NULL) of a program starts it with the parameters; of a document, runs the command its type
// registers for the verb, else hands the file to the desktop (xdg-open). Above 32 on success.
HINSTANCE ShellExecute(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                       INT nShowCmd);

constexpr UINT SPI_SETDESKWALLPAPER = 20;
constexpr UINT SPIF_UPDATEINIFILE = 0x1;
constexpr UINT SPIF_SENDWININICHANGE = 0x2;
// Only the wallpaper is known: it is recorded (see ShellHooks.h) and, with SPIF_UPDATEINIFILE, kept in
// WIN.INI [Desktop] Wallpaper; the desktop's own background is left alone.
BOOL SystemParametersInfo(UINT uiAction, UINT uiParam, void* pvParam, UINT fWinIni);
