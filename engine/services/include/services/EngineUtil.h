#pragma once
// Small helpers of the engine: measurement conversion, text tokens, colour codes and the few stand-ins for
// services the engine no longer performs itself.

#include "base/CString.h"
#include "base/Types.h"

// Hundredths of a centimetre to hundredths of an inch and back. The +1 and -1 make a stored value survive
// ConvertToInches(ConvertToMetric(x)); negative values convert by their magnitude.
int ConvertToInches(int value);
int ConvertToMetric(int value);

// The token from pos up to the delimiter or the end, leading blanks skipped; delimiter 0 is the list
// separator. Returns the delimiter's position (or the length); at or past the end the token is empty and pos
// comes back.
WORD NextToken(WORD pos, const CString& text, CString& token, char delimiter);

// The three-bit colour code of the DOS converter: 0 for black; else bit 2 when red, 1 when green and 4 when
// blue is below 0x80.
BYTE RgbToCmy(COLORREF color);
COLORREF CmyToRgb(BYTE cmy);

// "TRUE " or "FALSE ", for diagnostics.
CString DumpBool(BOOL b);

// 0 before Windows 3.1, 1 for 3.10, 2 for later versions.
WORD FetchWindowsVersion();

// Every library is accepted.
BOOL ValidateDLLVersion(CString& path);
// The engine keeps no printer of its own.
BOOL GetDefaultPrinter();
