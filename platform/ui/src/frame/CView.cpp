/*
 * Connects a window to a document: it shows the document, takes part in its updates and passes it
 * the commands it does not handle. The view joins the document when its window is created and
 * leaves it in the destructor. Painting and printing meet in OnDraw, with OnPrepareDC called first
 * when painting. Focus and the frame's active view are kept in step from both sides, and each side
 * checks the present state before it changes anything, which keeps them from calling each other
 * endlessly.
 */
#include "ui/CView.h"

#include "gdi/CDC.h"
#include "ui/CCmdUI.h"
#include "ui/CCreateContext.h"
#include "ui/CDocument.h"
#include "ui/CFrameWnd.h"
#include "ui/CMDIChildWnd.h"
#include "ui/CPrintInfo.h"

IMPLEMENT_DYNAMIC(CView, CObject)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CView::CView() = default;

// Clears the frame's active view if it is this one and leaves the document's list, so that neither
// keeps a pointer to a dead view.
CView::~CView() {
    if (m_hWnd)
        if (CFrameWnd* f = GetParentFrame(); f && f->m_pViewActive == this) f->m_pViewActive = nullptr;
    if (m_pDocument) m_pDocument->RemoveView(this);
}

// WS_CHILD is forced on. For a child window the menu argument carries the control id, which is why
// nID is cast to HMENU.
BOOL CView::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                   CWnd* pParentWnd, UINT nID, void* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
                    rect.right - rect.left, rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(uintptr_t(nID)), pContext);
}

// The document arrives through the creation parameter, so Create's pContext must be null or point
// to a CCreateContext.
int CView::OnCreate(LPCREATESTRUCT lpcs) {
    auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    return 0;
}

// The last call for a window. With m_bDeleteOnDestroy set the object is gone after it and must not
// be touched.
void CView::PostNcDestroy() {
    if (m_bDeleteOnDestroy) delete this;
}

void CView::OnPaint() {
    PAINTSTRUCT ps{};
    HDC h = ::BeginPaint(m_hWnd, &ps);
    {
        CDC dc;
        dc.Attach(h);
        OnPrepareDC(&dc);
        OnDraw(&dc);
        // The handle belongs to BeginPaint and EndPaint, so the CDC gives it up before it goes out
        // of scope.
        dc.Detach();
    }
    ::EndPaint(m_hWnd, &ps);
}

void CView::OnSetFocus(CWnd*) {
    CFrameWnd* f = GetParentFrame();
    // The check stops a loop, because activating the view may set the focus to it again.
    if (f && f->m_pViewActive != this) f->SetActiveView(this, FALSE);
    // Focus in a child's view makes that child the active one.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(f)) child->MDIActivate();
}

void CView::OnKillFocus(CWnd*) {}

void CView::OnLButtonDown(UINT, CPoint) {
    // A click makes the view (and its frame) active before it acts.
    if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
}

void CView::OnInitialUpdate() {
    // A null sender and no hint stand for a change of everything, which the default OnUpdate
    // answers by repainting the whole view.
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    if (m_hWnd) Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
    // Takes the focus only when this view is the one activated and does not have it yet.
    if (bActivate && pActivateView == this && m_hWnd && ::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

BOOL CView::IsSelected(const CObject*) const {
    return FALSE;
}

DWORD CView::OnDragEnter(COleDataObject*, DWORD, CPoint) {
    return 0;
}

DWORD CView::OnDragOver(COleDataObject*, DWORD, CPoint) {
    return 0;
}

void CView::OnDragLeave() {}

BOOL CView::OnDrop(COleDataObject*, DWORD, CPoint) {
    return FALSE;
}

BOOL CView::OnPreparePrinting(CPrintInfo*) {
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

// With an unknown page count page 1 is allowed and page 2 ends the job. A null pInfo means
// painting on screen.
void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
    // A document of unknown length prints its first page only.
    if (pInfo)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != VL_UNKNOWN_PAGE_COUNT || pInfo->m_nCurPage == 1;
}

void CView::OnPrint(CDC* pDC, CPrintInfo*) {
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The view's own handlers come first; the document is asked only when they decline.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
