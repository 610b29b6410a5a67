#pragma once
// The dates on which an event occurs, its exception block, the order of events of one day, and small
// calendar helpers.

#include "data/VLEvent.h"

// Next occurrence after day a / previous before it, 0 when none. a is an occurrence of the event, or any
// day when the event has added dates or a moving weekend mode.
DWORD FetchNextEventOccurrence(DWORD a, VLEvent* event);
DWORD FetchPrevEventOccurrence(DWORD a, VLEvent* event);

// Bit d = day d of the month number (year * 12 + month - 1).
DWORD FetchMonthRuleOccurrences(WORD month, VLEventRule* rule);
DWORD FetchFirstRuleOccurrence(VLEventRule* rule);
// A new block: the byte count 4n + 2, the added day numbers, the deleted ones with bit 31 set; null when
// the event has no exceptions or memory fails.
HGLOBAL CreateExceptionBlock(VLEvent* event);

// 2 when the text holds the count field, 1 when it holds another field that counts, else 0.
WORD HuntForCountProblems(const CString& text);

BOOL IsLeapYear(WORD year);
// 0 for a month outside 1-12.
BYTE DaysInMonth(BYTE month, WORD year);
WORD DATE2BMMONTH(const VLDate& date);
void BMMONTH2DATE(WORD month, BYTE day, VLDate& date);
int TimeStrategy(int a, int b);

// 1 when x is listed before y on the same day, 2 when y is.
int EventOrder(const VLEvent* x, const VLEvent* y);
