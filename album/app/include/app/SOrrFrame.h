#pragma once
// The album program's main frame: the view with the toolbar above it and the status bar below.

#include "ui/CFrameWnd.h"
#include "ui/CStatusBar.h"
#include "ui/CToolBar.h"

class SOrrFrame : public CFrameWnd {
    DECLARE_DYNCREATE(SOrrFrame)
public:
    SOrrFrame();
    ~SOrrFrame() override;

    // TRUE keeps the bars' state and docks the toolbar again; FALSE restores the kept state.
    void SaveOrRestoreBars(BOOL bSave);
    void OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) override;

    CToolBar& GetToolBar() { return m_wndToolBar; }
    CStatusBar& GetStatusBar() { return m_wndStatusBar; }

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnClose();
    // Closes as the user's close does, so a modified album is offered for saving first.
    void OnEndSession(BOOL bEnding);
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(CWnd* pFocusWnd);
    // The program palette in the foreground, then the previous one back in the background; the count of
    // entries the first realisation changed.
    UINT RealizeProgramPalette();
    DECLARE_MESSAGE_MAP()

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    BOOL m_bInPreview = FALSE;
};
