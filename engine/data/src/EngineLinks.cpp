#include "data/EngineLinks.h"

#include "data/VLCalDoc.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"

VLEngineLinks& EngineLinks() {
    static VLEngineLinks links;
    return links;
}

void EventOrderFlags(BOOL& showStart, BOOL& showEnd, BOOL& timedAfterUntimed) {
    if (auto link = EngineLinks().orderFlags) {
        link(showStart, showEnd, timedAfterUntimed);
        return;
    }
    showStart = showEnd = timedAfterUntimed = FALSE;
    const CVelmainApp* app = GetVelmainApp();
    const VLCalDoc* doc = app ? app->m_pCurrentCalDoc : nullptr;
    const CCalendar* calendar = doc ? doc->Calendar() : nullptr;
    const VLLayout* layout = calendar ? calendar->GetLayout() : nullptr;
    if (!layout) return;
    showStart = layout->showStartTime;
    showEnd = layout->showEndTime;
    timedAfterUntimed = layout->timedEventsPlace;
}

WORD EngineLastYear() {
    // Settings not read yet hold 0, which would end every open rule after its first date: no bound then.
    const CVelmainApp* app = GetVelmainApp();
    const WORD year = app ? app->m_Settings.m_nLastYear : WORD(0);
    return year ? year : WORD(3000);
}
