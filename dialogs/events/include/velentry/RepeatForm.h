#pragma once
// The Repeats page's form of a repeat rule: up to three nested periods, each a kind with the members
// selected below it, and the translation between that form and the rule in both directions.

#include "VLDate.h"
#include "data/VLEventRule.h"

#include <array>
#include <vector>

enum RepeatKind { kKindNone, kKindYear, kKindMonth, kKindWeek, kKindDay, kKindDayOfMonth, kKindHebrew };
constexpr int kRepeatKinds = 7;
// Members of each kind's list (Week ends with "last", Day of month with "last" at 31).
constexpr std::array<int, kRepeatKinds> kKindMembers = {0, 0, 12, 5, 7, 32, 2};
constexpr int kMaxRepeatCount = 3000;

struct RepeatForm {
    std::array<int, 3> kinds = {kKindNone, kKindNone, kKindNone};
    BOOL on = FALSE; // the On form: interval 0
    int count = 1;
    // Selected item indexes of each kind's list, in selection order.
    std::array<std::vector<int>, kRepeatKinds> selected;
};

// Kinds period 1 offers, and those period (0, 1) of the kind offers to the next one: Month as the
// second period offers no Week.
std::vector<int> FirstPeriodKinds();
std::vector<int> NextPeriodKinds(int kind, int period);
BOOL KindAllowsEvery(int kind);
BOOL KindAllowsOn(int kind);

// The item of the kind's list that stands for the date (its month, week, weekday, day); 0 for Hebrew.
int DateItem(int kind, const VLDate& date);

// The rule of the form, from the default rule with the dates and weekend handling set. FALSE for a
// combination outside the known patterns: the rule is then a one-time event on the start date.
BOOL BuildRepeatRule(const RepeatForm& form, const VLDate& start, const VLDate& until, BYTE weekend,
                     VLEventRule& rule);
// The form that shows the rule; any rule gives one of the known patterns.
RepeatForm ReadRepeatForm(const VLEventRule& rule);
// Whether two rules repeat alike (times, priority and weekend handling aside).
BOOL SameRepeat(const VLEventRule& a, const VLEventRule& b);
