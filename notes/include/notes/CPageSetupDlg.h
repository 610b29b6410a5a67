#pragma once
// The header and footer templates that printing expands, and whether each shows the file's time or the
// time of printing. One instance lives for the whole run; it is read at start-up and written at exit.

#include "base/CString.h"
#include "ui/CDialog.h"

class CPageSetupDlg : public CDialog {
    DECLARE_DYNAMIC(CPageSetupDlg)
public:
    CPageSetupDlg();

    CString m_strFooter = "Page: &p";
    CString m_strHeader = "File: &f";
    // 0 the file's time, 1 the time of printing.
    int m_nFooterTime = 0;
    int m_nHeaderTime = 0;
    CString m_strFooterAtStart;
    CString m_strHeaderAtStart;
    int m_nFooterTimeAtStart = 0;
    int m_nHeaderTimeAtStart = 0;

    // Section "PageSetup" of the profile; the start-up copies are set to what was read.
    void ReadPageSetup();
    // Each value that differs from its start-up copy.
    void WritePageSetup();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The run's one page set-up: made on first use (the application makes it when it is constructed) and
// destroyed at process end.
CPageSetupDlg& ThePageSetupDlg();
