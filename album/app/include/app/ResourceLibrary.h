#pragma once
// The album program's resource library: every text, dialog, menu and bitmap comes from kesres.

#include "resources/Handles.h"

// Loads "kesres.dll" and makes it the resource source. Without it, the plain message box says that a
// component is missing (the library holds every other text) and the result is NULL.
HINSTANCE LoadResourceLibrary();
// Frees the library at exit; a null handle is left alone.
void FreeResourceLibrary(HINSTANCE hLibrary);
