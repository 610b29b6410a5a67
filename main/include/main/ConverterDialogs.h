#pragma once
// The two small dialogs around event-list exports and open lists: the date range of an export, and the
// removal of open lists from the program.

#include "VLDate.h"
#include "VLSpinDateEditCtrl.h"

#include "ui/CButton.h"
#include "ui/CDialog.h"
#include "ui/CListBox.h"

class CDateRangeDlg : public CDialog {
public:
    static constexpr UINT IDD = 1481;
    static constexpr int IDC_END = 893, IDC_START = 905, IDC_FROM_SPIN = 370, IDC_TO_SPIN = 377;

    explicit CDateRangeDlg(CWnd* pParent = nullptr);

    VLDate m_Start;
    VLDate m_End;
    VLSpinDateEditCtrl m_StartCtrl;
    VLSpinDateEditCtrl m_EndCtrl;
    BOOL m_bRangesSet = FALSE;
    BOOL m_bGuard = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnStartChanged();
    void OnEndChanged();
    void OnStartDone();
    void OnEndDone();
    void OnSpin(NMHDR*, LRESULT* pResult) { *pResult = 0; }
    DECLARE_MESSAGE_MAP()
};

class CRemoveEventListDlg : public CDialog {
public:
    static constexpr UINT IDD = 6000;
    static constexpr int IDC_LISTS = 314, IDC_REMOVE = 57670;

    explicit CRemoveEventListDlg(CWnd* pParent = nullptr);

    CListBox m_Lists;
    CButton m_Remove;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnRemove();
    DECLARE_MESSAGE_MAP()
};
