#pragma once
// A window of grid buttons drawn into a memory image of its client area: WM_PAINT only copies the image
// to the screen, the buttons paint into it through DrawButton. A click in a cell sends VLGRID_CLICKED
// (0x402) to the parent, wParam the control id, lParam the cell's index (row by row).

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/CWnd.h"
#include "velbase/CFlexibleGrid.h"
#include "velbase/VLGdiUtil.h"
#include "velbase/VLGridButtonArray.h"

constexpr UINT VLGRID_CLICKED = WM_USER + 2;

class VLGridCtrl : public CWnd, public VLGridButtonOwner {
public:
    VLGridCtrl() = default;
    ~VLGridCtrl() override;

    // A child window over rect with the id; the grid covers its client area. FALSE when it cannot be made.
    virtual BOOL Create(CWnd* pParent, const RECT& rect, UINT nID);
    // The memory image; valid while the window exists.
    CDC* GetMemDC() { return m_memDC.m_hDC ? &m_memDC : nullptr; }

    // Lays out nRows by nColumns buttons of the style over the client area, first id nFirstID.
    BOOL CreateButtons(int nRows, int nColumns, UINT nFirstID, VLBTN_STYLE style);

    // Paints one button's cell into the memory image: a face, the caption centred, selected ones sunken.
    void DrawButton(CRect cell, CString text, VLBTN_STYLE style, VLBTN_STATE state, int eventFlag) override;
    void InvalidateCell(const CRect& cell, BOOL bErase) override;

    // The cell under a client point, row by row; -1 outside every cell.
    int HitTest(POINT pt) const;

    CFlexibleGrid m_grid;
    VLGridButtonArray m_buttons;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A click on cell nIndex; the base tells the parent.
    virtual void OnCellClicked(int nIndex);
    // Repaints every button into the image.
    void RedrawAll();
    void NotifyParent(int nIndex);

private:
    void MakeImage();
    void FreeImage();

    VLGdiUtil m_util;
    CDC m_memDC;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
};
