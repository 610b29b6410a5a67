#include "velsheets/CPrintDlg.h"

#include <cstring>

#include "ui/Controls.h"

namespace {

constexpr UINT IDD_PRINT_OPTIONS = 30428, IDC_PAGE_AREA = 1034, IDC_SAVE_DEFAULTS = 910,
               IDC_PRINT_PREVIEW = 1038;

// The mode number of a mode text, by the Printing page's names; anything else is normal.
int ModeOfText(const CString& text, const CString (&names)[4]) {
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(text, names[i]) == 0) return i;
    return 0;
}

} // namespace

IMPLEMENT_DYNCREATE(CPrintDlg, CObject)

BEGIN_MESSAGE_MAP(CPrintDlg, VLTabSheet)
ON_BN_CLICKED(IDC_SAVE_DEFAULTS, OnSaveDefaults)
ON_BN_CLICKED(IDC_PRINT_PREVIEW, OnPrintPreview)
END_MESSAGE_MAP()

CPrintDlg::CPrintDlg(UINT nStartPage) : VLTabSheet(IDD_PRINT_OPTIONS, IDC_PAGE_AREA, nullptr, nStartPage) {
    LoadSettings();
    AddPage(&m_PrintPage);
    AddPage(&m_AdvancedPage);
    AddPage(&m_TraysPage);
    AddPage(&m_OversizedPage);
    AddPage(&m_MultiUpPage);
    AddPage(&m_BookletPage);
    m_PrintPage.m_pMultiUpPage = &m_MultiUpPage;
    m_PrintPage.m_pMultiDoubleSided = &m_MultiUpPage.m_DoubleSided;
    // The page templates are as large as the page area: the tabs' frame must not clip them.
    SetAutoSize(TRUE);
}

CPrintDlg::~CPrintDlg() = default;

namespace {

// Every option a page shows beside the record member it comes from: f(page member, record member).
template <class F> void ForEachPageField(CPrintDlg& d, F&& f) {
    CPrintPrintDlg& p = d.m_PrintPage;
    f(p.m_PrinterName, d.PrintPrinterName);
    f(p.m_DoubleSided, d.PrintDoubleSided);
    f(p.m_PrintToFile, d.PrintPrintToFile);
    f(p.m_NumOfCopies, d.PrintNumOfCopies);
    f(p.m_StartDate, d.PrintStartDate);
    f(p.m_EndDate, d.PrintEndDate);
    f(p.m_NormalDoubleSided, d.NormalDoubleSided);

    CPrintAdvancedDlg& a = d.m_AdvancedPage;
    f(a.m_CoverPageFile, d.AdvCoverPageFile);
    f(a.m_CoverPage, d.AdvCoverPage);
    f(a.m_BlankPages, d.AdvBlankPages);
    f(a.m_Overflow, d.AdvOverflow);
    f(a.m_BlackAndWhite, d.AdvBlackAndWhite);
    f(a.m_Pictures, d.AdvPictures);
    f(a.m_FacingPictures, d.AdvFacingPictures);
    f(a.m_StartPage, d.AdvStartPage);
    f(a.m_EndPage, d.AdvEndPage);

    CPrintTraysDlg& t = d.m_TraysPage;
    f(t.m_FeedGuide, d.TrayInFeedGuide);
    f(t.m_InLoadPaper, d.TrayInLoadPaper);
    f(t.m_FeedDirection, d.TrayInFeedDirection);
    f(t.m_OutLoadPaper, d.TrayOutLoadPaper);
    f(t.m_LandscapeRotation, d.TrayLandscapeRotation);

    CPrintOversizedDlg& o = d.m_OversizedPage;
    f(o.m_CutLines, d.OverCutLines);
    f(o.m_CutMarks, d.OverCutMarks);
    f(o.m_PagePrintOrder, d.OverPagePrintOrder);

    CPrintMultiUpDlg& m = d.m_MultiUpPage;
    f(m.m_CutLines, d.MultiCutLines);
    f(m.m_CutMarks, d.MultiCutMarks);
    f(m.m_DoubleSided, d.MultiDoubleSided);
    f(m.m_Sorting, d.MultiSorting);
    f(m.m_FormPrintOrder, d.MultiFormPrintOrder);

    CPrintBookletDlg& b = d.m_BookletPage;
    f(b.m_CutLines, d.BookCutLines);
    f(b.m_FoldLines, d.BookFoldLines);
    f(b.m_CutMarks, d.BookCutMarks);
    f(b.m_FoldMarks, d.BookFoldMarks);
}

// The double-sided box as the print mode decides it: off for mode 1, the Multi-up page's for 2, on for 3,
// else the Printing page's own.
int DoubleSidedOfMode(int mode, int multiUp, int normal) {
    return mode == 1 ? 0 : mode == 2 ? multiUp : mode == 3 ? 1 : normal;
}

} // namespace

void CPrintDlg::RecordToPages() {
    ForEachPageField(*this, [](auto& page, const auto& record) { page = record; });
    CPrintPrintDlg& p = m_PrintPage;
    const int mode = PrintPrintMode >= 0 && PrintPrintMode <= 3 ? PrintPrintMode : 0;
    p.m_ModeText = p.m_ModeNames[mode];
    p.m_DoubleSided = DoubleSidedOfMode(mode, MultiDoubleSided, NormalDoubleSided);
}

void CPrintDlg::PagesToRecord() {
    ForEachPageField(*this, [](const auto& page, auto& record) { record = page; });
    const CPrintPrintDlg& p = m_PrintPage;
    PrintPrintMode = ModeOfText(p.m_ModeText, p.m_ModeNames);
    PrintDoubleSided = DoubleSidedOfMode(PrintPrintMode, MultiDoubleSided, NormalDoubleSided);
}

BOOL CPrintDlg::CloseWithOK() {
    if (!ApplyPages()) return FALSE;
    EndDialog(IDOK);
    PagesToRecord();
    return TRUE;
}

void CPrintDlg::OnOK() {
    CloseWithOK();
}

void CPrintDlg::OnPrintPreview() {
    PrintPreview = 1;
    // A refused page keeps the sheet open: a later OK must print, not preview.
    if (!CloseWithOK()) PrintPreview = 0;
}

void CPrintDlg::OnSaveDefaults() {
    // A value its page refuses is not stored: the user has just been told it is wrong.
    for (int i = 0; i < GetPageCount(); ++i) {
        CPropertyPage* page = GetPage(i);
        if (page->m_hWnd && !page->UpdateData(TRUE)) return;
    }
    PagesToRecord();
    SaveSettings();
}
