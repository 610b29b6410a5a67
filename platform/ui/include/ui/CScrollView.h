#pragma once
// A view that scrolls a document of a given size in a mapping mode. It also works without a window (as
// the copies made for printing): the sizes and the mapping are kept and the object goes away safely.

#include "base/Geometry.h"
#include "ui/CView.h"

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView();
    ~CScrollView() override;

    static const SIZE sizeDefault;

    // Sizes in logical units of nMapMode; the page and line default to a tenth and a hundredth of the total.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);
    // Shows the whole document in the window (MM_ANISOTROPIC), no scroll bars.
    void SetScaleToFitSize(SIZE sizeTotal);
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const { return m_ptDevScroll; }
    CSize GetTotalSize() const { return CSize(m_totalLog); }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    int GetMapMode() const { return m_nMapMode; }
    void ScrollToPosition(POINT pt);
    void FillOutsideRect(CDC* pDC, void* pBrush);
    void ResizeParentToFit(BOOL bShrinkOnly = TRUE);

    // Sets the mapping mode and, on the screen, moves the origin by the scroll position.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

    BOOL m_bCenter = FALSE;
    BOOL m_bInsideUpdate = FALSE;

protected:
    void UpdateBars();
    void OnSize(UINT nType, int cx, int cy);
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    // Scrolls by one step of the bar code on the axis; FALSE when nothing moved.
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
    int TrackPos(int nBar) const;

    int m_nMapMode = 0;
    CSize m_totalLog{0, 0};
    CSize m_totalDev{0, 0};
    CSize m_pageDev{0, 0};
    CSize m_lineDev{0, 0};
    CPoint m_ptDevScroll{0, 0};
    DECLARE_MESSAGE_MAP()
};
