#pragma once
// The class library's rectangle tracker: a frame with resize handles around a selected object, its hit
// test, its drawing and the mouse loop that moves or resizes it.

#include "base/Geometry.h"
#include "ui/CWnd.h"

class CDC;

class CRectTracker {
public:
    enum StyleFlags : UINT {
        solidLine = 1,
        dottedLine = 2,
        hatchedBorder = 4,
        resizeInside = 8,
        resizeOutside = 16,
        hatchInside = 32,
    };
    enum TrackerHit {
        hitNothing = -1,
        hitTopLeft = 0,
        hitTopRight = 1,
        hitBottomRight = 2,
        hitBottomLeft = 3,
        hitTop = 4,
        hitRight = 5,
        hitBottom = 6,
        hitLeft = 7,
        hitMiddle = 8
    };

    CRectTracker() = default;
    CRectTracker(LPCRECT lpSrcRect, UINT nStyle);
    virtual ~CRectTracker() = default;

    UINT m_nStyle = 0;
    CRect m_rect{0, 0, 0, 0};
    // The smallest size Track lets the rectangle take.
    CSize m_sizeMin{8, 8};
    int m_nHandleSize = 4;

    // In device units (MM_TEXT, origin at the window's corner), whatever the DC's mapping.
    void Draw(CDC* pDC) const;
    // The rectangle with the handles and the hatched border that lie outside it.
    void GetTrueRect(LPRECT lpTrueRect) const;
    // The handle under the point first, then the middle; hitNothing outside.
    int HitTest(CPoint point) const;
    // The square of handle 0-7: corners TL, TR, BR, BL, then the midpoints of the edges T, R, B, L.
    void GetHandleRect(int nHandle, CRect* pHandleRect) const;
    // Sets the cursor for the handle under the mouse; FALSE when the mouse is not over the tracker.
    BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
    // Follows the mouse until the button comes up (TRUE, m_rect changed) or Escape (FALSE, m_rect kept).
    // The rectangle never turns inside out and keeps at least m_sizeMin.
    BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);

    virtual void AdjustRect(int nHandle, LPRECT lpRect);
    virtual void OnChangedRect(const CRect& rectOld);
    virtual UINT GetHandleMask() const { return 0xFF; }

protected:
    BOOL HasHandles() const { return (m_nStyle & (resizeInside | resizeOutside)) != 0; }
};
