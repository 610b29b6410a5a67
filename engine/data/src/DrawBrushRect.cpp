/*
 * Fills a rectangle with a brush and outlines it in the brush's own colour, restoring the old pen
 * before the new one is destroyed.
 */
#include "data/DrawBrushRect.h"

#include "gdi/CDC.h"

void DrawBrushRect(CDC* pDC, RECT* r, CBrush* brush) {
    if (!pDC || !r || !brush || r->top == r->bottom) return;
    CBrush* oldBrush = pDC->SelectObject(brush);
    LOGBRUSH lb{};
    brush->GetLogBrush(&lb);
    CPen pen;
    pen.CreatePen(PS_SOLID, 0, lb.lbColor);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->Rectangle(r->left, r->top, r->right, r->bottom);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}
