#pragma once
// One entry of the application's layout-library table: a plug-in's module and its four entry points. The
// print engine reads the table directly, so the field order is fixed.

#include "resources/Handles.h"

class CCalendar;
class CDC;
class VLDate;

using DRAWCALENDARPROC = int (*)(CCalendar&, CDC*);
using BUILDOCCURTABLEPROC = void (*)(CCalendar&);
using BUILDCELLTABLEPROC = void (*)(CCalendar&);
using OFFCALENDARPROC = BOOL (*)(CCalendar&, VLDate&);

struct LayoutLibraryEntry {
    HINSTANCE module = nullptr;
    DRAWCALENDARPROC DrawCalendar = nullptr;
    BUILDOCCURTABLEPROC BuildCalendarOccurrenceTable = nullptr;
    BUILDCELLTABLEPROC BuildCalendarCellTable = nullptr;
    OFFCALENDARPROC OffCalendar = nullptr;
};

// Layout types 0-10, then the default entry.
constexpr int kLayoutLibraryTypes = 11;
constexpr int kDefaultLayoutEntry = 11;
