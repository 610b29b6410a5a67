/*
 * Puts a picture location back to an empty, unselected rectangle.
 */
#include "data/CGraphicLoc.h"

IMPLEMENT_DYNCREATE(CGraphicLoc, CObject)

void CGraphicLoc::Reset() {
    m_GraphicRect.SetRectEmpty();
    m_bSelected = FALSE;
}
