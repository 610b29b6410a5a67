#pragma once
// Sets of single dates (the added and the deleted dates of an event): chains of month nodes in ascending
// month order, each a day mask, taken from one process-wide pool.

#include "base/Types.h"

struct tagBITMONTH;
using LPBITMONTH = tagBITMONTH*;

BOOL DateSetTest(const tagBITMONTH* set, DWORD dayNumber);
// Set or clear one date; the chain's first node may change. Return TRUE when the set changed.
BOOL DateSetInsert(LPBITMONTH& set, DWORD dayNumber);
BOOL DateSetRemove(LPBITMONTH& set, DWORD dayNumber);
// The first date after dayNumber (0 = the set's first date), 0 when none.
DWORD DateSetNext(const tagBITMONTH* set, DWORD dayNumber);
// The last date before dayNumber, 0 when none.
DWORD DateSetPrev(const tagBITMONTH* set, DWORD dayNumber);
DWORD DateSetCount(const tagBITMONTH* set);
// The day mask of one month number (year * 12 + month - 1).
DWORD DateSetMonthMask(const tagBITMONTH* set, WORD month);
// Gives the whole chain back to the pool.
void DateSetFree(LPBITMONTH& set);
// Gives every pool block back; no set may be alive.
void CleanUpBitMonthStuff();
// Nodes the pool has handed out and not taken back, for leak checks.
DWORD DateSetNodesInUse();
