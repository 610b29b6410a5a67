#pragma once
// The point sizes of a face as text: the standard list for scalable faces, a fixed-size face's own sizes.

#include "velbasectl/VLComboBox.h"

class VLSizeComboBox : public VLComboBox {
public:
    VLSizeComboBox() = default;
    ~VLSizeComboBox() override = default;

    void FillComboBox(LPCSTR face);
    void FillComboBox(int nReserved) override { VLComboBox::FillComboBox(nReserved); }
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};
