#pragma once
// The dialog in which a user assigns the columns of an imported file to event fields, sees in words how a
// record will be imported and sets the import's options; the same object, never shown, carries the
// settings of an import specification. Beside it the small progress dialog of a long import.

#include "main/CImportDoc.h"

#include "VLDate.h"
#include "VLSpinDateEditCtrl.h"

#include "base/CString.h"
#include "ui/CDialog.h"
#include "ui/CListCtrl.h"
#include "ui/CProgressCtrl.h"

class ImportFieldList;

// How a record will be imported, in words (the sentence ends in "."); the range is not looked at.
CString ImportSampleSentence(const ImportedRecord& record);
// A copy of the field descriptors.
ImportFieldList* CopyImportFields(const ImportFieldList& fields);
// The converter file name a specification's number stands for (1-8), empty for another number; 6 and 7
// also switch the DOS-character conversion on.
CString SpecConverterName(int number, BOOL* oem);

class CImportFieldsDlg : public CDialog {
public:
    static constexpr UINT IDD = 1469;
    static constexpr int IDC_CATEGORY = 650, IDC_MERGE_LIST = 855, IDC_GRID = 892, IDC_FROM = 905,
                         IDC_FROM_SPIN = 370, IDC_TO = 893, IDC_TO_SPIN = 377, IDC_BANNER = 362,
                         IDC_COMBINE = 359, IDC_FILENAME = 896, IDC_SAMPLE = 365, IDC_NEW_LIST = 347,
                         IDC_MERGE = 349, IDC_HEADER = 1559, IDC_OEM = 1590, IDC_LOAD = 909, IDC_SAVE = 910,
                         IDC_COLUMNS = 906;
    static constexpr UINT IDR_FIELD_MENU = 1570;

    explicit CImportFieldsDlg(CWnd* pParent = nullptr);
    ~CImportFieldsDlg() override;

    // The ".vli" text: with places for the names it is the first pass (settings, range, category,
    // description and the two names), without them the second (columns and fields).
    void ParseImportSpec(const CString& text, CString* dataFile, CString* converter);
    // The ".vli" text of the dialog's settings and the document's fields.
    CString BuildImportSpec();
    void LoadImportSpec();
    void SaveImportSpec();

    // The sample for the row (0 and -1: no record row).
    CString SampleText(int row);
    // Row i's converter record.
    int RecordOfRow(int row) const;
    // Assigns the field id to a column as a click on its header and a pick from the menu do.
    void AssignField(int column, WORD id);

    CString m_strDefaultCategory;
    int m_nMergeTarget = -1;
    CListCtrl m_Grid;
    VLSpinDateEditCtrl m_FromCtrl;
    VLSpinDateEditCtrl m_ToCtrl;
    BOOL m_bBanner = FALSE;
    BOOL m_bCombine = FALSE;
    CString m_strDataFile;
    CString m_strSample;
    int m_nMerge = 0;
    BOOL m_bFirstLineHeader = FALSE;
    BOOL m_bOem = FALSE;
    CImportDoc* m_pDoc = nullptr;
    VLDate m_From;
    VLDate m_To;
    CString m_strDescription;
    BOOL m_bDescriptionLoaded = FALSE;
    int m_nClickedColumn = -1;
    ImportFieldList* m_pSnapshot = nullptr;
    BOOL m_bRangesSet = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT OnDrawItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam);
    void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnFieldCommand(UINT nID);
    void OnFromChanged();
    void OnToChanged();
    void OnFromDone();
    void OnToDone();
    void OnHeaderOption();
    void OnOemOption();
    void OnColumns();
    void OnLoad();
    void OnSave();
    void OnSpin(NMHDR*, LRESULT* pResult) { *pResult = 0; }
    DECLARE_MESSAGE_MAP()

private:
    void BuildColumns();
    void BuildRows();
    void SetCaptions();
    void UpdateSample();
    void UpdateOk();
    void RebuildGrid();
    void ReadRange();
    BOOL m_bDateGuard = FALSE;
};

class CImportProgressDlg : public CDialog {
public:
    static constexpr UINT IDD = 1587;
    static constexpr int IDC_BAR = 432;

    CImportProgressDlg() : CDialog(IDD) {}

    BOOL OnInitDialog() override;
    void OnCancel() override { m_bCancelRequested = TRUE; }

    HWND m_hBar = nullptr;
    BOOL m_bCancelRequested = FALSE;
};
