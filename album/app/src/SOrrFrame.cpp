#include "app/SOrrFrame.h"

#include "app/HelpCommands.h"

#include "model/SAppValues.h"
#include "model/SOrrDoc.h"
#include "model/SResString.h"
#include "model/SSettings.h"

#include "ole/ObjectFactory.h"
#include "ui/CWinApp.h"
#include "ui/OleApp.h"
#include "ui/StdCommands.h"

IMPLEMENT_DYNCREATE(SOrrFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(SOrrFrame, CFrameWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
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
