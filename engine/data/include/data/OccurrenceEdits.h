#pragma once
// Adding and removing single occurrences of an event of an open list, and the month masks of an event.
// Events are named by their id, list index << 16 | event index.

#include "data/VLEvent.h"

class CEventList;

// 1 when the date became an occurrence, 0 when it already was one (or the list has no room left).
int AddOccurrence(DWORD eventId, VLDate& date);
// 1 when the occurrence was removed, 0 when the date was none.
int DeleteOccurrence(DWORD eventId, VLDate& date);
// 1 when the date joined the added dates, 0 when it already was an occurrence.
int AddException(DWORD eventId, VLDate& date);
DWORD FetchMonthEventOccurrences(WORD month, DWORD eventId);
// 1 when anything changed; days the month does not have are passed over.
int SetMonthEventOccurrences(WORD month, DWORD eventId, DWORD mask);

// The same on an event and its list; without a list only the event's own counts change.
BOOL IsEventOccurrence(VLEvent* event, DWORD day);
int AddOccurrenceTo(CEventList* list, VLEvent* event, DWORD day);
int DeleteOccurrenceFrom(CEventList* list, VLEvent* event, DWORD day);
int AddExceptionTo(CEventList* list, VLEvent* event, DWORD day);
