/*
 * Lets the user change the look of a calendar layout one part at a time: text, font, colours,
 * shade and border, plus a weekend style kept for the layout as a whole. A working copy of the
 * chosen part lives in m_scratch and m_text, and m_nRow names that part, with -1 for none.
 * Choosing another part first writes the controls back to the old one, then loads the new one. A
 * save exchange with a part chosen ends by storing the working copy in the layout. Two dialogs
 * assist: one sets the four border sides, the other picks a field to insert.
 */
#include "velarrange/LayoutSheet.h"

#include "ArrangeIds.h"

#include <cstdio>
#include <cstdlib>

#include "drawing/VLFields.h"
#include "services/EngineUtil.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/Dialogs.h"
#include "velarrange/LayoutParts.h"

using namespace arrange;

namespace {

// kBorderTypes and kShades are exclusive limits: 10 is the highest border type the page shows and
// 12 the highest shade. kCustomBorder is a value to select, not a limit.
constexpr WORD kCustomBorder = 1, kBorderTypes = 11, kShades = 13;
constexpr LONG kRegular = 400, kBold = 700;
// Enable switches these together by the part's text flag, except IDC_SIZE, which follows a flag of
// its own.
constexpr UINT kTextControls[] = {IDC_FACE,     IDC_SIZE,         IDC_TEXT_COLOR,    IDC_REGULAR,
                                  IDC_BOLD,     IDC_ITALIC,       IDC_STRIKEOUT,     IDC_UNDERLINE,
                                  IDC_ALL_CAPS, IDC_JUSTIFY_LEFT, IDC_JUSTIFY_RIGHT, IDC_JUSTIFY_CENTER};
constexpr UINT kBorderControls[] = {IDC_SHADE, IDC_SHADE_COLOR, IDC_BORDER, IDC_BORDER_COLOR, IDC_CUSTOM};

bool Checked(HWND page, UINT id) {
    return ::IsDlgButtonChecked(page, int(id)) == BST_CHECKED;
}

void Check(HWND page, UINT id, bool on) {
    ::CheckDlgButton(page, int(id), on ? BST_CHECKED : BST_UNCHECKED);
}

// DDX_Check works on an int, while LOGFONT keeps its flags in bytes, so the value passes through a
// BOOL. Any non-zero byte shows as checked and is saved as 1.
void CheckFlag(CDataExchange* dx, UINT id, BYTE& flag) {
    BOOL on = flag != 0;
    DDX_Check(dx, int(id), on);
    if (dx->m_bSaveAndValidate) flag = on ? 1 : 0;
}

// The size's text selected in the combo; a size the list lacks goes before the first larger entry.
void ShowSize(CComboBox& combo, int points) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", points);
    // A start of -1 searches the list from its first entry. The match is on the whole text, so 1
    // doesn't find 10.
    int at = combo.FindStringExact(-1, text);
    if (at < 0) {
        const int n = combo.GetCount();
        // Stays at the end when no entry is larger. With 8, 10, 12 and 14 listed, 11 stops at the
        // 12 and goes in at index 2, while 20 keeps index 4. This relies on the list being in
        // ascending order.
        at = n;
        for (int i = 0; i < n; ++i) {
            CString entry;
            combo.GetLBText(i, entry);
            if (std::atoi(entry) > points) {
                at = i;
                break;
            }
        }
        at = combo.InsertString(at, text);
        if (at >= 0) combo.SetItemData(at, DWORD_PTR(points));
    }
    // A failed insertion leaves a negative index here, which clears the selection.
    combo.SetCurSel(at);
}

// Returns 0 when nothing is selected, so callers must test for a positive size before using it.
// The number is read from the entry's text, not from its item data.
int ChosenSize(CComboBox& combo) {
    const int at = combo.GetCurSel();
    if (at < 0) return 0;
    CString entry;
    combo.GetLBText(at, entry);
    return std::atoi(entry);
}

} // namespace

// ---- Style page

BEGIN_MESSAGE_MAP(CLytPropStyleDlg, CLayoutPropertyPage)
ON_LBN_SELCHANGE(IDC_PARTS, OnPartChosen)
ON_CBN_SELCHANGE(IDC_FACE, OnFaceChosen)
ON_CBN_SELCHANGE(IDC_BORDER_COLOR, OnBorderColorChosen)
ON_CBN_SELCHANGE(IDC_SHADE_COLOR, OnShadeColorChosen)
ON_BN_CLICKED(IDC_CUSTOM, OnCustom)
ON_BN_CLICKED(IDC_ADD_FUNCTION, OnAddFunction)
ON_BN_CLICKED(IDC_REGULAR, OnRegular)
ON_BN_CLICKED(IDC_BOLD, OnBold)
ON_BN_CLICKED(IDC_ITALIC, OnItalic)
END_MESSAGE_MAP()

CLytPropStyleDlg::CLytPropStyleDlg() : CLayoutPropertyPage(IDD_STYLE, IDD_STYLE) {}

int CLytPropStyleDlg::Type() {
    return GetLayoutType();
}

BOOL CLytPropStyleDlg::OnInitDialog() {
    // The base class sets up the window first; the controls must then be subclassed before they
    // are filled, since filling goes through the wrapper objects.
    CLayoutPropertyPage::OnInitDialog();
    m_parts.SubclassDlgItem(IDC_PARTS, this);
    m_face.SubclassDlgItem(IDC_FACE, this);
    m_size.SubclassDlgItem(IDC_SIZE, this);
    m_textColor.SubclassDlgItem(IDC_TEXT_COLOR, this);
    m_shadeColor.SubclassDlgItem(IDC_SHADE_COLOR, this);
    m_borderColor.SubclassDlgItem(IDC_BORDER_COLOR, this);
    m_shade.SubclassDlgItem(IDC_SHADE, this);
    m_border.SubclassDlgItem(IDC_BORDER, this);
    m_face.FillComboBox(0);
    m_textColor.FillComboBox(0);
    m_shadeColor.FillComboBox(0);
    m_borderColor.FillComboBox(0);
    m_shade.FillComboBox(0);
    m_border.FillComboBox(1);
    FillFromStrings(m_hWnd, IDC_WEEKEND, IDS_WEEKEND_FIRST, 4);
    // Comes after the lists are filled, because loading a part selects entries in them.
    UpdateFromLayout();
    const int ctrl = GetRequestedCtrl(), item = GetRequestedItem();
    if (ctrl == int(IDC_PARTS)) {
        if (item >= 0 && item < m_parts.GetCount()) {
            // Setting the selection from code sends no LBN_SELCHANGE, so the part has to be loaded
            // by an explicit call.
            m_parts.SetCurSel(item);
            ChoosePart(item);
        }
    } else if (ctrl != -1) {
        if (HWND focus = ::GetDlgItem(m_hWnd, ctrl)) {
            ::SetFocus(focus);
            // FALSE tells the dialog manager that the focus has been set here; TRUE would let it
            // move the focus to its default control.
            return FALSE;
        }
    }
    return TRUE;
}

void CLytPropStyleDlg::UpdateFromLayout() {
    // May be called before the page has a window; OnInitDialog calls it again once there is one.
    if (!m_hWnd) return;
    const int type = Type();
    m_parts.FillListBox(type);
    // The rows FillListBox has put in the list, handed to AddedPartRows so it can take them into
    // account. The row number sits in the high word of the item data.
    std::vector<int> listed;
    for (int i = 0; i < m_parts.GetCount(); ++i)
        listed.push_back(int(HIWORD(DWORD(m_parts.GetItemData(i)))));
    for (int row : AddedPartRows(type, listed)) {
        CString label;
        label.LoadString(AddedPartLabel(type, row));
        const int at = m_parts.AddString(label);
        // Stored in the same form the loop above reads: row 3 becomes 0x30000, whose high word is
        // 3 again. The index comes from AddString, as a sorted list may place the entry anywhere.
        if (at >= 0) m_parts.SetItemData(at, DWORD_PTR(DWORD(row) << 16));
    }
    // Forgetting the current part makes ChoosePart load afresh even when the row is the same. It
    // also stops the old control values from being saved over the layout that is about to be
    // shown.
    m_nRow = -1;
    m_parts.SetCurSel(0);
    ChoosePart(0);
}

void CLytPropStyleDlg::OnPartChosen() {
    ChoosePart(m_parts.GetCurSel());
}

// Takes a position in the list box and turns it into the part's row through the item data. A
// position outside the list, including the -1 for no selection, leaves the current part in place.
void CLytPropStyleDlg::ChoosePart(int listRow) {
    VLLayout* L = GetLayout();
    if (!L || listRow < 0 || listRow >= m_parts.GetCount()) return;
    const int row = int(HIWORD(DWORD(m_parts.GetItemData(listRow))));
    // Choosing the current part again would reload it and needlessly rewrite the controls.
    if (row == m_nRow) return;
    // Must run while m_nRow still names the old part, because DoDataExchange stores to the part
    // m_nRow names. After the assignment below, the old part's values would land in the new one.
    if (m_nRow >= 0) UpdateData(TRUE);
    m_nRow = row;
    LoadPartScratch(*L, Type(), row, m_scratch, m_text);
    LoadControls();
    Enable();
}

void CLytPropStyleDlg::Enable() {
    // Depends on both the layout type and the row, so it has to be asked again whenever a part is
    // chosen.
    const PartEnabling e = GetPartEnabling(Type(), m_nRow);
    for (UINT id : kTextControls)
        ::EnableWindow(::GetDlgItem(m_hWnd, int(id)), id == IDC_SIZE ? e.size : e.text);
    for (UINT id : kBorderControls)
        ::EnableWindow(::GetDlgItem(m_hWnd, int(id)), e.border);
    ::EnableWindow(::GetDlgItem(m_hWnd, int(IDC_PART_TEXT)), e.caption);
    ::EnableWindow(::GetDlgItem(m_hWnd, int(IDC_ADD_FUNCTION)), e.caption);
}

// Moves values between the controls and the scratch part, in either direction. On save, a control
// with no selection mostly leaves the old value alone, and the finished scratch goes to the layout
// at the end.
void CLytPropStyleDlg::DoDataExchange(CDataExchange* dx) {
    VLLayout* L = GetLayout();
    // With no part chosen there is no scratch content worth showing and no place to store it.
    if (!L || m_nRow < 0) return;
    const BOOL save = dx->m_bSaveAndValidate;
    // References into m_scratch, so the assignments below change the working copy directly.
    LOGFONT& lf = *m_scratch.GetLogFont();
    CBorder& border = *m_scratch.GetBorder();
    DDX_Text(dx, int(IDC_PART_TEXT), m_text);
    // Alignments count from 1 and radio buttons from 0. Alignment 3 gives button 2; alignment 0
    // gives -1, which checks no button and is not written back on save.
    int justify = int(m_scratch.GetAlignment()) - 1;
    DDX_Radio(dx, int(IDC_JUSTIFY_LEFT), justify);
    if (save && justify >= 0) m_scratch.SetAlignment(WORD(justify + 1));
    if (save) {
        m_scratch.SetTextColor(m_textColor.GetSelectedColor());
        m_face.GetSelection(lf);
        const int points = ChosenSize(m_size);
        // No face means the part has no font of its own, so its size is reset to 0 as well.
        if (lf.lfFaceName[0] == '\0') {
            m_scratch.SetPointSize(0);
        } else if (points > 0 && points * 2 != m_scratch.GetPointSize()) {
            // Sizes are kept in half points: 12 in the combo is stored as 24. An unchanged size
            // skips this branch and so keeps the exact lfHeight. The height is negative because
            // GDI reads that as character height rather than cell height.
            m_scratch.SetPointSize(short(points * 2));
            lf.lfHeight = -PointToSize(&lf, points);
        }
    } else {
        m_textColor.SetSelectionByRGB(m_scratch.GetTextColor());
        if (lf.lfFaceName[0]) {
            m_face.SetSelection(lf);
        } else {
            m_face.SetCurSel(-1);
        }
        // The sizes offered depend on the face, and refilling replaces the list, so this has to
        // precede ShowSize.
        m_size.FillComboBox(lf.lfFaceName);
        int points = m_scratch.GetPointSize() / 2;
        // No size of its own: the font's, which a store then keeps.
        if (points == 0 && lf.lfFaceName[0]) {
            points = GetPointSize(&lf);
            m_scratch.SetPointSize(short(points * 2));
        }
        if (points > 0)
            ShowSize(m_size, points);
        else
            m_size.SetCurSel(-1);
    }
    // A weight other than 400 and 700 leaves both boxes clear. Since a save with both clear
    // doesn't touch lfWeight, a weight of 600 survives it.
    BOOL regular = lf.lfWeight == kRegular, bold = lf.lfWeight == kBold;
    DDX_Check(dx, int(IDC_REGULAR), regular);
    DDX_Check(dx, int(IDC_BOLD), bold);
    if (save && regular) lf.lfWeight = kRegular;
    if (save && bold) lf.lfWeight = kBold;
    CheckFlag(dx, IDC_ITALIC, lf.lfItalic);
    CheckFlag(dx, IDC_STRIKEOUT, lf.lfStrikeOut);
    CheckFlag(dx, IDC_UNDERLINE, lf.lfUnderline);
    BOOL caps = m_scratch.IsAllCaps();
    DDX_Check(dx, int(IDC_ALL_CAPS), caps);
    if (save) m_scratch.SetAllCaps(caps);
    if (save) {
        border.SetShadeColor(m_shadeColor.GetSelectedColor());
        // A combo with no selection returns CB_ERR, which must not be cut down to a WORD and
        // stored as a shade. The border type below is guarded the same way.
        const DWORD_PTR shade = m_shade.GetSelection();
        if (shade != DWORD_PTR(CB_ERR)) border.SetShadeType(WORD(shade));
        border.SetBorderColor(m_borderColor.GetSelectedColor());
        const DWORD_PTR type = m_border.GetSelection();
        if (type != DWORD_PTR(CB_ERR)) border.SetBorderType(WORD(type));
    } else {
        // A value out of range, as a damaged file may hold, shows as none.
        const WORD shade = border.GetShadeType() < kShades ? border.GetShadeType() : 0;
        const WORD type = border.GetBorderType() < kBorderTypes ? border.GetBorderType() : 0;
        m_shadeColor.SetSelectionByRGB(border.GetShadeColor());
        m_shade.SetColor(border.GetShadeColor());
        m_shade.SetSelection(shade);
        m_borderColor.SetSelectionByRGB(border.GetBorderColor());
        m_border.SetColor(border.GetBorderColor());
        m_border.SetSelection(type);
    }
    // Taken from the layout rather than the scratch, so it is the same whichever part is chosen.
    // An index of -1 keeps the stored style.
    int weekend = L->weekendStyle;
    DDX_CBIndex(dx, int(IDC_WEEKEND), weekend);
    if (!save) return;
    if (weekend >= 0) L->weekendStyle = WORD(weekend);
    // Comes last, once all the controls have been read into the scratch.
    StorePartScratch(*L, Type(), m_nRow, m_scratch, m_text);
}

// Brings the scratch up to date before a button handler changes it: the part is loaded from the
// layout, then the controls are read over it and stored.
void CLytPropStyleDlg::TakeControls() {
    if (VLLayout* L = GetLayout(); L && m_nRow >= 0) {
        LoadPartScratch(*L, Type(), m_nRow, m_scratch, m_text);
        UpdateData(TRUE);
    }
}

// Regular excludes bold and italic. The box is checked by code, so clicking it while it is already
// on can't leave all three clear.
void CLytPropStyleDlg::OnRegular() {
    TakeControls();
    m_scratch.GetLogFont()->lfWeight = kRegular;
    m_scratch.GetLogFont()->lfItalic = 0;
    Check(m_hWnd, IDC_BOLD, false);
    Check(m_hWnd, IDC_ITALIC, false);
    Check(m_hWnd, IDC_REGULAR, true);
    // The second save is needed because TakeControls stored the part before the boxes were
    // changed.
    UpdateData(TRUE);
}

void CLytPropStyleDlg::OnItalic() {
    TakeControls();
    const bool italic = Checked(m_hWnd, IDC_ITALIC);
    // Regular goes off with italic on, and comes back when neither italic nor bold remains.
    m_scratch.GetLogFont()->lfItalic = italic ? 1 : 0;
    if (italic)
        Check(m_hWnd, IDC_REGULAR, false);
    else if (!Checked(m_hWnd, IDC_BOLD))
        Check(m_hWnd, IDC_REGULAR, true);
    UpdateData(TRUE);
}

void CLytPropStyleDlg::OnBold() {
    TakeControls();
    const bool bold = Checked(m_hWnd, IDC_BOLD);
    // Set here because the exchange can't do it in one case: with italic still on, clearing Bold
    // leaves both weight boxes clear, and the exchange then keeps whatever weight the scratch has.
    m_scratch.GetLogFont()->lfWeight = bold ? kBold : kRegular;
    if (bold)
        Check(m_hWnd, IDC_REGULAR, false);
    else if (!Checked(m_hWnd, IDC_ITALIC))
        Check(m_hWnd, IDC_REGULAR, true);
    UpdateData(TRUE);
}

void CLytPropStyleDlg::OnFaceChosen() {
    LOGFONT lf{};
    if (!m_face.GetSelection(lf)) return;
    // Read before the refill, which drops the selection. ShowSize then adds the size back if the
    // new face doesn't list it.
    const int points = ChosenSize(m_size);
    m_size.FillComboBox(lf.lfFaceName);
    if (points > 0) ShowSize(m_size, points);
}

void CLytPropStyleDlg::OnBorderColorChosen() {
    // Affects how the border combo is drawn; the colour reaches the scratch at the next save
    // exchange.
    m_border.SetColor(m_borderColor.GetSelectedColor());
    m_border.Invalidate();
}

void CLytPropStyleDlg::OnShadeColorChosen() {
    m_shade.SetColor(m_shadeColor.GetSelectedColor());
    m_shade.Invalidate();
}

void CLytPropStyleDlg::OnCustom() {
    CLytCustomBorderDlg dlg(m_scratch.GetBorder(), this);
    if (dlg.DoModal() == IDOK) m_border.SetSelection(kCustomBorder);
}

void CLytPropStyleDlg::OnAddFunction() {
    AddFunctionToEdit(this, IDC_PART_TEXT);
}

// ---- Custom border dialog

namespace {

// The order top, right, left, bottom is shared with SideType and SetSideType. Index 2 is the left
// side in all three, so a change to one must be made in the others.
constexpr UINT kSideIds[4] = {IDC_SIDE_TOP, IDC_SIDE_RIGHT, IDC_SIDE_LEFT, IDC_SIDE_BOTTOM};

WORD SideType(const CBorder& b, int side) {
    switch (side) {
    case 0:
        return b.GetTopBorder();
    case 1:
        return b.GetRightBorder();
    case 2:
        return b.GetLeftBorder();
    default:
        return b.GetBottomBorder();
    }
}

void SetSideType(CBorder& b, int side, WORD type) {
    switch (side) {
    case 0:
        b.SetTopBorder(type);
        break;
    case 1:
        b.SetRightBorder(type);
        break;
    case 2:
        b.SetLeftBorder(type);
        break;
    default:
        b.SetBottomBorder(type);
        break;
    }
}

} // namespace

// Keeps the caller's pointer, so the border must outlive the dialog. Null is allowed: the combos
// are filled but nothing is selected or written.
CLytCustomBorderDlg::CLytCustomBorderDlg(CBorder* pBorder, CWnd* pParent)
    : CDialog(IDD_CUSTOM_BORDER, pParent), m_pBorder(pBorder) {}

BOOL CLytCustomBorderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < 4; ++i) {
        m_sides[i].SubclassDlgItem(kSideIds[i], this);
        m_sides[i].FillComboBox(0);
        if (m_pBorder) {
            m_sides[i].SetColor(m_pBorder->GetBorderColor());
            // A side of no listed type (or "Custom") shows as no border.
            if (m_sides[i].SetSelection(SideType(*m_pBorder, i)) == CB_ERR) m_sides[i].SetSelection(0);
        }
    }
    CenterWindow();
    return TRUE;
}

void CLytCustomBorderDlg::OnOK() {
    if (m_pBorder)
        for (int i = 0; i < 4; ++i) {
            const DWORD_PTR type = m_sides[i].GetSelection();
            // A side without a selection keeps its former type.
            if (type != DWORD_PTR(CB_ERR)) SetSideType(*m_pBorder, i, WORD(type));
        }
    CDialog::OnOK();
}

// ---- Add-function dialog

BEGIN_MESSAGE_MAP(CLytAddFunctionDlg, CDialog)
ON_LBN_SELCHANGE(IDC_TOPICS, OnTopicChosen)
ON_LBN_SELCHANGE(IDC_FIELDS, OnFieldChosen)
END_MESSAGE_MAP()

CLytAddFunctionDlg::CLytAddFunctionDlg(CWnd* pParent) : CDialog(IDD_ADD_FUNCTION, pParent) {}

BOOL CLytAddFunctionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_topics.SubclassDlgItem(IDC_TOPICS, this);
    m_fields.SubclassDlgItem(IDC_FIELDS, this);
    VLFields::FillGroupListBox(m_topics);
    // Filling the topics sends no selection message, so the fields and the description are brought
    // in step by hand.
    OnTopicChosen();
    CenterWindow();
    return TRUE;
}

// A new topic replaces the fields, which makes the shown description stale; hence the onward call.
void CLytAddFunctionDlg::OnTopicChosen() {
    VLFields::FillFieldsListBox(m_fields, m_topics);
    OnFieldChosen();
}

void CLytAddFunctionDlg::OnFieldChosen() {
    CString description;
    VLFields::GetDescription(m_fields, description);
    ::SetDlgItemText(m_hWnd, int(IDC_DESCRIPTION), description);
}

void CLytAddFunctionDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    if (!dx->m_bSaveAndValidate) return;
    // Cleared first so that no earlier choice can remain; AddFunctionToEdit takes an empty string
    // to mean that nothing was chosen.
    m_strResult.Empty();
    DDX_LBString(dx, int(IDC_FIELDS), m_strResult);
}

// Puts the chosen field in place of the edit's selection, or at the caret if nothing is selected,
// as a step the user can undo. The message is sent, not posted, so the string in the local dialog
// object lives long enough.
void AddFunctionToEdit(CWnd* pParent, UINT editId) {
    CLytAddFunctionDlg dlg(pParent);
    // Without a field chosen the user's selection stays.
    if (dlg.DoModal() != IDOK || !pParent || dlg.m_strResult.IsEmpty()) return;
    ::SendDlgItemMessage(pParent->m_hWnd, int(editId), EM_REPLACESEL, TRUE,
                         LPARAM(reinterpret_cast<intptr_t>(LPCSTR(dlg.m_strResult))));
}
