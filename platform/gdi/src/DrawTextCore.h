#pragma once

#include "gdi/GdiTypes.h"

namespace vlgdi {

// DrawText measured on attr and drawn on out (the same DC for the Win32 call).
int DrawTextCore(HDC out, HDC attr, LPCSTR str, int n, RECT* rc, UINT fmt);

} // namespace vlgdi
