// Window objects: the handle maps, the creation hook that subclasses each new window, message maps and
// the reflection of child notifications.

#include "ui/CWnd.h"
#include "ui/CCmdUI.h"

#include "base/Exceptions.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <map>
#include <memory>

#include "DialogInternal.h"
#include "MenuInternal.h"
#include "WindowTable.h"
#include "ui/ListControls.h"

namespace {

// Maps a handle to the object bound to it. The map does not own the objects; Attach and Detach
// keep it in step with m_hWnd.
std::map<HWND, CWnd*>& Permanent() {
    static std::map<HWND, CWnd*> m;
    return m;
}

// Wrappers that FromHandle makes for windows without an object of their own. This map owns them.
std::map<HWND, std::unique_ptr<CWnd>>& Temporary() {
    static std::map<HWND, std::unique_ptr<CWnd>> m;
    return m;
}

// The object waiting for its window. It is set just before a creation call and taken by the first
// window that appears.
CWnd* g_creating = nullptr;

// Binds a new window to the waiting object early in its creation, so that the object's handlers
// see the creation messages that follow.
void HookCreate(HWND h) {
    CWnd* w = g_creating;
    if (!w) return;
    // Cleared before anything else, so that child windows created along the way are not bound to
    // the same object.
    g_creating = nullptr;
    w->Attach(h);
    w->m_pfnSuper = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(&AfxWndProc)));
    // If AfxWndProc is already the window's procedure, calling it as the previous one would
    // recurse without end.
    if (w->m_pfnSuper == &AfxWndProc) w->m_pfnSuper = nullptr;
}

// The initializer exists for its side effect: it installs the hook during static initialization.
const bool hooked = (VLSetCreateHook(&HookCreate), true);

// Procedure of the classes registered here. It takes messages until a window is subclassed and
// serves as the previous procedure afterwards.
LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return ::DefWindowProc(h, m, w, l);
}

constexpr const char* kDefaultClass = "AfxWnd";

void EnsureDefaultClass() {
    WNDCLASS wc{};
    // Registers once; later calls find the class and leave.
    if (GetClassInfo(nullptr, kDefaultClass, &wc)) return;
    wc.lpfnWndProc = &PlainProc;
    wc.lpszClassName = kDefaultClass;
    RegisterClass(&wc);
}

bool InRange(UINT id, const AFX_MSGMAP_ENTRY& e) {
    return id >= e.nID && id <= e.nLastID;
}

// Relies on the WM_CTLCOLOR messages having consecutive numbers, with the message box first and
// the static control last.
bool IsCtlColor(UINT m) {
    return m >= WM_CTLCOLORMSGBOX && m <= WM_CTLCOLORSTATIC;
}

} // namespace

// Builds the class name from the four arguments, so equal arguments share one class and a repeated
// call returns the same pointer.
LPCSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, void* hbrBackground, HICON hIcon) {
    // Names stay valid for the whole run: callers keep the pointer.
    static std::map<std::string, std::unique_ptr<std::string>> names;
    char buf[96];
    std::snprintf(buf, sizeof buf, "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor), hbrBackground,
                  static_cast<void*>(hIcon));
    auto& name = names[buf];
    if (!name) name = std::make_unique<std::string>(buf);
    WNDCLASS wc{};
    if (GetClassInfo(nullptr, name->c_str(), &wc)) return name->c_str();
    wc.style = nClassStyle;
    wc.lpfnWndProc = &PlainProc;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = name->c_str();
    // Failure throws, so a caller does not get a null name back.
    if (!RegisterClass(&wc)) AfxThrowResourceException();
    return name->c_str();
}

// Arms the hook for the next window, or disarms it with null. Callers disarm after creation,
// whether it worked or not.
void VLHookWindowCreation(CWnd* wnd) {
    g_creating = wnd;
}

// The root of every map chain: a null handler ends the entries and a null base ends the walk.
const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {nullptr, entries};
    return &map;
}

// Searches the maps from the most derived class to the base and stops at the first matching
// handler that returns nonzero. A handler returning 0 lets the search go on, so a base class can
// still take the message.
BOOL CCmdTarget::DispatchMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    LRESULT dummy = 0;
    // Handlers can write through the pointer even when the caller wants no result.
    if (!result) result = &dummy;
    const NMHDR* nm = (message == WM_NOTIFY || message == WM_REFLECT_BASE + WM_NOTIFY)
                          ? reinterpret_cast<const NMHDR*>(lParam)
                          : nullptr;
    // All reflected colour messages are looked up under the static control's number, so one map
    // entry covers them.
    UINT look = message;
    if (message >= WM_REFLECT_BASE && IsCtlColor(message - WM_REFLECT_BASE))
        look = WM_REFLECT_BASE + WM_CTLCOLORSTATIC;
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
            if (e->pRegistered) {
                // Registered message numbers are known only at run time, so the entry points to a
                // variable. The limit 0xC000, where such numbers begin, keeps a variable still at
                // 0 from matching message 0.
                if (*e->pRegistered != message || message < 0xC000) continue;
            } else if (e->nMessage != look) {
                continue;
            }
            if (message == WM_COMMAND) {
                // The high word is the notification code and the low word the id: wParam 1 is code
                // 0 for id 1, which is IDOK.
                if (e->nCode != HIWORD(wParam) || !InRange(LOWORD(wParam), *e)) continue;
            } else if (message == WM_NOTIFY) {
                if (!nm || e->nCode != nm->code || !InRange(UINT(nm->idFrom), *e)) continue;
            } else if (message == WM_REFLECT_BASE + WM_COMMAND) {
                // A reflected message has already reached the control it is about, so the code is
                // compared and the id is not.
                if (e->nCode != HIWORD(wParam)) continue;
            } else if (message == WM_REFLECT_BASE + WM_NOTIFY) {
                if (!nm || e->nCode != nm->code) continue;
            }
            if (e->pfn(this, wParam, lParam, result)) return TRUE;
        }
        if (!map->pfnGetBaseMap) break;
    }
    return FALSE;
}

// Walks the maps as DispatchMap does, but calls nothing. It answers whether an entry exists, not
// whether its handler would accept the command.
BOOL CCmdTarget::HasCommandEntry(UINT nID, UINT nCode) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e)
            if (!e->pRegistered && e->nMessage == WM_COMMAND && e->nCode == nCode && InRange(nID, *e))
                return TRUE;
        if (!map->pfnGetBaseMap) break;
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // Cut to 16 bits to match the high word of wParam: a code of -1 becomes 0xFFFF.
    UINT code = WORD(nCode);
    // With a pHandlerInfo the call is a question: it names the target and runs no handler.
    if (pHandlerInfo) {
        if (!HasCommandEntry(nID, code)) return FALSE;
        pHandlerInfo->pTarget = this;
        return TRUE;
    }
    LRESULT r = 0;
    return DispatchMap(WM_COMMAND, MAKEWPARAM(nID, code), LPARAM(reinterpret_cast<intptr_t>(pExtra)), &r);
}

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, entries};
    return &map;
}

CWnd::~CWnd() {
    // Only the window's own object takes the window with it; a temporary one leaves it.
    if (!m_hWnd || FromHandlePermanent(m_hWnd) != this) return;
    HWND h = m_hWnd;
    // The old procedure goes back and the object leaves the map before DestroyWindow, so the
    // messages sent during destruction do not reach a half-destroyed object.
    if (m_pfnSuper) SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(m_pfnSuper));
    m_pfnSuper = nullptr;
    Detach();
    if (IsWindow(h)) ::DestroyWindow(h);
}

CWnd* CWnd::FromHandlePermanent(HWND h) {
    auto it = Permanent().find(h);
    return it == Permanent().end() ? nullptr : it->second;
}

// Prefers the bound object and otherwise returns a temporary wrapper. The wrapper lasts until
// another object attaches to the window, or until a call made after the window is gone sweeps it
// out, so callers should not keep the pointer.
CWnd* CWnd::FromHandle(HWND h) {
    if (!h) return nullptr;
    if (CWnd* w = FromHandlePermanent(h)) return w;
    auto& t = Temporary();
    std::erase_if(t, [](const auto& e) { return !IsWindow(e.first); });
    if (!IsWindow(h)) return nullptr;
    auto& slot = t[h];
    if (!slot) slot = std::make_unique<CWnd>(h);
    return slot.get();
}

BOOL CWnd::Attach(HWND h) {
    // Keeps the pairing one to one: neither an object with a window nor a window with an object
    // can be bound again.
    if (!h || m_hWnd || !IsWindow(h) || FromHandlePermanent(h)) return FALSE;
    // Pointers that FromHandle returned earlier for this window become invalid here.
    Temporary().erase(h);
    m_hWnd = h;
    Permanent()[h] = this;
    return TRUE;
}

// Undoes the binding alone; the window lives on and its procedure is not restored.
// UnsubclassWindow does both.
HWND CWnd::Detach() {
    HWND h = m_hWnd;
    if (h) Permanent().erase(h);
    m_hWnd = nullptr;
    return h;
}

// Attaches first, so AfxWndProc finds the object from the first message it receives.
BOOL CWnd::SubclassWindow(HWND h) {
    if (!Attach(h)) return FALSE;
    WNDPROC old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(h, GWLP_WNDPROC, LONG_PTR(&AfxWndProc)));
    m_pfnSuper = old == &AfxWndProc ? nullptr : old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    // If the control does not exist the handle is null, and Attach refuses it.
    return pParent && SubclassWindow(::GetDlgItem(pParent->m_hWnd, int(nID)));
}

HWND CWnd::UnsubclassWindow() {
    if (!m_hWnd) return nullptr;
    // Restored before Detach, which clears the handle this call needs.
    if (m_pfnSuper) SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, LONG_PTR(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// Converts the rectangle to a size: (10, 10, 110, 40) gives 100 by 30. For a child window the menu
// argument carries the control id.
BOOL CWnd::Create(LPCSTR cls, LPCSTR name, DWORD style, const RECT& r, CWnd* parent, UINT id, void*) {
    return CreateEx(0, cls, name, style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    parent ? parent->m_hWnd : nullptr, reinterpret_cast<HMENU>(uintptr_t(id)));
}

BOOL CWnd::CreateEx(DWORD ex, LPCSTR cls, LPCSTR name, DWORD style, int x, int y, int cx, int cy, HWND parent,
                    HMENU menu, LPVOID param) {
    if (m_hWnd) return FALSE;
    if (!cls) {
        EnsureDefaultClass();
        cls = kDefaultClass;
    }
    CREATESTRUCT cs{param, nullptr, menu, parent, cy, cx, y, x, LONG(style), name, cls, ex};
    // PreCreateWindow may change any field or refuse the window, so the call below reads its
    // values from cs and not from the parameters.
    if (!PreCreateWindow(cs)) return FALSE;
    g_creating = this;
    HWND h = CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx,
                            cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // Nothing took the object if creation failed early, and it must not be left for the next
    // window.
    g_creating = nullptr;
    return h != nullptr;
}

BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

void CWnd::GetWindowText(CString& s) const {
    int n = ::GetWindowTextLength(m_hWnd);
    // One extra character holds the terminator that GetWindowText writes.
    std::string buf(size_t(n) + 1, '\0');
    int got = ::GetWindowText(m_hWnd, buf.data(), n + 1);
    s = CString(buf.c_str(), got);
}

// The object's handlers come first; what they leave goes to the previous procedure or the system
// default.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    if (OnWndMsg(message, wParam, lParam, &r)) return r;
    return DefWindowProc(message, wParam, lParam);
}

// For a subclassed control this runs the control's original code. Handlers call it to keep the
// standard behaviour.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return m_pfnSuper ? ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam)
                      : ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Messages about a child control are offered to the child's own object first, then to this
// window's map. TRUE means handled, and the caller then uses *pResult as the answer.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) {
            *pResult = 0;
            return TRUE;
        }
        return FALSE;
    case WM_NOTIFY:
        return OnNotify(wParam, lParam, pResult);
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // For a menu item hwndItem is a menu handle, so it is not looked up as a window.
        CWnd* child = dis && dis->CtlType != ODT_MENU ? FromHandlePermanent(dis->hwndItem) : nullptr;
        if (child && child->OnChildNotify(message, wParam, lParam, pResult)) return TRUE;
        break;
    }
    case WM_MEASUREITEM: {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // The measure request carries no window handle, so the control is found by its id.
        CWnd* child = mis && mis->CtlType != ODT_MENU
                          ? FromHandlePermanent(::GetDlgItem(m_hWnd, int(mis->CtlID)))
                          : nullptr;
        if (child && child->OnChildNotify(message, wParam, lParam, pResult)) return TRUE;
        break;
    }
    case WM_COMPAREITEM:
    case WM_DELETEITEM: {
        // Both carry the control's id as wParam.
        CWnd* child = FromHandlePermanent(::GetDlgItem(m_hWnd, int(wParam)));
        if (child && child->OnChildNotify(message, wParam, lParam, pResult)) return TRUE;
        break;
    }
    default:
        if (IsCtlColor(message)) {
            CWnd* child = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
            // A dialog can receive a colour message about itself; the test keeps it from being
            // reflected to its own sender.
            if (child && child != this && child->OnChildNotify(message, wParam, lParam, pResult)) return TRUE;
        }
        break;
    }
    if (DispatchMap(message, wParam, lParam, pResult)) return TRUE;
    // Owner-drawn menu items nobody's map took go to their menu object.
    if ((message == WM_DRAWITEM || message == WM_MEASUREITEM) && lParam &&
        reinterpret_cast<const UINT*>(lParam)[0] == ODT_MENU && VLMenuOwnerDraw(message, lParam)) {
        *pResult = TRUE;
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    LRESULT r = 0;
    HWND ctrl = reinterpret_cast<HWND>(lParam);
    // A handle in lParam marks a control's notification. It goes to the child and then straight to
    // this map, so OnCmdMsg is called here just for menu and accelerator commands.
    if (ctrl) {
        CWnd* child = FromHandlePermanent(ctrl);
        if (child && child->OnChildNotify(WM_COMMAND, wParam, lParam, &r)) return TRUE;
        return DispatchMap(WM_COMMAND, wParam, lParam, &r);
    }
    // A menu (0) and an accelerator (1) both give the command itself.
    return OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm) return FALSE;
    CWnd* child = FromHandlePermanent(nm->hwndFrom);
    // If the child does not take the notification, this window's own map gets it.
    if (child && child != this && child->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;
    return DispatchMap(WM_NOTIFY, wParam, lParam, pResult);
}

// Adding WM_REFLECT_BASE keeps a control's entries for its own notifications apart from those for
// its children. Control classes override this to turn drawing messages into virtual calls.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return DispatchMap(WM_REFLECT_BASE + message, wParam, lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

void CWnd::OnNcDestroy() {}

LRESULT CALLBACK AfxWndProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    CWnd* w = CWnd::FromHandlePermanent(h);
    // Messages that arrive after Detach, such as those sent while the destructor destroys the
    // window, get default handling.
    if (!w) return ::DefWindowProc(h, msg, wp, lp);
    LRESULT r = w->WindowProc(msg, wp, lp);
    // The object is unbound after its handlers have seen WM_NCDESTROY, the last message a window
    // receives.
    if (msg == WM_NCDESTROY && w->m_hWnd == h) {
        // The object outlives its window; a heap object deletes itself here.
        w->m_pfnSuper = nullptr;
        w->Detach();
        // Has to come last, since the object may be gone afterwards; the result is held in a local
        // for that reason.
        w->PostNcDestroy();
    }
    return r;
}

// Scroll bars.

CScrollBar* CWnd::GetScrollBarCtrl(int) const {
    return nullptr;
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
    return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}

int CWnd::GetScrollPos(int nBar) const {
    return ::GetScrollPos(m_hWnd, nBar);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

// TRUE means that a structure was supplied; the value the system call returns is dropped.
BOOL CWnd::SetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, BOOL bRedraw) {
    if (!lpScrollInfo) return FALSE;
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, SCROLLINFO* lpScrollInfo, UINT nMask) {
    if (!lpScrollInfo) return FALSE;
    // The mask argument replaces the one in the structure, while cbSize stays as the caller set
    // it.
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

// The highest position the thumb can reach: a range of 0 to 99 with a page of 10 gives 99 - 10 + 1
// = 90, and without a page 99. A page larger than the range gives nMin.
int CWnd::GetScrollLimit(int nBar) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    if (!::GetScrollInfo(m_hWnd, nBar, &si)) return 0;
    return si.nPage > 0 ? std::max(si.nMin, si.nMax - int(si.nPage) + 1) : si.nMax;
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow) {
    ::ShowScrollBar(m_hWnd, int(nBar), bShow);
}
