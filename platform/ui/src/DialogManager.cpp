// The dialog manager's keyboard: Tab order, arrows within a group, the default button, Esc and mnemonics.

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "DialogInternal.h"
#include "base/System.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"

namespace {

std::map<HWND, WORD>& DefIds() {
    static std::map<HWND, WORD> ids;
    return ids;
}

DWORD Style(HWND h) {
    return DWORD(GetWindowLong(h, GWL_STYLE));
}

std::string ClassOf(HWND h) {
    char buf[64] = "";
    GetClassName(h, buf, sizeof buf);
    return buf;
}

bool Is(HWND h, const char* cls) {
    return strcasecmp(ClassOf(h).c_str(), cls) == 0;
}

bool Usable(HWND h) {
    return IsWindowVisible(h) && IsWindowEnabled(h);
}

// What a control wants of the keyboard: its own answer, else what its class is known to want.
LRESULT DlgCode(HWND h, const MSG* m) {
    LRESULT code = SendMessage(h, WM_GETDLGCODE, m ? m->wParam : 0, LPARAM(reinterpret_cast<intptr_t>(m)));
    if (code) return code;
    if (Is(h, "Edit")) {
        code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // A multi-line edit keeps Enter only when it asks for it.
        if ((Style(h) & ES_MULTILINE) && (Style(h) & 0x1000)) code |= DLGC_WANTALLKEYS;
        return code;
    }
    if (Is(h, "Button")) {
        switch (Style(h) & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    }
    if (Is(h, "Static")) return DLGC_STATIC;
    for (const char* cls : {"ComboBox", "ListBox", "ScrollBar", "msctls_updown32", "msctls_trackbar32",
                            "SysTabControl32", "SysListView32", "SysTreeView32"})
        if (Is(h, cls)) return DLGC_WANTARROWS | DLGC_WANTCHARS;
    return 0;
}

bool IsPush(HWND h) {
    if (!Is(h, "Button")) return false;
    DWORD k = Style(h) & BS_TYPEMASK;
    return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON;
}

std::vector<HWND> Children(HWND dlg) {
    std::vector<HWND> v;
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        v.push_back(c);
    return v;
}

// A child dialog made to sit among its parent's controls (a property page): the keyboard walks its
// controls as if they were the parent's own.
bool ControlParent(HWND h) {
    return VLIsDialog(h) && (Style(h) & WS_CHILD) && (Style(h) & DS_CONTROL);
}

// The dialog's controls in order, a shown control parent's controls in its place; a hidden one and its
// controls left out.
std::vector<HWND> Controls(HWND dlg) {
    std::vector<HWND> v;
    for (HWND c : Children(dlg)) {
        if (!ControlParent(c)) {
            v.push_back(c);
        } else if (IsWindowVisible(c)) {
            std::vector<HWND> inner = Controls(c);
            v.insert(v.end(), inner.begin(), inner.end());
        }
    }
    return v;
}

// The control of the dialog that holds h (h itself, or the child of the dialog h lies in).
HWND DirectChild(HWND dlg, HWND h) {
    while (h && GetParent(h) != dlg)
        h = GetParent(h);
    return h;
}

// The dialog or control parent whose controls h is among.
HWND Container(HWND dlg, HWND h) {
    for (HWND p = h ? GetParent(h) : nullptr; p && p != dlg; p = GetParent(p))
        if (ControlParent(p) && GetParent(h) == p) return p;
    return dlg;
}

// The entry of a Controls list that holds h.
HWND InList(const std::vector<HWND>& all, HWND h) {
    for (; h; h = GetParent(h))
        if (std::find(all.begin(), all.end(), h) != all.end()) return h;
    return nullptr;
}

WORD StoredDefId(HWND dlg) {
    auto it = DefIds().find(dlg);
    if (it != DefIds().end()) return it->second;
    for (HWND c : Children(dlg))
        if (Is(c, "Button") && (Style(c) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return WORD(GetDlgCtrlID(c));
    return 0;
}

void SetButtonDefault(HWND h, bool def) {
    if (!IsPush(h)) return;
    DWORD want = def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if ((Style(h) & BS_TYPEMASK) != want) SendMessage(h, BM_SETSTYLE, want, TRUE);
}

// A push button with the focus is the default while it has it; elsewhere the dialog's default shows.
void MarkDefault(HWND dlg, HWND focus) {
    HWND def = IsPush(focus) ? focus : GetDlgItem(dlg, StoredDefId(dlg));
    for (HWND c : Controls(dlg))
        if (c != def) SetButtonDefault(c, false);
    if (def) SetButtonDefault(def, true);
}

void FocusControl(HWND dlg, HWND c) {
    // The stored default is read before a focused push button takes the default style.
    WORD def = StoredDefId(dlg);
    if (!DefIds().count(dlg)) DefIds()[dlg] = def;
    SetFocus(c);
    if (DlgCode(c, nullptr) & DLGC_HASSETSEL) SendMessage(c, EM_SETSEL, 0, -1);
    MarkDefault(dlg, c);
}

void Command(HWND dlg, int id, HWND ctl) {
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), LPARAM(reinterpret_cast<intptr_t>(ctl)));
}

char Mnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return char(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

bool DoMnemonic(HWND dlg, char ch) {
    char want = char(std::toupper(static_cast<unsigned char>(ch)));
    for (HWND c : Controls(dlg)) {
        if (!IsWindowVisible(c)) continue;
        LRESULT code = DlgCode(c, nullptr);
        if (Is(c, "Edit") || (code & DLGC_WANTCHARS && !(code & DLGC_BUTTON))) continue;
        if (Is(c, "Static") && (Style(c) & SS_NOPREFIX)) continue;
        char text[256] = "";
        GetWindowText(c, text, sizeof text);
        if (Mnemonic(text) != want) continue;
        if (code & DLGC_STATIC) {
            // A label or group box hands the focus to the next control that takes it.
            HWND next = GetNextDlgTabItem(dlg, c, FALSE);
            if (next && next != c) FocusControl(dlg, next);
            return true;
        }
        if (!IsWindowEnabled(c)) continue;
        if (IsPush(c)) {
            Command(GetParent(c), GetDlgCtrlID(c), c);
        } else {
            FocusControl(dlg, c);
            SendMessage(c, BM_CLICK, 0, 0);
        }
        return true;
    }
    return false;
}

// The group of c: from the WS_GROUP control at or before it up to the next WS_GROUP control.
std::vector<HWND> GroupOf(HWND dlg, HWND c) {
    std::vector<HWND> all = Children(dlg);
    size_t i = 0;
    while (i < all.size() && all[i] != c)
        ++i;
    if (i == all.size()) return {};
    size_t first = i;
    while (first > 0 && !(Style(all[first]) & WS_GROUP))
        --first;
    std::vector<HWND> g{all[first]};
    for (size_t j = first + 1; j < all.size() && !(Style(all[j]) & WS_GROUP); ++j)
        g.push_back(all[j]);
    return g;
}

} // namespace

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
    // Groups stay within the dialog or page that holds them.
    dlg = Container(dlg, ctl);
    ctl = DirectChild(dlg, ctl);
    std::vector<HWND> g = GroupOf(dlg, ctl);
    if (g.empty()) return nullptr;
    size_t n = g.size(), at = 0;
    while (g[at] != ctl)
        ++at;
    for (size_t step = 1; step <= n; ++step) {
        HWND c = g[(at + (previous ? n - step : step)) % n];
        if (Usable(c)) return c;
    }
    return ctl;
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
    std::vector<HWND> all = Controls(dlg);
    if (all.empty()) return nullptr;
    ctl = InList(all, ctl);
    size_t n = all.size(), at = n - 1;
    if (previous) at = 0;
    for (size_t i = 0; i < n; ++i)
        if (all[i] == ctl) at = i;
    for (size_t step = 1; step <= n; ++step) {
        HWND c = all[(at + (previous ? n - step : step)) % n];
        if (!(Style(c) & WS_TABSTOP) || !Usable(c)) continue;
        // Within a radio group the tab stops at the checked button.
        if (DlgCode(c, nullptr) & DLGC_RADIOBUTTON) {
            for (HWND r : GroupOf(Container(dlg, c), c))
                if (r != c && Usable(r) && (DlgCode(r, nullptr) & DLGC_RADIOBUTTON) &&
                    SendMessage(r, BM_GETCHECK, 0, 0) == BST_CHECKED)
                    return r;
        }
        return c;
    }
    return nullptr;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
    HWND c = GetDlgItem(dlg, id);
    if (!c) return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    return c ? UINT(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
    BOOL any = FALSE;
    for (int id = first; id <= last; ++id) {
        if (HWND c = GetDlgItem(dlg, id)) {
            SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
            any = TRUE;
        }
    }
    return any;
}

bool VLDialogManagerMessage(HWND dlg, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    switch (msg) {
    case DM_GETDEFID: {
        WORD id = StoredDefId(dlg);
        *result = id ? LRESULT(MAKELONG(id, DC_HASDEFID)) : 0;
        return true;
    }
    case DM_SETDEFID: {
        DefIds()[dlg] = WORD(wp);
        MarkDefault(dlg, GetFocus());
        *result = TRUE;
        return true;
    }
    case WM_NEXTDLGCTL: {
        HWND to = lp ? reinterpret_cast<HWND>(wp) : GetNextDlgTabItem(dlg, GetFocus(), wp != 0);
        if (to) FocusControl(dlg, to);
        *result = 0;
        return true;
    }
    case WM_NCDESTROY:
        DefIds().erase(dlg);
        return false;
    default:
        return false;
    }
}

BOOL IsDialogMessage(HWND dlg, LPMSG m) {
    if (!m || !VLIsDialog(dlg) || (m->hwnd != dlg && !IsChild(dlg, m->hwnd))) return FALSE;
    HWND focus = m->hwnd;
    // A dialog that holds the focus itself is asked too: one without controls may want its keys.
    LRESULT code = DlgCode(focus, m);
    bool alt = GetKeyState(VK_MENU) < 0;
    if (m->message == WM_KEYDOWN) {
        if (code & DLGC_WANTALLKEYS) return FALSE;
        switch (m->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) return FALSE;
            HWND next = GetNextDlgTabItem(dlg, focus, GetKeyState(VK_SHIFT) < 0);
            if (next) FocusControl(dlg, next);
            return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) return FALSE;
            HWND next = GetNextDlgGroupItem(dlg, focus, m->wParam == VK_LEFT || m->wParam == VK_UP);
            if (next && next != focus) {
                FocusControl(dlg, next);
                // An arrow onto an automatic radio button checks it, as a click would.
                if (Is(next, "Button") && (Style(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            // A focused push button of the dialog or of one of its pages is the one Enter presses.
            if (IsPush(focus) && GetParent(focus) != dlg && Container(dlg, focus) != dlg) {
                if (IsWindowEnabled(focus)) Command(GetParent(focus), GetDlgCtrlID(focus), focus);
                return TRUE;
            }
            int id = IsPush(focus) && GetParent(focus) == dlg ? GetDlgCtrlID(focus) : 0;
            if (!id) {
                LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
                id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            }
            HWND btn = GetDlgItem(dlg, id);
            if (btn && !IsWindowEnabled(btn)) {
                MessageBeep(0);
                return TRUE;
            }
            Command(dlg, id, btn);
            return TRUE;
        }
        case VK_ESCAPE: {
            HWND btn = GetDlgItem(dlg, IDCANCEL);
            if (btn && !IsWindowEnabled(btn)) return TRUE;
            Command(dlg, IDCANCEL, btn);
            return TRUE;
        }
        default:
            break;
        }
    }
    if (m->message == WM_CHAR || m->message == WM_SYSCHAR) {
        if (m->wParam == '\t' || m->wParam == '\r' || m->wParam == 0x1B) {
            if (m->wParam == '\r' && (code & DLGC_WANTALLKEYS)) return FALSE;
            if (m->wParam == '\t' && (code & DLGC_WANTTAB)) return FALSE;
            return TRUE; // their key downs did the work
        }
        // A plain letter is a mnemonic only where the focused control does not take characters.
        bool sys = m->message == WM_SYSCHAR || alt;
        if (!sys && (code & DLGC_WANTCHARS)) return FALSE;
        if (m->wParam > ' ' && DoMnemonic(dlg, char(m->wParam))) return TRUE;
        if (sys) {
            MessageBeep(0);
            return TRUE;
        }
    }
    return FALSE;
}
