// Message boxes laid out by the layer: the text measured in the dialog font, an icon drawn with GDI, the
// button set of the type and its default button. Tests answer them through a hook or a caption script.

#include "ui/MessageBox.h"

#include <algorithm>
#include <errno.h>
#include <string>
#include <vector>

#include "DialogInternal.h"
#include "SystemIcons.h"
#include "TemplateWriter.h"
#include "base/Arith.h"
#include "base/System.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "resources/Resources.h"
#include "ui/Controls.h"
#include "ui/UiTestHooks.h"

// Each icon is drawn: a red disc with a cross, a yellow triangle with '!', blue discs with '?' and 'i'.
void VLDrawSystemIconShape(HDC dc, UINT icon, const RECT& r) {
    // Question, information and unknown icon values all end up blue; only the first two have
    // colours of their own.
    COLORREF fill = icon == MB_ICONHAND          ? RGB(192, 0, 0)
                    : icon == MB_ICONEXCLAMATION ? RGB(255, 208, 0)
                                                 : RGB(0, 64, 192);
    HBRUSH br = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    // The previous objects are kept because a brush or pen must be deselected before it is
    // deleted.
    HGDIOBJ ob = SelectObject(dc, br), op = SelectObject(dc, pen);
    if (icon == MB_ICONEXCLAMATION) {
        POINT pts[3] = {{(r.left + r.right) / 2, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
        Polygon(dc, pts, 3);
    } else {
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
    }
    SelectObject(dc, ob), SelectObject(dc, op);
    DeleteObject(br), DeleteObject(pen);
    const char* mark = icon == MB_ICONHAND          ? "X"
                       : icon == MB_ICONEXCLAMATION ? "!"
                       : icon == MB_ICONQUESTION    ? "?"
                                                    : "i";
    LOGFONT lf{};
    lf.lfHeight = -20;
    lf.lfWeight = 700;
    std::copy_n("Arial", 6, lf.lfFaceName);
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ of = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
    RECT tr = r;
    // The triangle is widest at its base, so raising the top by 6 moves the centred mark 3 pixels
    // down.
    if (icon == MB_ICONEXCLAMATION) tr.top += 6;
    DrawText(dc, mark, 1, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, of);
    DeleteObject(f);
}

namespace {

// State shared by all boxes in the process: the test answerer, the log of boxes and the caption
// fallback.
struct Globals {
    VLMessageBoxAnswer answer = nullptr;
    void* context = nullptr;
    std::vector<VLMessageBoxRecord> shown;
    UINT pendingHelpId = 0; // handed from AfxMessageBox to the box it shows
    std::string appCaption;
};

Globals& G() {
    static Globals g;
    return g;
}

struct Button {
    int id;
    const char* text;
};

// The order here is both the left-to-right layout and the index that the MB_DEFBUTTON bits select.
// Unknown types get a lone OK.
std::vector<Button> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
        return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL:
        return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default:
        return {{IDOK, "OK"}};
    }
}

// Lives on MessageBox's stack and is reached through GWLP_USERDATA while the dialog runs.
struct BoxState {
    UINT type;
    int cancelAnswer; // what Esc and the close box give; 0 when the set has no way out
    RECT icon;
};

INT_PTR CALLBACK BoxProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Null until WM_INITDIALOG stores the pointer, hence the null tests in the other cases.
    auto* st = reinterpret_cast<BoxState*>(GetWindowLongPtr(h, GWLP_USERDATA));
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtr(h, GWLP_USERDATA, lp);
        st = reinterpret_cast<BoxState*>(lp);
        std::vector<Button> set = ButtonsOf(st->type);
        // The default-button bits shifted down give a zero-based index, clamped to the set:
        // MB_DEFBUTTON3 with MB_YESNO gives min(2, 1) = 1, the No button.
        size_t def = std::min<size_t>((st->type & MB_DEFMASK) >> 8, set.size() - 1);
        HWND focus = GetDlgItem(h, set[def].id);
        SendMessage(h, DM_SETDEFID, WPARAM(set[def].id), 0);
        SetFocus(focus);
        // FALSE keeps the focus set above; TRUE would let the dialog manager choose the control.
        return FALSE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        // WM_ERASEBKGND below reports the erase as done without painting, so the background must
        // be filled here.
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        if (st && (st->type & MB_ICONMASK)) VLDrawSystemIconShape(dc, st->type & MB_ICONMASK, st->icon);
        EndPaint(h, &ps);
        return TRUE;
    }
    case WM_ERASEBKGND:
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wp);
        // Esc arrives as IDCANCEL even when no such button exists. An OK-only box turns it into
        // IDOK; a Yes/No box turns it into 0, which fails the range test and leaves the box open.
        if (id == IDCANCEL && st) id = st->cancelAnswer;
        if (id >= IDOK && id <= IDNO) EndDialog(h, id);
        return TRUE;
    }
    case WM_CLOSE:
        if (st && st->cancelAnswer) EndDialog(h, st->cancelAnswer);
        return TRUE;
    default:
        return FALSE;
    }
}

// Pixels to dialog units, rounded up. Horizontally the base is 6: 75 pixels give 305 / 6 = 50.
// Vertical units are eighths, so callers double the pixels and pass 13: 23 pixels give (184 + 12)
// / 13 = 15.
int Dlu(int px, int base) {
    return (px * 4 + base - 1) / base;
}

} // namespace

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::string t = text ? text : "", c = caption ? caption : "Error";
    // Logged before the answerer runs, so scripted boxes are recorded too.
    G().shown.push_back(VLMessageBoxRecord{t, c, type, G().pendingHelpId});
    // Cleared at once, so a later direct MessageBox does not inherit this help id.
    G().pendingHelpId = 0;
    MessageBeep(type & MB_ICONMASK);
    if (G().answer) {
        // A nonzero answer returns without creating a window; 0 falls through to the real dialog.
        if (int r = G().answer(t.c_str(), c.c_str(), type, G().context)) return r;
    }
    VLEnsureWidgetApplication();
    std::vector<Button> set = ButtonsOf(type);
    bool hasCancel = std::any_of(set.begin(), set.end(), [](const Button& b) { return b.id == IDCANCEL; });
    // Esc gives IDCANCEL if the set has it, IDOK for a single button, otherwise 0 (Yes/No,
    // Abort/Retry/Ignore).
    BoxState st{type, hasCancel ? IDCANCEL : set.size() == 1 ? IDOK : 0, RECT{}};

    // Measure the text, at most 400 pixels wide, in the font the box's static draws it with: the static
    // keeps its DC's own font, not the dialog's, so a measure in the dialog font comes out short.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    RECT tr{0, 0, 400, 0};
    DrawText(dc, t.empty() ? " " : t.c_str(), -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteDC(dc);
    bool icon = (type & MB_ICONMASK) != 0;
    // With an icon the text starts at 54: margin 12, icon 32, gap 10.
    int textX = icon ? 54 : 12, textW = std::max<int>(tr.right + 8, 40), textH = std::max<int>(tr.bottom, 13);
    int bodyH = std::max(textH, icon ? 32 : 0);
    int nb = int(set.size());
    int buttonsW = nb * 75 + (nb - 1) * 9;
    // The wider of text and button row wins: three buttons take 3 * 75 + 2 * 9 = 243, so the
    // client is at least 267 wide.
    int clientW = std::max(textX + textW + 12, buttonsW + 24);
    int buttonY = 12 + bodyH + 14;
    int clientH = buttonY + 23 + 10;
    st.icon = RECT{12, 12, 44, 44};
    VLTemplateWriter w(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, c, 0, 0,
                       short(Dlu(clientW, 6)), short(Dlu(clientH * 2, 13)));
    // Text shorter than the icon is centred beside it: a height of 16 starts at 12 + 8 = 20.
    int textTop = icon && textH < 32 ? 12 + (32 - textH) / 2 : 12;
    w.Item(SS_LEFT | SS_NOPREFIX, short(Dlu(textX, 6)), short(Dlu(textTop * 2, 13)), short(Dlu(textW + 6, 6)),
           short(Dlu(textH * 2, 13)), 0xFFFF, VL_ATOM_STATIC, t);
    int x = (clientW - buttonsW) / 2;
    for (const Button& b : set) {
        // The address comparison marks the first button as the group start; it works only because
        // the loop iterates by reference. 50 by 14 units is about 75 by 23 pixels, matching the
        // layout above.
        w.Item(BS_PUSHBUTTON | WS_TABSTOP | (&b == &set.front() ? WS_GROUP : 0), short(Dlu(x, 6)),
               short(Dlu(buttonY * 2, 13)), 50, 14, WORD(b.id), VL_ATOM_BUTTON, b.text);
        x += 75 + 9;
    }
    INT_PTR r = VLDialogBoxIndirect(nullptr, w.Bytes().data(), w.Bytes().size(), owner, &BoxProc,
                                    LPARAM(reinterpret_cast<intptr_t>(&st)), 0);
    // Zero or negative dialog results are reported as 0.
    return r > 0 ? int(r) : 0;
}

void VLSetAppCaption(LPCSTR name) {
    G().appCaption = name ? name : "";
}

int AfxMessageBox(LPCSTR text, UINT type, UINT help) {
    std::string caption = G().appCaption.empty() ? program_invocation_short_name : G().appCaption;
    // Must be set just before the call, which consumes it.
    G().pendingHelpId = help;
    return MessageBox(nullptr, text, caption.c_str(), type);
}

int AfxMessageBox(UINT id, UINT type, UINT help) {
    char buf[1024] = "";
    AfxLoadString(id, buf, sizeof buf);
    // A help value of -1 means the string id doubles as the help id.
    return AfxMessageBox(buf, type, help == UINT(-1) ? id : help);
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) {
    // Unlike the global function, a null caption here becomes the application caption or program
    // name, not "Error".
    std::string c = caption                  ? caption
                    : G().appCaption.empty() ? program_invocation_short_name
                                             : G().appCaption;
    return ::MessageBox(m_hWnd, text, c.c_str(), type);
}

void VLSetMessageBoxAnswerer(VLMessageBoxAnswer answer, void* context) {
    G().answer = answer;
    G().context = context;
}

const std::vector<VLMessageBoxRecord>& VLMessageBoxes() {
    // A live reference: showing another box may reallocate the vector and invalidate references to
    // its elements.
    return G().shown;
}

void VLClearMessageBoxes() {
    // Empties the log only; the answerer and its context stay installed.
    G().shown.clear();
}
