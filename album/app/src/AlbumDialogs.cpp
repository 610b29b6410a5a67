/*
 * Moves texts, check marks and lists of things between the album's dialogs and the members their
 * callers set beforehand and read afterwards. Each DoDataExchange calls its base first, then
 * handles its own controls in the direction the CDataExchange gives. The list dialogs hand their
 * things through the list box: OnInitDialog empties m_thingList into it and OnOK appends the
 * selected ones again. The searching dialog does its work inside OnOK, and its result code tells
 * whether an object was found.
 */
#include "app/AlbumDialogs.h"

#include "model/SOleObject.h"
#include "model/SOrrDoc.h"

#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/Dialogs.h"
#include "ui/StdCommands.h"

#include <vector>

namespace {

// These numbers must match the dialog templates. One control id can mean different kinds of
// control: 10000 is a text in templates 164 and 165, but a check box in 181.
enum : UINT {
    IDD_OBJECT_PAGE = 164,
    IDD_NAME_DESC = 165,
    IDD_MERGE_LIST = 166,
    IDD_PRINT_LIST = 181,
    IDD_SEARCHING = 186,
    IDD_CHOICE = 191,
    IDC_SELECT_ALL = 3,
    IDC_TEXT = 1003,
    IDC_LIST = 1008,
    IDC_THUMBNAIL = 1020,
    IDC_FIRST_CHOICE = 1033,
    IDC_SECOND_CHOICE = 1034,
    IDC_NAME = 10000,
    IDC_DESCRIPTION = 10001,
    IDC_KEYWORDS = 10003,
    IDC_FILE_NAME = 10004,
    ID_APPLY = 0xEA00,
};

// Help topics of dialogs lie this far above their context.
constexpr DWORD kHelpBase = 0x20000;

// DDX_Text works on a CString, so the text goes through a temporary. On saving, the temporary
// starts empty and is filled from the control; on loading, the member is left unchanged.
void ExchangeText(CDataExchange* pDX, int id, SResString& text) {
    CString value = pDX->m_bSaveAndValidate ? CString() : text.GetText();
    DDX_Text(pDX, id, value);
    if (pDX->m_bSaveAndValidate) text = SResString(value);
}

// EM_LIMITTEXT bounds only what the user enters; a longer text set by the program stays whole.
void Limit(HWND hDlg, int id, int chars) {
    SendDlgItemMessage(hDlg, id, EM_LIMITTEXT, WPARAM(chars), 0);
}

// The rectangle of a dialog control in the dialog's client coordinates.
CRect ControlRect(HWND hDlg, int id) {
    CRect r;
    HWND control = ::GetDlgItem(hDlg, id);
    if (!control) return CRect(0, 0, 0, 0);
    ::GetWindowRect(control, &r);
    // With the client area's origin at screen (100, 50), a control at (300, 80)-(375, 103) gives
    // (200, 30)-(275, 53).
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ::ScreenToClient(hDlg, &tl);
    ::ScreenToClient(hDlg, &br);
    return CRect(tl.x, tl.y, br.x, br.y);
}

} // namespace

// The object page.

IMPLEMENT_DYNCREATE(SObjectPage, CPropertyPage)

SObjectPage::SObjectPage(UINT nIDCaption) : CPropertyPage(IDD_OBJECT_PAGE, nIDCaption) {}

void SObjectPage::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    ExchangeText(pDX, IDC_NAME, m_name);
    ExchangeText(pDX, IDC_DESCRIPTION, m_description);
    ExchangeText(pDX, IDC_KEYWORDS, m_keywords);
    ExchangeText(pDX, IDC_FILE_NAME, m_fileName);
}

BOOL SObjectPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    Limit(m_hWnd, IDC_NAME, 256);
    Limit(m_hWnd, IDC_DESCRIPTION, 1024);
    Limit(m_hWnd, IDC_KEYWORDS, 256);
    return TRUE;
}

// The sheet.

BEGIN_MESSAGE_MAP(SPropertySheet, CPropertySheet)
ON_COMMAND(IDHELP, OnHelp)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

SPropertySheet::SPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {
    m_bShowHelp = TRUE;
}

BOOL SPropertySheet::OnInitDialog() {
    CPropertySheet::OnInitDialog();
    // Both places are read before anything moves, because Cancel's old place becomes OK's.
    const CRect cancel = ControlRect(m_hWnd, IDCANCEL), apply = ControlRect(m_hWnd, ID_APPLY);
    HWND ok = ::GetDlgItem(m_hWnd, IDOK), cancelButton = ::GetDlgItem(m_hWnd, IDCANCEL);
    HWND applyButton = ::GetDlgItem(m_hWnd, ID_APPLY);
    // OK takes Cancel's place, Cancel takes Apply's, and Apply is destroyed. If one of the three
    // is missing, the layout stays as it was.
    if (ok && cancelButton && applyButton) {
        ::MoveWindow(ok, cancel.left, cancel.top, cancel.Width(), cancel.Height(), TRUE);
        ::MoveWindow(cancelButton, apply.left, apply.top, apply.Width(), apply.Height(), TRUE);
        ::DestroyWindow(applyButton);
    }
    return TRUE;
}

void SPropertySheet::OnHelp() {
    if (m_dwHelpContext == 0) return;
    // Context 0xA4, for example, opens topic 0x200A4.
    if (CWinApp* app = AfxGetApp()) app->WinHelp(m_dwHelpContext + kHelpBase, HELP_CONTEXT);
}

// The name and description.

SNameDescDialog::SNameDescDialog(CWnd* pParent) : SDialog(IDD_NAME_DESC, pParent) {}

void SNameDescDialog::DoDataExchange(CDataExchange* pDX) {
    SDialog::DoDataExchange(pDX);
    ExchangeText(pDX, IDC_NAME, m_name);
    ExchangeText(pDX, IDC_DESCRIPTION, m_description);
}

BOOL SNameDescDialog::OnInitDialog() {
    SDialog::OnInitDialog();
    Limit(m_hWnd, IDC_NAME, 256);
    Limit(m_hWnd, IDC_DESCRIPTION, 1024);
    return TRUE;
}

// The thing lists.

BEGIN_MESSAGE_MAP(SThingListDialog, SDialog)
ON_LBN_SELCHANGE(IDC_LIST, OnSelChange)
END_MESSAGE_MAP()

void SThingListDialog::DoDataExchange(CDataExchange* pDX) {
    SDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LIST, m_listBox);
    DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL SThingListDialog::OnInitDialog() {
    SDialog::OnInitDialog();
    m_listBox.ResetContent();
    // The list must end up empty, since OnOK only appends; after Cancel it stays empty. Each row
    // carries its thing's pointer, so a choice is found by row and equal names do no harm.
    while (!m_thingList.IsEmpty()) {
        auto* thing = static_cast<SThing*>(m_thingList.RemoveHead());
        const int index = m_listBox.AddString(thing->GetName().GetText());
        if (index >= 0) m_listBox.SetItemDataPtr(index, thing);
    }
    if (m_listBox.GetCount() > 0) m_listBox.SetSel(0, TRUE);
    return TRUE;
}

void SThingListDialog::OnOK() {
    const int count = m_listBox.GetCount();
    // GetSel answers a negative value on error, so only a positive one counts as selected. The
    // rows are read before the base ends the dialog.
    for (int i = 0; i < count; ++i)
        if (m_listBox.GetSel(i) > 0) m_thingList.AddTail(static_cast<CObject*>(m_listBox.GetItemDataPtr(i)));
    SDialog::OnOK();
}

void SThingListDialog::OnSelChange() {
    m_btnOK.EnableWindow(m_listBox.GetSelCount() > 0);
}

SMergeListDialog::SMergeListDialog(CWnd* pParent) : SThingListDialog(IDD_MERGE_LIST, pParent) {}

void SMergeListDialog::DoDataExchange(CDataExchange* pDX) {
    SThingListDialog::DoDataExchange(pDX);
    ExchangeText(pDX, IDC_TEXT, m_text);
}

BEGIN_MESSAGE_MAP(SPrintListDialog, SThingListDialog)
ON_BN_CLICKED(IDC_SELECT_ALL, OnSelectAll)
END_MESSAGE_MAP()

SPrintListDialog::SPrintListDialog(CWnd* pParent) : SThingListDialog(IDD_PRINT_LIST, pParent) {}

void SPrintListDialog::DoDataExchange(CDataExchange* pDX) {
    SThingListDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_DESCRIPTION, m_bDescription);
    DDX_Check(pDX, IDC_FILE_NAME, m_bFileName);
    DDX_Check(pDX, IDC_KEYWORDS, m_bKeywords);
    DDX_Check(pDX, IDC_THUMBNAIL, m_bThumbnail);
    DDX_Check(pDX, IDC_NAME, m_bName);
}

void SPrintListDialog::OnSelectAll() {
    const int count = m_listBox.GetCount();
    // Five rows select 0 to 4; an empty list has no last row to name.
    if (count > 0) m_listBox.SelItemRange(TRUE, 0, count - 1);
    // The selection changed, though the list box reports nothing of it.
    OnSelChange();
}

// The two-way choice.

BEGIN_MESSAGE_MAP(SChoiceDialog, SDialog)
ON_BN_CLICKED(IDC_FIRST_CHOICE, OnFirst)
ON_BN_CLICKED(IDC_SECOND_CHOICE, OnSecond)
END_MESSAGE_MAP()

SChoiceDialog::SChoiceDialog(CWnd* pParent) : SDialog(IDD_CHOICE, pParent) {}

// 100 and 101 differ from IDOK and IDCANCEL, so the caller can tell both answers from a cancelled
// question.
void SChoiceDialog::OnFirst() {
    EndDialog(100);
}

void SChoiceDialog::OnSecond() {
    EndDialog(101);
}

// Searching.

SSearchingDialog::SSearchingDialog(CWnd* pParent) : SDialog(IDD_SEARCHING, pParent) {}

BOOL SSearchingDialog::OnInitDialog() {
    SDialog::OnInitDialog();
    // The dialog shows first; the search runs when the posted command comes.
    PostMessage(WM_COMMAND, IDOK, 0);
    return TRUE;
}

void SSearchingDialog::OnOK() {
    // The search runs to its end within this call, and the dialog closes only afterwards. Without
    // a context or a document, nothing is searched and the result is null.
    m_pFound = m_pContext && m_pDocument ? m_pDocument->GetBookRoot().SearchNext(0, m_pContext) : nullptr;
    // The downcast gives null for a null result and for a thing that is no SOleObject. m_pFound
    // can therefore be set even when the answer is IDCANCEL.
    EndDialog(DYNAMIC_DOWNCAST(SOleObject, m_pFound) ? IDOK : IDCANCEL);
}
