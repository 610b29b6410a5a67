/*
 * Builds the bars of the main and in-place frames, colours the edit controls of notes and keeps
 * window state between runs. Both note frames hand WM_CTLCOLOREDIT to a CNoteEditColors member,
 * which reads the colours from g_noteSettings. The main window's placement is stored as one
 * profile string when it closes, and ShowWithPlacement applies it. The show state of note windows
 * goes another way: ReadShowCmd loads it, CNoteFrame uses and updates it, and WriteShowCmd stores
 * it if it changed.
 */
#include "notes/NoteFrames.h"

#include <cstdio>
#include <iterator>

#include "gdi/Gdi.h"
#include "notes/NoteColorMenus.h"
#include "notes/NoteSettings.h"
#include "notes/NotesIds.h"
#include "ui/CWinApp.h"
#include "ui/StdCommands.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(CNoteFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CInPlaceFrame, COleIPFrameWnd)

namespace {

constexpr char kSettings[] = "Settings";
// Shared by WriteWindowPlacement and ReadWindowPlacement, so both keep the same field order. A
// change in the number of fields also changes the 10 that the reader checks for.
constexpr char kPlacementFormat[] = "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d";
constexpr DWORD kToolBarStyle = 0x50002800, kStatusBarStyle = 0x50008200;
constexpr UINT IDB_INPLACE_TOOLBAR = 3, IDS_INPLACE_CAPTION = 49;

} // namespace

CNoteEditColors::~CNoteEditColors() {
    if (m_brush) ::DeleteObject(m_brush);
}

// Sets the colours of the text on the edit control's DC and returns the brush for its background.
// The system uses the brush after this call returns, so it stays in m_brush, owned by this object
// until the colour changes or the destructor runs.
LRESULT CNoteEditColors::OnCtlColorEdit(CFrameWnd* pFrame, HDC hDC) {
    if (!pFrame->GetActiveView()) return 0;
    ::SetTextColor(hDC, g_noteSettings.textColor);
    ::SetBkColor(hDC, g_noteSettings.bkgColor);
    // The brush is reused while the colour stays the same. If creation fails, m_brush is null and
    // the next message tries again.
    if (!m_brush || m_brushColor != g_noteSettings.bkgColor) {
        if (m_brush) ::DeleteObject(m_brush);
        m_brush = ::CreateSolidBrush(g_noteSettings.bkgColor);
        m_brushColor = g_noteSettings.bkgColor;
    }
    return LRESULT(reinterpret_cast<uintptr_t>(m_brush));
}

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_COMMAND(ID_TEXT_COLOR_MENU, OnTextColorMenu)
ON_COMMAND(ID_BACK_COLOR_MENU, OnBackColorMenu)
END_MESSAGE_MAP()

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
    static const UINT order[] = {ID_FILE_NEW,  ID_FILE_OPEN,  ID_FILE_SAVE, ID_SEPARATOR,  ID_EDIT_CUT,
                                 ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT};
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    // Returning -1 from here on makes the creation of the window fail.
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_wndToolBar.Create(this, kToolBarStyle, AFX_IDW_TOOLBAR) || !m_wndToolBar.LoadBitmap(1) ||
        !m_wndToolBar.SetButtons(order, int(std::size(order))))
        return -1;
    if (!CreateFormatBar(m_wndFormatBar, this)) return -1;
    // The frame has to allow docking before a bar can be docked. The format bar accepts only the
    // top and bottom edges.
    EnableDocking(CBRS_ALIGN_ANY);
    m_wndFormatBar.EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM);
    DockControlBar(&m_wndFormatBar);
    if (!m_wndStatusBar.Create(this, kStatusBarStyle, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(indicators, int(std::size(indicators))))
        return -1;
    return 0;
}

void CMainFrame::OnTextColorMenu() {
    TrackColorMenu(this, m_wndFormatBar, ID_TEXT_COLOR_MENU);
}

void CMainFrame::OnBackColorMenu() {
    TrackColorMenu(this, m_wndFormatBar, ID_BACK_COLOR_MENU);
}

void CMainFrame::OnClose() {
    // Done before the base class call, which may destroy the window whose placement is read.
    WriteWindowPlacement(this);
    CMDIFrameWnd::OnClose();
}

BEGIN_MESSAGE_MAP(CNoteFrame, CMDIChildWnd)
ON_WM_SIZE()
ON_MESSAGE(WM_CTLCOLOREDIT, OnCtlColorEdit)
END_MESSAGE_MAP()

void CNoteFrame::ActivateFrame(int nCmdShow) {
    // -1 means that the caller asks for no particular state, so the remembered one applies.
    CMDIChildWnd::ActivateFrame(nCmdShow == -1 ? g_noteSettings.showCmd : nCmdShow);
}

void CNoteFrame::OnSize(UINT nType, int cx, int cy) {
    CMDIChildWnd::OnSize(nType, cx, cy);
    // Size messages that arrive while the window is still hidden must not replace the remembered
    // state. Minimizing matches neither branch below, so it leaves that state alone too.
    if (!IsWindowVisible()) return;
    if (nType == SIZE_RESTORED)
        g_noteSettings.showCmd = SW_SHOWNORMAL;
    else if (nType == SIZE_MAXIMIZED)
        g_noteSettings.showCmd = SW_SHOWMAXIMIZED;
}

LRESULT CNoteFrame::OnCtlColorEdit(WPARAM wParam, LPARAM) {
    return m_colors.OnCtlColorEdit(this, reinterpret_cast<HDC>(wParam));
}

BEGIN_MESSAGE_MAP(CInPlaceFrame, COleIPFrameWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_CTLCOLOREDIT, OnCtlColorEdit)
ON_COMMAND(ID_TEXT_COLOR_MENU, OnTextColorMenu)
ON_COMMAND(ID_BACK_COLOR_MENU, OnBackColorMenu)
END_MESSAGE_MAP()

int CInPlaceFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (COleIPFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_wndResizeBar.Create(this)) return -1;
    return 0;
}

// The bars become children of the container's frame, while their commands have to reach this one.
// FALSE reports a missing frame or a bar that could not be made.
BOOL CInPlaceFrame::OnCreateControlBars(CFrameWnd* pWndFrame, CFrameWnd*) {
    static const UINT order[] = {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, ID_APP_ABOUT};
    if (!pWndFrame) return FALSE;
    // The owner first, so the bars' commands reach the note from their first moment.
    m_wndToolBar.SetOwner(this);
    if (!m_wndToolBar.Create(pWndFrame, kToolBarStyle, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadBitmap(IDB_INPLACE_TOOLBAR) ||
        !m_wndToolBar.SetButtons(order, int(std::size(order))))
        return FALSE;
    CString caption;
    caption.LoadString(IDS_INPLACE_CAPTION);
    m_wndToolBar.SetWindowText(caption);
    if (!CreateInPlaceFormatBar(m_wndFormatBar, this, pWndFrame)) return FALSE;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    // The tool bar nearest the edge, the format bar below it.
    pWndFrame->DockControlBar(&m_wndToolBar);
    pWndFrame->DockControlBar(&m_wndFormatBar);
    return TRUE;
}

LRESULT CInPlaceFrame::OnCtlColorEdit(WPARAM wParam, LPARAM) {
    return m_colors.OnCtlColorEdit(this, reinterpret_cast<HDC>(wParam));
}

void CInPlaceFrame::OnTextColorMenu() {
    TrackColorMenu(this, m_wndFormatBar, ID_TEXT_COLOR_MENU);
}

void CInPlaceFrame::OnBackColorMenu() {
    TrackColorMenu(this, m_wndFormatBar, ID_BACK_COLOR_MENU);
}

// Parses into a local structure first, so wp is unchanged when the result is FALSE, be it for an
// empty entry or for fewer than ten numbers.
BOOL ReadWindowPlacement(WINDOWPLACEMENT& wp) {
    const CString text = AfxGetApp()->GetProfileString(kSettings, "WindowPos");
    if (text.IsEmpty()) return FALSE;
    WINDOWPLACEMENT read;
    if (std::sscanf(text, kPlacementFormat, &read.flags, &read.showCmd, &read.ptMinPosition.x,
                    &read.ptMinPosition.y, &read.ptMaxPosition.x, &read.ptMaxPosition.y,
                    &read.rcNormalPosition.left, &read.rcNormalPosition.top, &read.rcNormalPosition.right,
                    &read.rcNormalPosition.bottom) != 10)
        return FALSE;
    // The length is not part of the stored text, but SetWindowPlacement requires it.
    read.length = sizeof(WINDOWPLACEMENT);
    wp = read;
    return TRUE;
}

void WriteWindowPlacement(CWnd* pFrame) {
    WINDOWPLACEMENT wp;
    wp.length = sizeof wp;
    if (!::GetWindowPlacement(pFrame->m_hWnd, &wp)) return;
    // Replaces the flags that GetWindowPlacement returned: only a window that is maximized now is
    // marked to be restored to that state.
    wp.flags = ::IsZoomed(pFrame->m_hWnd) ? WPF_RESTORETOMAXIMIZED : 0;
    char text[128];
    // The longest result fits: two unsigned values of 10 characters, eight signed ones of 11, nine
    // commas and the final zero make 118 bytes.
    std::snprintf(text, sizeof text, kPlacementFormat, wp.flags, wp.showCmd, int(wp.ptMinPosition.x),
                  int(wp.ptMinPosition.y), int(wp.ptMaxPosition.x), int(wp.ptMaxPosition.y),
                  int(wp.rcNormalPosition.left), int(wp.rcNormalPosition.top), int(wp.rcNormalPosition.right),
                  int(wp.rcNormalPosition.bottom));
    AfxGetApp()->WriteProfileString(kSettings, "WindowPos", text);
}

void ShowWithPlacement(CWnd* pFrame, int nCmdShow) {
    WINDOWPLACEMENT wp;
    if (ReadWindowPlacement(wp)) {
        // The stored state counts only for a plain SW_SHOWNORMAL start. A request for a minimized
        // start, for example, overrides a stored maximized state but still uses the stored
        // rectangle.
        if (nCmdShow != SW_SHOWNORMAL) wp.showCmd = UINT(nCmdShow);
        ::SetWindowPlacement(pFrame->m_hWnd, &wp);
        nCmdShow = int(wp.showCmd);
    }
    pFrame->ShowWindow(nCmdShow);
}

void ReadShowCmd() {
    // Both values start equal, which is how WriteShowCmd later tells whether anything changed.
    // Without an entry, notes open maximized.
    g_noteSettings.showCmd = g_noteSettings.showCmdAtStart =
        int(AfxGetApp()->GetProfileInt(kSettings, "ShowCmd", SW_SHOWMAXIMIZED));
}

void WriteShowCmd() {
    if (g_noteSettings.showCmd == g_noteSettings.showCmdAtStart) return;
    AfxGetApp()->WriteProfileInt(kSettings, "ShowCmd", g_noteSettings.showCmd);
    // Makes the stored value the new reference, so a second call without a change writes nothing.
    g_noteSettings.showCmdAtStart = g_noteSettings.showCmd;
}
