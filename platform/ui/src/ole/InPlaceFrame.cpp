#include "ui/COleIPFrameWnd.h"

#include "ui/CControlBar.h"
#include "ui/CDocTemplate.h"
#include "ui/COleResizeBar.h"
#include "ui/COleServerDoc.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"

IMPLEMENT_DYNAMIC(COleIPFrameWnd, CFrameWnd)

namespace {

// Posted to the frame by OnDeactivateUI.
constexpr UINT kDeactivateInPlace = 0x0378;
// SetWindowPos's HWND_BOTTOM.
const HWND kBottom = reinterpret_cast<HWND>(uintptr_t(1));

COleResizeBar* ResizeBarOf(const COleIPFrameWnd* frame) {
    for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar =
            dynamic_cast<COleResizeBar*>(static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos)));
        if (bar && bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE)) return bar;
    }
    return nullptr;
}

// The bars of another frame that speak for this one.
void UpdateOwnedBars(CFrameWnd* site, COleIPFrameWnd* owner, BOOL bDisable) {
    if (!site || !::IsWindow(site->m_hWnd)) return;
    for (POSITION pos = site->m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(site->m_listControlBars.GetNext(pos));
        if (bar->GetOwner() == owner && bar->IsVisible()) bar->OnUpdateCmdUI(owner, bDisable);
    }
}

} // namespace

BEGIN_MESSAGE_MAP(COleIPFrameWnd, CFrameWnd)
ON_WM_DESTROY()
ON_MESSAGE(kDeactivateInPlace, OnDeactivateInPlace)
END_MESSAGE_MAP()

COleIPFrameWnd::COleIPFrameWnd() = default;

COleIPFrameWnd::~COleIPFrameWnd() = default;

BOOL COleIPFrameWnd::OnCreateControlBars(CFrameWnd*, CFrameWnd*) {
    return TRUE;
}

void COleIPFrameWnd::OnRequestPositionChange(LPCRECT lpRect) {
    RepositionFrame(lpRect, lpRect);
}

void COleIPFrameWnd::RepositionFrame(LPCRECT lpPosRect, LPCRECT) {
    if (!m_hWnd || !lpPosRect) return;
    CRect r(*lpPosRect);
    if (const COleResizeBar* bar = ResizeBarOf(this))
        r.InflateRect(bar->GetBorderWidth(), bar->GetBorderWidth());
    MoveWindow(r.left, r.top, r.Width(), r.Height());
    RecalcLayout();
}

BOOL COleIPFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    // The frame above is the container's: what the server's frames leave goes to the server's application.
    if (!GetParentFrame()) return FALSE;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void COleIPFrameWnd::RecalcLayout(BOOL bNotify) {
    if (!m_hWnd) return;
    COleResizeBar* bar = ResizeBarOf(this);
    if (!bar) {
        CFrameWnd::RecalcLayout(bNotify);
        return;
    }
    // The border covers the frame; the view takes what lies inside it, above the border's window.
    CRect client;
    GetClientRect(&client);
    bar->MoveWindow(client.left, client.top, client.Width(), client.Height());
    ::SetWindowPos(bar->m_hWnd, kBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CRect inner = client;
    inner.DeflateRect(bar->GetBorderWidth(), bar->GetBorderWidth());
    if (inner.right < inner.left) inner.right = inner.left;
    if (inner.bottom < inner.top) inner.bottom = inner.top;
    if (HWND pane = ::GetDlgItem(m_hWnd, int(AFX_IDW_PANE_FIRST)))
        ::MoveWindow(pane, inner.left, inner.top, inner.Width(), inner.Height(), TRUE);
}

void COleIPFrameWnd::OnIdleUpdateCmdUI() {
    CFrameWnd::OnIdleUpdateCmdUI();
    UpdateOwnedBars(m_pMainFrame, this, m_bAutoMenuEnable);
    if (m_pDocFrame != m_pMainFrame) UpdateOwnedBars(m_pDocFrame, this, m_bAutoMenuEnable);
}

void COleIPFrameWnd::OnDestroy() {
    // The application's main window is given back before the frame's own handling, which would end the
    // program for a main window.
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) app->m_pMainWnd = m_pMainWndBefore;
    if (m_pServerDoc && m_pServerDoc->m_pInPlaceFrame == this) m_pServerDoc->m_pInPlaceFrame = nullptr;
    m_pServerDoc = nullptr;
    CFrameWnd::OnDestroy();
}

COleIPFrameWnd* VLActivateInPlace(CDocTemplate* pTemplate, CDocument* pDoc, CWnd* pWndParent,
                                  CFrameWnd* pContainerFrame, LPCRECT lpPosRect) {
    if (!pTemplate || !pDoc || !pWndParent || !pContainerFrame) return nullptr;
    auto* frame = dynamic_cast<COleIPFrameWnd*>(pTemplate->CreateOleFrame(pWndParent, pDoc, TRUE));
    if (!frame) return nullptr;
    frame->m_pMainFrame = pContainerFrame;
    frame->m_pDocFrame = dynamic_cast<CFrameWnd*>(pWndParent);
    if (auto* server = dynamic_cast<COleServerDoc*>(pDoc)) {
        frame->m_pServerDoc = server;
        server->m_pInPlaceFrame = frame;
    }
    if (lpPosRect) frame->RepositionFrame(lpPosRect, lpPosRect);
    pTemplate->InitialUpdateFrame(frame, pDoc, FALSE);
    if (!frame->OnCreateControlBars(pContainerFrame, frame->m_pDocFrame)) {
        // The document stays with its container.
        VLDeactivateInPlace(frame);
        return nullptr;
    }
    CWinApp* app = AfxGetApp();
    frame->m_pMainWndBefore = app ? app->m_pMainWnd : nullptr;
    if (app) app->m_pMainWnd = frame;
    pContainerFrame->RecalcLayout();
    frame->ShowWindow(SW_SHOW);
    if (CView* view = frame->GetActiveView()) view->SetFocus();
    return frame;
}

void VLDeactivateInPlace(COleIPFrameWnd* pFrame) {
    if (!pFrame || !pFrame->m_hWnd) return;
    CFrameWnd* container = pFrame->m_pMainFrame;
    // The document outlives its in-place view: the container still holds the item.
    COleServerDoc* doc = pFrame->m_pServerDoc;
    const BOOL autoDelete = doc ? doc->m_bAutoDelete : FALSE;
    if (doc) doc->m_bAutoDelete = FALSE;
    pFrame->DestroyWindow();
    if (doc) doc->m_bAutoDelete = autoDelete;
    if (container && ::IsWindow(container->m_hWnd)) container->RecalcLayout();
}

void COleServerDoc::OnDeactivateUI(BOOL) {
    // The request may come from inside the frame's own handlers (a key of its accelerators): the frame
    // goes once they have returned.
    if (m_pInPlaceFrame && m_pInPlaceFrame->m_hWnd) m_pInPlaceFrame->PostMessage(kDeactivateInPlace);
}

LRESULT COleIPFrameWnd::OnDeactivateInPlace(WPARAM, LPARAM) {
    VLDeactivateInPlace(this);
    return 0;
}
