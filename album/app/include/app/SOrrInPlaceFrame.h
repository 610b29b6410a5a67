#pragma once
// The frame the album would show inside a program that edits it in place, with its own small toolbar. Items
// open in their server's own window, so nothing opens this frame; it is made and kept as the album's.

#include "ui/COleDataSource.h"
#include "ui/COleServerDoc.h"
#include "ui/CToolBar.h"

class SOrrInPlaceFrame : public COleIPFrameWnd {
    DECLARE_DYNCREATE(SOrrInPlaceFrame)
public:
    SOrrInPlaceFrame();
    ~SOrrInPlaceFrame() override;

    BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc) override;
    CToolBar& GetToolBar() { return m_wndToolBar; }
    COleDropTarget& GetDropTarget() { return m_dropTarget; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    DECLARE_MESSAGE_MAP()

    CToolBar m_wndToolBar;
    COleDropTarget m_dropTarget;
};
