#include "ui/CFrameWnd.h"

#include "base/CString.h"
#include "ui/CCmdUI.h"
#include "ui/CCreateContext.h"
#include "ui/CDocument.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"
#include "ui/StdCommands.h"

CFrameWnd* CWnd::GetParentFrame() const {
    if (!m_hWnd) return nullptr;
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h))
        if (auto* f = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h))) return f;
    return nullptr;
}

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

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

IMPLEMENT_DYNCREATE(CFrameWnd, CObject)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() = default;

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
    CString title = nl < 0 ? full : full.Left(nl);
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext)) return FALSE;
    m_strTitle = title;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    if (!OnCreateClient(lpcs, context)) return -1;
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
    if (!m_pViewActive) {
        HWND pane = ::GetDlgItem(m_hWnd, int(AFX_IDW_PANE_FIRST));
        first = dynamic_cast<CView*>(CWnd::FromHandlePermanent(pane));
        if (first) SetActiveView(first, FALSE);
    }
    if (pDoc) {
        for (POSITION pos = pDoc->GetFirstViewPosition(); pos;) {
            CView* v = pDoc->GetNextView(pos);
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
    CString old;
    GetWindowText(old);
    if (old != text) SetWindowText(text);
}

void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    if (HWND pane = ::GetDlgItem(m_hWnd, int(AFX_IDW_PANE_FIRST)))
        ::MoveWindow(pane, client.left, client.top, client.Width(), client.Height(), TRUE);
}

void CFrameWnd::OnSize(UINT, int, int) {
    RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd*) {
    if (m_pViewActive && m_pViewActive->m_hWnd) ::SetFocus(m_pViewActive->m_hWnd);
}

void CFrameWnd::SetMessageText(LPCSTR lpszText) {
    m_strMessage = lpszText ? lpszText : "";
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

void CFrameWnd::OnIdleUpdateCmdUI() {}

void CFrameWnd::OnInitMenuPopup(HMENU, UINT, BOOL) {}

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CView* view = GetActiveView();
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
        if (child && child != this && child->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
    }
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

void CFrameWnd::OnClose() {
    CWinApp* app = AfxGetApp();
    bool isMain = app && app->m_pMainWnd == this;
    if (isMain) {
        if (!app->SaveAllModified()) return;
        app->CloseAllDocuments(FALSE);
        if (!m_hWnd) return;
    } else if (CDocument* doc = GetActiveDocument()) {
        if (!doc->CanCloseFrame(this)) return;
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy() {
    m_pViewActive = nullptr;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
}

void CFrameWnd::PostNcDestroy() {
    if (m_bAutoDelete) delete this;
}

void CFrameWnd::AddControlBar(CControlBar* pBar) {
    if (pBar && !m_listControlBars.Find(pBar)) m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
    if (POSITION pos = m_listControlBars.Find(pBar)) m_listControlBars.RemoveAt(pos);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    HWND h = ::GetDlgItem(m_hWnd, int(nID));
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (reinterpret_cast<CWnd*>(bar)->m_hWnd == h && h) return bar;
    }
    return nullptr;
}

void CFrameWnd::ShowControlBar(CControlBar*, BOOL, BOOL) {}

void CFrameWnd::OnDropFiles(HANDLE) {}
