/*
 * Lets the user pick, crop, colour and caption the pictures of a layout, which lie in three sets
 * of slots: slot 0 for all periods and one slot for each single period. The view keeps pointers
 * into the working layout and remembers the chosen set and the period of each set; the page reads
 * and writes the slot these name. Choose moves between slots and saves the old one first, while
 * SetSlotPicture replaces or clears a picture and then refreshes the pointers. New pictures are
 * handed to the sheet, which looks after their use counts.
 */
#include "velarrange/LayoutSheet.h"

#include "ArrangeIds.h"

#include "data/CEmbeddedObjList.h"
#include "data/CGraphic.h"
#include "drawing/CCalendar.h"
#include "gdi/CDC.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "services/CVelmainApp.h"
#include "ui/CFileDialog.h"
#include "ui/CFontDialog.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "velarrange/LayoutParts.h"
#include "velbasectl/MfxControls.h"
#include "veltools/VLOrrery.h"

using namespace arrange;

namespace {

// The class style that asks for double clicks.
constexpr UINT kDoubleClicks = 0x0008;
// The first two are colour sources of a graphic style, the third is a format.
constexpr WORD kOwnColors = 1, kOverrideColor = 3, kFromFile = 2;
// These make sense only for a slot that holds a picture; Enable switches them together.
constexpr UINT kSlotControls[] = {IDC_FILL,        IDC_STRETCH,      IDC_CROP,        IDC_CROP_WIDTH,
                                  IDC_CROP_HEIGHT, IDC_USE_COLOR,    IDC_COLOR_GRID,  IDC_CLEAR_PICTURE,
                                  IDC_CAPTION,     IDC_ADD_FUNCTION, IDC_CAPTION_FONT};

const char* PictureSetClass() {
    // The window class is registered on the first call only, however many views are created.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc{};
        wc.style = kDoubleClicks;
        wc.lpfnWndProc = &DefWindowProc;
        wc.lpszClassName = "VLLytPictureSet";
        RegisterClass(&wc);
        registered = true;
    }
    return "VLLytPictureSet";
}

CString Text(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

// ---- The slot view

BOOL CLytPictureSet::Create(CWnd* pParent, const RECT& rect, UINT nID) {
    const UINT ids[kSets] = {IDB_SLOT_LEFT, IDB_SLOT_RIGHT, IDB_SLOT_FACING};
    // A bitmap that is already attached is kept, so a second Create does not load it again.
    for (int i = 0; i < kSets; ++i)
        if (!m_placeholders[i].m_hObject)
            m_placeholders[i].Attach(LoadBitmap(nullptr, MAKEINTRESOURCE(ids[i])));
    return CreateEx(WS_EX_CLIENTEDGE, PictureSetClass(), "", WS_CHILD | WS_VISIBLE | WS_BORDER, rect.left,
                    rect.top, rect.right - rect.left, rect.bottom - rect.top, pParent->m_hWnd,
                    reinterpret_cast<HMENU>(uintptr_t(nID)));
}

CGraphic* CLytPictureSet::GetGraphic(int set, int slot) const {
    return InRange(set, slot) ? m_pictures[set][slot] : nullptr;
}

CGraphicStyle* CLytPictureSet::GetStyle(int set, int slot) const {
    return InRange(set, slot) ? m_styles[set][slot] : nullptr;
}

CTextItem* CLytPictureSet::GetCaption(int set, int slot) const {
    return InRange(set, slot) ? m_captions[set][slot] : nullptr;
}

// Style and caption are kept only beside a picture. A null from GetStyle or GetCaption therefore
// also means an empty slot, and the page relies on that to leave such a slot's settings alone.
void CLytPictureSet::SetSlot(int set, int slot, CGraphic* picture, CGraphicStyle* style, CTextItem* caption) {
    if (!InRange(set, slot)) return;
    m_pictures[set][slot] = picture;
    m_styles[set][slot] = picture ? style : nullptr;
    m_captions[set][slot] = picture ? caption : nullptr;
}

// Stores pointers, not copies: what the page writes through a style or caption lands in the layout
// itself. It has to run again whenever a slot's picture changes, or the view would go on showing
// the old one.
void CLytPictureSet::SetSlotsFrom(VLLayout& layout) {
    for (int s = 0; s < kSets; ++s) {
        CGraphicSet& set = layout.graphicSets[s];
        for (int i = 0; i < kSlots; ++i)
            SetSlot(s, i, set.Graphic(WORD(i)), set.GraphicStyle(WORD(i)), set.Desc(WORD(i)));
    }
}

void CLytPictureSet::Paint(HDC hdc) {
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    CDC* dc = CDC::FromHandle(hdc);
    dc->FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
    const int set = m_nSet % kSets, slot = m_nPeriod[set];
    CGraphic* picture = GetGraphic(set, slot);
    CGraphicStyle* style = GetStyle(set, slot);
    if (picture && style) {
        // An ignored picture leaves just the background, without the placeholder an empty slot
        // gets.
        if (picture->GetIgnore()) return;
        CRect target(client);
        picture->Display(dc, &target, *style, style->GetColorOverride());
        return;
    }
    HBITMAP placeholder = static_cast<HBITMAP>(m_placeholders[set].m_hObject);
    BITMAP bm{};
    if (!placeholder || !GetObject(placeholder, sizeof bm, &bm)) return;
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, placeholder);
    BitBlt(hdc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
    // The placeholder must be out of the memory DC before that is deleted, as the same bitmap is
    // used again for the next paint.
    SelectObject(mem, old);
    DeleteDC(mem);
}

LRESULT CLytPictureSet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps{};
        // BeginPaint validates the update region; without it Windows would keep sending WM_PAINT.
        HDC dc = ::BeginPaint(m_hWnd, &ps);
        Paint(dc);
        ::EndPaint(m_hWnd, &ps);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// ---- The page

BEGIN_MESSAGE_MAP(CLytPropPictDlg, CLayoutPropertyPage)
ON_BN_CLICKED(IDC_SET_LEFT, OnLeft)
ON_BN_CLICKED(IDC_SET_RIGHT, OnRight)
ON_BN_CLICKED(IDC_SET_FACING, OnFacing)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_ALBUM, OnAlbum)
ON_BN_CLICKED(IDC_CLEAR_PICTURE, OnClear)
ON_BN_CLICKED(IDC_CAPTION_FONT, OnFont)
ON_BN_CLICKED(IDC_ADD_FUNCTION, OnAddFunction)
ON_BN_CLICKED(IDC_USE_COLOR, OnUseColor)
ON_CBN_SELCHANGE(IDC_PERIOD, OnPeriodChosen)
ON_MESSAGE(WM_PICTURE_RESULT, OnPictureResult)
ON_MESSAGE(VLGRID_CLICKED, OnGridClicked)
END_MESSAGE_MAP()

CLytPropPictDlg::CLytPropPictDlg() : CLayoutPropertyPage(IDD_PICTURES, IDD_PICTURES) {}

BOOL CLytPropPictDlg::OnInitDialog() {
    CLayoutPropertyPage::OnInitDialog();
    // The combo boxes need their rows, and the grid and the view their windows, before
    // UpdateFromLayout selects and shows anything in them.
    FillFromStrings(m_hWnd, IDC_CROP_HEIGHT, IDS_CROP_HEIGHT_FIRST, 3);
    FillFromStrings(m_hWnd, IDC_CROP_WIDTH, IDS_CROP_WIDTH_FIRST, 3);
    CRect rc;
    if (MfxDestroyStaticAndGetRect(this, IDC_COLOR_GRID, rc)) m_grid.Create(this, rc, IDC_COLOR_GRID);
    if (MfxDestroyStaticAndGetRect(this, IDC_PICTURE_VIEW, rc)) m_preview.Create(this, rc, IDC_PICTURE_VIEW);
    UpdateFromLayout();
    return TRUE;
}

void CLytPropPictDlg::UpdateFromLayout() {
    VLLayout* L = GetLayout();
    if (!L || !m_hWnd) return;
    m_preview.SetSlotsFrom(*L);
    // Rebuilt on every reload: a change of layout type brings other periods.
    FillPeriods();
    // Makes Choose go on even when set 0 and its period are already current, and keeps it from
    // saving the old control contents over the layout just loaded.
    m_bShown = false;
    Choose(0, m_preview.m_nPeriod[0], false);
}

// Row 0 stands for all periods and row n for period n, so a row number is also a slot number. Each
// set then starts on the key date's period if it holds separate pictures, otherwise on slot 0.
void CLytPropPictDlg::FillPeriods() {
    VLLayout* L = GetLayout();
    CCalendar* cal = CurrentCalendar();
    const int type = GetLayoutType();
    VLDate key;
    if (cal) key = cal->GetKeyDate();
    HWND combo = ::GetDlgItem(m_hWnd, int(IDC_PERIOD));
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    const CString all = Text(IDS_ALL_PERIODS);
    ::SendMessage(combo, CB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(LPCSTR(all))));
    const std::vector<CString> rows = PeriodRows(type, key);
    for (const CString& row : rows)
        ::SendMessage(combo, CB_ADDSTRING, 0, LPARAM(reinterpret_cast<intptr_t>(LPCSTR(row))));
    ::EnableWindow(combo, !rows.empty());
    // Kept within the rows: with 12 periods a key period of 14 becomes 12, and without periods it
    // is 0.
    const int keyPeriod = rows.empty() ? 0 : std::min(KeyPeriod(type, key), int(rows.size()));
    for (int s = 0; s < CLytPictureSet::kSets; ++s)
        m_preview.m_nPeriod[s] = WORD(L && L->graphicSets[s].IsMultiple() ? keyPeriod : 0);
}

// Shows another slot. A set or period out of range, or the slot already shown, changes nothing;
// store tells whether the controls are saved first.
void CLytPropPictDlg::Choose(int set, int period, bool store) {
    if (set < 0 || set >= CLytPictureSet::kSets || period < 0 || period >= CLytPictureSet::kSlots) return;
    if (m_bShown && set == m_preview.m_nSet && period == Slot()) return;
    // Has to come before the set and period change, since DoDataExchange writes to whichever slot
    // they name.
    if (store && m_bShown) UpdateData(TRUE);
    m_preview.m_nSet = WORD(set);
    m_preview.m_nPeriod[set] = WORD(period);
    m_bShown = true;
    CGraphic* picture = m_preview.GetGraphic(set, period);
    // Setting these texts can send change commands, which WindowProc would otherwise take for the
    // user's edits and use to drop the undo.
    ++m_nLoading;
    ::SetDlgItemText(m_hWnd, int(IDC_PICTURE_PATH), picture ? LPCSTR(*picture->Filename()) : "");
    const UINT names[] = {IDS_LEFT_PICTURE, IDS_RIGHT_PICTURE, IDS_FACING_PICTURE};
    ::SetDlgItemText(m_hWnd, int(IDC_SET_NAME), Text(names[set]));
    --m_nLoading;
    if (m_preview.m_hWnd) m_preview.Invalidate();
    LoadControls();
    Enable();
}

// Exchanges the controls with the current slot only. The combo box of periods is set on loading
// but not read on saving, because by then its row may already name the slot to be shown next.
void CLytPropPictDlg::DoDataExchange(CDataExchange* dx) {
    VLLayout* L = GetLayout();
    if (!L) return;
    const int s = m_preview.m_nSet % CLytPictureSet::kSets, p = Slot();
    const BOOL save = dx->m_bSaveAndValidate;
    // Saving from a single period, say slot 3, turns the set into one with separate pictures;
    // saving from slot 0 turns it back into one for all periods.
    if (save)
        L->graphicSets[s].SetMultiple(p != 0);
    else
        ::SendDlgItemMessage(m_hWnd, int(IDC_PERIOD), CB_SETCURSEL, WPARAM(p), 0);
    CTextItem* caption = m_preview.GetCaption(s, p);
    CString text = caption ? caption->GetTextString() : CString();
    DDX_Text(dx, int(IDC_CAPTION), text);
    if (save && caption) *caption->GetTextStringPtr() = text;
    CGraphicStyle* style = m_preview.GetStyle(s, p);
    // An empty slot has no style to exchange; on loading, the grid goes back to its first colour.
    if (!style) {
        if (!save && m_grid.m_hWnd) m_grid.SetSelection(0);
        return;
    }
    BOOL useColor = style->GetColorSource() == kOverrideColor;
    DDX_Check(dx, int(IDC_USE_COLOR), useColor);
    if (save) {
        style->SetColorSource(useColor ? kOverrideColor : kOwnColors);
        // The colour is stored even with the box unchecked; the colour source alone decides
        // whether it counts, so checking the box again finds the last choice.
        if (m_grid.m_hWnd) style->SetColorOverride(m_grid.GetSelection());
    } else if (m_grid.m_hWnd) {
        m_grid.SetSelection(style->GetColorOverride());
    }
    // Crop types 2 and 3 are radio buttons 1 and 2, and any other type is button 0. Saving
    // reverses this: a type of 3 loads as button 2 and is stored as 3 again, while button 0 is
    // stored as 0.
    const WORD crop = style->GetCropType();
    int radio = crop == 2 ? 1 : crop == 3 ? 2 : 0;
    DDX_Radio(dx, int(IDC_FILL), radio);
    int height = style->GetCropHeight(), width = style->GetCropWidth();
    DDX_CBIndex(dx, int(IDC_CROP_HEIGHT), height);
    DDX_CBIndex(dx, int(IDC_CROP_WIDTH), width);
    if (!save) return;
    style->SetCropType(radio == 1 ? 2 : radio == 2 ? 3 : 0);
    // An index of -1 means no row is selected, and the old value stays.
    if (height >= 0) style->SetCropHeight(WORD(height));
    if (width >= 0) style->SetCropWidth(WORD(width));
}

// Caption controls need more than a picture: they are enabled only for the set of large pictures.
void CLytPropPictDlg::Enable() {
    const bool picture = m_preview.CurrentGraphic() != nullptr;
    const bool facing = m_preview.m_nSet == VLLayout::kLargePictures;
    for (UINT id : kSlotControls) {
        const bool caption = id == IDC_CAPTION || id == IDC_ADD_FUNCTION || id == IDC_CAPTION_FONT;
        ::EnableWindow(::GetDlgItem(m_hWnd, int(id)), picture && (!caption || facing));
    }
}

// Puts the picture from path into the current slot; an empty path just clears it.
void CLytPropPictDlg::SetSlotPicture(const CString& path) {
    VLLayout* L = GetLayout();
    CVelmainApp* app = GetVelmainApp();
    if (!L || !app) return;
    const int s = m_preview.m_nSet % CLytPictureSet::kSets;
    const WORD p = WORD(Slot());
    CGraphicSet& set = L->graphicSets[s];
    ::SetDlgItemText(m_hWnd, int(IDC_PICTURE_PATH), path);
    // The old picture's use is given back by the sheet once no committed layout refers to it.
    if (set.GetGraphicRef(p)) {
        // Style and caption go with the old picture, so that the next one does not inherit its
        // crop, colour or text.
        set.SetGraphicRef(p, nullptr);
        set.GraphicStyle(p)->Reset();
        set.Desc(p)->GetTextStyle()->Reset();
        set.Desc(p)->GetTextStringPtr()->Empty();
    }
    if (!path.IsEmpty()) {
        POSITION pos = app->m_EmbeddedPictures.AddGraphicFromFilename(VLPath(path));
        // The sheet holds the new picture's use until PutInCalendar passes it to the calendar's
        // layout. If the sheet closes without that, its destructor gives the use back.
        if (CLytPropDlg* sheet = Sheet()) sheet->HoldPicture(pos);
        set.SetGraphicRef(p, pos);
        set.GraphicStyle(p)->SetFormat(kFromFile);
    }
    // The view still points at the old picture here, so its pointers are renewed before it is
    // redrawn and the controls are loaded from them.
    m_preview.SetSlotsFrom(*L);
    if (m_preview.m_hWnd) m_preview.Invalidate();
    LoadControls();
    Enable();
}

// Each set keeps its own period, so coming back to a set shows the slot last seen there.
void CLytPropPictDlg::OnLeft() {
    Choose(VLLayout::kTopLeftPictures, m_preview.m_nPeriod[0], true);
}

void CLytPropPictDlg::OnRight() {
    Choose(VLLayout::kTopRightPictures, m_preview.m_nPeriod[1], true);
}

void CLytPropPictDlg::OnFacing() {
    Choose(VLLayout::kLargePictures, m_preview.m_nPeriod[2], true);
}

void CLytPropPictDlg::OnPeriodChosen() {
    const int row = int(::SendDlgItemMessage(m_hWnd, int(IDC_PERIOD), CB_GETCURSEL, 0, 0));
    if (row >= 0) Choose(m_preview.m_nSet, row, true);
}

void CLytPropPictDlg::OnBrowse() {
    CVelmainApp* app = GetVelmainApp();
    if (!app) return;
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    Text(IDS_GRAPHIC_FILTER), this);
    // The dialog gets a pointer into this string, so it has to live until DoModal returns.
    const CString start = app->m_Settings.m_CurrentGraphicsDir;
    dlg.m_ofn.lpstrInitialDir = start;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    if (path.IsEmpty()) return;
    SetSlotPicture(path);
    app->m_Settings.m_CurrentGraphicsDir = VLPath(path).GetDirectoryWithDrive();
}

void CLytPropPictDlg::OnAlbum() {
    VLOrrery::LaunchOrrery(this);
}

// The album's answer arrives as this message; zero in wParam, or an empty file name, leaves the
// slot as it is.
LRESULT CLytPropPictDlg::OnPictureResult(WPARAM wParam, LPARAM) {
    if (wParam == 0) return 0;
    const CString chosen = VLOrrery::GetPicFilename();
    if (!chosen.IsEmpty()) SetSlotPicture(chosen);
    return 0;
}

void CLytPropPictDlg::OnClear() {
    SetSlotPicture(CString());
}

void CLytPropPictDlg::OnUseColor() {
    CGraphicStyle* style = m_preview.GetStyle(m_preview.m_nSet, Slot());
    if (!style) return;
    const bool checked = ::IsDlgButtonChecked(m_hWnd, int(IDC_USE_COLOR)) == BST_CHECKED;
    // Written straight to the layout instead of waiting for the next save, so that the view is
    // redrawn with the new colour at once.
    style->SetColorSource(checked ? kOverrideColor : kOwnColors);
    style->SetColorOverride(m_grid.GetSelection());
    if (m_preview.m_hWnd) m_preview.Invalidate();
}

LRESULT CLytPropPictDlg::OnGridClicked(WPARAM wParam, LPARAM) {
    if (wParam != IDC_COLOR_GRID || ::IsDlgButtonChecked(m_hWnd, int(IDC_USE_COLOR)) != BST_CHECKED) return 0;
    OnUseColor();
    // The grid reports through its own message, not WM_COMMAND, so WindowProc does not see the
    // click and its work is done here.
    if (CLytPropDlg* sheet = Sheet()) sheet->DiscardUndo();
    SetModified(TRUE);
    return 0;
}

void CLytPropPictDlg::OnFont() {
    CTextItem* caption = m_preview.GetCaption(m_preview.m_nSet, Slot());
    if (!caption) return;
    CTextStyle& style = *caption->GetTextStyle();
    // The dialog works on a copy, so cancelling it leaves the caption's font alone.
    LOGFONT lf = *style.GetLogFont();
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS, nullptr, this);
    dlg.m_cf.rgbColors = style.GetTextColor();
    if (dlg.DoModal() != IDOK) return;
    *style.GetLogFont() = *dlg.m_cf.lpLogFont;
    style.SetTextColor(dlg.GetColor());
    // Tenths of a point to half points.
    style.SetPointSize(short(dlg.GetSize() / 5));
    if (m_preview.m_hWnd) m_preview.Invalidate();
}

void CLytPropPictDlg::OnAddFunction() {
    AddFunctionToEdit(this, IDC_CAPTION);
}
