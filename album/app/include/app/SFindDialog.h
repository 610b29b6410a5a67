#pragma once
// The query of Find (dialog 158): what to look for, in which categories, and in which field of the
// objects. OK is possible only while one of the two texts holds something.

#include "model/SResString.h"

#include "ui/CDialog.h"

class SFindDialog : public CDialog {
public:
    explicit SFindDialog(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    SResString m_strQuery{""};
    SResString m_strCategory{""};
    LONG m_nField = 4;

protected:
    void OnChangeText();
    DECLARE_MESSAGE_MAP()
};
