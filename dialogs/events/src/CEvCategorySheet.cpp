/*
 * Edits the categories of the application through a combo of names and two pages, one for the
 * picture and one for the text. Loading copies a category into the pages' values; the controls
 * change those copies, and each change renews the sheet's description line. The copies go back
 * into the category on OK, or when another category is picked and the user agrees to save. Add and
 * Delete act on the application's category array at once, without waiting for OK. The picture
 * page's base class and PickFont do not depend on the sheet, so other dialogs can use them.
 */
#include "velentry/CEvCategorySheet.h"

#include "data/CEventStyle.h"
#include "data/CStyleArray.h"
#include "data/CategoryFile.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "services/CVelmainApp.h"
#include "ui/CFileDialog.h"
#include "ui/CFontDialog.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"
#include "veltools/VLOrrery.h"

#include <cstring>

namespace {

constexpr UINT IDD_CATEGORY_SHEET = 648, IDD_PICTURE_PAGE = 6704, IDD_FONT_PAGE = 6710;
constexpr int IDC_TAB_AREA = 4024, IDC_CATEGORIES = 650, IDC_ADD = 4022, IDC_DELETE = 4023,
              IDC_DESCRIPTION = 4021;
constexpr int IDC_PATH = 1024, IDC_PREVIEW_AREA = 1025, IDC_PREVIEW = 1023, IDC_BROWSE = 1016,
              IDC_CLEAR = 296, IDC_ALBUM = 1038, IDC_COLOR = 561;
// The radio between these two, 1020, is right alignment: the ids follow the order of the
// justification index.
constexpr int IDC_FONTS = 471, IDC_ALL_CAPS = 1034, IDC_LEFT = 1019, IDC_CENTER = 1021;
constexpr UINT IDS_PRODUCT = 6663, IDS_SAVE_SETTINGS = 61469, IDS_GRAPHIC_FILTER = 59150;

CString Text(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

CVelmainApp& App() {
    return *GetVelmainApp();
}

CStyleArray& Categories() {
    return App().m_Categories;
}

void CheckRadio(CWnd* page, int first, int last, int checked) {
    ::CheckRadioButton(page->m_hWnd, first, last, checked);
}

} // namespace

// ---- Style page

BEGIN_MESSAGE_MAP(CEvStyleFontDlg, CPropertyPage)
ON_BN_CLICKED(IDC_FONTS, OnFonts)
ON_BN_CLICKED(IDC_ALL_CAPS, OnAllCaps)
ON_COMMAND_RANGE(IDC_LEFT, IDC_CENTER, OnJustify)
END_MESSAGE_MAP()

CEvStyleFontDlg::CEvStyleFontDlg() : CPropertyPage(IDD_FONT_PAGE) {}

// Fills the values only; LoadPages calls Show afterwards to bring them into the controls.
void CEvStyleFontDlg::Load(const CEventStyle& category) {
    m_values = LoadFontValues(category);
}

void CEvStyleFontDlg::Show() {
    // A page without a window has nothing to set yet; its OnInitDialog calls Show again with the
    // values loaded by then.
    if (!m_hWnd) return;
    ::CheckDlgButton(m_hWnd, IDC_ALL_CAPS, m_values.allCaps ? BST_CHECKED : BST_UNCHECKED);
    // Index 2 checks 1019 + 2 = 1021, center; an index of -1 matches no button and leaves all
    // three clear.
    for (int id = IDC_LEFT; id <= IDC_CENTER; ++id)
        ::CheckDlgButton(m_hWnd, id, id - IDC_LEFT == m_values.justification ? BST_CHECKED : BST_UNCHECKED);
}

BOOL CEvStyleFontDlg::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    Show();
    return TRUE;
}

// Runs the font dialog on the values and returns TRUE when a font was picked; Cancel leaves them
// untouched. The dialog gives its size in tenths of a point, so 12 points arrive as 120 and are
// stored as 120 / 5 = 24. A size of 0 keeps the old one.
BOOL PickFont(CategoryFontValues& values) {
    LOGFONT lf = values.Font();
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS);
    dlg.m_cf.rgbColors = values.textColor;
    if (dlg.DoModal() != IDOK) return FALSE;
    const LOGFONT& chosen = *dlg.m_cf.lpLogFont;
    values.font = chosen;
    // Font() puts these separately kept fields over the stored font, so they have to follow the
    // pick, or the next call would bring the old height, weight and effects back.
    values.height = chosen.lfHeight;
    values.weight = chosen.lfWeight;
    values.italic = chosen.lfItalic;
    values.underline = chosen.lfUnderline;
    values.strikeOut = chosen.lfStrikeOut;
    values.textColor = dlg.GetColor();
    // Half points, so that the size stored with the category matches the font picked.
    if (dlg.GetSize() > 0) values.size = WORD(dlg.GetSize() / 5);
    return TRUE;
}

void CEvStyleFontDlg::OnFonts() {
    if (!PickFont(m_values)) return;
    if (m_pSheet) {
        m_pSheet->UpdateDescription();
        // The preview may be drawn in the text colour, which EventColor takes from this page, so a
        // new font colour needs a repaint there.
        if (m_pSheet->m_PicturePage.m_hWnd) m_pSheet->m_PicturePage.Changed();
    }
}

void CEvStyleFontDlg::OnAllCaps() {
    m_values.allCaps = ::IsDlgButtonChecked(m_hWnd, IDC_ALL_CAPS) == BST_CHECKED;
    if (m_pSheet) m_pSheet->UpdateDescription();
}

void CEvStyleFontDlg::OnJustify(UINT id) {
    m_values.justification = int(id) - IDC_LEFT;
    if (m_pSheet) m_pSheet->UpdateDescription();
}

// ---- Picture page

BEGIN_MESSAGE_MAP(CPicturePreview, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CPicturePreview::OnPaint() {
    PAINTSTRUCT ps{};
    HDC h = ::BeginPaint(m_hWnd, &ps);
    {
        // The handle belongs to BeginPaint and EndPaint, so dc must give it up with Detach before
        // its scope ends.
        CDC dc;
        dc.Attach(h);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        if (m_pPage) m_pPage->DrawPreview(&dc, client);
        dc.Detach();
    }
    ::EndPaint(m_hWnd, &ps);
}

BEGIN_MESSAGE_MAP(CPictureChoicePage, CPropertyPage)
ON_COMMAND_RANGE(IDC_USE_PICTURE_COLOR, IDC_USE_SPECIFIED_COLOR, OnColorRadio)
ON_COMMAND_RANGE(IDC_FORMAT_SMALL, IDC_FORMAT_NONE, OnFormatRadio)
ON_CBN_SELCHANGE(IDC_COLOR, OnColorPicked)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_CLEAR, OnClear)
ON_BN_CLICKED(IDC_ALBUM, OnAlbum)
ON_BN_CLICKED(IDC_PREVIEW, OnPreviewSwitch)
ON_MESSAGE(WM_PICTURE_RESULT, OnPictureResult)
END_MESSAGE_MAP()

CPictureChoicePage::CPictureChoicePage() : CPropertyPage(IDD_PICTURE_PAGE) {
    // The preview control paints nothing by itself; it calls back through this pointer to the
    // page's DrawPreview.
    m_PreviewArea.m_pPage = this;
}

// Carries m_values into the preview and its style, repaints, and then tells the derived page. It
// has to run after every change of the values, and it does not touch the controls, which is the
// work of Show.
void CPictureChoicePage::Changed() {
    // A new file only when it is another: the preview keeps what it loaded and what the user said of it.
    if (std::strcmp(*m_Preview.Filename(), m_values.path) != 0) m_Preview.SetFilename(m_values.path);
    m_PreviewStyle.SetColorOverride(m_values.color);
    m_PreviewStyle.SetColorSource(m_values.ColorSource());
    // Without a picture the format is 0, whatever radio is still checked.
    m_PreviewStyle.SetFormat(m_values.path.IsEmpty() ? 0 : m_values.Format());
    if (m_PreviewArea.m_hWnd) m_PreviewArea.Invalidate();
    OnValuesChanged();
}

// Brings the values into the controls without renewing the preview's style, so Changed must have
// run for values that are new.
void CPictureChoicePage::Show() {
    if (!m_hWnd) return;
    ::SetDlgItemText(m_hWnd, IDC_PATH, m_values.path);
    CheckRadio(this, IDC_USE_PICTURE_COLOR, IDC_USE_SPECIFIED_COLOR, m_values.colorRadio);
    CheckRadio(this, IDC_FORMAT_SMALL, IDC_FORMAT_NONE, m_values.formatRadio);
    m_Color.SetSelectionByRGB(m_values.color);
    // The colour combo counts only for the specified colour and is disabled for the other two
    // sources.
    m_Color.EnableWindow(m_values.colorRadio == IDC_USE_SPECIFIED_COLOR);
    ::CheckDlgButton(m_hWnd, IDC_PREVIEW, m_bPreview ? BST_CHECKED : BST_UNCHECKED);
    if (m_PreviewArea.m_hWnd) m_PreviewArea.Invalidate();
}

BOOL CPictureChoicePage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_Color.SubclassDlgItem(IDC_COLOR, this);
    // The list must be filled before Show, which selects the entry of the current colour in it.
    m_Color.FillComboBox(0);
    m_PreviewArea.SubclassDlgItem(IDC_PREVIEW_AREA, this);
    Show();
    return TRUE;
}

// The shift by 1 and the inset by 2 leave 3 pixels free at the left and top and 1 at the right and
// bottom: a client area of 0, 0, 100, 80 gives 3, 3, 99, 79.
CRect CPictureChoicePage::PreviewArea(const RECT& client) {
    CRect area(client);
    area.OffsetRect(1, 1);
    area.DeflateRect(2, 2);
    return area;
}

void CPictureChoicePage::DrawPreview(CDC* dc, const RECT& client) {
    CRect area = PreviewArea(client);
    // With the preview off, no file chosen or a file marked to be ignored, the area is filled with
    // the button colour, which also wipes the picture drawn before.
    if (m_bPreview && !m_values.path.IsEmpty() && !m_Preview.GetIgnore()) {
        m_Preview.Display(dc, &area, m_PreviewStyle, EventColor());
    } else {
        dc->FillSolidRect(&area, ::GetSysColor(COLOR_BTNFACE));
    }
}

void CPictureChoicePage::OnColorRadio(UINT id) {
    m_values.colorRadio = int(id);
    m_Color.EnableWindow(m_values.colorRadio == IDC_USE_SPECIFIED_COLOR);
    Changed();
}

void CPictureChoicePage::OnFormatRadio(UINT id) {
    m_values.formatRadio = int(id);
    Changed();
}

void CPictureChoicePage::OnColorPicked() {
    m_values.color = m_Color.GetSelectedColor();
    Changed();
}

void CPictureChoicePage::OnBrowse() {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    Text(IDS_GRAPHIC_FILTER));
    // lpstrInitialDir only points at the text, so this copy has to live until DoModal returns.
    const CString start = App().m_Settings.m_CurrentGraphicsDir;
    dlg.m_ofn.lpstrInitialDir = start;
    if (dlg.DoModal() != IDOK) return;
    m_values.path = dlg.GetPathName();
    // The next Browse starts in the folder of this pick.
    App().m_Settings.m_CurrentGraphicsDir = m_values.path.GetDirectoryWithDrive();
    ::SetDlgItemText(m_hWnd, IDC_PATH, m_values.path);
    Changed();
}

void CPictureChoicePage::OnClear() {
    m_values.path.Empty();
    ::SetDlgItemText(m_hWnd, IDC_PATH, "");
    Changed();
}

// Only opens the picture chooser; OnPictureResult takes the choice over.
void CPictureChoicePage::OnAlbum() {
    VLOrrery::LaunchOrrery(this);
}

LRESULT CPictureChoicePage::OnPictureResult(WPARAM wParam, LPARAM) {
    if (wParam == 0) return 0;
    const CString chosen = VLOrrery::GetPicFilename();
    // An empty name keeps the picture the page already has.
    if (chosen.IsEmpty()) return 0;
    m_values.path = chosen;
    ::SetDlgItemText(m_hWnd, IDC_PATH, m_values.path);
    Changed();
    return 0;
}

// The switch is no part of m_values, so it neither marks the category as changed nor gets saved.
void CPictureChoicePage::OnPreviewSwitch() {
    m_bPreview = ::IsDlgButtonChecked(m_hWnd, IDC_PREVIEW) == BST_CHECKED;
    if (m_PreviewArea.m_hWnd) m_PreviewArea.Invalidate();
}

void CEvStylePictureDlg::Load(CEventStyle& category) {
    m_pCategory = &category;
    m_values = LoadPictureValues(category);
    m_bLoaded = TRUE;
    Changed();
}

void CEvStylePictureDlg::OnValuesChanged() {
    if (m_pSheet) m_pSheet->UpdateDescription();
}

// Asked at each paint, so the preview follows the text page; without a sheet it is 0, black.
COLORREF CEvStylePictureDlg::EventColor() {
    return m_pSheet ? m_pSheet->m_FontPage.m_values.textColor : 0;
}

// ---- The sheet

BEGIN_MESSAGE_MAP(CEvCategorySheet, VLTabSheet)
ON_BN_CLICKED(IDC_ADD, OnAdd)
ON_BN_CLICKED(IDC_DELETE, OnDelete)
ON_CBN_SELCHANGE(IDC_CATEGORIES, OnCategoryPicked)
ON_CBN_EDITCHANGE(IDC_CATEGORIES, OnCategoryTyped)
END_MESSAGE_MAP()

CEvCategorySheet::CEvCategorySheet(UINT nStartPage)
    : VLTabSheet(IDD_CATEGORY_SHEET, IDC_TAB_AREA, nullptr, nStartPage) {
    // The start page number counts in this order: 0 is the picture page, 1 the text page.
    AddPage(&m_PicturePage);
    AddPage(&m_FontPage);
    SetAutoSize(TRUE);
    if (CVelmainApp* app = GetVelmainApp(); app && app->m_pDefaultCategory) {
        m_pCurrent = app->m_pDefaultCategory;
        m_strCurrent = m_pCurrent->Name();
    }
}

BOOL CEvCategorySheet::Create() {
    // The pages reach the sheet through these pointers, so they are set before the base class
    // creates any window.
    m_FontPage.m_pSheet = this;
    m_PicturePage.m_pSheet = this;
    if (!VLTabSheet::Create()) return FALSE;
    m_Categories.SubclassDlgItem(IDC_CATEGORIES, this);
    FillCategories();
    m_Categories.SelectString(-1, Text(61472));
    if (m_pCurrent) LoadPages(*m_pCurrent);
    SetButtons();
    return TRUE;
}

void CEvCategorySheet::FillCategories() {
    m_Categories.ResetContent();
    const CStyleArray& list = Categories();
    for (POSITION p = list.GetHeadPosition(); p;) {
        // GetNext moves p on, so the position of the current entry is kept for GetStylePtr.
        POSITION at = p;
        list.GetNext(p);
        if (CEventStyle* s = list.GetStylePtr(at)) m_Categories.AddString(s->Name());
    }
}

void CEvCategorySheet::LoadPages(CEventStyle& category) {
    // The text page goes first, because loading the picture page runs Changed, which already
    // describes both pages; the other order would briefly mix the new picture with the old text.
    m_FontPage.Load(category);
    m_PicturePage.Load(category);
    m_FontPage.Show();
    m_PicturePage.Show();
    UpdateDescription();
}

// Finds the category by its name each time instead of trusting m_pCurrent, which a deletion can
// leave stale. A name not found gives the normal category.
CEventStyle* CEvCategorySheet::CurrentCategory() const {
    CStyleArray& list = Categories();
    CString name = m_strCurrent;
    POSITION pos = list.GetStyleByName(name);
    return list.GetStylePtr(pos ? pos : list.GetNormalStyle());
}

void CEvCategorySheet::UpdateDescription() {
    if (m_hWnd)
        ::SetDlgItemText(m_hWnd, IDC_DESCRIPTION,
                         DescribeCategory(m_FontPage.m_values, m_PicturePage.m_values));
}

void CEvCategorySheet::SetButtons() {
    if (!m_hWnd) return;
    CString text;
    m_Categories.GetWindowText(text);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ADD), CanAddCategory(text, Categories()));
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_DELETE), CanDeleteCategory(text, Categories()));
}

void CEvCategorySheet::OnCategoryTyped() {
    SetButtons();
}

// Makes a category from what the pages show now. Unsaved changes thus go into the new category,
// while the one edited before keeps its stored values.
void CEvCategorySheet::OnAdd() {
    CString name;
    m_Categories.GetWindowText(name);
    if (!CanAddCategory(name, Categories())) return;
    const CategoryFontValues& font = m_FontPage.m_values;
    const CategoryPictureValues& picture = m_PicturePage.m_values;
    POSITION graphic =
        picture.path.IsEmpty() ? nullptr : App().m_EmbeddedPictures.AddGraphicFromFilename(picture.path);
    LOGFONT lf = font.Font();
    POSITION made = CreateStyle(name, font.size, &lf, font.textColor, font.Alignment(), font.allCaps, graphic,
                                0, picture.Format(), picture.ColorSource(), picture.color);
    FillCategories();
    CEventStyle* style = Categories().GetStylePtr(made);
    if (style) {
        // The match has to be exact: a search by prefix for "Work" could stop at "Workshop". The
        // pages need no reload, since the new category was made from their values.
        m_Categories.SetCurSel(m_Categories.FindStringExact(-1, style->Name()));
        m_strCurrent = style->Name();
        m_pCurrent = style;
    }
    SetButtons();
}

void CEvCategorySheet::OnDelete() {
    CString name;
    m_Categories.GetWindowText(name);
    if (!CanDeleteCategory(name, Categories())) return;
    CStyleArray& list = Categories();
    if (POSITION pos = list.GetStyleByName(name)) list.DeleteStyle(pos);
    FillCategories();
    // m_pCurrent may point at the category just deleted, so name and pointer are both renewed
    // before the pages load again. Unsaved changes on the pages are lost here.
    m_strCurrent.Empty();
    m_pCurrent = CurrentCategory();
    if (m_pCurrent) LoadPages(*m_pCurrent);
    m_Categories.SetCurSel(0);
    SetButtons();
}

void CEvCategorySheet::OnCategoryPicked() {
    const int at = m_Categories.GetCurSel();
    if (at < 0) return;
    CString picked;
    m_Categories.GetLBText(at, picked);
    // m_strCurrent still holds the previous name, so this is the category being left. The question
    // must come before the name changes; after No, LoadPages overwrites the edits.
    CEventStyle* current = CurrentCategory();
    if (current &&
        (FontDiffers(m_FontPage.m_values, *current) || PictureDiffers(m_PicturePage.m_values, *current))) {
        const CString question = Text(IDS_SAVE_SETTINGS) + " " + m_strCurrent + "?";
        if (::MessageBox(m_hWnd, question, Text(IDS_PRODUCT), MB_YESNO | MB_ICONQUESTION) == IDYES)
            SaveCategory(*current, m_FontPage.m_values, m_PicturePage.m_values);
    }
    m_strCurrent = picked;
    m_pCurrent = CurrentCategory();
    if (m_pCurrent) LoadPages(*m_pCurrent);
    // The edit field may not show the pick yet: the buttons go by the picked name.
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_ADD), CanAddCategory(picked, Categories()));
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_DELETE), CanDeleteCategory(picked, Categories()));
}

void CEvCategorySheet::OnOK() {
    // A page that refuses its contents keeps the sheet open with nothing saved. Otherwise only the
    // category shown is stored here, as those left earlier were dealt with when another was
    // picked.
    if (!ApplyPages()) return;
    if (CEventStyle* current = CurrentCategory())
        SaveCategory(*current, m_FontPage.m_values, m_PicturePage.m_values);
    EndDialog(IDOK);
}
