#pragma once
// The 16 standard colours in two rows of eight swatches, the selected one framed. A click, or Space on the
// focused cell, selects and sends VLGRID_CLICKED; the arrows move the focus.

#include "velbasectl/VLGridCtrl.h"

class VLColorGridCtrl : public VLGridCtrl {
public:
    VLColorGridCtrl() = default;
    ~VLColorGridCtrl() override = default;

    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID) override;
    COLORREF GetSelection() const { return m_color; }
    // A colour outside the table is kept with no cell framed.
    void SetSelection(COLORREF color);
    // The selected cell, or -1; the focused cell.
    int GetSelectedIndex() const;
    int GetFocusIndex() const { return m_nFocus; }

    void DrawButton(CRect cell, CString text, VLBTN_STYLE style, VLBTN_STATE state, int eventFlag) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCellClicked(int nIndex) override;

private:
    void Select(int nIndex, bool notify);

    COLORREF m_color = 0;
    int m_nFocus = 0;
};
