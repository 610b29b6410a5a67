#pragma once
// Pictures of occurrences in cells: beside or above the text by the picture's format, and the grey
// picture behind a cell.

#include "base/Types.h"

class CCalendar;
class CCalendarCell;
class CCellOccurrence;
class CDC;
class CEventStyle;

void PlaceOccurrencePicture(CCalendar& calendar, CDC* dc, CCellOccurrence& occurrence, CCalendarCell& cell,
                            CEventStyle& textStyle, CEventStyle& noteStyle);
void PlaceSmallPicture(CCalendar& calendar, CDC* dc, CCellOccurrence& occurrence, CCalendarCell& cell,
                       CEventStyle& textStyle, CEventStyle& noteStyle);
void PlaceScalablePicture(CCalendar& calendar, CDC* dc, CCellOccurrence& occurrence, CCalendarCell& cell,
                          CEventStyle& textStyle, CEventStyle& noteStyle);
// The narrowest text column beside a picture, margins included.
int MinimumTextWidth(CCalendar& calendar, CDC* dc, CCellOccurrence& occurrence, CEventStyle& textStyle,
                     CEventStyle& noteStyle);
void DisplayCellBackgroundPicture(CCalendar& calendar, CDC* dc, CCalendarCell& cell);
void DrawCellBackgroundPicture(CCalendar& calendar, CDC* dc, CCalendarCell& cell, CEventStyle& style);
