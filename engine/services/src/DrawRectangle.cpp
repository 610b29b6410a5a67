/*
 * Draws a square-cornered or rounded rectangle in device pixels, whatever mapping the DC has, and
 * leaves the DC as it was.
 */
#include "services/EngineUtil.h"

#include "drawing/CalendarDrawState.h"

#include "gdi/CDC.h"

void DrawRectangle(const CalendarDrawState& cal, CDC* pDC, RECT* r, WORD corner) {
    if (cal.noDisplay || !pDC || !r) return;
    const int saved = pDC->SaveDC();
    if (!saved) return;
    RECT d = *r;
    pDC->LPtoDP(&d);
    // Rectangle and RoundRect leave out the right and bottom edges.
    d.right += 1;
    d.bottom += 1;
    const CPoint viewportOrg = pDC->GetViewportOrg();
    pDC->SetMapMode(MM_TEXT);
    // In MM_TEXT, equal window and viewport origins cancel out, so the device coordinates in d can
    // be used directly.
    pDC->SetWindowOrg(viewportOrg);
    if (corner != 0)
        pDC->RoundRect(d.left, d.top, d.right, d.bottom, corner, corner);
    else
        pDC->Rectangle(d.left, d.top, d.right, d.bottom);
    pDC->RestoreDC(saved);
}
