/*
 * Wraps the tooltip control: each method describes a tool in a TOOLINFO and sends it with the
 * matching TTM_ message. Info builds the part that identifies the tool, so adding, changing and
 * deleting agree on it. A tool is found again only by the same window and id it was added with.
 */
#include "ui/CToolTipCtrl.h"

namespace {
constexpr DWORD kToolWindow = 0x00000080; // WS_EX_TOOLWINDOW: no frame, never the focus
}

// The window is a popup of no size; the parent, if given, becomes its owner.
BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    return CreateEx(kToolWindow, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                    parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

// A whole-window tool belongs to the window's parent and is named by the window's handle.
TOOLINFO CToolTipCtrl::Info(CWnd* w, UINT_PTR id) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    HWND h = w ? w->GetSafeHwnd() : nullptr;
    // Id 0 stands for the whole window: for a button in a dialog, hwnd is the dialog and uId the
    // button's handle. Any other id names an area inside the window itself.
    if (id == 0) {
        ti.hwnd = ::GetParent(h);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = UINT_PTR(reinterpret_cast<uintptr_t>(h));
    } else {
        ti.hwnd = h;
        ti.uId = id;
    }
    return ti;
}

BOOL CToolTipCtrl::AddTool(CWnd* w, LPCSTR text, LPCRECT r, UINT_PTR id) {
    if (!w) return FALSE;
    TOOLINFO ti = Info(w, id);
    // Without a rectangle the area stays empty, which suits a whole-window tool because that needs
    // none.
    if (r) ti.rect = *r;
    ti.lpszText = const_cast<LPSTR>(text);
    return BOOL(SendMessage(TTM_ADDTOOL, 0, LPARAM(reinterpret_cast<intptr_t>(&ti))));
}

BOOL CToolTipCtrl::AddTool(CWnd* w, UINT nIDText, LPCRECT r, UINT_PTR id) {
    if (!w) return FALSE;
    TOOLINFO ti = Info(w, id);
    if (r) ti.rect = *r;
    // No instance: the string is looked up along the module chain.
    ti.lpszText = const_cast<LPSTR>(MAKEINTRESOURCE(nIDText));
    return BOOL(SendMessage(TTM_ADDTOOL, 0, LPARAM(reinterpret_cast<intptr_t>(&ti))));
}

void CToolTipCtrl::DelTool(CWnd* w, UINT_PTR id) {
    TOOLINFO ti = Info(w, id);
    SendMessage(TTM_DELTOOL, 0, LPARAM(reinterpret_cast<intptr_t>(&ti)));
}

void CToolTipCtrl::SetToolRect(CWnd* w, UINT_PTR id, LPCRECT r) {
    // Without a rectangle there is nothing to change, so no message is sent.
    if (!r) return;
    TOOLINFO ti = Info(w, id);
    ti.rect = *r;
    SendMessage(TTM_NEWTOOLRECT, 0, LPARAM(reinterpret_cast<intptr_t>(&ti)));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* w, UINT_PTR id) {
    TOOLINFO ti = Info(w, id);
    ti.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXT, 0, LPARAM(reinterpret_cast<intptr_t>(&ti)));
}

void CToolTipCtrl::GetText(CString& s, CWnd* w, UINT_PTR id) const {
    // Starts as an empty string, so s comes out empty if the control writes nothing.
    char buf[80] = "";
    TOOLINFO ti = Info(w, id);
    ti.lpszText = buf;
    ::SendMessage(m_hWnd, TTM_GETTEXT, 0, LPARAM(reinterpret_cast<intptr_t>(&ti)));
    s = buf;
}
