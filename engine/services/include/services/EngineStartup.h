#pragma once
// How the engine starts inside a process and how it stops: its language, its drawing objects, the settings
// loaded at start and written back at shutdown.

#include "base/Types.h"
#include "ui/WinUser.h"

// Exported for the loader; does nothing.
extern "C" BOOL LibMain();

// The engine's start: 0 on success, -1 at the first step that fails.
int VelmainLib();
// The engine libraries named in the string resources exist and pass the version test.
BOOL CheckEngineLibraries();
// The utility pens, then the language.
BOOL InitEngineUtilities();
// velchron's language and the string base from the regional settings; TRUE when the base changed.
BOOL DetermineLanguage();
void CreateEngineGdiObjects();
void DeleteEngineGdiObjects();
// The shutdown entry, called with WM_DESTROY by the calendar program's main frame; 0 for every message.
LRESULT WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
