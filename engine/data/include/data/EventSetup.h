#pragma once
// A rule's strategy code, a new event's rule, and an event's first and last occurrence and count.

#include "data/VLEvent.h"

BYTE EventStrategy(VLEventRule* rule);
void SetDefaultEventRule(VLEventRule* rule);
// Returns 1 when the event has an occurrence; with stopAtFirst it stops at the first one.
int EventDateSetup(VLEvent* event, BOOL stopAtFirst);
// The day step of strategy 9: the interval in days (times 7 when it counts weeks), 7 for interval 0.
WORD EventStepDays(const VLEventRule* rule);
