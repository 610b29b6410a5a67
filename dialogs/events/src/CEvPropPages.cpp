/*
 * Runs the style, picture and banner pages of the event property sheet. Each page fills its
 * m_values from the sheet's event, or from category and program defaults, and its Save passes them
 * on to the sheet's working override, banner and rule. The picture and banner previews also use
 * the Style page's values, so they call EnsureLoaded on that page first in case it was never
 * opened. The banner page's sample windows hold no drawing code of their own and paint through
 * PaintSample.
 */
#include "velentry/CEvPropSheet.h"

#include "data/CEmbeddedObjList.h"
#include "data/CEventList.h"
#include "data/CEventStyle.h"
#include "data/CGraphic.h"
#include "data/EventLists.h"
#include "data/VLEvent.h"
#include "drawing/Shades.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "services/CVelmainApp.h"
#include "ui/Controls.h"
#include "velbase/VLGdiUtil.h"

#include <cstring>

namespace {

constexpr UINT IDD_STYLE_PAGE = 6703, IDD_BANNER_PAGE = 6702;
constexpr int IDC_LEFT = 1019, IDC_CENTER = 1021, IDC_BOX_DAY = 1022, IDC_SHADING = 1024,
              IDC_DATE_COLOR = 1025, IDC_ALL_CAPS = 1034, IDC_FONTS = 471, IDC_PRIORITY = 678;
constexpr int IDC_NONE = 554, IDC_BOX = 556, IDC_BANNER = 557, IDC_PATTERN = 560, IDC_EFFECT_COLOR = 561;
constexpr int IDC_DAYS = 1043, IDC_BOX_FIRST = 1044, IDC_BOX_LAST = 1046, IDC_BAR = 1047, IDC_BAR_LEFT = 1049,
              IDC_BAR_RIGHT = 1050;
// The order matters: entry i is the control that m_Samples[i] subclasses, so m_Samples needs at
// least as many elements.
constexpr int kSampleIds[] = {IDC_DAYS, 1044, 1045, 1046, IDC_BAR, IDC_BAR_LEFT, IDC_BAR_RIGHT};
constexpr int IDC_PICTURE_PATH = 1024;
constexpr UINT IDS_SAMPLE = 7901, IDS_SAMPLE_FACE = 7902;
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

CString Text(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

CVelmainApp& App() {
    return *GetVelmainApp();
}

// The Style page starts a new event with this colour and also hands it to SaveEventStyle. The
// banner page's Load reads the same slot.
COLORREF DefaultDateColor() {
    return App().m_Settings.m_Colors[15];
}

BOOL Checked(HWND page, int id) {
    return ::IsDlgButtonChecked(page, id) == BST_CHECKED;
}

// The event's own override, unless the sheet is on a new event or another category.
const VLStyleOvride* EventOverride(const CEvPropSheet& sheet) {
    // The result points into the event itself, so it must not be kept longer than the event.
    return sheet.m_pEvent && !sheet.m_bCategoryChanged ? &sheet.m_pEvent->styleOverride : nullptr;
}

} // namespace

// ---- Style page

BEGIN_MESSAGE_MAP(CEvPropStyleDlg, CPropertyPage)
ON_BN_CLICKED(IDC_FONTS, OnFonts)
ON_CBN_SELCHANGE(IDC_DATE_COLOR, OnColorPicked)
END_MESSAGE_MAP()

CEvPropStyleDlg::CEvPropStyleDlg() : CPropertyPage(IDD_STYLE_PAGE) {}

// Only the text values depend on EventOverride and so drop the event's own style after a category
// change. Date colour, pattern, boxed day and priority come from the event whatever the category.
void CEvPropStyleDlg::Load() {
    const CEvPropSheet& sheet = *m_pSheet;
    m_values.text = EventTextValues(sheet.Category(), EventOverride(sheet));
    if (const VLEvent* e = sheet.m_pEvent) {
        m_values.dateColor = e->bannerData.dayColor;
        m_values.pattern = e->bannerData.dayPattern;
        m_values.boxDay = e->bannerData.boxDay;
        m_values.priority = e->rule.priority;
    } else {
        m_values.dateColor = DefaultDateColor();
        m_values.pattern = 0;
        m_values.boxDay = FALSE;
        // A new event takes the priority of the current event list if lists are in use and that
        // one is found, otherwise the program's default.
        const CEventList* list =
            App().m_Settings.m_nFirstEventList ? GetEventList(App().GetCurrentEventListIndex()) : nullptr;
        m_values.priority = list ? list->GetDefaultPriority() : App().m_Settings.m_nDefaultPriority;
    }
    // A priority without an entry of its own falls back to entry 0, the blank one.
    const int entry = PriorityEntryOf(m_values.priority);
    m_values.entry = entry < 0 ? 0 : entry;
    m_bLoaded = TRUE;
}

BOOL CEvPropStyleDlg::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    EnsureLoaded();
    m_Color.SubclassDlgItem(IDC_DATE_COLOR, this);
    m_Color.FillComboBox(0);
    m_Shade.SubclassDlgItem(IDC_SHADING, this);
    m_Shade.FillComboBox(0);
    HWND priority = ::GetDlgItem(m_hWnd, IDC_PRIORITY);
    ::SendMessage(priority, CB_RESETCONTENT, 0, 0);
    ::SendMessage(priority, CB_ADDSTRING, 0, LPARAM(""));
    // With the blank at index 0, the numbers 1 to 10 sit at the index of the same value as long as
    // the combo does not sort.
    for (int p = 1; p <= 10; ++p)
        ::SendMessage(priority, CB_ADDSTRING, 0, LPARAM(LPCSTR(VLFormat("%d", p))));
    Show();
    return TRUE;
}

// Copies m_values to the controls and does nothing before the window exists, when OnInitDialog
// will do it later.
void CEvPropStyleDlg::Show() {
    if (!m_hWnd) return;
    m_Color.SetSelectionByRGB(m_values.dateColor);
    m_Shade.SetColor(m_values.dateColor);
    m_Shade.SetSelection(m_values.pattern);
    ::CheckDlgButton(m_hWnd, IDC_BOX_DAY, m_values.boxDay ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_ALL_CAPS, m_values.text.allCaps ? BST_CHECKED : BST_UNCHECKED);
    // The button's distance from IDC_LEFT is the justification: 1019 stands for 0, 1020 for 1 and
    // 1021 for 2. A value of -1 leaves all three unchecked.
    for (int id = IDC_LEFT; id <= IDC_CENTER; ++id)
        ::CheckDlgButton(m_hWnd, id,
                         id - IDC_LEFT == m_values.text.justification ? BST_CHECKED : BST_UNCHECKED);
    ::SendDlgItemMessage(m_hWnd, IDC_PRIORITY, CB_SETCURSEL, WPARAM(m_values.entry), 0);
}

// Without a window m_values stays as loaded, so a page that was never opened can still be saved or
// compared. A combo without a selection keeps the earlier value too.
void CEvPropStyleDlg::ReadControls() {
    if (!m_hWnd) return;
    if (m_Color.GetCurSel() >= 0) m_values.dateColor = m_Color.GetSelectedColor();
    if (m_Shade.GetCurSel() >= 0) m_values.pattern = WORD(m_Shade.GetSelection());
    m_values.boxDay = Checked(m_hWnd, IDC_BOX_DAY);
    m_values.text.allCaps = Checked(m_hWnd, IDC_ALL_CAPS);
    // Stays -1 if none of the buttons is checked.
    m_values.text.justification = -1;
    for (int id = IDC_LEFT; id <= IDC_CENTER; ++id)
        if (Checked(m_hWnd, id)) m_values.text.justification = id - IDC_LEFT;
    // This is the combo index, not the priority; m_values.priority keeps the loaded number, and
    // SaveEventStyle receives both.
    m_values.entry = int(::SendDlgItemMessage(m_hWnd, IDC_PRIORITY, CB_GETCURSEL, 0, 0));
}

// Reading here brings m_values up to date before another page takes its colours and pattern from
// them.
BOOL CEvPropStyleDlg::OnKillActive() {
    ReadControls();
    return CPropertyPage::OnKillActive();
}

void CEvPropStyleDlg::Save() {
    ReadControls();
    CEvPropSheet& sheet = *m_pSheet;
    SaveEventStyle(m_values, sheet.Category(), DefaultDateColor(), sheet.m_Override, sheet.m_Banner,
                   sheet.m_Rule);
}

// Compares the text values alone; date colour, pattern, boxed day and priority have no part in the
// answer.
BOOL CEvPropStyleDlg::SameAsCategory() {
    ReadControls();
    return SameTextAsCategory(m_values.text, m_pSheet->Category());
}

void CEvPropStyleDlg::OnFonts() {
    // PickFont works on m_values.text, so caps and justification ticked since the last read must
    // be in there first.
    ReadControls();
    PickFont(m_values.text);
}

void CEvPropStyleDlg::OnColorPicked() {
    m_values.dateColor = m_Color.GetSelectedColor();
    m_Shade.SetColor(m_values.dateColor);
    // The shading combo draws its patterns in the date colour and has to be painted again.
    m_Shade.Invalidate();
}

// ---- Picture page

CEvPropPictureDlg::CEvPropPictureDlg() = default;

void CEvPropPictureDlg::Load() {
    CEvPropSheet& sheet = *m_pSheet;
    // AdoptDisplayOutcome needs the category these values were loaded from, so the pointer is
    // kept.
    m_pCategory = &sheet.Category();
    m_values = EventPictureValues(*m_pCategory, EventOverride(sheet), App().m_EmbeddedPictures, m_bIgnore);
    // The preview starts with the same path and ignore flag as the page. AdoptDisplayOutcome later
    // finds out what drawing changed by comparing the two.
    m_Preview.SetFilename(m_values.path);
    m_Preview.SetIgnore(m_bIgnore);
    m_bPreview = TRUE;
    m_bLoaded = TRUE;
    Changed();
    // On a first load the colour control has no window yet, and the values wait for the dialog to
    // be set up.
    if (m_Color.m_hWnd) Show();
}

BOOL CEvPropPictureDlg::OnInitDialog() {
    // Loaded ahead of the base class, so that the values are there when it sets up the controls.
    EnsureLoaded();
    return CPictureChoicePage::OnInitDialog();
}

void CEvPropPictureDlg::Save() {
    CEvPropSheet& sheet = *m_pSheet;
    SaveEventPicture(m_values, sheet.Category(), App().m_EmbeddedPictures, sheet.m_Override);
}

BOOL CEvPropPictureDlg::SameAsCategory() {
    return SamePictureAsCategory(m_values, m_pSheet->Category());
}

// Gives the text colour as the Style page last read it from its controls, not the saved one.
COLORREF CEvPropPictureDlg::EventColor() {
    m_pSheet->m_StylePage.EnsureLoaded();
    return m_pSheet->m_StylePage.m_values.text.textColor;
}

void CEvPropPictureDlg::DrawPreview(CDC* dc, const RECT& client) {
    CRect area = PreviewArea(client);
    // The area is cleared before the early return, so an emptied path also wipes the old picture.
    dc->FillSolidRect(&area, ::GetSysColor(COLOR_BTNFACE));
    if (!m_bPreview || m_values.path.IsEmpty()) return;
    m_Preview.Display(dc, &area, m_PreviewStyle, EventColor());
    AdoptDisplayOutcome();
}

// Takes over a new path or ignore flag that the preview holds after drawing, and carries it to the
// graphic the picture came from. It is called from painting, so the early return for an unchanged
// outcome matters: without it each paint would refresh the controls through Show.
void CEvPropPictureDlg::AdoptDisplayOutcome() {
    const VLPath resolved = *m_Preview.Filename();
    // Paths differing only in upper and lower case count as the same file.
    const BOOL renamed = resolved.CompareNoCase(m_values.path) != 0;
    if (!renamed && m_Preview.GetIgnore() == m_bIgnore) return;
    // The ignore flag belonged to the old path, so a new path starts with it off.
    m_bIgnore = renamed ? FALSE : m_Preview.GetIgnore();
    m_values.path = resolved;
    if (m_hWnd) ::SetDlgItemText(m_hWnd, IDC_PICTURE_PATH, m_values.path);
    CEvPropSheet& sheet = *m_pSheet;
    CGraphic* categoryPicture = m_pCategory ? m_pCategory->GetGraphicPtr() : nullptr;
    const VLStyleOvride* own = sheet.m_pEvent ? &sheet.m_pEvent->styleOverride : nullptr;
    // The resolved file is the category's own picture. The event then needs no picture override,
    // and the category's graphic takes the flag and drops the bitmaps it holds.
    if (categoryPicture && categoryPicture->SameFilename(resolved)) {
        categoryPicture->SetIgnore(m_bIgnore);
        categoryPicture->DestroyEnhancedDIB();
        categoryPicture->DestroyDIB();
        sheet.m_Override.pictureSet = FALSE;
    } else if (own && own->pictureSet && own->picture) {
        // The event has its own embedded picture. Only drive and directory are replaced and its
        // file name stays; a picture no longer in the list is passed over.
        if (CGraphic* g = App().m_EmbeddedPictures.GetPtrToGraphic(own->picture)) {
            g->Filename()->SetDirectoryWithDrive(resolved.GetDirectoryWithDrive());
            g->SetIgnore(m_bIgnore);
            g->DestroyEnhancedDIB();
            g->DestroyDIB();
        }
    }
    Show();
}

// ---- Banner page

BEGIN_MESSAGE_MAP(CBannerSample, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CBannerSample::OnPaint() {
    PAINTSTRUCT ps{};
    HDC h = ::BeginPaint(m_hWnd, &ps);
    {
        // The inner block ends the wrapper's life before EndPaint. Detach has to come first, since
        // BeginPaint's DC must be given back by EndPaint and not deleted with the wrapper.
        CDC dc;
        dc.Attach(h);
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        if (m_pPage) m_pPage->PaintSample(GetDlgCtrlID(), &dc, client);
        dc.Detach();
    }
    ::EndPaint(m_hWnd, &ps);
}

BEGIN_MESSAGE_MAP(CEvPropBannerDlg, CPropertyPage)
ON_CBN_SELCHANGE(IDC_EFFECT_COLOR, OnColorPicked)
ON_CBN_SELCHANGE(IDC_PATTERN, OnPatternPicked)
ON_COMMAND_RANGE(IDC_NONE, IDC_BANNER, OnEffect)
END_MESSAGE_MAP()

CEvPropBannerDlg::CEvPropBannerDlg() : CPropertyPage(IDD_BANNER_PAGE) {
    // OnPaint reaches the page through this pointer. The samples are members of the page, so it
    // stays valid for as long as they exist.
    for (CBannerSample& s : m_Samples)
        s.m_pPage = this;
}

// The event's banner is used even after a category change; only a new event starts from the
// defaults.
void CEvPropBannerDlg::Load() {
    if (const VLEvent* e = m_pSheet->m_pEvent) {
        m_values = EventBanner(e->bannerData);
    } else {
        m_values = EventBannerValues{};
        m_values.color = App().m_Settings.m_Colors[15];
    }
    m_bLoaded = TRUE;
}

BOOL CEvPropBannerDlg::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    EnsureLoaded();
    m_Color.SubclassDlgItem(IDC_EFFECT_COLOR, this);
    m_Color.FillComboBox(0);
    m_Color.SetSelectionByRGB(m_values.color);
    m_Shade.SubclassDlgItem(IDC_PATTERN, this);
    m_Shade.FillComboBox(0);
    m_Shade.SetColor(m_values.color);
    m_Shade.SetSelection(m_values.pattern);
    // Indexed by effect, 0 for none, 1 for box and 2 for banner. Nothing checks the index, so an
    // effect outside 0 to 2 would read past the array.
    const int effects[] = {IDC_NONE, IDC_BOX, IDC_BANNER};
    ::CheckRadioButton(m_hWnd, IDC_NONE, IDC_BANNER, effects[m_values.effect]);
    for (size_t i = 0; i < std::size(kSampleIds); ++i)
        m_Samples[i].SubclassDlgItem(UINT(kSampleIds[i]), this);

    m_strSample = Text(IDS_SAMPLE);
    RECT box{};
    ::GetClientRect(::GetDlgItem(m_hWnd, IDC_BOX_FIRST), &box);
    LOGFONT lf{};
    lf.lfHeight = box.bottom - box.top;
    // Spreads the text over the box: 120 pixels and 10 characters give 120 / 10 - 2 = 10 per
    // character. An empty text would divide by zero, and width 0 leaves the choice to GDI.
    lf.lfWidth = m_strSample.IsEmpty() ? 0 : (box.right - box.left) / m_strSample.GetLength() - 2;
    lf.lfWeight = 400;
    lf.lfPitchAndFamily = FF_ROMAN;
    // One byte less than the array is copied, so the zero from lf{} still ends a name that is too
    // long.
    std::strncpy(lf.lfFaceName, Text(IDS_SAMPLE_FACE), sizeof lf.lfFaceName - 1);
    // The page object can outlive its window. A font from an earlier OnInitDialog must go before a
    // new one is created in the same object.
    m_SampleFont.DeleteObject();
    m_SampleFont.CreateFontIndirect(&lf);
    // The sample shows the Style page's date shading and text colour.
    m_pSheet->m_StylePage.EnsureLoaded();
    ShowEffect();
    return TRUE;
}

// Brings the page in line with m_values.effect: colour and pattern can be chosen only with an
// effect, and just the sample windows of that effect are visible. The repaint covers the day strip
// too, since its look depends on the effect.
void CEvPropBannerDlg::ShowEffect() {
    const BOOL any = m_values.effect != 0;
    m_Color.EnableWindow(any);
    m_Shade.EnableWindow(any);
    for (int id = IDC_BOX_FIRST; id <= IDC_BOX_LAST; ++id)
        ::ShowWindow(::GetDlgItem(m_hWnd, id), m_values.effect == 1 ? SW_SHOW : SW_HIDE);
    for (int id : {IDC_BAR, IDC_BAR_LEFT, IDC_BAR_RIGHT})
        ::ShowWindow(::GetDlgItem(m_hWnd, id), m_values.effect == 2 ? SW_SHOW : SW_HIDE);
    for (CBannerSample& s : m_Samples)
        if (s.m_hWnd) s.Invalidate();
}

void CEvPropBannerDlg::OnColorPicked() {
    m_values.color = m_Color.GetSelectedColor();
    m_Shade.SetColor(m_values.color);
    m_Shade.Invalidate();
    ShowEffect();
}

void CEvPropBannerDlg::OnPatternPicked() {
    if (m_Shade.GetCurSel() >= 0) m_values.pattern = WORD(m_Shade.GetSelection());
    ShowEffect();
}

void CEvPropBannerDlg::OnEffect(UINT id) {
    // The message range also takes in id 555, which counts as no effect like IDC_NONE.
    m_values.effect = id == UINT(IDC_BOX) ? 1 : id == UINT(IDC_BANNER) ? 2 : 0;
    ShowEffect();
}

void CEvPropBannerDlg::Save() {
    // A page that was never opened passes on the values it loaded.
    if (m_hWnd) {
        if (m_Color.GetCurSel() >= 0) m_values.color = m_Color.GetSelectedColor();
        if (m_Shade.GetCurSel() >= 0) m_values.pattern = WORD(m_Shade.GetSelection());
        m_values.effect = Checked(m_hWnd, IDC_BOX) ? 1 : Checked(m_hWnd, IDC_BANNER) ? 2 : 0;
    }
    SaveEventBanner(m_values, m_pSheet->m_Banner);
}

// Draws one sample window, chosen by control id: the strip of three days, the solid black ends of
// the bar, or else the shaded box or bar with the sample text. Colours are read from both pages at
// each paint, so a repaint is enough to show a change.
void CEvPropBannerDlg::PaintSample(int id, CDC* dc, const RECT& client) {
    const EventStyleValues& style = m_pSheet->m_StylePage.m_values;
    CRect r(client);
    dc->SetBkMode(TRANSPARENT);
    CFont* oldFont = dc->SelectObject(&m_SampleFont);
    // Shade patterns draw in the text colour on the background colour.
    auto shade = [&](WORD pattern, COLORREF color) {
        dc->SetTextColor(color);
        dc->SetBkColor(kWhite);
        dc->FillRect(&r, GetShadeBrush(pattern, color));
        dc->FrameRect(&r, &VLGdiUtil::GetBrBlack());
    };
    if (id == IDC_DAYS) {
        // With a banner the days stay white and the shading is left to the bar; otherwise they
        // show the Style page's pattern and date colour.
        if (m_values.effect == 2) {
            dc->FillSolidRect(&r, kWhite);
            dc->FrameRect(&r, &VLGdiUtil::GetBrBlack());
        } else {
            shade(style.pattern, style.dateColor);
        }
        dc->SetTextColor(kBlack);
        const int third = r.Width() / 3;
        for (int i = 0; i < 3; ++i) {
            // The last day takes what the division leaves over: a width of 100 gives days from 0
            // to 33, 33 to 66 and 66 to 100.
            CRect day(r.left + i * third, r.top, i == 2 ? r.right : r.left + (i + 1) * third, r.bottom);
            if (i > 0) {
                dc->MoveTo(day.left, r.top);
                dc->LineTo(day.left, r.bottom);
            }
            CRect number(day.left + 3, day.top + 2, day.right, day.bottom);
            // The sample text of the day before may have left its own colour in the DC.
            dc->SetTextColor(kBlack);
            dc->DrawText(VLFormat("%d", 19 + i), &number, DT_LEFT | DT_TOP | DT_SINGLELINE);
            // With a box or banner the text is drawn in that sample window instead of in the days.
            if (m_values.effect == 0) {
                dc->SetTextColor(style.text.textColor);
                dc->DrawText(m_strSample, &day, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
        }
    } else if (id == IDC_BAR_LEFT || id == IDC_BAR_RIGHT) {
        dc->FillSolidRect(&r, kBlack);
    } else {
        shade(m_values.pattern, m_values.color);
        dc->SetTextColor(style.text.textColor);
        dc->DrawText(m_strSample, &r, DT_CENTER | DT_BOTTOM | DT_SINGLELINE);
    }
    // m_SampleFont must not stay selected, as the DC goes back to Windows and a selected font
    // cannot be deleted properly.
    if (oldFont) dc->SelectObject(oldFont);
}
