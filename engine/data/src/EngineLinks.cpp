#include "data/EngineLinks.h"

namespace {
WORD g_lastYearFallback = 3000;
}

VLEngineLinks& EngineLinks() {
    static VLEngineLinks links;
    return links;
}

WORD EngineLastYear() {
    auto fn = EngineLinks().lastYear;
    return fn ? fn() : g_lastYearFallback;
}

void SetEngineLastYearFallback(WORD year) {
    g_lastYearFallback = year;
}
