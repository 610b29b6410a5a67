#pragma once
// The start-up window over the main frame; the application decides when it goes.

#include "notes/CNoteIconButton.h"
#include "ui/CDialog.h"

class CNoteSplashWnd : public CDialog {
public:
    CNoteSplashWnd();

    // Modeless over pParent; FALSE when it cannot be made, which is no error.
    BOOL Create(CWnd* pParent);

    CNoteIconButton m_icon;

protected:
    BOOL OnInitDialog() override;
};
