#pragma once
// The style gallery: a style and a layout type (or every type) picked, applied on OK.

#include "ui/CDialog.h"

class CLooksmithDlg : public CDialog {
public:
    CLooksmithDlg();

    // The style shown, 31901 for the first.
    WORD m_nStyleId;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnStyleChanged();
    DECLARE_MESSAGE_MAP()
};

extern "C" int DoLooksmithDlg();
