#pragma once
// What the event records and the occurrence engine read from the application's tables and settings.
// Each is a replaceable function so that the owner of the table or setting can point it at the real one;
// until then the defaults below answer.

#include "base/Collections.h"
#include "base/Types.h"

class CGraphic;

struct VLEngineLinks {
    // The last year for which rules without an end date give occurrences (setting LastYear).
    WORD (*lastYear)() = nullptr;
    // Category table: the link a category gets for the current store, and the category of a loaded link.
    WORD (*categoryLink)(POSITION category) = nullptr;
    POSITION (*resolveCategory)(WORD link) = nullptr;
    // Embedded-picture list: the same for the override's picture.
    WORD (*pictureLink)(CGraphic* picture) = nullptr;
    CGraphic* (*resolvePicture)(WORD link) = nullptr;
    // Event order: the current layout record's show-start-time, show-end-time and timed-after-untimed
    // flags; FALSE for all three when there is no current layout.
    void (*orderFlags)(BOOL& showStart, BOOL& showEnd, BOOL& timedAfterUntimed) = nullptr;
};

// The process-wide links; members left null fall back to the defaults.
VLEngineLinks& EngineLinks();

// The last-year bound: the setting when linked and set, else the value given here (3000 at start).
WORD EngineLastYear();
void SetEngineLastYearFallback(WORD year);
