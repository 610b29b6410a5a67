// The Edit class: single- and multi-line text with a selection and a text limit.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ControlClasses.h"
#include "base/Arith.h"
#include "base/GlobalMemory.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"
#include "ui/ListControls.h"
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
    // A multi-line edit's view of its text: the top line and how far it is pushed left, in pixels.
    int firstLine = 0;
    int xOffset = 0;
    // A drag with the left button extends the selection from where it was pressed.
    bool selecting = false;
    HFONT font = nullptr; // null: the DC's own
    int tabStop = 32;     // dialog units, 4 to an average character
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


DWORD Style(HWND h) {
    return DWORD(GetWindowLong(h, GWL_STYLE));
}

// A multi-line edit without horizontal scrolling breaks its lines at the window's width.
bool Wraps(HWND h) {
    return !(Style(h) & (WS_HSCROLL | ES_AUTOHSCROLL));
}

// One line as shown: where it starts in the text and how many characters it shows (its break not counted).
struct Line {
    size_t start, len;
};

// The text's lines and the pixels needed to show them, measured with the edit's own DC.
struct Layout {
    std::vector<Line> lines;
    int lineHeight = 1, charWidth = 1, widest = 0;
    RECT text{};  // where the lines are drawn, inside the client area
    int visible = 1;
};

// The tab stop distance in pixels of the DC's font.
int TabPixels(HWND h, HDC dc) {
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    return std::max(1, MulDiv(States()[h].tabStop, std::max<int>(1, tm.tmAveCharWidth), 4));
}

// Widths run from the start of a line, where tab stops count from.
int Extent(HWND h, HDC dc, const std::string& s, size_t start, size_t n) {
    if (!n) return 0;
    int tab = TabPixels(h, dc);
    return int(LOWORD(GetTabbedTextExtent(dc, s.c_str() + start, int(n), 1, &tab)));
}

void LineOut(HWND h, HDC dc, int x, int y, const std::string& s, size_t start, size_t n, int origin) {
    int tab = TabPixels(h, dc);
    TabbedTextOut(dc, x, y, s.c_str() + start, int(n), 1, &tab, origin);
}

void AddWrapped(HDC dc, const std::string& s, size_t start, size_t len, int width, std::vector<Line>& out) {
    while (len > 0) {
        int fit = 0;
        SIZE sz{};
        GetTextExtentExPoint(dc, s.c_str() + start, int(len), width, &fit, nullptr, &sz);
        size_t n = size_t(std::clamp(fit, 1, int(len)));
        if (n < len) {
            // Break after the last space that fits; a word wider than the window is cut where it must be.
            size_t sp = s.rfind(' ', start + n);
            if (sp != std::string::npos && sp >= start && sp < start + len) n = std::max<size_t>(sp - start + 1, 1);
        }
        out.push_back(Line{start, n});
        start += n, len -= n;
        if (!len) return;
    }
    out.push_back(Line{start, 0});
}

Layout Lay(HWND h, HDC dc, const std::string& s) {
    Layout l;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    l.lineHeight = std::max<int>(1, tm.tmHeight);
    l.charWidth = std::max<int>(1, tm.tmAveCharWidth);
    RECT rc;
    GetClientRect(h, &rc);
    l.text = RECT{rc.left + 2, rc.top + 1, std::max(rc.left + 2, rc.right - 2), std::max(rc.top + 1, rc.bottom - 1)};
    l.visible = std::max(1, int(l.text.bottom - l.text.top) / l.lineHeight);
    const bool wrap = Wraps(h);
    const int width = std::max(1, int(l.text.right - l.text.left));
    size_t at = 0;
    for (;;) {
        size_t br = s.find_first_of("\r\n", at);
        size_t end = br == std::string::npos ? s.size() : br;
        if (wrap && end > at)
            AddWrapped(dc, s, at, end - at, width, l.lines);
        else
            l.lines.push_back(Line{at, end - at});
        if (!wrap) l.widest = std::max(l.widest, Extent(h, dc, s, at, end - at));
        if (br == std::string::npos) break;
        at = br + (s.compare(br, 2, "\r\n") == 0 ? 2 : 1);
    }
    return l;
}

// The line holding a text position: the last one starting at or before it.
int LineOf(const Layout& l, size_t pos) {
    auto it = std::upper_bound(l.lines.begin(), l.lines.end(), pos,
                               [](size_t p, const Line& ln) { return p < ln.start; });
    return std::max(0, int(it - l.lines.begin()) - 1);
}

// The text position nearest to an x (relative to the line's left edge) on a line.
size_t PosOnLine(HWND h, HDC dc, const std::string& s, const Line& ln, int x) {
    size_t best = ln.start;
    for (size_t n = 0; n <= ln.len; ++n) {
        int w = Extent(h, dc, s, ln.start, n);
        if (n > 0 && w - (w - Extent(h, dc, s, ln.start, n - 1)) / 2 > x) break;
        best = ln.start + n;
    }
    return best;
}

int TopLimit(const Layout& l) {
    return std::max(0, int(l.lines.size()) - l.visible);
}

int LeftLimit(const Layout& l) {
    return std::max(0, l.widest - int(l.text.right - l.text.left) + 1);
}

// The bars show the top line among the lines, and the left edge among the pixels of the widest line; they
// stay shown, greyed, while everything fits.
void UpdateBars(HWND h, const Layout& l, const EditState& st) {
    if (Style(h) & WS_VSCROLL) {
        SCROLLINFO si{sizeof si, SIF_ALL | SIF_DISABLENOSCROLL, 0, int(l.lines.size()) - 1, UINT(l.visible),
                      st.firstLine, 0};
        SetScrollInfo(h, SB_VERT, &si, TRUE);
    }
    if (Style(h) & WS_HSCROLL) {
        const int width = int(l.text.right - l.text.left);
        SCROLLINFO si{sizeof si, SIF_ALL | SIF_DISABLENOSCROLL, 0, l.widest >= width ? l.widest : width - 1, UINT(width),
                      st.xOffset, 0};
        SetScrollInfo(h, SB_HORZ, &si, TRUE);
    }
}

// Moves the view to a top line and left edge within the text, and repaints when it moved.
void ScrollTo(HWND h, HDC dc, const std::string& s, int first, int xoff) {
    EditState& st = States()[h];
    Layout l = Lay(h, dc, s);
    first = std::clamp(first, 0, TopLimit(l));
    xoff = Wraps(h) ? 0 : std::clamp(xoff, 0, LeftLimit(l));
    if (first != st.firstLine || xoff != st.xOffset) InvalidateRect(h, nullptr, TRUE);
    st.firstLine = first;
    st.xOffset = xoff;
    UpdateBars(h, l, st);
}

// The edit's own DC for measuring: its text lays out as it is painted.
struct EditDC {
    explicit EditDC(HWND h) : h(h), dc(GetDC(h)) {
        if (HFONT f = States()[h].font) old = SelectObject(dc, f);
    }
    ~EditDC() {
        if (old) SelectObject(dc, old);
        ReleaseDC(h, dc);
    }
    EditDC(const EditDC&) = delete;
    EditDC& operator=(const EditDC&) = delete;
    HWND h;
    HDC dc;
    HGDIOBJ old = nullptr;
};

void Rescroll(HWND h, int dLines, int dx) {
    if (!Multi(h)) return;
    EditDC d(h);
    const EditState& st = States()[h];
    ScrollTo(h, d.dc, Text(h), st.firstLine + dLines, st.xOffset + dx);
}

// Brings the caret (the selection's moving end) into view, as far as the edit may scroll each way.
void ShowCaret(HWND h) {
    if (!Multi(h)) return;
    EditDC d(h);
    const std::string s = Text(h);
    EditState& st = States()[h];
    Layout l = Lay(h, d.dc, s);
    const size_t pos = std::min(st.selEnd, s.size());
    const int line = LineOf(l, pos);
    int first = st.firstLine, xoff = st.xOffset;
    if (Style(h) & (WS_VSCROLL | ES_AUTOVSCROLL)) {
        if (line < first) first = line;
        if (line >= first + l.visible) first = line - l.visible + 1;
    }
    if (!Wraps(h)) {
        const Line& ln = l.lines[size_t(line)];
        const int x = Extent(h, d.dc, s, ln.start, pos - ln.start);
        const int width = int(l.text.right - l.text.left);
        // Past either edge, the view jumps a quarter of its width beyond the caret, as typing runs on.
        if (x < xoff) xoff = std::max(0, x - width / 4);
        if (x >= xoff + width) xoff = x - width + width / 4;
    }
    ScrollTo(h, d.dc, s, first, xoff);
}

// The text position under a client point of a multi-line edit.
size_t PosAt(HWND h, POINT pt) {
    EditDC d(h);
    const std::string s = Text(h);
    const EditState& st = States()[h];
    Layout l = Lay(h, d.dc, s);
    int line = st.firstLine + (int(pt.y) - int(l.text.top)) / l.lineHeight;
    if (pt.y < l.text.top) line = st.firstLine - 1;
    line = std::clamp(line, 0, int(l.lines.size()) - 1);
    return PosOnLine(h, d.dc, s, l.lines[size_t(line)], int(pt.x) - int(l.text.left) + st.xOffset);
}

// Arrow, Home, End and page keys move the caret; with Shift they move the selection's moving end.
bool Navigate(HWND h, int vk) {
    const std::string s = Text(h);
    EditState& st = States()[h];
    size_t pos = std::min(st.selEnd, s.size());
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    EditDC d(h);
    Layout l = Lay(h, d.dc, s);
    const int line = LineOf(l, pos);
    const Line& ln = l.lines[size_t(line)];
    auto toLine = [&](int to) {
        to = std::clamp(to, 0, int(l.lines.size()) - 1);
        return PosOnLine(h, d.dc, s, l.lines[size_t(to)], Extent(h, d.dc, s, ln.start, pos - ln.start));
    };
    switch (vk) {
    case VK_LEFT:
        if (pos > 0) pos -= (pos >= 2 && s.compare(pos - 2, 2, "\r\n") == 0) ? 2 : 1;
        break;
    case VK_RIGHT:
        if (pos < s.size()) pos += s.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
        break;
    case VK_UP:
        if (!Multi(h)) return false;
        pos = toLine(line - 1);
        break;
    case VK_DOWN:
        if (!Multi(h)) return false;
        pos = toLine(line + 1);
        break;
    case VK_PRIOR:
    case VK_NEXT:
        if (!Multi(h)) return false;
        pos = toLine(line + (vk == VK_NEXT ? 1 : -1) * std::max(1, l.visible - 1));
        break;
    case VK_HOME:
        pos = ctrl || !Multi(h) ? 0 : ln.start;
        break;
    case VK_END:
        pos = ctrl || !Multi(h) ? s.size() : ln.start + ln.len;
        break;
    default:
        return false;
    }
    st.selEnd = pos;
    if (GetKeyState(VK_SHIFT) >= 0) st.selStart = pos;
    InvalidateRect(h, nullptr, TRUE);
    return true;
}

// Draws the lines from the top one, the selection in the highlight colours and, with the focus, the caret.
void PaintLines(HWND h, HDC dc, const RECT& rc, COLORREF text) {
    const std::string s = Text(h);
    const EditState& st = States()[h];
    Layout l = Lay(h, dc, s);
    const size_t a = std::min({st.selStart, st.selEnd, s.size()}),
                 b = std::min(std::max(st.selStart, st.selEnd), s.size());
    const bool focused = GetFocus() == h;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, l.text.left, l.text.top, l.text.right, rc.bottom);
    for (int i = st.firstLine; i < int(l.lines.size()); ++i) {
        const int y = int(l.text.top) + (i - st.firstLine) * l.lineHeight;
        if (y >= rc.bottom) break;
        const Line& ln = l.lines[size_t(i)];
        const int x0 = int(l.text.left) - st.xOffset;
        SetTextColor(dc, text);
        LineOut(h, dc, x0, y, s, ln.start, ln.len, x0);
        const size_t sa = std::max(a, ln.start), sb = std::min(b, ln.start + ln.len);
        if (focused && sa < sb) {
            RECT hr{x0 + Extent(h, dc, s, ln.start, sa - ln.start), y,
                    x0 + Extent(h, dc, s, ln.start, sb - ln.start), y + l.lineHeight};
            FillRect(dc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            LineOut(h, dc, hr.left, y, s, sa, sb - sa, x0);
        }
        if (focused && a == b && i == LineOf(l, st.selEnd)) {
            RECT cr{x0 + Extent(h, dc, s, ln.start, std::min(st.selEnd, s.size()) - ln.start), y, 0,
                    y + l.lineHeight};
            cr.right = cr.left + 1;
            HBRUSH caret = CreateSolidBrush(text);
            FillRect(dc, &cr, caret);
            DeleteObject(caret);
        }
    }
    RestoreDC(dc, saved);
}

// WM_VSCROLL and WM_HSCROLL from the edit's bars: lines and pages of lines; characters and widths across.
void BarScroll(HWND h, int nBar, UINT code) {
    EditDC d(h);
    const std::string s = Text(h);
    const EditState& st = States()[h];
    Layout l = Lay(h, d.dc, s);
    const bool v = nBar == SB_VERT;
    const int line = v ? 1 : l.charWidth, page = v ? std::max(1, l.visible - 1) : int(l.text.right - l.text.left);
    int at = v ? st.firstLine : st.xOffset;
    SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
    switch (code) {
    case SB_LINEUP: at -= line; break;
    case SB_LINEDOWN: at += line; break;
    case SB_PAGEUP: at -= page; break;
    case SB_PAGEDOWN: at += page; break;
    case SB_TOP: at = 0; break;
    case SB_BOTTOM: at = v ? TopLimit(l) : LeftLimit(l); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        if (GetScrollInfo(h, nBar, &si)) at = si.nTrackPos;
        break;
    default: return;
    }
    ScrollTo(h, d.dc, s, v ? at : st.firstLine, v ? st.xOffset : at);
}

void Paint(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    HGDIOBJ oldFont = States()[h].font ? SelectObject(dc, States()[h].font) : nullptr;
    // The parent may choose the colours and the brush behind the text.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    HBRUSH brush = GetSysColorBrush(COLOR_WINDOW);
    if (HWND parent = GetParent(h))
        if (LRESULT r = SendMessage(parent, WM_CTLCOLOREDIT, WPARAM(reinterpret_cast<uintptr_t>(dc)),
                                    LPARAM(reinterpret_cast<intptr_t>(h))))
            brush = reinterpret_cast<HBRUSH>(r);
    const COLORREF text = GetTextColor(dc);
    FillRect(dc, &rc, brush);
    std::string s = Text(h);
    SetBkMode(dc, TRANSPARENT);
    RECT tr{rc.left + 2, rc.top + 1, rc.right - 2, rc.bottom - 1};
    if (Multi(h))
        PaintLines(h, dc, rc, text);
    else
        DrawText(dc, s.c_str(), int(s.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (oldFont) SelectObject(dc, oldFont);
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
        States()[h].firstLine = States()[h].xOffset = 0;
        Rescroll(h, 0, 0);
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
        // Delete's own character: the key itself did the work on WM_KEYDOWN.
        if (wp == 0x7F) return 0;
        Type(h, char(wp));
        ShowCaret(h);
        return 0;
    case WM_KEYDOWN:
        if (Navigate(h, int(wp))) {
            ShowCaret(h);
        } else if (wp == VK_DELETE && !ReadOnly(h)) {
            EditState& st = States()[h];
            const std::string s = Text(h);
            if (st.selStart == st.selEnd && st.selEnd < s.size())
                st.selEnd += s.compare(st.selEnd, 2, "\r\n") == 0 ? 2 : 1;
            if (st.selStart != st.selEnd) Replace(h, "", true);
            ShowCaret(h);
        }
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(h);
        if (Multi(h)) {
            EditState& st = States()[h];
            st.selEnd = PosAt(h, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            if (!(wp & MK_SHIFT)) st.selStart = st.selEnd;
            st.selecting = true;
            SetCapture(h);
            InvalidateRect(h, nullptr, TRUE);
            ShowCaret(h);
        }
        return 0;
    case WM_MOUSEMOVE:
        if (States()[h].selecting && GetCapture() == h) {
            States()[h].selEnd = PosAt(h, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            InvalidateRect(h, nullptr, TRUE);
            ShowCaret(h);
        }
        return 0;
    case WM_LBUTTONUP:
        if (States()[h].selecting) {
            States()[h].selecting = false;
            if (GetCapture() == h) ReleaseCapture();
        }
        return 0;
    case WM_SETFOCUS:
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(h, nullptr, TRUE);
        Notify(h, EN_KILLFOCUS);
        return 0;
    case WM_SIZE:
        Rescroll(h, 0, 0);
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        if (Multi(h)) BarScroll(h, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wp));
        return 0;
    case EM_LINESCROLL: {
        // Characters across, lines down; a single-line edit does not take it.
        if (!Multi(h)) return FALSE;
        TEXTMETRIC tm{};
        {
            EditDC d(h);
            GetTextMetrics(d.dc, &tm);
        }
        Rescroll(h, int(lp), int(wp) * std::max<int>(1, tm.tmAveCharWidth));
        return TRUE;
    }
    case WM_SETFONT:
        States()[h].font = reinterpret_cast<HFONT>(wp);
        Rescroll(h, 0, 0);
        if (LOWORD(lp)) InvalidateRect(h, nullptr, TRUE);
        return 0;
    case WM_GETFONT:
        return LRESULT(reinterpret_cast<uintptr_t>(States()[h].font));
    case EM_SETTABSTOPS:
        // One distance for every stop; none gives the default of 32.
        if (!Multi(h)) return FALSE;
        States()[h].tabStop = wp == 0 || !lp ? 32 : std::max(1, *reinterpret_cast<const int*>(lp));
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case EM_GETRECT:
        if (lp) {
            EditDC d(h);
            *reinterpret_cast<RECT*>(lp) = Lay(h, d.dc, "").text;
        }
        return 0;
    case EM_GETFIRSTVISIBLELINE:
        return Multi(h) ? States()[h].firstLine : 0;
    case EM_SCROLLCARET:
        ShowCaret(h);
        return TRUE;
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
        // A found word must come into view.
        ShowCaret(h);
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
        ShowCaret(h);
        return 0;
    case WM_COPY:
        CopyToClipboard(h);
        return 0;
    case WM_CUT:
    case WM_CLEAR:
        if (ReadOnly(h) || Selected(h).empty()) return 0;
        if (msg == WM_CUT && !CopyToClipboard(h)) return 0;
        Replace(h, "", true);
        ShowCaret(h);
        return 0;
    case WM_PASTE:
        if (!ReadOnly(h)) Paste(h);
        ShowCaret(h);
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
        ShowCaret(h);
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
