#pragma once
// A view that is a list control.

#include "ui/CListCtrl.h"
#include "ui/CView.h"

class CListView : public CView {
    DECLARE_DYNCREATE(CListView)
public:
    CListView();
    ~CListView() override;
    // The control is the view's own window.
    CListCtrl& GetListCtrl() const;
    void OnDraw(CDC* pDC) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    void OnPaint();
    void OnLButtonDown(UINT nFlags, CPoint point);
    mutable CListCtrl m_list;
    DECLARE_MESSAGE_MAP()
};
