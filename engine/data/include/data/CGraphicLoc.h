/*
 * Keeps a rectangle and a selected flag for layout code, which edits the rectangle in place
 * through the reference GraphicRect returns.
 */
#pragma once
// The rectangle of a picture laid out on the page.

#include "base/CObject.h"
#include "base/Geometry.h"

class CGraphicLoc : public CObject {
    DECLARE_DYNCREATE(CGraphicLoc)
public:
    CGraphicLoc() = default;
    CGraphicLoc(const CGraphicLoc&) = default;
    CGraphicLoc& operator=(const CGraphicLoc&) = default;
    ~CGraphicLoc() override = default;

    void Reset();
    // The selected flag is copied along with the rectangle.
    void SetEqual(const CGraphicLoc& other) { *this = other; }

    CRect& GraphicRect() { return m_GraphicRect; }
    const CRect& GraphicRect() const { return m_GraphicRect; }
    // Not normalized: left 30 and right 10 give -20.
    int Width() const { return m_GraphicRect.right - m_GraphicRect.left; }
    BOOL IsSelected() const { return m_bSelected; }
    void SetSelected(BOOL b) { m_bSelected = b; }

private:
    CRect m_GraphicRect;
    BOOL m_bSelected = FALSE;
};
