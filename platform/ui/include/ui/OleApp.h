#pragma once
// The application lock that outside clients (linked or embedded objects) hold on the program.

#include "base/Types.h"

void AfxOleLockApp();
void AfxOleUnlockApp();
// TRUE when no lock is held.
BOOL AfxOleCanExitApp();
LONG AfxOleGetLockCount();
