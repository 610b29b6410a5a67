#pragma once
// The engine's one-font cache and the font arithmetic around it: occurrence fonts with their reduction and
// colour, percentage scaling with the resulting point size, and fonts adjusted to another paper stock.

#include "base/LogFont.h"
#include "base/Types.h"

class CCalendar;
class CCalendarObj;
class CDC;
class CPaperStock;
class CTextStyle;

// Where the cache counts on the calendar's measurement block.
enum : int { kMeasureFontsCreated = 0, kMeasureFontsReused = 1, kMeasureScaledFonts = 2 };

// Makes the font of the LOGFONT the DC's current font. The cache holds one font, keyed by all 60 bytes.
void SelectStockFont(CCalendar& calendar, CDC* dc, const LOGFONT* logfont);
// The style's font reduced by the object's font percent reduction, and the style's text colour (black when
// printing a black-and-white calendar, unless the colour is white).
void SelectOccurFont(CCalendar& calendar, CDC* dc, CCalendarObj& object, CTextStyle& style);
// Scales the LOGFONT in place and returns its point size on the current document's calendar window;
// 0 without such a window or when the font becomes too small.
WORD ScaleLogFontPercent(CCalendar& calendar, LOGFONT* logfont, WORD percent);
// The factor fonts grow or shrink by between two stocks; 0 when none applies.
double CalculateStockHeightRatio(const CPaperStock& from, const CPaperStock& to);
// Applies a stock ratio to one LOGFONT, growing it toward the minimum point size.
void AdjustFontToStock(int minimumPoints, LOGFONT* logfont, double ratio);

// Empties the cache and deletes its font, for tests and the engine's unload.
void ResetStockFontCache();
