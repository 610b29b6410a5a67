/*
 * Supplies the frame used when an album is edited in place inside another program's document: it
 * registers itself as a drop target and puts a small toolbar into the container's frame.
 */
#include "app/SOrrInPlaceFrame.h"

#include "app/HelpCommands.h"

#include "ui/CWinApp.h"
#include "ui/StdCommands.h"

IMPLEMENT_DYNCREATE(SOrrInPlaceFrame, COleIPFrameWnd)

BEGIN_MESSAGE_MAP(SOrrInPlaceFrame, COleIPFrameWnd)
ON_WM_CREATE()
ON_ALBUM_HELP_COMMANDS()
END_MESSAGE_MAP()

namespace {
constexpr UINT kToolBarBitmap = 4;
const UINT kButtons[] = {ID_EDIT_CUT,  ID_EDIT_COPY, ID_EDIT_PASTE,
                         ID_SEPARATOR, ID_APP_ABOUT, ID_CONTEXT_HELP};
} // namespace

SOrrInPlaceFrame::SOrrInPlaceFrame() = default;
SOrrInPlaceFrame::~SOrrInPlaceFrame() = default;

int SOrrInPlaceFrame::OnCreate(LPCREATESTRUCT lpcs) {
    // The base class comes first, since the drop target needs an existing window to register.
    if (COleIPFrameWnd::OnCreate(lpcs) == -1) return -1;
    // The layer has no resize bar for in-place frames: the frame keeps its container's size.
    if (!m_dropTarget.Register(this)) return -1;
    return 0;
}

// The toolbar is a child of the container's frame, so that frame too must allow docking before the
// bar is docked there. Without a frame there is nothing to attach to.
BOOL SOrrInPlaceFrame::OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd*) {
    if (!pWndFrame) return FALSE;
    if (!m_wndToolBar.Create(pWndFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadBitmap(kToolBarBitmap) ||
        !m_wndToolBar.SetButtons(kButtons, int(sizeof kButtons / sizeof kButtons[0])))
        return FALSE;
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    pWndFrame->EnableDocking(CBRS_ALIGN_ANY);
    pWndFrame->DockControlBar(&m_wndToolBar);
    return TRUE;
}
