#pragma once
// What the field codes read of a calendar, taken before its texts are expanded.

#include "drawing/FieldCodes.h"

class CCalendar;

VLFieldContext FieldContextOf(CCalendar& calendar);
