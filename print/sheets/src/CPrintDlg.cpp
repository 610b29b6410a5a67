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

void CPrintDlg::RecordToPages() {
    CPrintPrintDlg& p = m_PrintPage;
    p.m_PrinterName = PrintPrinterName;
    p.m_DoubleSided = PrintDoubleSided;
    p.m_PrintToFile = PrintPrintToFile;
    p.m_NumOfCopies = PrintNumOfCopies;
    p.m_StartDate = PrintStartDate;
    p.m_EndDate = PrintEndDate;
    p.m_NormalDoubleSided = NormalDoubleSided;

    CPrintAdvancedDlg& a = m_AdvancedPage;
    a.m_CoverPageFile = AdvCoverPageFile;
    a.m_CoverPage = AdvCoverPage;
    a.m_BlankPages = AdvBlankPages;
    a.m_Overflow = AdvOverflow;
    a.m_BlackAndWhite = AdvBlackAndWhite;
    a.m_Pictures = AdvPictures;
    a.m_FacingPictures = AdvFacingPictures;
    a.m_StartPage = AdvStartPage;
    a.m_EndPage = AdvEndPage;

    CPrintTraysDlg& t = m_TraysPage;
    t.m_FeedGuide = TrayInFeedGuide;
    t.m_InLoadPaper = TrayInLoadPaper;
    t.m_FeedDirection = TrayInFeedDirection;
    t.m_OutLoadPaper = TrayOutLoadPaper;
    t.m_LandscapeRotation = TrayLandscapeRotation;

    m_OversizedPage.m_CutLines = OverCutLines;
    m_OversizedPage.m_CutMarks = OverCutMarks;
    m_OversizedPage.m_PagePrintOrder = OverPagePrintOrder;

    CPrintMultiUpDlg& m = m_MultiUpPage;
    m.m_CutLines = MultiCutLines;
    m.m_CutMarks = MultiCutMarks;
    m.m_DoubleSided = MultiDoubleSided;
    m.m_Sorting = MultiSorting;
    m.m_FormPrintOrder = MultiFormPrintOrder;

    CPrintBookletDlg& b = m_BookletPage;
    b.m_CutLines = BookCutLines;
    b.m_FoldLines = BookFoldLines;
    b.m_CutMarks = BookCutMarks;
    b.m_FoldMarks = BookFoldMarks;

    const int mode = PrintPrintMode >= 0 && PrintPrintMode <= 3 ? PrintPrintMode : 0;
    p.m_ModeText = p.m_ModeNames[mode];
    p.m_DoubleSided = mode == 1 ? 0 : mode == 2 ? MultiDoubleSided : mode == 3 ? 1 : NormalDoubleSided;
}

void CPrintDlg::PagesToRecord() {
    const CPrintPrintDlg& p = m_PrintPage;
    PrintPrinterName = p.m_PrinterName;
    PrintDoubleSided = p.m_DoubleSided;
    PrintPrintToFile = p.m_PrintToFile;
    PrintNumOfCopies = p.m_NumOfCopies;
    PrintStartDate = p.m_StartDate;
    PrintEndDate = p.m_EndDate;
    NormalDoubleSided = p.m_NormalDoubleSided;

    const CPrintAdvancedDlg& a = m_AdvancedPage;
    AdvCoverPageFile = a.m_CoverPageFile;
    AdvCoverPage = a.m_CoverPage;
    AdvBlankPages = a.m_BlankPages;
    AdvOverflow = a.m_Overflow;
    AdvBlackAndWhite = a.m_BlackAndWhite;
    AdvPictures = a.m_Pictures;
    AdvFacingPictures = a.m_FacingPictures;
    AdvStartPage = a.m_StartPage;
    AdvEndPage = a.m_EndPage;

    const CPrintTraysDlg& t = m_TraysPage;
    TrayInFeedGuide = t.m_FeedGuide;
    TrayInLoadPaper = t.m_InLoadPaper;
    TrayInFeedDirection = t.m_FeedDirection;
    TrayOutLoadPaper = t.m_OutLoadPaper;
    TrayLandscapeRotation = t.m_LandscapeRotation;

    OverCutLines = m_OversizedPage.m_CutLines;
    OverCutMarks = m_OversizedPage.m_CutMarks;
    OverPagePrintOrder = m_OversizedPage.m_PagePrintOrder;

    const CPrintMultiUpDlg& m = m_MultiUpPage;
    MultiCutLines = m.m_CutLines;
    MultiCutMarks = m.m_CutMarks;
    MultiDoubleSided = m.m_DoubleSided;
    MultiSorting = m.m_Sorting;
    MultiFormPrintOrder = m.m_FormPrintOrder;

    const CPrintBookletDlg& b = m_BookletPage;
    BookCutLines = b.m_CutLines;
    BookFoldLines = b.m_FoldLines;
    BookCutMarks = b.m_CutMarks;
    BookFoldMarks = b.m_FoldMarks;

    PrintPrintMode = ModeOfText(p.m_ModeText, p.m_ModeNames);
    PrintDoubleSided = PrintPrintMode == 1   ? 0
                       : PrintPrintMode == 2 ? MultiDoubleSided
                       : PrintPrintMode == 3 ? 1
                                             : NormalDoubleSided;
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
