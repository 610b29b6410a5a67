#pragma once
// A single row of owner-painted tabs with its own scroll arrows. It takes the common tab control's item
// record and sends its selection notification, so its owner treats it like one. The category strip makes
// each tab a drop target for the category it stands for.

#include "windows/SDropTargetWnd.h"

#include "base/CString.h"
#include "ui/CommCtrl.h"

#include <vector>

class CFont;
class SThing;

class STabCtrl : public SDropTargetWnd {
public:
    STabCtrl() = default;

    // FALSE, and no window, when one of the arrow bitmaps cannot be loaded.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetItemCount() const { return int(m_items.size()); }
    // Fills only the record's data.
    BOOL GetItem(int nItem, TC_ITEM* pItem) const;
    BOOL InsertItem(int nItem, const TC_ITEM* pItem);
    BOOL SetItem(int nItem, const TC_ITEM* pItem);
    BOOL DeleteItem(int nItem);
    int GetCurSel() const { return m_nSelected; }
    // The previous selection, or -1 for an index outside the tabs; never notifies.
    int SetCurSel(int nItem);
    BOOL SetBkColor(COLORREF color);
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    // Known before the window exists: it is measured on the screen.
    int GetHeight();
    // The tab under the point, -2 / -3 on the left / right arrow, -1 elsewhere.
    int HitTest(int x, int y);

    int GetFirstVisible() const { return m_nFirstVisible; }
    BOOL ArrowsShown() const { return m_bLeftArrow; }
    // The direction's timer runs.
    BOOL IsScrolling(BOOL bRight) const { return bRight ? m_bRightScrolling : m_bLeftScrolling; }
    int GetTabWidth(int nItem) const { return m_items[size_t(nItem)].width; }

protected:
    struct Item {
        CString text;
        SThing* data = nullptr;
        int width = 0;
    };

    // Steps 1-4 of the scroll state; TRUE when the arrows or the first visible tab changed.
    BOOL RecalcScrollState();
    int Room() const;
    int SumWidths(int first, int last) const;
    BOOL CanScrollLeft() const;
    BOOL CanScrollRight() const;
    void StartScroll(BOOL bRight);
    void StopScroll(BOOL bRight);
    void ScrollStep(BOOL bRight);
    void NotifySelChange();
    CFont* CurrentFont();
    int MeasureWidth(const CString& text);
    int ClientWidth() const;

    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);
    void OnSize(UINT nType, int cx, int cy);
    void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

protected:
    BOOL m_bRightScrolling = FALSE;
    BOOL m_bLeftScrolling = FALSE;
    BOOL m_bRightPressed = FALSE;
    BOOL m_bLeftPressed = FALSE;
    BOOL m_bLeftArrow = FALSE;
    BOOL m_bRightArrow = FALSE;
    int m_nFirstVisible = 0;
    int m_nSelected = -1;
    COLORREF m_crBackground = 0xC0C0C0;
    std::vector<Item> m_items;
    CFont* m_pFont = nullptr;
};

// The binder's strip of categories: a drag over a tab opens its category, a drop adds to it.
class SCategoryTabCtrl : public STabCtrl {
public:
    DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    void OnDragLeave() override;
    BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
};
