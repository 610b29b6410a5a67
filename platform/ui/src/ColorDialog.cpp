// The colour dialog: 48 basic colours, 16 custom ones kept for the program, and red, green and blue.

#include "ui/CColorDialog.h"

#include <algorithm>
#include <string>
#include <vector>

#include "TemplateWriter.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Controls.h"

namespace {

// Runs a modal colour picker whose template is built in memory: two clickable cell grids, a
// one-cell sample and three number fields. A click on a grid or an edit in a field reaches
// OnCommand, which works out the colour and hands it to Show. Show keeps it in m_current and
// brings the other controls into line, and OnOK copies it to the result together with the custom
// cells. The grids' state lives in file-level variables that OnInitDialog refills and attaches to
// the windows before it shows the first colour.
constexpr const char* kGridClass = "VLColorGrid";
constexpr int kAddCustom = 712;

// A grid of colour cells: GWLP_USERDATA points at its state; a click selects a cell and tells the parent
// with notification 1.
struct Grid {
    std::vector<COLORREF> colors;
    int cols = 8;
    int sel = -1;
};

// The row count is rounded up: 48 colours in 8 columns give (48 + 7) / 8 = 6 rows, 16 give 2.
// Painting and hit testing both go through here, so they agree; pixels left over by the integer
// divisions lie right of or below the cells and belong to none.
RECT Cell(HWND h, const Grid& g, int i) {
    RECT rc;
    GetClientRect(h, &rc);
    int rows = int((g.colors.size() + size_t(g.cols) - 1) / size_t(g.cols));
    int cw = rc.right / g.cols, ch = rows ? rc.bottom / rows : rc.bottom;
    int x = (i % g.cols) * cw, y = (i / g.cols) * ch;
    return RECT{x, y, x + cw, y + ch};
}

LRESULT CALLBACK GridProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Null until OnInitDialog attaches the state, so messages sent while the dialog is being
    // created must cope without it.
    auto* g = reinterpret_cast<Grid*>(GetWindowLongPtr(h, GWLP_USERDATA));
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        RECT rc;
        GetClientRect(h, &rc);
        FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
        for (size_t i = 0; g && i < g->colors.size(); ++i) {
            RECT c = Cell(h, *g, int(i));
            RECT frame{c.left + 2, c.top + 2, c.right - 2, c.bottom - 2};
            RECT inner{c.left + 3, c.top + 3, c.right - 3, c.bottom - 3};
            if (int(i) == g->sel) FrameRect(dc, &c, GetSysColorBrush(COLOR_WINDOWFRAME));
            FrameRect(dc, &frame, GetSysColorBrush(COLOR_BTNSHADOW));
            HBRUSH b = CreateSolidBrush(g->colors[i]);
            FillRect(dc, &inner, b);
            DeleteObject(b);
        }
        EndPaint(h, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        if (!g) return 0;
        SetFocus(h);
        POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        for (size_t i = 0; i < g->colors.size(); ++i) {
            RECT c = Cell(h, *g, int(i));
            if (PtInRect(&c, pt)) {
                // Set before the parent is told: SendMessage runs OnCommand at once, and that
                // reads the selection from the grid, not from the message.
                g->sel = int(i);
                InvalidateRect(h, nullptr, TRUE);
                SendMessage(GetParent(h), WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(h)), 1),
                            LPARAM(reinterpret_cast<intptr_t>(h)));
                break;
            }
        }
        return 0;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

// The parts add up to 3 * 8 + 4 * 2 + 8 + 8 = 48 colours. Some repeat: white appears twice among
// the tints and again as the first grey, so a search for it finds the first tint, index 24.
std::vector<COLORREF> BasicColors() {
    static const BYTE levels[] = {0, 128, 192, 255};
    std::vector<COLORREF> v;
    // Six rows of eight: eight hues at full, three-quarter and half strength, pale tints, greys, mixtures.
    for (BYTE top : {BYTE(255), BYTE(192), BYTE(128)}) {
        BYTE half = BYTE(top / 2);
        v.push_back(RGB(top, 0, 0));
        v.push_back(RGB(top, half, 0));
        v.push_back(RGB(top, top, 0));
        v.push_back(RGB(0, top, 0));
        v.push_back(RGB(0, top, top));
        v.push_back(RGB(0, 0, top));
        v.push_back(RGB(half, 0, top));
        v.push_back(RGB(top, 0, top));
    }
    for (BYTE l : {BYTE(255), BYTE(224), BYTE(192), BYTE(160)}) {
        v.push_back(RGB(255, l, l));
        v.push_back(RGB(l, 255, l));
    }
    // Steps of 36 run from 255 down to 255 - 252 = 3, so pure black is not in the palette.
    for (int i = 0; i < 8; ++i)
        v.push_back(RGB(255 - i * 36, 255 - i * 36, 255 - i * 36));
    // For i = 5 the indexes are 1, 2 and 2, which gives RGB(128, 192, 192).
    for (int i = 0; i < 8; ++i)
        v.push_back(RGB(levels[i % 4], levels[(i / 2) % 4], levels[3 - i % 4]));
    return v;
}

Grid g_basic, g_custom, g_sample;

} // namespace

// Used by dialogs whose caller supplies no array of its own. OnOK is what writes to it, so a
// cancelled dialog leaves it as it was.
COLORREF CColorDialog::clrSavedCustom[16] = {
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
    RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255)};

// The template number is 0 because DoModal builds the template itself. A black init sets no
// CC_RGBINIT, but OnInitDialog starts from 0 without that flag, so the result is the same.
CColorDialog::CColorDialog(COLORREF init, DWORD flags, CWnd* parent) : CDialog(UINT(0), parent) {
    m_cc.Flags = flags | (init ? CC_RGBINIT : 0);
    m_cc.rgbResult = init;
    m_cc.lpCustColors = clrSavedCustom;
    m_cc.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
}

// Before the window exists there are no controls to refresh, so the colour is only stored.
void CColorDialog::SetCurrentColor(COLORREF c) {
    if (m_hWnd)
        Show(c, true);
    else
        m_cc.rgbResult = c;
}

INT_PTR CColorDialog::DoModal() {
    WNDCLASS wc{};
    // The class outlives the dialog, so it is registered only when the lookup fails.
    if (!GetClassInfo(nullptr, kGridClass, &wc)) {
        wc.lpfnWndProc = &GridProc;
        wc.lpszClassName = kGridClass;
        RegisterClass(&wc);
    }
    VLTemplateWriter w(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, "Color", 0, 0, 222,
                       160);
    // Item order matters: a label's mnemonic moves the focus to the control that follows it, so
    // each label comes directly before its grid or field.
    w.Item(SS_LEFT, 5, 5, 120, 8, 1088, VL_ATOM_STATIC, "&Basic colors:");
    w.Item(WS_TABSTOP | WS_GROUP, 5, 15, 128, 78, WORD(VL_COLOR_BASIC), 0, "", kGridClass);
    w.Item(SS_LEFT, 5, 97, 120, 8, 1089, VL_ATOM_STATIC, "&Custom colors:");
    w.Item(WS_TABSTOP | WS_GROUP, 5, 107, 128, 26, WORD(VL_COLOR_CUSTOM), 0, "", kGridClass);
    w.Item(0, 145, 15, 70, 30, WORD(VL_COLOR_SAMPLE), 0, "", kGridClass);
    const std::pair<int, const char*> channels[] = {
        {VL_COLOR_RED, "&Red:"}, {VL_COLOR_GREEN, "&Green:"}, {VL_COLOR_BLUE, "Bl&ue:"}};
    short y = 52;
    for (auto [id, label] : channels) {
        // A label's id is its field's id plus 20; the rows lie at y = 52, 68 and 84.
        w.Item(SS_LEFT, 145, y + 2, 30, 8, WORD(id + 20), VL_ATOM_STATIC, label);
        w.Item(ES_AUTOHSCROLL | WS_TABSTOP | WS_BORDER | WS_GROUP, 178, y, 36, 12, WORD(id), VL_ATOM_EDIT,
               "");
        y += 16;
    }
    w.Item(BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 140, 104, 76, 14, kAddCustom, VL_ATOM_BUTTON,
           "&Add to Custom");
    w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 5, 140, 50, 14, IDOK, VL_ATOM_BUTTON, "OK");
    w.Item(BS_PUSHBUTTON | WS_TABSTOP, 60, 140, 50, 14, IDCANCEL, VL_ATOM_BUTTON, "Cancel");
    // A parent given to the constructor wins; otherwise the owner in m_cc is used, which is how
    // ChooseColor passes its own.
    m_pParentWnd = m_pParentWnd ? m_pParentWnd : CWnd::FromHandle(m_cc.hwndOwner);
    return DoModalIndirect(w.Bytes().data(), w.Bytes().size(), VL_IDD_COLORDIALOG);
}

BOOL CColorDialog::OnInitDialog() {
    g_basic = Grid{BasicColors(), 8, -1};
    g_custom = Grid{std::vector<COLORREF>(16, RGB(255, 255, 255)), 8, -1};
    // The caller's array must hold 16 entries; OnOK writes the same number back.
    if (m_cc.lpCustColors) g_custom.colors.assign(m_cc.lpCustColors, m_cc.lpCustColors + 16);
    g_sample = Grid{{0}, 1, -1};
    SetWindowLongPtr(::GetDlgItem(m_hWnd, VL_COLOR_BASIC), GWLP_USERDATA,
                     LONG_PTR(reinterpret_cast<intptr_t>(&g_basic)));
    SetWindowLongPtr(::GetDlgItem(m_hWnd, VL_COLOR_CUSTOM), GWLP_USERDATA,
                     LONG_PTR(reinterpret_cast<intptr_t>(&g_custom)));
    SetWindowLongPtr(::GetDlgItem(m_hWnd, VL_COLOR_SAMPLE), GWLP_USERDATA,
                     LONG_PTR(reinterpret_cast<intptr_t>(&g_sample)));
    // The top byte is cleared so that the value can equal a palette entry. With black nothing
    // matches and no cell is marked.
    COLORREF c = (m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult & 0xFFFFFF : 0;
    auto it = std::find(g_basic.colors.begin(), g_basic.colors.end(), c);
    if (it != g_basic.colors.end()) g_basic.sel = int(it - g_basic.colors.begin());
    Show(c, true);
    ::SetFocus(::GetDlgItem(m_hWnd, VL_COLOR_BASIC));
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose the
    // control.
    return FALSE;
}

// Pass edits as false when the colour comes from the fields themselves, so the text is not
// rewritten under the user's caret.
void CColorDialog::Show(COLORREF c, bool edits) {
    m_current = c & 0xFFFFFF;
    g_sample.colors[0] = m_current;
    ::InvalidateRect(::GetDlgItem(m_hWnd, VL_COLOR_SAMPLE), nullptr, TRUE);
    if (!edits) return;
    // Each SetDlgItemInt fires EN_CHANGE at once. Going from (10, 20, 30) to (200, 100, 50)
    // without this flag, writing red would make OnCommand read (200, 20, 30) back into m_current,
    // and green would then be written as 20.
    m_updating = true;
    SetDlgItemInt(m_hWnd, VL_COLOR_RED, GetRValue(m_current), FALSE);
    SetDlgItemInt(m_hWnd, VL_COLOR_GREEN, GetGValue(m_current), FALSE);
    SetDlgItemInt(m_hWnd, VL_COLOR_BLUE, GetBValue(m_current), FALSE);
    m_updating = false;
}

BOOL CColorDialog::OnCommand(WPARAM wp, LPARAM lp) {
    int id = LOWORD(wp), code = HIWORD(wp);
    if (id == VL_COLOR_BASIC && code == 1 && g_basic.sel >= 0) {
        Show(g_basic.colors[size_t(g_basic.sel)], true);
        return TRUE;
    }
    if (id == VL_COLOR_CUSTOM && code == 1 && g_custom.sel >= 0) {
        Show(g_custom.colors[size_t(g_custom.sel)], true);
        return TRUE;
    }
    if ((id == VL_COLOR_RED || id == VL_COLOR_GREEN || id == VL_COLOR_BLUE) && code == EN_CHANGE) {
        if (m_updating) return TRUE;
        int v[3];
        // Relies on the red, green and blue ids being consecutive. A typed 300 becomes 255, and an
        // empty field counts as 0.
        for (int i = 0; i < 3; ++i) {
            BOOL ok = FALSE;
            v[i] = std::clamp(int(GetDlgItemInt(m_hWnd, VL_COLOR_RED + i, &ok, FALSE)), 0, 255);
            if (!ok) v[i] = 0;
        }
        Show(RGB(v[0], v[1], v[2]), false);
        return TRUE;
    }
    if (id == kAddCustom && code == BN_CLICKED) {
        // With no cell selected the first one is filled. The selection then moves on, from 15 back
        // to 0, so repeated presses fill successive cells.
        int at = g_custom.sel >= 0 ? g_custom.sel : 0;
        g_custom.colors[size_t(at)] = m_current;
        g_custom.sel = (at + 1) % 16;
        ::InvalidateRect(::GetDlgItem(m_hWnd, VL_COLOR_CUSTOM), nullptr, TRUE);
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

void CColorDialog::OnOK() {
    m_cc.rgbResult = m_current;
    if (m_cc.lpCustColors) std::copy(g_custom.colors.begin(), g_custom.colors.end(), m_cc.lpCustColors);
    EndDialog(IDOK);
}

// Works on a copy of the caller's structure. After Cancel the colour comes back unchanged, because
// only OnOK stores a new result.
BOOL ChooseColor(LPCHOOSECOLOR cc) {
    if (!cc) return FALSE;
    CColorDialog d(0, cc->Flags);
    d.m_cc = *cc;
    // Stands in for a missing custom array and must live until DoModal returns. The caller's own
    // pointer is put back afterwards, so the address of this local never leaves the function.
    COLORREF scratch[16];
    if (!d.m_cc.lpCustColors) {
        std::fill(std::begin(scratch), std::end(scratch), RGB(255, 255, 255));
        d.m_cc.lpCustColors = scratch;
    }
    INT_PTR r = d.DoModal();
    COLORREF* keep = cc->lpCustColors;
    *cc = d.m_cc;
    cc->lpCustColors = keep;
    return r == IDOK;
}
