#pragma once
// The program's icon at twice its size in a framed, shadowed box, on the splash and the About box.

#include "ui/CButton.h"

class CDC;

class CNoteIconButton : public CButton {
public:
    // Width 2 × SM_CXICON + 8, height 2 × SM_CYICON + 8, where the button is.
    void SizeToIcon();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
