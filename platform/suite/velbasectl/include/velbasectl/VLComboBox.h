#pragma once
// An owner-drawn combo box with strings whose items carry a value: a sample of the sample size left of the
// text, inside a margin, in the box's colour. Derived boxes fill it and draw their samples.

#include "ui/CComboBox.h"

class VLComboBox : public CComboBox {
public:
    VLComboBox() = default;
    ~VLComboBox() override = default;

    // Empties the list and makes every item as tall as the sample and its margins.
    virtual void FillComboBox(int nReserved);
    // Selects the item with the value; its index, CB_ERR when no item has it (the selection is kept).
    int SetSelection(DWORD_PTR value);
    // The selected item's value, CB_ERR without a selection.
    DWORD_PTR GetSelection() const;
    // Adds an item; its index.
    int AddSelection(LPCSTR text, DWORD_PTR value);
    // Deletes the item with the value; the items left, CB_ERR when no item has it.
    int DeleteSelection(DWORD_PTR value);
    // The index of the item with the value, CB_ERR when none.
    int FindSelection(DWORD_PTR value) const;

    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color);

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    int m_nSampleWidth = 24;
    int m_nSampleHeight = 12;
    int m_nMargin = 2;

protected:
    // The item's background (the highlight when selected) and text colour set for the text; the text's
    // rectangle, right of the sample when bSample.
    CRect DrawItemFrame(LPDRAWITEMSTRUCT dis, bool bSample);
    COLORREF m_color = 0;
};
