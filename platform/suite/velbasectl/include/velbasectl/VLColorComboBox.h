#pragma once
// The 16 standard colours in the core's order, each a swatch and its name; the item value is the COLORREF.

#include "velbasectl/VLComboBox.h"

class VLColorComboBox : public VLComboBox {
public:
    VLColorComboBox() = default;
    ~VLColorComboBox() override = default;

    void FillComboBox(int nReserved) override;
    int SetSelectionByRGB(COLORREF color) { return SetSelection(DWORD_PTR(color)); }
    // The selected colour; black without a selection.
    COLORREF GetSelectedColor() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};
