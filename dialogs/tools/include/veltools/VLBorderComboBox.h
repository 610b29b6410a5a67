#pragma once
// The owner-drawn pickers of the style pages: border types with a drawn sample, shade patterns as
// swatches, and the parts of a layout whose border or shading can be styled.

#include "gdi/GdiTypes.h"
#include "ui/CListBox.h"
#include "velbasectl/VLComboBox.h"

class CDC;

class VLBorderComboBox : public VLComboBox {
public:
    VLBorderComboBox() = default;
    void EnableDrawCorners(BOOL enable) { m_bDrawCorners = enable; }
    // Border types 0-10; type 1 ("Custom") only for a non-zero argument.
    void FillComboBox(int nCustom) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    // One item of that type painted into the item rectangle, inverted when selected.
    void DrawOneItem(CDC* pDC, const RECT& item, WORD type, BOOL selected);

protected:
    BOOL m_bDrawCorners = FALSE;
};

class VLShadeComboBox : public VLComboBox {
public:
    VLShadeComboBox() = default;
    // Shades 0-12.
    void FillComboBox(int nReserved) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DrawOneItem(CDC* pDC, const RECT& item, WORD shade, BOOL selected);
};

class VLBorderShadeItemsListbox : public CListBox {
public:
    VLBorderShadeItemsListbox() = default;
    // The parts of layout type 0-10; item data part << 16 | colour-only flag.
    void FillListBox(int layoutType);

    int m_nColorOnly = 0;
    int m_nSelectedItem = -1;
};
