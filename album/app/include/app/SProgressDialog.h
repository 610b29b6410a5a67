#pragma once
// The progress of a long operation (dialog 182, modeless): a text line, a bar and a counter, and a Cancel
// button when the operation can stop between steps. While a cancellable one is up, the program's other
// windows are disabled, so that nothing the operation works on can be closed or removed under it.

#include "model/SResString.h"

#include "ui/CButton.h"
#include "ui/CDialog.h"
#include "ui/CProgressCtrl.h"

#include <vector>

class SProgressDialog : public CDialog {
public:
    explicit SProgressDialog(CWnd* pParent = nullptr);
    ~SProgressDialog() override;

    // FALSE when the dialog cannot be made; the caller then goes on without it.
    BOOL Create(const SResString& title, const SResString& message, int nMinimum, int nMaximum, int nStep,
                BOOL bCancellable, BOOL bPercent);
    void Step();
    void Update();
    // Lets the dialog handle its own messages and the program repaint; input meant for other windows is
    // dropped. TRUE once the user cancelled.
    BOOL CheckCancel();
    // The counter line for the current value.
    CString CounterText() const;

    BOOL OnInitDialog() override;
    void OnCancel() override;

    CButton m_btnCancel;
    CProgressCtrl m_progress;
    int m_nMaximum = 100;
    int m_nMinimum = 0;
    int m_nCurrent = 0;
    int m_nStep = 1;
    BOOL m_bCancellable = FALSE;
    BOOL m_bCancelled = FALSE;
    BOOL m_bPercent = FALSE;
    CString m_strPercentFormat;
    CString m_strCountFormat;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void DisableOtherWindows();
    void EnableOtherWindows();
    std::vector<HWND> m_disabled;
};
