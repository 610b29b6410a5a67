#pragma once
// The six pages of the print options sheet. Each keeps one value per control; the sheet fills the values
// from its option record before the sheet shows and reads them back after it closes.

#include "VLDate.h"
#include "VLSpinDateEditCtrl.h"
#include "ui/CBitmapButton.h"
#include "ui/CButton.h"
#include "ui/CComboBox.h"
#include "ui/CEdit.h"
#include "ui/CPropertyPage.h"
#include "ui/CSpinButtonCtrl.h"

class CPrintMultiUpDlg;

class CPrintPrintDlg : public CPropertyPage {
    DECLARE_DYNCREATE(CPrintPrintDlg)
public:
    CPrintPrintDlg();
    ~CPrintPrintDlg() override;

    // The double-sided choice a mode text stands for; texts match the mode names exactly.
    int DoubleSidedForMode(const CString& modeText) const;
    static BOOL AllowsDoubleSided(const CString& modeText, const CString (&names)[4]);

    // In the order of the mode numbers 0-3.
    CString m_ModeNames[4];
    int m_NormalDoubleSided = 0;
    int* m_pMultiDoubleSided = nullptr;
    CPrintMultiUpDlg* m_pMultiUpPage = nullptr;
    VLDate m_StartDate{VLDate::DATE_ONLY};
    VLDate m_EndDate{VLDate::DATE_ONLY};
    CButton m_DoubleSidedBox;
    CComboBox m_Printers;
    CComboBox m_Modes;
    CSpinButtonCtrl m_CopiesSpin;
    VLSpinDateEditCtrl m_StartDateEdit;
    VLSpinDateEditCtrl m_EndDateEdit;
    int m_DoubleSided = 0;
    int m_PrintToFile = 0;
    int m_NumOfCopies = 1;
    CString m_ModeText;
    CString m_PrinterName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnPrinterChanged();
    void OnModeChanged();
    void OnDoubleSidedClicked();
    void OnProperties();
    DECLARE_MESSAGE_MAP()

private:
    void FillPrinters();
    void ShowPrinterInfo();
    CString SelectedText(CComboBox& list) const;
};

class CPrintAdvancedDlg : public CPropertyPage {
    DECLARE_DYNCREATE(CPrintAdvancedDlg)
public:
    CPrintAdvancedDlg();
    ~CPrintAdvancedDlg() override;

    CEdit m_CoverFileEdit;
    CSpinButtonCtrl m_StartPageSpin;
    CSpinButtonCtrl m_EndPageSpin;
    CString m_CoverPageFile;
    int m_CoverPage = 0;
    int m_BlankPages = 0;
    int m_Overflow = 1;
    int m_BlackAndWhite = 0;
    int m_Pictures = 1;
    int m_FacingPictures = 1;
    int m_StartPage = 0;
    int m_EndPage = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnBrowse();
    void OnAlbum();
    LRESULT OnPictureResult(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetCoverFile(const CString& path);
};

class CPrintTraysDlg : public CPropertyPage {
    DECLARE_DYNCREATE(CPrintTraysDlg)
public:
    CPrintTraysDlg();
    ~CPrintTraysDlg() override;

    // Radio groups: the index of the checked button, -1 for none.
    int m_FeedGuide = -1;
    int m_InLoadPaper = -1;
    int m_FeedDirection = -1;
    int m_OutLoadPaper = -1;
    int m_LandscapeRotation = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CPrintOversizedDlg : public CPropertyPage {
    DECLARE_DYNCREATE(CPrintOversizedDlg)
public:
    CPrintOversizedDlg();
    ~CPrintOversizedDlg() override;

    CBitmapButton m_AcrossPicture;
    CBitmapButton m_DownPicture;
    int m_CutLines = 0;
    int m_CutMarks = 0;
    int m_PagePrintOrder = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

class CPrintMultiUpDlg : public CPropertyPage {
    DECLARE_DYNCREATE(CPrintMultiUpDlg)
public:
    CPrintMultiUpDlg();
    ~CPrintMultiUpDlg() override;

    CBitmapButton m_AcrossPicture;
    CBitmapButton m_DownPicture;
    CButton m_CutLinesBox;
    CButton m_CutMarksBox;
    CButton m_AcrossButton;
    CButton m_DownButton;
    int m_CutLines = 0;
    int m_CutMarks = 0;
    int m_DoubleSided = 0;
    int m_Sorting = 0;
    int m_FormPrintOrder = 0;

    // Full sheet enables the form order and disables the cut boxes; the loose-leaf sortings the reverse.
    // The boxes keep their checks.
    void ApplySorting(int sorting);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnFullSheet();
    void OnLooseLeaf();
    DECLARE_MESSAGE_MAP()
};

class CPrintBookletDlg : public CPropertyPage {
    DECLARE_DYNCREATE(CPrintBookletDlg)
public:
    CPrintBookletDlg();
    ~CPrintBookletDlg() override;

    int m_CutLines = 0;
    int m_FoldLines = 0;
    int m_CutMarks = 0;
    int m_FoldMarks = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
