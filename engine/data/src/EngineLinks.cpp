#include "data/EngineLinks.h"

#include "services/CVelmainApp.h"

VLEngineLinks& EngineLinks() {
    static VLEngineLinks links;
    return links;
}

WORD EngineLastYear() {
    // Settings not read yet hold 0, which would end every open rule after its first date: no bound then.
    const CVelmainApp* app = GetVelmainApp();
    const WORD year = app ? app->m_Settings.m_nLastYear : WORD(0);
    return year ? year : WORD(3000);
}
