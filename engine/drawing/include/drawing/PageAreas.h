#pragma once
// The header band and footer of a calendar page, and the single-line text helpers of the layout plug-ins.

#include "base/CString.h"
#include "base/Geometry.h"
#include "base/LogFont.h"
#include "base/Types.h"

class CCalendar;
class CDC;

void SetupStockText(CCalendar& calendar, int which);
// The top of the calendar body below the header band.
int ComputePageTopRects(CCalendar& calendar, CDC* dc, int smallCalendars);
void ComputePageBottomRects(CCalendar& calendar, CDC* dc);
// Draws the title (0), subtitle (1) or footer (2) laid out by the two above.
void DrawStockTextItem(CCalendar& calendar, CDC* dc, WORD which);
// One line in the rectangle, the font reduced one unit at a time until the line fits.
void FitTextInRect(CCalendar& calendar, CDC* dc, LOGFONT* font, CString& text, CRect& rect, WORD alignment,
                   BOOL selected);
void DrawFittedLine(CDC* dc, CCalendar& calendar, CRect& rect, int y, const char* text, int count,
                    WORD alignment, int width);
int GetTextWidth(CDC* dc, CCalendar& calendar, CString text, int count);
void GetLogFontExtents(CCalendar& calendar, CDC* dc, LOGFONT* font, CString& text, int& width, int& height);
