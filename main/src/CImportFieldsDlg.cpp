/*
 * Lets the user match the columns of an import file to event fields, choose a date range and
 * options, and see one record as a sample sentence before accepting. The document m_pDoc holds the
 * field list, the record count and the converter's function pointers; the dialog edits that list
 * in place and draws the grid from it on demand. The converter has one current record, moved by
 * SetConverterRecord, so whoever reads a record has to set it first. The choices can be written to
 * a text specification by BuildImportSpec and taken back by ParseImportSpec. After a change of
 * columns, the grid, captions, sample and OK button are brought up to date in that order.
 */
#include "main/CImportFieldsDlg.h"

#include "converters/ImportFields.h"
#include "data/CEventList.h"
#include "data/CStyleArray.h"
#include "data/EventLists.h"
#include "services/CVelmainApp.h"
#include "services/EngineMessage.h"

#include "base/CFile.h"
#include "gdi/CDC.h"
#include "gdi/SystemMetrics.h"
#include "ui/CCmdUI.h"
#include "ui/CComboBox.h"
#include "ui/CFileDialog.h"
#include "ui/CMenu.h"
#include "ui/CommCtrl.h"
#include "ui/CommonDialogs.h"
#include "ui/DataExchange.h"
#include "ui/ListControls.h"
#include "ui/Menus.h"
#include "ui/WinUser.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

constexpr UINT IDS_ALL_UNASSIGNED = 1561, IDS_PICK_A_ROW = 1562, IDS_OUT_OF_RANGE = 1563,
               IDS_SPEC_FILTER = 1592, IDS_NO_DATE_FIELDS = 823, IDS_NOTHING_IN_RANGE = 831,
               IDS_SPEC_HEADING = 22101, IDS_FIRST_LABEL = 22102, IDS_LAST_LABEL = 22114,
               IDS_IMPORTED_FROM = 22115;
// The labels of the specification, in the order they are written.
enum SpecLabel : UINT {
    // The values must stay consecutive and agree with IDS_FIRST_LABEL and IDS_LAST_LABEL: the
    // parser runs through that range of string ids and switches on the one that matched.
    kDescription = 22102,
    kConverter,
    kFilename,
    kCategory,
    kFrom,
    kTo,
    kCombine,
    kBanner,
    kOem,
    kFirstLine,
    kColumns,
    kFields,
    // A second label read as the default category; BuildImportSpec writes only kCategory.
    kCategory2,
};
// The ids 862 to 891 serve three purposes at once: string resource of a field's name, menu command
// that picks the field, and value stored in m_fieldId. Changing the range affects the message map
// as well as FieldIdOfName.
constexpr int kSpinRange = 16000, kColumnWidth = 100, kFirstFieldName = 862, kLastFieldName = 891;

CString Text(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// Zero and kFieldUnassigned get the same caption, and a converter date is shown under the
// month-day-year name. Any other id is loaded directly as a string resource.
CString FieldCaption(WORD id) {
    if (id == 0) return Text(kFieldUnassigned);
    return Text(id == kFieldConverterDate ? UINT(kFieldMonthDayYear) : UINT(id));
}

// Only the first character counts, in either case: "y", "Yes" and "YES" are true, while "No", "1"
// and an empty value are false.
BOOL IsYes(const CString& value) {
    return !value.IsEmpty() && std::toupper(static_cast<unsigned char>(value[0])) == 'Y';
}

CString YesNo(BOOL on) {
    return on ? "Y" : "N";
}

// Cuts after the last backslash and keeps the extension, so "C:\data\a.csv" becomes "a.csv". A
// name without a backslash comes back whole.
CString FileTitleOf(const CString& path) {
    const int slash = path.ReverseFind('\\');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// Compares without regard to case and takes the first match. A name that is unknown or empty after
// trimming leaves the column unassigned instead of failing the load.
WORD FieldIdOfName(const CString& name) {
    for (int id = kFirstFieldName; id <= kLastFieldName; ++id)
        if (name.CompareNoCase(Text(UINT(id))) == 0) return WORD(id);
    return kFieldUnassigned;
}

// The open end of a range, written as "*" in a specification.
VLDate EndOfCalendar() {
    return VLDate(31, 12, VLDate::GetMaxYear());
}

// ok tells only whether the file could be opened; an empty file is a success with empty text. The
// buffer is cut to the number of bytes really read, and the text ends at the first zero byte
// because it is built from a C string.
CString ReadTextFile(const CString& path, BOOL& ok) {
    CFile file;
    ok = file.Open(path, CFile::modeRead | CFile::shareDenyNone);
    if (!ok) return CString();
    const DWORD length = file.GetLength();
    std::string bytes(length, '\0');
    const UINT got = file.Read(bytes.data(), length);
    bytes.resize(got);
    return CString(bytes.c_str());
}

} // namespace

// Makes a deep copy in the same order, with new ImportField objects, so later changes to either
// list leave the other alone. The caller owns the result.
ImportFieldList* CopyImportFields(const ImportFieldList& fields) {
    auto* copy = new ImportFieldList;
    for (int i = 0; i < fields.m_fields.GetSize(); ++i) {
        const ImportField* f = fields.GetField(i);
        auto* n = new ImportField;
        n->m_index = f->m_index;
        n->m_fieldId = f->m_fieldId;
        std::memcpy(n->m_name, f->m_name, sizeof n->m_name);
        copy->Add(n);
    }
    return copy;
}

// Maps the numbers 1 to 8 to a converter file name. Numbers 5 and 7 both give "vlnv_csv.dll", and
// 4 and 6 both give "vlnv_col.dll"; the oem flag, set for 6 and 7, is what tells them apart.
// Outside the range the name is empty and oem is FALSE. oem may be null.
CString SpecConverterName(int number, BOOL* oem) {
    static constexpr const char* kNames[] = {"cal", "wks", "dbf", "col", "csv", "col", "csv", "wzw"};
    if (oem) *oem = number == 6 || number == 7;
    if (number < 1 || number > 8) return CString();
    return CString("vlnv_") + kNames[number - 1] + ".dll";
}

// The field menu's commands come in as one range because the command id is itself the field id to
// assign.
BEGIN_MESSAGE_MAP(CImportFieldsDlg, CDialog)
ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
ON_NOTIFY(LVN_COLUMNCLICK, CImportFieldsDlg::IDC_GRID, OnColumnClick)
ON_NOTIFY(LVN_ITEMCHANGED, CImportFieldsDlg::IDC_GRID, OnItemChanged)
ON_COMMAND_EX_RANGE(kFirstFieldName, kLastFieldName, OnFieldCommand)
ON_EN_CHANGE(CImportFieldsDlg::IDC_FROM, OnFromChanged)
ON_EN_CHANGE(CImportFieldsDlg::IDC_TO, OnToChanged)
ON_EN_KILLFOCUS(CImportFieldsDlg::IDC_FROM, OnFromDone)
ON_EN_KILLFOCUS(CImportFieldsDlg::IDC_TO, OnToDone)
ON_NOTIFY(UDN_DELTAPOS, CImportFieldsDlg::IDC_FROM_SPIN, OnSpin)
ON_NOTIFY(UDN_DELTAPOS, CImportFieldsDlg::IDC_TO_SPIN, OnSpin)
ON_BN_CLICKED(CImportFieldsDlg::IDC_HEADER, OnHeaderOption)
ON_BN_CLICKED(CImportFieldsDlg::IDC_OEM, OnOemOption)
ON_BN_CLICKED(CImportFieldsDlg::IDC_COLUMNS, OnColumns)
ON_BN_CLICKED(CImportFieldsDlg::IDC_LOAD, OnLoad)
ON_BN_CLICKED(CImportFieldsDlg::IDC_SAVE, OnSave)
END_MESSAGE_MAP()

CImportFieldsDlg::CImportFieldsDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

// The snapshot belongs to the dialog. The document's own field list is not touched here.
CImportFieldsDlg::~CImportFieldsDlg() {
    delete m_pSnapshot;
}

void CImportFieldsDlg::DoDataExchange(CDataExchange* pDX) {
    // The date edits announce every text they are given; none of that is a user's change.
    m_bDateGuard = TRUE;
    // The DDX_Control calls below must come before the range setup and the date exchange, since
    // both need the grid and date controls attached to their windows.
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_CATEGORY, m_strDefaultCategory);
    DDX_CBIndex(pDX, IDC_MERGE_LIST, m_nMergeTarget);
    DDX_Control(pDX, IDC_GRID, m_Grid);
    DDX_Control(pDX, IDC_FROM, m_FromCtrl);
    DDX_Control(pDX, IDC_TO, m_ToCtrl);
    DDX_Check(pDX, IDC_BANNER, m_bBanner);
    DDX_Check(pDX, IDC_COMBINE, m_bCombine);
    DDX_Text(pDX, IDC_FILENAME, m_strDataFile);
    DDX_Text(pDX, IDC_SAMPLE, m_strSample);
    DDX_Radio(pDX, IDC_NEW_LIST, m_nMerge);
    DDX_Check(pDX, IDC_HEADER, m_bFirstLineHeader);
    DDX_Check(pDX, IDC_OEM, m_bOem);
    // Done once, on the first exchange that has attached the controls; later UpdateData calls skip
    // it. Only the To edit accepts an asterisk, for a range without an end.
    if (!m_bRangesSet) {
        m_bRangesSet = TRUE;
        m_FromCtrl.SetRange(-kSpinRange, kSpinRange, IDC_FROM_SPIN);
        m_ToCtrl.SetRange(-kSpinRange, kSpinRange, IDC_TO_SPIN);
        m_ToCtrl.EnableAsterisk(TRUE);
    }
    // The date controls carry out their own exchange, in the direction given by
    // m_bSaveAndValidate: TRUE reads the dates from the edits, FALSE writes them.
    m_FromCtrl.UpdateData(m_From, pDX->m_bSaveAndValidate);
    m_ToCtrl.UpdateData(m_To, pDX->m_bSaveAndValidate);
    m_bDateGuard = FALSE;
}

// The base call comes before the rest because its data exchange attaches m_Grid and the date
// edits, which the grid and sample steps need. Without a document the flags are 0, so the three
// converter options are hidden.
BOOL CImportFieldsDlg::OnInitDialog() {
    const WORD flags = m_pDoc ? m_pDoc->m_wOpenFlags : 0;
    CDialog::OnInitDialog();
    // The converter says which of its options mean anything for this file.
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_COLUMNS), (flags & kOpenHasColumns) ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_HEADER), (flags & kOpenMayHaveHeader) ? SW_SHOW : SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IDC_OEM), (flags & kOpenMayHaveOem) ? SW_SHOW : SW_HIDE);
    // The first snapshot holds the assignments as the document brought them, ready for AssignField
    // to restore.
    delete m_pSnapshot;
    m_pSnapshot = m_pDoc && m_pDoc->Fields() ? CopyImportFields(*m_pDoc->Fields()) : nullptr;

    CVelmainApp* app = GetVelmainApp();
    // The list is filled first and the default category looked up afterwards. If it isn't among
    // the names, CB_FINDSTRINGEXACT gives -1, and setting that as the selection leaves nothing
    // selected.
    HWND categories = ::GetDlgItem(m_hWnd, IDC_CATEGORY);
    ::SendMessage(categories, CB_RESETCONTENT, 0, 0);
    if (app)
        for (POSITION pos = app->m_Categories.GetHeadPosition(); pos;) {
            auto* style = static_cast<CEventStyle*>(app->m_Categories.GetNext(pos));
            if (style)
                ::SendMessage(categories, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCSTR(style->Name())));
        }
    ::SendMessage(categories, CB_SETCURSEL,
                  WPARAM(::SendMessage(categories, CB_FINDSTRINGEXACT, WPARAM(-1),
                                       reinterpret_cast<LPARAM>(LPCSTR(m_strDefaultCategory)))),
                  0);

    HWND lists = ::GetDlgItem(m_hWnd, IDC_MERGE_LIST);
    ::SendMessage(lists, CB_RESETCONTENT, 0, 0);
    // Open lists form a chain of indexes that ends at 0. The walk also stops if an index gives no
    // list. Entries keep the order of the chain and show the file name without its folder.
    for (WORD i = app ? app->m_Settings.m_nFirstEventList : 0; i;) {
        CEventList* list = GetEventList(i);
        if (!list) break;
        const CString name = FileTitleOf(CString(list->Filename()));
        ::SendMessage(lists, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LPCSTR(name)));
        i = list->GetNext();
    }
    // With no list to merge into, the merge choice is disabled; otherwise the first list is
    // preselected.
    if (::SendMessage(lists, CB_GETCOUNT, 0, 0) > 0)
        ::SendMessage(lists, CB_SETCURSEL, 0, 0);
    else
        ::EnableWindow(::GetDlgItem(m_hWnd, IDC_MERGE), FALSE);

    // Columns come first, then the row count, then the captions: BuildColumns inserts columns with
    // a placeholder text that SetCaptions replaces.
    BuildColumns();
    BuildRows();
    SetCaptions();
    UpdateSample();
    UpdateOk();
    CenterWindow();
    return TRUE;
}

// Turns a grid row into a converter record, which counts from 1. Without a header line row 3 is
// record 3 and row 0 stands for the field names; with one, row 0 is record 1, the header itself,
// and row 3 is record 4. A negative row gives 0.
int CImportFieldsDlg::RecordOfRow(int row) const {
    if (row < 0) return 0;
    return m_bFirstLineHeader ? row + 1 : row;
}

// Column 0 outlives RebuildGrid, so a positive width there means it already exists and insertion
// starts at 1. On a new grid it starts at 0. This keeps the number of columns equal to the number
// of fields.
void CImportFieldsDlg::BuildColumns() {
    const ImportFieldList* fields = m_pDoc ? m_pDoc->Fields() : nullptr;
    const int count = fields ? int(fields->m_fields.GetSize()) : 0;
    const CString unassigned = Text(kFieldUnassigned);
    for (int i = m_Grid.GetColumnWidth(0) > 0 ? 1 : 0; i < count; ++i)
        m_Grid.InsertColumn(i, unassigned, LVCFMT_LEFT, kColumnWidth);
}

void CImportFieldsDlg::BuildRows() {
    const int records = m_pDoc ? m_pDoc->m_nRecords : 0;
    // One extra row stands at the top for the field names or the header line. Ten records give 11
    // rows without a header, and 10 with one, since record 1 then fills row 0. With no records the
    // count stays at 1 and never goes below it.
    const int rows = std::max(0, records - (m_bFirstLineHeader ? 1 : 0)) + 1;
    // Rows are drawn on demand: the grid only knows how many there are.
    m_Grid.SetItemCountEx(0);
    m_Grid.SetItemCountEx(rows);
    ::InvalidateRect(m_Grid.m_hWnd, nullptr, TRUE);
}

void CImportFieldsDlg::SetCaptions() {
    const ImportFieldList* fields = m_pDoc ? m_pDoc->Fields() : nullptr;
    const int count = fields ? int(fields->m_fields.GetSize()) : 0;
    for (int i = 0; i < count; ++i) {
        const CString caption = FieldCaption(fields->GetField(i)->m_fieldId);
        // Only the mask and the text are set: with LVCF_TEXT alone the control doesn't read the
        // other members, so column widths stay as the user left them.
        LVCOLUMN c;
        c.mask = LVCF_TEXT;
        c.pszText = const_cast<LPSTR>(LPCSTR(caption));
        m_Grid.SetColumn(i, &c);
    }
}

void CImportFieldsDlg::RebuildGrid() {
    // Deletes column 1 until there is none left, as the columns behind it move down each time.
    // Column 0 stays and is reused by BuildColumns.
    while (m_Grid.DeleteColumn(1)) {
    }
    BuildColumns();
    BuildRows();
    SetCaptions();
    UpdateSample();
    UpdateOk();
}

// OK needs at least one column assigned to the description. Without a document or a field list the
// button is disabled.
void CImportFieldsDlg::UpdateOk() {
    const ImportFieldList* fields = m_pDoc ? m_pDoc->Fields() : nullptr;
    BOOL described = FALSE;
    for (int i = 0; fields && i < fields->m_fields.GetSize(); ++i)
        if (fields->GetField(i)->m_fieldId == kFieldDescription) described = TRUE;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), described);
}

// Keeps m_From and m_To in step with the edits between full exchanges. It does nothing while the
// guard is set, when the edits may hold values still being written, or before both controls have
// windows.
void CImportFieldsDlg::ReadRange() {
    if (m_bDateGuard || !m_FromCtrl.m_hWnd || !m_ToCtrl.m_hWnd) return;
    m_From = m_FromCtrl.GetDate();
    m_To = m_ToCtrl.GetDate();
}

// Gives either a hint or the sentence for the record in this row. The test for an assigned field
// also covers a missing document: fields is then null, assigned stays FALSE and m_pDoc is not used
// below.
CString CImportFieldsDlg::SampleText(int row) {
    const ImportFieldList* fields = m_pDoc ? m_pDoc->Fields() : nullptr;
    BOOL assigned = FALSE;
    for (int i = 0; fields && i < fields->m_fields.GetSize(); ++i)
        if (fields->GetField(i)->m_fieldId != kFieldUnassigned) assigned = TRUE;
    if (!assigned) return Text(IDS_ALL_UNASSIGNED);
    // Row 0 holds names or the header line, not an event, so it counts as nothing picked, just
    // like -1.
    if (row <= 0) return Text(IDS_PICK_A_ROW);
    // The document must have the current character set option and record before it reads; drawing
    // the grid may have moved the converter to another record.
    m_pDoc->m_bOem = m_bOem;
    m_pDoc->SetConverterRecord(RecordOfRow(row));
    ImportedRecord r;
    CString sample;
    if (m_pDoc->ReadRecordFields(r)) {
        sample = ImportSampleSentence(r);
        if (!ImportRuleInRange(r.rule, m_From.JulianDate(), m_To.JulianDate()))
            sample += Text(IDS_OUT_OF_RANGE);
    }
    // The exclusions block is ours to free, also when the record could not be read.
    if (r.exclusions) GlobalFree(r.exclusions);
    return sample;
}

void CImportFieldsDlg::UpdateSample() {
    if (!m_hWnd) return;
    ReadRange();
    // GetNextItem gives -1 when no row is selected, the same value used while the grid has no
    // window, and SampleText turns it into a hint.
    m_strSample = SampleText(m_Grid.m_hWnd ? m_Grid.GetNextItem(-1, LVNI_SELECTED) : -1);
    ::SetDlgItemText(m_hWnd, IDC_SAMPLE, m_strSample);
}

LRESULT CImportFieldsDlg::OnMeasureItem(WPARAM, LPARAM lParam) {
    auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (mi && mi->CtlType == ODT_LISTVIEW) mi->itemHeight = 16;
    return TRUE;
}

// Draws one whole row, asking the converter for the text of its cells. FALSE is returned for other
// controls or when there are no fields to draw.
LRESULT CImportFieldsDlg::OnDrawItem(WPARAM, LPARAM lParam) {
    auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!di || di->CtlID != UINT(IDC_GRID) || !m_pDoc || !m_pDoc->Fields()) return FALSE;
    // A change of focus alone needs no drawing, as the row shows no focus mark.
    if (!(di->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) return TRUE;
    CDC dc;
    dc.Attach(di->hDC);
    const int row = int(di->itemID);
    const BOOL selected = (di->itemState & ODS_SELECTED) != 0;
    // Row 0 shows the fields' names in grey, unless the file's first line is the header; then it
    // is drawn like a record.
    const BOOL names = row == 0 && !m_bFirstLineHeader;
    CRect rc = di->rcItem;
    dc.FillSolidRect(&rc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc.SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : names ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    dc.SetBkMode(TRANSPARENT);
    if (!names) m_pDoc->SetConverterRecord(RecordOfRow(row));

    const ConverterRecord& c = m_pDoc->m_Converter;
    const ImportFieldList* fields = m_pDoc->Fields();
    // Room for four digits and a small gap, taken from the first column's cell.
    const int numberWidth = dc.GetTextExtent("0000").cx + 2;
    int x = rc.left;
    for (int i = 0; i < fields->m_fields.GetSize(); ++i) {
        const int width = m_Grid.GetColumnWidth(i);
        CRect cell(x + 2, rc.top, x + width - 2, rc.bottom);
        x += width;
        // Row 0 has no number. The others show the grid row, not the record: with a header line,
        // the row marked 3 holds record 4.
        if (i == 0 && row != 0) {
            CString number;
            number.Format("%u ", unsigned(row));
            CRect numberCell(cell.left, cell.top, cell.left + numberWidth, cell.bottom);
            dc.DrawText(number, &numberCell, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            cell.left += numberWidth;
        }
        const ImportField* f = fields->GetField(i);
        CString value;
        if (names)
            value = f->m_name;
        else if (c.GetImportString)
            reinterpret_cast<GetImportStringProc>(c.GetImportString)(f->m_index, &value, 1024, LONG(m_bOem));
        // A value wider than its column loses characters from its end, with "..." in their place.
        if (cell.Width() > 0 && dc.GetTextExtent(value).cx > cell.Width()) {
            // Takes off one character at a time until the rest fits together with the dots. In a
            // very narrow column nothing but the dots remains.
            CString cut = value;
            while (!cut.IsEmpty() && dc.GetTextExtent(cut + "...").cx > cell.Width())
                cut = cut.Left(cut.GetLength() - 1);
            value = cut + "...";
        }
        if (cell.Width() > 0) dc.DrawText(value, &cell, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
    // The device context belongs to the list control, so it is let go before dc is destroyed;
    // otherwise the destructor would delete it.
    dc.Detach();
    return TRUE;
}

void CImportFieldsDlg::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    if (!m_pDoc || !m_pDoc->Fields()) return;
    const int column = nm->iSubItem;
    // A snapshot is taken only when the click moves to another column. Clicking the same column
    // again keeps the older one, so a second choice starts from the assignments before the first.
    if (column != m_nClickedColumn) {
        delete m_pSnapshot;
        m_pSnapshot = CopyImportFields(*m_pDoc->Fields());
    }
    m_nClickedColumn = column;
    // Below the heading where it is shown, the grid scrolled sideways or not.
    int left = -::GetScrollPos(m_Grid.m_hWnd, SB_HORZ);
    for (int i = 0; i < column; ++i)
        left += m_Grid.GetColumnWidth(i);
    // The menu opens at the left edge of the clicked column, just under the header, and the point
    // is turned into screen coordinates as TrackPopupMenu wants.
    POINT at{left, CListCtrl::kHeaderHeight};
    ::ClientToScreen(m_Grid.m_hWnd, &at);
    CMenu menu;
    if (!menu.LoadMenu(IDR_FIELD_MENU)) return;
    if (CMenu* popup = menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, at.x, at.y, this);
}

BOOL CImportFieldsDlg::OnFieldCommand(UINT nID) {
    if (m_nClickedColumn >= 0) AssignField(m_nClickedColumn, WORD(nID));
    return TRUE;
}

// Assigns a field to a column after putting back the snapshot, so trying several fields on one
// column does no lasting harm to the others. Say column 0 is the description and the user gives it
// to column 1: column 0 becomes unassigned. Picking another, non-clashing field for column 1 next
// gives column 0 its description back.
void CImportFieldsDlg::AssignField(int column, WORD id) {
    if (!m_pDoc || !m_pDoc->Fields()) return;
    if (column < 0 || column >= m_pDoc->Fields()->m_fields.GetSize()) return;
    // Another column than the one clicked last: the assignments as they stand are what a retry restores.
    if (column != m_nClickedColumn) {
        delete m_pSnapshot;
        m_pSnapshot = CopyImportFields(*m_pDoc->Fields());
        m_nClickedColumn = column;
    }
    // The snapshot fits only while the number of columns is the same. The document gets a copy, so
    // the snapshot itself remains for the next retry.
    if (m_pSnapshot && m_pSnapshot->m_fields.GetSize() == m_pDoc->Fields()->m_fields.GetSize())
        m_pDoc->SetFields(CopyImportFields(*m_pSnapshot));
    // Fetched again because SetFields may have just replaced the list. Columns whose field can't
    // stand beside the new one are then unassigned.
    ImportFieldList* fields = m_pDoc->Fields();
    for (int i = 0; i < fields->m_fields.GetSize(); ++i)
        if (i != column && FieldIdsClash(id, fields->GetField(i)->m_fieldId))
            fields->GetField(i)->m_fieldId = kFieldUnassigned;
    fields->GetField(column)->m_fieldId = id;
    // Without a window only the assignments change; there is nothing to redraw.
    if (!m_hWnd) return;
    SetCaptions();
    UpdateSample();
    UpdateOk();
}

void CImportFieldsDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const auto* nm = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
    // Selecting another row reports both the row that loses the selection and the one that gets
    // it; only the latter calls for a new sample.
    if ((nm->uChanged & LVIF_STATE) && (nm->uNewState & LVIS_SELECTED)) UpdateSample();
}

// A date half typed would already be put right: typing is checked when the edit is left, a spin at once.
void CImportFieldsDlg::OnFromChanged() {
    if (::GetFocus() != m_FromCtrl.m_hWnd) OnFromDone();
}

void CImportFieldsDlg::OnToChanged() {
    if (::GetFocus() != m_ToCtrl.m_hWnd) OnToDone();
}

// The edit just left gives way to the other: with From on 10 May and To on 5 May, From becomes 5
// May. The guard keeps the change notice sent by SetDate from coming back in here.
void CImportFieldsDlg::OnFromDone() {
    if (m_bDateGuard || !m_FromCtrl.m_hWnd || !m_ToCtrl.m_hWnd) return;
    const VLDate from = m_FromCtrl.GetDate(), to = m_ToCtrl.GetDate();
    if (from.JulianDate() >= to.JulianDate()) {
        m_bDateGuard = TRUE;
        m_FromCtrl.SetDate(to);
        m_bDateGuard = FALSE;
    }
    UpdateSample();
    UpdateOk();
}

// The mirror of OnFromDone: here To is moved up to From, so the order of the two dates holds
// whichever was edited.
void CImportFieldsDlg::OnToDone() {
    if (m_bDateGuard || !m_FromCtrl.m_hWnd || !m_ToCtrl.m_hWnd) return;
    const VLDate from = m_FromCtrl.GetDate(), to = m_ToCtrl.GetDate();
    if (to.JulianDate() <= from.JulianDate()) {
        m_bDateGuard = TRUE;
        m_ToCtrl.SetDate(from);
        m_bDateGuard = FALSE;
    }
    UpdateSample();
    UpdateOk();
}

// The option shifts which record each row shows and changes the row count by one, so both the rows
// and the sample are renewed.
void CImportFieldsDlg::OnHeaderOption() {
    m_bFirstLineHeader = ::IsDlgButtonChecked(m_hWnd, IDC_HEADER) == BST_CHECKED;
    BuildRows();
    UpdateSample();
}

void CImportFieldsDlg::OnOemOption() {
    m_bOem = ::IsDlgButtonChecked(m_hWnd, IDC_OEM) == BST_CHECKED;
    // The number of rows stays the same; the call is needed for its repaint, which fetches the
    // cell texts again with the new option.
    BuildRows();
    UpdateSample();
}

// Opens the converter's own column dialog; if it is refused, nothing changes. Needs a document:
// OnInitDialog shows the button only if the document's flags have kOpenHasColumns.
void CImportFieldsDlg::OnColumns() {
    const ConverterRecord& c = m_pDoc->m_Converter;
    if (!c.ImportColumns || !reinterpret_cast<ImportColumnsProc>(c.ImportColumns)(m_hWnd)) return;
    m_pDoc->SetFields(reinterpret_cast<GetImportFieldsProc>(c.GetImportFields)());
    // The old snapshot and clicked column describe the former layout, so both are reset before the
    // grid is rebuilt.
    delete m_pSnapshot;
    m_pSnapshot = m_pDoc->Fields() ? CopyImportFields(*m_pDoc->Fields()) : nullptr;
    m_nClickedColumn = -1;
    RebuildGrid();
}

void CImportFieldsDlg::OnLoad() {
    CFileDialog dlg(TRUE, nullptr, "*.vli", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, Text(IDS_SPEC_FILTER),
                    this);
    if (dlg.DoModal() != IDOK) return;
    BOOL ok = FALSE;
    const CString text = ReadTextFile(dlg.GetPathName(), ok);
    if (!ok) return;
    // Two null pointers ask for the full parse, with column layout and field names. The members it
    // sets must then be written to the controls before the grid is rebuilt.
    ParseImportSpec(text, nullptr, nullptr);
    UpdateData(FALSE);
    delete m_pSnapshot;
    m_pSnapshot = m_pDoc && m_pDoc->Fields() ? CopyImportFields(*m_pDoc->Fields()) : nullptr;
    m_nClickedColumn = -1;
    RebuildGrid();
}

void CImportFieldsDlg::OnSave() {
    CFileDialog dlg(FALSE, ".vli", "*.vli", OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, Text(IDS_SPEC_FILTER),
                    this);
    if (dlg.DoModal() != IDOK) return;
    // Reads the controls into the members first, since BuildImportSpec works from the members.
    if (!UpdateData(TRUE)) return;
    const CString text = BuildImportSpec();
    CFile file;
    if (!file.Open(dlg.GetPathName(), CFile::modeCreate | CFile::modeWrite)) return;
    file.Write(LPCSTR(text), UINT(text.GetLength()));
    file.Close();
}

// Accepts only if something would be imported. It stops at the first record in range; if none is
// found, a message is shown and the dialog stays open.
void CImportFieldsDlg::OnOK() {
    // Return leaves the edit without leaving its focus.
    if (::GetFocus() == m_FromCtrl.m_hWnd) OnFromDone();
    if (::GetFocus() == m_ToCtrl.m_hWnd) OnToDone();
    if (!UpdateData(TRUE)) return;
    const ImportFieldList* fields = m_pDoc ? m_pDoc->Fields() : nullptr;
    BOOL dated = FALSE;
    for (int i = 0; fields && i < fields->m_fields.GetSize(); ++i)
        if (IsDateFieldId(fields->GetField(i)->m_fieldId)) dated = TRUE;
    const DWORD from = m_From.JulianDate(), to = m_To.JulianDate();
    // Without a date field the user must confirm, and today's date stands in for the records. Both
    // ends of the range count as inside.
    if (!dated) {
        if (MsgBox(m_hWnd, IDS_NO_DATE_FIELDS) != IDYES) return;
        VLDate today;
        today.SetDateToday();
        if (today.JulianDate() >= from && today.JulianDate() <= to) {
            EndDialog(IDOK);
            return;
        }
        MsgBox(m_hWnd, IDS_NOTHING_IN_RANGE);
        return;
    }
    // Records count from 1, so a header line makes the search start at 2.
    for (int r = m_bFirstLineHeader ? 2 : 1; m_pDoc && r <= m_pDoc->m_nRecords; ++r) {
        m_pDoc->SetConverterRecord(r);
        VLEventRule rule;
        if (m_pDoc->ReadRecordRule(rule) && ImportRuleInRange(rule, from, to)) {
            EndDialog(IDOK);
            return;
        }
    }
    MsgBox(m_hWnd, IDS_NOTHING_IN_RANGE);
}

// Reads "label: value" or "label = value" lines; unknown labels are ignored. A non-null dataFile
// or converter makes this a first pass, which leaves columns and fields alone. Only the first
// separator splits, so "Name = C:\a.csv" gives the label "Name" and the value "C:\a.csv".
void CImportFieldsDlg::ParseImportSpec(const CString& text, CString* dataFile, CString* converter) {
    const BOOL firstPass = dataFile || converter;
    const WORD flags = m_pDoc ? m_pDoc->m_wOpenFlags : 0;
    const int n = text.GetLength();
    auto blank = [](char ch) { return ch == ' ' || ch == '\t'; };
    auto lineEnd = [](char ch) { return ch == '\r' || ch == '\n'; };
    // Lines may end in CR LF, LF or CR.
    auto readLine = [&](int& i) {
        // Stops at the line end without passing it. The outer loop skips line ends itself, and the
        // field names below rely on finding it still there.
        const int start = i;
        while (i < n && !lineEnd(text[i]))
            ++i;
        CString value = text.Mid(start, i - start);
        value.TrimRight();
        return value;
    };
    int i = 0;
    while (i < n) {
        while (i < n && (lineEnd(text[i]) || blank(text[i])))
            ++i;
        const int start = i;
        while (i < n && !lineEnd(text[i]) && text[i] != ':' && text[i] != '=')
            ++i;
        // A line without a separator, or the end of the text, holds no setting. The next round
        // skips the line end, so the loop always moves on.
        if (i >= n || lineEnd(text[i])) continue;
        CString label = text.Mid(start, i - start);
        label.TrimRight();
        // Line ends are not skipped here, so a label with nothing after it gets an empty value and
        // not the next line.
        while (i < n && (blank(text[i]) || text[i] == ':' || text[i] == '='))
            ++i;
        const CString value = readLine(i);
        UINT which = 0;
        for (UINT id = IDS_FIRST_LABEL; id <= IDS_LAST_LABEL && !which; ++id)
            if (label.CompareNoCase(Text(id)) == 0) which = id;
        switch (which) {
        case kDescription:
            m_strDescription = value;
            m_bDescriptionLoaded = TRUE;
            break;
        case kConverter:
            if (converter) *converter = value;
            break;
        case kFilename:
            if (dataFile) *dataFile = value;
            break;
        case kCategory:
        case kCategory2:
            m_strDefaultCategory = value;
            break;
        case kFrom: {
            VLDate d;
            // A date that can't be read leaves the earlier one in place.
            if (d.StringToDate(value)) m_From = d;
            break;
        }
        case kTo:
            if (!value.IsEmpty() && value[0] == '*') {
                m_To = EndOfCalendar();
            } else {
                VLDate d;
                if (d.StringToDate(value)) m_To = d;
            }
            break;
        case kCombine:
            m_bCombine = IsYes(value);
            break;
        case kBanner:
            m_bBanner = IsYes(value);
            break;
        case kOem:
            // Options the converter doesn't offer for this file are ignored. Without a document
            // the flags are 0, so this holds for them there too.
            if (flags & kOpenMayHaveOem) m_bOem = IsYes(value);
            break;
        case kFirstLine:
            if (flags & kOpenMayHaveHeader) m_bFirstLineHeader = IsYes(value);
            break;
        case kColumns:
            if (!firstPass && (flags & kOpenHasColumns) && m_pDoc &&
                m_pDoc->m_Converter.ImportStringToColumns) {
                // The converter takes a pointer to a string it may change, so it gets its own
                // copy. The new layout brings a new field list, which is why this line has to come
                // before the field names in the file.
                CString layout = value;
                reinterpret_cast<ImportStringToColumnsProc>(m_pDoc->m_Converter.ImportStringToColumns)(
                    &layout);
                m_pDoc->SetFields(
                    reinterpret_cast<GetImportFieldsProc>(m_pDoc->m_Converter.GetImportFields)());
            }
            break;
        case kFields:
            if (!firstPass && m_pDoc && m_pDoc->Fields()) {
                ImportFieldList* fields = m_pDoc->Fields();
                // Names go to columns by position. Exactly one line end is skipped before each
                // name, so an empty line counts as a column and leaves it unassigned instead of
                // moving later names forward.
                for (int column = 0; column < fields->m_fields.GetSize() && i < n; ++column) {
                    // One name a line, after the label's own line.
                    if (i < n && text[i] == '\r') ++i;
                    if (i < n && text[i] == '\n') ++i;
                    CString name = readLine(i);
                    name.TrimLeft();
                    fields->GetField(column)->m_fieldId = FieldIdOfName(name);
                }
            }
            break;
        default:
            break;
        }
    }
    // A reversed range shrinks to the single From date.
    if (m_To.JulianDate() < m_From.JulianDate()) m_To = m_From;
}

// Writes the specification in a form ParseImportSpec can read back, with CR LF after each line.
// The columns go before the fields because reading a layout replaces the field list.
CString CImportFieldsDlg::BuildImportSpec() {
    const CString eol = "\r\n";
    auto line = [&](UINT label, const CString& value) { return Text(label) + ": " + value + eol; };
    const ConverterRecord* c = m_pDoc ? &m_pDoc->m_Converter : nullptr;
    CString description = m_strDescription;
    // A description loaded from a specification is kept; otherwise one is put together from a
    // fixed text, the converter's own description where it has one, and the data file's name in
    // brackets.
    if (!m_bDescriptionLoaded) {
        description = Text(IDS_IMPORTED_FROM);
        if (c && c->ImportDescription) {
            CString converter;
            reinterpret_cast<ImportDescriptionProc>(c->ImportDescription)(converter);
            description += converter;
        }
        description += " (" + FileTitleOf(m_strDataFile) + ")";
    }
    CString converter = c ? c->fileName : CString();
    converter.MakeLower();
    CString from, to;
    m_From.DateToShortString(from, TRUE);
    // The last day of the calendar is written as "*", which the parser turns back into that day.
    if (m_To.JulianDate() == EndOfCalendar().JulianDate())
        to = "*";
    else
        m_To.DateToShortString(to, TRUE);
    const WORD flags = m_pDoc ? m_pDoc->m_wOpenFlags : 0;

    CString out = Text(IDS_SPEC_HEADING) + eol;
    out += line(kDescription, description);
    out += line(kConverter, converter);
    out += line(kFilename, m_strDataFile);
    out += line(kCategory, m_strDefaultCategory);
    out += line(kFrom, from);
    out += line(kTo, to);
    out += line(kCombine, YesNo(m_bCombine));
    out += line(kBanner, YesNo(m_bBanner));
    out += line(kOem, YesNo(m_bOem));
    out += line(kFirstLine, YesNo(m_bFirstLineHeader));
    if ((flags & kOpenHasColumns) && c && c->ImportColumnsToString) {
        CString layout;
        reinterpret_cast<ImportColumnsToStringProc>(c->ImportColumnsToString)(&layout);
        out += line(kColumns, layout);
    }
    // The label stands on a line of its own, with one caption a line after it in column order. The
    // parser trims the leading space off each.
    out += Text(kFields) + ": " + eol;
    const ImportFieldList* fields = m_pDoc ? m_pDoc->Fields() : nullptr;
    for (int i = 0; fields && i < fields->m_fields.GetSize(); ++i)
        out += " " + FieldCaption(fields->GetField(i)->m_fieldId) + eol;
    return out;
}

void CImportFieldsDlg::LoadImportSpec() {
    OnLoad();
}

void CImportFieldsDlg::SaveImportSpec() {
    OnSave();
}

BOOL CImportProgressDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The bar's handle can be fetched only once the dialog has its window.
    m_hBar = ::GetDlgItem(m_hWnd, IDC_BAR);
    CenterWindow();
    return TRUE;
}
