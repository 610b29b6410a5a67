#pragma once
// The base of the album's own dialogs: centred on its parent when it opens, with nothing of its own to
// exchange.

#include "ui/CDialog.h"

class SDialog : public CDialog {
public:
    explicit SDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CDialog(nIDTemplate, pParentWnd) {}
    ~SDialog() override;

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
