#pragma once
// The installer's error dialog: the message, the failure's title, and below More>> its explanation and
// the error information line.

#include "velsetup/CMoreDialog.h"

#include "gdi/CGdiObject.h"

struct CErrorReport;

class CErrorDialog : public CMoreDialog {
public:
    explicit CErrorDialog(CWnd* pParentWnd = nullptr);

    UINT m_messageId = 0;
    CString m_message;
    CString m_title;
    CString m_explanation;
    CString m_information;
    // Set: "Continue Operation" and "Cancel Operation"; clear: OK only.
    BOOL m_buttons = FALSE;

    // The dialog for the core's report hook: 1 for OK, 2 for Cancel.
    static int Show(const CErrorReport& report);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnHelp() {}
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_boxBrush;
    CFont m_font;
    HICON m_icon = nullptr;
};
