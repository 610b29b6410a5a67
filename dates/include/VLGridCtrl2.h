#pragma once
// A window of owner-drawn grid buttons that reports clicks to its parent (WM_GRID_BUTTON_CLICKED), and its
// two date-navigator variants: one row of weekday initials and six rows of seven days. The buttons paint
// into a memory image of the client area; WM_PAINT only copies it to the screen.

#include "VLDateMessages.h"

#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "ui/CWnd.h"
#include "velbase/CFlexibleGrid.h"
#include "velbase/VLGridButtonArray.h"

class VLGridCtrl2 : public CWnd, public VLGridButtonOwner {
public:
    VLGridCtrl2() = default;
    ~VLGridCtrl2() override = default;

    BOOL Create(CWnd* pParent, const RECT& rect, UINT nID);
    // Selects as a click would, without telling the parent; -1 takes the selection away.
    void SetCurSel(int nIndex) { m_buttons.SelectButton(nIndex); }
    int GetCurSel() const { return m_buttons.m_nCurrent; }
    // A click on a button (also a blank one): selection, repaint, then the parent is told.
    void OnButtonClicked(int nIndex);
    // The grid draws with its own copy of the font; a null font changes nothing.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    void SetButtonEventFlag(int nIndex, int nValue) { m_buttons.SetButtonEventFlag(nIndex, nValue); }
    int GetButtonEventFlag(int nIndex) const { return m_buttons.GetButtonEventFlag(nIndex); }
    CDC* GetMemDC() { return &m_memDC; }

    void DrawButton(CRect, CString, VLBTN_STYLE, VLBTN_STATE, int) override {}
    void InvalidateCell(const CRect& cell, BOOL bErase) override;

    VLGridButtonArray m_buttons;
    int m_nPressed = -1;
    CFlexibleGrid m_grid;
    CDC m_memDC;
    CBitmap m_bitmap;
    CFont m_font;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    // The index of the cell under the cursor; FALSE when the cursor is outside the grid.
    BOOL CursorIndex(int& nIndex) const;
    DECLARE_MESSAGE_MAP()
};

// Seven weekday initials (style 1), ids from the grid's id + 1.
class VLDNVDayNameGridCtrl : public VLGridCtrl2 {
public:
    void DrawButton(CRect cell, CString text, VLBTN_STYLE style, VLBTN_STATE state, int eventFlag) override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    DECLARE_MESSAGE_MAP()
};

// 42 days (style 2) in six rows, ids from the grid's id + 1: the selected day highlighted, a day with
// events marked by a yellow disc.
class VLDNVDayGridCtrl : public VLGridCtrl2 {
public:
    void DrawButton(CRect cell, CString text, VLBTN_STYLE style, VLBTN_STATE state, int eventFlag) override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    DECLARE_MESSAGE_MAP()
};
