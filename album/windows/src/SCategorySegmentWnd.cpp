/*
 * Keeps which children of a container a tile window stands for, and lets a tile window take that
 * range from a single item.
 */
#include "windows/STileBaseWnd.h"

#include "model/SThing.h"

IMPLEMENT_DYNAMIC(SCategorySegmentWnd, SDropTargetWnd)
// The tiles' record names the drop-target window as its base; nothing asks about the levels between.
IMPLEMENT_DYNAMIC(STileBaseWnd, SDropTargetWnd)

void SCategorySegmentWnd::SetRange(SThing* container, int first, int last) {
    m_pContainer = container;
    m_nFirst = first;
    m_nLast = last;
}

BEGIN_MESSAGE_MAP(STileBaseWnd, SCategorySegmentWnd)
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void STileBaseWnd::SetRange(SThing* container, int first, int last) {
    SCategorySegmentWnd::SetRange(container, first, last);
}

void STileBaseWnd::ShowItem(SThing* item) {
    auto* category = dynamic_cast<SCategory*>(item);
    // A null item or one that is no category gets the range 0 to 0.
    SetRange(item, 0, category ? category->GetChildCount() : 0);
}

void STileBaseWnd::OnMouseMove(UINT nFlags, CPoint point) {
    // Handlers further down the map chain do not see the move.
    DefWindowProc(WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y));
}
