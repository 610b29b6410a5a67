#pragma once
// The Summary Info dialog: the five texts of a file's summary information.

#include "base/CString.h"
#include "ui/CDialog.h"

class CSummaryInfoDlg : public CDialog {
public:
    static constexpr UINT IDD = 1589;
    static constexpr int IDC_AUTHOR = 4009, IDC_TITLE = 4010, IDC_COMMENTS = 4011, IDC_SUBJECT = 4012,
                         IDC_KEYWORDS = 4013;

    CSummaryInfoDlg(CString* pTitle, CString* pAuthor, CString* pSubject, CString* pKeywords,
                    CString* pComments, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    // The texts are written back only on OK.
    void OnOK() override;
    void OnHelp();

private:
    CString* m_pTitle;
    CString* m_pAuthor;
    CString* m_pSubject;
    CString* m_pKeywords;
    CString* m_pComments;
    DECLARE_MESSAGE_MAP()
};
