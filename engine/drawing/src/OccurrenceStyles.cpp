// The styles occurrences and notes are drawn in on a calendar's layout.

#include "data/CEventStyle.h"
#include "data/EventLists.h"
#include "data/VLLayout.h"
#include "drawing/CCalendar.h"
#include "drawing/StockFonts.h"

#include "base/Arith.h"

// The layout's table category overrides the event's own style when the layout asks for it.
void CEventStyle::OccurrenceStyle(CCalendar& calendar, DWORD event) {
    const VLLayout* layout = calendar.GetLayout();
    if (layout && layout->overrideCategory && layout->tableCategory)
        StyleInTable(layout->tableCategory);
    else
        EventStyle(GetEventById(event));
    ApplyGlobalFontScaling(calendar);
}

void CEventStyle::NoteStyle(CCalendar& calendar) {
    const VLLayout* layout = calendar.GetLayout();
    if (layout && layout->overrideCategory && layout->tableCategory)
        StyleInTable(layout->tableCategory);
    else
        StyleInTable(layout ? layout->noteCategory : nullptr);
    ApplyGlobalFontScaling(calendar);
}

void CEventStyle::ApplyGlobalFontScaling(CCalendar& calendar) {
    const VLLayout* layout = calendar.GetLayout();
    if (!layout || !layout->scaleEvents) return;
    const int p = layout->eventScale;
    if (p == 0 || p == 100) return;
    LOGFONT* lf = GetLogFont();
    if (p > 100) {
        // Enlarging has no limit check; the minimum size matters only when shrinking.
        lf->lfHeight = MulDiv(lf->lfHeight, p, 100);
        return;
    }
    // The reduction is eased in steps of 10 until the scaled font reaches the layout's minimum
    // size. At 70 percent it tries 70, 80 and 90, and if none is large enough the font stays
    // unscaled. Trials use a copy, so the real font changes once.
    int n = 100 - p;
    while (n > 0) {
        LOGFONT copy = *lf;
        if (ScaleLogFontPercent(calendar, &copy, WORD(100 - n)) >= layout->overflowMinimumSize) break;
        n -= 10;
    }
    if (n > 0) lf->lfHeight = MulDiv(lf->lfHeight, 100 - n, 100);
}
