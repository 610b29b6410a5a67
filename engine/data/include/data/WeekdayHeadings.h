#pragma once
// Weekday headings of calendar columns, and shortening them until they fit a column.

#include "base/CString.h"
#include "base/Types.h"

class CCalendar;
class CDC;

// Heading kinds: 0 none, 1 one letter, 2 two letters, 3 abbreviation, any other (99) the full name.
// Puts the heading of the weekday (0-6) into out and returns its length.
int FetchDayOfWeekString(CCalendar& calendar, WORD dayOfWeek, int kind, BOOL upperCase, CString& out);
// Shortens the calendar's heading kind until that day's heading, measured on the DC's attribute
// context, fits the width.
void SetColHeadLen(CCalendar& calendar, CDC* pDC, WORD dayOfWeek, int width, BOOL upperCase);
