#include "data/EngineLinks.h"

#include "data/VLCalDoc.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "services/CVelmainApp.h"

VLEngineLinks& EngineLinks() {
    static VLEngineLinks links;
    return links;
}

namespace {

struct OrderFlags {
    BOOL showStart, showEnd, timedAfterUntimed;
};

OrderFlags FlagsOf(const VLLayout& layout) {
    return {layout.showStartTime, layout.showEndTime, layout.timedEventsPlace};
}

// The layout record whose flags order the events: the current calendar's; a current document without a
// calendar gives its own record of its layout type.
const VLLayout* OrderLayout() {
    const CVelmainApp* app = GetVelmainApp();
    VLCalDoc* doc = app ? app->m_pCurrentCalDoc : nullptr;
    if (!doc) return nullptr;
    const CCalendar* calendar = doc->Calendar();
    if (const VLLayout* layout = calendar ? calendar->GetLayout() : nullptr) return layout;
    const WORD type = doc->GetLayoutType();
    return type < doc->m_Layouts.GetSize() ? doc->Layouts(type) : nullptr;
}

} // namespace

void EventOrderFlags(BOOL& showStart, BOOL& showEnd, BOOL& timedAfterUntimed) {
    if (auto link = EngineLinks().orderFlags) {
        link(showStart, showEnd, timedAfterUntimed);
        return;
    }
    // Without a document, a new layout record's settings.
    static const OrderFlags kDefaults = FlagsOf(VLLayout());
    const VLLayout* layout = OrderLayout();
    const OrderFlags flags = layout ? FlagsOf(*layout) : kDefaults;
    showStart = flags.showStart;
    showEnd = flags.showEnd;
    timedAfterUntimed = flags.timedAfterUntimed;
}

WORD EngineLastYear() {
    // Settings not read yet hold 0, which would end every open rule after its first date: no bound then.
    const CVelmainApp* app = GetVelmainApp();
    const WORD year = app ? app->m_Settings.m_nLastYear : WORD(0);
    return year ? year : WORD(3000);
}
