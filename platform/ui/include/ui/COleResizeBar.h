#pragma once
// The hatched border around a server's in-place frame. It covers the frame's whole client area, the frame's
// view sits inside the border, and dragging one of the border's handles resizes the frame.

#include "ui/CControlBar.h"
#include "ui/CRectTracker.h"
#include "ui/StdCommands.h"

class COleResizeBar : public CControlBar {
    DECLARE_DYNAMIC(COleResizeBar)
public:
    COleResizeBar();
    ~COleResizeBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = AFX_IDW_RESIZE_BAR);
    // How far the border reaches in from every edge of the frame.
    int GetBorderWidth() const { return m_tracker.m_nHandleSize; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

    // The border and its handles around the part of the frame the view takes, in the bar's coordinates.
    CRectTracker m_tracker;

protected:
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void OnMouseMove(UINT nFlags, CPoint point);
    void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
