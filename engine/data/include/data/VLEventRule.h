#pragma once
// The repeat rule of an event and the three small bit sets it is made of.

#include "VLDate.h"

#include "base/CArchive.h"

// Bit m-1 = month m; 4095 = every month.
using tagMONTHSET = WORD;
// Bit d-1 = day d, day 1 = Sunday (weekday 0 of VLDate).
using tagDAYOFWEEKSET = BYTE;
// Bit p-1 = position p: 1-6 from the month's start, 7 next-to-last, 8 last.
using tagVLPOSITION = BYTE;

constexpr tagMONTHSET kAllMonths = 4095;

tagMONTHSET MakeMonthSet(BYTE month);
// 0 for the empty set, the month when one is held, 13 when several are.
BYTE GetMonthFromMonthSet(tagMONTHSET s);
tagDAYOFWEEKSET MakeDayOfWeek(int day);
// 1 (not 0) for the empty set, the day 1-7 when one is held, 8 when several are.
int GetDayOfWeek(tagDAYOFWEEKSET s);
tagVLPOSITION MakePosition(int position);
// 0 for the empty set, the position 1-8 when one is held, 9 when several are.
int GetPosition(tagVLPOSITION s);

class VLEventRule {
public:
    VLEventRule() { Reset(); }
    VLEventRule(const VLEventRule& other) { *this = other; }
    VLEventRule& operator=(const VLEventRule& other);

    void Reset();
    void Serialize(CArchive& ar);
    // The quick-repeat choice of the event dialogs: 0 none ... 5 yearly, 6 any other rule.
    int GetQuickRuleType() const;

    WORD interval;
    tagMONTHSET months;
    short year;
    short startTime;
    short endTime;
    VLDate startDate;
    VLDate untilDate;
    tagVLPOSITION positions;
    tagDAYOFWEEKSET weekdays;
    signed char dayOfMonth;
    BYTE priority;
    BYTE weekendMode;
    BOOL intervalYears;
    BOOL intervalMonths;
    BOOL intervalWeeks;
    BOOL strategyGiven;
};
