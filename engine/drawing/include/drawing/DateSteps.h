#pragma once
// The date arithmetic behind paging a calendar: steps by the layout's unit, start-date alignment and the
// time slots of the timed layouts. The calendar applies them to its key and start dates.

#include "VLDate.h"
#include "base/Types.h"

namespace DateSteps {

// Layout types: 0 Year, 1 Multi-month, 2 Month, 3 Multi-week, 4 Week, 5 Week schedule, 6 Day, 7 Text,
// 8 to 10 the viewers of the month, week and day.
// The text layout's period.
enum TEXT_PERIOD : WORD { PERIOD_DAY = 0, PERIOD_WEEK = 1, PERIOD_MONTH = 2 };

// Whether the type pages one unit at a time whatever its step count says.
BOOL StepsSingly(WORD type);

// A page step: n times the step count, in the type's unit. The caller resets the step count to 1 first
// for the types that step singly.
void ModifyDate(VLDate& d, int n, WORD type, WORD stepCount, WORD textPeriod);
// A step by the type's smaller unit, ignoring the step count.
void ShiftDate(VLDate& d, int n, WORD type, WORD textPeriod);

// Back to the most recent weekStart day (1-7, Sunday 1; any other value aligns to Sunday). Does nothing
// to an invalid date.
void BackToWeekStart(VLDate& d, int weekStart);
// The start date of a type's period holding d.
void AlignStartDate(VLDate& d, WORD type, int weekStart, WORD textPeriod);

// The step that brings a start date towards day: kind 2 one unit, other kinds the step count.
int DetermineUnitCount(DWORD day, DWORD first, WORD kind, WORD stepCount);
// Kind 2's last day shown from a start date, as a day number.
DWORD ShortEndDate(const VLDate& start, WORD type, WORD textPeriod);

BOOL IsTimed(WORD type);
// Minutes per slot of the timed layouts' slot code.
int SlotLength(WORD slotCode);
// The last minute a timed layout shows; a Day layout in two columns shows an odd number of hours rounded up.
int LastMinute(WORD type, int startHour, int endHour, BOOL twoColumns);
// A key time before the first slot moves to it, one after the last minute into the last slot; no time stays.
short ClampKeyTime(short time, int startHour, int endHour, int lastMinute, int slotLength);

} // namespace DateSteps
