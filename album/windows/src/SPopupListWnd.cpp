/*
 * Shows a list box in a topmost popup window of its own, for an owner window that wants a
 * drop-down list. Create makes the popup and the list at a token size, AddItem fills the list, and
 * PlaceAt then measures the entries and gives both windows their real size and position.
 * Notifications go to the owner under the id given to Create, and losing activation cancels and
 * closes the popup.
 */
#include "windows/SPopupListWnd.h"

#include "base/Exceptions.h"
#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/ActivationMessages.h"
#include "ui/ListControls.h"
#include "ui/WinUser.h"

#include <algorithm>

namespace {
// Registered once for the run.
LPCSTR& PopupClass() {
    static LPCSTR name = nullptr;
    return name;
}
} // namespace

SPopupListWnd::~SPopupListWnd() {
    if (m_hWnd) DestroyWindow();
}

BOOL SPopupListWnd::Create(CFont* font, CWnd* owner, UINT listId) {
    try {
        if (!PopupClass()) {
            LPCSTR name = AfxRegisterWndClass(CS_DBLCLKS, nullptr, nullptr, nullptr);
            if (!name) AfxThrowMemoryException();
            PopupClass() = name;
        }
        // Stored before CreateEx because messages sent during creation already pass through
        // WindowProc, which reads the owner and the id.
        m_hWndOwner = owner ? owner->m_hWnd : nullptr;
        m_nListId = listId;
        if (!CreateEx(WS_EX_TOPMOST, PopupClass(), "", WS_POPUP | WS_VISIBLE, -1, -1, 1, 1, m_hWndOwner, nullptr))
            AfxThrowMemoryException();
        if (!m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, CRect(0, 0, 1, 1), this,
                           listId))
            AfxThrowMemoryException();
        if (font && font->m_hObject) m_list.SendMessage(WM_SETFONT, WPARAM(font->m_hObject), TRUE);
    } catch (CException&) {
        if (m_hWnd) DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

void SPopupListWnd::AddItem(LPCSTR text, DWORD_PTR data) {
    const int i = m_list.AddString(text);
    // Both list box errors, LB_ERR and LB_ERRSPACE, are negative.
    if (i < 0) AfxThrowMemoryException();
    m_list.SetItemData(i, data);
}

void SPopupListWnd::PlaceAt(int left, int top, int, int bottom) {
    if (!m_hWnd || !m_list.m_hWnd) return;
    const int count = m_list.GetCount();
    const int h = m_list.GetItemHeight(0) * std::min(count, kVisibleLines) + 2 * GetSystemMetrics(SM_CYBORDER);

    HDC dc = ::GetDC(m_list.m_hWnd);
    // The list's own font has to be selected for measuring, since a fresh device context does not
    // carry it.
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(m_list.SendMessage(WM_GETFONT));
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        CString text;
        m_list.GetText(i, text);
        SIZE s{};
        ::GetTextExtentPoint(dc, text, text.GetLength(), &s);
        widest = std::max<int>(widest, s.cx);
    }
    SIZE aa{};
    ::GetTextExtentPoint(dc, "aa", 2, &aa);
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(m_list.m_hWnd, dc);
    // The width of "aa" is spare room beside the widest entry; the scroll bar needs its own when
    // the list is longer than the visible lines.
    int w = widest + aa.cx;
    if (count > kVisibleLines) w += GetSystemMetrics(SM_CXVSCROLL);

    const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
    int y = bottom;
    // With a screen height of 600, top 560, bottom 580 and h 100, only 20 pixels remain below, so
    // the list opens above at 460.
    if (screenH - bottom < h) y = top - h;
    int x = left;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x + w > screenW) x = screenW - w;
    if (y + h > screenH) y = screenH - h;
    m_list.MoveWindow(0, 0, w, h);
    MoveWindow(x, y, w, h);
}

LRESULT SPopupListWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        // The list's notifications belong to whoever opened it.
        if (m_hWndOwner) return ::SendMessage(m_hWndOwner, WM_COMMAND, wParam, lParam);
        return 0;
    }
    if (message == WM_ACTIVATE) {
        const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
        if (LOWORD(wParam) == WA_INACTIVE) {
            // The handle is kept for comparison after the cancel. The owner may destroy the window
            // while handling it, but must not delete this object, whose m_hWnd is read again.
            const HWND self = m_hWnd;
            if (m_list.m_hWnd && m_hWndOwner)
                ::SendMessage(m_hWndOwner, WM_COMMAND, MAKEWPARAM(m_nListId, LBN_SELCANCEL),
                              LPARAM(reinterpret_cast<intptr_t>(m_list.m_hWnd)));
            // The owner may have closed the list already while it took the cancel.
            if (self && ::IsWindow(self) && m_hWnd == self) DestroyWindow();
        }
        return r;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
