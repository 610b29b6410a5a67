#pragma once
// A page that runs the system colour dialog as soon as its window is made. Nothing reads its colour.

#include "ui/CPropertyPage.h"
#include "ui/CommonDialogs.h"

class CColorPage : public CPropertyPage {
    DECLARE_DYNCREATE(CColorPage)
public:
    CColorPage();

    CHOOSECOLOR m_cc;

    // The colour dialog on its own: its answer, or IDCANCEL when it answers 0.
    INT_PTR DoModal() override;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
