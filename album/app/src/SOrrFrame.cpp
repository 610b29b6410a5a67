/*
 * Runs the album's main window: its bars, its menus, palette changes and the closing sequence.
 * Much of it depends on the view's mode, found by asking the view for its binder or its film
 * strip. With the binder, the frame's place and bar layout are recorded; with the strip, showing
 * and activation are passed on to the strip. Bar layout is loaded in OnCreate, saved and restored
 * by SaveOrRestoreBars when the view changes mode, and saved in OnClose. OnClose also answers a
 * waiting automation caller before the book is emptied.
 */
#include "app/SOrrFrame.h"

#include "app/HelpCommands.h"
#include "app/SOrrApp.h"
#include "app/SOrrView.h"

#include "windows/SFilmstripWnd.h"

#include "model/ResMessage.h"
#include "model/SAppValues.h"
#include "model/SOrrDoc.h"
#include "model/SResString.h"
#include "model/SSettings.h"

#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "ole/ObjectFactory.h"
#include "ui/CCmdUI.h"
#include "ui/CPreviewView.h"
#include "ui/CWinApp.h"
#include "ui/Foreground.h"
#include "ui/Menus.h"
#include "ui/OleApp.h"
#include "ui/StdCommands.h"

IMPLEMENT_DYNCREATE(SOrrFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(SOrrFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_MOVE()
ON_WM_SIZE()
VL_MAP_ENTRY(WM_ACTIVATE, 0, 0, 0, nullptr,
             self->OnActivate(UINT(LOWORD(wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),
                              HIWORD(wParam));
             return true;)
VL_MAP_ENTRY(WM_INITMENUPOPUP, 0, 0, 0, nullptr,
             self->OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), UINT(LOWORD(lParam)), HIWORD(lParam));
             return true;)
ON_WM_ENDSESSION()
ON_WM_QUERYNEWPALETTE()
ON_WM_PALETTECHANGED()
ON_ALBUM_HELP_COMMANDS()
END_MESSAGE_MAP()

namespace {
constexpr UINT kToolBarBitmap = 128;
constexpr UINT IDS_PREVIEW_MARK = 1133;
constexpr UINT IDS_RETURN_SELECTED = 1069;
// Loading and saving must name the same section, or the layout would not come back.
constexpr const char* kBarSection = "BarInfo";
// The toolbar gives the bitmap's images to the buttons in this order, and separators take none. So
// 32832 shows the fourth image; a new button needs its image at the matching place.
const UINT kButtons[] = {ID_FILE_NEW,  ID_FILE_OPEN, ID_FILE_SAVE,  ID_SEPARATOR, 32832, ID_SEPARATOR,
                         ID_EDIT_CUT,  ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR, 32782, 32796,
                         ID_SEPARATOR, ID_EDIT_FIND, 32778,         ID_SEPARATOR, 32785};
const UINT kIndicators[] = {ID_SEPARATOR};

// A menu item asked for its state; only enabling matters for the verb pop-up's item.
class MenuItemCmdUI : public CCmdUI {
public:
    // Works by position because the item opens a pop-up and so has no command number to be found
    // by.
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        ::EnableMenuItem(static_cast<HMENU>(m_pMenu), m_nIndex,
                         MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    }
};
} // namespace

SOrrFrame::SOrrFrame() = default;
SOrrFrame::~SOrrFrame() = default;

// Null while no view is active or the active one is of another class, as with a print preview, so
// every caller tests it.
SOrrView* SOrrFrame::GetAlbumView() const {
    return dynamic_cast<SOrrView*>(GetActiveView());
}

void SOrrFrame::ActivateFrame(int nCmdShow) {
    SOrrView* view = GetAlbumView();
    // The strip follows the frame's show command. The framework's default of -1 is no valid
    // argument for ShowWindow and is turned into SW_SHOW.
    if (SFilmstripWnd* strip = view ? view->GetFilmstrip() : nullptr)
        if (strip->GetSafeHwnd()) strip->ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
    CFrameWnd::ActivateFrame(nCmdShow);
}

void SOrrFrame::OnIdleUpdateCmdUI() {
    CFrameWnd::OnIdleUpdateCmdUI();
    // Sent on because the view's own window keeps controls, such as the strip's return button,
    // that are refreshed at idle time.
    if (SOrrView* view = GetAlbumView(); view && view->GetSafeHwnd())
        view->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
}

void SOrrFrame::OnActivate(UINT nState, CWnd*, BOOL) {
    // Deactivation and activation by a mouse click do nothing here. Other activation is handed to
    // the strip, which is the window the user sees in that mode.
    if (nState != WA_ACTIVE) return;
    SOrrView* view = GetAlbumView();
    if (SFilmstripWnd* strip = view ? view->GetFilmstrip() : nullptr)
        if (strip->GetSafeHwnd()) ::SetActiveWindow(strip->GetSafeHwnd());
}

void SOrrFrame::OnInitMenuPopup(HMENU hMenu, UINT nIndex, BOOL bSysMenu) {
    CFrameWnd::OnInitMenuPopup(hMenu, nIndex, bSysMenu);
    if (!hMenu) return;
    if (!bSysMenu) {
        // The verb pop-up stands where its menu item was: it is built again from its first verb.
        const int count = ::GetMenuItemCount(hMenu);
        for (int i = 0; i < count; ++i) {
            HMENU sub = ::GetSubMenu(hMenu, i);
            const UINT first = sub ? ::GetMenuItemID(sub, 0) : 0;
            // For an item that opens a further menu GetMenuItemID gives -1, which as an unsigned
            // number lies above the range and is skipped. The range is that of the verb commands.
            if (!sub || first < 57872 || first > 57887) continue;
            MenuItemCmdUI ui;
            // The first verb's number is used even if the pop-up now starts with another, say
            // 57874, because the view's update handler is mapped to this number alone. That
            // handler replaces the item at m_nIndex.
            ui.m_nID = 57872;
            ui.m_nIndex = UINT(i);
            ui.m_nIndexMax = UINT(count);
            ui.m_pMenu = hMenu;
            ui.m_pSubMenu = sub;
            ui.DoUpdate(this, FALSE);
        }
        return;
    }
    SOrrView* view = GetAlbumView();
    if (!view || !view->GetFilmstrip()) return;
    // The frame is out of sight in film-strip mode: it is neither sized nor moved there.
    for (UINT command : {UINT(SC_MAXIMIZE), UINT(SC_SIZE), UINT(SC_MOVE)})
        ::EnableMenuItem(hMenu, command, MF_BYCOMMAND | MF_GRAYED);
    ::EnableMenuItem(hMenu, UINT(SC_RESTORE), MF_BYCOMMAND | (::IsIconic(m_hWnd) ? MF_ENABLED : MF_GRAYED));
}

void SOrrFrame::OnMove(int, int) {
    SOrrView* view = GetAlbumView();
    // Recorded with the binder only. ShowFilmstrip moves the frame to y = -16000, and keeping that
    // would bring the binder back off the screen.
    if (view && view->GetBinder()) g_settings.CaptureWindowPlacement();
}

void SOrrFrame::OnSize(UINT nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
    SOrrView* view = GetAlbumView();
    if (view && view->GetBinder()) g_settings.CaptureWindowPlacement();
}

// Returning -1 stops the creation of the window. The bars have to exist and allow docking before
// the toolbar is docked, and the saved layout is loaded last so that it overrides the default one.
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

// TRUE is used on leaving the binder: the layout is saved first and the toolbar docked afterwards,
// so the docked state does not replace the user's own. FALSE reads that layout back.
void SOrrFrame::SaveOrRestoreBars(BOOL bSave) {
    if (bSave) {
        SaveBarState(kBarSection);
        DockControlBar(&m_wndToolBar);
    } else {
        LoadBarState(kBarSection);
    }
}

void SOrrFrame::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState* pState) {
    // OnClose reads this flag to tell leaving the preview from closing the program.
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
    // In film-strip mode the layout was saved at the switch, and the toolbar has been docked
    // since; saving now would overwrite it.
    if (SOrrView* view = GetAlbumView(); view && view->GetBinder()) SaveBarState(kBarSection);
    SAppValues* values = GetAppValues();
    if (values && values->IsEmbeddedOrAutomated()) {
        auto* doc = dynamic_cast<SOrrDoc*>(GetActiveDocument());
        // A waiting calendar program always gets an answer.
        if (doc && !doc->m_bAnswered) {
            if (doc->IsPictureSelected() && ResMessageBox(SResString(IDS_RETURN_SELECTED)) == IDYES)
                doc->ReturnSelectedPicture();
            else
                doc->ReturnNoPicture();
        }
        // The program stays for its automation clients, hidden and with an empty book.
        if (doc) doc->OnNewDocument();
        ActivateFrame(SW_HIDE);
        AfxOleSetUserCtrl(FALSE);
        // While clients still hold the program, the hidden frame is kept for them. Otherwise the
        // normal close goes on below.
        if (!AfxOleCanExitApp()) return;
    }
    CFrameWnd::OnClose();
}

// The close is sent, not posted, so OnClose has run before this returns; Windows may end the
// process soon afterwards.
void SOrrFrame::OnEndSession(BOOL) {
    // The modified flag is kept: the close's own save question decides what happens to the changes.
    SendMessage(WM_CLOSE);
}

// Realizes the palette in the foreground and returns how many entries changed, then puts the old
// palette back. Zero also stands for no palette or no device context, so callers need no test of
// their own.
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
    // Repainting is worth its cost only when entries really changed.
    if (RealizeProgramPalette())
        if (SOrrView* view = GetAlbumView()) view->OnPaletteChanged();
    return BOOL(DefWindowProc(WM_QUERYNEWPALETTE, 0, 0));
}

void SOrrFrame::OnPaletteChanged(CWnd* pFocusWnd) {
    DefWindowProc(WM_PALETTECHANGED, WPARAM(pFocusWnd ? pFocusWnd->GetSafeHwnd() : nullptr), 0);
    // A change this frame caused itself is ignored; answering it would realize the palette again
    // and could go on without end.
    if (!g_pPalette || pFocusWnd == this) return;
    if (RealizeProgramPalette())
        if (SOrrView* view = GetAlbumView()) view->OnPaletteChanged();
}
