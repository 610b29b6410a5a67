#include "data/EngineLinks.h"

namespace {
WORD g_lastYearFallback = 3000;
}

VLEngineLinks& EngineLinks() {
    static VLEngineLinks links;
    return links;
}

WORD EngineLastYear() {
    // An unset setting (0) would end every open rule after its first date: no bound then.
    auto fn = EngineLinks().lastYear;
    const WORD year = fn ? fn() : 0;
    return year ? year : g_lastYearFallback;
}

void SetEngineLastYearFallback(WORD year) {
    g_lastYearFallback = year;
}
