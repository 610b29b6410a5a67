#pragma once
// The print options sheet in front of every print run, and its option record: the members named like
// the settings keys of the section Printer, where Save Defaults keeps them.

#include "velbasectl/VLTabSheet.h"
#include "velsheets/PrintPages.h"

class CPrintDlg : public VLTabSheet {
    DECLARE_DYNCREATE(CPrintDlg)
public:
    explicit CPrintDlg(UINT nStartPage = 0);
    ~CPrintDlg() override;

    void LoadSettings();
    void SaveSettings();
    void RecordToPages();
    // Applies the mode rule: the Printing page's own box never reaches the record directly.
    void PagesToRecord();

    void OnOK() override;

    CPrintPrintDlg m_PrintPage;
    CPrintAdvancedDlg m_AdvancedPage;
    CPrintTraysDlg m_TraysPage;
    CPrintOversizedDlg m_OversizedPage;
    CPrintMultiUpDlg m_MultiUpPage;
    CPrintBookletDlg m_BookletPage;

    CString PrintPrinterName;
    int PrintDoubleSided = 0;
    int PrintPrintToFile = 0;
    int PrintNumOfCopies = 1;
    int PrintPrintMode = 0;
    VLDate PrintStartDate{VLDate::DATE_ONLY};
    VLDate PrintEndDate{VLDate::DATE_ONLY};
    CString AdvCoverPageFile;
    int AdvCoverPage = 0;
    int AdvBlankPages = 0;
    int AdvOverflow = 1;
    int AdvBlackAndWhite = 0;
    int AdvPictures = 1;
    int AdvFacingPictures = 1;
    int AdvStartPage = 0;
    int AdvEndPage = 0;
    int TrayInFeedGuide = 0;
    int TrayInLoadPaper = 0;
    int TrayInFeedDirection = 0;
    int TrayOutLoadPaper = 0;
    int TrayLandscapeRotation = 0;
    int NormalDoubleSided = 0;
    int OverCutLines = 0;
    int OverCutMarks = 0;
    int OverPagePrintOrder = 0;
    int MultiCutLines = 0;
    int MultiCutMarks = 0;
    int MultiDoubleSided = 0;
    int MultiSorting = 0;
    int MultiFormPrintOrder = 0;
    int BookCutLines = 0;
    int BookFoldLines = 0;
    int BookCutMarks = 0;
    int BookFoldMarks = 0;
    int PrintPreview = 0;

protected:
    void OnSaveDefaults();
    void OnPrintPreview();
    DECLARE_MESSAGE_MAP()

private:
    // The OK step; FALSE when a page refused and the sheet stays open.
    BOOL CloseWithOK();
};
