// The Edit class: single- and multi-line text with a selection and a text limit.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "ControlClasses.h"
#include "base/GlobalMemory.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Controls.h"
#include "ui/WinClipboard.h"

namespace {

// Win32's default limit for a single-line edit.
constexpr size_t kDefaultLimit = 30000;

struct EditState {
    size_t limit = kDefaultLimit;
    size_t selStart = 0, selEnd = 0;
    // The text and selection before the last change, for one undo.
    bool canUndo = false;
    std::string undoText;
    size_t undoStart = 0, undoEnd = 0;
};

std::map<HWND, EditState>& States() {
    static std::map<HWND, EditState> states;
    return states;
}

bool Multi(HWND h) {
    return (DWORD(GetWindowLong(h, GWL_STYLE)) & ES_MULTILINE) != 0;
}

void Notify(HWND h, UINT code) {
    if (HWND parent = GetParent(h))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(h)), code),
                    LPARAM(reinterpret_cast<intptr_t>(h)));
}

// The edit's own text, not what a subclass answers for it: a subclass may show one text and report another.
std::string Text(HWND h) {
    std::string s(size_t(DefWindowProc(h, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    s.resize(
        size_t(DefWindowProc(h, WM_GETTEXT, WPARAM(s.size()), LPARAM(reinterpret_cast<intptr_t>(s.data())))));
    return s;
}

void Store(HWND h, const std::string& s) {
    DefWindowProc(h, WM_SETTEXT, 0, LPARAM(reinterpret_cast<intptr_t>(s.c_str())));
    InvalidateRect(h, nullptr, TRUE);
}

void NoteUndo(EditState& st, const std::string& before) {
    st.canUndo = true;
    st.undoText = before;
    st.undoStart = st.selStart;
    st.undoEnd = st.selEnd;
}

// The selection replaced by text; FALSE (and EN_MAXTEXT) past the limit.
bool Replace(HWND h, const std::string& with, bool undoable) {
    EditState& st = States()[h];
    std::string s = Text(h);
    size_t a = std::min(st.selStart, st.selEnd), b = std::max(st.selStart, st.selEnd);
    a = std::min(a, s.size()), b = std::min(b, s.size());
    if (s.size() - (b - a) + with.size() > st.limit) {
        Notify(h, EN_MAXTEXT);
        return false;
    }
    if (undoable) NoteUndo(st, s);
    s.replace(a, b - a, with);
    Store(h, s);
    st.selStart = st.selEnd = a + with.size();
    InvalidateRect(h, nullptr, TRUE);
    Notify(h, EN_UPDATE);
    Notify(h, EN_CHANGE);
    return true;
}

std::string Selected(HWND h) {
    const EditState& st = States()[h];
    std::string s = Text(h);
    size_t a = std::min({st.selStart, st.selEnd, s.size()}),
           b = std::min(std::max(st.selStart, st.selEnd), s.size());
    return s.substr(a, b - a);
}

bool CopyToClipboard(HWND h) {
    std::string sel = Selected(h);
    if (sel.empty() || !OpenClipboard(h)) return false;
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, DWORD(sel.size() + 1));
    if (auto* p = static_cast<char*>(GlobalLock(mem))) {
        std::memcpy(p, sel.c_str(), sel.size() + 1);
        GlobalUnlock(mem);
        SetClipboardData(CF_TEXT, mem);
    }
    CloseClipboard();
    return true;
}

void Paste(HWND h) {
    if (!OpenClipboard(h)) return;
    std::string text;
    if (HGLOBAL mem = GetClipboardData(CF_TEXT))
        if (const auto* p = static_cast<const char*>(GlobalLock(mem))) {
            text.assign(p, strnlen(p, GlobalSize(mem)));
            GlobalUnlock(mem);
        }
    CloseClipboard();
    // A single-line edit takes the first line only.
    if (!Multi(h)) text = text.substr(0, text.find_first_of("\r\n"));
    if (!text.empty()) Replace(h, text, true);
}

bool ReadOnly(HWND h) {
    return (DWORD(GetWindowLong(h, GWL_STYLE)) & ES_READONLY) != 0;
}

// A typed character replaces the selection; past the limit the parent hears EN_MAXTEXT instead.
void Type(HWND h, char c) {
    EditState& st = States()[h];
    std::string s = Text(h);
    size_t a = std::min(st.selStart, st.selEnd), b = std::max(st.selStart, st.selEnd);
    a = std::min(a, s.size()), b = std::min(b, s.size());
    if (c == '\b') {
        if (a == b && a > 0) --a;
        s.erase(a, b - a);
    } else {
        if (s.size() - (b - a) >= st.limit) {
            Notify(h, EN_MAXTEXT);
            return;
        }
        s.replace(a, b - a, 1, c);
        ++a;
    }
    NoteUndo(st, Text(h));
    Store(h, s);
    st.selStart = st.selEnd = a;
    Notify(h, EN_UPDATE);
    Notify(h, EN_CHANGE);
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    std::string s = Text(h);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT tr{rc.left + 2, rc.top + 1, rc.right - 2, rc.bottom - 1};
    DrawText(dc, s.c_str(), int(s.size()), &tr, Multi(h) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    EndPaint(h, &ps);
}

LRESULT CALLBACK EditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NCDESTROY:
        States().erase(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_PAINT:
        Paint(h);
        return 0;
    case WM_SETTEXT: {
        LRESULT r = DefWindowProc(h, msg, wp, lp);
        InvalidateRect(h, nullptr, TRUE);
        States()[h].selStart = States()[h].selEnd = 0;
        States()[h].canUndo = false;
        // A single-line edit tells its parent about code's changes too; a multi-line edit does not.
        if (!Multi(h)) {
            Notify(h, EN_UPDATE);
            Notify(h, EN_CHANGE);
        }
        return r;
    }
    case WM_CHAR:
        if (DWORD(GetWindowLong(h, GWL_STYLE)) & ES_READONLY) return 0;
        if (wp == '\r' || wp == '\t' || wp == 0x1B) {
            if (wp == '\r' && Multi(h)) Type(h, '\r'), Type(h, '\n');
            return 0;
        }
        Type(h, char(wp));
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(h);
        return 0;
    case WM_SETFOCUS:
        Notify(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        Notify(h, EN_KILLFOCUS);
        return 0;
    case EM_LIMITTEXT:
        States()[h].limit = wp ? size_t(wp) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return LRESULT(States()[h].limit);
    case EM_SETSEL: {
        // -1 as the start removes the selection; -1 as the end selects to the end of the text.
        EditState& st = States()[h];
        size_t len = Text(h).size();
        auto clamp = [len](LONG_PTR v) { return v < 0 ? len : std::min(size_t(v), len); };
        if (LONG_PTR(wp) == -1 || int(wp) == -1) {
            st.selStart = st.selEnd = std::min(st.selEnd, len);
        } else {
            st.selStart = clamp(LONG_PTR(int(wp)));
            st.selEnd = clamp(LONG_PTR(int(lp)));
        }
        InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case EM_GETSEL: {
        const EditState& st = States()[h];
        DWORD a = DWORD(std::min(st.selStart, st.selEnd)), b = DWORD(std::max(st.selStart, st.selEnd));
        if (wp) *reinterpret_cast<DWORD*>(wp) = a;
        if (lp) *reinterpret_cast<DWORD*>(lp) = b;
        return LRESULT(MAKELONG(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF)));
    }
    case EM_REPLACESEL:
        Replace(h, lp ? reinterpret_cast<LPCSTR>(lp) : "", wp != 0);
        return 0;
    case WM_COPY:
        CopyToClipboard(h);
        return 0;
    case WM_CUT:
    case WM_CLEAR:
        if (ReadOnly(h) || Selected(h).empty()) return 0;
        if (msg == WM_CUT && !CopyToClipboard(h)) return 0;
        Replace(h, "", true);
        return 0;
    case WM_PASTE:
        if (!ReadOnly(h)) Paste(h);
        return 0;
    case EM_CANUNDO:
        return States()[h].canUndo;
    case EM_UNDO:
    case WM_UNDO: {
        EditState& st = States()[h];
        if (!st.canUndo) return FALSE;
        // Undoing swaps the text with the one kept, so a second undo brings the change back.
        std::string now = Text(h);
        size_t a = st.selStart, b = st.selEnd;
        Store(h, st.undoText);
        st.selStart = st.undoStart;
        st.selEnd = st.undoEnd;
        st.undoText = now;
        st.undoStart = a;
        st.undoEnd = b;
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, EN_UPDATE);
        Notify(h, EN_CHANGE);
        return TRUE;
    }
    case EM_EMPTYUNDOBUFFER:
        States()[h].canUndo = false;
        States()[h].undoText.clear();
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

} // namespace

void VLRegisterEditClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &EditProc;
    wc.lpszClassName = "Edit";
    RegisterClass(&wc);
}
