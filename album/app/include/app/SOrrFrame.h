#pragma once
// The album program's main frame: the view with the toolbar above it and the status bar below.

#include "ui/CFrameWnd.h"
#include "ui/CStatusBar.h"
#include "ui/CToolBar.h"

class SOrrView;

class SOrrFrame : public CFrameWnd {
    DECLARE_DYNCREATE(SOrrFrame)
public:
    SOrrFrame();
    ~SOrrFrame() override;

    // TRUE keeps the bars' state and docks the toolbar again; FALSE restores the kept state.
    void SaveOrRestoreBars(BOOL bSave);
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;
    // In film-strip mode the strip is shown with the same show command first.
    void ActivateFrame(int nCmdShow = -1) override;
    // The view hears WM_IDLEUPDATECMDUI too, for its interface window's own buttons.
    void OnIdleUpdateCmdUI() override;

    CToolBar& GetToolBar() { return m_wndToolBar; }
    CStatusBar& GetStatusBar() { return m_wndStatusBar; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnInitMenuPopup(HMENU hMenu, UINT nIndex, BOOL bSysMenu);
    void OnMove(int x, int y);
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    // Closes as the user's close does, so a modified album is offered for saving first.
    void OnEndSession(BOOL bEnding);
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(CWnd* pFocusWnd);
    // The program palette in the foreground, then the previous one back in the background; the count of
    // entries the first realisation changed.
    UINT RealizeProgramPalette();
    DECLARE_MESSAGE_MAP()

    // The active view when it is the album's, else null.
    SOrrView* GetAlbumView() const;

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    BOOL m_bInPreview = FALSE;
};
