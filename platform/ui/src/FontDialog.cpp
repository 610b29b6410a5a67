// The font dialog: face, style and size lists, the effects and a sample drawn in the chosen font.

#include "ui/CFontDialog.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

#include "TemplateWriter.h"
#include "base/Arith.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/Controls.h"

namespace {

// Builds the font dialog's template in memory, runs it and turns the control choices into a
// LOGFONT and a color. OnInitDialog fills the combo boxes from the initial font, then each change
// goes through OnCommand to Preview, which reads the controls into m_work and m_workColor and
// copies both to g_sample. The sample window paints from g_sample through a pointer in its user
// data. OnOK writes the working copy through m_cf.lpLogFont, so a cancelled dialog leaves that
// font as it was. ChooseFont runs the same dialog on a caller's structure.
constexpr const char* kSampleClass = "VLFontSample";
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
// The order is a code: bit 0 is italic, bit 1 is bold, so index 3 is Bold Italic. OnInitDialog,
// Preview and GetStyleName all depend on it.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
// A row in the color combo box is an index into this table, so both must keep the same order.
const std::pair<const char*, COLORREF> kColors[] = {
    {"Black", RGB(0, 0, 0)},      {"Maroon", RGB(128, 0, 0)},    {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)},  {"Navy", RGB(0, 0, 128)},      {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},   {"Gray", RGB(128, 128, 128)},  {"Silver", RGB(192, 192, 192)},
    {"Red", RGB(255, 0, 0)},      {"Lime", RGB(0, 255, 0)},      {"Yellow", RGB(255, 255, 0)},
    {"Blue", RGB(0, 0, 255)},     {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
    {"White", RGB(255, 255, 255)}};

struct Sample {
    LOGFONT lf;
    COLORREF color;
};

// Falls back to 96 when there is no device context or it reports no usable value, so callers can
// divide by the result.
int ScreenDpi() {
    HDC dc = CreateCompatibleDC(nullptr);
    int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) DeleteDC(dc);
    return dpi > 0 ? dpi : 96;
}

LRESULT CALLBACK SampleProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_PAINT) return DefWindowProc(h, msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW));
    // The pointer is null until OnInitDialog sets it; a paint before that draws just the
    // background and frame.
    if (auto* s = reinterpret_cast<Sample*>(GetWindowLongPtr(h, GWLP_USERDATA))) {
        HFONT f = CreateFontIndirect(&s->lf);
        HGDIOBJ old = SelectObject(dc, f);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, s->color);
        DrawText(dc, "AaBbYyZz", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The font must be out of the device context before it is deleted.
        SelectObject(dc, old);
        DeleteObject(f);
    }
    EndPaint(h, &ps);
    return 0;
}

// Collects into a set because one family can be reported more than once; a nonzero result keeps
// the enumeration going.
int Faces(const LOGFONT* lf, const TEXTMETRIC*, DWORD, LPARAM p) {
    reinterpret_cast<std::set<std::string>*>(p)->insert(lf->lfFaceName);
    return 1;
}

int CurSel(HWND dlg, int id) {
    return int(SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0));
}

// A negative index, as CB_GETCURSEL gives with no selection, yields an empty string.
std::string ItemText(HWND dlg, int id, int i) {
    char buf[LF_FACESIZE * 2] = "";
    if (i >= 0) SendDlgItemMessage(dlg, id, CB_GETLBTEXT, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(buf)));
    return buf;
}

// Static storage keeps the pointer held by the sample window valid however the dialog object is
// stored.
Sample g_sample; // one font dialog shows at a time

} // namespace

CFontDialog::CFontDialog(LOGFONT* initial, DWORD flags, CDC* printer, CWnd* parent)
    : CDialog(UINT(0), parent) {
    m_cf.Flags = flags;
    // Results go to the object's own m_lf, so the caller's initial font is copied and never
    // written. ChooseFont later replaces this pointer with its caller's.
    m_cf.lpLogFont = &m_lf;
    m_cf.hwndOwner = parent ? parent->GetSafeHwnd() : nullptr;
    m_cf.hDC = printer ? printer->GetSafeHdc() : nullptr;
    if (initial) {
        m_lf = *initial;
        m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    }
}

INT_PTR CFontDialog::DoModal() {
    WNDCLASS wc{};
    if (!GetClassInfo(nullptr, kSampleClass, &wc)) {
        wc.lpfnWndProc = &SampleProc;
        wc.lpszClassName = kSampleClass;
        RegisterClass(&wc);
    }
    // Without effects the dialog is 70 units high instead of 108 and has no strikeout, underline
    // or color controls, so later code tests the same flag before touching them.
    bool effects = m_cf.Flags & CF_EFFECTS;
    VLTemplateWriter w(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, "Font", 0, 0, 282,
                       effects ? 108 : 70);
    w.Item(SS_LEFT, 7, 5, 100, 8, 1088, VL_ATOM_STATIC, "&Font:");
    w.Item(CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 7, 15, 100, 120, WORD(VL_FONT_FACE), VL_ATOM_COMBOBOX,
           "");
    w.Item(SS_LEFT, 112, 5, 70, 8, 1089, VL_ATOM_STATIC, "Font st&yle:");
    w.Item(CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 112, 15, 70, 70, WORD(VL_FONT_STYLE), VL_ATOM_COMBOBOX,
           "");
    w.Item(SS_LEFT, 187, 5, 40, 8, 1090, VL_ATOM_STATIC, "&Size:");
    w.Item(CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 187, 15, 40, 120, WORD(VL_FONT_SIZE), VL_ATOM_COMBOBOX,
           "");
    w.Item(BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 232, 15, 45, 14, IDOK, VL_ATOM_BUTTON, "OK");
    w.Item(BS_PUSHBUTTON | WS_TABSTOP, 232, 32, 45, 14, IDCANCEL, VL_ATOM_BUTTON, "Cancel");
    int sy = 36;
    if (effects) {
        w.Item(BS_GROUPBOX, 7, 36, 100, 66, 1072, VL_ATOM_BUTTON, "Effects");
        w.Item(BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 13, 48, 80, 10, WORD(VL_FONT_STRIKEOUT),
               VL_ATOM_BUTTON, "Stri&keout");
        w.Item(BS_AUTOCHECKBOX | WS_TABSTOP, 13, 60, 80, 10, WORD(VL_FONT_UNDERLINE), VL_ATOM_BUTTON,
               "&Underline");
        w.Item(SS_LEFT, 13, 74, 80, 8, 1091, VL_ATOM_STATIC, "&Color:");
        w.Item(CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 13, 84, 88, 120, WORD(VL_FONT_COLOR),
               VL_ATOM_COMBOBOX, "");
        sy = 36;
    }
    w.Item(BS_GROUPBOX, 112, sy, 115, effects ? 66 : 28, 1073, VL_ATOM_BUTTON, "Sample");
    w.Item(0, 118, sy + 11, 103, effects ? 49 : 13, WORD(VL_FONT_SAMPLE), 0, "", kSampleClass);
    // ChooseFont passes no parent to the constructor, so the owner comes from the structure here.
    m_pParentWnd = m_pParentWnd ? m_pParentWnd : CWnd::FromHandle(m_cf.hwndOwner);
    return DoModalIndirect(w.Bytes().data(), w.Bytes().size(), VL_IDD_FONTDIALOG);
}

BOOL CFontDialog::OnInitDialog() {
    std::set<std::string> faces;
    HDC dc = CreateCompatibleDC(nullptr);
    EnumFontFamilies(dc, nullptr, &Faces, LPARAM(reinterpret_cast<intptr_t>(&faces)));
    DeleteDC(dc);
    const LOGFONT* init = (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) && m_cf.lpLogFont ? m_cf.lpLogFont : nullptr;
    // Adds the initial face even if it is not installed, so that opening the dialog and pressing
    // OK keeps it.
    if (init && *init->lfFaceName) faces.insert(init->lfFaceName);
    std::vector<std::string> sorted(faces.begin(), faces.end());
    // The set is ordered by byte value, which puts all capitals before small letters; this sort
    // ignores case.
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    int face = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        SendDlgItemMessage(m_hWnd, VL_FONT_FACE, CB_ADDSTRING, 0,
                           LPARAM(reinterpret_cast<intptr_t>(sorted[i].c_str())));
        if (init && strcasecmp(sorted[i].c_str(), init->lfFaceName) == 0) face = int(i);
    }
    SendDlgItemMessage(m_hWnd, VL_FONT_FACE, CB_SETCURSEL, WPARAM(face), 0);
    for (const char* s : kStyles)
        SendDlgItemMessage(m_hWnd, VL_FONT_STYLE, CB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(s)));
    // Weight 700 with italic gives 2 + 1 = 3, Bold Italic. Weights from 600 up count as bold.
    int style = init ? (init->lfWeight >= 600 ? 2 : 0) + (init->lfItalic ? 1 : 0) : 0;
    SendDlgItemMessage(m_hWnd, VL_FONT_STYLE, CB_SETCURSEL, WPARAM(style), 0);
    int dpi = ScreenDpi();
    // The sign of lfHeight only tells cell height from character height, so it is dropped: -16 at
    // 96 dpi gives 16 * 72 / 96 = 12 points. Height 0 means the default, taken as 10.
    int points = init && init->lfHeight ? MulDiv(std::abs(init->lfHeight), 72, dpi) : 10;
    std::vector<int> sizes(std::begin(kSizes), std::end(kSizes));
    // A size outside the standard list, such as 13, is added in its place so it can be selected.
    if (std::find(sizes.begin(), sizes.end(), points) == sizes.end()) {
        sizes.push_back(points);
        std::sort(sizes.begin(), sizes.end());
    }
    for (size_t i = 0; i < sizes.size(); ++i) {
        std::string t = std::to_string(sizes[i]);
        SendDlgItemMessage(m_hWnd, VL_FONT_SIZE, CB_ADDSTRING, 0,
                           LPARAM(reinterpret_cast<intptr_t>(t.c_str())));
        if (sizes[i] == points) SendDlgItemMessage(m_hWnd, VL_FONT_SIZE, CB_SETCURSEL, i, 0);
    }
    if (m_cf.Flags & CF_EFFECTS) {
        CheckDlgButton(m_hWnd, VL_FONT_STRIKEOUT, init && init->lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(m_hWnd, VL_FONT_UNDERLINE, init && init->lfUnderline ? BST_CHECKED : BST_UNCHECKED);
        int color = 0;
        for (size_t i = 0; i < std::size(kColors); ++i) {
            SendDlgItemMessage(m_hWnd, VL_FONT_COLOR, CB_ADDSTRING, 0,
                               LPARAM(reinterpret_cast<intptr_t>(kColors[i].first)));
            // Compares the red, green and blue bytes only. A color not in the table leaves row 0,
            // Black, selected.
            if (kColors[i].second == (m_cf.rgbColors & 0xFFFFFF)) color = int(i);
        }
        SendDlgItemMessage(m_hWnd, VL_FONT_COLOR, CB_SETCURSEL, WPARAM(color), 0);
    }
    // Fields without a control, such as the character set, pass from here to the result. This has
    // to come before Preview, which overwrites the fields that do have one.
    if (init) m_work = *init;
    Preview();
    SetWindowLongPtr(::GetDlgItem(m_hWnd, VL_FONT_SAMPLE), GWLP_USERDATA,
                     LONG_PTR(reinterpret_cast<intptr_t>(&g_sample)));
    ::SetFocus(::GetDlgItem(m_hWnd, VL_FONT_FACE));
    // FALSE tells the dialog manager that the focus has been set already.
    return FALSE;
}

// The font the controls describe now, kept for the sample and for OK.
void CFontDialog::Preview() {
    std::string face = ItemText(m_hWnd, VL_FONT_FACE, CurSel(m_hWnd, VL_FONT_FACE));
    // No selection is reported as -1 and is treated as Regular.
    int style = std::max(0, CurSel(m_hWnd, VL_FONT_STYLE));
    int points = std::atoi(ItemText(m_hWnd, VL_FONT_SIZE, CurSel(m_hWnd, VL_FONT_SIZE)).c_str());
    if (points <= 0) points = 10;
    // A negative height asks for character height: 12 points at 96 dpi gives -(12 * 96 / 72) =
    // -16.
    m_work.lfHeight = -MulDiv(points, ScreenDpi(), 72);
    m_work.lfWidth = 0;
    // The weight becomes 400 or 700, so an initial 600 turns into 700 as soon as the dialog opens.
    m_work.lfWeight = style >= 2 ? 700 : 400;
    m_work.lfItalic = BYTE(style & 1);
    if (m_cf.Flags & CF_EFFECTS) {
        m_work.lfStrikeOut = BYTE(IsDlgButtonChecked(m_hWnd, VL_FONT_STRIKEOUT) == BST_CHECKED);
        m_work.lfUnderline = BYTE(IsDlgButtonChecked(m_hWnd, VL_FONT_UNDERLINE) == BST_CHECKED);
        int c = CurSel(m_hWnd, VL_FONT_COLOR);
        m_workColor = c >= 0 ? kColors[c].second : 0;
    }
    // Clearing first and copying at most LF_FACESIZE - 1 characters keeps the name terminated.
    std::memset(m_work.lfFaceName, 0, sizeof m_work.lfFaceName);
    std::strncpy(m_work.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    g_sample = Sample{m_work, m_workColor};
    ::InvalidateRect(::GetDlgItem(m_hWnd, VL_FONT_SAMPLE), nullptr, TRUE);
}

BOOL CFontDialog::OnCommand(WPARAM wp, LPARAM lp) {
    int id = LOWORD(wp), code = HIWORD(wp);
    // The range test needs the ids of the four combo boxes to lie between VL_FONT_FACE and
    // VL_FONT_COLOR. Other commands, OK and Cancel among them, go to the base class.
    if ((code == CBN_SELCHANGE && id >= VL_FONT_FACE && id <= VL_FONT_COLOR) ||
        (code == BN_CLICKED && (id == VL_FONT_STRIKEOUT || id == VL_FONT_UNDERLINE))) {
        Preview();
        return TRUE;
    }
    return CDialog::OnCommand(wp, lp);
}

void CFontDialog::OnOK() {
    Preview();
    LOGFONT* out = m_cf.lpLogFont ? m_cf.lpLogFont : &m_lf;
    *out = m_work;
    // iPointSize is in tenths of a point, hence 720: height -16 at 96 dpi gives 120, that is 12
    // points.
    m_cf.iPointSize = MulDiv(std::abs(m_work.lfHeight), 720, ScreenDpi());
    if (m_cf.Flags & CF_EFFECTS) m_cf.rgbColors = m_workColor;
    // Bold and italic can be set together; the regular flag is set only when neither is.
    m_cf.nFontType = WORD(SCREEN_FONTTYPE | (m_work.lfWeight >= 600 ? BOLD_FONTTYPE : 0) |
                          (m_work.lfItalic ? ITALIC_FONTTYPE : 0) |
                          (m_work.lfWeight < 600 && !m_work.lfItalic ? REGULAR_FONTTYPE : 0));
    EndDialog(IDOK);
}

void CFontDialog::GetCurrentFont(LOGFONT* lf) {
    // While the window exists this gives the choice in progress, afterwards the font that OnOK
    // stored, or the initial one after a cancel.
    if (lf) *lf = m_hWnd ? m_work : *m_cf.lpLogFont;
}

CString CFontDialog::GetStyleName() const {
    const LOGFONT& lf = *m_cf.lpLogFont;
    return kStyles[(lf.lfWeight >= 600 ? 2 : 0) + (lf.lfItalic ? 1 : 0)];
}

BOOL ChooseFont(LPCHOOSEFONT cf) {
    if (!cf || !cf->lpLogFont) return FALSE;
    CFontDialog d(nullptr, cf->Flags);
    // Replaces all the constructor set up, lpLogFont included, so OnOK writes straight into the
    // caller's LOGFONT. That font is read at opening only if the caller's flags have
    // CF_INITTOLOGFONTSTRUCT.
    d.m_cf = *cf;
    INT_PTR r = d.DoModal();
    *cf = d.m_cf;
    return r == IDOK;
}
