#pragma once
// The class library's colour dialog.

#include "ui/CDialog.h"
#include "ui/CommonDialogs.h"

class CColorDialog : public CDialog {
public:
    explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

    CHOOSECOLOR m_cc;
    // The custom colours every colour dialog of the program starts from and keeps.
    static COLORREF clrSavedCustom[16];

    INT_PTR DoModal() override;
    COLORREF GetColor() const { return m_cc.rgbResult; }
    void SetCurrentColor(COLORREF clr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Show(COLORREF c, bool edits);
    COLORREF m_current = 0;
    bool m_updating = false;
};
