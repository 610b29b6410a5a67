#pragma once
// What the occurrence engine reads from parts of the application not yet wired to it. Each is a
// replaceable function so that the owner can point it at the real one; until then the defaults answer.

#include "base/Types.h"

struct VLEngineLinks {
    // Event order: the show-start-time, show-end-time and timed-after-untimed flags; when null, the
    // current document's layout record answers.
    void (*orderFlags)(BOOL& showStart, BOOL& showEnd, BOOL& timedAfterUntimed) = nullptr;
};

// The process-wide links; members left null fall back to the defaults.
VLEngineLinks& EngineLinks();

// The event order's three flags: the link when it is set, else the layout record of the current
// document's calendar, else the current document's own record of its layout type, else those of a new
// layout record.
void EventOrderFlags(BOOL& showStart, BOOL& showEnd, BOOL& timedAfterUntimed);

// The last-year bound: the application's LastYear setting; 3000 (the engine's own bound) when there is
// no application or its settings are not read yet (0).
WORD EngineLastYear();
