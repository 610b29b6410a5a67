#include "app/SOrrFrame.h"

#include "app/HelpCommands.h"
#include "app/SOrrApp.h"

#include "model/SAppValues.h"
#include "model/SOrrDoc.h"
#include "model/SResString.h"
#include "model/SSettings.h"

#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "ole/ObjectFactory.h"
#include "ui/CPreviewView.h"
#include "ui/CWinApp.h"
#include "ui/OleApp.h"
#include "ui/StdCommands.h"

IMPLEMENT_DYNCREATE(SOrrFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(SOrrFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_ENDSESSION()
ON_WM_QUERYNEWPALETTE()
ON_WM_PALETTECHANGED()
ON_ALBUM_HELP_COMMANDS()
END_MESSAGE_MAP()

namespace {
constexpr UINT kToolBarBitmap = 128;
constexpr UINT IDS_PREVIEW_MARK = 1133;
constexpr const char* kBarSection = "BarInfo";
const UINT kButtons[] = {ID_FILE_NEW,  ID_FILE_OPEN, ID_FILE_SAVE,  ID_SEPARATOR, 32832, ID_SEPARATOR,
                         ID_EDIT_CUT,  ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, 32782, 32796,
                         ID_SEPARATOR, ID_EDIT_FIND, 32778,         ID_SEPARATOR, 32785};
const UINT kIndicators[] = {ID_SEPARATOR};
} // namespace

SOrrFrame::SOrrFrame() = default;
SOrrFrame::~SOrrFrame() = default;

int SOrrFrame::OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadBitmap(kToolBarBitmap) ||
        !m_wndToolBar.SetButtons(kButtons, int(sizeof kButtons / sizeof kButtons[0])))
        return -1;
    if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, int(sizeof kIndicators / sizeof kIndicators[0])))
        return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    if (LPCSTR name = AfxGetApp()->m_pszAppName) m_wndToolBar.SetWindowText(name);
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    LoadBarState(kBarSection);
    return 0;
}

void SOrrFrame::SaveOrRestoreBars(BOOL bSave) {
    if (bSave) {
        SaveBarState(kBarSection);
        DockControlBar(&m_wndToolBar);
    } else {
        LoadBarState(kBarSection);
    }
}

void SOrrFrame::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    m_bInPreview = bPreview;
    if (bPreview) {
        CString title;
        GetWindowText(title);
        SetWindowText(title + SResString(IDS_PREVIEW_MARK).GetText());
    }
    CFrameWnd::OnSetPreviewMode(bPreview, pState);
}

void SOrrFrame::OnClose() {
    if (m_bInPreview) {
        // The close only leaves the preview.
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            if (auto* preview = dynamic_cast<CPreviewView*>(CWnd::FromHandlePermanent(child))) {
                preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
                return;
            }
        CFrameWnd::OnClose();
        return;
    }
    g_settings.Save(AfxGetApp());
    SAppValues* values = GetAppValues();
    if (values && values->IsEmbeddedOrAutomated()) {
        // The program stays for its automation clients, hidden and with an empty book.
        if (auto* doc = dynamic_cast<SOrrDoc*>(GetActiveDocument())) doc->OnNewDocument();
        ActivateFrame(SW_HIDE);
        AfxOleSetUserCtrl(FALSE);
        if (!AfxOleCanExitApp()) return;
    }
    CFrameWnd::OnClose();
}

void SOrrFrame::OnEndSession(BOOL) {
    // The modified flag is kept: the close's own save question decides what happens to the changes.
    SendMessage(WM_CLOSE);
}

UINT SOrrFrame::RealizeProgramPalette() {
    if (!g_pPalette) return 0;
    HDC hdc = ::GetDC(m_hWnd);
    if (!hdc) return 0;
    HPALETTE old = ::SelectPalette(hdc, *g_pPalette, FALSE);
    const UINT changed = ::RealizePalette(hdc);
    ::SelectPalette(hdc, old, TRUE);
    ::RealizePalette(hdc);
    ::ReleaseDC(m_hWnd, hdc);
    return changed;
}

BOOL SOrrFrame::OnQueryNewPalette() {
    RealizeProgramPalette();
    return BOOL(DefWindowProc(WM_QUERYNEWPALETTE, 0, 0));
}

void SOrrFrame::OnPaletteChanged(CWnd* pFocusWnd) {
    DefWindowProc(WM_PALETTECHANGED, WPARAM(pFocusWnd ? pFocusWnd->GetSafeHwnd() : nullptr), 0);
    if (!g_pPalette || pFocusWnd == this) return;
    RealizeProgramPalette();
}
