/*
 * Reads, writes and places dialog controls addressed by their id. The text readers hand back an
 * empty string when the control or the selection is missing, and PlaceWindow puts a window at a
 * fraction of the screen or of another window's size.
 */
#include "velsetup/DialogHelpers.h"

#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Dialogs.h"
#include "ui/ListControls.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
// The layer does not name the flag; it repaints nothing for a move anyway.
constexpr UINT kNoRedraw = 0x0008;
} // namespace

void SetDlgItemFormat(CWnd* dialog, int id, LPCSTR format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 511 characters and still terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ::SetDlgItemText(dialog->m_hWnd, id, text);
}

CWnd* GetDlgItemWnd(CWnd* dialog, int id) {
    HWND item = ::GetDlgItem(dialog->m_hWnd, id);
    return item ? CWnd::FromHandle(item) : nullptr;
}

BOOL EnableDlgItem(CWnd* dialog, int id, BOOL enable) {
    HWND item = ::GetDlgItem(dialog->m_hWnd, id);
    // The result tells whether the control exists, not whether it was enabled before.
    if (!item) return FALSE;
    ::EnableWindow(item, enable);
    return TRUE;
}

void GetDlgItemString(CWnd* dialog, int id, CString& out) {
    HWND item = ::GetDlgItem(dialog->m_hWnd, id);
    const int length = item ? ::GetWindowTextLength(item) : 0;
    // One more for the terminator; c_str then drops what a too large length estimate left over.
    std::string text(size_t(length) + 1, '\0');
    if (item) ::GetWindowText(item, text.data(), length + 1);
    out = text.c_str();
}

void GetListSelectionText(CWnd* dialog, int id, CString& out) {
    out = "";
    HWND list = ::GetDlgItem(dialog->m_hWnd, id);
    if (!list) return;
    const LRESULT index = ::SendMessage(list, LB_GETCURSEL, 0, 0);
    // LB_ERR is -1: nothing is selected.
    if (index < 0) return;
    const LRESULT length = ::SendMessage(list, LB_GETTEXTLEN, WPARAM(index), 0);
    if (length < 0) return;
    std::string text(size_t(length) + 1, '\0');
    ::SendMessage(list, LB_GETTEXT, WPARAM(index), LPARAM(reinterpret_cast<intptr_t>(text.data())));
    out = text.c_str();
}

// No font means the stock system font. The control keeps the handle and not a copy, so the font
// must outlive its use there.
void SetDlgItemFont(CWnd* dialog, int id, CFont* font) {
    HGDIOBJ handle = font ? font->GetSafeHandle() : ::GetStockObject(SYSTEM_FONT);
    ::SendDlgItemMessage(dialog->m_hWnd, id, WM_SETFONT, WPARAM(reinterpret_cast<uintptr_t>(handle)), TRUE);
}

// Puts the window's centre at xNum/xDen and yNum/yDen of the area, then clamps it to stay inside.
// In an area 800 wide, a window of 200 lands at 300 for 1/2 and at 600, not 700, for 1/1. A window
// larger than the area starts at 0; the denominators must not be 0.
void PlaceWindow(CWnd* window, int xNum, int xDen, int yNum, int yDen, CWnd* reference) {
    CRect rc;
    window->GetWindowRect(&rc);
    CSize area(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    if (reference) {
        CRect r;
        reference->GetWindowRect(&r);
        area = r.Size();
    }
    const int w = rc.Width(), h = rc.Height();
    POINT at{std::clamp(xNum * area.cx / xDen - w / 2, 0, std::max(0, area.cx - w)),
             std::clamp(yNum * area.cy / yDen - h / 2, 0, std::max(0, area.cy - h))};
    // A child is moved in its parent's client coordinates.
    if (HWND parent = ::GetParent(window->m_hWnd); parent && (window->GetStyle() & WS_CHILD))
        ::ScreenToClient(parent, &at);
    window->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | kNoRedraw);
}
