/*
 * Draws a calendar rectangle unless display is off, and tests two rectangles for overlap, counting
 * shared edges.
 */
#include "drawing/CalendarRect.h"

#include "services/EngineUtil.h"

void DrawCalendarRect(const CalendarDrawState& cal, CDC* pDC, RECT* r) {
    if (cal.noDisplay) return;
    DrawRectangle(cal, pDC, r, 0);
}

BOOL DoRectsIntersect(const RECT* a, const RECT* b) {
    return b->right >= a->left && a->right >= b->left && b->bottom >= a->top && a->bottom >= b->top;
}
