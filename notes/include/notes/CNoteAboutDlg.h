#pragma once
// The About box: the icon, the machine's physical memory and the free space of the current drive.

#include "notes/CNoteIconButton.h"
#include "ui/CDialog.h"

class CNoteAboutDlg : public CDialog {
public:
    explicit CNoteAboutDlg(CWnd* pParent = nullptr);

    CNoteIconButton m_icon;

protected:
    BOOL OnInitDialog() override;
};
