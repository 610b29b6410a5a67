#pragma once
// The applet's frames: the main frame with its tool bar and status bar and remembered placement, a note's
// own child frame, which remembers whether notes are shown maximised, and the frame of a note edited in
// place, whose bars sit on the container's frame. The note frames colour the edit control from the settings.

#include "notes/CNoteFormatBar.h"
#include "ui/CMDIChildWnd.h"
#include "ui/CMDIFrameWnd.h"
#include "ui/COleIPFrameWnd.h"
#include "ui/COleResizeBar.h"
#include "ui/CStatusBar.h"
#include "ui/CToolBar.h"
#include "ui/WindowShowState.h"

// The edit control's colours for a frame: the settings' text and background, and a brush of the
// background that the frame keeps until the colour changes; 0 without an active view.
class CNoteEditColors {
public:
    ~CNoteEditColors();
    LRESULT OnCtlColorEdit(CFrameWnd* pFrame, HDC hDC);
    HBRUSH m_brush = nullptr;
    COLORREF m_brushColor = 0;
};

class CMainFrame : public CMDIFrameWnd {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CStatusBar m_wndStatusBar;
    CNoteFormatBar m_wndFormatBar;
    CToolBar m_wndToolBar;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    void OnClose();
    void OnTextColorMenu();
    void OnBackColorMenu();
    DECLARE_MESSAGE_MAP()
};

class CNoteFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CNoteFrame)
public:
    void ActivateFrame(int nCmdShow = -1) override;

protected:
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnCtlColorEdit(WPARAM wParam, LPARAM lParam);
    CNoteEditColors m_colors;
    DECLARE_MESSAGE_MAP()
};

class CInPlaceFrame : public COleIPFrameWnd {
    DECLARE_DYNCREATE(CInPlaceFrame)
public:
    CNoteFormatBar m_wndFormatBar;
    CToolBar m_wndToolBar;
    COleResizeBar m_wndResizeBar;

    BOOL OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd* pWndDoc) override;

protected:
    int OnCreate(LPCREATESTRUCT lpcs);
    LRESULT OnCtlColorEdit(WPARAM wParam, LPARAM lParam);
    void OnTextColorMenu();
    void OnBackColorMenu();
    CNoteEditColors m_colors;
    DECLARE_MESSAGE_MAP()
};

// "WindowPos" of "Settings": TRUE with exactly its ten values.
BOOL ReadWindowPlacement(WINDOWPLACEMENT& wp);
// The frame's placement with the flags set from whether it is maximised.
void WriteWindowPlacement(CWnd* pFrame);
// Shows the frame with the remembered placement; a requested show command other than SW_SHOWNORMAL wins
// over the remembered one.
void ShowWithPlacement(CWnd* pFrame, int nCmdShow);

// Start-up and exit of the child frames' show command, "ShowCmd": 3 maximised, 1 normal.
void ReadShowCmd();
void WriteShowCmd();
