// The Printing and Advanced pages: the printer and what the spooler knows of it, the dates, copies and
// mode; the cover page, blank pages and the print switches.

#include "velsheets/PrintPages.h"

#include <cstring>
#include <vector>

#include "base/GlobalMemory.h"
#include "ui/CFileDialog.h"
#include "ui/CPrintDialog.h"
#include "ui/CWinApp.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/MessageBox.h"
#include "ui/WinSpool.h"
#include "velsheets/SheetText.h"
#include "veltools/VLOrrery.h"

namespace {

constexpr UINT IDD_PRINTING = 102, IDD_ADVANCED = 30423;
// IDC_DOUBLE_SIDED is used for this page's box and also for the one on the multi-up page, so both
// dialogs must keep the same number.
constexpr int IDC_DOUBLE_SIDED = 1016, IDC_PRINT_TO_FILE = 1000, IDC_PRINTER = 1024, IDC_PROPERTIES = 1025,
              IDC_TYPE = 1027, IDC_WHERE = 1028, IDC_COMMENT = 1029, IDC_MODE = 1033, IDC_COPIES = 398,
              IDC_COPIES_SPIN = 1032, IDC_START_DATE = 658, IDC_START_SPIN = 1035, IDC_END_DATE = 919,
              IDC_END_SPIN = 1036;
constexpr int IDC_COVER_PAGE = 493, IDC_COVER_FILE = 1013, IDC_BROWSE = 462, IDC_ALBUM = 1037,
              IDC_BLANK_PAGES = 1005, IDC_PAGES_BEFORE = 1012, IDC_BEFORE_SPIN = 1009, IDC_PAGES_AFTER = 1011,
              IDC_AFTER_SPIN = 1010, IDC_OVERFLOW = 1001, IDC_BLACK_AND_WHITE = 1002, IDC_PICTURES = 1003,
              IDC_FACING_PICTURES = 1004;
// IDS_MODE_NAMES is the first of four consecutive ids, 20000 to 20003, one for each mode.
constexpr UINT IDS_MODE_NAMES = 20000, IDS_WMF_FILTER = 20004, IDS_DATE_ORDER = 20110;

// A spooler call's buffer: asked for its size first, then filled.
bool PrinterInfo(HANDLE printer, std::vector<BYTE>& buffer) {
    DWORD needed = 0;
    GetPrinter(printer, 2, nullptr, 0, &needed);
    // The first call is expected to fail and only reports the size. A size still at 0 means there
    // is nothing to read, as with a bad handle.
    if (!needed) return false;
    buffer.assign(needed, 0);
    // The strings of the PRINTER_INFO_2 point into this same buffer, so the caller must keep it
    // alive while using them.
    return GetPrinter(printer, 2, buffer.data(), needed, &needed);
}

// The spooler may leave a string of its record null, and strcmp must not be given a null pointer.
LPCSTR OrEmpty(LPCSTR s) {
    return s ? s : "";
}

} // namespace

// ---- Printing

IMPLEMENT_DYNCREATE(CPrintPrintDlg, CPropertyPage)

BEGIN_MESSAGE_MAP(CPrintPrintDlg, CPropertyPage)
ON_CBN_SELCHANGE(IDC_PRINTER, OnPrinterChanged)
ON_CBN_SELCHANGE(IDC_MODE, OnModeChanged)
ON_BN_CLICKED(IDC_DOUBLE_SIDED, OnDoubleSidedClicked)
ON_BN_CLICKED(IDC_PROPERTIES, OnProperties)
END_MESSAGE_MAP()

CPrintPrintDlg::CPrintPrintDlg() : CPropertyPage(IDD_PRINTING) {
    // The position in m_ModeNames is the mode's number: 0 Normal, 1 Oversized, 2 Multi-up, 3
    // Foldbook. The comparisons below and the order of the mode list depend on it.
    for (int i = 0; i < 4; ++i)
        m_ModeNames[i] = SheetString(IDS_MODE_NAMES + UINT(i));
}

CPrintPrintDlg::~CPrintPrintDlg() = default;

// Normal and Multi-up each remember their own choice, while Oversized is fixed at 0 and Foldbook
// at 1. A text that matches no mode gives 0, and so does Multi-up while m_pMultiDoubleSided is not
// set.
int CPrintPrintDlg::DoubleSidedForMode(const CString& text) const {
    if (std::strcmp(text, m_ModeNames[0]) == 0) return m_NormalDoubleSided;
    if (std::strcmp(text, m_ModeNames[1]) == 0) return 0;
    if (std::strcmp(text, m_ModeNames[2]) == 0) return m_pMultiDoubleSided ? *m_pMultiDoubleSided : 0;
    if (std::strcmp(text, m_ModeNames[3]) == 0) return 1;
    return 0;
}

// False for the two modes whose value DoubleSidedForMode fixes, so the user cannot change the box
// there.
BOOL CPrintPrintDlg::AllowsDoubleSided(const CString& text, const CString (&names)[4]) {
    return std::strcmp(text, names[3]) != 0 && std::strcmp(text, names[1]) != 0;
}

void CPrintPrintDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_DOUBLE_SIDED, m_DoubleSidedBox);
    DDX_Control(pDX, IDC_PRINTER, m_Printers);
    DDX_Control(pDX, IDC_MODE, m_Modes);
    DDX_Control(pDX, IDC_COPIES_SPIN, m_CopiesSpin);
    DDX_Control(pDX, IDC_START_DATE, m_StartDateEdit);
    DDX_Control(pDX, IDC_END_DATE, m_EndDateEdit);
    DDX_Check(pDX, IDC_DOUBLE_SIDED, m_DoubleSided);
    DDX_Check(pDX, IDC_PRINT_TO_FILE, m_PrintToFile);
    DDX_Text(pDX, IDC_COPIES, m_NumOfCopies);
    // The check must directly follow the exchange of its own field, so that a refused count puts
    // the focus back on the right control.
    DDV_MinMaxInt(pDX, m_NumOfCopies, 1, 99);
    DDX_CBString(pDX, IDC_MODE, m_ModeText);
    DDX_CBString(pDX, IDC_PRINTER, m_PrinterName);
    // The date fields do their own transfer; the flag gives the direction, true when the page is
    // being read.
    m_StartDateEdit.UpdateData(m_StartDate, pDX->m_bSaveAndValidate);
    m_EndDateEdit.UpdateData(m_EndDate, pDX->m_bSaveAndValidate);
}

CString CPrintPrintDlg::SelectedText(CComboBox& list) const {
    CString text;
    const int at = list.GetCurSel();
    // GetCurSel gives a negative number when nothing is selected, and the text then stays as
    // constructed.
    if (at >= 0) list.GetLBText(at, text);
    return text;
}

void CPrintPrintDlg::FillPrinters() {
    DWORD needed = 0, count = 0;
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    EnumPrinters(flags, nullptr, 2, nullptr, 0, &needed, &count);
    // A size of 0 means no printers or a failed call; the list stays empty and m_PrinterName keeps
    // its value.
    if (!needed) return;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrinters(flags, nullptr, 2, buffer.data(), needed, &needed, &count)) return;
    const auto* printers = reinterpret_cast<const PRINTER_INFO_2*>(buffer.data());
    int chosen = -1;
    for (DWORD i = 0; i < count; ++i) {
        LPCSTR name = OrEmpty(printers[i].pPrinterName);
        // Inserting at the position in the enumeration keeps list index and printer index equal,
        // which chosen relies on.
        m_Printers.InsertString(int(i), name);
        if (chosen < 0 && std::strcmp(name, m_PrinterName) == 0) chosen = int(i);
    }
    if (count == 0) return;
    // A remembered printer that is no longer installed falls back to the first in the list, and
    // m_PrinterName follows the selection. With the match at index 2, chosen is 2; with no match
    // it is -1 and entry 0 is selected.
    m_Printers.SetCurSel(chosen < 0 ? 0 : chosen);
    m_PrinterName = SelectedText(m_Printers);
}

void CPrintPrintDlg::ShowPrinterInfo() {
    CString name = SelectedText(m_Printers);
    HANDLE printer = nullptr;
    // If the printer cannot be opened, the three fields and m_PrinterName stay as they were.
    if (!OpenPrinter(const_cast<LPSTR>(LPCSTR(name)), &printer, nullptr)) return;
    std::vector<BYTE> buffer;
    if (PrinterInfo(printer, buffer)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2*>(buffer.data());
        ::SetDlgItemText(m_hWnd, IDC_TYPE, OrEmpty(info->pDriverName));
        ::SetDlgItemText(m_hWnd, IDC_WHERE, OrEmpty(info->pPortName));
        ::SetDlgItemText(m_hWnd, IDC_COMMENT, OrEmpty(info->pComment));
        m_PrinterName = name;
    }
    // Reached whether or not the details could be read, so the handle does not leak.
    ClosePrinter(printer);
}

BOOL CPrintPrintDlg::OnInitDialog() {
    // The base class runs the data exchange, which attaches the controls; the lists can be filled
    // only after that.
    CPropertyPage::OnInitDialog();
    // Without a remembered printer the application's default is taken from its DEVMODE, so that
    // FillPrinters can look for it.
    if (m_PrinterName.IsEmpty()) {
        PRINTDLG pd{};
        if (CWinApp* app = AfxGetApp(); app && app->GetPrinterDeviceDefaults(&pd) && pd.hDevMode) {
            if (const auto* dm = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode))) {
                // dmDeviceName may fill its whole array without a terminator; the extra zeroed
                // char ends the string.
                char device[CCHDEVICENAME + 1] = {};
                std::memcpy(device, dm->dmDeviceName, CCHDEVICENAME);
                m_PrinterName = device;
                GlobalUnlock(pd.hDevMode);
            }
        }
    }
    // FillPrinters comes first because ShowPrinterInfo describes the selected entry.
    FillPrinters();
    ShowPrinterInfo();
    for (int i = 0; i < 4; ++i)
        m_Modes.InsertString(i, m_ModeNames[i]);
    // A text that matches none of the names leaves the list on Normal.
    int mode = 0;
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(m_ModeText, m_ModeNames[i]) == 0) mode = i;
    m_Modes.SetCurSel(mode);
    m_DoubleSidedBox.EnableWindow(AllowsDoubleSided(m_ModeText, m_ModeNames));
    m_CopiesSpin.SetRange(1, 99);
    m_StartDateEdit.SetRange(-16000, 16000, IDC_START_SPIN);
    // Each date field gets its range and spin button before its date.
    m_StartDateEdit.SetDate(m_StartDate);
    m_EndDateEdit.SetRange(-16000, 16000, IDC_END_SPIN);
    m_EndDateEdit.SetDate(m_EndDate);
    return TRUE;
}

void CPrintPrintDlg::OnPrinterChanged() {
    ShowPrinterInfo();
}

// m_ModeText still holds the old mode at this point, so the new one is read from the list. The box
// then shows the value remembered for that mode: going from Foldbook to Normal brings
// m_NormalDoubleSided back.
void CPrintPrintDlg::OnModeChanged() {
    const CString mode = SelectedText(m_Modes);
    m_DoubleSided = DoubleSidedForMode(mode);
    m_DoubleSidedBox.SetCheck(m_DoubleSided ? BST_CHECKED : BST_UNCHECKED);
    m_DoubleSidedBox.EnableWindow(AllowsDoubleSided(mode, m_ModeNames));
}

// Stores the click where DoubleSidedForMode will look for it, so the choice survives a change of
// mode.
void CPrintPrintDlg::OnDoubleSidedClicked() {
    const CString mode = SelectedText(m_Modes);
    const int state = m_DoubleSidedBox.GetCheck() == BST_CHECKED ? 1 : 0;
    if (std::strcmp(mode, m_ModeNames[0]) == 0) {
        m_DoubleSided = m_NormalDoubleSided = state;
    } else if (std::strcmp(mode, m_ModeNames[2]) == 0 && m_pMultiDoubleSided) {
        m_DoubleSided = *m_pMultiDoubleSided = state;
        // The multi-up page reads its own box in its data exchange. If its window exists, the box
        // must be set too, or the old state would be read back over the new value.
        if (m_pMultiUpPage && m_pMultiUpPage->m_hWnd)
            ::CheckDlgButton(m_pMultiUpPage->m_hWnd, IDC_DOUBLE_SIDED, state ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CPrintPrintDlg::OnProperties() {
    CString name = SelectedText(m_Printers);
    HANDLE printer = nullptr;
    if (!OpenPrinter(const_cast<LPSTR>(LPCSTR(name)), &printer, nullptr)) return;
    // The handle is needed only for the length of this call and is closed right after it.
    PrinterProperties(m_hWnd, printer);
    ClosePrinter(printer);
}

BOOL CPrintPrintDlg::OnSetActive() {
    // The Multi-up value is reached through a pointer and may have changed while another page was
    // in front, so it is worked out again on each activation.
    m_DoubleSided = DoubleSidedForMode(m_ModeText);
    if (m_hWnd) m_DoubleSidedBox.SetCheck(m_DoubleSided ? BST_CHECKED : BST_UNCHECKED);
    return CPropertyPage::OnSetActive();
}

BOOL CPrintPrintDlg::OnKillActive() {
    // A count the exchange refused has been reported, and the dates after it were not read.
    if (!UpdateData(TRUE)) return FALSE;
    // Comes after UpdateData, which brings both dates up to date. Equal dates pass, giving a run
    // of a single day; an earlier end keeps the user on the page.
    if (m_EndDate.JulianDate() < m_StartDate.JulianDate()) {
        AfxMessageBox(SheetString(IDS_DATE_ORDER), MB_OK);
        return FALSE;
    }
    return CPropertyPage::OnKillActive();
}

// ---- Advanced

IMPLEMENT_DYNCREATE(CPrintAdvancedDlg, CPropertyPage)

BEGIN_MESSAGE_MAP(CPrintAdvancedDlg, CPropertyPage)
ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_ALBUM, OnAlbum)
ON_MESSAGE(WM_PICTURE_RESULT, OnPictureResult)
END_MESSAGE_MAP()

CPrintAdvancedDlg::CPrintAdvancedDlg() : CPropertyPage(IDD_ADVANCED) {}

CPrintAdvancedDlg::~CPrintAdvancedDlg() = default;

void CPrintAdvancedDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_COVER_FILE, m_CoverFileEdit);
    DDX_Control(pDX, IDC_BEFORE_SPIN, m_StartPageSpin);
    DDX_Control(pDX, IDC_AFTER_SPIN, m_EndPageSpin);
    DDX_Text(pDX, IDC_COVER_FILE, m_CoverPageFile);
    DDX_Check(pDX, IDC_COVER_PAGE, m_CoverPage);
    DDX_Check(pDX, IDC_BLANK_PAGES, m_BlankPages);
    DDX_Check(pDX, IDC_OVERFLOW, m_Overflow);
    DDX_Check(pDX, IDC_BLACK_AND_WHITE, m_BlackAndWhite);
    DDX_Check(pDX, IDC_PICTURES, m_Pictures);
    DDX_Check(pDX, IDC_FACING_PICTURES, m_FacingPictures);
    DDX_Text(pDX, IDC_PAGES_BEFORE, m_StartPage);
    // Both page counts accept 0 to 99, the range given to the spin buttons in OnInitDialog and to
    // the counts in PrintSettings.cpp.
    DDV_MinMaxInt(pDX, m_StartPage, 0, 99);
    DDX_Text(pDX, IDC_PAGES_AFTER, m_EndPage);
    DDV_MinMaxInt(pDX, m_EndPage, 0, 99);
}

BOOL CPrintAdvancedDlg::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_StartPageSpin.SetRange(0, 99);
    m_EndPageSpin.SetRange(0, 99);
    return TRUE;
}

// Shared by the file dialog and the album. The edit control must be updated along with the member,
// or the next exchange would read the old path back. The cover page box is left as it is.
void CPrintAdvancedDlg::SetCoverFile(const CString& path) {
    m_CoverPageFile = path;
    if (m_hWnd) m_CoverFileEdit.SetWindowText(m_CoverPageFile);
}

void CPrintAdvancedDlg::OnBrowse() {
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    SheetString(IDS_WMF_FILTER));
    if (dlg.DoModal() == IDOK) SetCoverFile(dlg.GetPathName());
}

// Nothing is taken from this call; the chosen picture is picked up in OnPictureResult.
void CPrintAdvancedDlg::OnAlbum() {
    VLOrrery::LaunchOrrery(this);
}

LRESULT CPrintAdvancedDlg::OnPictureResult(WPARAM wParam, LPARAM) {
    // A wParam of 0 leaves the cover file unchanged, and so does a result without a file name.
    if (wParam == 0) return 0;
    const CString chosen = VLOrrery::GetPicFilename();
    if (!chosen.IsEmpty()) SetCoverFile(chosen);
    return 0;
}
