#pragma once
// The small dialog a double-click on a calendar cell opens next to the pointer: description, times,
// category, list and one of six simple repeat kinds; "Properties..." goes on in the full event sheet.

#include "VLDate.h"
#include "VLSpinDateEditCtrl.h"
#include "VLTime.h"
#include "data/VLEventRule.h"
#include "ui/CBitmapButton.h"
#include "ui/CDialog.h"
#include "velbasectl/VLClock.h"

class VLEvent;

// The rule of a quick-repeat kind (0 none .. 5 yearly, 6 the event's own rule), with the times. An
// existing event keeps its dates, priority and weekend handling.
void BuildQuickRule(int kind, const VLDate& date, const VLEvent* event, short start, short end,
                    VLEventRule& rule);
// Top left of a dialog of that size at the pointer: centred on it, below it unless that passes the
// desktop's bottom, always within the desktop shrunk by 2 on each side.
POINT PlaceAtPointer(POINT pointer, SIZE dialog, const RECT& desktop);

class CEvQuickEditDlg : public CDialog {
public:
    CEvQuickEditDlg(const VLDate& date, VLEvent* event);

    VLSpinTimeEditCtrl m_StartEdit, m_EndEdit;
    VLTime m_Start, m_End;
    CString m_strDescription, m_strCategory, m_strList, m_strTitle;
    int m_nQuick = 0;
    BOOL m_bAfternoon = FALSE;
    VLClock m_Clock;
    CBitmapButton m_OK, m_Cancel;
    VLDate m_Date;
    VLEvent* m_pEvent = nullptr;
    VLEventRule m_Rule;
    BOOL m_bCategoryQuestionPending = TRUE;
    BOOL m_bCategoryChanged = FALSE;
    int m_nInitialQuick = 0;
    BOOL m_bRuleChangeConfirmed = FALSE;
    // The list a new event goes to, by its index.
    WORD m_nList = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RefreshTimes();
    void ShowTimes();
    // An end before the start moves 12 hours later while it stays within the day.
    void CorrectEnd();
    void OnStartChanged();
    void OnEndChanged();
    void OnStartLeft();
    void OnEndLeft();
    void OnAfternoon();
    void OnDescriptionChanged();
    void OnQuickPicked();
    void OnCategoryPicked();
    void OnListPicked();
    void OnProperties();
    void ChangeCategory(const CString& name);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bShowingTimes = FALSE;
};

// The end code of "Properties...".
constexpr int kQuickToSheet = 1009;

// Runs the dialog on the event (null for a new one) and saves or hands over what it ended with.
int RunQuickEdit(CEvQuickEditDlg& dlg, VLEvent* event);

extern "C" int DoEvEditDlg(VLDate& date, VLEvent* event);
