#pragma once
// The base of the bin tiles and the category rows: one item each, which may be marked as selected.

#include "windows/SCategorySegmentWnd.h"

class STileBaseWnd : public SCategorySegmentWnd {
    DECLARE_DYNAMIC(STileBaseWnd)
public:
    void SetRange(SThing* container, int first, int last) override;
    virtual BOOL IsSelected() = 0;
    // Takes over another tile's item and marking, as a segment scrolls its tiles.
    virtual void CopyStateFrom(STileBaseWnd* other) = 0;
    virtual void ShowItem(SThing* item);
    virtual void Redraw() {}

protected:
    void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
