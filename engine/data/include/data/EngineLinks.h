#pragma once
// What the occurrence engine reads from parts of the application not yet wired to it. Each is a
// replaceable function so that the owner can point it at the real one; until then the defaults answer.

#include "base/Types.h"

struct VLEngineLinks {
    // Event order: the current layout record's show-start-time, show-end-time and timed-after-untimed
    // flags; FALSE for all three when there is no current layout.
    void (*orderFlags)(BOOL& showStart, BOOL& showEnd, BOOL& timedAfterUntimed) = nullptr;
};

// The process-wide links; members left null fall back to the defaults.
VLEngineLinks& EngineLinks();

// The last-year bound: the application's LastYear setting; 3000 (the engine's own bound) when there is
// no application or its settings are not read yet (0).
WORD EngineLastYear();
