// The Button class: push, default push, check, three-state, radio, group box and owner-drawn buttons.

#include <map>
#include <strings.h>
#include <vector>

#include "ControlClasses.h"
#include "WindowTable.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Controls.h"

namespace {

// One button's state, kept beside the window rather than in it. A default-constructed entry is
// unchecked, up and without focus, which is what a button has before its first message.
struct ButtonState {
    UINT check = BST_UNCHECKED;
    bool pushed = false; // the mouse or space key holds it down
    bool focus = false;
};

// Handlers look entries up with operator[], so the first lookup for a window creates its entry.
// References into a std::map survive inserts and erases of other keys, so one button's state can
// be held while other buttons come and go.
std::map<HWND, ButtonState>& States() {
    static std::map<HWND, ButtonState> states;
    return states;
}

// Reads the type from the window style at each call, so a change made by BM_SETSTYLE counts from
// the next message on.
DWORD Kind(HWND h) {
    return DWORD(GetWindowLong(h, GWL_STYLE)) & BS_TYPEMASK;
}

// Packs the control id into the low word and the code into the high word: id 5 with BN_CLICKED (0)
// gives wParam 5. The handle in lParam lets the parent tell a control from a menu command. Without
// a parent nothing is sent.
void Notify(HWND h, UINT code) {
    HWND parent = GetParent(h);
    if (parent)
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(h)), code),
                    LPARAM(reinterpret_cast<intptr_t>(h)));
}

// An auto radio button checks itself and clears the other auto radio buttons of its group.
void CheckInGroup(HWND h) {
    HWND parent = GetParent(h);
    if (!parent) return;
    std::vector<HWND> sibs;
    // The children are listed in z-order, which is also the order in which WS_GROUP marks split
    // them into groups.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        sibs.push_back(c);
    size_t self = 0;
    while (self < sibs.size() && sibs[self] != h)
        ++self;
    if (self == sibs.size()) return;
    // Walks back to the nearest sibling with WS_GROUP, the button itself included, or to the first
    // child if none has it.
    size_t first = self;
    while (first > 0 && !(GetWindowLong(sibs[first], GWL_STYLE) & WS_GROUP))
        --first;
    // The group ends before the next WS_GROUP; i > first keeps the group's own opening mark from
    // ending it at once. With A(group), B, C, D(group) and a click on C, first is 0, A and B are
    // cleared and the loop stops at D.
    for (size_t i = first; i < sibs.size(); ++i) {
        if (i > first && (GetWindowLong(sibs[i], GWL_STYLE) & WS_GROUP)) break;
        char cls[16];
        GetClassName(sibs[i], cls, sizeof cls);
        // The class is tested before the kind, because the low style bits mean other things in
        // other window classes.
        if (sibs[i] != h && VLIsButtonClass(cls) && Kind(sibs[i]) == BS_AUTORADIOBUTTON)
            SendMessage(sibs[i], BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
}

// A click: auto buttons change their state first, then the parent hears BN_CLICKED.
void Click(HWND h) {
    ButtonState& s = States()[h];
    switch (Kind(h)) {
    case BS_AUTOCHECKBOX:
        // The change goes through BM_SETCHECK, so its checks on the value and its repaint apply
        // here too.
        SendMessage(h, BM_SETCHECK, s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
        SendMessage(h, BM_SETCHECK, (s.check + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        CheckInGroup(h);
        break;
    // The other kinds keep their check state; the parent may change it when it hears of the click.
    default:
        break;
    }
    // Sent last, so a parent that asks for the check state in its handler gets the new one.
    Notify(h, BN_CLICKED);
}

void SetPushed(HWND h, bool pushed) {
    ButtonState& s = States()[h];
    // Mouse moves and key repeats call this over and over; without the test each one would repaint
    // the button.
    if (s.pushed == pushed) return;
    s.pushed = pushed;
    InvalidateRect(h, nullptr, TRUE);
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    // BeginPaint validates the update region and has to be matched by EndPaint on both ways out of
    // this method.
    HDC dc = BeginPaint(h, &ps);
    const ButtonState& s = States()[h];
    RECT rc;
    GetClientRect(h, &rc);
    DWORD kind = Kind(h);
    if (kind == BS_OWNERDRAW) {
        UINT state = (s.pushed ? ODS_SELECTED : 0) | (s.focus ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
        // The structure lives on this stack, which is enough because SendMessage returns only
        // after the parent has drawn. CWnd::OnWndMsg hands it on to the control's own object.
        DRAWITEMSTRUCT dis{ODT_BUTTON, UINT(GetDlgCtrlID(h)), 0, ODA_DRAWENTIRE, state, h, dc, rc, 0};
        if (HWND parent = GetParent(h))
            SendMessage(parent, WM_DRAWITEM, WPARAM(dis.CtlID), LPARAM(reinterpret_cast<intptr_t>(&dis)));
        EndPaint(h, &ps);
        return;
    }
    // WM_ERASEBKGND paints nothing, so the background has to be filled here.
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    char text[256];
    GetWindowText(h, text, sizeof text);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_BTNTEXT : COLOR_BTNSHADOW));
    bool push = kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
    if (push) {
        FrameRect(dc, &rc, GetSysColorBrush(kind == BS_DEFPUSHBUTTON ? COLOR_WINDOWFRAME : COLOR_BTNSHADOW));
        if (kind == BS_DEFPUSHBUTTON) {
            // A second frame one pixel further in gives the default button a border two pixels
            // thick.
            RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
            FrameRect(dc, &inner, GetSysColorBrush(COLOR_WINDOWFRAME));
        }
        RECT tr = rc;
        // The caption moves one pixel right and down while the button is held.
        if (s.pushed) OffsetRect(&tr, 1, 1);
        DrawText(dc, text, -1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else if (kind == BS_GROUPBOX) {
        // The frame's top edge lies 6 pixels down, about the middle of the 13-pixel strip that
        // holds the caption.
        RECT frame{rc.left, rc.top + 6, rc.right, rc.bottom};
        FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
        RECT tr{rc.left + 8, rc.top, rc.right - 8, rc.top + 13};
        DrawText(dc, text, -1, &tr, DT_LEFT | DT_TOP | DT_SINGLELINE);
    } else {
        // Check and radio buttons: a 13-pixel box, marked when checked, the caption beside it.
        int top = (rc.top + rc.bottom - 13) / 2;
        // In a client area 21 pixels high, top is (0 + 21 - 13) / 2 = 4, so the box runs from 4 to
        // 17.
        RECT box{rc.left, top, rc.left + 13, top + 13};
        COLORREF markColor = GetSysColor(s.check == BST_CHECKED ? COLOR_BTNTEXT : COLOR_BTNSHADOW);
        if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
            // Radio buttons are round, so a group reads as one choice rather than several check boxes.
            HPEN rim = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
            // The previous pen and brush are kept so that the device context can be put back as it
            // was.
            HGDIOBJ oldPen = SelectObject(dc, rim);
            HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(COLOR_WINDOW));
            Ellipse(dc, box.left, box.top, box.right, box.bottom);
            if (s.check != BST_UNCHECKED) {
                HBRUSH dot = CreateSolidBrush(markColor);
                HPEN dotPen = CreatePen(PS_SOLID, 1, markColor);
                SelectObject(dc, dot);
                SelectObject(dc, dotPen);
                // An inset of 4 on each side leaves a 5-pixel dot in the 13-pixel circle.
                Ellipse(dc, box.left + 4, box.top + 4, box.right - 4, box.bottom - 4);
                SelectObject(dc, rim);
                DeleteObject(dotPen);
                DeleteObject(dot);
            }
            SelectObject(dc, oldBrush);
            SelectObject(dc, oldPen);
            DeleteObject(rim);
        } else {
            FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
            FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
            if (s.check != BST_UNCHECKED) {
                // A tick; the indeterminate state draws it in the shadow colour.
                HPEN tick = CreatePen(PS_SOLID, 2, markColor);
                HGDIOBJ oldPen = SelectObject(dc, tick);
                MoveToEx(dc, box.left + 3, box.top + 6, nullptr);
                LineTo(dc, box.left + 5, box.top + 9);
                LineTo(dc, box.left + 10, box.top + 3);
                SelectObject(dc, oldPen);
                DeleteObject(tick);
            }
        }
        // The caption starts after the 13-pixel box and a gap of 4.
        RECT tr{rc.left + 17, rc.top, rc.right, rc.bottom};
        DrawText(dc, text, -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    EndPaint(h, &ps);
}

// Handles the messages of every window of the class. Mouse and space bar share one scheme: a press
// sets pushed, and the release becomes a click only if pushed is still set.
LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SETTEXT: {
        // The caption is drawn by the button's own paint.
        LRESULT r = DefWindowProc(h, msg, wp, lp);
        InvalidateRect(h, nullptr, TRUE);
        return r;
    }
    case WM_NCDESTROY:
        // Dropping the entry with the window's last message lets a later window with the same
        // handle value start afresh.
        States().erase(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, which avoids flicker, since Paint covers the whole
        // client area or leaves that to the owner.
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (Kind(h) == BS_GROUPBOX) return 0;
        SetFocus(h);
        // With the capture, moves and the release arrive here even when the pointer has left the
        // button.
        SetCapture(h);
        SetPushed(h, true);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == h) {
            RECT rc;
            GetClientRect(h, &rc);
            // Dragging off the button lets it up and dragging back presses it again.
            SetPushed(h, PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
        }
        return 0;
    case WM_LBUTTONUP: {
        if (GetCapture() != h) return 0;
        ReleaseCapture();
        RECT rc;
        GetClientRect(h, &rc);
        bool inside = PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        // Read before SetPushed clears it. A release outside, or after the push was cancelled, is
        // no click.
        bool was = States()[h].pushed;
        SetPushed(h, false);
        if (inside && was) Click(h);
        return 0;
    }
    case WM_KEYDOWN:
        if (wp == VK_SPACE && Kind(h) != BS_GROUPBOX) SetPushed(h, true);
        return 0;
    case WM_KEYUP:
        if (wp == VK_SPACE && States()[h].pushed) {
            SetPushed(h, false);
            Click(h);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        States()[h].focus = msg == WM_SETFOCUS;
        // Losing the focus cancels a held space bar, so the key-up that follows does not click.
        if (msg == WM_KILLFOCUS) SetPushed(h, false);
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    case BM_CLICK:
        if (Kind(h) != BS_GROUPBOX) Click(h);
        return 0;
    case BM_GETCHECK:
        return States()[h].check;
    case BM_SETCHECK: {
        DWORD kind = Kind(h);
        UINT v = UINT(wp);
        if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON || kind == BS_GROUPBOX || kind == BS_OWNERDRAW)
            return 0;
        // Two-state kinds turn the indeterminate value 2 into checked; values above 2 become
        // unchecked for all kinds.
        if (v == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) v = BST_CHECKED;
        if (v > BST_INDETERMINATE) v = BST_UNCHECKED;
        States()[h].check = v;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case BM_GETSTATE: {
        const ButtonState& s = States()[h];
        // The check state fills the two low bits and the flags lie above it: checked (1) with
        // focus (8) gives 9.
        return s.check | (s.pushed ? BST_PUSHED : 0) | (s.focus ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        SetPushed(h, wp != 0);
        return 0;
    case BM_SETSTYLE:
        // Replaces the low 16 bits, which hold the button styles, and keeps the high word with
        // WS_CHILD, WS_GROUP and the like.
        SetWindowLong(h, GWL_STYLE, LONG((DWORD(GetWindowLong(h, GWL_STYLE)) & ~0xFFFFu) | LOWORD(wp)));
        if (lp) InvalidateRect(h, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

} // namespace

// Ignores case, as window class names do, and answers false for null. CheckInGroup uses it to pass
// over other controls.
bool VLIsButtonClass(const char* name) {
    return name && strcasecmp(name, "Button") == 0;
}

// Has to run before the first button is created, since CreateWindowEx needs a registered class.
void VLRegisterButtonClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &ButtonProc;
    wc.lpszClassName = "Button";
    RegisterClass(&wc);
}
