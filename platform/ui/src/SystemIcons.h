#pragma once
// The system icons' pictures, shared by message boxes and LoadIcon(NULL, IDI_...).

#include "gdi/GdiTypes.h"
#include "ui/WinUser.h"

// MB_ICONHAND, MB_ICONQUESTION, MB_ICONEXCLAMATION or MB_ICONASTERISK drawn to fill r.
void VLDrawSystemIconShape(HDC dc, UINT mbIcon, const RECT& r);
