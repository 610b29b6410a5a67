#pragma once
// Window helpers of the installer: the pump that keeps the pages alive during long work, and fonts sized
// in points.

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"

// Dispatches every waiting message; a quit message is posted again and the pump returns at once.
void PumpMessages();

// Heights and widths in points, converted with the device's pixels per inch (the screen's without a DC).
BOOL CreatePointFont(CFont& font, CDC* dc, LPCSTR faceName, int heightPoints, BOOL bold = FALSE,
                     BOOL italic = FALSE, BOOL underline = FALSE, BOOL strikeOut = FALSE, int widthPoints = 0,
                     int escapement = 0, int orientation = 0, BYTE charSet = 0, BYTE outPrecision = 0,
                     BYTE clipPrecision = 0, BYTE quality = 0, BYTE pitchAndFamily = 0);
