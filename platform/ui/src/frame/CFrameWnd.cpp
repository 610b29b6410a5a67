/*
 * Runs a frame window: builds it, puts a view in it, keeps its title and focus in step with the
 * active view, and passes commands on. Create hands the creation context through CreateEx to
 * OnCreate, which makes the client view and then lays the frame out. InitialUpdateFrame belongs
 * after that, since it looks for a pane that already exists. Commands run from OnCommand through
 * OnCmdMsg to the active view, the frame and then the application, with m_pViewActive as the
 * starting point. Closing goes through OnClose, OnDestroy and PostNcDestroy, where the object may
 * delete itself.
 */
#include "ui/CFrameWnd.h"

#include "base/CString.h"
#include "ui/CCmdUI.h"
#include "ui/CControlBar.h"
#include "ui/CCreateContext.h"
#include "ui/CDocument.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"
#include "ui/Menus.h"
#include "ui/ShellDrop.h"
#include "ui/StdCommands.h"

namespace {

// An item of a menu asked for its state: the answers go straight to the item.
class CMenuCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override {
        // Set for Enable(FALSE) as well: it records that a state was given, not which one.
        m_bEnableChanged = TRUE;
        ::EnableMenuItem(Menu(), m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    }
    void SetCheck(int nCheck) override {
        ::CheckMenuItem(Menu(), m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    }
    // A radio item gets the ordinary check mark; clearing the others of its group is left to their
    // own updates.
    void SetRadio(BOOL bOn) override { SetCheck(bOn); }
    void SetText(LPCSTR lpszText) override {
        // ModifyMenu replaces the item's flags along with its text, so the grey and check state is
        // read first and passed back in. Without this, renaming a checked item would uncheck it.
        UINT state = ::GetMenuState(Menu(), m_nIndex, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
        ::ModifyMenu(Menu(), m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
    }

private:
    HMENU Menu() const { return static_cast<HMENU>(m_pMenu); }
};

} // namespace

// Climbs from the parent, not from this window, so a frame never gets itself as the answer.
// Parents without a permanent CWnd, or whose CWnd is no frame, are stepped over.
CFrameWnd* CWnd::GetParentFrame() const {
    if (!m_hWnd) return nullptr;
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
        if (auto* f = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h))) return f;
    return nullptr;
}

// Unlike GetParentFrame this may answer with the window itself. From a view in a child frame it
// goes to the child frame, then to the frame around that, and stops where no frame lies above.
CFrameWnd* CWnd::GetTopLevelFrame() const {
    if (!m_hWnd) return nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
    if (!frame) frame = GetParentFrame();
    while (frame) {
        CFrameWnd* up = frame->GetParentFrame();
        if (!up) break;
        frame = up;
    }
    return frame;
}

// Create tests only the left value, so a rectangle with CW_USEDEFAULT there gets the default place
// and size whatever its other three numbers are.
const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

IMPLEMENT_DYNCREATE(CFrameWnd, CObject)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_SETFOCUS()
VL_MAP_ENTRY(WM_DROPFILES, 0, 0, 0, nullptr, self->OnDropFiles(reinterpret_cast<HANDLE>(wParam));
             return true;)
VL_MAP_ENTRY(WM_INITMENUPOPUP, 0, 0, 0, nullptr,
             self->OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), UINT(LOWORD(lParam)), HIWORD(lParam));
             return true;)
VL_MAP_ENTRY(WM_RECALCPARENT, 0, 0, 0, nullptr, self->RecalcLayout(); *pResult = 0; return true;)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
    // A bar may outlive its frame (a member of something else): it must not reach back into it, nor into
    // the window it floated in, which the frame owned and which went before it.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        bar->m_pDockSite = nullptr;
        bar->m_pFloatWnd = nullptr;
    }
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

BOOL CFrameWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCSTR, DWORD dwExStyle, CCreateContext* pContext) {
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    int x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
    if (rect.left == CW_USEDEFAULT) {
        // The layer has no cascade of its own: new frames start at a fixed, usable size.
        x = 40;
        y = 40;
        cx = 640;
        cy = 480;
    }
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, pContext);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CString full;
    full.LoadString(nIDResource);
    int nl = full.Find('\n');
    // Only the first line of the resource string is the title: "Editor\nDoc" gives "Editor", and a
    // string without a line break is used whole.
    CString title = nl < 0 ? full : full.Left(nl);
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext)) return FALSE;
    m_strTitle = title;
    // A frame of its own (not a child frame) shows the resource's menu and takes its accelerators.
    if (!(GetStyle() & WS_CHILD)) {
        // The menu and accelerators come after Create has returned, so OnCreate and OnCreateClient
        // run while the frame has neither from this resource.
        if (HMENU menu = ::LoadMenu(nullptr, MAKEINTRESOURCE(nIDResource))) {
            ::SetMenu(m_hWnd, menu);
            // Kept so that the menu can be put back after another has taken its place, as
            // CMDIFrameWnd::SetActiveChild does when no child brings its own.
            m_hMenuDefault = menu;
        }
        m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(nIDResource));
    }
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    // Returning -1 from WM_CREATE makes the window's creation fail, so a view that can't be made
    // makes Create return FALSE too.
    if (!OnCreateClient(lpcs, context)) return -1;
    // The layout comes after the client view so that there is a pane to place.
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    CObject* o = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(o);
    // Covers both a failed CreateObject and a class that is no window; deleting null does nothing.
    if (!view) {
        delete o;
        return nullptr;
    }
    CRect client;
    GetClientRect(&client);
    if (!view->Create(nullptr, nullptr, WS_VISIBLE | WS_CHILD, client, this, nID, pContext)) {
        // A view whose window never came is not deleted by its window.
        if (!view->m_hWnd) delete view;
        return nullptr;
    }
    return view;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* old = m_pViewActive;
    if (pViewNew == old) return;
    // Stored before the notices go out, so a handler that asks the frame for its active view
    // already gets the new one.
    m_pViewActive = pViewNew;
    if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
    if (bNotify && pViewNew)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
    else if (pViewNew && pViewNew->m_hWnd && ::GetFocus() != pViewNew->m_hWnd)
        ::SetFocus(pViewNew->m_hWnd);
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* v = GetActiveView();
    return v ? v->GetDocument() : nullptr;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* first = nullptr;
    // A view made active earlier, for instance by the creating code, is left as it is.
    if (!m_pViewActive) {
        HWND pane = ::GetDlgItem(m_hWnd, int(AFX_IDW_PANE_FIRST));
        first = dynamic_cast<CView*>(CWnd::FromHandlePermanent(pane));
        // No notice yet: the view would otherwise hear of its activation before its
        // OnInitialUpdate had run. The notice follows at the end, once the frame is shown.
        if (first) SetActiveView(first, FALSE);
    }
    if (pDoc) {
        for (POSITION pos = pDoc->GetFirstViewPosition(); pos;) {
            CView* v = pDoc->GetNextView(pos);
            // A document may have views in several frames. Only those in this frame are
            // initialised, so opening a second window doesn't reset the first.
            if (v->m_hWnd && v->GetParentFrame() == this) v->OnInitialUpdate();
        }
    }
    if (bMakeVisible) {
        ActivateFrame();
        if (m_pViewActive) m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    ShowWindow(nCmdShow == -1 ? SW_SHOW : nCmdShow);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!m_hWnd) return;
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* doc = GetActiveDocument();
    UpdateFrameTitleForDocument(bAddToTitle && doc ? LPCSTR(doc->GetTitle()) : nullptr);
}

// With the frame title "Editor" and the document "a.txt", FWS_PREFIXTITLE gives "a.txt - Editor"
// and its absence "Editor - a.txt". A null or empty name leaves just "Editor".
void CFrameWnd::UpdateFrameTitleForDocument(LPCSTR lpszDocName) {
    CString text;
    if (!lpszDocName || !*lpszDocName)
        text = m_strTitle;
    else if (GetStyle() & FWS_PREFIXTITLE)
        text = CString(lpszDocName) + " - " + m_strTitle;
    else if (m_strTitle.IsEmpty())
        text = lpszDocName;
    else
        text = m_strTitle + " - " + lpszDocName;
    // The text is compared first because this may run often, and setting an unchanged title would
    // redraw the caption for nothing.
    CString old;
    GetWindowText(old);
    if (old != text) SetWindowText(text);
}

void CFrameWnd::OnSize(UINT, int, int) {
    RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd*) {
    // The frame takes no keys for itself: focus given to it moves on to the active view.
    if (m_pViewActive && m_pViewActive->m_hWnd) ::SetFocus(m_pViewActive->m_hWnd);
}

void CFrameWnd::SetMessageText(UINT nID) {
    CString s;
    s.LoadString(nID);
    // A command's string is "status\ntip": the status part is the message.
    int nl = s.Find('\n');
    SetMessageText(nl < 0 ? s : s.Left(nl));
}

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState*) {
    m_bPreviewMode = bPreview;
    RecalcLayout();
}

// Asks for the state of each command just before the pop-up shows, through the same OnCmdMsg route
// the command itself would take. The system menu is left alone.
void CFrameWnd::OnInitMenuPopup(HMENU hMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || !hMenu) return;
    int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; ++i) {
        UINT id = ::GetMenuItemID(hMenu, i);
        // Separators and pop-ups have no command to ask about.
        if (id == 0 || id == UINT(-1)) continue;
        CMenuCmdUI ui;
        ui.m_nID = id;
        ui.m_nIndex = UINT(i);
        ui.m_nIndexMax = UINT(count);
        ui.m_pMenu = hMenu;
        // Identifiers from 0xF000 up get FALSE here even when m_bAutoMenuEnable is on.
        ui.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
        // An update handler may have changed the menu (the recent-file list does).
        count = ::GetMenuItemCount(hMenu);
    }
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message >= WM_KEYDOWN && pMsg->message <= WM_SYSCHAR) {
        CFrameWnd* active = GetActiveFrame();
        // Exactly one table is tried: that of the active child frame if it has one, else this
        // frame's. Either way the command is sent to this frame's window, and OnCmdMsg carries it
        // down again.
        HACCEL accel = static_cast<HACCEL>(
            active && active != this && active->m_hAccelTable ? active->m_hAccelTable : m_hAccelTable);
        if (accel && ::TranslateAccelerator(m_hWnd, accel, pMsg)) return TRUE;
    }
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CView* view = GetActiveView();
    // The order is view, frame, application, and the first to return TRUE ends the search. A view
    // can therefore override a command the frame also handles.
    if (view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // A child frame leaves the application to the frame above it, which sees the command first.
    if (GetParentFrame()) return FALSE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND ctrl = reinterpret_cast<HWND>(lParam);
    if (ctrl) {
        LRESULT r = 0;
        CWnd* child = FromHandlePermanent(ctrl);
        // A control gets the first chance at its own notification; only if it declines does the
        // frame route it as a command with the notification code.
        if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
    }
    // A menu (0) and an accelerator (1) both give the command itself.
    return OnCmdMsg(LOWORD(wParam), ctrl ? int(HIWORD(wParam)) : CN_COMMAND, nullptr, nullptr);
}

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    bool isMain = app && app->m_pMainWnd == this;
    // Copied because closing the documents can delete this object, after which m_hWnd must not be
    // read.
    HWND self = m_hWnd;
    if (isMain) {
        // The user may refuse here, and this comes before anything is closed, so a refusal leaves
        // all documents open.
        if (!app->SaveAllModified()) return;
        // Closing the documents may take this frame (and this object) with it.
        app->CloseAllDocuments(FALSE);
        if (!::IsWindow(self)) return;
    } else if (CDocument* doc = GetActiveDocument()) {
        if (!doc->CanCloseFrame(this)) return;
    }
    ::DestroyWindow(self);
}

void CFrameWnd::OnDestroy() {
    m_pViewActive = nullptr;
    CWinApp* app = AfxGetApp();
    // Only the main frame's end stops the message loop; other frames just let go of their view.
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
}

void CFrameWnd::PostNcDestroy() {
    // A frame with m_bAutoDelete set must come from new, and nothing may touch it after its window
    // is destroyed.
    if (m_bAutoDelete) delete this;
}

void CFrameWnd::OnDropFiles(HANDLE hDropInfo) {
    auto drop = reinterpret_cast<HDROP>(hDropInfo);
    // The index 0xFFFFFFFF asks for the number of dropped files instead of a name.
    UINT n = ::DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    CWinApp* app = AfxGetApp();
    // The application is tested inside the loop condition, so DragFinish still frees the drop
    // handle when there is none.
    for (UINT i = 0; i < n && app; ++i) {
        char name[_MAX_PATH * 2] = {};
        ::DragQueryFile(drop, i, name, sizeof name);
        app->OpenDocumentFile(name);
    }
    ::DragFinish(drop);
}
