#pragma once
// The application lock that outside clients (linked or embedded objects) hold on the program.

#include "base/Types.h"

void AfxOleLockApp();
void AfxOleUnlockApp();
// TRUE when no lock is held.
BOOL AfxOleCanExitApp();
LONG AfxOleGetLockCount();

// Starts the program's part in OLE: its slot among the running programs, and the end of a program that
// was started for its objects when their last one is released (unless the user took control).
BOOL AfxOleInit();
