/*
 * Runs the dialogs that tell the user how to load and turn the paper when a one-sided printer
 * makes a double-sided print, and how to cut and stack the finished sheets. OnInitDialog turns the
 * paper path or job into texts through the Compose functions, so that data must be filled in
 * before the dialog is shown. The assembly dialog also has three owner-drawn pictures, which read
 * the same job at every paint. Its texts and its diagrams both take their case from
 * AssemblyCaseOf, which keeps them in step.
 */
#include "velsheets/PaperDialogs.h"

#include <algorithm>
#include <string>

#include "gdi/Gdi.h"
#include "ui/CWinApp.h"
#include "ui/DataExchange.h"
#include "ui/StdCommands.h"

namespace {

// The assembly dialog numbers its three pictures from IDC_PICTURE upwards, so 1043, 1044 and 1045
// must stay consecutive in its template.
enum {
    IDC_TEXT_LOWER = 1041,
    IDC_TEXT_UPPER = 1042,
    IDC_HEADING = 1039,
    IDC_PICTURE = 1043,
};

// The layer's dialog does not pass its Help button on, so the prompts hand it to the application.
void ShowHelp(UINT templateId) {
    // Without an application object the Help button does nothing.
    if (CWinApp* app = AfxGetApp()) app->WinHelp(templateId, HELP_CONTEXT);
}

// The picture: first the button's own pictures by its caption, then the chosen bitmap alone.
void AttachPicture(CBitmapButton& button, CWnd* dlg, const CString& name) {
    // AutoLoad must come first because it ties the button to the dialog control. If the named
    // bitmap then fails to load, the button keeps its caption's pictures and its size.
    button.AutoLoad(IDC_PICTURE, dlg);
    if (button.LoadBitmaps(name)) button.SizeToContent();
    button.Invalidate();
}

// The user handles the paper only when the print is double-sided and the printer cannot print both
// sides itself.
bool Prompts(const PaperPath& p) {
    return p.doubleSided && !p.bothSides;
}

} // namespace

BEGIN_MESSAGE_MAP(CInsertPaperDlg, CDialog)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CInsertPaperDlg::CInsertPaperDlg(CWnd* pParent) : CDialog(IDD_INSERT_PAPER, pParent) {}
CInsertPaperDlg::~CInsertPaperDlg() = default;

void CInsertPaperDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEXT_UPPER, m_EditUpper);
    DDX_Control(pDX, IDC_TEXT_LOWER, m_EditLower);
    DDX_Text(pDX, IDC_TEXT_UPPER, m_strUpper);
    DDX_Text(pDX, IDC_TEXT_LOWER, m_strLower);
}

BOOL CInsertPaperDlg::OnInitDialog() {
    // The base call runs the data exchange that attaches the edit controls, so it has to come
    // before the SetWindowText calls below.
    CDialog::OnInitDialog();
    // With no prompt to give, the dialog keeps the texts that the data exchange put in and loads
    // no picture.
    if (!Prompts(m_Paper)) return TRUE;
    const PromptText t = ComposeInsertPaper(m_Paper);
    AttachPicture(m_Picture, this, t.picture);
    m_EditUpper.SetWindowText(t.upper);
    m_EditLower.SetWindowText(t.lower);
    return TRUE;
}

void CInsertPaperDlg::OnHelp() {
    ShowHelp(IDD_INSERT_PAPER);
}

BEGIN_MESSAGE_MAP(CFlipPaperDlg, CDialog)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CFlipPaperDlg::CFlipPaperDlg(CWnd* pParent) : CDialog(IDD_FLIP_PAPER, pParent) {}
CFlipPaperDlg::~CFlipPaperDlg() = default;

void CFlipPaperDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEXT_LOWER, m_EditLower);
    DDX_Control(pDX, IDC_TEXT_UPPER, m_EditUpper);
    DDX_Text(pDX, IDC_TEXT_UPPER, m_strUpper);
    DDX_Text(pDX, IDC_TEXT_LOWER, m_strLower);
}

BOOL CFlipPaperDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!Prompts(m_Paper)) return TRUE;
    // Same steps as the insert prompt, but the flip has its own position rules, so the two prompts
    // can name different sides for the same paper path.
    const PromptText t = ComposeFlipPaper(m_Paper);
    AttachPicture(m_Picture, this, t.picture);
    m_EditUpper.SetWindowText(t.upper);
    m_EditLower.SetWindowText(t.lower);
    return TRUE;
}

void CFlipPaperDlg::OnHelp() {
    ShowHelp(IDD_FLIP_PAPER);
}

BEGIN_MESSAGE_MAP(CAssemblePaperDlg, CDialog)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CAssemblePaperDlg::CAssemblePaperDlg(CWnd* pParent) : CDialog(IDD_ASSEMBLE_PAPER, pParent) {
    // The pictures keep a pointer to the dialog's own job, not a copy, so a job filled in after
    // construction is still what they draw. The index picks the stage: 0 the printed sheet, 1 the
    // separated pieces, 2 the finished result.
    for (int i = 0; i < 3; ++i) {
        m_Pictures[i].m_pJob = &m_Job;
        m_Pictures[i].m_nArea = i;
    }
}
CAssemblePaperDlg::~CAssemblePaperDlg() = default;

void CAssemblePaperDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HEADING, m_Heading);
    DDX_Control(pDX, IDC_TEXT_LOWER, m_EditText);
    DDX_Text(pDX, IDC_HEADING, m_strHeading);
    DDX_Text(pDX, IDC_TEXT_LOWER, m_strText);
}

BOOL CAssemblePaperDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The pictures are attached before the case is tested, so for a job with nothing to assemble
    // they still paint themselves, as plain white.
    for (int i = 0; i < 3; ++i)
        m_Pictures[i].SubclassDlgItem(UINT(IDC_PICTURE + i), this);
    const AssemblyText t = ComposeAssembly(m_Job);
    if (t.kind == AssemblyCase::None) return TRUE;
    m_Heading.SetWindowText(t.heading);
    m_EditText.SetWindowText(t.text);
    return TRUE;
}

void CAssemblePaperDlg::OnHelp() {
    ShowHelp(IDD_ASSEMBLE_PAPER);
}

void CAssemblyPicture::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // The white fill clears the whole item first, since DrawAssemblyDiagram returns without
    // drawing for a job with no assembly case.
    HBRUSH face = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(lpDrawItemStruct->hDC, &lpDrawItemStruct->rcItem, face);
    DeleteObject(face);
    if (m_pJob) DrawAssemblyDiagram(lpDrawItemStruct->hDC, lpDrawItemStruct->rcItem, m_nArea, *m_pJob);
}

namespace {

struct Grid {
    int columns, rows;
};

// The cells of a columns x rows grid fitted into rc with gap pixels between them.
RECT Cell(const RECT& rc, Grid g, int col, int row, int gap) {
    // Whole-pixel division can leave a strip unused at the right and bottom: 100 pixels in 3
    // columns with a gap of 4 give cells 30 wide, and the last one ends at 98. The grid must have
    // at least one column and one row, or this divides by zero.
    const int w = (rc.right - rc.left - gap * (g.columns - 1)) / g.columns;
    const int h = (rc.bottom - rc.top - gap * (g.rows - 1)) / g.rows;
    const int x = rc.left + col * (w + gap), y = rc.top + row * (h + gap);
    return {x, y, x + w, y + h};
}

void Label(HDC hdc, const RECT& cell, const std::string& text) {
    // DrawText takes a rectangle it may change, so it gets a copy. DT_VCENTER works only together
    // with DT_SINGLELINE.
    RECT r = cell;
    DrawText(hdc, text.c_str(), int(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

RECT Inset(const RECT& rc, int d) {
    return {rc.left + d, rc.top + d, rc.right - d, rc.bottom - d};
}

// A 4 x 3 sheet-shaped box centred in rc, wider than high for a wide grid.
RECT Sheet(const RECT& rc, Grid g) {
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    int sw = w, sh = h;
    // The box gets the ratio columns to rows, and cross-multiplying compares it with the ratio of
    // rc without fractions. In an area of 200 x 100, a 3 x 1 grid gives 300 > 200, so the full
    // width is kept and the height becomes 66; a 2 x 2 grid gives a box of 100 x 100. The max
    // keeps a very thin box at least one pixel thick.
    if (g.columns * h > g.rows * w)
        sh = std::max(1, w * g.rows / g.columns);
    else
        sw = std::max(1, h * g.columns / g.rows);
    const int x = rc.left + (w - sw) / 2, y = rc.top + (h - sh) / 2;
    return {x, y, x + sw, y + sh};
}

} // namespace

void DrawAssemblyDiagram(HDC hdc, const RECT& rc, int area, const AssemblyJob& job) {
    const AssemblyCase kind = AssemblyCaseOf(job);
    if (kind == AssemblyCase::None) return;
    const AssemblyValues& v = job.v;
    // Raising the counts to 1 protects the divisions in Sheet and Cell from a job with no rows or
    // columns.
    const Grid pieces{std::max(1, v.columns), std::max(1, v.rows)};
    // Four columns and two rows paired across make 2 x 2 stacks; paired down they make 4 x 1. The
    // max calls stop a single row or column from being halved to zero.
    const bool book = kind == AssemblyCase::Foldbook;
    // A Foldbook stack is two forms along the pairing.
    const Grid stacks = !book          ? pieces
                        : v.pairedDown ? Grid{pieces.columns, std::max(1, pieces.rows / 2)}
                                       : Grid{std::max(1, pieces.columns / 2), pieces.rows};

    HPEN ink = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    // A dotted pen has to be one pixel wide, as GDI draws wider PS_DOT pens solid.
    HPEN cut = CreatePen(PS_DOT, 1, RGB(192, 0, 0));
    HBRUSH paper = CreateSolidBrush(RGB(255, 255, 255));
    HBRUSH shade = CreateSolidBrush(RGB(224, 224, 224));
    HGDIOBJ oldPen = SelectObject(hdc, ink);
    HGDIOBJ oldBrush = SelectObject(hdc, paper);
    SetBkMode(hdc, TRANSPARENT);
    const RECT box = Inset(rc, 4);

    if (area == 0) {
        // The printed sheet, or for an oversized calendar the sheets it is tiled over; A and C marked.
        const RECT sheet = Sheet(box, pieces);
        Rectangle(hdc, sheet.left, sheet.top, sheet.right, sheet.bottom);
        // Oversized pieces are separate sheets and get a small gap; in the other cases the forms
        // share one sheet and touch.
        const int gap = kind == AssemblyCase::Oversized ? 2 : 0;
        for (int r = 0; r < pieces.rows; ++r)
            for (int c = 0; c < pieces.columns; ++c) {
                const RECT cell = Cell(sheet, pieces, c, r, gap);
                Rectangle(hdc, cell.left, cell.top, cell.right, cell.bottom);
            }
        if (book) {
            // The cuts between the stacks.
            SelectObject(hdc, cut);
            // Counting starts at 1 because the sheet's outer edges are not cuts; a single column
            // of stacks gets no line here.
            for (int c = 1; c < stacks.columns; ++c) {
                const int x = sheet.left + (sheet.right - sheet.left) * c / stacks.columns;
                MoveToEx(hdc, x, sheet.top, nullptr);
                LineTo(hdc, x, sheet.bottom);
            }
            for (int r = 1; r < stacks.rows; ++r) {
                const int y = sheet.top + (sheet.bottom - sheet.top) * r / stacks.rows;
                MoveToEx(hdc, sheet.left, y, nullptr);
                LineTo(hdc, sheet.right, y);
            }
            SelectObject(hdc, ink);
        }
        if (kind != AssemblyCase::Oversized) {
            Label(hdc, Cell(sheet, pieces, 0, 0, 0), "A");
            Label(hdc, Cell(sheet, pieces, pieces.columns - 1, pieces.rows - 1, 0), "C");
        } else {
            for (int r = 0; r < pieces.rows; ++r)
                for (int c = 0; c < pieces.columns; ++c) {
                    // In 3 columns and 2 rows, the middle cell of the lower row is sheet 5 when
                    // printed across first (1 * 3 + 1, plus 1) and sheet 4 when printed down first
                    // (1 * 2 + 1, plus 1).
                    const int n = v.acrossFirst ? r * pieces.columns + c : c * pieces.rows + r;
                    Label(hdc, Cell(sheet, pieces, c, r, gap), std::to_string(n + 1));
                }
        }
    } else if (area == 1) {
        // The separated pieces or stacks, numbered from the top of the pile they make.
        const Grid g = stacks;
        const RECT sheet = Sheet(box, g);
        for (int r = 0; r < g.rows; ++r)
            for (int c = 0; c < g.columns; ++c) {
                // n counts from 0 at the top of the pile. For 2 x 2 Foldbook stacks the lower
                // right one gets 0 and is labelled 1, while the upper left one gets 3 and is
                // labelled 4. For an oversized single row both print orders give the same number.
                int n;
                if (kind == AssemblyCase::Oversized)
                    n = v.acrossFirst || g.rows == 1 ? r * g.columns + c : c * g.rows + r;
                else if (book) // lower stacks go on the upper ones, right ones on the left
                    n = (g.rows - 1 - r) * g.columns + (g.columns - 1 - c);
                else // left on right, upper rows on lower
                    n = r * g.columns + c;
                const RECT cell = Cell(sheet, g, c, r, 4);
                // The shaded box goes first, so the paper box drawn over it leaves a two-pixel
                // shadow at the right and bottom.
                SelectObject(hdc, shade);
                Rectangle(hdc, cell.left + 2, cell.top + 2, cell.right, cell.bottom);
                SelectObject(hdc, paper);
                Rectangle(hdc, cell.left, cell.top, cell.right - 2, cell.bottom - 2);
                Label(hdc, cell, std::to_string(n + 1));
            }
    } else if (kind == AssemblyCase::Oversized) {
        // The calendar laid out whole, its sheets butted together.
        const RECT whole = Sheet(box, pieces);
        Rectangle(hdc, whole.left, whole.top, whole.right, whole.bottom);
        // Here the dotted pen marks the seams between the sheets.
        SelectObject(hdc, cut);
        for (int c = 1; c < pieces.columns; ++c) {
            const int x = whole.left + (whole.right - whole.left) * c / pieces.columns;
            MoveToEx(hdc, x, whole.top, nullptr);
            LineTo(hdc, x, whole.bottom);
        }
        for (int r = 1; r < pieces.rows; ++r) {
            const int y = whole.top + (whole.bottom - whole.top) * r / pieces.rows;
            MoveToEx(hdc, whole.left, y, nullptr);
            LineTo(hdc, whole.right, y);
        }
        SelectObject(hdc, ink);
    } else if (!book) {
        // One stack of forms with A on top.
        const RECT top = Sheet(Inset(box, 6), Grid{3, 4});
        // The sheets are drawn from the back, shifted by 9, 6 and 3 pixels, so each one covers
        // most of the sheet behind it. The two insets leave 10 pixels of margin, enough to keep
        // the largest shift inside the picture.
        for (int k = 3; k >= 1; --k)
            Rectangle(hdc, top.left + 3 * k, top.top + 3 * k, top.right + 3 * k, top.bottom + 3 * k);
        Rectangle(hdc, top.left, top.top, top.right, top.bottom);
        Label(hdc, top, "A");
    } else {
        // The folded book: B and C inside, stapled along the fold.
        const RECT page = Sheet(Inset(box, 4), Grid{3, 4});
        const int mid = (page.left + page.right) / 2;
        SelectObject(hdc, shade);
        // Rectangle leaves out its right edge, so mid + 1 puts the left page's border on pixel
        // mid, where the right page's border also falls. The fold is therefore a single line.
        Rectangle(hdc, page.left, page.top, mid + 1, page.bottom);
        SelectObject(hdc, paper);
        Rectangle(hdc, mid, page.top, page.right, page.bottom);
        Label(hdc, {page.left, page.top, mid, page.bottom}, "B");
        Label(hdc, {mid, page.top, page.right, page.bottom}, "C");
        const int h = page.bottom - page.top;
        // The staples sit at one quarter and three quarters of the height: 50 and 150 on a page
        // 200 high. Each covers the fold pixel and one pixel on either side of it.
        for (int k : {1, 3}) {
            const int y = page.top + h * k / 4;
            Rectangle(hdc, mid - 1, y - 3, mid + 2, y + 3);
        }
    }

    // The old pen and brush go back first, because GDI does not delete a pen or brush that is
    // still selected into a device context.
    SelectObject(hdc, oldPen);
    SelectObject(hdc, oldBrush);
    DeleteObject(ink);
    DeleteObject(cut);
    DeleteObject(paper);
    DeleteObject(shade);
}
