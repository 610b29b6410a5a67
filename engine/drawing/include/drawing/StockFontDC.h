#pragma once
// The device context the stock-font cache last selected a font into. Each drawing pass forgets it, so the
// first stock font of a pass is selected anew even when the DC handle is reused.

#include "gdi/GdiTypes.h"

HDC GetStockFontDC();
void SetStockFontDC(HDC hdc);
void ForgetStockFontDC();
