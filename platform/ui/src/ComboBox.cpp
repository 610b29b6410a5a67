// The ComboBox class: a list of strings with item data and one current selection.

#include <map>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

namespace {

struct Item {
    std::string text;
    LPARAM data = 0;
};

struct ComboState {
    std::vector<Item> items;
    int cur = -1;
};

std::map<HWND, ComboState>& States() {
    static std::map<HWND, ComboState> states;
    return states;
}

void Notify(HWND h, UINT code) {
    if (HWND parent = GetParent(h))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(h)), code),
                    LPARAM(reinterpret_cast<intptr_t>(h)));
}

bool Valid(const ComboState& s, WPARAM i) {
    return LONG_PTR(i) >= 0 && size_t(i) < s.items.size();
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
    const ComboState& s = States()[h];
    if (s.cur >= 0) {
        RECT tr{rc.left + 3, rc.top, rc.right - 3, rc.bottom};
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        DrawText(dc, s.items[size_t(s.cur)].text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(h, &ps);
}

LRESULT CALLBACK ComboProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    ComboState& s = States()[h];
    switch (msg) {
    case WM_NCDESTROY:
        States().erase(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_PAINT:
        Paint(h);
        return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        Item it{lp ? reinterpret_cast<LPCSTR>(lp) : "", 0};
        size_t at = msg == CB_INSERTSTRING && LONG_PTR(wp) >= 0 ? size_t(wp) : s.items.size();
        if (at > s.items.size()) return CB_ERR;
        s.items.insert(s.items.begin() + LONG_PTR(at), std::move(it));
        if (s.cur >= int(at)) ++s.cur;
        return LRESULT(at);
    }
    case CB_DELETESTRING:
        if (!Valid(s, wp)) return CB_ERR;
        s.items.erase(s.items.begin() + LONG_PTR(wp));
        if (s.cur == int(wp))
            s.cur = -1;
        else if (s.cur > int(wp))
            --s.cur;
        InvalidateRect(h, nullptr, TRUE);
        return LRESULT(s.items.size());
    case CB_RESETCONTENT:
        s.items.clear();
        s.cur = -1;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case CB_GETCOUNT:
        return LRESULT(s.items.size());
    case CB_GETCURSEL:
        return s.cur;
    case CB_SETCURSEL:
        // Code's selection notifies nothing; an index out of range clears it and fails.
        s.cur = Valid(s, wp) ? int(wp) : -1;
        InvalidateRect(h, nullptr, TRUE);
        return s.cur < 0 ? CB_ERR : s.cur;
    case CB_GETLBTEXTLEN:
        return Valid(s, wp) ? LRESULT(s.items[wp].text.size()) : CB_ERR;
    case CB_GETLBTEXT:
        if (!Valid(s, wp) || !lp) return CB_ERR;
        s.items[wp].text.copy(reinterpret_cast<LPSTR>(lp), s.items[wp].text.size());
        reinterpret_cast<LPSTR>(lp)[s.items[wp].text.size()] = 0;
        return LRESULT(s.items[wp].text.size());
    case CB_GETITEMDATA:
        return Valid(s, wp) ? s.items[wp].data : CB_ERR;
    case CB_SETITEMDATA:
        if (!Valid(s, wp)) return CB_ERR;
        s.items[wp].data = lp;
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

} // namespace

void VLRegisterComboBoxClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &ComboProc;
    wc.lpszClassName = "ComboBox";
    RegisterClass(&wc);
}

// A user's pick from the open list: it opens, the selection moves, the pick is confirmed, the list closes.
BOOL VLPickComboItemForTest(HWND hWnd, int index) {
    char cls[16];
    if (!GetClassName(hWnd, cls, sizeof cls) || std::string(cls) != "ComboBox") return FALSE;
    ComboState& s = States()[hWnd];
    if (!Valid(s, WPARAM(index))) return FALSE;
    Notify(hWnd, CBN_DROPDOWN);
    if (!IsWindow(hWnd)) return FALSE;
    bool changed = States()[hWnd].cur != index;
    States()[hWnd].cur = index;
    InvalidateRect(hWnd, nullptr, TRUE);
    if (changed) Notify(hWnd, CBN_SELCHANGE);
    if (IsWindow(hWnd)) Notify(hWnd, CBN_SELENDOK);
    if (IsWindow(hWnd)) Notify(hWnd, CBN_CLOSEUP);
    return TRUE;
}
