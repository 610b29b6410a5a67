#pragma once
// The "Quick Date" dialog: a date edit above a navigator; DoDateNavigatorDlg runs it.

#include "VLDateNavigatorCtrl.h"
#include "VLSpinDateEditCtrl.h"

#include "ui/CDialog.h"

class VLDateNavigatorDlg : public CDialog {
public:
    explicit VLDateNavigatorDlg(CWnd* pParent = nullptr);

    VLDateNavigatorCtrl m_navigator;
    VLDate m_date;
    VLSpinDateEditCtrl m_edit;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT OnDateChange(WPARAM wParam, LPARAM lParam);
    void OnChangeDateEdt();
    LRESULT OnDateStringInvalid(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// Runs the dialog on a copy of the date: 1 and the chosen date on OK, 0 and the date unchanged otherwise.
int DoDateNavigatorDlg(VLDate& date);
