/*
 * Runs a multiple-document interface on ordinary windows: a main frame owns a client window, and
 * child frames live inside that client. The frame's m_children list is the state they share, and
 * its head is the active child, so activation means moving a child to the front. SetActiveChild
 * does that and brings caption colours, focus, menu bar, Window menu and main title into line. A
 * child can be created only once the client exists; it joins the list when its window is up and
 * leaves it in OnDestroy. Each child's m_bMaximized, style bits and m_rectRestore have to change
 * together.
 */
#include "ui/CMDIFrameWnd.h"

#include <algorithm>
#include <vector>

#include "ui/CCmdUI.h"
#include "ui/CCreateContext.h"
#include "ui/CDocTemplate.h"
#include "ui/CDocument.h"
#include "ui/CMDIChildWnd.h"
#include "ui/COleServerDoc.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"
#include "ui/Menus.h"
#include "ui/StdCommands.h"
#include "ui/WindowShowState.h"

namespace {

// The MDI client: a plain child window that fills the frame between its bars.
class CMDIClientWnd : public CWnd {
public:
    // The frame keeps only the client's window handle, so the object has to free itself when that
    // window goes.
    void PostNcDestroy() override { delete this; }
};

// Offset in pixels, both across and down, between one cascaded child and the next.
constexpr int kCascadeStep = 24;

// The maximised and minimised states show in the child's style, which its title-bar boxes follow.
void SetStyleBits(HWND h, DWORD bits, bool on) {
    DWORD style = DWORD(::GetWindowLong(h, GWL_STYLE));
    DWORD want = on ? (style | bits) : (style & ~bits);
    // Nothing is written or redrawn when the bits already stand as asked, which matters because
    // RecalcLayout maximises the same child again and again.
    if (want == style) return;
    ::SetWindowLong(h, GWL_STYLE, LONG(want));
    ::InvalidateRect(h, nullptr, TRUE);
}

} // namespace

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_WM_DESTROY()
ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
ON_COMMAND(ID_WINDOW_TILE_VERT, OnWindowTileVert)
ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
ON_COMMAND_EX_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + 0xFF, OnWindowActivateChild)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
    return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

// The creation context is ignored: the main frame has no view of its own, and the client window
// takes the pane where a plain frame would put one.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
    return CreateClient(lpcs, nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, void*) {
    auto* client = new CMDIClientWnd;
    CRect rc;
    GetClientRect(&rc);
    if (!client->CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rc.left,
                          rc.top, rc.Width(), rc.Height(), m_hWnd,
                          reinterpret_cast<HMENU>(uintptr_t(AFX_IDW_PANE_FIRST)))) {
        delete client;
        return FALSE;
    }
    // CMDIChildWnd::Create refuses to work while this is null.
    m_hWndMDIClient = client->m_hWnd;
    return TRUE;
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) {
    // The base layout goes first, so that maximised children are fitted to the client's new size
    // and not its old one.
    CFrameWnd::RecalcLayout(bNotify);
    for (POSITION pos = m_children.GetHeadPosition(); pos;) {
        auto* c = static_cast<CMDIChildWnd*>(m_children.GetNext(pos));
        if (c->m_bMaximized) MDIMaximize(c);
    }
}

void CMDIFrameWnd::OnDestroy() {
    // The parent gets WM_DESTROY before its children do. With the list already empty, each child's
    // later ChildDestroyed finds no active child and no successor to activate while everything is
    // being torn down.
    m_children.RemoveAll();
    CFrameWnd::OnDestroy();
}

void CMDIFrameWnd::ChildCreated(CMDIChildWnd* pChild) {
    // Added at the back, so a new child doesn't displace the active one until it is activated. The
    // search keeps a child that was activated during its creation from being listed twice.
    if (!m_children.Find(pChild)) m_children.AddTail(pChild);
}

void CMDIFrameWnd::ChildDestroyed(CMDIChildWnd* pChild) {
    // Asked before the removal, since afterwards the head is already another child. That next
    // head, the one used most recently, then becomes active.
    bool wasActive = MDIGetActive() == pChild;
    if (POSITION pos = m_children.Find(pChild)) m_children.RemoveAt(pos);
    if (wasActive)
        SetActiveChild(m_children.IsEmpty() ? nullptr : static_cast<CMDIChildWnd*>(m_children.GetHead()));
    else
        UpdateWindowMenu();
}

// Accepts null for "no child left": the captions go inactive, the frame's own menu returns and the
// title loses its document name. Sends no OnActivateView itself; callers that need it do so.
void CMDIFrameWnd::SetActiveChild(CMDIChildWnd* pChild) {
    // Only the active child's title bar shows the active colours.
    for (POSITION pos = m_children.GetHeadPosition(); pos;) {
        auto* c = static_cast<CMDIChildWnd*>(m_children.GetNext(pos));
        if (c != pChild && c->m_hWnd) c->SendMessage(WM_NCACTIVATE, FALSE, 0);
    }
    if (pChild && pChild->m_hWnd) pChild->SendMessage(WM_NCACTIVATE, TRUE, 0);
    if (pChild) {
        // Taking the child out and adding it at the head keeps the list in order of last use:
        // activating C in A, B, C gives C, A, B.
        if (POSITION pos = m_children.Find(pChild)) m_children.RemoveAt(pos);
        m_children.AddHead(pChild);
        ::SetWindowPos(pChild->m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (CView* v = pChild->GetActiveView(); v && v->m_hWnd && ::GetFocus() != v->m_hWnd)
            ::SetFocus(v->m_hWnd);
    }
    // The active child's template menu replaces the frame's own.
    HMENU menu = pChild && pChild->m_hMenuShared ? pChild->m_hMenuShared : m_hMenuDefault;
    // Compared first so that switching between children with the same menu doesn't redraw the bar.
    // UpdateWindowMenu must follow, because it works on whichever bar is now attached.
    if (menu && menu != ::GetMenu(m_hWnd)) ::SetMenu(m_hWnd, menu);
    m_hMenuCurrent = menu;
    UpdateWindowMenu();
    OnUpdateFrameTitle(TRUE);
}

// Rebuilds the child list from nothing on each call: old entries and their separator are removed,
// then the present children are appended. Does nothing when the bar has no Window pop-up.
void CMDIFrameWnd::UpdateWindowMenu() {
    HMENU bar = m_hWnd ? ::GetMenu(m_hWnd) : nullptr;
    if (!bar) return;
    // The Window pop-up is the one with the arrangement commands; the children are listed at its end.
    HMENU window = nullptr;
    for (int i = 0, n = ::GetMenuItemCount(bar); i < n && !window; ++i) {
        HMENU sub = ::GetSubMenu(bar, i);
        if (!sub) continue;
        // GetMenuState answers -1 for an identifier the pop-up lacks, so a single one of these
        // commands is enough to recognise it.
        for (UINT id : {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE, ID_WINDOW_NEW})
            if (::GetMenuState(sub, id, MF_BYCOMMAND) != UINT(-1)) window = sub;
    }
    if (!window) return;
    // Runs backwards because each deletion moves the later items up by one; going forwards would
    // skip the item after a deleted one.
    for (int i = ::GetMenuItemCount(window) - 1; i >= 0; --i) {
        UINT id = ::GetMenuItemID(window, i);
        if (id >= AFX_IDM_FIRST_MDICHILD && id <= AFX_IDM_FIRST_MDICHILD + 0xFF)
            ::DeleteMenu(window, UINT(i), MF_BYPOSITION);
    }
    int last = ::GetMenuItemCount(window) - 1;
    // The separator before the list is ours: it goes and comes with the list.
    if (last >= 0 && ::GetMenuItemID(window, last) == 0 &&
        (::GetMenuState(window, UINT(last), MF_BYPOSITION) & MF_SEPARATOR))
        ::DeleteMenu(window, UINT(last), MF_BYPOSITION);
    if (m_children.IsEmpty()) return;
    ::AppendMenu(window, MF_SEPARATOR, 0, nullptr);
    // An entry's identifier is AFX_IDM_FIRST_MDICHILD plus its place in this order, which
    // OnWindowActivateChild turns back into a child. The list stops at nine, so the number keys
    // stay &1 to &9.
    std::vector<CMDIChildWnd*> order = CreationOrder();
    CMDIChildWnd* active = MDIGetActive();
    for (size_t i = 0; i < order.size() && i < 9; ++i)
        ::AppendMenu(window, MF_STRING | (order[i] == active ? MF_CHECKED : MF_UNCHECKED),
                     AFX_IDM_FIRST_MDICHILD + UINT(i), GetWindowMenuText(int(i)));
}

// m_children changes with each activation, so the menu needs an order that doesn't. Window handles
// give one: they stay fixed for a child's life. GetWindowMenuText and OnWindowActivateChild sort
// the same way, and all three must agree or an entry would open the wrong child.
std::vector<CMDIChildWnd*> CMDIFrameWnd::CreationOrder() const {
    std::vector<CMDIChildWnd*> order;
    for (POSITION pos = m_children.GetHeadPosition(); pos;)
        order.push_back(static_cast<CMDIChildWnd*>(const_cast<CPtrList&>(m_children).GetNext(pos)));
    std::sort(order.begin(), order.end(),
              [](CMDIChildWnd* a, CMDIChildWnd* b) { return a->m_hWnd < b->m_hWnd; });
    return order;
}

// Returns null when there are no children, and then reports "not maximised" through pbMaximized.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    CMDIChildWnd* c = m_children.IsEmpty() ? nullptr : static_cast<CMDIChildWnd*>(m_children.GetHead());
    if (pbMaximized) *pbMaximized = c && c->m_bMaximized;
    return c;
}

int CMDIFrameWnd::GetChildCount() const {
    return int(m_children.GetCount());
}

// Counts in order of last use, so index 0 is the active child and an index can mean another child
// after any activation.
CMDIChildWnd* CMDIFrameWnd::GetChild(int nIndex) const {
    POSITION pos = m_children.FindIndex(nIndex);
    return pos ? static_cast<CMDIChildWnd*>(const_cast<CPtrList&>(m_children).GetAt(pos)) : nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    auto* c = dynamic_cast<CMDIChildWnd*>(pWndActivate);
    if (!c || !m_children.Find(c)) return;
    // Fetched before SetActiveChild, which reorders the list. The old view is then told it lost
    // activation before the new one hears that it gained it.
    CMDIChildWnd* old = MDIGetActive();
    if (old == c) return;
    SetActiveChild(c);
    if (old && old->GetActiveView())
        old->GetActiveView()->OnActivateView(FALSE, c->GetActiveView(), old->GetActiveView());
    if (CView* v = c->GetActiveView()) v->OnActivateView(TRUE, v, old ? old->GetActiveView() : nullptr);
}

void CMDIFrameWnd::MDINext() {
    if (m_children.GetCount() < 2) return;
    // The active child goes to the back; the next one comes forward.
    m_children.AddTail(m_children.RemoveHead());
    SetActiveChild(static_cast<CMDIChildWnd*>(m_children.GetHead()));
}

void CMDIFrameWnd::MDIPrev() {
    if (m_children.GetCount() < 2) return;
    // The opposite of MDINext: the child at the back comes to the front, so B, C, A becomes A, B,
    // C again.
    auto* last = static_cast<CMDIChildWnd*>(m_children.GetTail());
    MDIActivate(last);
}

void CMDIFrameWnd::MDICascade() {
    CRect client;
    ::GetClientRect(m_hWndMDIClient, &client);
    int n = 0;
    // The active child ends on top, at the last step.
    for (POSITION pos = m_children.GetTailPosition(); pos;) {
        auto* c = static_cast<CMDIChildWnd*>(m_children.GetPrev(pos));
        c->m_bMaximized = FALSE;
        SetStyleBits(c->m_hWnd, WS_MAXIMIZE | WS_MINIMIZE, false);
        // With three children the steps are 0, 24 and 48, the active child at 48. Each takes two
        // thirds of the client, so the corners of those beneath stay in view.
        int off = kCascadeStep * n++;
        c->MoveWindow(off, off, client.Width() * 2 / 3, client.Height() * 2 / 3);
    }
    // The next new child continues the staircase: after cascading three, it opens at 24 * 3 = 72.
    m_nCascade = n;
    if (CMDIChildWnd* a = MDIGetActive()) SetActiveChild(a);
}

// Places the children in list order, the active one first. Horizontal tiling stacks them in
// full-width rows; otherwise they stand side by side as columns.
void CMDIFrameWnd::MDITile(int nType) {
    int n = int(m_children.GetCount());
    if (n == 0) return;
    CRect client;
    ::GetClientRect(m_hWndMDIClient, &client);
    int i = 0;
    for (POSITION pos = m_children.GetHeadPosition(); pos; ++i) {
        auto* c = static_cast<CMDIChildWnd*>(m_children.GetNext(pos));
        c->m_bMaximized = FALSE;
        SetStyleBits(c->m_hWnd, WS_MAXIMIZE | WS_MINIMIZE, false);
        if (nType & MDITILE_HORIZONTAL) {
            int h = client.Height() / n;
            // Integer division loses a few pixels, and the last child takes them up: a height of
            // 500 for three children gives 166, 166 and 168.
            c->MoveWindow(0, i * h, client.Width(), i == n - 1 ? client.Height() - i * h : h);
        } else {
            int w = client.Width() / n;
            c->MoveWindow(i * w, 0, i == n - 1 ? client.Width() - i * w : w, client.Height());
        }
    }
}

void CMDIFrameWnd::MDIIconArrange() {}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    auto* c = dynamic_cast<CMDIChildWnd*>(pWnd);
    if (!c) return;
    // The rectangle is saved only on the way in. RecalcLayout calls this again for a child already
    // maximised, and saving then would overwrite its normal size with the full client.
    if (!c->m_bMaximized) {
        ::GetWindowRect(c->m_hWnd, &c->m_rectRestore);
        // GetWindowRect answers in screen coordinates, but a child window is moved in its
        // parent's, so the corner is converted while the size stays as it is.
        POINT tl{c->m_rectRestore.left, c->m_rectRestore.top};
        ::ScreenToClient(m_hWndMDIClient, &tl);
        c->m_rectRestore = CRect(tl, c->m_rectRestore.Size());
    }
    c->m_bMaximized = TRUE;
    SetStyleBits(c->m_hWnd, WS_MAXIMIZE, true);
    CRect client;
    ::GetClientRect(m_hWndMDIClient, &client);
    c->MoveWindow(0, 0, client.Width(), client.Height());
    OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    auto* c = dynamic_cast<CMDIChildWnd*>(pWnd);
    if (!c || !c->m_bMaximized) return;
    // Cleared along with the style, so that the next RecalcLayout doesn't stretch the child over
    // the client again.
    c->m_bMaximized = FALSE;
    SetStyleBits(c->m_hWnd, WS_MAXIMIZE, false);
    c->MoveWindow(&c->m_rectRestore);
    OnUpdateFrameTitle(TRUE);
}

// Falls back to the frame itself, so callers such as PreTranslateMessage get the main frame when
// no child is open.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* c = MDIGetActive();
    return c ? static_cast<CFrameWnd*>(c) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
    CMDIChildWnd* c = MDIGetActive();
    return c ? c->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!m_hWnd || !(GetStyle() & FWS_ADDTOTITLE)) return;
    // With no child or no document the name is null, and the caption shows the application's title
    // alone.
    CDocument* doc = bAddToTitle ? GetActiveDocument() : nullptr;
    UpdateFrameTitleForDocument(doc ? LPCSTR(doc->GetTitle()) : nullptr);
}

void CMDIFrameWnd::OnIdleUpdateCmdUI() {
    CFrameWnd::OnIdleUpdateCmdUI();
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active child, and through it its view and document, comes before the main frame. The
    // child stops short of the application because it has a parent frame; the base class call
    // below reaches it.
    if (CMDIChildWnd* c = MDIGetActive(); c && c->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CString CMDIFrameWnd::GetWindowMenuText(int nIndex) const {
    // The Window menu lists the children in creation order.
    std::vector<CMDIChildWnd*> order;
    for (POSITION pos = m_children.GetHeadPosition(); pos;)
        order.push_back(static_cast<CMDIChildWnd*>(const_cast<CPtrList&>(m_children).GetNext(pos)));
    std::sort(order.begin(), order.end(),
              [](CMDIChildWnd* a, CMDIChildWnd* b) { return a->m_hWnd < b->m_hWnd; });
    // An index outside the list gives an empty string.
    if (nIndex < 0 || nIndex >= int(order.size())) return CString();
    CString title;
    order[size_t(nIndex)]->GetWindowText(title);
    CString s;
    // Index 0 with the caption "a.txt" gives "&1 a.txt", which makes 1 its key in the menu.
    s.Format("&%d %s", nIndex + 1, LPCSTR(title));
    return s;
}

BOOL CMDIFrameWnd::OnWindowActivateChild(UINT nID) {
    std::vector<CMDIChildWnd*> order;
    for (POSITION pos = m_children.GetHeadPosition(); pos;)
        order.push_back(static_cast<CMDIChildWnd*>(m_children.GetNext(pos)));
    std::sort(order.begin(), order.end(),
              [](CMDIChildWnd* a, CMDIChildWnd* b) { return a->m_hWnd < b->m_hWnd; });
    size_t i = nID - AFX_IDM_FIRST_MDICHILD;
    // FALSE leaves the command unhandled for an entry with no child behind it. An identifier below
    // the range would wrap to a huge unsigned value and be turned away here as well.
    if (i >= order.size()) return FALSE;
    MDIActivate(order[i]);
    return TRUE;
}

// Opens a second frame on the active child's document through the document's own template.
// OnUpdateFrameTitle then tells the two apart by number.
void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* active = MDIGetActive();
    CDocument* doc = active ? active->GetActiveDocument() : nullptr;
    CDocTemplate* t = doc ? doc->GetDocTemplate() : nullptr;
    if (!t) return;
    CFrameWnd* frame = t->CreateNewFrame(doc, active);
    if (frame) t->InitialUpdateFrame(frame, doc);
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) {
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

// Children.

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_DESTROY()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMsg)
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    // Without a given parent the application's main window is used, provided it is an MDI frame.
    if (!pParentWnd) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient) return FALSE;
    // Set before CreateEx, since handlers that run during creation already call back into the
    // frame through it.
    m_pMDIFrame = pParentWnd;
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    CRect r = rect;
    if (rect.left == CW_USEDEFAULT) {
        // New children cascade from the client's corner.
        CRect client;
        ::GetClientRect(pParentWnd->m_hWndMDIClient, &client);
        // The step wraps after eight: the third child opens at 48, the eighth at 168 and the ninth
        // at 0 again, so new children don't wander out of the client.
        int off = kCascadeStep * (pParentWnd->m_nCascade++ % 8);
        r = CRect(off, off, off + client.Width() * 2 / 3, off + client.Height() * 2 / 3);
    }
    if (!CreateEx(0, lpszClassName, lpszWindowName, (dwStyle | WS_CHILD) & ~WS_POPUP, r.left, r.top,
                  r.Width(), r.Height(), pParentWnd->m_hWndMDIClient, nullptr, pContext))
        return FALSE;
    // Reached only with a live window, so a failed creation never shows up in the Window menu.
    pParentWnd->ChildCreated(this);
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                             CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    auto* frame = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
    if (!frame) frame = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (CDocTemplate* t = pContext ? pContext->m_pNewDocTemplate : nullptr) {
        // The menu belongs to the template and is only borrowed here; SetActiveChild puts it on
        // the main frame's bar, as a child window can't carry a menu bar.
        m_hMenuShared = t->m_hMenuShared;
        // An embedded document in its own window shows the server's embedding menu and keys.
        auto* server = dynamic_cast<COleServerDoc*>(pContext->m_pCurrentDoc);
        if (server && server->IsEmbedded() && t->m_hMenuEmbedding) {
            m_hMenuShared = t->m_hMenuEmbedding;
            // PreTranslateMessage prefers this table to the main frame's while the child is
            // active. Without one, the main frame's keys stay in force.
            if (t->m_hAccelEmbedding) m_hAccelTable = t->m_hAccelEmbedding;
        }
    }
    // Created without a caption; OnUpdateFrameTitle fills it in from the document.
    return Create(nullptr, nullptr, dwDefaultStyle | WS_CHILD, rectDefault, frame, pContext);
}

void CMDIChildWnd::MDIActivate() {
    if (m_pMDIFrame) m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIDestroy() {
    DestroyWindow();
}

void CMDIChildWnd::MDIMaximize() {
    if (m_pMDIFrame) m_pMDIFrame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore() {
    if (m_pMDIFrame) m_pMDIFrame->MDIRestore(this);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    // A maximised show is done as a plain one, because MDIMaximize below fits the child to the
    // client and records its normal rectangle first.
    ShowWindow(nCmdShow == -1 || nCmdShow == SW_SHOWMAXIMIZED ? SW_SHOW : nCmdShow);
    if (nCmdShow == SW_SHOWMAXIMIZED) MDIMaximize();
    if (m_pMDIFrame) {
        m_pMDIFrame->SetActiveChild(this);
        // SetActiveChild gives no notice to the view, so it is sent from here.
        if (CView* v = GetActiveView()) v->OnActivateView(TRUE, v, nullptr);
    }
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && doc) {
        CString title = doc->GetTitle();
        // Several frames on one document are told apart by a number.
        int count = 0, mine = 0;
        // Counts the document's views that sit in a frame, in the document's order. Two frames
        // with one view each become "a.txt:1" and "a.txt:2"; a lone view gets no number and
        // m_nWindow stays 0.
        for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
            CView* v = doc->GetNextView(pos);
            CFrameWnd* f = v->m_hWnd ? v->GetParentFrame() : nullptr;
            if (!f) continue;
            ++count;
            if (f == this) mine = count;
        }
        m_nWindow = count > 1 ? mine : 0;
        if (m_nWindow > 0) {
            CString n;
            n.Format(":%d", m_nWindow);
            title += n;
        }
        CString old;
        GetWindowText(old);
        if (old != title) SetWindowText(title);
    }
    // Comes after the caption is set, because UpdateWindowMenu reads the child's window text for
    // its entry. The main title changes only for the active child.
    if (m_pMDIFrame && m_pMDIFrame->MDIGetActive() == this) m_pMDIFrame->OnUpdateFrameTitle(bAddToTitle);
    if (m_pMDIFrame) m_pMDIFrame->UpdateWindowMenu();
}

void CMDIChildWnd::OnDestroy() {
    // The frame drops its pointer to this child first, as the object may be deleted once its
    // window is gone.
    if (m_pMDIFrame) m_pMDIFrame->ChildDestroyed(this);
    CFrameWnd::OnDestroy();
}

void CMDIChildWnd::OnLButtonDown(UINT, CPoint) {
    MDIActivate();
}

LRESULT CMDIChildWnd::OnSysCommandMsg(WPARAM wParam, LPARAM lParam) {
    const bool minimized = (GetStyle() & WS_MINIMIZE) != 0;
    // The system uses the low four bits of a WM_SYSCOMMAND code for itself, so they are masked off
    // before comparing: 0xF032 counts as SC_MAXIMIZE, 0xF030.
    switch (wParam & 0xFFF0) {
    case SC_MAXIMIZE:
        // Back to normal size first, or MDIMaximize would save the little title strip as the
        // rectangle to return to.
        if (minimized) OnSysCommandMsg(SC_RESTORE, 0);
        MDIMaximize();
        MDIActivate();
        return 0;
    case SC_RESTORE:
        if (minimized) {
            SetStyleBits(m_hWnd, WS_MINIMIZE, false);
            // Minimize and MDIMaximize share m_rectRestore, so restoring from either state leads
            // to the child's normal rectangle.
            MoveWindow(&m_rectRestore);
        } else {
            MDIRestore();
        }
        MDIActivate();
        return 0;
    case SC_MINIMIZE:
        Minimize();
        return 0;
    default:
        return CFrameWnd::DefWindowProc(WM_SYSCOMMAND, wParam, lParam);
    }
}

// A minimised child keeps only its title bar, in a row along the bottom of the MDI client.
void CMDIChildWnd::Minimize() {
    if (!m_pMDIFrame || (GetStyle() & WS_MINIMIZE)) return;
    // Restored first so that the rectangle saved below is the normal one and not the whole client.
    // A child minimised from the maximised state therefore comes back at normal size.
    if (m_bMaximized) MDIRestore();
    CRect r;
    ::GetWindowRect(m_hWnd, &r);
    POINT tl{r.left, r.top};
    ::ScreenToClient(m_pMDIFrame->m_hWndMDIClient, &tl);
    m_rectRestore = CRect(tl, r.Size());
    int slot = 0;
    // GetChild returns null past the end, which stops the loop. The number of other minimised
    // children is this one's place in the row.
    for (int i = 0; CMDIChildWnd* c = m_pMDIFrame->GetChild(i); ++i)
        if (c != this && (c->GetStyle() & WS_MINIMIZE)) ++slot;
    SetStyleBits(m_hWnd, WS_MINIMIZE, true);
    CRect client, window, inside;
    ::GetClientRect(m_pMDIFrame->m_hWndMDIClient, &client);
    // The strip is the frame around an empty client area.
    ::GetWindowRect(m_hWnd, &window);
    ::GetClientRect(m_hWnd, &inside);
    // The window's height less its client area is what the caption and borders take: 300 outside
    // and 266 inside leave a strip of 34.
    const int height = window.Height() - inside.Height();
    constexpr int kWidth = 160;
    // With two others minimised the slot is 2 and the strip starts at 320; in a client 600 high, a
    // strip of 34 sits at 566.
    MoveWindow(slot * kWidth, client.Height() - height, kWidth, height);
}
